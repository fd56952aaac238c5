/*
 * Draws lists of items with OpenGL: sun shadows into a layered depth texture first, then the
 * opaque items, the sky and the see-through items. init() must succeed before drawScene() does
 * anything; a frame starts with beginFrame(), and beginScaledView() and endScaledView() may
 * enclose the scene to draw it at a lower resolution. Inside drawScene(), cull() sorts items into
 * per-mesh lists, which drawInstanced() and drawBlended() turn into instanced calls. Those lists
 * are shared by the shadow and main passes and overwritten by each cull(), so every pass must draw
 * before the next one culls.
 */
#include "platform/presenter/Renderer.h"

#include "platform/presenter/GlApi.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine::gfx {
namespace {

// 16 floats of matrix, 4 of colour, 3 of emissive and 1 unused, 96 bytes in all. appendInstance()
// writes this layout and upload() describes it to GL, so the three change together.
constexpr int kInstanceFloats = 24;  // mat4, colour, emissive + pad

// Shader texts are written once in the subset GLSL 3.30 core and GLSL ES 3.00 share; the
// version line (and the precisions ES asks for) come first, chosen by the dialect.
const char* versionLine(ShaderDialect dialect) {
    return dialect == ShaderDialect::Desktop ? "#version 330 core\n"
                                             : "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                               "precision highp sampler2DArrayShadow;\n";
}

// The attribute locations are fixed here and repeated as numbers in upload(); the matrix takes 2
// to 5, one for each column. The shadow lookup moves off the surface by 0.6 texel when it faces
// the sun and by 2.0 when it stands edge-on. The light views are orthographic, so w is 1 and
// halving and shifting xyz is enough to reach texture space. The arrays of 3 match
// ShadowCascades::kCount.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aEmissive;
layout(location = 8) in vec4 aTint;  // a modelled mesh's own colour, w its paint weight
uniform mat4 uViewProj;
uniform mat4 uLightViewProj[3];
uniform vec3 uTexel;   // world size of a texel of each cascade
uniform vec3 uSunDir;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec3 vEmissive;
out vec3 vLight0;
out vec3 vLight1;
out vec3 vLight2;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vec3 n = normalize(mat3(aModel) * aNormal);
    vNormal = n;
    // Paint takes the item's colour (shaded by the tint's grey); the rest keeps its own colour.
    vColor = vec4(mix(aTint.rgb, aColor.rgb * aTint.rgb, aTint.a), aColor.a);
    vEmissive = aEmissive.rgb * aTint.a;
    // Normal offset: look the shadow up a little off the surface, towards the sun, more so the
    // more the surface turns from it (a wall in grazing light would shade itself otherwise).
    float facing = dot(n, -uSunDir);
    vec3 towardSun = facing < 0.0 ? -n : n;
    vec3 offset = towardSun * (0.6 + 1.4 * (1.0 - abs(facing)));
    vLight0 = (uLightViewProj[0] * vec4(world.xyz + offset * uTexel.x, 1.0)).xyz * 0.5 + 0.5;
    vLight1 = (uLightViewProj[1] * vec4(world.xyz + offset * uTexel.y, 1.0)).xyz * 0.5 + 0.5;
    vLight2 = (uLightViewProj[2] * vec4(world.xyz + offset * uTexel.z, 1.0)).xyz * 0.5 + 0.5;
    gl_Position = uViewProj * world;
}
)";

// Takes the first cascade that contains the point, which is the finest one, as they run from near
// to far. The 0.002 margin keeps the filter's footprint inside the layer. With a fade from 64 to
// 80, a point 72 away has half its shadow left. Surfaces turned from the sun skip the lookup,
// because the sun adds nothing there. Fog is mixed in last, so it covers emissive light too.
const char* kLitFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec3 vEmissive;
in vec3 vLight0;
in vec3 vLight1;
in vec3 vLight2;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec3 uEye;
uniform vec2 uShadowFade;  // distance where shadows start to fade, and where they are gone
uniform sampler2DArrayShadow uShadow;
uniform int uShadows;   // cascades in use, 0 for none
out vec4 fragColor;
bool inside(vec3 p) {
    return p.x > 0.002 && p.x < 0.998 && p.y > 0.002 && p.y < 0.998 && p.z < 1.0;
}
// Percentage-closer filtering over a 3x3-texel footprint: four hardware compares half a texel
// off the centre, each a bilinear 2x2 depth test, weigh the nine texels as a tent (1 2 1).
float filtered(vec3 p, float layer) {
    vec2 h = 0.5 / vec2(textureSize(uShadow, 0).xy);
    return 0.25 * (texture(uShadow, vec4(p.xy + vec2(-h.x, -h.y), layer, p.z)) +
                   texture(uShadow, vec4(p.xy + vec2(h.x, -h.y), layer, p.z)) +
                   texture(uShadow, vec4(p.xy + vec2(-h.x, h.y), layer, p.z)) +
                   texture(uShadow, vec4(p.xy + vec2(h.x, h.y), layer, p.z)));
}
float shadowFactor(float distance) {
    if (uShadows == 0 || distance >= uShadowFade.y) return 1.0;
    float lit;
    if (inside(vLight0)) lit = filtered(vLight0, 0.0);
    else if (uShadows > 1 && inside(vLight1)) lit = filtered(vLight1, 1.0);
    else if (uShadows > 2 && inside(vLight2)) lit = filtered(vLight2, 2.0);
    else return 1.0;
    float fade = clamp((distance - uShadowFade.x) / max(uShadowFade.y - uShadowFade.x, 0.001), 0.0, 1.0);
    return mix(lit, 1.0, fade);
}
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float d = length(vWorld - uEye);
    float facing = max(dot(n, -uSunDir), 0.0);
    float diffuse = facing > 0.0 ? facing * shadowFactor(d) : 0.0;
    vec3 color = vColor.rgb * (uAmbient + uSunColor * diffuse) + vEmissive;
    float fog = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(color, uFogColor, fog), vColor.a);
}
)";

