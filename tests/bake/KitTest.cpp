// The interface kit as the game's code uses it: which sheet holds each shared frame, and the geometry that
// code relies on (anchors, nine-slices, stencils, digit cells).
#include <cairo.h>

#include <algorithm>
#include <map>

#include "BakeTest.h"
#include "Raster.h"
#include "engine/io/FileUtils.h"

#ifndef MARVOLT_ART
#error "MARVOLT_ART names the art folder"
#endif

namespace bake::testing {
namespace {

/// The repository's sheets and captions, baked once without the rest of the art.
class Kit : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        tree_ = new ArtTree;
        fs::create_directories(tree_->art());
        fs::copy(fs::path(MARVOLT_ART) / "sheets", tree_->art() / "sheets", fs::copy_options::recursive);
        fs::copy_file(fs::path(MARVOLT_ART) / "captions.txt", tree_->art() / "captions.txt");
        errors_ = new std::vector<std::string>(tree_->bake().errors);
    }
    static void TearDownTestSuite() {
        delete errors_;
        delete tree_;
    }

    struct Frame {
        int x, y, w, h, sourceW, sourceH;
        double offsetX, offsetY;
        // The stored block's left and bottom edges, in pixels from the untrimmed picture's centre.
        double left() const { return sourceW / 2.0 + offsetX - w / 2.0 - sourceW / 2.0; }
        double bottom() const { return -offsetY + h / 2.0; }
    };
    static std::map<std::string, Frame> atlas(const std::string& plist) {
        std::map<std::string, Frame> frames;
        auto root = eng::FileUtils::getValueMapFromData(tree_->read(plist), plist);
        for (const auto& [name, value] : root.at("frames").asValueMap()) {
            const auto& f = value.asValueMap();
            frames[name] = {f.at("x").asInt(),           f.at("y").asInt(),
                            f.at("width").asInt(),       f.at("height").asInt(),
                            f.at("sourceWidth").asInt(), f.at("sourceHeight").asInt(),
                            f.at("offsetX").asDouble(),  f.at("offsetY").asDouble()};
        }
        return frames;
    }
    static Surface image(const std::string& relative) { return decodePng(tree_->read(relative)); }
    static int alpha(const Surface& s, int x, int y) {
        cairo_surface_flush(s.get());
        auto* row = cairo_image_surface_get_data(s.get()) + y * cairo_image_surface_get_stride(s.get());
        return static_cast<int>(reinterpret_cast<const uint32_t*>(row)[x] >> 24);
    }

    static inline ArtTree* tree_ = nullptr;
    static inline std::vector<std::string>* errors_ = nullptr;
};

TEST_F(Kit, BakesWithoutFaults) {
    for (const auto& error : *errors_) ADD_FAILURE() << error;
}

TEST_F(Kit, EachSharedFrameIsInTheSheetThatIsLoadedWhereItShows) {
    // Cards, dialogs, notices, pointers and the waiting panel show on the menus and in battles, so they live
    // in sheets that are never unloaded; the stone borders only frame menu screens.
    const std::map<std::string, std::vector<std::string>> sheets = {
        {"Game/cardview.plist",
         {"card_board.png",
          "card_front_board_1.png",
          "card_front_board_2.png",
          "card_front_board_3.png",
          "card_front_board_4.png",
          "card_front_board_5.png",
          "footman_camp_board.png",
          "shooter_camp_board.png",
          "rider_camp_board.png",
          "chariot_camp_board.png",
          "card_level_board.png",
          "card_star.png",
          "card_star_dark.png",
          "card_tick.png",
          "cd.png",
          "card_cant_use_tip.png",
          "card_mine_cost_board.png",
          "card_xp_progress_bg.png",
          "card_xp_progress_bar.png",
          "cardview_xp.png",
          "card_head_unknown.png",
          "CardLight1.png",
          "CardLight8.png",
          "LoadingBarBG.png",
          "LoadingBar.png",
          "coin.png",
          "diamond.png",
          "physical_power.png",
          "mission_xp.png",
          "mission_vp.png"}},
        {"tutorial.plist",
         {"tutorial_circle.png", "tutorial_arrow_down.png", "tutorial_finger.png", "CompleteSpot.png",
          "toast_layer_bg.png", "net_connection_bar.png", "scroll_bar.png", "tutorial_mine_need_tip.png",
          "tutorial_skill_tip.png", "tutorial_drag_card_tip.png", "tutorial_drag_card_tip2.png"}},
        {"UI/CommonBG/SmallDlgBg.plist",
         {"small_dlg_bg_1.png", "small_dlg_bg_2.png", "small_dlg_bg_3.png", "small_dlg_4.png",
          "small_dlg_title_bg_red.png", "small_dlg_title_bg_blue.png"}},
        {"english1.plist",
         {"pop_dialog_ok.png", "en_pop_dialog_ok.png", "pop_dialog_cancel.png", "en_pop_dialog_cancel.png",
          "pop_dialog_title.png", "en_pop_dialog_title.png", "pop_dialog_title_reward.png",
          "en_pop_dialog_title_reward.png", "upgrade_tip.png", "en_upgrade_tip.png", "card_slot_on_sale.png",
          "en_card_slot_on_sale.png"}},
        {"UI/CommonBG/Stone.plist", {"StoneUp.png", "StoneDown.png"}},
    };
    for (const auto& [plist, names] : sheets) {
        ASSERT_TRUE(tree_->has(plist)) << plist;
        auto frames = atlas(plist);
        for (const auto& name : names) EXPECT_TRUE(frames.count(name)) << name << " in " << plist;
    }
    for (const char* loose : {"UI/CommonBG/WoodBG.png", "UI/MainMenu/bg_gray_layer.png"})
        EXPECT_TRUE(tree_->has(loose)) << loose;
}

