/*
 * Builds the node that a pop-up dialog shows for one kind and one integer. Control runs from
 * createContent, which checks the kind and resets the shared font size, into build, which tries
 * the one-text table first, then the two ranges of mission kinds, then a switch. The chosen
 * function writes its labels and icons onto a Content, whose take() finally hands the node out.
 * Labels and icons are placed independently, so the runs of blanks in the texts and the icon
 * coordinates in the tables must be changed together. Besides the node, two things outlast a call:
 * the font size in GameConstants and the gift-code counts in SettingLayer, which are cleared once
 * shown.
 */
#include "ui/common/PopDialogContentFactory.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "data/DailyMission.h"
#include "data/Player.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "menu/MissionLayer.h"
#include "progress/SettingLayer.h"
#include "shop/ShopLayer.h"
#include "shop/VipLayer.h"
#include "ui/common/PopDialogContentFactoryTables.h"
#include "util/GameConstants.h"
#include "util/TextTable.h"
#include "util/Util.h"

namespace dc = dialog_content;

namespace {

std::string T(std::string_view key) {
    return TextTable::text(key);
}

std::string number(int value) {
    return std::to_string(value);
}

/// Lays out one content: a plain node tagged with its kind, and the labels and icons placed on it.
class Content {
  public:
    // The tag is set before anything is placed, so a kind that adds no label or icon still carries
    // its number out.
    explicit Content(int kind) : node_(eng::Node::create()) { node_->setTag(kind); }

    /// A centred label of the shared configuration, unwrapped.
    eng::Label* label(const std::string& text, dc::Point at,
                      eng::TextHAlignment alignment = eng::TextHAlignment::Center) {
        // The label is made from the shared configuration as it stands at this moment, so any
        // setFontSize call has to come before it.
        auto* label = eng::Label::createWithTTF(GameConstants::s_ttfConifg, text, alignment);
        label->setTextColor({dc::kTextRed, dc::kTextGreen, dc::kTextBlue, 255});
        label->setPosition(at.x, at.y);
        node_->addChild(label);
        return label;
    }
    /// A label that wraps inside the 350 x 110 box, from its top.
    eng::Label* box(const std::string& text, dc::Point at) {
        eng::Label* box = label(text, at);
        box->setDimensions(dc::kBoxWidth, dc::kBoxHeight);
        return box;
    }
    /// The icon at its place for the language; a missing frame is reported by the engine and left out.
    void icon(const dc::Icon& place) { icon(place, place.frame); }
    // Taking the frame separately lets buyCardSlot swap the picture while it keeps the position
    // and scale of the table entry.
    void icon(const dc::Icon& place, const std::string& frame) {
        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
        if (!sprite)
            return;
        // Only the position depends on the language; the scale is common to both.
        const dc::Point& at = Util::sUseEnglish ? place.english : place.chinese;
        sprite->setPosition(at.x, at.y);
        sprite->setScale(place.scale);
        node_->addChild(sprite);
    }

    // Call this last: it moves the node out, and label and icon both need node_ to add their
    // children to.
    [[nodiscard]] eng::Ref<eng::Node> take() { return std::move(node_); }