// Uses locations 0 and 2 like the lit shader, so the same vertex arrays serve both passes.
const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * aModel * vec4(aPosition, 1.0); }
)";

// Depth is written without it, but an ES program needs a fragment stage to link.
const char* kShadowFragment = R"(
void main() {}
)";

// Makes one triangle that covers the screen, without any buffer: vertex numbers 0, 1 and 2 give
// (-1, -1), (3, -1) and (-1, 3).
const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vNdc = p;
    // On the far plane: drawn after the opaque world with a less-or-equal depth test, the sky
    // shades only the pixels nothing else covers.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Finds the view ray by taking a pixel back to the near and far planes and subtracting, which
// leaves the camera's position out. The gradient reaches its top colour at dir.y = 0.625. The
// disc's edge is blended between about 2.0 and 1.4 degrees from the sun's direction.
const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec4 near = uInverseViewProj * vec4(vNdc, -1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
    // The gradient bends towards the horizon's haze (the fog's colour, so far things fade into
    // it), and below the horizon stays haze; the sun is a bright disc in a soft glow.
    float t = clamp(dir.y * 1.6, 0.0, 1.0);
    vec3 sky = mix(uHorizon, uTop, sqrt(t));
    float towardSun = max(dot(dir, -uSunDir), 0.0);
    sky += uSunColor * (0.25 * pow(towardSun, 24.0) + 0.12 * pow(towardSun, 4.0));
    sky = mix(sky, uSunColor * 1.4, smoothstep(0.9994, 0.9997, towardSun));
    fragColor = vec4(sky, 1.0);
}
)";

