#include "platform/presenter/Renderer.h"

#include "platform/presenter/GlApi.h"

#include <algorithm>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine::gfx {
namespace {

constexpr int kInstanceFloats = 24;  // mat4, colour, emissive + pad

const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aEmissive;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vColor;
out vec3 vEmissive;
out vec4 vLight;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = normalize(mat3(aModel) * aNormal);
    vColor = aColor;
    vEmissive = aEmissive.rgb;
    vLight = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

const char* kLitFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec4 vColor;
in vec3 vEmissive;
in vec4 vLight;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec3 uEye;
uniform sampler2D uShadow;
uniform int uShadows;
out vec4 fragColor;
float shadowFactor(vec3 n) {
    if (uShadows == 0) return 1.0;
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float bias = max(0.0015 * (1.0 - dot(n, -uSunDir)), 0.0005);
    float lit = 0.0;
    vec2 texel = 1.0 / vec2(textureSize(uShadow, 0));
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            lit += (p.z - bias > texture(uShadow, p.xy + vec2(x, y) * texel).r) ? 0.0 : 1.0;
    return lit / 9.0;
}
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float diffuse = max(dot(n, -uSunDir), 0.0) * shadowFactor(n);
    vec3 color = vColor.rgb * (uAmbient + uSunColor * diffuse) + vEmissive;
    float d = length(vWorld - uEye);
    float fog = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    fragColor = vec4(mix(color, uFogColor, fog), vColor.a);
}
)";

const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in mat4 aModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * aModel * vec4(aPosition, 1.0); }
)";

const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.999, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec4 near = uInverseViewProj * vec4(vNdc, -1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
    float t = clamp(dir.y * 1.6, 0.0, 1.0);
    fragColor = vec4(mix(uHorizon, uTop, t), 1.0);
}
)";

unsigned compile(GLenum type, const char* source, std::string& error) {
    const unsigned shader = glCreateShader(type);
#if CITYDRIVE_GLES
    // One shader text for both: OpenGL ES takes its own version line and default precisions.
    std::string text(source);
    const std::string_view desktop = "#version 330 core";
    if (text.rfind(desktop, 0) == 0)
        text = std::string(kGlslVersion) + "\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;" +
               text.substr(desktop.size());
    const char* es = text.c_str();
    glShaderSource(shader, 1, &es, nullptr);
#else
    glShaderSource(shader, 1, &source, nullptr);
#endif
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

unsigned link(const char* vertex, const char* fragment, std::string& error) {
    const unsigned vs = compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return 0;
    const unsigned fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) return 0;
    const unsigned program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    int ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = std::string("shader link failed: ") + log;
        return 0;
    }
    return program;
}

int uniform(unsigned program, const char* name) { return glGetUniformLocation(program, name); }

}  // namespace

Renderer::~Renderer() {
    if (!ready_) return;
    for (auto& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        glDeleteBuffers(1, &m.instances);
    }
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTexture_);
    glDeleteProgram(litProgram_);
    glDeleteProgram(shadowProgram_);
    glDeleteProgram(skyProgram_);
}

bool Renderer::init(std::string& error) {
    litProgram_ = link(kLitVertex, kLitFragment, error);
    shadowProgram_ = litProgram_ ? link(kShadowVertex, kShadowFragment, error) : 0;
    skyProgram_ = shadowProgram_ ? link(kSkyVertex, kSkyFragment, error) : 0;
    if (!skyProgram_) return false;

    for (size_t k = 0; k < meshes_.size(); ++k) {
        const MeshData data = buildMesh(static_cast<MeshKind>(k));
        Mesh& m = meshes_[k];
        m.indexCount = static_cast<int>(data.indices.size());
        m.radius = data.boundingRadius;
        std::vector<float> interleaved;
        for (size_t i = 0; i < data.positions.size(); ++i) {
            interleaved.insert(interleaved.end(), {data.positions[i].x, data.positions[i].y, data.positions[i].z,
                                                   data.normals[i].x, data.normals[i].y, data.normals[i].z});
        }
        glGenVertexArrays(1, &m.vao);
        glBindVertexArray(m.vao);
        glGenBuffers(1, &m.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
        glGenBuffers(1, &m.ebo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(unsigned)),
                     data.indices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &m.instances);
        glBindBuffer(GL_ARRAY_BUFFER, m.instances);
        const GLsizei stride = kInstanceFloats * sizeof(float);
        for (int col = 0; col < 4; ++col) {
            glEnableVertexAttribArray(2 + col);
            glVertexAttribPointer(2 + col, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(col * 4 * sizeof(float)));
            glVertexAttribDivisor(2 + col, 1);
        }
        glEnableVertexAttribArray(6);
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(16 * sizeof(float)));
        glVertexAttribDivisor(6, 1);
        glEnableVertexAttribArray(7);
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(20 * sizeof(float)));
        glVertexAttribDivisor(7, 1);
    }
    glBindVertexArray(0);
    glGenVertexArrays(1, &skyVao_);

    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    const GLenum none = GL_NONE;  // glDrawBuffers: OpenGL ES has no glDrawBuffer
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        error = "the shadow map framebuffer is incomplete";
        return false;
    }
    ready_ = true;
    return true;
}

