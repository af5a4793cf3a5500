/*
 * Checks what widgets really show by drawing frames and comparing single pixels with expected
 * colours. Set-up attaches the offscreen view and registers plain coloured frames, which the
 * widgets then use by name as their images. Tests add widgets to the scene and sample points
 * chosen just inside or outside the area that should be covered. Each sample first runs a frame,
 * so changes made before it are visible, and time moves on with it.
 */
#include <unistd.h>

#include <filesystem>

#include "engine/actions/ActionInterval.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Support.h"
#include "engine/ui/TextAtlas.h"

using namespace eng;
using namespace eng::ui;
namespace fs = std::filesystem;

namespace {
constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255};
}

/// Draws real frames into the offscreen surface (one pixel per point) and reads them back.
class DrawingTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        director().setOpenGLView(uitest::ensureView(), nullptr);
        director().setDesignResolutionSize(1136, 640, ResolutionPolicy::FixedHeight);
        uitest::addFrame("red.png", 40, 40, kRed);
        uitest::addFrame("green.png", 40, 40, kGreen);
        uitest::addFrame("blue.png", 40, 40, kBlue);
        uitest::addFrame("yellow.png", 40, 40, kYellow);
    }
    /// The colour drawn at a point of the world, after one more frame.
    Color4B pixel(int x, int y) {
        // Without a new frame the surface would still show the state before the test's latest
        // change.
        frames(1);
        Image image = director().getRenderer()->readPixels();
        // World y grows upwards while image rows run downwards: in an image 640 high, y 0 is row
        // 639.
        int row = image.getHeight() - 1 - y;
        // Four bytes a pixel. The point must lie inside the surface, as no bounds are checked.
        const std::uint8_t* p = &image.getPixels()[(std::size_t(row) * image.getWidth() + x) * 4];
        // Alpha is set to 255 whatever was read, so results compare equal to the opaque colours
        // above.
        return {p[0], p[1], p[2], 255};
    }
};

TEST_F(DrawingTest, WidgetsDrawTheirOwnImagesAndBackgrounds) {
    Layout* panel = Layout::create();
    panel->setContentSize({100, 100});
    panel->setBackGroundColor({255, 0, 0});
    scene_->addChild(panel);
    ImageView* image = ImageView::create("green.png");
    image->setPosition({300, 300});
    scene_->addChild(image);

    EXPECT_EQ(pixel(50, 50), kRed);
    EXPECT_EQ(pixel(300, 300), kGreen);
    // The image is 40 wide and centred on 300, so it ends at 320 and this point shows the empty
    // background.
    EXPECT_EQ(pixel(330, 300), (Color4B{0, 0, 0, 255}));

    // Tints and a turn about the vertical axis: the back face shows.
    image->setColor({0, 0, 0});
    EXPECT_EQ(pixel(300, 300), (Color4B{0, 0, 0, 255}));
    image->setColor({255, 255, 255});
    image->setVerticalRotation(180);
    EXPECT_EQ(pixel(300, 300), kGreen);
}

TEST_F(DrawingTest, ButtonShowsItsPressedImageWhileHeld) {
    Button* button = Button::create("blue.png", "yellow.png");
    button->setPosition({500, 300});
    scene_->addChild(button);
    EXPECT_EQ(pixel(500, 300), kBlue);
    // The touch stays down across the drawn frame; the second image shows until it is lifted.
    down(500, 300);
    EXPECT_EQ(pixel(500, 300), kYellow);
    up(500, 300);
    EXPECT_EQ(pixel(500, 300), kBlue);
}

