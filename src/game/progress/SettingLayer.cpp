/*
 * Builds the settings screen from a layout file, adds a gift-code box to it, and answers its
 * buttons: music and sound switches, feedback, closing and code exchange. The two switches flip
 * flags on the shared player profile, then apply the volumes, redraw and save. An entered code
 * goes out as a network request, and the reply comes back through a callback as a comma-separated
 * reward text. That text is parsed into a reward before anything is granted, so a malformed one
 * leaves the profile untouched. Coins, diamonds, a card and a card slot are then added to the
 * profile, which is saved once at the end before the hub is refreshed.
 */
#include "progress/SettingLayer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <utility>

#include "battle/Unit.h"
#include "cards/CardView.h"
#include "cards/DrawCardEffectLayer.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "menu/CoverScene.h"
#include "menu/MainMenuScene.h"
#include "platform/JniUtil.h"
#include "preparation/BattlePreparingLayer.h"
#include "shop/ShopLayer.h"
#include "ui/common/DialogBackdrop.h"
#include "ui/common/PopDialogContentFactory.h"
#include "ui/common/ToastLayer.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

using eng::ui::Button;
using eng::ui::Helper;
using eng::ui::ImageView;
using eng::ui::TouchEventType;
using eng::ui::Widget;

constexpr int kLayoutZ = 1;
constexpr int kEditBoxZ = 1;
constexpr int kNoticeZ = 1;
// The three negative orders put the frame at the back, the inset over it and the title strip over
// both, below children of the same panel at zero or above.
constexpr int kFrameZ = -3;
constexpr int kInsetZ = -2;
constexpr int kTitleZ = -1;
constexpr const char* kFrameImage = "small_dlg_bg_1.png";
constexpr const char* kTitleImage = "small_dlg_title_bg_blue.png";
constexpr const char* kInsetImage = "small_dlg_bg_3.png";

constexpr eng::Size kEditBoxSize{205, 60};
constexpr eng::Vec2 kEditBoxPosition{398, 387};
constexpr const char* kEditBoxBackground = "setting_player_name_editbox_bg.png";
constexpr int kEditFontSize = 21;
constexpr int kReturnType = 1;
constexpr const char* kPlaceholder = "请输入礼品码";
constexpr const char* kPlaceholderEnglish = "Input code";

constexpr eng::Color3B kServiceColour{111, 78, 28};
// Names of text widgets in the layout; a name the layout lacks is skipped when the colour is set.
constexpr std::array<const char*, 8> kServiceLabels = {"Label_game_name", "Label_version",  "Label_phone",
                                                       "Label_email",     "Label_tip",      "Label_work_time",
                                                       "Label_producer",  "Label_publisher"};
/// The customer-service lines that only the Chinese service answers.
constexpr std::array<const char*, 3> kChineseOnlyLabels = {"Label_phone", "Label_tip", "Label_work_time"};

// The "pressed" picture stands for the on state, so it is loaded as the button's normal texture
// and not as its touch feedback.
constexpr const char* kMusicOn = "setting_music_btn_pressed.png";
constexpr const char* kMusicOff = "setting_music_btn.png";
constexpr const char* kSoundOn = "setting_sound_btn_pressed.png";
constexpr const char* kSoundOff = "setting_sound_btn.png";

constexpr const char* kClickSound = "Audio/MainMenu/button_click";
constexpr const char* kRevealSound = "Audio/MainMenu/draw_card";
constexpr const char* kGiftEvent = "EXCHANGE_GIFT";
// The largest slot count that a gift code can still raise: a profile at 5 goes to 6, and one at 6
// gets nothing more.
constexpr int kHighestSlotUnlocked = 5;
constexpr int kMaxStars = 5;

Player& player() {
    return *Player::getInstance();
}

/// Reads a field that is one whole decimal number and nothing else.
template <class T>
bool readNumber(const std::string& field, T& value) {
    // The parse has to end exactly at the end of the field, so "12" passes while "", "12x", " 12",
    // "+12" and a number too large for the type fail. With "12x" the value is already set to 12
    // although the result is false, so callers must test the result before using the value.
    const char* first = field.data();
    const char* last = first + field.size();
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc{} && end == last;
}

