// The renderer's sun shadows: the cascades cover the view and everything that can shade it, stay
// on whole texels as the camera moves, and on the offscreen context the filtered, biased shadow
// shaders build in both shader dialects and draw clean shadows (a lit floor and a wall in grazing
// light without self-shadowing, a pole's shadow dark and touching its foot).
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/app/Program.h"
#include "platform/core/Log.h"
#include "platform/presenter/GamePresenter.h"
#include "platform/presenter/Renderer.h"

namespace engine::gfx {
namespace {

// A camera the way the scene reading makes one: our left-handed frame mirrored into GL's.
CameraView cameraAt(glm::vec3 eye, glm::vec3 target, float fovDegrees = 60.0f, float aspect = 16.0f / 9.0f,
                    float nearPlane = 0.3f, float farPlane = 600.0f) {
    CameraView camera;
    camera.position = eye;
    camera.view = glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)) * glm::lookAt(eye, target, glm::vec3(0, 1, 0));
    camera.projection = glm::perspective(glm::radians(fovDegrees), aspect, nearPlane, farPlane);
    return camera;
}

bool insideClip(const glm::mat4& viewProj, glm::vec3 p, float margin = 0.0f) {
    const glm::vec4 c = viewProj * glm::vec4(p, 1.0f);
    const float limit = 1.0f - margin;
    return std::abs(c.x) <= limit && std::abs(c.y) <= limit && c.z >= -1.0f && c.z <= 1.0f;
}

struct ViewCase {
    const char* name;
    glm::vec3 eye, target;
    float fov;
};
const ViewCase kViews[] = {
    {"chase camera behind a car", {-21, 2.6f, -39}, {-14, 1.4f, -39}, 60},
    {"looking down on a junction", {-27, 7, -27}, {-36, 0, -38}, 60},
    {"overview from high up", {10, 40, -90}, {-14, 0, -39}, 60},
    {"narrow lens towards the sun", {0, 2, 0}, {40, 30, 30}, 25},
    {"straight down", {5, 60, 5}, {5, 0, 5.01f}, 70},
};

TEST(ShadowCascades, EveryPointOfTheViewUpToTheShadowDistanceLiesInItsCascade) {
    const Lighting lighting;
    for (const ViewCase& v : kViews) {
        const CameraView camera = cameraAt(v.eye, v.target, v.fov);
        const ShadowCascades cascades = fitShadowCascades(camera, lighting, Renderer::kShadowSize);
        EXPECT_FLOAT_EQ(cascades.end.back(), lighting.shadowDistance) << v.name;
        for (int c = 1; c < ShadowCascades::kCount; ++c) {
            EXPECT_GT(cascades.end[c], cascades.end[c - 1]) << v.name;
            EXPECT_GT(cascades.texel[c], cascades.texel[c - 1]) << v.name << ": nearer cascades get finer texels";
        }
        const glm::mat4 toWorld = glm::inverse(camera.projection * camera.view);
        const glm::vec3 forward = glm::normalize(v.target - v.eye);
        int checked = 0;
        for (float x = -1; x <= 1.001f; x += 0.25f)
            for (float y = -1; y <= 1.001f; y += 0.25f) {
                // Along the ray through this point of the screen, at view depths up to the reach.
                const glm::vec4 far = toWorld * glm::vec4(x, y, 1, 1);
                const glm::vec3 dir = glm::vec3(far) / far.w - v.eye;
                const glm::vec3 unit = dir / glm::dot(dir, forward);  // one metre of view depth
                for (float depth = 0.5f; depth < lighting.shadowDistance; depth *= 1.3f) {
                    const glm::vec3 p = v.eye + unit * depth;
                    int c = 0;
                    while (c + 1 < ShadowCascades::kCount && depth > cascades.end[c]) ++c;
                    EXPECT_TRUE(insideClip(cascades.viewProj[c], p))
                        << v.name << ": depth " << depth << " not in cascade " << c;
                    // A caster up to 60 m above the point, on the way to the sun, is drawn too.
                    const glm::vec3 sunward = -glm::normalize(lighting.sunDirection);
                    const glm::vec3 caster = p + sunward * (60.0f / sunward.y);
                    const glm::vec4 clip = cascades.viewProj[c] * glm::vec4(caster, 1.0f);
                    EXPECT_GE(clip.z, -1.0f) << v.name << ": a caster above depth " << depth << " is clipped";
                    ++checked;
                }
            }
        EXPECT_GT(checked, 500);
    }
}

