// platform/core/Scene.h — one loaded scene: its root objects, its name and build index.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    std::string name;
    int buildIndex = -1;  // -1 for scenes loadable by name only
    std::string file;
    std::vector<std::shared_ptr<GameObject>> roots;
};

}  // namespace engine
