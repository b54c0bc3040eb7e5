#pragma once
// The GL entry points: libepoxy on the desktop (it must come before any SDL GL header), the
// browser's WebGL 2 (OpenGL ES 3.0) in the WebAssembly build.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace eng::render {
/// True on desktop OpenGL, false on OpenGL ES / WebGL.
inline bool desktopGl() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return epoxy_is_desktop_gl();
#endif
}
}  // namespace eng::render
