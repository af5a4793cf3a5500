#pragma once

// The one place that includes the OpenGL ES 2.0 headers. Code outside render/ that needs a GL type names
// it through here, so that the platform headers stay in one spot.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace eng {

/// Prints the pending GL errors to standard error with `where`, and clears them. True when there were none.
bool checkGLError(const char* where);

}  // namespace eng