// Returns 0 and fills error on failure. The version line goes in as the first of two strings
// because GLSL wants it before any other code, so the shader texts must not carry their own.
unsigned compile(GLenum type, ShaderDialect dialect, const char* source, std::string& error) {
    const unsigned shader = glCreateShader(type);
    const char* parts[] = {versionLine(dialect), source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    int ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string("shader compile failed: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Returns 0 on failure with the reason in error, leaving no shader or program behind.
unsigned link(ShaderDialect dialect, const char* vertex, const char* fragment, std::string& error) {
    const unsigned vs = compile(GL_VERTEX_SHADER, dialect, vertex, error);
    if (!vs) return 0;
    const unsigned fs = compile(GL_FRAGMENT_SHADER, dialect, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const unsigned program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The attached shaders are only marked for deletion here; GL frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    int ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("shader link failed: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Gives -1 for a name the linked program does not use, and the glUniform calls ignore that
// location. A misspelt name therefore shows up as a missing effect, not as an error.
int uniform(unsigned program, const char* name) { return glGetUniformLocation(program, name); }

}  // namespace

// High leaves the switch and takes the last return, as would a value outside the enum.
QualityPreset qualityPreset(GraphicsQuality level) {
    switch (level) {
        case GraphicsQuality::Low: return {0, 512, 0.0f, 0.7f};
        case GraphicsQuality::Medium: return {2, 768, 60.0f, 0.85f};
        case GraphicsQuality::High: break;
    }
    return {ShadowCascades::kCount, Renderer::kShadowSize, 80.0f, 1.0f};
}

ShadowCascades fitShadowCascades(const CameraView& camera, const Lighting& lighting, int mapSize, int count) {
    // How far beyond its sphere, towards the sun, a cascade still takes casters in: the city's
    // tallest buildings in a low sun.
    constexpr float kCasterReach = 80.0f;
    ShadowCascades out;
    // The view frustum's corner edges in view space, from the near plane to the far one.
    const glm::mat4 inverseProjection = glm::inverse(camera.projection);
    std::array<glm::vec3, 4> nearCorner{}, farCorner{};
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of i chooses left or right and bit 1 bottom or top, so corner i of the near plane
        // and corner i of the far plane lie on the same edge.
        const glm::vec2 ndc(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f);
        const glm::vec4 n = inverseProjection * glm::vec4(ndc, -1.0f, 1.0f);
        const glm::vec4 f = inverseProjection * glm::vec4(ndc, 1.0f, 1.0f);
        nearCorner[i] = glm::vec3(n) / n.w;
        farCorner[i] = glm::vec3(f) / f.w;
    }
    // View space looks down -z, hence the sign.
    const float nearDistance = -nearCorner[0].z, farDistance = -farCorner[0].z;
    const float reach = std::clamp(lighting.shadowDistance, nearDistance + 0.01f, farDistance);
    const glm::mat4 viewToWorld = glm::inverse(camera.view);
    const glm::vec3 sun = glm::normalize(lighting.sunDirection);
    // With the sun almost overhead the usual up vector would be parallel to it and lookAt could
    // not form a frame, so z takes its place.
    const glm::vec3 up = std::abs(sun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 sunFrame = glm::lookAt(glm::vec3(0.0f), sun, up);  // rotation only
    const float lambda = std::clamp(lighting.cascadeSplit, 0.0f, 1.0f);
    // At least one cascade is fitted, even for a count of 0; turning shadows off is up to the
    // caller.
    count = std::clamp(count, 1, ShadowCascades::kCount);
    float begin = nearDistance;
    for (int c = 0; c < count; ++c) {
        // Split between logarithmic (even texels on screen) and uniform steps.
        const float t = static_cast<float>(c + 1) / static_cast<float>(count);
        const float logarithmic = std::max(nearDistance, 0.1f) * std::pow(reach / std::max(nearDistance, 0.1f), t);
        const float uniform = nearDistance + (reach - nearDistance) * t;
        // With near 1, reach 64, three cascades and a split of 0.5, the first ends at 0.5 * 4 +
        // 0.5 * 22 = 13 and the second at 0.5 * 16 + 0.5 * 43 = 29.5. The last takes reach itself,
        // so rounding cannot leave a gap at the end.
        const float end = c + 1 == count ? reach : lambda * logarithmic + (1.0f - lambda) * uniform;
        std::array<glm::vec3, 8> corners{};
        for (int i = 0; i < 4; ++i) {
            const glm::vec3 edge = farCorner[i] - nearCorner[i];
            const float depth = farDistance - nearDistance;
            // Depth grows evenly along a frustum edge, so the share of the depth range is also the
            // share of the edge. This holds for perspective and orthographic cameras alike.
            corners[i] = nearCorner[i] + edge * ((begin - nearDistance) / depth);
            corners[i + 4] = nearCorner[i] + edge * ((end - nearDistance) / depth);
        }
        // The sphere is worked out in view space, so it is the same however the camera turns;
        // its radius is rounded up so float noise cannot change the texel size frame to frame.
        glm::vec3 centre(0.0f);
        for (const auto& p : corners) centre += p;
        centre /= 8.0f;
        float radius = 0.0f;
        for (const auto& p : corners) radius = std::max(radius, glm::length(p - centre));
        // Rounds up to the next sixteenth: 10.01 becomes 10.0625. Rounding down could leave
        // corners of the slice outside the sphere.
        radius = std::ceil(radius * 16.0f) / 16.0f;
        const glm::vec3 worldCentre(viewToWorld * glm::vec4(centre, 1.0f));
        // A radius of 16 over 1024 texels gives 32 / 1024 = 0.03125 world units per texel.
        const float texel = 2.0f * radius / static_cast<float>(mapSize);
        glm::vec3 inSun(sunFrame * glm::vec4(worldCentre, 1.0f));
        // Moves the box in whole texels: with a texel of 0.25, 3.37 becomes 3.25. As the camera
        // slides, the texel grid then stays fixed to the world and shadow edges do not shimmer.
        inSun.x = std::floor(inSun.x / texel) * texel;
        inSun.y = std::floor(inSun.y / texel) * texel;
        // The sun frame looks down its -z: the sphere's depths run from -inSun.z - radius.
        const glm::mat4 projection = glm::ortho(inSun.x - radius, inSun.x + radius, inSun.y - radius, inSun.y + radius,
                                                -inSun.z - radius - kCasterReach, -inSun.z + radius);
        // With the centre at z = -50 in the sun frame and a radius of 10, depths run from -40 to
        // 60. A negative near plane is fine in an orthographic view, and it is what lets in
        // casters behind the sphere.
        out.viewProj[c] = projection * sunFrame;
        out.end[c] = end;
        out.texel[c] = texel;
        out.centre[c] = worldCentre;
        out.radius[c] = radius;
        // The next slice starts where this one ended, so the slices meet without a gap.
        begin = end;
    }
    return out;
}

// Needs the GL context that init() used to be still current. Without a successful init() it makes
// no GL call.
Renderer::~Renderer() {
    if (!ready_) return;
    for (auto& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        glDeleteBuffers(1, &m.instances);
    }
    glDeleteVertexArrays(1, &skyVao_);
    fill_.release();
    releaseScaledTarget();
    glDeleteFramebuffers(ShadowCascades::kCount, shadowFbos_.data());
    glDeleteTextures(1, &shadowTexture_);
    glDeleteProgram(litProgram_);
    glDeleteProgram(shadowProgram_);
    glDeleteProgram(skyProgram_);
}

// Call once with a GL context current. The programs are linked in a chain, so error tells of the
// first failure and the later ones are not tried; deleting a program numbered 0 does nothing.
bool Renderer::init(std::string& error, ShaderDialect dialect) {
    litProgram_ = link(dialect, kLitVertex, kLitFragment, error);
    shadowProgram_ = litProgram_ ? link(dialect, kShadowVertex, kShadowFragment, error) : 0;
    skyProgram_ = shadowProgram_ ? link(dialect, kSkyVertex, kSkyFragment, error) : 0;
    if (!skyProgram_) {
        glDeleteProgram(litProgram_);
        glDeleteProgram(shadowProgram_);
        litProgram_ = shadowProgram_ = 0;
        return false;
    }

    // The built-in meshes take the first slots in the order of MeshKind, which lets slotOf() use
    // the enum's value as the slot. Models come after them.
    meshes_.resize(static_cast<size_t>(MeshKind::Count));
    for (size_t k = 0; k < meshes_.size(); ++k) upload(meshes_[k], buildMesh(static_cast<MeshKind>(k)));
    glBindVertexArray(0);
    // Holds no attributes, but a core profile refuses to draw without a vertex array bound.
    glGenVertexArrays(1, &skyVao_);

    // 16-bit depth (a format WebGL 2 and ES 3.0 take as well): half the memory traffic of 24 bits
    // in the shadow passes, and fine enough with the slope bias. Linear filtering with the compare
    // mode on makes each lookup a bilinear 2x2 depth test.
    glGenTextures(1, &shadowTexture_);
    // Leaves the shadow texture bound, which the parameter calls below depend on.
    allocateShadowMaps();
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // A framebuffer per cascade, made once: nothing is re-attached while a frame is drawn.
    glGenFramebuffers(ShadowCascades::kCount, shadowFbos_.data());
    bool complete = true;
    for (int c = 0; c < ShadowCascades::kCount; ++c) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbos_[c]);
        glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, shadowTexture_, 0, c);
        // These framebuffers have no colour attachment; with a colour buffer still selected,
        // desktop GL could report them as incomplete.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        error = "the shadow map framebuffer is incomplete";
        return false;
    }
    // Set last: drawScene(), beginScaledView() and the destructor take it as proof that every
    // object above exists.
    ready_ = true;
    return true;
}

// Puts a mesh into GL as one vertex array with its vertex, index and instance buffers. The vertex
// buffer holds 10 floats for each position: place, normal and tint, so the tint starts at byte 24
// of 40. There must be as many normals as positions, since both are read with the same index.
void Renderer::upload(Mesh& m, const MeshData& data) {
    m.indexCount = static_cast<int>(data.indices.size());
    m.radius = data.boundingRadius;
    std::vector<float> interleaved;
    interleaved.reserve(data.positions.size() * 10);
    for (size_t i = 0; i < data.positions.size(); ++i) {
        // White with a paint weight of 1 makes the lit shader use the item's own colour unchanged,
        // which is what the built-in shapes need.
        const glm::vec4 tint = i < data.colors.size() ? data.colors[i] : glm::vec4(1.0f);
        interleaved.insert(interleaved.end(), {data.positions[i].x, data.positions[i].y, data.positions[i].z,
                                               data.normals[i].x, data.normals[i].y, data.normals[i].z, tint.r, tint.g,
                                               tint.b, tint.a});
    }
    constexpr GLsizei vertexStride = 10 * sizeof(float);
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, vertexStride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, vertexStride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, vertexStride, reinterpret_cast<void*>(6 * sizeof(float)));
    glGenBuffers(1, &m.ebo);
    // The vertex array remembers this binding, so it has to be made while m.vao is bound;
    // drawBatch() then needs to bind only the vertex array to get the indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(unsigned)),
                 data.indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.instances);
    // An attribute pointer takes the array buffer bound at the moment of the call, so everything
    // from here on reads from the instance buffer, which drawBatch() fills.
    glBindBuffer(GL_ARRAY_BUFFER, m.instances);
    const GLsizei stride = kInstanceFloats * sizeof(float);
    for (int col = 0; col < 4; ++col) {
        glEnableVertexAttribArray(2 + col);
        glVertexAttribPointer(2 + col, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(col * 4 * sizeof(float)));
        // A divisor of 1 moves the attribute on once for each instance instead of each vertex. A
        // matrix has no single attribute, so its columns are set one at a time, 16 bytes apart.
        glVertexAttribDivisor(2 + col, 1);
    }
    glEnableVertexAttribArray(6);
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(16 * sizeof(float)));
    glVertexAttribDivisor(6, 1);
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(20 * sizeof(float)));
    glVertexAttribDivisor(7, 1);
    glBindVertexArray(0);
}