TEST(ShadowCascades, TexelsStayPutAsTheCameraMovesAndTheirSizeAsItTurns) {
    const Lighting lighting;
    const CameraView start = cameraAt({0, 2.5f, 0}, {7, 1.5f, 0});
    const ShadowCascades a = fitShadowCascades(start, lighting, Renderer::kShadowSize);
    for (glm::vec3 step : {glm::vec3(0.37f, 0, 0.11f), glm::vec3(-3.3f, 0.2f, 1.7f), glm::vec3(12.9f, 0, -5.4f)}) {
        const ShadowCascades b =
            fitShadowCascades(cameraAt(glm::vec3(0, 2.5f, 0) + step, glm::vec3(7, 1.5f, 0) + step), lighting,
                              Renderer::kShadowSize);
        for (int c = 0; c < ShadowCascades::kCount; ++c) {
            ASSERT_FLOAT_EQ(a.texel[c], b.texel[c]);
            // A fixed world point moves across the map by whole texels only.
            for (glm::vec3 p : {glm::vec3(0), glm::vec3(3.1f, 0.4f, -2.2f)}) {
                const glm::vec2 pa(a.viewProj[c] * glm::vec4(p, 1.0f)), pb(b.viewProj[c] * glm::vec4(p, 1.0f));
                const glm::vec2 texels = (pb - pa) * (Renderer::kShadowSize * 0.5f);
                EXPECT_NEAR(texels.x, std::round(texels.x), 0.02f) << "cascade " << c;
                EXPECT_NEAR(texels.y, std::round(texels.y), 0.02f) << "cascade " << c;
            }
        }
    }
    for (float yaw : {30.0f, 95.0f, 181.0f, 277.0f}) {
        const float r = glm::radians(yaw);
        const ShadowCascades turned =
            fitShadowCascades(cameraAt({0, 2.5f, 0}, {7 * std::cos(r), 1.5f, 7 * std::sin(r)}), lighting,
                              Renderer::kShadowSize);
        for (int c = 0; c < ShadowCascades::kCount; ++c) EXPECT_FLOAT_EQ(a.texel[c], turned.texel[c]) << yaw;
    }
}

// Draws on the offscreen context and reads the picture back.
class ShadowPicture : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        log::setEchoToStdout(false);
        presenter = std::make_unique<GamePresenter>(true);
        Options options;
        std::string error;
        ASSERT_TRUE(presenter->open(options, error)) << error;
        width = presenter->width();
        height = presenter->height();
    }
    void TearDown() override {
        renderer.reset();
        if (presenter) presenter->close();
    }
    static DrawItem box(glm::vec3 centre, glm::vec3 size, glm::vec4 color, float yawDegrees = 0.0f) {
        DrawItem item;
        item.model = glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), centre), glm::radians(yawDegrees),
                                            glm::vec3(0, 1, 0)),
                                size);
        item.color = color;
        return item;
    }
    void draw(Renderer& r, const std::vector<DrawItem>& items) {
        r.beginFrame(width, height);
        r.drawScene(items, camera, lighting, {0, 0, width, height});
        r.readPixels(width, height, pixels);
    }
    // The picture's grey level where a world point shows, or -1 off screen.
    int greyAt(glm::vec3 p) const {
        const glm::vec4 c = camera.projection * camera.view * glm::vec4(p, 1.0f);
        if (c.w <= 0) return -1;
        const int x = static_cast<int>((c.x / c.w * 0.5f + 0.5f) * static_cast<float>(width));
        const int y = static_cast<int>((0.5f - c.y / c.w * 0.5f) * static_cast<float>(height));
        if (x < 0 || y < 0 || x >= width || y >= height) return -1;
        const unsigned char* px = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        return (px[0] + px[1] + px[2]) / 3;
    }

    std::unique_ptr<GamePresenter> presenter;
    std::unique_ptr<Renderer> renderer;
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    Lighting lighting;
    CameraView camera = cameraAt({-6, 7, -12}, {2, 0, 4});
};

