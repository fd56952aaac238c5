// platform/weapons/ObjectPool.h — marks an object as one of a pool of copies that are reused
// rather than destroyed: a pooled target that dies is counted but keeps its looks, for its
// pool takes it back.
#pragma once

#include "platform/core/Component.h"

namespace engine {

class ObjectPool : public Component {
public:
    std::string poolName;  // which pool the object returns to
};
REFLECT(ObjectPool, FIELD(poolName))

}  // namespace engine
