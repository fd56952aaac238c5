#include "platform/presenter/SceneView.h"

#include <algorithm>
#include <string>
#include <typeinfo>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MaterialLibrary.h"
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
        case PrimitiveShape::Model: return gfx::MeshKind::Box;  // the model's box, if it is missing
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

// Material lookups of one reading of the scene: the city's thousands of renderers share a few
// dozen materials, and the library's lookup by name is far dearer than a pointer compare.
class MaterialCache {
public:
    const Material* find(const MaterialName& name) {
        const std::string& key = name.name;
        if (last_ && key == lastName_) return last_;
        auto it = found_.find(key);
        if (it == found_.end()) it = found_.emplace(key, MaterialLibrary::instance().find(key)).first;
        lastName_ = key;
        last_ = it->second;
        return last_;
    }

private:
    std::unordered_map<std::string, const Material*> found_;
    std::string lastName_;
    const Material* last_ = nullptr;
};

// The cameras met on the way down, in scene order: the first camera of each object and, on
// objects tagged as the main camera, the first enabled one.
struct CameraSeen {
    Camera* first = nullptr;
    Camera* firstEnabled = nullptr;
    bool mainTag = false;
};

struct Gathering {
    std::vector<gfx::DrawItem>& items;
    MaterialCache materials;
    std::vector<CameraSeen> cameras;
};

void addRenderer(const MeshRenderer& renderer, const glm::mat4& frame, Gathering& g) {
    gfx::DrawItem& item = g.items.emplace_back();
    item.mesh = kindOf(renderer.mesh.shape);
    if (renderer.mesh.shape == PrimitiveShape::Model) item.modelMesh = gfx::modelIndex(renderer.mesh.model);
    Vec3 half = renderer.localHalfExtents();
    if (item.mesh == gfx::MeshKind::Plane) half.y = 1.0f;
    const Vec3 scale = half / unitHalfExtents(item.mesh);
    // frame × scale(s): each column of the frame's rotation part times its scale.
    item.model = frame;
    item.model[0] *= scale.x;
    item.model[1] *= scale.y;
    item.model[2] *= scale.z;
    const Material* m = g.materials.find(renderer.materials.front());
    item.color = toVec4(renderer.colorWith(m));
    if (m) item.emissive = {m->emissive.r, m->emissive.g, m->emissive.b};
    item.castShadows = renderer.castShadows;
    item.shadowsOnly = renderer.shadowsOnly;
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
// The cameras are picked up on the same walk, so one reading of the scene visits each object once.
void gatherTree(const GameObject& o, const glm::mat4& parentFrame, Gathering& g) {
    if (o.isDestroyed() || !o.activeSelf()) return;
    const glm::mat4 frame = parentFrame * o.transform().localMatrix();
    CameraSeen seen;
    // Exact type tests (none of these classes has subclasses): much cheaper than a dynamic cast
    // over every component of every object, every frame.
    for (const auto& c : o.components()) {
        const std::type_info& type = typeid(*c);
        if (type == typeid(Camera)) {
            auto* camera = static_cast<Camera*>(c.get());
            if (!seen.first) seen.first = camera;
            if (!seen.firstEnabled && camera->isActiveAndEnabled()) seen.firstEnabled = camera;
            continue;
        }
        if (!c->enabled() || c->isDestroyed()) continue;
        if (type == typeid(MeshRenderer)) {
            const auto& renderer = static_cast<const MeshRenderer&>(*c);
            if (!renderer.materials.empty()) addRenderer(renderer, frame, g);
        } else if (type == typeid(ParticleEffect)) {
            addParticles(static_cast<const ParticleEffect&>(*c), frame, g.items);
        }
    }
    if (seen.first) {
        seen.mainTag = o.tag == Camera::kMainTag;
        g.cameras.push_back(seen);
    }
    for (const auto& child : o.children()) gatherTree(*child, frame, g);
}

void walkScene(World& world, Gathering& g) {
    g.items.clear();
    if (const Scene* scene = world.activeScene())
        for (const auto& root : scene->roots) gatherTree(*root, glm::mat4(1.0f), g);
    for (const auto& root : world.survivors()) gatherTree(*root, glm::mat4(1.0f), g);
}

gfx::CameraView viewThrough(const Camera& c, float aspect) {
    gfx::CameraView view;
    view.position = c.transform().position();
    view.rotation = c.transform().rotation();
    view.view = viewOf(c.transform());
    if (c.orthographic) {
        const float half = c.orthographicSize;
        view.projection = glm::ortho(-half * aspect, half * aspect, -half, half, c.nearClipPlane, c.farClipPlane);
    } else {
        view.projection = glm::perspective(glm::radians(c.fieldOfView), aspect, c.nearClipPlane, c.farClipPlane);
    }
    return view;
}

// The view comes from the shown camera of highest depth (an intro shot over the main camera);
// the main camera (the first enabled camera on an object tagged for it) when nothing is above it.
void pickMainView(const std::vector<CameraSeen>& cameras, int width, int height, gfx::CameraView& camera) {
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 16.0f / 9.0f;
    const Camera* main = nullptr;
    for (const CameraSeen& seen : cameras)
        if (seen.mainTag && seen.firstEnabled) {
            main = seen.firstEnabled;
            break;
        }
    if (main && main->isInset()) main = nullptr;
    for (const CameraSeen& seen : cameras) {
        const Camera* c = seen.first;
        if (c->isActiveAndEnabled() && !c->isInset() && (!main || c->depth > main->depth)) main = c;
    }
    if (main) {
        const gfx::CameraView view = viewThrough(*main, aspect);
        camera.position = view.position;
        camera.rotation = view.rotation;
        camera.view = view.view;
        // A main view is always drawn in perspective.
        camera.projection =
            glm::perspective(glm::radians(main->fieldOfView), aspect, main->nearClipPlane, main->farClipPlane);
        return;
    }
    // No camera in the scene: look at the origin from behind and above.
    camera.position = {0.0f, 12.0f, -20.0f};
    camera.rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    camera.view = glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)) *
                  glm::lookAt(camera.position, glm::vec3(0.0f), glm::vec3(0, 1, 0));
    camera.projection = glm::perspective(glm::radians(60.0f), aspect, 0.3f, 1000.0f);
}