// Maps an item to its place in meshes_. With six built-in kinds, model 2 lands in slot 8. May
// upload and so grow meshes_, which makes references taken earlier unusable.
size_t Renderer::slotOf(const DrawItem& item) {
    if (item.modelMesh < 0) return static_cast<size_t>(item.mesh);
    const size_t slot = static_cast<size_t>(MeshKind::Count) + static_cast<size_t>(item.modelMesh);
    // A model seen for the first time is uploaded once and kept.
    while (meshes_.size() <= slot) {
        Mesh& m = meshes_.emplace_back();
        // The new element is already counted, hence the minus 1: the seventh mesh is model 0.
        // Models with lower numbers are uploaded on the way, which keeps slot and number in step.
        upload(m, gfx::modelMesh(static_cast<int>(meshes_.size() - 1 - static_cast<size_t>(MeshKind::Count))));
    }
    return slot;
}

// Gives the texture new storage of the current size for the whole set of cascades, with undefined
// contents; drawScene() clears each layer before using it.
void Renderer::allocateShadowMaps() {
    glBindTexture(GL_TEXTURE_2D_ARRAY, shadowTexture_);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT16, shadowSize_, shadowSize_, ShadowCascades::kCount, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
}

// Zero cascades turns shadows off. May be called before init(), when it only notes the values and
// init() allocates with them; afterwards a new size needs the GL context current.
void Renderer::setShadowQuality(int cascades, int mapSize) {
    cascadeCount_ = std::clamp(cascades, 0, ShadowCascades::kCount);
    mapSize = std::clamp(mapSize, 64, 4096);
    if (mapSize == shadowSize_) return;
    shadowSize_ = mapSize;
    // The layers keep their names: the framebuffers attached to them stay as they are.
    if (ready_) allocateShadowMaps();
}

