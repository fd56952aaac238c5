// platform/presenter/Renderer.h — draws the 3D world with OpenGL 3.3 core (or OpenGL ES 3.0).
//
// One frame: the sun's shadow cascades (of the items that cast shadows), then the opaque items
// lit by the sun with filtered shadows and distance fog, near to far without blending and with
// back faces culled, then the sky gradient into the pixels nothing covers, then the see-through
// items far to near. Written for tile-based phone GPUs: every covered pixel is shaded about
// once. Items of one mesh kind are drawn instanced in one call (per pass), after frustum
// culling, so the draw calls stay few whatever the city's size.
//
// Shadows: three cascades, each fitted around its slice of the view (near slices small, so the
// shadows close to the camera get fine texels), snapped to whole texels so they do not crawl as
// the camera moves; filtered over 3×3 texels with four bilinear hardware depth compares; biased
// by slope in the shadow pass and along the receiver's normal in the lit pass.
//
// Graphics quality (platform/render/RenderQuality.h) trades the picture for frame time: fewer
// and coarser cascades, or none, and a 3D view drawn at a fraction of the screen's pixels and
// stretched to it (the HUD is always drawn at full size).
#pragma once

#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/presenter/Meshes.h"
#include "platform/render/RenderQuality.h"

namespace engine::gfx {

struct DrawItem {
    MeshKind mesh = MeshKind::Box;
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    glm::vec3 emissive{0.0f};
    bool castShadows = true;
    bool shadowsOnly = false;  // left out of the lit views (see engine::Renderer)
    int modelMesh = -1;  // a modelled mesh (see Meshes.h: modelIndex) instead of `mesh`, when set
};

struct CameraView {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // where the listener faces
};

struct Lighting {
    glm::vec3 sunDirection = glm::normalize(glm::vec3(-0.4f, -1.0f, -0.3f));  // towards the ground
    glm::vec3 sunColor{1.0f, 0.96f, 0.88f};
    glm::vec3 ambient{0.38f, 0.42f, 0.5f};
    glm::vec3 skyTop{0.32f, 0.55f, 0.9f};
    glm::vec3 skyHorizon{0.78f, 0.86f, 0.95f};
    glm::vec3 fogColor{0.78f, 0.86f, 0.95f};
    float fogStart = 80.0f;
    float fogEnd = 320.0f;
    float shadowDistance = 80.0f;  // how far along the view shadows reach (they fade out before it)
    float cascadeSplit = 0.8f;     // 0: cascades of equal depth, 1: each this many times the one before
};

// The shader language the renderer is built for: one shader text, its version line chosen here
// (desktop OpenGL 3.3 core, or OpenGL ES 3.0 / WebGL 2).
enum class ShaderDialect { Desktop, Embedded };
#ifdef CITYDRIVE_GLES
inline constexpr ShaderDialect kBuildDialect = ShaderDialect::Embedded;
#else
inline constexpr ShaderDialect kBuildDialect = ShaderDialect::Desktop;
#endif

// Where the sun's shadow maps lie for one view.
struct ShadowCascades {
    static constexpr int kCount = 3;
    std::array<glm::mat4, kCount> viewProj{};  // world → the cascade's clip space
    std::array<float, kCount> end{};           // distance along the view where each cascade ends
    std::array<float, kCount> texel{};         // world size of one shadow-map texel
    std::array<glm::vec3, kCount> centre{};    // of the sphere each cascade covers
    std::array<float, kCount> radius{};
};
// Each cascade covers a sphere around its slice of the view frustum (so its size does not change
// as the camera turns), its centre snapped to whole texels in the sun's frame (so its texels do
// not crawl as the camera moves), reaching far enough towards the sun to take in any caster that
// can shade the slice.
// `count` cascades (1..kCount) share the reach; the ones beyond are left as they were.
ShadowCascades fitShadowCascades(const CameraView& camera, const Lighting& lighting, int mapSize,
                                 int count = ShadowCascades::kCount);

// What a graphics quality level draws.
struct QualityPreset {
    int shadowCascades = 3;     // 0: no shadows
    int shadowMapSize = 1024;   // texels a side of each cascade
    float shadowDistance = 80;  // how far along the view shadows reach
    float renderScale = 1.0f;   // the 3D view's pixels per screen pixel, each way
};
// low: no shadows, the view at 70 %; medium: two 768-texel cascades over 60 m, the view at 85 %;
// high: three 1024-texel cascades over 80 m at full size.
QualityPreset qualityPreset(GraphicsQuality level);

// Fragments of one frame's main view and shadow maps, counted by the GPU (desktop OpenGL only).
struct FillCounts {
    long long rasterised = 0;    // every fragment the main view's draws produce, hidden or not
    long long shaded = 0;        // those that pass the depth test when drawn (what gets shaded)
    long long shadowTexels = 0;  // depth texels written into the shadow maps
};

struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
};

class Renderer {
public:
    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    static constexpr int kShadowSize = 1024;  // texels a side of each cascade, at first

