// platform/presenter/GlApi.h — the OpenGL calls the presenter uses: OpenGL 3.3 through epoxy on
// the desktop, OpenGL ES 3.0 (WebGL 2) in the browser, where the build defines CITYDRIVE_GLES.
// The code keeps to what both accept.
#pragma once

#if defined(CITYDRIVE_GLES)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine::gfx {
#if defined(CITYDRIVE_GLES)
inline constexpr bool kGles = true;
inline constexpr const char* kGlslVersion = "#version 300 es";  // the overlay's shaders
#else
inline constexpr bool kGles = false;
inline constexpr const char* kGlslVersion = "#version 330 core";
#endif
}  // namespace engine::gfx
