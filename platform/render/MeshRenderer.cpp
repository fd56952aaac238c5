/*
 * Forwards to MeshBuilder; `meshData` builds the triangles anew on each call.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/MeshBuilder.h"

namespace engine {

MeshData MeshRenderer::meshData() const { return MeshBuilder::build(mesh); }

Vec3 MeshRenderer::localHalfExtents() const { return MeshBuilder::halfExtents(mesh); }

}  // namespace engine