// Whether the segment from `a` to `b` passes through a box item (its unit box, grown by `grow`
// metres each way).
bool blocks(const DrawItem& item, glm::vec3 a, glm::vec3 b, float grow = 0.0f) {
    const glm::vec3 size(glm::length(glm::vec3(item.model[0])), glm::length(glm::vec3(item.model[1])),
                         glm::length(glm::vec3(item.model[2])));
    const glm::mat4 grown = item.model * glm::scale(glm::mat4(1.0f), (size + 2.0f * grow) / size);
    const glm::mat4 toLocal = glm::inverse(grown);
    const glm::vec3 la(toLocal * glm::vec4(a, 1)), lb(toLocal * glm::vec4(b, 1));
    float t0 = 0.0f, t1 = 1.0f;
    for (int k = 0; k < 3; ++k) {
        const float d = lb[k] - la[k];
        if (std::abs(d) < 1e-6f) {
            if (std::abs(la[k]) > 0.5f) return false;
            continue;
        }
        float u = (-0.5f - la[k]) / d, v = (0.5f - la[k]) / d;
        if (u > v) std::swap(u, v);
        t0 = std::max(t0, u);
        t1 = std::min(t1, v);
        if (t0 > t1) return false;
    }
    return true;
}

TEST_F(ShadowPicture, BothShaderDialectsBuildAndDrawCleanShadows) {
    std::vector<ShaderDialect> dialects{ShaderDialect::Desktop};
    // A desktop context that also speaks GLSL ES 3.00 checks the browser build's shaders too.
    if (epoxy_has_gl_extension("GL_ARB_ES3_compatibility")) dialects.push_back(ShaderDialect::Embedded);
    const glm::vec4 grey(0.5f, 0.5f, 0.5f, 1.0f);
    const glm::vec3 sun = glm::normalize(lighting.sunDirection);
    // The wall stands almost edge-on to the sun: its face turned 65 degrees from the light's
    // bearing, nearly 80 from the light itself.
    const glm::vec3 sunFlat = glm::normalize(glm::vec3(-sun.x, 0, -sun.z));
    const float sunYaw = glm::degrees(std::atan2(sunFlat.x, sunFlat.z));
    const std::vector<DrawItem> items{
        box({0, -0.5f, 0}, {60, 1, 60}, grey),               // the floor, top at 0
        box({0, 3, 0}, {0.2f, 6, 0.2f}, grey),               // a lamppost
        box({6, 2, 8}, {6, 4, 0.3f}, grey, sunYaw + 65.0f),  // a wall in grazing light
    };
    const int shaded = static_cast<int>(0.5f * (0.38f + 0.42f + 0.5f) / 3.0f * 255.0f);  // ambient light only
    for (ShaderDialect dialect : dialects) {
        SCOPED_TRACE(dialect == ShaderDialect::Desktop ? "GLSL 3.30 core" : "GLSL ES 3.00");
        renderer = std::make_unique<Renderer>();
        std::string error;
        ASSERT_TRUE(renderer->init(error, dialect)) << error;
        draw(*renderer, items);
        EXPECT_EQ(renderer->shadowDrawCalls(), ShadowCascades::kCount) << "one call per cascade for its boxes";

        // The open floor, seen from the camera and in the sun well clear of any shadow's edge:
        // one even shade, no acne.
        std::vector<int> open;
        for (float x = -12; x <= 14; x += 0.9f)
            for (float z = -6; z <= 16; z += 0.7f) {
                const glm::vec3 p(x, 0, z);
                const glm::vec3 towardSun = p - sun * 100.0f;
                if (blocks(items[1], camera.position, p) || blocks(items[2], camera.position, p)) continue;
                if (blocks(items[1], p, towardSun, 0.5f) || blocks(items[2], p, towardSun, 0.5f)) continue;
                if (const int g = greyAt(p); g >= 0) open.push_back(g);
            }
        ASSERT_GT(open.size(), 200u);
        const auto [low, high] = std::minmax_element(open.begin(), open.end());
        EXPECT_LE(*high - *low, 3) << "the lit floor is blotched";
        const int lit = *high;
        EXPECT_GT(lit, 120);

        // The lamppost's shadow is dark all along, from right beside its foot to its tip.
        const glm::vec3 along = glm::normalize(glm::vec3(sun.x, 0, sun.z));
        const float length = 6.0f * glm::length(glm::vec2(sun.x, sun.z)) / -sun.y;
        for (float s : {0.2f, 0.4f, 0.3f * length, 0.6f * length, length - 0.4f}) {
            const glm::vec3 p = along * s;
            ASSERT_TRUE(blocks(items[1], p, p - sun * 100.0f));
            const int g = greyAt(p);
            ASSERT_GE(g, 0);
            EXPECT_LE(g, shaded + 3) << "no full shadow " << s << " m from the lamppost's foot";
        }

        // The wall's sunny face, seen from in front of it: lit evenly, no sawtooth of
        // self-shadowing.
        const glm::mat4& wall = items[2].model;
        const glm::vec3 faceNormal = glm::normalize(glm::vec3(wall[2]));
        ASSERT_GT(glm::dot(faceNormal, -sun), 0.1f);
        const CameraView overall = camera;
        camera = cameraAt(glm::vec3(wall[3]) + faceNormal * 9.0f + glm::vec3(0, 1, 0), glm::vec3(wall[3]));
        draw(*renderer, items);
        std::vector<int> face;
        for (float u = -0.45f; u <= 0.45f; u += 0.05f)
            for (float v = -0.45f; v <= 0.45f; v += 0.05f) {
                const glm::vec3 p(wall * glm::vec4(u, v, 0.5f, 1.0f));
                if (const int g = greyAt(p + faceNormal * 0.01f); g >= 0) face.push_back(g);
            }
        ASSERT_GT(face.size(), 300u);
        const auto [faceLow, faceHigh] = std::minmax_element(face.begin(), face.end());
        EXPECT_LE(*faceHigh - *faceLow, 3) << "the wall in grazing light shades itself";
        EXPECT_GT(*faceLow, shaded + 15) << "the wall's sunny face is lit";
        camera = overall;
        renderer.reset();
    }
}


