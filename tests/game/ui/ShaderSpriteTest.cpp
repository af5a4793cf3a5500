/*
 * Draws a one-colour sprite on an offscreen surface and reads back the centre pixel, so the checks
 * rest on what the shader puts on screen and not only on stored state. The suite setup saves the
 * director's sizes, installs the shared view and writes the shader into a scratch folder once. The
 * tests then set effects on sprites and compare colours, or follow the effect's lifetime, its
 * relinking after the renderer is recreated and the plain drawing left when a shader can't be
 * found. The view and saved sizes belong to the suite, while the asset reports start empty for
 * each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Diagnostics.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Event.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/system/Paths.h"
#include "support/Surface.h"
#include "ui/common/Effect.h"
#include "ui/common/ShaderSprite.h"

namespace {

/// The game's own grey shader, as baked into the build's assets.
std::string greyShaderSource() {
    // A file that can't be opened gives an empty string and no error here; SetUp turns that into a
    // failure.
    const auto file = std::filesystem::path(eng::paths::assetRoot()) / EffectGreyScale::kShaderFile;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Sprites drawn on the test program's square surface, with the grey shader on the search path under the
/// name the game asks for.
class ShaderSpriteTest : public ::testing::Test {
  protected:
    static constexpr int kSize = eng::test::kSurfaceSize;

    static void SetUpTestSuite() {
        view_ = eng::test::squareSurface();
        // Without a surface the director stays untouched, and SetUp fails each test with a
        // message.
        if (!view_)
            return;
        eng::Director* director = eng::Director::getInstance();
        // Saved before the view and the square design size are installed, since afterwards the old
        // values could no longer be read.
        frameBefore_ = director->getFrameSize();
        designBefore_ = director->getDesignResolutionSize();
        policyBefore_ = director->getResolutionPolicy();
        director->setOpenGLView(view_, &view_->getRenderer());
        director->setDesignResolutionSize(kSize, kSize, eng::ResolutionPolicy::ShowAll);
        scratch().writeText(EffectGreyScale::kShaderFile, greyShaderSource());
    }
    /// The tests that follow get the director's sizes back as they were.
    static void TearDownTestSuite() {
        eng::Director* director = eng::Director::getInstance();
        director->setOpenGLView(nullptr);
        if (!view_)
            return;
        // The saved sizes were filled only if there was a view, hence the early return above.
        director->setFrameSize(frameBefore_);
        director->setDesignResolutionSize(designBefore_.width, designBefore_.height, policyBefore_);
    }
    void SetUp() override {
        ASSERT_TRUE(view_) << "no offscreen GL surface";
        ASSERT_FALSE(greyShaderSource().empty());
        // From here on missing assets are noted in reports_, which the tests read after drawing.
        eng::test::recordAssetReports(reports_);
    }
    // The listener writes to reports_, which dies with the fixture, so it must be gone before the
    // next test.
    void TearDown() override { eng::setAssetListener(nullptr); }

    // A function-local static, so the folder is made at first use and shared by the whole suite.
    static const eng::test::ScratchFolder& scratch() {
        static const eng::test::ScratchFolder folder("marvolt-shader-sprite");
        return folder;
    }
    /// A frame of one colour, the whole surface.
    static eng::SpriteFrame* solidFrame(eng::Color4B colour) {
        // Four bytes a pixel in the order red, green, blue, alpha, so kSize * kSize * 4 bytes in
        // all.
        std::vector<std::uint8_t> pixels;
        for (int i = 0; i < kSize * kSize; ++i)
            pixels.insert(pixels.end(), {colour.r, colour.g, colour.b, colour.a});
        auto* texture = eng::create<eng::Texture2D>(pixels.data(), kSize, kSize, 1.0f);
        return eng::SpriteFrame::createWithTexture(texture);
    }
    static ShaderSprite* centredSprite(eng::Color4B colour) {
        ShaderSprite* sprite = ShaderSprite::createWithSpriteFrame(solidFrame(colour));
        sprite->setPosition(kSize / 2.0f, kSize / 2.0f);
        return sprite;
    }
    // Each call draws a new frame, so it shows the node's state at that moment. In the failure
    // messages it draws again, but only when the check has failed.
    static eng::Color4B centreOf(eng::Node* node) {
        eng::Image frame = eng::test::drawFrame(*view_, node);
        return eng::test::pixelAt(frame, kSize / 2, kSize / 2);
    }

    static inline eng::GLView* view_ = nullptr;
    static inline eng::Size frameBefore_, designBefore_;
    static inline eng::ResolutionPolicy policyBefore_ = eng::ResolutionPolicy::FixedHeight;
    std::vector<std::string> reports_;
};

// Its grey is 0.299 * 255 = 76.2, stored as 76, so coloured and grey drawing differ by 179 in the
// red channel.
constexpr eng::Color4B kRed{255, 0, 0, 255};
/// The grey of pure red: 0.299 of full.
constexpr eng::Color4B kRedGrey{76, 76, 76, 255};

TEST_F(ShaderSpriteTest, ANullFrameMakesNoSprite) {
    EXPECT_EQ(ShaderSprite::createWithSpriteFrame(nullptr), nullptr);
}

TEST_F(ShaderSpriteTest, TheGreyEffectDrawsTheSpriteInGreyLevels) {
    eng::Ref<ShaderSprite> sprite = centredSprite(kRed);
    // The coloured draw comes first to show that the grey below is the effect's doing and not the
    // texture's.
    EXPECT_TRUE(eng::test::near(centreOf(sprite), kRed)) << centreOf(sprite);
    sprite->setEffect(EffectGreyScale::create());
    EXPECT_TRUE(eng::test::near(centreOf(sprite), kRedGrey)) << centreOf(sprite);
    // The message is evaluated only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(reports_.empty()) << reports_.front();
}

TEST_F(ShaderSpriteTest, SettingTheSameEffectChangesNothingAndASecondReleasesTheFirst) {
    eng::Ref<ShaderSprite> sprite = centredSprite(kRed);
    // A weak reference watches the effect without keeping it; until the pool is drained, the
    // pool's pending reference does that.
    eng::WeakRef<Effect> first = EffectGreyScale::create();
    sprite->setEffect(first.get());
    // Counted after the first set, so the sprite's own reference is already in it; setting the
    // same effect again must leave the number as it is.
    const int held = first->referenceCount();
    sprite->setEffect(first.get());
    EXPECT_EQ(first->referenceCount(), held);
    EXPECT_EQ(sprite->getGLProgramState(), first->getGLProgramState());

    eng::Ref<Effect> second = EffectGreyScale::create();
    sprite->setEffect(second);
    // Drops the pool's pending reference to the first effect, so it can survive only if the sprite
    // still holds it.
    eng::ReleasePool::current().drain();
    EXPECT_FALSE(first) << "the sprite held the only reference";
    EXPECT_EQ(sprite->getEffect(), second.get());
}

TEST_F(ShaderSpriteTest, AfterTheRendererIsRecreatedAGreyedButtonStillDrawsInGrey) {
    eng::Ref<ShaderSprite> sprite = centredSprite(kRed);
    eng::Ref<Effect> effect = EffectGreyScale::create();
    sprite->setEffect(effect);
    ASSERT_TRUE(eng::test::near(centreOf(sprite), kRedGrey));
    // A plain pointer kept over the reset: the effect has to relink this same program object, not
    // replace it, for the checks below to hold.
    eng::GLProgram* program = effect->getGLProgramState()->getGLProgram();

    // As after a lost context: the program's GL object is gone until the effect hears of the new renderer.
    program->reset();
    ASSERT_FALSE(program->isLinked());
    eng::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eng::kEventRendererRecreated);
    EXPECT_TRUE(program->isLinked());
    EXPECT_EQ(program->getFragmentSource(), effect->getFragmentSource());
    EXPECT_TRUE(eng::test::near(centreOf(sprite), kRedGrey)) << centreOf(sprite);
}

TEST_F(ShaderSpriteTest, AnEffectThatIsGoneNoLongerListens) {
    // No Ref is taken, so draining the pool destroys the effect while the director's dispatcher
    // lives on.
    eng::WeakRef<Effect> effect = EffectGreyScale::create();
    eng::ReleasePool::current().drain();
    ASSERT_FALSE(effect);
    // Would reach a freed effect if its listener stayed.
    eng::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(eng::kEventRendererRecreated);
}

TEST_F(ShaderSpriteTest, AMissingShaderIsReportedAndTheSpriteDrawsInColour) {
    // An object made with new starts with one reference, and the Ref adds a second. Releasing once
    // leaves the Ref as the sole owner.
    eng::Ref<Effect> effect = new Effect();
    effect->release();  // the Ref holds it
    EXPECT_FALSE(effect->initGLProgramState("Shader/none.fsh"));
    EXPECT_EQ(reports_, std::vector<std::string>{"missing:shader:Shader/none.fsh"});
    eng::Ref<ShaderSprite> sprite = centredSprite(kRed);
    // An effect whose set-up failed may still be set; the sprite then keeps its ordinary drawing.
    sprite->setEffect(effect);
    EXPECT_TRUE(eng::test::near(centreOf(sprite), kRed)) << centreOf(sprite);
}

TEST_F(ShaderSpriteTest, ASpriteOffScreenDrawsNothingAndComesBackWhenMoved) {
    eng::Ref<eng::Node> root = eng::Node::create();
    ShaderSprite* sprite = centredSprite(kRed);
    // A quarter-size sprite reaches only kSize / 8 from its position, so moving it away uncovers
    // the centre pixel and moving it back covers it again.
    sprite->setScale(0.25f);
    sprite->setEffect(EffectGreyScale::create());
    root->addChild(sprite);
    sprite->setPosition(-100, -100);
    EXPECT_EQ(centreOf(root), (eng::Color4B{0, 0, 0, 255})) << "the clear colour";
    sprite->setPosition(kSize / 2.0f, kSize / 2.0f);
    EXPECT_TRUE(eng::test::near(centreOf(root), kRedGrey)) << centreOf(root);
}

}  // namespace