// Turns an unreadable, overflowing or negative amount into 0, so a gift can never take currency
// away: "50" gives 50, while "-50" and "abc" give 0.
int readAmount(const std::string& field) {
    int value = 0;
    return readNumber(field, value) && value > 0 ? value : 0;
}

// Keeps empty fields, so that a field's position holds its meaning: "5,,7" gives "5", "" and "7",
// and an empty text gives one empty field.
std::vector<std::string> splitFields(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        // Without a further comma the length here becomes a huge number, which substr cuts to the
        // rest of the text; that is how the last field is taken.
        const std::size_t comma = text.find(',', start);
        fields.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos)
            return fields;
        // After a trailing comma this equals the text's length, which substr still accepts, giving
        // one last empty field.
        start = comma + 1;
    }
}

}  // namespace

// ----- Building -----

void SettingLayer::registerScreen() {
    MainMenuScene::ScreenFactory factory;
    factory.create = [](const MainMenuScene::ScreenArgs& args) -> eng::Layer* { return create(args.type); };
    MainMenuScene::setScreenFactory(MainMenuScene::Screen::Setting, std::move(factory));
}

// The type is part of the call the factory makes, but it has no effect here: the same screen is
// built for any value.
SettingLayer* SettingLayer::create(int /*type*/) {
    return eng::create<SettingLayer>();
}

bool SettingLayer::init() {
    return BackkeyInterface::init() && initWidgets();
}

// Returns false if the layout or one of the two switch buttons is missing. The other widgets are
// optional and are skipped when not found.
bool SettingLayer::initWidgets() {
    m_pRoot = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    if (!m_pRoot)
        return false;
    addChild(m_pRoot, kLayoutZ);
    setContentSize(m_pRoot->getContentSize());
    m_pMusicButton = Helper::bind<Button>(m_pRoot, "Button_music");
    m_pSoundButton = Helper::bind<Button>(m_pRoot, "Button_sound");
    // showSwitches uses both buttons without a null check, here and after each toggle, so the
    // screen must not come up without them.
    if (!m_pMusicButton || !m_pSoundButton)
        return false;
    for (const char* name :
         {"Button_close", "Button_exchange", "Button_feedback", "Button_music", "Button_sound"})
        if (Button* button = Helper::bind<Button>(m_pRoot, name))
            button->addTouchEventListener(
                [this](Widget* sender, TouchEventType type) { buttonClicked(sender, type); });
    decorate(m_pRoot, {480, 318}, {480, 539}, {480, 290});
    if (Widget* service = Helper::bind<Widget>(m_pRoot, "Panel_customer_service"))
        decorate(service, {270, 228}, {270, 446}, {270, 200});
    styleCustomerService();
    showSwitches();
    createEditBox();
    useLanguage();
    return true;
}

void SettingLayer::decorate(eng::Node* panel, const eng::Vec2& frame, const eng::Vec2& title,
                            const eng::Vec2& inset) {
    // The inset has different scales on its two axes: the y scale goes before the z order and the
    // x scale comes last. The frame and the title leave that last value at its default.
    const std::array<DialogBackdrop::Backdrop, 3> backdrops = {{
        {kFrameImage, frame, 1.0f, kFrameZ},
        {kTitleImage, title, 1.0f, kTitleZ},
        {kInsetImage, inset, DialogBackdrop::kPageInsetScale.y, kInsetZ, DialogBackdrop::kPageInsetScale.x},
    }};
    DialogBackdrop::addAll(panel, backdrops);
}

void SettingLayer::styleCustomerService() {
    for (const char* name : kServiceLabels)
        if (auto* label = Helper::bind<eng::ui::Text>(m_pRoot, name))
            label->setColor(kServiceColour);
    for (const char* name : kChineseOnlyLabels)
        if (auto* label = Helper::bind<eng::ui::Text>(m_pRoot, name)) {
            // The label's own size is read back and passed on with the new font, so only the font
            // changes, apart from a fractional size losing its fraction.
            Util::setFontNameAndSize(label, static_cast<int>(label->getFontSize()));
            label->setVisible(!Util::sUseEnglish);
        }
}

