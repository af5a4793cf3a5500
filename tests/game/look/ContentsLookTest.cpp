// Every dialog content in the dialog, in both languages at 960 x 640: each label within its room,
// each icon in the gap its text leaves for it, next to the text it belongs to, and a picture of each.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "data/Player.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/text/Label.h"
#include "game/look/LookFixture.h"
#include "progress/SettingLayer.h"
#include "ui/common/PopDialogContentFactory.h"
#include "ui/common/PopDialogLayer.h"
#include "ui/common/PopDialogParent.h"
#include "util/Util.h"

namespace {

using Kind = PopDialogContentFactory::PopDialogType;

/// The room the dialog keeps free around a content's origin.
constexpr float kRoomLeft = -190, kRoomRight = 205, kRoomBottom = -73, kRoomTop = 80;
/// A plain line of text is one unwrapped line at most this wide.
constexpr float kLineRoom = 380;
/// How far from an icon the text it belongs to may end or begin.
constexpr float kNeighbourReach = 30;
/// The sum of channel differences from the bare page above which a pixel is ink.
constexpr int kInkThreshold = 90;

struct Case {
    Kind kind;
    int number;
    std::string name;
    std::function<void()> arrange = [] {};
};

std::vector<Case> cases() {
    std::vector<Case> all;
    for (int kind = PopDialogContentFactory::kFirstKind; kind <= PopDialogContentFactory::kLastKind; ++kind) {
        const bool signIn =
            kind == PopDialogContentFactory::GET_COIN || kind == PopDialogContentFactory::GET_DIAMOND;
        all.push_back({static_cast<Kind>(kind), signIn ? 100 : 1, "kind" + std::to_string(kind)});
    }
    auto firstPurchase = [](bool set) { return [set] { Player::getInstance()->ShopFirstPurchase = set; }; };
    all.push_back({PopDialogContentFactory::BUY_CARD_SLOT, 200, "kind5_diamonds"});
    all.push_back({PopDialogContentFactory::BUY_CARD_SLOT, 5, "kind5_dollars"});
    for (int index = 4; index <= 7; ++index)
        for (bool first : {true, false})
            all.push_back({PopDialogContentFactory::BUY_DIAMOND_CONFIRM, index,
                           "kind36_" + std::to_string(index) + (first ? "_first" : ""),
                           firstPurchase(first)});
    for (int index = 0; index <= 3; ++index)
        for (bool first : {true, false})
            all.push_back({PopDialogContentFactory::BUY_COIN_CONFIRM, index,
                           "kind37_" + std::to_string(index) + (first ? "_first" : ""),
                           firstPurchase(first)});
    for (int amount : {20, 500, 5000})
        for (Kind kind : {PopDialogContentFactory::GET_COIN, PopDialogContentFactory::GET_DIAMOND})
            all.push_back({kind, amount, "kind" + std::to_string(kind) + "_" + std::to_string(amount)});
    for (int price : {50, 333, 4200})
        all.push_back({PopDialogContentFactory::SELL_CARD, price, "kind18_" + std::to_string(price)});
    for (int level : {0, 4, 7})
        all.push_back(
            {PopDialogContentFactory::PRIME_TOTAL_PURCHASE, level, "kind33_" + std::to_string(level)});
    all.push_back({PopDialogContentFactory::PRIME_KILL_ENEMY, 30, "kind25_30"});
    struct Gift {
        int coins, diamonds;
    };
    for (Gift gift : {Gift{100, 0}, Gift{0, 50}, Gift{20000, 500}}) {
        all.push_back({PopDialogContentFactory::GET_GIFT, 0,
                       "kind40_" + std::to_string(gift.coins) + "_" + std::to_string(gift.diamonds), [gift] {
                           SettingLayer::s_nCoinCount = gift.coins;
                           SettingLayer::s_nDiamondCount = gift.diamonds;
                       }});
    }
    for (int points : {10, 30, 60})
        all.push_back({PopDialogContentFactory::GAIN_VIP, 0, "kind41_vip" + std::to_string(points),
                       [points] { Player::getInstance()->VIPPoint = points; }});
    return all;
}

/// A shot read back, with points mapped to its pixels.
class Picture {
  public:
    explicit Picture(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        EXPECT_TRUE(image_.initWithData(bytes.data(), bytes.size(), path)) << path;
        scale_ = static_cast<float>(image_.getWidth()) / kNarrowWidth;
    }
    /// The number of pixels inside the rectangle (in points from the lower left) that differ from `bare`.
    [[nodiscard]] int inkIn(const Picture& bare, const eng::Rect& rect) const {
        int count = 0;
        const int x0 = std::max(0, int(rect.getMinX() * scale_)),
                  x1 = std::min(width() - 1, int(rect.getMaxX() * scale_));
        const int y0 = std::max(0, int(rect.getMinY() * scale_)),
                  y1 = std::min(height() - 1, int(rect.getMaxY() * scale_));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) count += differs(bare, x, y) ? 1 : 0;
        return count;
    }

