#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/Player.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "game/look/LookFixture.h"
#include "game/menu/MenuSheets.h"
#include "menu/MainMenuScene.h"
#include "shop/VipLayer.h"
#include "ui/common/ResourceShowLayer.h"
#include "ui/common/Tutorial.h"

namespace {

/// A shot read back: what changed between two shots of the same moment, one with a node hidden.
class Shot {
  public:
    explicit Shot(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_TRUE(image_.initWithData(bytes.data(), bytes.size(), path)) << path;
    }
    /// The pixels inside `rect` (world points from the lower left, one pixel a point) that differ from
    /// `other` by more than faint rounding.
    [[nodiscard]] int changedIn(const Shot& other, const eng::Rect& rect) const {
        constexpr int kThreshold = 24;
        int count = 0;
        for (int y = std::max(0, int(rect.getMinY())); y < std::min(height(), int(rect.getMaxY())); ++y)
            for (int x = std::max(0, int(rect.getMinX())); x < std::min(width(), int(rect.getMaxX())); ++x)
                count += difference(other, x, y) > kThreshold ? 1 : 0;
        return count;
    }
    /// The pixels inside `rect` that show a caption's cream letters.
    [[nodiscard]] int captionLettersIn(const eng::Rect& rect) const {
        return captionCoveredIn(*this, rect, true);
    }
    /// The pixels inside `rect` that show a caption's cream letters here and something else in `other`.
    [[nodiscard]] int captionCoveredIn(const Shot& other, const eng::Rect& rect, bool all = false) const {
        constexpr int kThreshold = 24;
        int count = 0;
        for (int y = std::max(0, int(rect.getMinY())); y < std::min(height(), int(rect.getMaxY())); ++y)
            for (int x = std::max(0, int(rect.getMinX())); x < std::min(width(), int(rect.getMaxX())); ++x) {
                const std::uint8_t* p = at(x, y);
                const bool cream = p[0] >= 240 && p[1] >= 220 && p[2] >= 120 && p[2] <= 235;
                count += cream && (all || difference(other, x, y) > kThreshold) ? 1 : 0;
            }
        return count;
    }
    /// The summed channel difference of the pixels at (x, y) and (x + dx, y).
    [[nodiscard]] int step(int x, int y, int dx) const { return difference(*this, x, y, dx); }
    [[nodiscard]] int width() const { return image_.getWidth(); }
    [[nodiscard]] int height() const { return image_.getHeight(); }

  private:
    [[nodiscard]] const std::uint8_t* at(int x, int y) const {
        return &image_.getPixels()[std::size_t((height() - 1 - y) * width() + x) * 4];
    }
    [[nodiscard]] int difference(const Shot& other, int x, int y, int dx = 0) const {
        const std::uint8_t* a = at(x, y);
        const std::uint8_t* b = other.at(x + dx, y);
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    }

    eng::Image image_;
};

/// The hub as a player with the tutorial behind them sees it, in both languages and at the screen widths
/// the game runs on.
class MainMenuLookTest : public LookTest, public ::testing::WithParamInterface<const char*> {
  protected:
    /// With `advanced`, a player at normal stage 8 and VIP 1: every function icon and the VIP light show.
    void open(int width, bool advanced = false) {
        start(GetParam(), width);
        loadMenuSheets();
        if (advanced) {
            Player::getInstance()->normalMission = kAllIconsStage;
            // The icons have been pointed at before: no tip darkens the town.
            Player::getInstance()->FuncIcon = kAllIconsStage;
            Player::getInstance()->VIPPoint = VipLayer::VIP_PRICE[0];
        }
        savedStep = Tutorial::s_tutorialStep;
        Tutorial::s_tutorialStep = Tutorial::kFinishedStep;
        hub = MainMenuScene::create();
        show(hub);
        run(1.5f);
    }
    void TearDown() override {
        LookTest::TearDown();
        Tutorial::s_tutorialStep = savedStep;
    }
    [[nodiscard]] static eng::Vec2 centre(const eng::Node* node) {
        const eng::Rect r = look::worldRect(node);
        return {r.getMidX(), r.getMidY()};
    }

    /// What of `nodes` shows inside `rects`: the pixels there that change when they are hidden.
    int showsIn(const std::vector<eng::Node*>& nodes, const std::vector<eng::Rect>& rects,
                const std::string& name) {
        const Shot with(shot(name + "_with"));
        for (eng::Node* node : nodes) node->setVisible(false);
        const Shot without(shot(name + "_without"));
        for (eng::Node* node : nodes) node->setVisible(true);
        int count = 0;
        for (const eng::Rect& rect : rects) count += with.changedIn(without, rect);
        return count;
    }

