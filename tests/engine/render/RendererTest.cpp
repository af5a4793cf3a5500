#include "RenderFixture.h"

#include <functional>

#include "engine/render/ClippingNode.h"
#include "engine/render/GLProgram.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

namespace eng::test {
namespace {

class RendererTest : public RenderTest {
  protected:
    Sprite* sprite(const std::string& file, float x, float y) {
        Sprite* s = Sprite::create(file);
        s->setPosition(x, y);
        return s;
    }
};

TEST_F(RendererTest, ConsecutiveQuadsOfOneStateShareADrawCall) {
    writeSolid("a.png", 4, 4, kRed);
    writeSolid("b.png", 4, 4, kBlue);
    struct Case {
        const char* name;
        std::string textures;  // one letter a sprite, in drawing order
        int drawCalls;
    };
    for (const Case& c : std::vector<Case>{{"one texture", "aaaaaaaaaa", 1},
                                           {"two runs", "aaaaabbbbb", 2},
                                           {"alternating", "ababab", 6},
                                           {"back to the first", "aabbaa", 3}}) {
        Ref<Node> root = Node::create();
        for (std::size_t i = 0; i < c.textures.size(); ++i)
            root->addChild(sprite(std::string(1, c.textures[i]) + ".png", 4.0f + float(i) * 4, 10));
        drawFrame(root);
        EXPECT_EQ(renderer().getDrawCalls(), c.drawCalls) << c.name;
        EXPECT_EQ(renderer().getQuadCount(), c.textures.size()) << c.name;
    }
}

TEST_F(RendererTest, BlendingAndProgramsSplitRuns) {
    writeSolid("a.png", 4, 4, kRed);
    Ref<Node> root = Node::create();
    for (int i = 0; i < 3; ++i) root->addChild(sprite("a.png", 10, 10));
    auto children = root->getChildren();
    static_cast<Sprite*>(children[1].get())->setBlendFunc(BlendFunc::ADDITIVE);
    drawFrame(root);
    EXPECT_EQ(renderer().getDrawCalls(), 3);

    static_cast<Sprite*>(children[1].get())->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    static_cast<Sprite*>(children[2].get())
        ->setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(
            GLProgram::SHADER_POSITION_TEXTURE_COLOR_ALPHA_TEST));
    drawFrame(root);
    EXPECT_EQ(renderer().getDrawCalls(), 2);
}

TEST_F(RendererTest, QuadsOffScreenAreNotSubmitted) {
    writeSolid("a.png", 8, 8, kRed);
    Ref<Node> root = Node::create();
    root->addChild(sprite("a.png", 32, 32));   // inside
    root->addChild(sprite("a.png", -20, 32));  // wholly left
    root->addChild(sprite("a.png", 32, 100));  // wholly above
    root->addChild(sprite("a.png", -2, 32));   // straddles the left edge
    drawFrame(root);
    EXPECT_EQ(renderer().getQuadCount(), 2u);

    // A transform above brings the left one into view.
    root->setPosition(30, 0);
    drawFrame(root);
    EXPECT_EQ(renderer().getQuadCount(), 3u);
}

TEST_F(RendererTest, FrameReadsBackWhatWasDrawnAndSavesAsPng) {
    Ref<Node> root = Node::create();
    LayerColor* left = LayerColor::create(kRed, 32, 64);
    LayerColor* right = LayerColor::create(Color4B(0, 0, 255, 128), 32, 32);
    right->setPosition(32, 0);
    root->addChild(left);
    root->addChild(right);
    Image frame = drawFrame(root);
    ASSERT_EQ(frame.getWidth(), kSize);
    EXPECT_TRUE(near(pixel(frame, 5, 5), kRed));
    EXPECT_TRUE(near(pixel(frame, 40, 10), Color4B(0, 0, 128, 255)));  // half blue over the black clear
    EXPECT_TRUE(near(pixel(frame, 40, 50), kBlack));

    std::string path = folder() + "/shot.png";
    ASSERT_TRUE(renderer().saveFrameToPNG(path));
    Image saved;
    ASSERT_TRUE(saved.initWithFile(path));
    EXPECT_TRUE(near(pixel(saved, 5, 60), kRed));
    EXPECT_TRUE(near(pixel(saved, 40, 10), Color4B(0, 0, 128, 255)));
}

// A page over the whole view hides what came before it: those runs are not drawn, and the picture is the
// same as if they were. Anything that lets a pixel of the layers beneath show keeps them.
TEST_F(RendererTest, WhatAnOpaquePageOverTheWholeViewHidesIsNotDrawn) {
    writeSolid("page.png", kSize, kSize, kBlue);
    writeImage("holed.png", kSize, kSize, [](int x, int y) { return x == 9 && y == 9 ? kBlack : kBlue; });
    writeImage("seen-through.png", kSize, kSize, [](int x, int y) {
        return x == 9 && y == 9 ? Color4B{0, 0, 0, 0} : kBlue;
    });
    writeSolid("square.png", 8, 8, kGreen);
    struct Case {
        const char* name;
        std::function<Node*()> page;
        bool hides;
    };
    auto image = [](const char* file, float scale, float degrees) {
        return [=]() -> Node* {
            Sprite* s = Sprite::create(file);
            s->setPosition(kSize / 2.0f, kSize / 2.0f);
            s->setScale(scale);
            s->setRotation(degrees);
            return s;
        };
    };
    const std::vector<Case> cases{
        {"opaque image", image("page.png", 1, 0), true},
        {"opaque image with a black pixel", image("holed.png", 1, 0), true},
        {"colour layer", [] { return LayerColor::create(kBlue, kSize, kSize); }, true},
        {"turned and large enough", image("page.png", 1.5f, 45), true},
        {"turned, corners left open", image("page.png", 1, 45), false},
        {"one pixel short", image("page.png", float(kSize - 1) / kSize, 0), false},
        {"a see-through pixel", image("seen-through.png", 1, 0), false},
        {"translucent layer",
         [] {
             return LayerColor::create(Color4B{0, 0, 255, 254}, kSize, kSize);
         },
         false},
        {"additive",
         [] {
             LayerColor* layer = LayerColor::create(kBlue, kSize, kSize);
             layer->setBlendFunc(BlendFunc::ADDITIVE);
             return layer;
         },
         false},
        {"inside a clip",
         [] {
             Node* stencil = LayerColor::create(kRed, kSize, kSize);
             ClippingNode* clip = ClippingNode::create(stencil);
             clip->addChild(LayerColor::create(kBlue, kSize, kSize));
             return clip;
         },
         false},
    };
    for (const Case& c : cases) {
        Ref<Node> root = Node::create();
        root->addChild(LayerColor::create(kRed, kSize, kSize));
        root->addChild(sprite("square.png", 10, 10));
        root->addChild(c.page());
        root->addChild(sprite("square.png", 40, 40));  // over the page: always drawn
        Image frame = drawFrame(root);
        const std::vector<Renderer::FrameRun> runs = renderer().getFrameRuns();
        EXPECT_EQ(runs.size(), c.hides ? 2u : 4u) << c.name;
        EXPECT_TRUE(near(pixel(frame, 40, 40), kGreen)) << c.name;
        if (c.hides) {
            EXPECT_EQ(renderer().getDrawCalls(), 2) << c.name;
            EXPECT_TRUE(near(pixel(frame, 10, 10), kBlue)) << c.name;
            EXPECT_TRUE(near(pixel(frame, 1, 62), kBlue)) << c.name;
        }
    }
}

// A quad of colour and alpha zero is left out where it would leave what lies beneath as it is, and drawn
// where its blending overwrites or it shapes a stencil.
TEST_F(RendererTest, ClearQuadsAreLeftOutWhereTheyChangeNothing) {
    struct Case {
        const char* name;
        BlendFunc blend;
        bool inStencil;
        std::size_t quads;  // the red layer's, the clear one's when it is drawn, and the green content's
        Color4B seen;
    };
    for (const Case& c :
         std::vector<Case>{{"over", BlendFunc::ALPHA_PREMULTIPLIED, false, 1, kRed},
                           {"additive", BlendFunc::ADDITIVE, false, 1, kRed},
                           {"overwriting", BlendFunc::DISABLE, false, 2, Color4B{0, 0, 0, 255}},
                           {"as a stencil", BlendFunc::ALPHA_PREMULTIPLIED, true, 3, kGreen}}) {
        Ref<Node> root = Node::create();
        root->addChild(LayerColor::create(kRed, kSize, kSize));
        LayerColor* clear = LayerColor::create(kBlue, kSize, kSize);
        clear->setOpacity(0);
        clear->setBlendFunc(c.blend);
        if (c.inStencil) {
            ClippingNode* clip = ClippingNode::create(clear);
            clip->addChild(LayerColor::create(kGreen, kSize, kSize));
            root->addChild(clip);
        } else {
            root->addChild(clear);
        }
        Image frame = drawFrame(root);
        EXPECT_EQ(renderer().getQuadCount(), c.quads) << c.name;
        EXPECT_TRUE(near(pixel(frame, 20, 20), c.seen)) << c.name;
    }
}

/// A quad of `color` over the whole surface, with corners of their own colours when `shaded`, drawn with
/// `texture` (null: the engine's white texture).
class ColourQuad : public Node {
  public:
    bool init(Color4B color, bool shaded, Texture2D* texture, BlendFunc blend) {
        color_ = color, shaded_ = shaded, texture_ = texture, blend_ = blend;
        return Node::init();
    }
    void draw(Renderer& renderer, const glm::mat4& transform, std::uint32_t /*flags*/) override {
        const auto size = float(RenderTest::kSize);
        const Color4B other = shaded_ ? Color4B{20, 200, 90, 230} : color_;
        Quad quad;
        quad.bl = {0, 0, color_, 0, 0};
        quad.br = {size, 0, other, 1, 0};
        quad.tl = {0, size, other, 0, 1};
        quad.tr = {size, size, color_, 1, 1};
        renderer.addQuad(quad, transform, texture_ ? texture_.get() : Texture2D::white(), nullptr, blend_);
    }