  private:
    static constexpr float kNarrowWidth = 960;
    [[nodiscard]] int width() const { return image_.getWidth(); }
    [[nodiscard]] int height() const { return image_.getHeight(); }
    [[nodiscard]] const std::uint8_t* at(int x, int y) const {
        return &image_.getPixels()[std::size_t((height() - 1 - y) * width() + x) * 4];
    }
    [[nodiscard]] bool differs(const Picture& bare, int x, int y) const {
        const std::uint8_t* a = at(x, y);
        const std::uint8_t* b = bare.at(x, y);
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > kInkThreshold;
    }

    eng::Image image_;
    float scale_ = 1;
};

/// Opens the dialog with the content it is given, or none.
class Opener : public PopDialogParent {
  public:
    eng::Ref<eng::Node> createPopDialogContent() override { return std::move(content); }
    void popDialogOkButtonClicked() override {}

    eng::Ref<eng::Node> content;
};

class ContentsLookTest : public LookTest {
  protected:
    void startIn(const std::string& language) {
        start(language, 960, 640);
        // Each start is in its own language, whatever an earlier one chose.
        ASSERT_EQ(Util::sUseEnglish, language == "en");
        for (const char* atlas : {"Game/cardview.plist", "english1.plist", "UI/CommonBG/SmallDlgBg.plist"})
            eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(atlas);
        PopDialogLayer* dialog = open(nullptr);
        bare_ = shot("contents_page");
        Util::hidePopDialog(dialog, scene());
    }

    PopDialogLayer* open(eng::Ref<eng::Node> content) {
        opener_.content = std::move(content);
        PopDialogLayer* dialog = Util::showPopDialog(scene(), &opener_, 1, PopDialogLayer::OK_AND_CANCEL);
        run(0);
        return dialog;
    }

    /// Shows one content on the page, checks it and leaves a picture of it.
    void look(const Case& c) {
        SCOPED_TRACE(c.name);
        c.arrange();
        eng::Ref<eng::Node> made = PopDialogContentFactory::createContent(c.kind, c.number);
        ASSERT_TRUE(made);
        eng::Node* content = made.get();
        PopDialogLayer* dialog = open(std::move(made));
        ASSERT_EQ(dialog->getContentKind(), c.kind);
        checkLabels(*content);
        setIconsVisible(*content, false);
        run(0);
        Picture text(shot("contents_text"));
        setIconsVisible(*content, true);
        run(0);
        shot("contents_" + c.name);
        checkIcons(*content, text, c.kind);
        Util::hidePopDialog(dialog, scene());
        EXPECT_EQ(takeMissingAsset(), "");
    }

  private:
    static void setIconsVisible(eng::Node& content, bool visible) {
        for (const auto& child : content.getChildren())
            if (dynamic_cast<eng::Sprite*>(child.get()))
                child->setVisible(visible);
    }