std::vector<InsetView> insetsOf(const std::vector<CameraSeen>& cameras, int width, int height) {
    std::vector<std::pair<int, InsetView>> found;
    for (const CameraSeen& seen : cameras) {
        const Camera* c = seen.first;
        if (!c->isActiveAndEnabled() || !c->isInset()) continue;
        InsetView inset;
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        inset.viewport.x = static_cast<int>(c->viewportX * w);
        inset.viewport.width = std::max(1, static_cast<int>(c->viewportWidth * w));
        inset.viewport.height = std::max(1, static_cast<int>(c->viewportHeight * h));
        inset.viewport.y = static_cast<int>((1.0f - c->viewportY) * h) - inset.viewport.height;
        const float aspect = static_cast<float>(inset.viewport.width) / static_cast<float>(inset.viewport.height);
        inset.camera = viewThrough(*c, aspect);
        inset.background = toVec4(c->backgroundColor);
        found.emplace_back(c->depth, inset);
    }
    std::stable_sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<InsetView> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

// The cameras alone, for a caller that wants the insets without the draw items.
void gatherCameras(const GameObject& o, std::vector<CameraSeen>& cameras) {
    if (o.isDestroyed() || !o.activeSelf()) return;
    CameraSeen seen;
    for (const auto& c : o.components()) {
        if (typeid(*c) != typeid(Camera)) continue;
        auto* camera = static_cast<Camera*>(c.get());
        if (!seen.first) seen.first = camera;
        if (!seen.firstEnabled && camera->isActiveAndEnabled()) seen.firstEnabled = camera;
    }
    if (seen.first) {
        seen.mainTag = o.tag == Camera::kMainTag;
        cameras.push_back(seen);
    }
    for (const auto& child : o.children()) gatherCameras(*child, cameras);
}

}  // namespace

void gatherScene(World& world, int width, int height, std::vector<gfx::DrawItem>& items, gfx::CameraView& camera,
                 std::vector<InsetView>* insets) {
    Gathering g{items, {}, {}};
    walkScene(world, g);
    pickMainView(g.cameras, width, height, camera);
    if (insets) *insets = insetsOf(g.cameras, width, height);
}

std::vector<InsetView> gatherInsets(World& world, int width, int height) {
    std::vector<CameraSeen> cameras;
    if (const Scene* scene = world.activeScene())
        for (const auto& root : scene->roots) gatherCameras(*root, cameras);
    for (const auto& root : world.survivors()) gatherCameras(*root, cameras);
    return insetsOf(cameras, width, height);
}

}  // namespace engine