void SettingLayer::createEditBox() {
    m_pEditBox = eng::ui::EditBox::create(kEditBoxSize, kEditBoxBackground);
    // With the anchor at the middle of the left edge, the position fixes that point: the 205 by 60
    // box covers x 398 to 603 and y 357 to 417 in the layout root.
    m_pEditBox->setAnchorPoint({0, 0.5f});
    m_pEditBox->setPosition(kEditBoxPosition);
    // The game's font stands in for the device font the box asks for elsewhere.
    m_pEditBox->setFont(GameConstants::FONT_RESOURCE, kEditFontSize);
    m_pEditBox->setFontColor(eng::Color3B::WHITE);
    m_pEditBox->setPlaceHolder(Util::sUseEnglish ? kPlaceholderEnglish : kPlaceholder);
    m_pEditBox->setPlaceholderFont(GameConstants::FONT_RESOURCE, kEditFontSize);
    m_pEditBox->setPlaceholderFontColor(eng::Color3B::WHITE);
    m_pEditBox->setReturnType(kReturnType);
    m_pEditBox->setMaxLength(kMaxCodeLength);
    if (eng::Node* background = m_pEditBox->getBackground())
        background->setColor(eng::Color3B::GREEN);
    // Makes this layer the receiver of the box's editing events.
    m_pEditBox->setDelegate(this);
    m_pRoot->addChild(m_pEditBox, kEditBoxZ);
}

// Swaps pictures according to the language flag. Chinese needs just its own feedback button, as
// the rest of the layout stays as loaded; English replaces the title, the exchange button and
// three captions, and leaves the feedback button alone.
void SettingLayer::useLanguage() {
    if (!Util::sUseEnglish) {
        if (Button* feedback = Helper::bind<Button>(m_pRoot, "Button_feedback")) {
            feedback->loadTextureNormal("cn_setting_feedback_btn.png");
            feedback->loadTexturePressed("cn_setting_feedback_btn_pressed.png");
        }
        return;
    }
    constexpr float kEnglishTitleScale = 0.8f;
    if (auto* title = Helper::bind<ImageView>(m_pRoot, "Image_setting_text")) {
        title->loadTexture("en_setting_title.png");
        title->setScale(kEnglishTitleScale);
    }
    if (Button* exchange = Helper::bind<Button>(m_pRoot, "Button_exchange")) {
        exchange->loadTextureNormal("en_setting_exchange_btn.png");
        exchange->loadTexturePressed("en_setting_exchange_btn_pressed.png");
    }
    constexpr std::array<std::pair<const char*, const char*>, 3> kEnglishCaptions = {{
        {"Image_exchange_text", "en_setting_exchange_text.png"},
        {"Image_music_text", "en_setting_music_text.png"},
        {"Image_sound_text", "en_setting_sound_text.png"},
    }};
    for (const auto& [name, image] : kEnglishCaptions)
        if (auto* caption = Helper::bind<ImageView>(m_pRoot, name))
            caption->loadTexture(image);
}

// Reads the flags from the profile and keeps no copy, so it must run after a flag changes as well
// as when the screen is built.
void SettingLayer::showSwitches() {
    m_pMusicButton->loadTextureNormal(player().IsMusicOn ? kMusicOn : kMusicOff);
    m_pSoundButton->loadTextureNormal(player().IsSoundOn ? kSoundOn : kSoundOff);
}

eng::Ref<eng::Node> SettingLayer::createPopDialogContent() {
    return PopDialogContentFactory::createContent(PopDialogContentFactory::GET_GIFT, 0);
}

// ----- Buttons -----