TEST_F(Kit, TheWallCoversTheWidestViewAndTheStonesSpanIt) {
    Surface wall = image("UI/CommonBG/WoodBG.png");
    EXPECT_GE(widthOf(wall), 2 * 1400);
    EXPECT_GE(heightOf(wall), 2 * 640);
    EXPECT_TRUE(isOpaque(wall));
    auto stones = atlas("UI/CommonBG/Stone.plist");
    for (const char* name : {"StoneUp.png", "StoneDown.png"}) EXPECT_GE(stones.at(name).w, 2 * 1403) << name;
}

TEST_F(Kit, TheNoticePlateHasNoClearPixelInsideAndNoGlowAround) {
    // It is also the stencil of the tutorial's hole: a nine-slice of 90 x 90 with corners of 14.
    auto frames = atlas("tutorial.plist");
    const Frame& plate = frames.at("toast_layer_bg.png");
    ASSERT_EQ(plate.sourceW, 180);
    ASSERT_EQ(plate.sourceH, 180);
    ASSERT_EQ(plate.w, 180);
    Surface sheet = image("tutorial.png");
    for (int y = 0; y < 180; ++y) {
        for (int x = 0; x < 180; ++x) {
            bool insideCorners = (x >= 28 && x < 152) || (y >= 28 && y < 152) ||
                                 (std::min(x, 179 - x) >= 9 && std::min(y, 179 - y) >= 9);
            if (insideCorners) {
                ASSERT_GT(alpha(sheet, plate.x + x, plate.y + y), 0) << x << "," << y;
            }
        }
    }
    // The plate reaches its edges: nothing faint is drawn around it.
    EXPECT_GT(alpha(sheet, plate.x + 90, plate.y), 128);
    EXPECT_GT(alpha(sheet, plate.x, plate.y + 90), 128);
    EXPECT_EQ(alpha(sheet, plate.x, plate.y), 0);
}

TEST_F(Kit, PointersAndBarsHaveTheShapesCodePlacesThemBy) {
    auto frames = atlas("tutorial.plist");
    // The arrow is anchored at its bottom centre, where its tip must be.
    const Frame& arrow = frames.at("tutorial_arrow_down.png");
    EXPECT_LE(std::abs(arrow.bottom() - arrow.sourceH / 2.0), 4) << "tip above the bottom edge";
    EXPECT_LE(std::abs(arrow.left() + arrow.w / 2.0), 3) << "tip off the centre";
    // The spinner turns about its centre: round and at most 56 wide.
    const Frame& spinner = frames.at("net_connection_bar.png");
    EXPECT_LE(spinner.sourceW, 112);
    EXPECT_EQ(spinner.sourceW, spinner.sourceH);
    EXPECT_LE(std::abs(spinner.w - spinner.h), 2);
    EXPECT_LE(std::abs(spinner.offsetX) + std::abs(spinner.offsetY), 2);
    // The scroll bar is an 11 x 27 nine-slice, stored whole.
    const Frame& bar = frames.at("scroll_bar.png");
    EXPECT_EQ(bar.w, 22);
    EXPECT_EQ(bar.h, 54);
    // Every front frame lines up with the board it is drawn over, both centred on the widget.
    auto card = atlas("Game/cardview.plist");
    const Frame& board = card.at("card_board.png");
    for (int stars = 1; stars <= 5; ++stars) {
        SCOPED_TRACE(stars);
        const Frame& front = card.at("card_front_board_" + std::to_string(stars) + ".png");
        EXPECT_LE(std::abs(front.left() - board.left()), 3);
        EXPECT_LE(std::abs(front.bottom() - board.bottom()), 4);
    }
}

TEST_F(Kit, DigitCellsLeaveRoomForTheirNegativeSpacing) {
    struct Map {
        const char* file;
        int cellW, cellH;
        int spacing;  // the most negative character spacing that code gives the map
    };
    for (const Map& map :
         {Map{"Game/card_level_number.png", 30, 50, -3}, Map{"Game/card_mine_cost_atlas.png", 24, 31, -5},
          Map{"Game/cardview_xp_atlas.png", 30, 50, -2}, Map{"UI/Common/res_digits.png", 24, 34, -3},
          Map{"UI/Common/res_digits_gold.png", 24, 34, -3}}) {
        SCOPED_TRACE(map.file);
        Surface digits = image(map.file);
        ASSERT_EQ(widthOf(digits), 2 * map.cellW * 10);
        ASSERT_EQ(heightOf(digits), 2 * map.cellH);
        for (int cell = 0; cell < 10; ++cell) {
            int first = -1, last = -1;
            for (int x = 0; x < 2 * map.cellW; ++x)
                for (int y = 0; y < 2 * map.cellH; ++y)
                    if (alpha(digits, cell * 2 * map.cellW + x, y) > 16) {
                        if (first < 0)
                            first = x;
                        last = x;
                        break;
                    }
            ASSERT_GE(first, 0) << "empty cell " << cell;
            int slack = first + (2 * map.cellW - 1 - last);
            EXPECT_GE(slack, -2 * map.spacing) << "digit " << cell << " would touch its neighbour";
            EXPECT_GT(last - first, map.cellW / 2) << "digit " << cell << " is too thin to read";
        }
    }
}

}  // namespace
}  // namespace bake::testing
