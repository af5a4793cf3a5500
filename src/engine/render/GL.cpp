/*
 * Drains the pending GL errors in a loop, since more than one error flag can be set at once.
 */
#include "engine/render/GL.h"

#include <cstdio>

namespace eng {

bool checkGLError(const char* where) {
    bool clean = true;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        std::fprintf(stderr, "GL error 0x%04x in %s\n", error, where);
        clean = false;
    }
    return clean;
}

}  // namespace eng
