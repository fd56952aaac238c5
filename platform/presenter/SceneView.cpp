#include "platform/presenter/SceneView.h"

#include <algorithm>
#include <typeinfo>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"

namespace engine {
namespace {

gfx::MeshKind kindOf(PrimitiveShape shape) {
    switch (shape) {
        case PrimitiveShape::Box: return gfx::MeshKind::Box;
        case PrimitiveShape::Sphere: return gfx::MeshKind::Sphere;
        case PrimitiveShape::Capsule: return gfx::MeshKind::Capsule;
        case PrimitiveShape::Cylinder: return gfx::MeshKind::Cylinder;
        case PrimitiveShape::Plane: return gfx::MeshKind::Plane;
        case PrimitiveShape::Wedge: return gfx::MeshKind::Wedge;
    }
    return gfx::MeshKind::Box;
}

// Half extents of the renderer's unit meshes (see Meshes.h).
Vec3 unitHalfExtents(gfx::MeshKind kind) {
    switch (kind) {
        case gfx::MeshKind::Capsule: return {0.5f, 1.0f, 0.5f};
        case gfx::MeshKind::Plane: return {0.5f, 1.0f, 0.5f};  // flat: its y scale stays 1
        default: return Vec3(0.5f);
    }
}

glm::vec4 toVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// Our frame is left-handed (z forward); GL's view space is right-handed: mirror x.
glm::mat4 viewOf(const Transform& t) {
    const Vec3 eye = t.position();
    return glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)) * glm::lookAt(eye, eye + t.forward(), t.up());
}

void addRenderer(const MeshRenderer& renderer, const glm::mat4& frame, std::vector<gfx::DrawItem>& items) {
    gfx::DrawItem item;
    item.mesh = kindOf(renderer.mesh.shape);
    Vec3 half = renderer.localHalfExtents();
    if (item.mesh == gfx::MeshKind::Plane) half.y = 1.0f;
    const Vec3 scale = half / unitHalfExtents(item.mesh);
    item.model = frame * glm::scale(glm::mat4(1.0f), scale);
    const Material* m = renderer.material(0);
    item.color = toVec4(renderer.colorWith(m));
    if (m) item.emissive = {m->emissive.r, m->emissive.g, m->emissive.b};
    item.castShadows = renderer.castShadows;
    items.push_back(item);
}

void addParticles(const ParticleEffect& effect, const glm::mat4& frame, std::vector<gfx::DrawItem>& items) {
    for (const auto& p : effect.particles()) {
        gfx::DrawItem item;
        item.mesh = gfx::MeshKind::Sphere;
        item.model = glm::scale(glm::translate(frame, p.position), Vec3(std::max(p.size, 0.01f)));
        item.color = toVec4(p.color);
        item.emissive = glm::vec3(item.color) * 0.5f;
        item.castShadows = false;
        items.push_back(item);
    }
}

// Down the shown objects only, each world matrix made once from its parent's: the city has
// thousands of objects, and asking every one for its world pose would climb its parents again.
void gatherTree(const GameObject& o, const glm::mat4& parentFrame, std::vector<gfx::DrawItem>& items) {
    if (o.isDestroyed() || !o.activeSelf()) return;
    const glm::mat4 frame = parentFrame * o.transform().localMatrix();
    // Exact type tests (neither class has subclasses): much cheaper than a dynamic cast over
    // every component of every object, every frame.
    for (const auto& c : o.components()) {
        if (!c->enabled() || c->isDestroyed()) continue;
        const std::type_info& type = typeid(*c);
        if (type == typeid(MeshRenderer)) {
            const auto& renderer = static_cast<const MeshRenderer&>(*c);
            if (!renderer.materials.empty()) addRenderer(renderer, frame, items);
        } else if (type == typeid(ParticleEffect)) {
            addParticles(static_cast<const ParticleEffect&>(*c), frame, items);
        }
    }
    for (const auto& child : o.children()) gatherTree(*child, frame, items);
}

}  // namespace

void gatherScene(World& world, int width, int height, std::vector<gfx::DrawItem>& items, gfx::CameraView& camera) {
    items.clear();
    if (const Scene* scene = world.activeScene())
        for (const auto& root : scene->roots) gatherTree(*root, glm::mat4(1.0f), items);
    for (const auto& root : world.survivors()) gatherTree(*root, glm::mat4(1.0f), items);

    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 16.0f / 9.0f;
    // The view comes from the shown camera of highest depth (an intro shot over the main
    // camera); the main camera when nothing is above it.
    Camera* main = Camera::main();
    if (main && main->isInset()) main = nullptr;
    world.visit(false, [&](GameObject& o) {
        if (Camera* c = o.getComponent<Camera>();
            c && c->isActiveAndEnabled() && !c->isInset() && (!main || c->depth > main->depth))
            main = c;
        return true;
    });
    if (main) {
        camera.position = main->transform().position();
        camera.rotation = main->transform().rotation();
        camera.view = viewOf(main->transform());
        camera.projection =
            glm::perspective(glm::radians(main->fieldOfView), aspect, main->nearClipPlane, main->farClipPlane);
        return;
    }
    // No camera in the scene: look at the origin from behind and above.
    camera.position = {0.0f, 12.0f, -20.0f};
    camera.view = glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)) *
                  glm::lookAt(camera.position, glm::vec3(0.0f), glm::vec3(0, 1, 0));
    camera.projection = glm::perspective(glm::radians(60.0f), aspect, 0.3f, 1000.0f);
}

std::vector<InsetView> gatherInsets(World& world, int width, int height) {
    std::vector<std::pair<int, InsetView>> found;
    world.visit(false, [&](GameObject& o) {
        Camera* c = o.getComponent<Camera>();
        if (!c || !c->isActiveAndEnabled() || !c->isInset()) return true;
        InsetView inset;
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        inset.viewport.x = static_cast<int>(c->viewportX * w);
        inset.viewport.width = std::max(1, static_cast<int>(c->viewportWidth * w));
        inset.viewport.height = std::max(1, static_cast<int>(c->viewportHeight * h));
        inset.viewport.y = static_cast<int>((1.0f - c->viewportY) * h) - inset.viewport.height;
        const float aspect = static_cast<float>(inset.viewport.width) / static_cast<float>(inset.viewport.height);
        inset.camera.position = c->transform().position();
        inset.camera.rotation = c->transform().rotation();
        inset.camera.view = viewOf(c->transform());
        if (c->orthographic) {
            const float half = c->orthographicSize;
            inset.camera.projection =
                glm::ortho(-half * aspect, half * aspect, -half, half, c->nearClipPlane, c->farClipPlane);
        } else {
            inset.camera.projection = glm::perspective(glm::radians(c->fieldOfView), aspect, c->nearClipPlane, c->farClipPlane);
        }
        inset.background = toVec4(c->backgroundColor);
        found.emplace_back(c->depth, inset);
        return true;
    });
    std::stable_sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<InsetView> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

}  // namespace engine