void Renderer::beginFrame(int width, int height) {
    drawCalls_ = 0;
    itemsDrawn_ = 0;
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.78f, 0.86f, 0.95f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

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
    for (auto& p : planes) p /= glm::length(glm::vec3(p));
    for (auto& b : batches_) b.clear();
    for (const DrawItem& item : items) {
        if (shadowPass && !item.castShadows) continue;
        const Mesh& mesh = meshes_[static_cast<size_t>(item.mesh)];
        const glm::vec3 centre(item.model[3]);
        const float scale = std::max({glm::length(glm::vec3(item.model[0])), glm::length(glm::vec3(item.model[1])),
                                      glm::length(glm::vec3(item.model[2]))});
        const float radius = mesh.radius * scale;
        bool visible = true;
        for (const auto& p : planes) {
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius) {
                visible = false;
                break;
            }
        }
        if (!visible) continue;
        // Clip-space w is the distance along the view (1 for an orthographic view).
        const float w = glm::dot(m[3], glm::vec4(centre, 1.0f));
        if (radius * pixelsPerUnit < kSmallestPixels * std::max(w, 1e-3f)) continue;
        auto& batch = batches_[static_cast<size_t>(item.mesh)];
        const float* model = glm::value_ptr(item.model);
        batch.insert(batch.end(), model, model + 16);
        batch.insert(batch.end(), {item.color.r, item.color.g, item.color.b, item.color.a, item.emissive.r,
                                   item.emissive.g, item.emissive.b, 0.0f});
    }
}

void Renderer::drawInstanced(bool shadowPass) {
    (void)shadowPass;
    for (size_t k = 0; k < meshes_.size(); ++k) {
        const auto& batch = batches_[k];
        if (batch.empty()) continue;
        const Mesh& mesh = meshes_[k];
        const int count = static_cast<int>(batch.size() / kInstanceFloats);
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.instances);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(float)), batch.data(), GL_STREAM_DRAW);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++drawCalls_;
        if (!shadowPass) itemsDrawn_ += count;
    }
    glBindVertexArray(0);
}

void Renderer::drawScene(const std::vector<DrawItem>& items, const CameraView& camera, const Lighting& lighting,
                         const Viewport& viewport, bool sky, bool shadows, const glm::vec4* background) {
    if (!ready_) return;
    const glm::mat4 viewProj = camera.projection * camera.view;

    // Shadow map: an orthographic view along the sun around the camera.
    glm::mat4 lightViewProj(1.0f);
    if (shadows) {
        const glm::vec3 focus = camera.position;
        const glm::vec3 sun = glm::normalize(lighting.sunDirection);
        const glm::vec3 up = std::abs(sun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        const glm::mat4 lightView = glm::lookAt(focus - sun * 150.0f, focus, up);
        const float r = lighting.shadowRange;
        lightViewProj = glm::ortho(-r, r, -r, r, 1.0f, 400.0f) * lightView;
        cull(items, lightViewProj, kShadowSize * 0.5f / r, true);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
        glViewport(0, 0, kShadowSize, kShadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glUseProgram(shadowProgram_);
        glUniformMatrix4fv(uniform(shadowProgram_, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
        drawInstanced(true);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    if (background) {
        glClearColor(background->r, background->g, background->b, background->a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glClear(GL_DEPTH_BUFFER_BIT);
    if (sky) {
        glDisable(GL_DEPTH_TEST);
        glUseProgram(skyProgram_);
        glUniformMatrix4fv(uniform(skyProgram_, "uInverseViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
        glUniform3fv(uniform(skyProgram_, "uTop"), 1, glm::value_ptr(lighting.skyTop));
        glUniform3fv(uniform(skyProgram_, "uHorizon"), 1, glm::value_ptr(lighting.skyHorizon));
        glBindVertexArray(skyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++drawCalls_;
    }

    glEnable(GL_DEPTH_TEST);
    // The view mirrors x (our frame is left-handed, GL's is right-handed), which flips winding.
    glFrontFace(GL_CW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(litProgram_);
    glUniformMatrix4fv(uniform(litProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniformMatrix4fv(uniform(litProgram_, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    glUniform3fv(uniform(litProgram_, "uSunDir"), 1, glm::value_ptr(glm::normalize(lighting.sunDirection)));
    glUniform3fv(uniform(litProgram_, "uSunColor"), 1, glm::value_ptr(lighting.sunColor));
    glUniform3fv(uniform(litProgram_, "uAmbient"), 1, glm::value_ptr(lighting.ambient));
    glUniform3fv(uniform(litProgram_, "uFogColor"), 1, glm::value_ptr(lighting.fogColor));
    glUniform2f(uniform(litProgram_, "uFog"), lighting.fogStart, lighting.fogEnd);
    glUniform3fv(uniform(litProgram_, "uEye"), 1, glm::value_ptr(camera.position));
    glUniform1i(uniform(litProgram_, "uShadows"), shadows ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glUniform1i(uniform(litProgram_, "uShadow"), 0);
    cull(items, viewProj, camera.projection[1][1] * static_cast<float>(viewport.height) * 0.5f, false);
    drawInstanced(false);
    glFrontFace(GL_CCW);
    glDisable(GL_SCISSOR_TEST);
}

void Renderer::readPixels(int width, int height, std::vector<unsigned char>& rgba) const {
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    std::vector<unsigned char> rows(rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.data() + static_cast<size_t>(height - 1 - y) * stride, stride,
                    rgba.data() + static_cast<size_t>(y) * stride);
}

}  // namespace engine::gfx
