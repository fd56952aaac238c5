// platform/ui/UiTypes.h — registers the widgets with the scene loader, and checks sprite names
// in scene data.
#pragma once

namespace engine {
void registerUiTypes();
}  // namespace engine
