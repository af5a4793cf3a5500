/*
 * Bakes one fragment shader per ArtTree and checks both outcomes: a good body arrives byte for
 * byte, and a refused one is reported against its source file and line.
 */
#include <tuple>

#include "BakeTest.h"

namespace bake::testing {
namespace {

TEST(Shaders, AFragmentShaderIsCopiedUnderShader) {
    ArtTree tree;
    const std::string body =
        "varying vec2 v_texCoord;\nuniform sampler2D u_texture;\n"
        "void main() { gl_FragColor = texture2D(u_texture, v_texCoord); }\n";
    tree.write("shaders/grey.fsh", body);
    auto result = tree.bake();
    ASSERT_TRUE(result.errors.empty()) << result.errors[0];
    EXPECT_EQ(tree.read("Shader/grey.fsh"), body);
}

TEST(Shaders, ABodyTheEngineCannotCompileNamesTheLine) {
    for (auto [body, line, message] :
         {std::tuple{"// grey\n#version 100\nvoid main() { gl_FragColor = vec4(1.0); }\n", 2, "'#version'"},
          std::tuple{"void paint() { gl_FragColor = vec4(1.0); }\n", 1, "no 'void main'"},
          std::tuple{"void main() { }\n", 1, "gl_FragColor"}}) {
        ArtTree tree;
        tree.write("shaders/grey.fsh", body);
        expectError(tree.bake(), tree, "shaders/grey.fsh", line, message);
    }
}

}  // namespace
}  // namespace bake::testing