  private:
    Color4B color_;
    bool shaded_ = false;
    Ref<Texture2D> texture_;
    BlendFunc blend_;
};

TEST_F(RendererTest, PlainColourDrawsTheSamePixelsWithoutSamplingTheWhiteTexture) {
    // Over a picture: dims of several strengths, a shaded layer and additive glows, each drawn once with the
    // white texture (plain colour when of one tone) and once with another all-white texture (sampled), pixel
    // for pixel.
    writeSolid("below.png", kSize, kSize, Color4B{200, 120, 40, 255});
    const std::vector<std::uint8_t> white(4 * 4 * 4, 255);
    Ref<Texture2D> sampled = create<Texture2D>(white.data(), 4, 4, 1.0f, true);
    ASSERT_TRUE(sampled);
    const struct {
        const char* name;
        Color4B color;
        bool shaded;
        BlendFunc blend;
    } cases[] = {{"light dim", {0, 0, 0, 77}, false, BlendFunc::ALPHA_PREMULTIPLIED},
                 {"dark dim", {0, 0, 0, 191}, false, BlendFunc::ALPHA_PREMULTIPLIED},
                 {"shaded", {90, 10, 130, 140}, true, BlendFunc::ALPHA_PREMULTIPLIED},
                 {"opaque", {30, 60, 90, 255}, false, BlendFunc::ALPHA_PREMULTIPLIED},
                 {"glow", {60, 50, 10, 80}, false, BlendFunc::ADDITIVE},
                 {"shaded glow", {60, 50, 10, 0}, true, BlendFunc::ADDITIVE}};
    for (const auto& c : cases) {
        Image frames[2];
        for (int withTexture = 0; withTexture < 2; ++withTexture) {
            Ref<Node> root = Node::create();
            root->addChild(sprite("below.png", float(kSize) / 2, float(kSize) / 2));
            for (int layer = 0; layer < 2; ++layer)  // two dims over each other, as under a dialog
                root->addChild(
                    create<ColourQuad>(c.color, c.shaded, withTexture ? sampled.get() : nullptr, c.blend));
            frames[withTexture] = drawFrame(root);
        }
        EXPECT_EQ(frames[0].getPixels(), frames[1].getPixels()) << c.name;
        EXPECT_NE(pixel(frames[0], 5, 5), (Color4B{200, 120, 40, 255})) << c.name;
    }
}

class ClippingTest : public RendererTest {
  protected:
    // A full-screen green content clipped by a 16 x 16 red square in the middle.
    Ref<Node> scene(bool inverted, float threshold, const std::string& stencilImage) {
        Ref<Node> root = Node::create();
        Node* stencil = Node::create();
        Sprite* shape = Sprite::create(stencilImage);
        shape->setPosition(32, 32);
        stencil->addChild(shape);
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setInverted(inverted);
        clip->setAlphaThreshold(threshold);
        clip->addChild(LayerColor::create(kGreen, kSize, kSize));
        root->addChild(clip);
        return root;
    }
};

TEST_F(ClippingTest, NormalClipShowsOnlyInsideTheStencil) {
    writeSolid("square.png", 16, 16, kRed);
    Image frame = drawFrame(scene(false, 1, "square.png"));
    EXPECT_TRUE(near(pixel(frame, 32, 32), kGreen));  // content, not the stencil's red
    EXPECT_TRUE(near(pixel(frame, 25, 25), kGreen));
    EXPECT_TRUE(near(pixel(frame, 5, 5), kBlack));
    EXPECT_TRUE(near(pixel(frame, 60, 32), kBlack));
}

TEST_F(ClippingTest, InvertedClipShowsOnlyOutside) {
    writeSolid("square.png", 16, 16, kRed);
    Image frame = drawFrame(scene(true, 1, "square.png"));
    EXPECT_TRUE(near(pixel(frame, 32, 32), kBlack));
    EXPECT_TRUE(near(pixel(frame, 5, 5), kGreen));
    EXPECT_TRUE(near(pixel(frame, 60, 60), kGreen));
}

TEST_F(ClippingTest, AlphaThresholdZeroUsesOnlyTheDrawnPixels) {
    // Left half opaque, right half fully transparent.
    writeImage("half.png", 16, 16, [](int x, int) { return x < 8 ? kRed : kClear; });
    Image inverted = drawFrame(scene(true, 0, "half.png"));
    EXPECT_TRUE(near(pixel(inverted, 27, 32), kBlack));  // the drawn half cuts the hole
    EXPECT_TRUE(near(pixel(inverted, 37, 32), kGreen));  // the transparent half does not

    Image whole = drawFrame(scene(true, 1, "half.png"));
    EXPECT_TRUE(near(pixel(whole, 37, 32), kBlack));  // without a threshold the whole quad counts
}

TEST_F(ClippingTest, NestedClipsIntersectAndLeaveNothingBehind) {
    writeSolid("wide.png", 40, 8, kRed);
    writeSolid("tall.png", 8, 40, kRed);
    Ref<Node> root = Node::create();
    auto stencilOf = [](const char* file) {
        Sprite* s = Sprite::create(file);
        s->setPosition(32, 32);
        return s;
    };
    ClippingNode* outer = ClippingNode::create(stencilOf("wide.png"));
    ClippingNode* inner = ClippingNode::create(stencilOf("tall.png"));
    inner->addChild(LayerColor::create(kGreen, kSize, kSize));
    outer->addChild(inner);
    root->addChild(outer);
    LayerColor* after = LayerColor::create(kBlue, 8, 8);  // drawn after both clips end
    root->addChild(after);
    Image frame = drawFrame(root);
    EXPECT_TRUE(near(pixel(frame, 32, 32), kGreen));  // in both
    EXPECT_TRUE(near(pixel(frame, 20, 32), kBlack));  // in the wide one only
    EXPECT_TRUE(near(pixel(frame, 32, 20), kBlack));  // in the tall one only
    EXPECT_TRUE(near(pixel(frame, 4, 4), kBlue));     // unclipped again
}

TEST_F(ClippingTest, ClipsBeyondTheStencilBitsNeitherClipNorShowTheirStencil) {
    writeSolid("screen.png", kSize, kSize, kRed);
    writeSolid("dot.png", 4, 4, kBlue);
    Ref<Node> root = Node::create();
    Node* parent = root;
    for (int depth = 0; depth < 9; ++depth) {
        Sprite* stencil = Sprite::create(depth < 8 ? "screen.png" : "dot.png");
        stencil->setPosition(32, 32);
        ClippingNode* clip = ClippingNode::create(stencil);
        parent->addChild(clip);
        parent = clip;
    }
    parent->addChild(LayerColor::create(kGreen, kSize, kSize));
    Image frame = drawFrame(root);
    EXPECT_TRUE(near(pixel(frame, 32, 32), kGreen));  // no blue dot: the ninth stencil stays hidden
    EXPECT_TRUE(near(pixel(frame, 5, 5), kGreen));    // and it clips nothing
}

}  // namespace
}  // namespace eng::test