void Renderer::releaseScaledTarget() {
    if (scaledFbo_) glDeleteFramebuffers(1, &scaledFbo_);
    if (scaledColor_) glDeleteRenderbuffers(1, &scaledColor_);
    if (scaledDepth_) glDeleteRenderbuffers(1, &scaledDepth_);
    // Zeroed names make a second call harmless, and the zeroed size makes beginScaledView() build
    // a new target.
    scaledFbo_ = scaledColor_ = scaledDepth_ = 0;
    scaledWidth_ = scaledHeight_ = 0;
}

// Chooses where the scene is drawn and returns the viewport to use for it. 1280 by 720 at a scale
// of 0.7 gives a target of 896 by 504. At full size nothing is bound or cleared and targetFbo_
// stays 0, which tells endScaledView() that there is nothing to copy.
Viewport Renderer::beginScaledView(int width, int height, float scale) {
    screenWidth_ = width;
    screenHeight_ = height;
    targetFbo_ = 0;
    scale = std::clamp(scale, 0.25f, 1.0f);
    const int w = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(height * scale)));
    if (!ready_ || (w == width && h == height)) return {0, 0, width, height};
    // The target is kept between frames and rebuilt only when its size changes. After a failure
    // the stored size is 0, so the next call tries again.
    if (w != scaledWidth_ || h != scaledHeight_) {
        releaseScaledTarget();
        glGenFramebuffers(1, &scaledFbo_);
        glGenRenderbuffers(1, &scaledColor_);
        glGenRenderbuffers(1, &scaledDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, scaledColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, scaledDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, scaledFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, scaledColor_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, scaledDepth_);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            // A device without the target draws at full size rather than not at all.
            releaseScaledTarget();
            return {0, 0, width, height};
        }
        scaledWidth_ = w;
        scaledHeight_ = h;
    }
    targetFbo_ = scaledFbo_;
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    glViewport(0, 0, w, h);
    // A scissor box left over from earlier drawing would limit the clear to a part of the target.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.78f, 0.86f, 0.95f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return {0, 0, w, h};
}

// Stretches the finished picture over the whole screen and goes back to the default framebuffer,
// so interface drawn afterwards keeps the full resolution. Only colour is copied. Without a scaled
// view in progress it does nothing.
void Renderer::endScaledView() {
    if (targetFbo_ == 0) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The scissor test cuts blits as well, so it must be off for the picture to reach the whole
    // screen.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(0, 0, scaledWidth_, scaledHeight_, 0, 0, screenWidth_, screenHeight_, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ++drawCalls_;
    targetFbo_ = 0;
}

// Resets the counters and clears the framebuffer that is bound. It comes before beginScaledView()
// and drawScene(), whose calls add to those counters.
void Renderer::beginFrame(int width, int height) {
    if (countFill_) fill_.beginFrame();
    drawCalls_ = 0;
    itemsDrawn_ = 0;
    shadowDrawCalls_ = 0;
    shadowItemsDrawn_ = 0;
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.78f, 0.86f, 0.95f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Fills visible_ and blended_ with the items worth drawing from one view. They point into items,
// so that vector must stay unchanged until the pass is drawn. pixelsPerUnit is the size in pixels
// of one world unit at w = 1; the shadow passes hand in texels for it.
void Renderer::cull(const std::vector<DrawItem>& items, const glm::mat4& viewProj, float pixelsPerUnit,
                    bool shadowPass) {
    constexpr float kSmallestPixels = 0.6f;  // radius on screen below which an item is not drawn
    // Frustum planes from the combined matrix (Gribb and Hartmann).
    glm::vec4 planes[6];
    const glm::mat4 m = glm::transpose(viewProj);
    planes[0] = m[3] + m[0];
    planes[1] = m[3] - m[0];
    planes[2] = m[3] + m[1];
    planes[3] = m[3] - m[1];
    planes[4] = m[3] + m[2];
    planes[5] = m[3] - m[2];
    // With unit normals the test below gives true distances, which can be compared with a radius
    // in world units.
    for (auto& p : planes) p /= glm::length(glm::vec3(p));
    visible_.resize(meshes_.size());
    // Clearing the lists one by one keeps their memory for the next pass.
    for (auto& list : visible_) list.clear();
    blended_.clear();
    for (const DrawItem& item : items) {
        // A caster marked shadowsOnly appears in the shadow maps but not in the picture; an item
        // without castShadows is left out of the maps.
        if (shadowPass ? !item.castShadows : item.shadowsOnly) continue;
        const size_t slot = slotOf(item);
        if (slot >= visible_.size()) visible_.resize(slot + 1);
        // Taken after slotOf(), which may have grown meshes_.
        const Mesh& mesh = meshes_[slot];
        const glm::vec3 centre(item.model[3]);
        // The longest of the three axes, so the sphere holds the item however unevenly it is
        // scaled: a box scaled by 1, 4 and 1 gets 0.866 * 4 = 3.46.
        const float scale = std::max({glm::length(glm::vec3(item.model[0])), glm::length(glm::vec3(item.model[1])),
                                      glm::length(glm::vec3(item.model[2]))});
        const float radius = mesh.radius * scale;
        bool visible = true;
        for (const auto& p : planes) {
            // Drops an item only when its whole sphere lies outside one plane. Near a corner of
            // the frustum some items outside still pass, which costs a draw but loses nothing
            // visible.
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius) {
                visible = false;
                break;
            }
        }
        if (!visible) continue;
        // Clip-space w is the distance along the view (1 for an orthographic view).
        const float w = glm::dot(m[3], glm::vec4(centre, 1.0f));
        // With 624 pixels per unit, a radius of 0.5 is kept at a distance of 500 (312 against 300)
        // and dropped at 600 (312 against 360). The lower bound on w keeps the limit positive for
        // a centre at or behind the eye.
        if (radius * pixelsPerUnit < kSmallestPixels * std::max(w, 1e-3f)) continue;
        // See-through items, and mirrored ones (their winding is turned inside out), go in the
        // blended pass; the shadow passes take every caster as it is.
        const bool blended = !shadowPass && (item.color.a < 1.0f || glm::determinant(glm::mat3(item.model)) < 0.0f);
        // The see-through items share one list across meshes because they have to be sorted by
        // depth together; the opaque ones are gathered by mesh for instancing.
        if (blended) blended_.push_back({w, &item});
        else visible_[slot].push_back({w, &item});
    }
}

