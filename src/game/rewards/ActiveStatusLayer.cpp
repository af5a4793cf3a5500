/*
 * Shows the online-time rewards and pays them out. initWedgets binds the layout and puts each row
 * in its locked state; update then runs every frame, moves the bar and opens or stamps the rows
 * whose time has come. A tap goes through buttonCallBack to claim, which marks the flag in the
 * profile, pays, tells the player, refreshes the screen and the hub, and saves. The screen keeps
 * no copy of the time or the flags: it reads both from Player each time.
 */
#include "rewards/ActiveStatusLayer.h"

#include <string>

#include "battle/Unit.h"
#include "data/Card.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/LoadingBar.h"
#include "menu/MainMenuScene.h"
#include "ui/common/ButtonLook.h"
#include "ui/common/DialogBackdrop.h"
#include "util/Util.h"

namespace {

using eng::ui::Helper;
using eng::ui::TouchEventType;

constexpr const char* kClickSound = "Audio/MainMenu/button_click";
constexpr int kLayoutZ = 1;
constexpr int kNoticeZ = 1;
constexpr float kCloseDrop = -5;
constexpr float kEnglishBonusShift = 30;
// One row's share of the bar in percent. It fits the four entries of kRows; with a fifth row the
// last band would run past 100.
constexpr float kQuarter = 25;

struct ScaledBackdrop {
    DialogBackdrop::Backdrop backdrop;
    // Set on the sprite after DialogBackdrop::make, so the width can be stretched apart from the
    // height.
    float scaleX;
};
constexpr std::array<ScaledBackdrop, 3> kBackdrops = {{
    {{"small_dlg_4.png", {480, 333}, 0.92f, -3}, 0.98f},
    // The inset keeps its bottom edge (y 165) and reaches up to the frame's page under the ribbon; at 0.7
    // high its picture stopped 26 points short and left a bare band of the frame's page above it.
    {{"small_dlg_bg_3.png", {479, 320}, 0.77f, -2}, 1.41f},
    {{"small_dlg_title_bg_red.png", {480, 495}, 1, -1}, 1},
}};

constexpr std::array<DialogBackdrop::EnglishImage, 2> kEnglishImages = {{
    {"Image_title", "active_status_title_en.png"},
    {"Image_bonus_text", "active_status_bonus_en.png"},
}};
/// The English stamp is the sign-in calendar's, on that screen's sheet; while that sheet is not among the
/// assets the screen's own English stamp stands in.
constexpr const char* kClaimedEnglish = "en_sign_in_has_get.png";
constexpr const char* kClaimedSheet = "UI/MainMenu/SignInLayer/SignInLayer.plist";
constexpr const char* kOwnClaimedEnglish = "en_active_status_claimed.png";

Player& player() {
    return *Player::getInstance();
}

std::string claimedName(std::size_t row) {
    return "Image_claimed" + std::to_string(row + 1);
}

}  // namespace

// Finds the band that holds the time and adds the part of it already played to the bands before
// it. 600 seconds lie in the second band, 300 to 900: (1 + 300 / 600) * 25 = 37.5. A time on a
// border, such as 900, fills its band: 50. Negative time gives 0, and more than 3600 gives 100.
// The rows must be in rising order of seconds, as two equal ones would divide by zero.
float ActiveStatusLayer::progressPercent(float seconds) {
    float start = 0;
    for (std::size_t k = 0; k < kRows.size(); ++k) {
        const float end = kRows[k].seconds;
        if (seconds <= end)
            return (static_cast<float>(k) + (std::max(seconds, 0.0f) - start) / (end - start)) * kQuarter;
        start = end;
    }
    return kQuarter * static_cast<float>(kRows.size());
}

void ActiveStatusLayer::registerScreen() {
    MainMenuScene::ScreenFactory factory;
    factory.create = [](const MainMenuScene::ScreenArgs&) -> eng::Layer* { return create(); };
    MainMenuScene::setScreenFactory(MainMenuScene::Screen::ActiveStatus, std::move(factory));
}

ActiveStatusLayer* ActiveStatusLayer::create() {
    return eng::create<ActiveStatusLayer>();
}

bool ActiveStatusLayer::init() {
    if (!BackkeyInterface::init())
        return false;
    // Returns nothing; a missing layout or widget shows as a null m_pRoot. The update is scheduled
    // only after that check because it uses the bar and the buttons without testing them.
    initWedgets();
    if (!m_pRoot)
        return false;
    scheduleUpdate();
    return true;
}