// Each graphics quality level through the presenter's steps: its cascades go into the shadow
// maps, the lamppost's shadow shows where there are any and not where there are none, and the
// view drawn at a fraction of the screen is stretched over all of it.
TEST_F(ShadowPicture, EachQualityLevelDrawsItsShadowsOverTheWholeScreen) {
    renderer = std::make_unique<Renderer>();
    std::string error;
    ASSERT_TRUE(renderer->init(error)) << error;
    const glm::vec4 grey(0.5f, 0.5f, 0.5f, 1.0f);
    const std::vector<DrawItem> items{box({0, -0.5f, 0}, {200, 1, 200}, grey), box({0, 3, 0}, {0.2f, 6, 0.2f}, grey)};
    const glm::vec3 sun = glm::normalize(lighting.sunDirection);
    const glm::vec3 inShadow = glm::normalize(glm::vec3(sun.x, 0, sun.z)) * 1.5f;  // on the floor, behind the post
    const int shaded = static_cast<int>(0.5f * (0.38f + 0.42f + 0.5f) / 3.0f * 255.0f);
    struct Case {
        GraphicsQuality level;
        bool shadows;
    };
    for (const Case c : {Case{GraphicsQuality::Low, false}, Case{GraphicsQuality::Medium, true},
                         Case{GraphicsQuality::High, true}}) {
        const QualityPreset preset = qualityPreset(c.level);
        SCOPED_TRACE(preset.renderScale);
        lighting.shadowDistance = preset.shadowDistance;
        renderer->setShadowQuality(preset.shadowCascades, preset.shadowMapSize);
        renderer->beginFrame(width, height);
        const Viewport view = renderer->beginScaledView(width, height, preset.renderScale);
        EXPECT_EQ(view.width, static_cast<int>(std::lround(width * preset.renderScale)));
        EXPECT_EQ(view.height, static_cast<int>(std::lround(height * preset.renderScale)));
        renderer->drawScene(items, camera, lighting, view);
        renderer->endScaledView();
        renderer->readPixels(width, height, pixels);
        EXPECT_EQ(renderer->shadowDrawCalls(), preset.shadowCascades);
        const int shadow = greyAt(inShadow);
        ASSERT_GE(shadow, 0);
        if (c.shadows) {
            EXPECT_LE(shadow, shaded + 3) << "the lamppost casts no shadow";
        } else {
            EXPECT_GT(shadow, shaded + 30) << "a shadow without shadow maps";
        }
        // The floor reaches both bottom corners of the screen (the sky fills the top): neither
        // is left the clear colour.
        for (int x : {2, width - 3}) {
            const unsigned char* px = &pixels[(static_cast<size_t>(height - 3) * width + x) * 4];
            EXPECT_LT(std::abs(px[0] - px[2]), 20) << "bottom corner " << x << " is not the grey floor";
        }
    }
}

