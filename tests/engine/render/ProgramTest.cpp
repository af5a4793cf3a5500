/*
 * Draws sprites with fragment shaders loaded from files and checks the pixels read back: in an
 * ordinary frame, after the GL context was recreated, and when a shader is unusable. A shader goes
 * from its text file through GLProgramCache into a GLProgramState, which is then set on the
 * sprite.
 */
#include "RenderFixture.h"

#include "engine/render/GLProgram.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/EventDispatcher.h"

namespace eng::test {
namespace {

// The three weights add up to 1, so white stays white, and the vertex colour is multiplied in
// last, which keeps a sprite's tint and opacity working.
constexpr const char* kGreyShader = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(grey, grey, grey, c.a) * v_fragmentColor;
}
)";

// Pure red gives 0.299 x 255 = 76.2, so 76 in each channel.
const Color4B kGreyOfRed{76, 76, 76, 255};

class ProgramTest : public RenderTest {
  protected:
    Sprite* greySprite() {
        writeText("Shader/grey.fsh", kGreyShader);
        GLProgram* program = GLProgramCache::getInstance().getProgramForFragmentFile("Shader/grey.fsh");
        // EXPECT and not ASSERT, since a fatal assertion can only be used in a function returning
        // void.
        EXPECT_TRUE(program);
        Texture2D* texture = TextureCache::getInstance().addImage(writeSolid("redsheet.png", 16, 16, kRed));
        // From an atlas frame, as a locked button's image is.
        Sprite* sprite =
            Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, 8, 8)));
        sprite->setGLProgramState(GLProgramState::getOrCreateWithGLProgram(program));
        sprite->setPosition(32, 32);
        return sprite;
    }
};

TEST_F(ProgramTest, ASpriteDrawsWithItsOwnFragmentShader) {
    Ref<Sprite> sprite = greySprite();
    Image frame = drawFrame(sprite);
    EXPECT_TRUE(near(pixel(frame, 32, 32), kGreyOfRed)) << pixel(frame, 32, 32);
    EXPECT_TRUE(reports.empty());
}

TEST_F(ProgramTest, TexturesAndProgramsSurviveALostContext) {
    Ref<Sprite> grey = greySprite();
    Ref<Sprite> plain = Sprite::create(writeSolid("bluefile.png", 8, 8, kBlue));
    // Covers 6 to 14 on both axes, clear of the grey sprite's 28 to 36, so each probed pixel
    // belongs to one sprite.
    plain->setPosition(10, 10);
    Ref<Node> root = Node::create();
    root->addChild(grey);
    root->addChild(plain);
    int heard = 0;
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    auto* listener =
        dispatcher->addCustomEventListener(kEventRendererRecreated, [&](EventCustom*) { ++heard; });

    // Nothing is loaded again by the test after this: the same sprites, with the textures and
    // program they already hold, must give the right pixels.
    view().recreateContext();
    EXPECT_EQ(heard, 1);
    Image frame = drawFrame(root);
    EXPECT_TRUE(near(pixel(frame, 32, 32), kGreyOfRed)) << pixel(frame, 32, 32);
    EXPECT_TRUE(near(pixel(frame, 10, 10), kBlue)) << pixel(frame, 10, 10);
    // The listener refers to the local counter, so it has to go before the test returns.
    dispatcher->removeEventListener(listener);
}

TEST_F(ProgramTest, ABrokenShaderIsReportedAndTheSpriteDrawsPlainly) {
    writeText("Shader/broken.fsh", "void main() { gl_FragColor = nonsense; }");
    EXPECT_EQ(GLProgramCache::getInstance().getProgramForFragmentFile("Shader/broken.fsh"), nullptr);
    ASSERT_FALSE(reports.empty());
    EXPECT_NE(reports[0].find("Shader/broken.fsh"), std::string::npos);
    EXPECT_NE(reports[0].find("does not compile"), std::string::npos);

    // The earlier reports are kept, so the newest one, at the back, is the one to look at.
    EXPECT_EQ(GLProgramCache::getInstance().getProgramForFragmentFile("Shader/absent.fsh"), nullptr);
    EXPECT_NE(reports.back().find("Shader/absent.fsh"), std::string::npos);

    Ref<Sprite> sprite = Sprite::create(writeSolid("plainred.png", 8, 8, kRed));
    // A program made without any source stands in for an unusable one; the sprite must still show
    // its plain red.
    Ref<GLProgram> unlinked = create<GLProgram>();
    sprite->setGLProgramState(GLProgramState::getOrCreateWithGLProgram(unlinked));
    sprite->setPosition(32, 32);
    Image frame = drawFrame(sprite);
    EXPECT_TRUE(near(pixel(frame, 32, 32), kRed));
}

}  // namespace
}  // namespace eng::test