    // Needs a current OpenGL 3.3 core context (or an ES 3.0 one for the embedded dialect; a
    // desktop context with ES 3 compatibility takes both).
    bool init(std::string& error, ShaderDialect dialect = kBuildDialect);
    void beginFrame(int width, int height);
    // Shadows from then on: `cascades` of `mapSize` texels a side (0 cascades: none).
    void setShadowQuality(int cascades, int mapSize);
    int shadowCascadeCount() const { return cascadeCount_; }
    int shadowMapSize() const { return shadowSize_; }
    // The main view drawn at `scale` of the screen's size: returns the viewport to draw it into
    // (an offscreen target below 1, the screen itself at 1); `endScaledView` stretches the target
    // onto the screen, after which the insets and the HUD draw on the screen at full size.
    Viewport beginScaledView(int width, int height, float scale);
    void endScaledView();
    // Draws into the viewport (the whole screen, or the minimap inset).
    // `background`: clear the viewport to this colour first (an inset over the main view).
    void drawScene(const std::vector<DrawItem>& items, const CameraView& camera, const Lighting& lighting,
                   const Viewport& viewport, bool sky = true, bool shadows = true,
                   const glm::vec4* background = nullptr);
    int drawCalls() const { return drawCalls_; }
    int itemsDrawn() const { return itemsDrawn_; }
    // Of the last frame: draw calls into the shadow maps, and the items they drew (all casters).
    int shadowDrawCalls() const { return shadowDrawCalls_; }
    int shadowItemsDrawn() const { return shadowItemsDrawn_; }
    // The cascades of the last view drawn with shadows.
    const ShadowCascades& cascades() const { return cascades_; }
    // Counting the fragments costs a second pass of the main view and a wait for the GPU: for
    // benchmarks. The counts are those of the frames since the last beginFrame.
    void setFillCounting(bool on);
    FillCounts fillCounts();
    // The current framebuffer as RGBA, top row first.
    void readPixels(int width, int height, std::vector<unsigned char>& rgba) const;

private:
    struct Mesh {
        unsigned vao = 0, vbo = 0, ebo = 0, instances = 0;
        int indexCount = 0;
        float radius = 1.0f;
    };
    static void upload(Mesh& m, const MeshData& data);
    // Fills the batches with the items inside the view. Items smaller than about a pixel on
    // screen are left out (a lamppost three blocks away, a kerb on the minimap): they would
    // only flicker. `pixelsPerUnit` = projection[1][1] × viewport height / 2.
    void cull(const std::vector<DrawItem>& items, const glm::mat4& viewProj, float pixelsPerUnit, bool shadowPass);
    // Draws what the last cull kept: the opaque batches (near to far in the main view), or the
    // see-through ones (far to near).
    void drawInstanced(bool shadowPass);
    void drawBlended();
    void drawSky(const glm::mat4& viewProj, const Lighting& lighting);
    static void appendInstance(std::vector<float>& batch, const DrawItem& item);
    void drawBatch(size_t slot, const std::vector<float>& batch, bool shadowPass);
    // The mesh slot an item draws from: a built-in kind, or a model (uploaded when first met).
    size_t slotOf(const DrawItem& item);

    struct Visible {
        float depth;  // along the view, of the item's centre
        const DrawItem* item;
    };
    struct FillCounter {
        enum { Shaded, Rasterised, Shadow };
        std::array<std::vector<unsigned>, 3> queries;
        FillCounts frame;
        void beginFrame();
        void begin(int what);
        void end(int what);
        FillCounts collect();
        void release();
        void beginShaded() { begin(Shaded); }
        void endShaded() { end(Shaded); }
        void beginRasterised() { begin(Rasterised); }
        void endRasterised() { end(Rasterised); }
        void beginShadow() { begin(Shadow); }
        void endShadow() { end(Shadow); }
    };

    unsigned litProgram_ = 0, shadowProgram_ = 0, skyProgram_ = 0;
    unsigned skyVao_ = 0;
    void allocateShadowMaps();
    void releaseScaledTarget();

    unsigned shadowTexture_ = 0;  // one depth texture array, a layer per cascade
    int shadowSize_ = kShadowSize;
    int cascadeCount_ = ShadowCascades::kCount;
    // The main view's target below full scale (colour and depth), and the screen it stretches to.
    unsigned scaledFbo_ = 0, scaledColor_ = 0, scaledDepth_ = 0;
    int scaledWidth_ = 0, scaledHeight_ = 0;
    int screenWidth_ = 0, screenHeight_ = 0;
    unsigned targetFbo_ = 0;  // where the lit pass draws
    std::array<unsigned, ShadowCascades::kCount> shadowFbos_{};
    ShadowCascades cascades_;
    std::vector<Mesh> meshes_;  // the built-in kinds, then the models in the order first drawn
    std::vector<std::vector<float>> batches_;
    std::vector<std::vector<Visible>> visible_;
    std::vector<Visible> blended_;
    std::vector<std::pair<float, size_t>> kindOrder_;  // the main view's calls, nearest kind first
    FillCounter fill_;
    bool countFill_ = false;
    int drawCalls_ = 0;
    int itemsDrawn_ = 0;
    int shadowDrawCalls_ = 0;
    int shadowItemsDrawn_ = 0;
    bool ready_ = false;
};

}  // namespace engine::gfx