TEST_F(ShadowPicture, APolesShadowFallsOnTheCarBesideItAndNowhereElse) {
    renderer = std::make_unique<Renderer>();
    std::string error;
    ASSERT_TRUE(renderer->init(error)) << error;
    const glm::vec4 grey(0.5f, 0.5f, 0.5f, 1.0f);
    const glm::vec3 sun = glm::normalize(lighting.sunDirection);
    const glm::vec3 sunFlat = glm::normalize(glm::vec3(-sun.x, 0, -sun.z));
    const float sunYaw = glm::degrees(std::atan2(sunFlat.x, sunFlat.z));
    // A car-sized box on the ground, its long side square to the sun; a lamppost 1.5 m in front of
    // that side, towards the sun, so its shadow runs across the ground and up the car's side.
    const glm::vec3 carAt(0, 0.7f, 0);
    const glm::vec3 poleAt = carAt + sunFlat * (0.9f + 1.5f) + glm::vec3(0, 2.3f, 0);
    const std::vector<DrawItem> items{
        box({0, -0.5f, 0}, {60, 1, 60}, grey),
        box(carAt, {4.2f, 1.4f, 1.8f}, grey, sunYaw + 90.0f),
        box(poleAt, {0.16f, 6, 0.16f}, grey),
    };
    const glm::mat4& car = items[1].model;
    const glm::vec3 side = glm::normalize(glm::vec3(car[0]));  // the long side's normal (local x)
    const glm::vec3 sunSide = glm::dot(side, sunFlat) > 0 ? side : -side;
    const glm::vec3 along = glm::normalize(glm::vec3(car[2]));
    camera = cameraAt(carAt + sunSide * 7.0f + along * 4.0f + glm::vec3(0, 1.5f, 0), carAt);
    draw(*renderer, items);
    const int shaded = static_cast<int>(0.5f * (0.38f + 0.42f + 0.5f) / 3.0f * 255.0f);

    // The car's sunny side: dark exactly where the pole stands between it and the sun, evenly lit
    // everywhere else (no shadow leaking past the pole's, no speckles).
    std::vector<int> lit, shadowed;
    const float face = glm::dot(sunSide, side) > 0 ? 0.5f : -0.5f;
    for (float u = -0.48f; u <= 0.48f; u += 0.01f)      // along the car
        for (float v = -0.45f; v <= 0.45f; v += 0.05f) {  // up its side
            const glm::vec3 p = glm::vec3(car * glm::vec4(face, v, u, 1.0f)) + sunSide * 0.01f;
            if (blocks(items[2], camera.position, p, 0.05f)) continue;  // the pole hides it
            const glm::vec3 towardSun = p - sun * 50.0f;
            const int g = greyAt(p);
            if (g < 0) continue;
            if (blocks(items[2], p, towardSun, -0.03f)) shadowed.push_back(g);
            else if (!blocks(items[2], p, towardSun, 0.12f)) lit.push_back(g);
        }
    ASSERT_GT(lit.size(), 200u);
    ASSERT_GT(shadowed.size(), 4u);
    const auto [low, high] = std::minmax_element(lit.begin(), lit.end());
    EXPECT_LE(*high - *low, 3) << "the car's sunny side is blotched";
    EXPECT_GT(*low, shaded + 30);
    for (int g : shadowed) EXPECT_LE(g, shaded + 3) << "the pole's shadow is missing on the car";

    // The car's own shadow reaches its foot: no gap of light under its shady side.
    const glm::vec3 shadySide = -sunSide;
    for (float u : {-0.3f, 0.0f, 0.3f}) {
        const glm::vec3 foot(car * glm::vec4(-face, -0.5f, u, 1.0f));
        camera = cameraAt(foot + shadySide * 5.0f + glm::vec3(0, 3, 0), foot);
        draw(*renderer, items);
        for (float gap : {0.04f, 0.15f, 0.4f}) {
            const glm::vec3 p = glm::vec3(foot.x, 0, foot.z) + shadySide * gap;
            ASSERT_TRUE(blocks(items[1], p, p - sun * 50.0f));
            EXPECT_LE(greyAt(p), shaded + 3) << "light under the car " << gap << " m from its side";
        }
    }
}