void SettingLayer::buttonClicked(Widget* sender, TouchEventType type) {
    // A touch reports several phases; acting on the end alone makes one press run its action once.
    if (type != TouchEventType::Ended || !sender)
        return;
    const std::string& name = sender->getName();
    if (name == "Button_close") {
        // Hiding the screen may release the button that owns the name, so nothing in this branch
        // reads the name or a widget after this call.
        if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
            hub->hideSettingLayer();
        Util::playSound(kBackSound);
    } else if (name == "Button_exchange") {
        const std::string code = m_pEditBox->getText();
        // An empty box sends no request and plays no sound.
        if (code.empty())
            return;
        handleExchangeGiftCode(code);
        Util::playSound(kClickSound);
    } else if (name == "Button_feedback") {
        JniUtil::feedback();
    } else if (name == "Button_music") {
        switchMusic();
    } else if (name == "Button_sound") {
        switchSound();
    }
}

void SettingLayer::switchMusic() {
    // The flag is flipped first because the picture and the saved profile both take its new value.
    // The click comes last, so it plays under the volumes just applied.
    player().IsMusicOn = !player().IsMusicOn;
    CoverScene::applyVolumes();
    showSwitches();
    player().save2Flash();
    Util::playSound(kClickSound);
}

void SettingLayer::switchSound() {
    player().IsSoundOn = !player().IsSoundOn;
    CoverScene::applyVolumes();
    showSwitches();
    player().save2Flash();
    Util::playSound(kClickSound);
}

// ----- Gift codes -----

void SettingLayer::handleExchangeGiftCode(const std::string& code) {
    exchangeGiftCode(
        code, [this](bool success, void* payload) { onExchangeGiftCodeResult(success, payload); },
        MainMenuScene::s_ptrMainMenu);
}

// Tells three outcomes apart: a failed connection and a refused code get different notices, while
// a successful reply with no payload is dropped silently. The payload must point to an
// ExchangeResult, since the cast is unchecked.
void SettingLayer::onExchangeGiftCodeResult(bool success, void* payload) {
    if (!success) {
        showNotice(ToastLayer::CONNECT_TO_NET_FAILED);
        return;
    }
    if (!payload)
        return;
    const auto& result = *static_cast<const Networker::ExchangeResult*>(payload);
    if (!result.accepted) {
        showNotice(ToastLayer::INVALID_GIFT_CODE);
        return;
    }
    // For an accepted code, Type carries the reward text itself, such as "100,50,0" for 100 coins
    // and 50 diamonds.
    grantGift(result.Type);
}

// Reads "coins,diamonds,card" with an optional fourth field for the slot; further fields are
// ignored. Fewer than three fields make the reward invalid, but an unreadable amount does not:
// "x,50,0" is valid with 0 coins, 50 diamonds and no card.
SettingLayer::GiftReward SettingLayer::readGiftReward(const std::string& text) {
    GiftReward reward;
    const std::vector<std::string> fields = splitFields(text);
    constexpr std::size_t kRequiredFields = 3;
    if (fields.size() < kRequiredFields)
        return reward;
    reward.valid = true;
    reward.coins = readAmount(fields[0]);
    reward.diamonds = readAmount(fields[1]);
    std::uint32_t card = 0;
    if (readNumber(fields[2], card) && card != 0) {
        constexpr int kByte = 8;
        constexpr std::uint32_t kByteMask = 0xFF;
        // The card is four bytes packed in one number, lowest first: camp, kind, stars, level. For
        // example 167969281, which is 0x0A030201, gives camp 1, kind 2, 3 stars and level 10.
        // Stars are held to 1 through 5 and the level to at least 1, so zero bytes there still
        // make a usable card.
        reward.camp = static_cast<int>(card & kByteMask);
        reward.kind = static_cast<int>((card >> kByte) & kByteMask);
        reward.stars = std::clamp(static_cast<int>((card >> (2 * kByte)) & kByteMask), 1, kMaxStars);
        reward.level = std::max(static_cast<int>(card >> (3 * kByte)), 1);
        // An unknown pair of camp and kind drops the card alone; the currency and slot of the same
        // gift are still granted.
        reward.hasCard = Unit::isValidKind(reward.camp, reward.kind);
    }
    if (fields.size() > kRequiredFields)
        reward.hasSlot = readNumber(fields[3], reward.slot);
    return reward;
}

