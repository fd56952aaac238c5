#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"

namespace engine {

void registerUiTypes() { TypeRegistry::instance().add<Button>(); }

}  // namespace engine
