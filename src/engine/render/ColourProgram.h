#pragma once

namespace eng {

/// The program cache's built-in program for quads of plain colour (drawn with the white texture): the
/// vertex colour as it is, the same pixels as the engine's program gives them without sampling a texture,
/// which a software rasteriser pays for at every pixel of a full-screen dim.
inline constexpr const char* kColourProgramName = "ShaderPositionColor";

}  // namespace eng