TEST_F(DrawingTest, ScrollViewShowsItsContentOnlyInsideItself) {
    ScrollView* view = ScrollView::create();
    view->setContentSize({200, 100});
    // The view is 100 high over content of 400, so it starts on content y 300 to 400: world y is
    // content y less 200. After the jump to the bottom, world y is content y plus 100.
    view->setInnerContainerSize({200, 400});
    view->setPosition({600, 100});
    scene_->addChild(view);
    ImageView* tall = ImageView::create("green.png");
    tall->setContentSize({100, 300});  // content y 50..350; the content's top 100 show first
    tall->setPosition({100, 200});
    view->addChild(tall);

    EXPECT_EQ(pixel(700, 120), kGreen);                   // content y 320
    EXPECT_EQ(pixel(700, 180), (Color4B{0, 0, 0, 255}));  // content y 380
    // This point would be content y 290, which the picture covers, so black here proves the
    // clipping.
    EXPECT_EQ(pixel(700, 90), (Color4B{0, 0, 0, 255}));   // below the view: clipped
    view->jumpToBottom();
    EXPECT_EQ(pixel(700, 105), (Color4B{0, 0, 0, 255}));  // content y 5: below the picture
    EXPECT_EQ(pixel(700, 195), kGreen);                   // content y 95
}

TEST_F(DrawingTest, LoadingBarShowsItsPercentFromItsStartingSide) {
    uitest::addFrame("bar.png", 100, 20, kRed);
    LoadingBar* bar = LoadingBar::create("bar.png", true, 40);  // spans x 150..250
    bar->setPosition({200, 100});
    scene_->addChild(bar);
    const Color4B black{0, 0, 0, 255};
    // 40 percent of 100 points fills x 150 to 190 from the left, or 210 to 250 from the right. The
    // two sample points lie one in each part.
    EXPECT_EQ(pixel(160, 100), kRed);
    EXPECT_EQ(pixel(240, 100), black);
    bar->setDirection(LoadingBar::Direction::RightToLeft);
    EXPECT_EQ(pixel(160, 100), black);
    EXPECT_EQ(pixel(240, 100), kRed);

    bar->setScale9Enabled(true);
    bar->setContentSize({200, 20});  // now x 100..300, cut to 80 points at the right
    // The percentage cuts only what is drawn, here to x 220 to 300; the content size stays whole.
    EXPECT_EQ(bar->getContentSize(), (Size{200, 20}));
    EXPECT_EQ(pixel(110, 100), black);
    EXPECT_EQ(pixel(290, 100), kRed);
}

TEST_F(DrawingTest, WidgetsAndAtlasLabelsTakeTintsAndActionsLikeAnyNode) {
    uitest::addFrame("white.png", 40, 40);
    // A character map of ten white cells of 10 x 20 points, "0" to "9".
    fs::path dir = fs::temp_directory_path() / ("marvolt-ui-draw-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Image digits;
    // All bytes 255 give opaque white, so a tint shows as exactly its own colour.
    std::vector<std::uint8_t> white(100 * 20 * 4, 255);
    digits.initWithRawData(white.data(), 100, 20);
    ASSERT_TRUE(digits.saveToPNG((dir / "digits.png").string()));
    ImageView* image = ImageView::create("white.png");
    image->setPosition({300, 300});
    scene_->addChild(image);
    TextAtlas* score = TextAtlas::create("12", (dir / "digits.png").string(), 10, 20, '0');
    // The folder can go once the label exists: the later frames draw from what was loaded at
    // creation.
    fs::remove_all(dir);
    // Two characters of 10 x 20 points side by side.
    ASSERT_EQ(score->getContentSize(), (Size{20, 20}));
    score->setPosition({500, 300});
    scene_->addChild(score);

    image->runAction(TintTo::create(0.1f, 255, 0, 0));
    score->runAction(TintTo::create(0.1f, 0, 0, 255));
    // The frames have to outlast the 0.1 second actions, since the checks expect the final colour
    // and not one on the way.
    frames(10);
    EXPECT_EQ(pixel(300, 300), kRed);
    EXPECT_EQ(pixel(500, 300), kBlue);

    image->runAction(FadeTo::create(0.1f, 0));
    frames(10);
    // At opacity 0 nothing of the image is left over the black background.
    EXPECT_EQ(pixel(300, 300), (Color4B{0, 0, 0, 255}));
}