// Writes kInstanceFloats values in the order upload() describes. glm stores matrices by column, as
// the shader's mat4 attribute expects.
void Renderer::appendInstance(std::vector<float>& batch, const DrawItem& item) {
    const float* model = glm::value_ptr(item.model);
    batch.insert(batch.end(), model, model + 16);
    batch.insert(batch.end(), {item.color.r, item.color.g, item.color.b, item.color.a, item.emissive.r, item.emissive.g,
                               item.emissive.b, 0.0f});
}

void Renderer::drawBatch(size_t slot, const std::vector<float>& batch, bool shadowPass) {
    if (batch.empty()) return;
    const Mesh& mesh = meshes_[slot];
    const int count = static_cast<int>(batch.size() / kInstanceFloats);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
    // Gives the buffer new storage each time, so the same mesh can be drawn in several passes of a
    // frame without overwriting instances that earlier calls still read.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(float)), batch.data(), GL_STREAM_DRAW);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, count);
    ++drawCalls_;
    if (shadowPass) {
        ++shadowDrawCalls_;
        shadowItemsDrawn_ += count;
    } else {
        itemsDrawn_ += count;
    }
}

void Renderer::drawInstanced(bool shadowPass) {
    // Near to far, within each mesh kind's call and across the calls (by each kind's nearest
    // item): the depth test then rejects hidden fragments before they are shaded, which is what
    // a tile-based phone GPU's hidden-surface removal and any early depth test thrive on.
    // The shadow maps take their casters in the order found: depth alone is written there.
    auto& order = kindOrder_;
    order.clear();
    // One call for each mesh with something to show, so the number of calls depends on the number
    // of kinds in view and not on the number of items.
    for (size_t k = 0; k < visible_.size(); ++k) {
        auto& list = visible_[k];
        if (list.empty()) continue;
        if (!shadowPass)
            std::sort(list.begin(), list.end(), [](const Visible& a, const Visible& b) { return a.depth < b.depth; });
        // After the sort the front item is the nearest one. In a shadow pass it is simply the
        // first found, and the order is not used for sorting.
        order.emplace_back(list.front().depth, k);
    }
    if (!shadowPass) std::sort(order.begin(), order.end());
    // The shadow passes come here with culling off; asking GL first keeps the lines below from
    // switching it on for them.
    const bool culling = glIsEnabled(GL_CULL_FACE);
    for (const auto& [nearest, k] : order) {
        // The batches keep their memory between frames, so a steady scene stops allocating.
        if (batches_.size() < meshes_.size()) batches_.resize(meshes_.size());
        auto& batch = batches_[k];
        batch.clear();
        for (const Visible& v : visible_[k]) appendInstance(batch, *v.item);
        // A plane is a single sheet, and the scenes show some from both sides (a sign, a window
        // pane): it is the one kind drawn with its back faces. Its two triangles cost nothing.
        const bool sheet = k == static_cast<size_t>(MeshKind::Plane);
        if (sheet && culling) glDisable(GL_CULL_FACE);
        drawBatch(k, batch, shadowPass);
        if (sheet && culling) glEnable(GL_CULL_FACE);
    }
    glBindVertexArray(0);
}

void Renderer::drawBlended() {
    // Far to near, their front faces only and leaving the depth as it is, so each shows what lies
    // behind it; runs of one mesh kind go in one instanced call. A mirrored item's winding is
    // turned over, and a plane is a sheet seen from either side.
    std::sort(blended_.begin(), blended_.end(), [](const Visible& a, const Visible& b) { return a.depth > b.depth; });
    auto mirrored = [](const DrawItem& item) { return glm::determinant(glm::mat3(item.model)) < 0.0f; };
    // With depth writes on, a pane could hide another see-through item drawn later where the two
    // cross.
    glDepthMask(GL_FALSE);
    if (batches_.size() < meshes_.size()) batches_.resize(meshes_.size());
    for (size_t i = 0; i < blended_.size();) {
        const size_t slot = slotOf(*blended_[i].item);
        const bool flip = mirrored(*blended_[i].item);
        auto& batch = batches_[slot];
        batch.clear();
        // A run ends when the mesh or the mirroring changes: box, box, pane, box makes three
        // calls. Joining the last box to the first two would draw it before the pane it lies in
        // front of. The first item matches itself, so each round moves on.
        for (; i < blended_.size() && slotOf(*blended_[i].item) == slot && mirrored(*blended_[i].item) == flip; ++i)
            appendInstance(batch, *blended_[i].item);
        if (slot == static_cast<size_t>(MeshKind::Plane)) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        // Clockwise is the front in this view, as drawScene() explains; a mirrored matrix turns
        // that over.
        glFrontFace(flip ? GL_CCW : GL_CW);
        drawBatch(slot, batch, false);
    }
    glFrontFace(GL_CW);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
}