  private:
    eng::Ref<eng::Node> node_;
};

// Writes to the configuration that all labels here share, so a size meant for one kind must be set
// before that kind makes its label.
void setFontSize(int size) {
    GameConstants::s_ttfConifg.fontSize = size;
}

std::string englishOrChinese(const char* english, const wchar_t* chinese) {
    return Util::sUseEnglish ? std::string(english) : Util::ws2Utf8(chinese);
}

// ----- Reward lines -----

/// Experience and coins of a daily mission. Kind 7 names its coins with the currency word.
void rewardLineA(Content& content, int kind) {
    // Daily kinds start at 6 and mission types at 0, so kind 8 asks for the reward of type 2.
    const int type = kind - dc::kFirstDailyKind;
    const int exp = DailyMission::getMissionReward4PopLayer(type, DailyMission::REWARD_EXP);
    const int coins = DailyMission::getMissionReward4PopLayer(type, DailyMission::REWARD_GOLD);
    // For 50 coins, kind 7 shows the currency word followed by 50, and the other daily kinds show
    // "+50".
    const std::string coinPrefix = kind == PopDialogContentFactory::MISSION_HARD_STAGE ? T("coin") : "+";
    content.label(T("pop_dialog_mission_rank_bonus") + number(exp), dc::kExpLabelAt);
    content.label(coinPrefix + number(coins), dc::kCoinLabelAt);
    content.icon(dc::kExpIcon);
    content.icon(dc::kCoinIconA);
}

/// Diamonds and VIP points; at least one VIP point is shown.
void rewardLineB(Content& content, int diamonds, int vipPoints) {
    // The blanks in the gap make room for the diamond icon, so their width at font size 26 has to
    // suit the fixed icon positions. With 10 diamonds and 0 VIP points the line ends in 10, the
    // gap with its plus sign, and 1.
    const std::string text =
        T("pop_dialog_diamond_bonus") + number(diamonds) + dc::kRewardBGap + number(std::max(vipPoints, 1));
    content.label(text, {0, dc::kRewardY});
    content.icon(dc::kDiamondIconB);
    content.icon(dc::kVipIconB);
}

void title(Content& content, const char* key, float y = dc::kTitleY) {
    content.label(T(key), {0, y});
}

// ----- The kinds -----

void noStamina(Content& content) {
    setFontSize(Util::sUseEnglish ? dc::kNoStaminaFontSizeEnglish : dc::kFontSize);
    content.box(T("pop_dialog_no_stamina"), dc::kNoStaminaAt);
    for (const dc::Icon& icon : dc::kNoStaminaIcons) content.icon(icon);
}

/// A price below 100 is in dollars, any other in diamonds.
void buyCardSlot(Content& content, int price) {
    // The explicit std::string is needed because two C strings cannot be joined with +. English
    // uses "en_card_slot_on_sale.png", Chinese the bare name.
    const std::string frame = Util::sUseEnglish ? std::string("en_") + dc::kCardSlotPicture.frame
                                                : std::string(dc::kCardSlotPicture.frame);
    content.icon(dc::kCardSlotPicture, frame);
    // A price of 99 reads "$99 ?" and gets no icon, while 100 reads "100", a run of blanks and
    // "?", with the diamond placed separately.
    if (price < dc::kFirstDiamondPrice) {
        content.box(T("pop_dialog_buy_card_slot") + "$" + number(price) + " ?", dc::kCardSlotTextAt);
        return;
    }
    content.box(T("pop_dialog_buy_card_slot") + number(price) + "      ?", dc::kCardSlotTextAt);
    content.icon(dc::kCardSlotDiamond);
}

void dailyMission(Content& content, int kind) {
    // The index is not checked here: build passes only kinds 6 to 12, which give 0 to 6 and match
    // the seven titles.
    title(content, dc::kDailyTitleKeys[static_cast<std::size_t>(kind - dc::kFirstDailyKind)]);
    rewardLineA(content, kind);
}

void newStageMission(Content& content) {
    title(content, "pop_dialog_mission_get_stamina");
    // The stamina amount of the NEW_STAGE mission is fetched through the REWARD_EXP selector.
    const int stamina =
        DailyMission::getMissionReward4PopLayer(DailyMission::NEW_STAGE, DailyMission::REWARD_EXP);
    content.label(T("pop_dialog_stamina_bonus") + number(stamina), {0, dc::kRewardY});
    content.icon(dc::kStaminaRewardIcon);
}

void monthCardMission(Content& content, int vipPoints) {
    title(content, "pop_dialog_mission_get_month_card");
    rewardLineB(content, dc::kMonthCardDiamonds, vipPoints);
}

void recommendMission(Content& content) {
    title(content, "pop_dialog_mission_recommend");
    // The amount is a text constant in the table, so it is joined without number().
    content.label(T("pop_dialog_mission_rank_bonus") + dc::kRecommendDiamonds, {0, dc::kRewardY});
    content.icon(dc::kRecommendDiamond);
}

void videoMission(Content& content, int vipPoints) {
    title(content, "pop_dialog_mission_watch_video");
    rewardLineB(content, dc::kRewardDiamonds, vipPoints);
}

void sellCard(Content& content, int price) {
    title(content, "pop_dialog_sell_card");
    // The trailing blanks leave room for the coin icon after the price.
    content.label(T("pop_dialog_price") + number(price) + "      ", {0, dc::kRewardY});
    content.icon(dc::kSellPriceCoin);
}

/// An achievement; the purchase line's reward grows with its level (`number`).
void primeMission(Content& content, int kind, int number) {
    // Kinds 19 to 33 give 0 to 14, matching the fifteen titles; the two perfect-pass kinds, 31 and
    // 32, have the same title key.
    title(content, dc::kPrimeTitleKeys[static_cast<std::size_t>(kind - dc::kFirstPrimeKind)]);
    // For the purchase kind the number is a level counted from 0: level 0 shows 20 diamonds and 10
    // VIP points, level 2 shows 60 and 30. For the other achievements the number is the VIP points
    // themselves.
    if (kind == PopDialogContentFactory::PRIME_TOTAL_PURCHASE)
        rewardLineB(content, (number + 1) * dc::kPurchaseDiamondsPerLevel,
                    (number + 1) * dc::kPurchaseVipPointsPerLevel);
    else if (kind == PopDialogContentFactory::PRIME_PERFECT_PASS_NORMAL ||
             kind == PopDialogContentFactory::PRIME_PERFECT_PASS_HARD)
        rewardLineB(content, MissionLayer::kPerfectChapterDiamonds, number);
    else
        rewardLineB(content, dc::kRewardDiamonds, number);
}

void received(Content& content, int amount, const dc::Icon& icon) {
    content.box(T("pop_dialog_get_coin") + number(amount) + "     ", dc::kReceivedAt);
    content.icon(icon);
}

/// The pack of a product index, doubled before the first purchase.
int packAmount(const std::array<int, dc::kPackCount>& packs, int productIndex) {
    // A negative index still names a pack instead of reading before the table.
    const int pack = (productIndex % dc::kPackCount + dc::kPackCount) % dc::kPackCount;
    // The index wraps around the four packs: 5 gives pack 1, and -1 gives pack 3.
    const int amount = packs[static_cast<std::size_t>(pack)];
    return Player::getInstance()->ShopFirstPurchase ? amount * 2 : amount;
}

void buyConfirm(Content& content, const std::array<int, dc::kPackCount>& packs, int productIndex,
                const char* doubleKey, const dc::Icon& icon) {
    std::string text = T("pop_dialog_buy_confirm") + number(packAmount(packs, productIndex)) + "      ";
    // This is the same flag that packAmount reads, so the bonus text appears exactly when the
    // amount has been doubled.
    if (Player::getInstance()->ShopFirstPurchase)
        text += T(doubleKey);
    content.box(text, dc::kBuyConfirmAt);
    content.icon(icon);
}

/// The gift code's reward, shown once: both counts are cleared.
void giftCodeReward(Content& content) {
    const int coins = SettingLayer::s_nCoinCount;
    const int diamonds = SettingLayer::s_nDiamondCount;
    std::string text = T("pop_dialog_get");
    if (coins > 0)
        text += number(coins) + T("coin");
    // The comma needs both counts: 5 coins and 3 diamonds are joined by it, while a single reward
    // stands alone.
    if (coins > 0 && diamonds > 0)
        text += ", ";
    if (diamonds > 0)
        text += number(diamonds) + T("diamond");
    content.box(text, dc::kGiftAt);
    // Cleared only after the text has been built from the copies. Asking for this kind again
    // without a new reward shows just the opening words.
    SettingLayer::s_nCoinCount = 0;
    SettingLayer::s_nDiamondCount = 0;
}

/// A VIP level gained; levels 2 and 3 also name what they unlock.
void gainVip(Content& content) {
    content.box(T("pop_dialog_gain_vip"), dc::kGainVipAt);
    // The level comes from VipLayer; the number given to createContent plays no part in this kind.
    const int level = VipLayer::getCurVipLv();
    std::string unlocked;
    if (level == dc::kVipLevelSweep)
        unlocked = T("pop_dialog_clear_unlock");
    else if (level == dc::kVipLevelAutoFight)
        unlocked = T("pop_dialog_auto_unlock");
    content.label(unlocked, dc::kVipUnlockAt, eng::TextHAlignment::Left);
}

void counterChart(Content& content) {
    const bool english = Util::sUseEnglish;
    // The size must be set before the chart label is made, because the label takes it from the
    // shared configuration.
    setFontSize(english ? dc::kCounterFontSizeEnglish : dc::kCounterFontSizeChinese);
    eng::Label* chart = content.label(englishOrChinese(dc::kCounterTextEnglish, dc::kCounterTextChinese),
                                      english ? dc::kCounterAtEnglish : dc::kCounterAtChinese);
    // The chart needs a box of 380 x 125, so it starts from a plain label and sets its own
    // dimensions instead of using box().
    chart->setDimensions(dc::kCounterWidth, dc::kCounterHeight);
}

void videoForCard(Content& content) {
    content.label(englishOrChinese(dc::kVideoForCardEnglish, dc::kVideoForCardChinese),
                  {0, dc::kVideoForCardY});
}

/// Kinds whose content is one text of the table.
bool textRow(Content& content, int kind) {
    // The first row with this kind wins. The result tells build whether the content is already
    // complete.
    for (const dc::TextRow& row : dc::kTextRows) {
        if (row.kind != kind)
            continue;
        if (row.box)
            content.box(T(row.key), row.at);
        else
            content.label(T(row.key), row.at);
        return true;
    }
    return false;
}

// The order matters: a kind listed in the one-text table never reaches the ranges or the switch.
// That is how kind 17, 44 or 45 is finished by its row alone.
void build(Content& content, PopDialogContentFactory::PopDialogType kind, int n) {
    using F = PopDialogContentFactory;
    if (textRow(content, kind))
        return;
    // Both range tests rely on the enumerators staying consecutive, since the title keys are found
    // by the distance from the first kind of the range.
    if (kind >= F::MISSION_NORMAL_STAGE && kind <= F::MISSION_CITY_OR_MINE)
        return dailyMission(content, kind);
    if (kind >= F::PRIME_NORMAL_STAGE && kind <= F::PRIME_TOTAL_PURCHASE)
        return primeMission(content, kind, n);
    switch (kind) {
        case F::NO_STAMINA:
            return noStamina(content);
        case F::BUY_CARD_SLOT:
            return buyCardSlot(content, n);
        case F::MISSION_GET_STAMINA:
            return newStageMission(content);
        case F::MISSION_GET_MONTH_CARD:
            return monthCardMission(content, n);
        case F::MISSION_RECOMMEND:
            return recommendMission(content);
        case F::MISSION_WATCH_VIDEO:
            return videoMission(content, n);
        case F::SELL_CARD:
            return sellCard(content, n);
        case F::GET_COIN:
            return received(content, n, dc::kReceivedCoin);
        case F::GET_DIAMOND:
            return received(content, n, dc::kReceivedDiamond);
        // For both confirmations the number is a product index, which packAmount turns into an
        // amount; it is not the amount itself.
        case F::BUY_DIAMOND_CONFIRM:
            return buyConfirm(content, ShopLayer::CRYSTAL_COUNT, n, "pop_dialog_double_diamond_bonus",
                              dc::kBuyDiamondIcon);
        case F::BUY_COIN_CONFIRM:
            return buyConfirm(content, ShopLayer::GOLD_COUNT, n, "pop_dialog_double_coin_bonus",
                              dc::kBuyCoinIcon);
        case F::GET_GIFT:
            return giftCodeReward(content);
        case F::GAIN_VIP:
            return gainVip(content);
        case F::COUNTER_CHART:
            return counterChart(content);
        case F::VIDEO_FOR_CARD:
            return videoForCard(content);
        default:
            return;  // the kinds that no screen asks for stay a plain node
    }
}

}  // namespace

eng::Ref<eng::Node> PopDialogContentFactory::createContent(PopDialogType kind, int number) {
    // The check comes before the font size is touched, so a rejected kind leaves the shared
    // configuration as it was.
    if (kind < kFirstKind || kind > kLastKind)
        return nullptr;
    // Kinds 3 and 46 may have left another size behind, so each content starts again from 26.
    setFontSize(dc::kFontSize);
    Content content(kind);
    build(content, kind, number);
    return content.take();
}