void SettingLayer::grantGift(const std::string& rewardText) {
    // Parsing and the validity test come before the first change to the profile, so a rejected
    // text grants nothing.
    const GiftReward reward = readGiftReward(rewardText);
    if (!reward.valid) {
        showNotice(ToastLayer::INVALID_GIFT_CODE);
        return;
    }
    player().updateDiamond(reward.diamonds);
    s_nDiamondCount += reward.diamonds;
    player().updateCoin(reward.coins);
    s_nCoinCount += reward.coins;
    // A code worth exactly a pack counts as buying the pack.
    for (std::size_t i = 0; i < ShopLayer::CRYSTAL_COUNT.size(); ++i) {
        // One index serves four tables, so the gold counts and both cost tables need at least as
        // many entries as CRYSTAL_COUNT. The two tests are independent: a gift that matches a
        // crystal pack and a gold pack adds both costs.
        if (reward.diamonds == ShopLayer::CRYSTAL_COUNT[i])
            player().addShopSpendMoney(ShopLayer::CRYSTAL_COST[i]);
        if (reward.coins == ShopLayer::GOLD_COUNT[i])
            player().addShopSpendMoney(ShopLayer::GOLD_COST[i]);
    }
    // Opens the gift dialog one order above this layer, after the currency counts have been
    // raised.
    Util::showPopDialog(this, this, getLocalZOrder() + 1, PopDialogLayer::OK_ONLY);
    if (reward.diamonds > 0)
        JniUtil::eventLog(kGiftEvent, "Diamond", std::to_string(reward.diamonds));
    if (reward.coins > 0)
        JniUtil::eventLog(kGiftEvent, "Coin", std::to_string(reward.coins));
    if (reward.hasCard)
        grantCard(reward);
    if (reward.hasSlot)
        grantSlot(reward.slot);
    // Saving waits until the card and the slot are in, so one save covers the whole gift; the hub
    // is refreshed after that.
    player().save2Flash();
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
        hub->refreshUI();
    Util::playSound(kRevealSound);
}

void SettingLayer::grantCard(const GiftReward& reward) {
    eng::Ref<Card> card = Card::createCard(reward.camp, reward.kind, false, reward.level, reward.stars);
    if (!card)
        return;
    // The card joins the box before its view is registered. From here on the player owns it,
    // whether or not it can be revealed.
    player().CardInBox.emplace_back(card);
    CardView* view = CardView::registerNextCardInBox();
    JniUtil::eventLog(kGiftEvent, "Card,star=", std::to_string(reward.stars));
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    // Without a hub or a view just the reveal is skipped; the card stays in the box and the caller
    // still saves it.
    if (!hub || !view)
        return;
    hub->createCacheArmature(card->prototype.get());
    DrawCardEffectLayer::revealOne(view, hub);
}

void SettingLayer::grantSlot(int slot) {
    // The code unlocks the slot after the count it names, so it is spent on a profile that has moved on.
    int logged = slot;
    // A code naming 3 works on a profile with 3 slots and makes it 4; used again, it no longer
    // matches and changes nothing. The range test also keeps the index into the cost table between
    // 0 and 5.
    if (slot == player().CardSlot && slot >= 0 && slot <= kHighestSlotUnlocked) {
        player().addShopSpendMoney(BattlePreparingLayer::UNLOCK_COST[static_cast<std::size_t>(slot)]);
        player().CardSlot = slot + 1;
        logged = player().CardSlot;
    }
    // The event is logged even when nothing was unlocked: it then carries the number from the
    // code, and otherwise the new slot count.
    JniUtil::eventLog(kGiftEvent, "CardSlot", std::to_string(logged));
}

// Centres the toast on the visible screen. The centre is a screen position, so it is converted to
// this layer's own coordinates; otherwise the toast would be off whenever the layer is moved or
// scaled.
void SettingLayer::showNotice(const std::string& key) {
    const eng::Director* director = eng::Director::getInstance();
    const eng::Vec2 origin = director->getVisibleOrigin();
    const eng::Size visible = director->getVisibleSize();
    Util::showToastLayer(this, kNoticeZ,
                         convertToNodeSpace({origin.x + visible.width / 2, origin.y + visible.height / 2}),
                         key);
}