// Drawn for a tile-based GPU: a stack of walls given far to near (the worst order) is still
// shaded about once per covered pixel, because the opaque items are drawn near to far; their
// back faces are culled; the sky shades only what nothing covers; a see-through pane in front
// of them blends over the nearest wall, whatever order it is given in.
TEST_F(ShadowPicture, EachCoveredPixelIsShadedAboutOnceAndSeeThroughItemsBlendOverIt) {
    renderer = std::make_unique<Renderer>();
    std::string error;
    ASSERT_TRUE(renderer->init(error)) << error;
    renderer->setFillCounting(true);
    camera = cameraAt({0, 1, -10}, {0, 1, 0});
    std::vector<DrawItem> items;
    constexpr int kWalls = 8;
    for (int i = kWalls - 1; i >= 0; --i)  // far to near
        items.push_back(box({0, 1, static_cast<float>(i)}, {60, 40, 0.2f}, {0.8f, 0.1f, 0.1f, 1.0f}));
    DrawItem pane = box({0, 1, -2}, {2, 1, 0.05f}, {0.1f, 0.1f, 0.9f, 0.5f});
    pane.castShadows = false;
    for (bool paneFirst : {true, false}) {
        SCOPED_TRACE(paneFirst ? "pane given first" : "pane given last");
        std::vector<DrawItem> scene = items;
        scene.insert(paneFirst ? scene.begin() : scene.end(), pane);
        draw(*renderer, scene);
        const FillCounts fill = renderer->fillCounts();
        const double screen = static_cast<double>(width) * height;
        // Each wall fills the screen; everything behind the nearest one is rasterised but
        // rejected before shading, and so is the sky, so shaded ≈ the screen plus the pane.
        EXPECT_GT(fill.rasterised, 0.8 * kWalls * screen) << "the hidden walls and the sky are rasterised";
        EXPECT_LT(fill.shaded, 1.15 * screen) << "hidden walls were shaded: not drawn near to far";
        EXPECT_GT(fill.shadowTexels, 0);
        // The pane's middle: half its blue over the nearest wall's red.
        const glm::vec4 c = camera.projection * camera.view * glm::vec4(0, 1, -2, 1);
        const int x = static_cast<int>((c.x / c.w * 0.5f + 0.5f) * static_cast<float>(width));
        const int y = static_cast<int>((0.5f - c.y / c.w * 0.5f) * static_cast<float>(height));
        const unsigned char* px = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        EXPECT_GT(px[0], 40) << "the wall behind the pane does not show through it";
        EXPECT_GT(px[2], 60) << "the pane is missing";
    }
    renderer->setFillCounting(false);
    renderer.reset();
}

}  // namespace
}  // namespace engine::gfx