    static constexpr int kAllIconsStage = 8;
    static constexpr int kFewLetterPixels = 50;
    MainMenuScene* hub = nullptr;
    int savedStep = 0;
};

TEST_P(MainMenuLookTest, BuildingsStandWhereTheMapPutsThem) {
    open(1136);
    struct Expected {
        MainMenuScene::MapButton which;
        eng::Vec2 at;
    };
    for (const Expected& e :
         {Expected{MainMenuScene::CASTLE, {582, 373}}, Expected{MainMenuScene::MISSIONS, {813, 289}},
          Expected{MainMenuScene::ARENA, {206, 192}}, Expected{MainMenuScene::TRIALS, {930, 174}},
          Expected{MainMenuScene::FIGHT, {718, 153}}, Expected{MainMenuScene::CAMP, {449, 159}},
          Expected{MainMenuScene::MARKET, {339, 323}}}) {
        SCOPED_TRACE(e.which);
        const eng::Vec2 c = centre(hub->getMapButton(e.which));
        EXPECT_NEAR(c.x, e.at.x, 2);
        EXPECT_NEAR(c.y, e.at.y, 2);
    }
    shot("hub_1136");
}

TEST_P(MainMenuLookTest, HeaderAndIconsStayClearOfTheBarOnTheNarrowestScreen) {
    open(960, true);
    const eng::Rect plate = look::worldRect(hub->getPlayerIcon());
    const eng::Node* stamina = hub->getResourceShowLayer()->getRoot()->getChildByName("Image_add_stamina_bg");
    ASSERT_NE(stamina, nullptr);
    EXPECT_FALSE(look::overlap(plate, look::worldRect(stamina)));
    EXPECT_TRUE(look::inside(plate, {0, 0, 960, 640}));
    for (const eng::ui::Button* icon : hub->getFunctionIcons()) {
        EXPECT_TRUE(icon->isVisible());
        const eng::Rect r = look::worldRect(icon);
        EXPECT_NEAR(r.getMidY(), 530, 4);
        EXPECT_LT(r.getMaxX(), 960);
        EXPECT_FALSE(look::overlap(r, plate));
    }
    shot("hub_960");
}

TEST_P(MainMenuLookTest, TheCastleFlagAndTheFightSwordsStayClearOfTheIconsAndTheFightCaption) {
    for (int width : {960, 1136, 1400}) {
        SCOPED_TRACE(width);
        open(width, true);
        eng::Node* flag = nullptr;
        for (int frame = 1; frame <= 8 && !flag; ++frame)
            flag = find("castle_flag_" + std::to_string(frame) + ".png");
        ASSERT_NE(flag, nullptr);
        std::vector<eng::Rect> icons;
        for (const eng::ui::Button* icon : hub->getFunctionIcons()) icons.push_back(look::worldRect(icon));
        EXPECT_EQ(showsIn({flag}, icons, "hub_flag"), 0) << "pixels of the flag under the icons";

        // The swords stand above the fight gate's caption: none of its letters is under them.
        eng::ui::Button* fight = hub->getMapButton(MainMenuScene::FIGHT);
        std::vector<eng::Node*> swords;
        for (const auto& child : fight->getChildren()) {
            if (auto* sword = dynamic_cast<eng::Sprite*>(child.get()); sword && sword->isVisible())
                swords.push_back(sword);
        }
        ASSERT_EQ(swords.size(), 2U);
        const Shot with(shot("hub_swords_with"));
        for (eng::Node* sword : swords) sword->setVisible(false);
        const Shot without(shot("hub_swords_without"));
        for (eng::Node* sword : swords) sword->setVisible(true);
        // Between the sign's studs, from the gate's posts to the top of the button.
        const eng::Vec2 low = fight->convertToWorldSpace({24, 100});
        const eng::Vec2 high = fight->convertToWorldSpace({134, fight->getContentSize().height});
        const eng::Rect letters{low.x, low.y, high.x - low.x, high.y - low.y};
        EXPECT_GT(without.captionLettersIn(letters), kFewLetterPixels) << "the caption's letters are found";
        EXPECT_EQ(without.captionCoveredIn(with, letters), 0) << "letters of the caption under the swords";
    }
}

TEST_P(MainMenuLookTest, WideScreenIsCoveredToItsEdges) {
    open(1400);
    // Beyond the map's 1152 points the sky's halves reach down to the bottom corners.
    bool leftCovered = false, rightCovered = false;
    for (const auto& node : tree()) {
        const std::string image = node["image"];
        const float x = node["rect"][0], y = node["rect"][1], w = node["rect"][2], h = node["rect"][3];
        const bool topToBottom = y <= 0 && y + h >= 640;
        leftCovered = leftCovered || (topToBottom && x <= 0 && image.find("cloud_left") != std::string::npos);
        rightCovered =
            rightCovered || (topToBottom && x + w >= 1400 && image.find("cloud_right") != std::string::npos);
    }
    EXPECT_TRUE(leftCovered);
    EXPECT_TRUE(rightCovered);

    // Where the map ends, the land goes on: no hard seam runs down either edge of the town.
    const Shot picture(shot("hub_1400"));
    const eng::Node* left = find("UI/MainMenu/main_menu_left.png");
    const eng::Node* right = find("UI/MainMenu/main_menu_right.png");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    constexpr int kGround = 40, kHorizon = 440, kSeamStep = 36;
    for (const int edge : {int(look::worldRect(left).getMinX()), int(look::worldRect(right).getMaxX())}) {
        int seam = 0;
        for (int y = kGround; y < kHorizon; ++y) seam += picture.step(edge - 2, y, 4) > kSeamStep ? 1 : 0;
        EXPECT_LT(seam, (kHorizon - kGround) / 10) << "rows with a seam at x " << edge;
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, MainMenuLookTest, ::testing::Values("en", "zh"));

}  // namespace
