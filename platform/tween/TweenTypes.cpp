/*
 * Enters Tweener in the shared type registry when registerTweenTypes is called.
 */
#include "platform/tween/TweenTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/tween/Tweener.h"

namespace engine {

void registerTweenTypes() { TypeRegistry::instance().add<Tweener>(); }

}  // namespace engine
