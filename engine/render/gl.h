#pragma once
// GLES2 headers for the render module's own .cpp files (never included by public headers).
#define GL_GLEXT_PROTOTYPES 1
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstring>

namespace engine {

// Whether textures and frames can be stored BGRA. Mesa's software rasteriser draws simple
// textured quads through a much faster path when both the picture and the frame are BGRA,
// so the renderer stores pixels that way wherever the driver allows it.
inline bool glPrefersBgra() {
    static const bool bgra = [] {
        const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
        return ext && std::strstr(ext, "GL_EXT_texture_format_BGRA8888") &&
               std::strstr(ext, "GL_MESA_bgra") && std::strstr(ext, "GL_EXT_read_format_bgra");
    }();
    return bgra;
}

}  // namespace engine