void ActiveStatusLayer::initWedgets() {
    eng::ui::Widget* root = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    if (!root)
        return;
    addChild(root, kLayoutZ);
    setContentSize(root->getContentSize());
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        m_buttons[i] = Helper::bind<eng::ui::Button>(root, kRows[i].button);
        m_claimed[i] = Helper::bind<eng::ui::ImageView>(root, claimedName(i));
        if (!m_buttons[i] || !m_claimed[i])
            return;
    }
    m_pClose = Helper::bind<eng::ui::Button>(root, "Button_close");
    m_pBar = Helper::bind<eng::ui::LoadingBar>(root, "Progress_bar_time");
    if (!m_pClose || !m_pBar)
        return;
    // Set only when every needed widget is bound, as init takes it for the sign of success. The
    // English images and the backdrops below need it too.
    m_pRoot = root;
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        // update skips rows whose time has not come, so their locked look has to be set here.
        setButtonUsable(m_buttons[i], false);
        m_claimed[i]->setVisible(false);
    }
    for (eng::ui::Button* button : m_buttons)
        button->addTouchEventListener(
            [this](eng::ui::Widget* sender, TouchEventType type) { buttonCallBack(sender, type); });
    m_pClose->addTouchEventListener(
        [this](eng::ui::Widget* sender, TouchEventType type) { buttonCallBack(sender, type); });
    m_pClose->setPositionY(m_pClose->getPositionY() + kCloseDrop);
    if (Util::sUseEnglish)
        useEnglishImages();
    addBackdrops();
    // Fills the bar and the rows at once, so the first frame does not show the layout's own
    // values.
    update(0);
}

void ActiveStatusLayer::useEnglishImages() {
    DialogBackdrop::loadEnglishImages(m_pRoot, kEnglishImages);
    if (auto* bonus = Helper::bind<eng::ui::ImageView>(m_pRoot, "Image_bonus_text"))
        bonus->setPositionX(bonus->getPositionX() + kEnglishBonusShift);
    const bool signInSheet = eng::FileUtils::getInstance().isFileExist(kClaimedSheet);
    // The sheet is loaded before the loop below asks for its picture by name.
    if (signInSheet)
        eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(kClaimedSheet);
    for (eng::ui::ImageView* claimed : m_claimed)
        claimed->loadTexture(signInSheet ? kClaimedEnglish : kOwnClaimedEnglish);
}

void ActiveStatusLayer::addBackdrops() {
    for (const ScaledBackdrop& row : kBackdrops)
        if (eng::Sprite* sprite = DialogBackdrop::make(row.backdrop)) {
            sprite->setScaleX(row.scaleX);
            m_pRoot->addChild(sprite, row.backdrop.z);
        }
}

void ActiveStatusLayer::update(float /*dt*/) {
    const float online = player().ActiveTime;
    m_pBar->setPercent(progressPercent(online));
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        if (online < kRows[i].seconds)
            continue;
        // The row holds a pointer to a bool member of Player, read here on the live profile. From
        // this point exactly one of the two shows: a usable button or the claimed stamp.
        const bool claimed = player().*kRows[i].claimed;
        setButtonUsable(m_buttons[i], !claimed);
        m_claimed[i]->setVisible(claimed);
    }
}

void ActiveStatusLayer::buttonCallBack(eng::ui::Widget* sender, TouchEventType type) {
    if (type != TouchEventType::Ended)
        return;
    if (sender == m_pClose) {
        // Hiding may take this layer off the hub, so the lines after it touch no member and the
        // method returns before the loop over the buttons.
        if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
            hub->hideActiveStatusLayer();
        Util::playSound(kClickSound);
        return;
    }
    for (std::size_t i = 0; i < kRows.size(); ++i)
        if (sender == m_buttons[i])
            claim(i);
}

void ActiveStatusLayer::claim(std::size_t row) {
    const Row& reward = kRows[row];
    Player& me = player();
    // The button is touchable only once the time is reached and the reward unclaimed; a touch that races a
    // refresh must not pay twice either.
    if (me.*reward.claimed || me.ActiveTime < reward.seconds)
        return;
    // Marked before anything is paid, so a second call finds the flag set and stops at the check
    // above.
    me.*reward.claimed = true;
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    switch (reward.reward) {
        case Reward::Coins:
            me.updateCoin(reward.amount);
            break;
        case Reward::Diamonds:
            me.updateDiamond(reward.amount);
            break;
        case Reward::PumpkinCard:
            // The row's amount is not used here; one card is given. The hub, if there is one, gets
            // the card's prototype for its armature cache.
            if (eng::Ref<Card> card =
                    Card::createCard(Unit::UNIT_CAMP_CHARIOT, kPumpkinKind, false, 1, kPumpkinStars)) {
                Card::addCardToPlayer(card);
                if (hub)
                    hub->createCacheArmature(card->prototype.get());
                Card::checkCardMission(kPumpkinStars);
            }
            break;
    }
    // The 60-minute row has no sound.
    if (reward.sound)
        Util::playSound(reward.sound);
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    // The centre of the screen has to be turned into this layer's own coordinates, since the
    // notice is added to this layer.
    const eng::Vec2 centre = convertToNodeSpace({visible.width / 2, visible.height / 2});
    Util::showToastLayer(this, kNoticeZ, centre,
                         Util::sUseEnglish ? reward.noticeEnglish : reward.noticeChinese, true);
    // Swaps the button for the stamp now rather than at the next frame.
    update(0);
    if (hub)
        hub->refreshUI();
    // Last, so that the flag and the reward are both in what is written.
    me.save2Flash();
}
