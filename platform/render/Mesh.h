// platform/render/Mesh.h — a procedural mesh as scene data: a primitive shape and its sizes.
//
// Shapes are centred on the object's origin, y up:
//   Box       `size` = full extents (x, y, z)
//   Sphere    `radius`
//   Capsule   `radius`, `height` end to end along y, caps included (at least 2 × radius)
//   Cylinder  `radius`, `height` along y, closed at both ends
//   Plane     `size.x` × `size.z` at y = 0, seen from above (+y)
//   Wedge     a ramp in the box `size`: flat bottom, vertical back face at +z, sloping down
//             towards -z (you drive up it going forward)
//   Model     the modelled mesh `model` (content/models/NAME.json) stretched to the box `size`
// `segments` is the number of steps around round shapes (3..128).
// Composite models (a car body, a barrier with posts) are child objects each carrying their
// own mesh renderer in scene data.
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/core/Reflect.h"

namespace engine {

enum class PrimitiveShape { Box, Sphere, Capsule, Cylinder, Plane, Wedge, Model };

struct Mesh {
    PrimitiveShape shape = PrimitiveShape::Box;
    Vec3 size{1.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int segments = 24;
    std::string model;  // the Model shape's file name

    friend bool operator==(const Mesh&, const Mesh&) = default;
};

}  // namespace engine

ENGINE_ENUM(engine::PrimitiveShape, {"Box", 0}, {"Sphere", 1}, {"Capsule", 2}, {"Cylinder", 3}, {"Plane", 4},
            {"Wedge", 5}, {"Model", 6})

namespace engine {
REFLECT(Mesh, FIELD(shape), FIELD(size), FIELD(radius), FIELD(height), FIELD(segments), FIELD(model))
}  // namespace engine