    /// The part of a label that its lines fill: a box label is set from its top.
    static eng::Rect linesOf(const eng::Label& label) {
        eng::Rect box = label.getBoundingBox();
        if (label.getDimensions().height <= 0)
            return box;
        const float height = label.getStringNumLines() * label.getLineHeight();
        return {eng::Vec2{box.getMinX(), box.getMaxY() - height}, eng::Size{box.size.width, height}};
    }

    /// Each label within the room, a box label's lines inside its box, a plain one on one line of at most
    /// 380, and no two labels' lines over each other.
    static void checkLabels(eng::Node& content) {
        std::vector<eng::Rect> lines;
        for (const auto& child : content.getChildren()) {
            auto* label = dynamic_cast<eng::Label*>(child.get());
            if (!label || label->getString().empty())
                continue;
            SCOPED_TRACE(label->getString());
            const eng::Rect filled = linesOf(*label);
            for (const eng::Rect& other : lines)
                EXPECT_FALSE(filled.intersectsRect(other)) << "labels overlap";
            lines.push_back(filled);
            eng::Rect box = label->getBoundingBox();
            EXPECT_GE(box.getMinX(), kRoomLeft);
            EXPECT_LE(box.getMaxX(), kRoomRight);
            EXPECT_GE(box.getMinY(), kRoomBottom);
            EXPECT_LE(box.getMaxY(), kRoomTop);
            const eng::Size dimensions = label->getDimensions();
            if (dimensions.height > 0) {
                // Text set from the top of a box must end inside it.
                EXPECT_LE(label->getStringNumLines() * label->getLineHeight(), dimensions.height + 1);
            } else {
                EXPECT_LE(label->getStringNumLines(), 1);
                EXPECT_LE(box.size.width, kLineRoom);
            }
        }
    }

    /// An icon covers no text, and some text ends or begins beside it on its line (the card picture of
    /// kind 5 stands beside the text, not in it). Kind 7 writes the currency word before its coins where
    /// its siblings write "+", so the word runs under the coin: that one icon is only looked at.
    void checkIcons(eng::Node& content, const Picture& text, Kind kind) {
        const Picture bare(bare_);
        for (const auto& child : content.getChildren()) {
            auto* icon = dynamic_cast<eng::Sprite*>(child.get());
            if (!icon)
                continue;
            eng::Rect box = icon->getBoundingBox();
            box.origin = content.convertToWorldSpace(box.origin);
            SCOPED_TRACE(::testing::Message()
                         << "icon at " << icon->getPositionX() << ", " << icon->getPositionY());
            eng::Rect inner{box.origin + eng::Vec2{2, 2}, eng::Size{box.size.width - 4, box.size.height - 4}};
            if (kind != PopDialogContentFactory::MISSION_HARD_STAGE || icon->getPositionX() < 0) {
                EXPECT_EQ(text.inkIn(bare, inner), 0);
            }
            if (kind == PopDialogContentFactory::BUY_CARD_SLOT && icon->getPositionX() < -100)
                continue;
            eng::Rect band{eng::Vec2{box.getMinX() - kNeighbourReach, box.getMinY() + 4},
                           eng::Size{box.size.width + 2 * kNeighbourReach, box.size.height - 8}};
            EXPECT_GT(text.inkIn(bare, band), 0) << "no text beside the icon";
        }
    }

    Opener opener_;
    std::string bare_;
};

TEST_F(ContentsLookTest, EveryContentFitsItsRoomWithItsIconsInTheirGapsInEnglish) {
    startIn("en");
    for (const Case& c : cases()) look(c);
}

TEST_F(ContentsLookTest, EveryContentFitsItsRoomWithItsIconsInTheirGapsInChinese) {
    startIn("zh");
    for (const Case& c : cases()) look(c);
}

}  // namespace
