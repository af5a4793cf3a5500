/*
 * Offers the two rewarded videos, starts one on a press and credits its reward to the profile.
 * Control runs from videoButtonCallBack through startVideo to the host; update then watches the
 * shared s_bVideoWatched flag and calls payVideo once it is set. A tick every second counts
 * m_nRemaining down while the profile's VideoCD mask is non-zero. The host's readiness is a plain
 * atomic flag that calls nothing on the screen, so tick also looks at it to bring the buttons
 * back.
 */
#include "rewards/VideoLayer.h"

#include <array>

#include "data/DailyMission.h"
#include "data/Player.h"
#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/system/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "menu/MainMenuScene.h"
#include "platform/JniUtil.h"
#include "ui/common/ButtonLook.h"
#include "ui/common/DialogBackdrop.h"
#include "util/ClockText.h"
#include "util/Util.h"

namespace {

using eng::ui::Helper;
using eng::ui::TouchEventType;

constexpr const char* kClickSound = "Audio/MainMenu/button_click";
constexpr const char* kPaidSound = "Audio/MainMenu/mission_ok_click";
constexpr int kLayoutZ = 1;
constexpr float kCloseShift = -10;
constexpr float kLabelShift = -10;
constexpr float kFrameScale = 0.9f;
constexpr const char* kTickKey = "video_tick";
constexpr const char* kPayKey = "video_pay";

constexpr std::array<DialogBackdrop::Backdrop, 2> kBackdrops = {{
    {"small_dlg_4.png", {480, 320}, kFrameScale, -1},
    {"small_dlg_title_bg_red.png", {480, 477}, 1, 0},
}};

// The layout is English; these are the Chinese pictures.
constexpr std::array<DialogBackdrop::EnglishImage, 6> kChineseImages = {{
    {"Image_title", "cn_Video_title.png"},
    {"Image_diamond_num", "cn_video_diamond.png"},
    {"Image_coin_num", "cn_video_coin.png"},
    {"Image_tips", "cn_Video_tips.png"},
    {"Image_diamond_ready", "cn_video_ready.png"},
    {"Image_coin_ready", "cn_video_ready.png"},
}};

Player& player() {
    return *Player::getInstance();
}

// DIAMOND is the bit of value 1 and COIN the bit of value 2, so a mask of 3 means that both kinds
// were paid in the running cool-down.
bool hasBit(int mask, VideoLayer::Kind kind) {
    return (mask & (1 << kind)) != 0;
}

}  // namespace

void VideoLayer::registerScreen() {
    MainMenuScene::ScreenFactory factory;
    factory.create = [](const MainMenuScene::ScreenArgs&) -> eng::Layer* { return create(); };
    MainMenuScene::setScreenFactory(MainMenuScene::Screen::Video, std::move(factory));
}

VideoLayer* VideoLayer::create() {
    return eng::create<VideoLayer>();
}

bool VideoLayer::init() {
    if (!BackkeyInterface::init())
        return false;
    // The cool-down comes before the widgets: initWedgets draws the time label and chooses the tip
    // from m_nRemaining. This call may also clear an expired VideoCD, which the state of the
    // diamond button depends on.
    initCDTime();
    initWedgets();
    if (!m_pRoot)
        return false;
    schedule([this](float dt) { tick(dt); }, 1.0f, kTickKey);
    // The host answers through its readiness entry; once a video has played here the host reports the next
    // one by itself, so the screen asks only now.
    if (!s_bVideoReady)
        JniUtil::checkVideo();
    return true;
}

int VideoLayer::remainingCoolDown(std::int64_t now, int startTime, int& videoCd) {
    if (now < startTime || videoCd == 0)
        return kCoolDownSeconds;
    // A start at 1000 and a now of 1600 leave 1000 + 7200 - 1600 = 6600 seconds; from 8200 on the
    // result is zero or less and the mask is cleared. The sum is made in 64 bits, so a start near
    // the top of int does not overflow.
    const auto left = static_cast<int>(startTime + static_cast<std::int64_t>(kCoolDownSeconds) - now);
    if (left > 0)
        return left;
    videoCd = 0;
    return kCoolDownSeconds;
}

std::string VideoLayer::formatTime(int seconds) {
    return ClockText::hoursMinutesSeconds(seconds);
}

void VideoLayer::initCDTime() {
    m_nRemaining = remainingCoolDown(eng::wallclock::seconds(), player().VideoCDTime, player().VideoCD);
}