// Draws one view into the viewport given. May be called several times in a frame, as each call
// clears depth only within its own rectangle. Expects targetFbo_ to name the framebuffer to return
// to after the shadow passes, which beginScaledView() sees to.
void Renderer::drawScene(const std::vector<DrawItem>& items, const CameraView& camera, const Lighting& lighting,
                         const Viewport& viewport, bool sky, bool shadows, const glm::vec4* background) {
    if (!ready_) return;
    const glm::mat4 viewProj = camera.projection * camera.view;

    // The shadow cascades, each an orthographic view along the sun around its slice of the view.
    shadows = shadows && cascadeCount_ > 0;
    if (shadows) {
        cascades_ = fitShadowCascades(camera, lighting, shadowSize_, cascadeCount_);
        glViewport(0, 0, shadowSize_, shadowSize_);
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDisable(GL_CULL_FACE);  // thin casters (a sign, a roof slab) shade from both sides
        // Slope-scaled bias: a surface steep to the sun gets its depths pushed back the most.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.6f, 4.0f);
        glUseProgram(shadowProgram_);
        const int viewProjAt = uniform(shadowProgram_, "uLightViewProj");
        for (int c = 0; c < cascadeCount_; ++c) {
            glBindFramebuffer(GL_FRAMEBUFFER, shadowFbos_[c]);
            glClear(GL_DEPTH_BUFFER_BIT);
            // Each cascade culls against its own box, so a caster outside the camera's view but
            // between it and the sun is still drawn. One over the texel size turns the size limit
            // into texels.
            cull(items, cascades_.viewProj[c], 1.0f / cascades_.texel[c], true);
            glUniformMatrix4fv(viewProjAt, 1, GL_FALSE, glm::value_ptr(cascades_.viewProj[c]));
            if (countFill_) fill_.beginShadow();
            drawInstanced(true);
            if (countFill_) fill_.endShadow();
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        // Returns to the scaled target, or to the screen when it is 0; otherwise the scene would
        // go into the last shadow layer.
        glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    }

    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    // glClear ignores the viewport but respects the scissor box, so this keeps the clears below
    // from wiping the picture around a smaller view.
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    // Without a background the colours already in the target are kept, so the sky or the colour
    // from the earlier clear shows where no item lies.
    if (background) {
        glClearColor(background->r, background->g, background->b, background->a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glClear(GL_DEPTH_BUFFER_BIT);

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    // The view mirrors x (our frame is left-handed, GL's is right-handed), which flips winding.
    glFrontFace(GL_CW);
    glUseProgram(litProgram_);
    glUniformMatrix4fv(uniform(litProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    // The matrices lie one after another, so the address of the first serves the whole array. With
    // shadows off they may be old values, but uShadows is 0 then and the shader does not look them
    // up.
    glUniformMatrix4fv(uniform(litProgram_, "uLightViewProj"), ShadowCascades::kCount, GL_FALSE,
                       glm::value_ptr(cascades_.viewProj[0]));
    glUniform3f(uniform(litProgram_, "uTexel"), cascades_.texel[0], cascades_.texel[1], cascades_.texel[2]);
    // Shadows fade over the last fifth of their distance: for 80, from 64 to 80. They end softly
    // there instead of at a visible line.
    glUniform2f(uniform(litProgram_, "uShadowFade"), lighting.shadowDistance * 0.8f, lighting.shadowDistance);
    glUniform3fv(uniform(litProgram_, "uSunDir"), 1, glm::value_ptr(glm::normalize(lighting.sunDirection)));
    glUniform3fv(uniform(litProgram_, "uSunColor"), 1, glm::value_ptr(lighting.sunColor));
    glUniform3fv(uniform(litProgram_, "uAmbient"), 1, glm::value_ptr(lighting.ambient));
    glUniform3fv(uniform(litProgram_, "uFogColor"), 1, glm::value_ptr(lighting.fogColor));
    glUniform2f(uniform(litProgram_, "uFog"), lighting.fogStart, lighting.fogEnd);
    glUniform3fv(uniform(litProgram_, "uEye"), 1, glm::value_ptr(camera.position));
    glUniform1i(uniform(litProgram_, "uShadows"), shadows ? cascadeCount_ : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, shadowTexture_);
    glUniform1i(uniform(litProgram_, "uShadow"), 0);
    // Has to follow the shadow passes, since it replaces the lists they draw from. The factor is
    // the height in pixels of one unit at distance 1: a 60 degree view 720 pixels high gives 1.732
    // * 360, about 624.
    cull(items, viewProj, camera.projection[1][1] * static_cast<float>(viewport.height) * 0.5f, false);

    // Opaque first, near to far, without blending (a blend on every draw costs a tile-based
    // GPU its hidden-surface removal) and with back faces culled; then the sky into what is left;
    // then the see-through items over both.
    const bool counting = countFill_ && !background;
    if (counting) fill_.beginShaded();
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    drawInstanced(false);
    glDisable(GL_CULL_FACE);
    if (sky) drawSky(viewProj, lighting);
    if (!blended_.empty()) {
        // The sky has its own program, so the lit one must be chosen again; its uniforms are still
        // set.
        glUseProgram(litProgram_);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        drawBlended();
        glDisable(GL_BLEND);
    }
    if (counting) {
        fill_.endShaded();
        // Every fragment the same draws rasterise, hidden or not: drawn again with the depth test
        // passing all, writing nothing.
        fill_.beginRasterised();
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_ALWAYS);
        glUseProgram(litProgram_);
        glEnable(GL_CULL_FACE);
        drawInstanced(false);
        glDisable(GL_CULL_FACE);
        if (sky) drawSky(viewProj, lighting);
        glUseProgram(litProgram_);
        drawBlended();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        fill_.endRasterised();
    }
    glDepthFunc(GL_LESS);
    // Back to GL's default winding and no scissor, so that later drawing does not inherit this
    // view's settings.
    glFrontFace(GL_CCW);
    glDisable(GL_SCISSOR_TEST);
}

// Draws the sky where the depth buffer is still empty. It leaves the sky program in use and the
// depth function at GL_LESS, so a caller that goes on drawing items must select the lit program
// again.
void Renderer::drawSky(const glm::mat4& viewProj, const Lighting& lighting) {
    // The sky's depth is exactly 1.0, the value the buffer was cleared to; GL_LESS would reject
    // every pixel of it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram_);
    glUniformMatrix4fv(uniform(skyProgram_, "uInverseViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
    glUniform3fv(uniform(skyProgram_, "uTop"), 1, glm::value_ptr(lighting.skyTop));
    glUniform3fv(uniform(skyProgram_, "uHorizon"), 1, glm::value_ptr(lighting.skyHorizon));
    glUniform3fv(uniform(skyProgram_, "uSunDir"), 1, glm::value_ptr(glm::normalize(lighting.sunDirection)));
    glUniform3fv(uniform(skyProgram_, "uSunColor"), 1, glm::value_ptr(lighting.sunColor));
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    ++drawCalls_;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Fragment counts by occlusion queries (desktop OpenGL: ES 3.0 has only "any sample passed").
#if defined(CITYDRIVE_GLES)
void Renderer::FillCounter::beginFrame() {}
void Renderer::FillCounter::begin(int) {}
void Renderer::FillCounter::end(int) {}
// Zero counts; setFillCounting() keeps counting off in this build anyway.
FillCounts Renderer::FillCounter::collect() { return {}; }
void Renderer::FillCounter::release() {}
#else
// collect() runs first to read and delete queries left from the last frame; otherwise their
// samples would be added to the new totals.
void Renderer::FillCounter::beginFrame() {
    collect();
    frame = {};
}
// Opens a new query in the list for this kind of count. GL allows one query of a target at a time,
// so each begin needs its end before the next. A kind may have several in a frame, as the shadow
// passes do with one for each cascade.
void Renderer::FillCounter::begin(int what) {
    auto& list = queries[static_cast<size_t>(what)];
    unsigned query = 0;
    glGenQueries(1, &query);
    list.push_back(query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
}
void Renderer::FillCounter::end(int) { glEndQuery(GL_SAMPLES_PASSED); }
// Adds the finished queries to the frame's totals and deletes them, so a second call returns the
// same totals without counting twice. Reading a result waits until the GPU has it, which makes
// this a stall and a tool for measuring.
FillCounts Renderer::FillCounter::collect() {
    // In the order of the query lists: index 0 is shaded, 1 rasterised and 2 shadow texels. The
    // number passed to begin() has to follow it.
    long long* totals[] = {&frame.shaded, &frame.rasterised, &frame.shadowTexels};
    for (size_t k = 0; k < queries.size(); ++k) {
        for (unsigned query : queries[k]) {
            GLuint samples = 0;
            glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
            *totals[k] += samples;
        }
        if (!queries[k].empty()) glDeleteQueries(static_cast<GLsizei>(queries[k].size()), queries[k].data());
        queries[k].clear();
    }
    return frame;
}
// Deletes queries without reading them, so their samples are lost. The GL context must be current
// if any are left.
void Renderer::FillCounter::release() {
    for (auto& list : queries) {
        if (!list.empty()) glDeleteQueries(static_cast<GLsizei>(list.size()), list.data());
        list.clear();
    }
}
#endif

// Turning counting off drops pending queries. On ES countFill_ stays false whatever is asked, and
// both ways the totals start again from zero.
void Renderer::setFillCounting(bool on) {
    if (!on) fill_.release();
    countFill_ = on && !kGles;
    fill_.frame = {};
}

FillCounts Renderer::fillCounts() { return countFill_ ? fill_.collect() : FillCounts{}; }

// Reads the framebuffer bound for reading as RGBA bytes, top row first. After endScaledView() that
// is the screen. Neither width nor height may be negative.
void Renderer::readPixels(int width, int height, std::vector<unsigned char>& rgba) const {
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    std::vector<unsigned char> rows(rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    const size_t stride = static_cast<size_t>(width) * 4;
    // GL delivers the bottom row first, so the rows are turned over: of 3 rows, output row 0 comes
    // from row 2 and row 2 from row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.data() + static_cast<size_t>(height - 1 - y) * stride, stride,
                    rgba.data() + static_cast<size_t>(y) * stride);
}

}  // namespace engine::gfx
