// platform/presenter/GlApi.h — the OpenGL calls the presenter uses: OpenGL 3.3 through epoxy on
// the desktop, OpenGL ES 3.0 (WebGL 2) in the browser. The code keeps to what both accept.
#pragma once

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#define CITYDRIVE_GLES 1
#else
#include <epoxy/gl.h>
#define CITYDRIVE_GLES 0
#endif

namespace engine::gfx {
// The first line of every shader text and of the overlay's shaders.
#if CITYDRIVE_GLES
inline constexpr const char* kGlslVersion = "#version 300 es";
#else
inline constexpr const char* kGlslVersion = "#version 330 core";
#endif
}  // namespace engine::gfx