void VideoLayer::initWedgets() {
    m_pRoot = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    if (!m_pRoot)
        return;
    addChild(m_pRoot, kLayoutZ);
    setContentSize(m_pRoot->getContentSize());
    m_pDiamond = Helper::bind<eng::ui::Button>(m_pRoot, "Button_diamond");
    m_pCoin = Helper::bind<eng::ui::Button>(m_pRoot, "Button_coin");
    m_pClose = Helper::bind<eng::ui::Button>(m_pRoot, "Button_close");
    m_pTips = Helper::bind<eng::ui::ImageView>(m_pRoot, "Image_tips");
    m_pDiamondReady = Helper::bind<eng::ui::ImageView>(m_pRoot, "Image_diamond_ready");
    m_pCoinReady = Helper::bind<eng::ui::ImageView>(m_pRoot, "Image_coin_ready");
    m_pTimeLabel = Helper::bind<eng::ui::Text>(m_pRoot, "Label_CD1");
    if (!m_pDiamond || !m_pCoin || !m_pClose || !m_pTips || !m_pDiamondReady || !m_pCoinReady ||
        !m_pTimeLabel) {
        // A null m_pRoot is how init learns that a needed widget is missing; the methods below use
        // these pointers without checking them.
        m_pRoot = nullptr;
        return;
    }
    for (eng::ui::Button* button : {m_pDiamond, m_pCoin, m_pClose})
        button->addTouchEventListener(
            [this](eng::ui::Widget* sender, TouchEventType type) { videoButtonCallBack(sender, type); });
    m_pClose->setPositionX(m_pClose->getPositionX() + kCloseShift);
    if (!Util::sUseEnglish)
        DialogBackdrop::loadEnglishImages(m_pRoot, kChineseImages);
    refreshButtonState();
    m_pTimeLabel->setPositionX(m_pTimeLabel->getPositionX() + kLabelShift);
    refreshTimeLabel();
    for (const DialogBackdrop::Backdrop& backdrop : kBackdrops)
        if (eng::Sprite* sprite = DialogBackdrop::make(backdrop)) {
            sprite->setScaleX(backdrop.scaleY);
            m_pRoot->addChild(sprite, backdrop.z);
        }
}

void VideoLayer::setButtonEnable(eng::ui::Button* button, bool enable) {
    setButtonUsable(button, enable);
    if (button == m_pDiamond) {
        m_pDiamondReady->setVisible(enable);
        // The tip belongs to a countdown in progress, so it stays hidden while m_nRemaining is
        // still the full 7200.
        m_pTips->setVisible(!enable && m_nRemaining != kCoolDownSeconds);
    } else if (button == m_pCoin) {
        m_pCoinReady->setVisible(enable);
    }
}

void VideoLayer::refreshButtonState() {
    const bool ready = s_bVideoReady;
    // The diamond button is held back by its own bit until the cool-down ends. The coin button
    // ignores its bit and goes by videoCoinRestrict, so it can pay several times in one cool-down.
    setButtonEnable(m_pDiamond, !hasBit(player().VideoCD, DIAMOND) && ready);
    setButtonEnable(m_pCoin, ready && !player().videoCoinRestrict());
}

void VideoLayer::refreshTimeLabel() {
    m_pTimeLabel->setString(formatTime(m_nRemaining));
}

void VideoLayer::tick(float /*dt*/) {
    // An empty mask means that no cool-down runs, and the count stands still. Otherwise each call
    // takes off one second, in step with the interval set in init; going from 1 to 0 restores 7200
    // and frees the diamond bit.
    if (player().VideoCD != 0) {
        --m_nRemaining;
        if (m_nRemaining <= 0) {
            m_nRemaining = kCoolDownSeconds;
            player().VideoCD = 0;
            refreshButtonState();
        }
    }
    refreshTimeLabel();
    // This is where a newly ready video becomes visible, at most about a second late. It acts only
    // when both buttons are off, since startVideo turns both off together.
    if (s_bVideoReady && !m_pDiamond->isTouchEnabled() && !m_pCoin->isTouchEnabled())
        refreshButtonState();
}

void VideoLayer::videoButtonCallBack(eng::ui::Widget* sender, TouchEventType type) {
    if (type != TouchEventType::Ended)
        return;
    if (sender == m_pClose) {
        if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
            hub->hideVideoLayer();
        Util::playSound(kClickSound);
    } else if (sender == m_pDiamond) {
        startVideo(DIAMOND);
    } else if (sender == m_pCoin) {
        startVideo(COIN);
    }
}

void VideoLayer::startVideo(Kind kind) {
    // One video at a time: a press while one waits to be paid would pay its report a second time.
    if (m_bPending)
        return;
    m_kind = kind;
    m_bPending = true;
    // Both flags are cleared before playVideo: clearing them afterwards could wipe out a report
    // for this very video, and a leftover report would pay it at once.
    s_bVideoWatched = false;
    s_bVideoReady = false;
    refreshButtonState();
    JniUtil::playVideo();
    JniUtil::eventLog("WATCHVIDEO", "FROM", "VideoLayer");
    scheduleOnce([](float) { s_bVideoWatched = true; }, kPayDelay, kPayKey);
    scheduleUpdate();
}

void VideoLayer::update(float /*dt*/) {
    // Reading and clearing are one atomic step, so a report that the host's thread sets in between
    // cannot be lost.
    if (!s_bVideoWatched.exchange(false))
        return;
    // The second of the two signals of one video (the delay and the host's report) finds nothing pending.
    if (m_bPending)
        payVideo();
}

void VideoLayer::payVideo() {
    m_bPending = false;
    Player& me = player();
    // The first video paid in a window fixes its start, and this must be tested before the bit is
    // set below. With diamonds paid at 1000 and coins at 4000, the cool-down still ends at 8200.
    if (me.VideoCD == 0)
        me.VideoCDTime = static_cast<int>(eng::wallclock::seconds());
    if (m_kind == DIAMOND) {
        me.updateDiamond(kDiamonds);
    } else {
        me.updateCoin(kCoins);
        ++me.VideoWatchTimes;
    }
    me.VideoCD |= 1 << m_kind;
    me.saveVideoCD();
    me.save2Flash();
    refreshButtonState();
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
        hub->refreshUI();
    DailyMission::checkDailyMission(kVideoMissionKind, 1);
    JniUtil::eventLog("COMPLETE_WATCHVIDEO", "FROM", "VideoLayer");
    Util::playSound(kPaidSound);
}
