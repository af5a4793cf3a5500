/*
 * Runs a prize wheel that turns while a draw button is held and brakes to a stop once it is let
 * go. A press in buttonClicked charges diamonds or free-spin points and calls startSpin; letting
 * go calls releaseSpin, after which update has slowDown brake the wheel until stopSpin reads the
 * prize from the final angle. handelGetReward pays that prize into the shared Player profile,
 * refreshes hub and screen, and saves. Lucky stars gather in the profile until exchangeStars
 * trades the lot for a drawn card. m_bSpinning and m_bReleased keep the order: no spin starts
 * during another, none is released twice, and closing waits for the prize.
 */
#include "shop/DiskLuckyDrawLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/Unit.h"
#include "cards/CardView.h"
#include "cards/DrawCardEffectLayer.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextAtlas.h"
#include "menu/MainMenuScene.h"
#include "platform/JniUtil.h"
#include "shop/ShopLayer.h"
#include "ui/common/ButtonLook.h"
#include "ui/common/ToastLayer.h"
#include "util/Util.h"

namespace {

using eng::ui::Helper;
using eng::ui::TouchEventType;
using Screen = MainMenuScene::Screen;

constexpr const char* kClickSound = "Audio/MainMenu/button_click";
constexpr const char* kPrizeSound = "Audio/MainMenu/mission_ok_click";
constexpr const char* kStarFrame = "disk_draw_star.png";
constexpr const char* kLightFrame = "disk_draw_light_bg.png";
constexpr int kNoticeZ = 10000;
constexpr int kStarZ = 2;
constexpr int kPrizeZ = 1;
constexpr eng::Color3B kWinsColour{87, 50, 35};
constexpr float kLabelSpacing = -4;
constexpr float kEnglishTitleScaleX = 0.8f;
constexpr float kEnglishWinsShift = 135;
constexpr float kEnglishCardShift = -22;

// The turning: a start speed in degrees a second, and the slowing per frame once released.
constexpr int kMinStartSpeed = 400;
constexpr int kMaxStartSpeed = 800;
constexpr float kFastSpeed = 300;
constexpr float kFastStep = 2.5f;
constexpr float kSlowSpeed = 30;
constexpr float kSlowFactor = 0.992f;
constexpr float kCrawlSpeed = 8;
constexpr float kCrawlStep = 0.3f;
// While the wheel glides over the 100-diamond sector, more than this much time must pass before
// slowDown rolls again whether to brake.
constexpr float kRedrawSeconds = 0.15f;
// Out of 100: a roll up to 80 keeps the speed, a roll of 81 to 100 brakes.
constexpr int kGlideChance = 80;

// The prize's pop and its light.
constexpr float kPopSeconds = 1.2f;
constexpr float kPopScale = 2.5f;
constexpr float kPopHold = 0.5f;
constexpr float kSettleSeconds = 0.2f;
constexpr float kLightDegreesPerSecond = 90;
constexpr float kStarFlightSeconds = 0.5f;

// The rewards.
constexpr int kStamina = 20;
constexpr int kSmallDiamonds = 10;
constexpr int kBigDiamonds = 100;
constexpr int kCoins = 1000;
constexpr int kPumpkinCamp = Unit::UNIT_CAMP_CHARIOT;
constexpr int kPumpkinKind = 4;
constexpr int kPumpkinStars = 2;

// Sector bounds, clockwise rotation in degrees: each range is open below and closed above.
struct Sector {
    // The sector's upper bound, itself included; the lower bound is the previous row's upTo, so
    // the rows must stay in rising order.
    float upTo;
    DiskLuckyDrawLayer::RewardType type;
};
// PUMPKIN stands first and last because its sector lies across the zero angle: 339.26 to 360 and 0
// to 23.61 are one stretch of 44.35 degrees. The last bound has to stay 360 for the whole turn to
// be covered.
constexpr std::array<Sector, 9> kSectors = {{
    {23.61f, DiskLuckyDrawLayer::PUMPKIN},
    {68.13f, DiskLuckyDrawLayer::ITEM_A},
    {112.84f, DiskLuckyDrawLayer::DIAMOND_100},
    {157.35f, DiskLuckyDrawLayer::LUCKY_STAR},
    {202.67f, DiskLuckyDrawLayer::DIAMOND_10},
    {248.63f, DiskLuckyDrawLayer::ITEM_B},
    {293.84f, DiskLuckyDrawLayer::COIN_1000},
    {339.26f, DiskLuckyDrawLayer::STAMINA},
    {360.0f, DiskLuckyDrawLayer::PUMPKIN},
}};
// These two bounds repeat the DIAMOND_100 row of kSectors for slowDown; a change to the table must
// be made here too.
constexpr float kDiamond100From = 68.13f;
constexpr float kDiamond100UpTo = 112.84f;

// The prize pictures by sector, and the battle items' by kind (1-7).
constexpr std::array<const char*, 8> kPrizeImages = {
    "disk_draw_pumpkin.png", "disk_draw_stamina.png",    "disk_draw_diamond_10.png", "",
    "disk_draw_500.png",     "disk_draw_lucky_star.png", "disk_draw_diamond_50.png", ""};
// The order must match the cases of handelGetProp, since kind - 1 is the index: kind 3 shows the
// fireball and raises SkillFireNum. A new kind needs a picture here and a case there.
constexpr std::array<const char*, 7> kItemImages = {
    "disk_draw_castle.png", "disk_draw_mine.png", "disk_draw_fireball.png", "disk_draw_speed.png",
    "disk_draw_boss.png",   "disk_draw_exp.png",  "disk_draw_property.png"};
// Indexed by star count - 1, so kMaxLuckyStars must not exceed the number of pictures here.
constexpr std::array<const char*, 3> kStarCardImages = {"disk_draw_card_1.png", "disk_draw_card_2.png",
                                                        "disk_draw_card_3.png"};
// The two ranges don't overlap, so the two item sectors never offer the same item in one opening
// of the screen.
constexpr int kItemKindAFrom = 4, kItemKindATo = 7;
constexpr int kItemKindBFrom = 1, kItemKindBTo = 3;

// The star card's camp by a roll of 1-100.
constexpr int kFootmanUpTo = 30, kShooterUpTo = 60, kRiderUpTo = 80;

Player& player() {
    return *Player::getInstance();
}

// Puts "en_" before a frame name in English, so "disk_draw_mine.png" becomes
// "en_disk_draw_mine.png". A name that already holds the prefix comes back unchanged, which makes
// a second call harmless.
std::string localised(const std::string& frame) {
    if (!Util::sUseEnglish || frame.find("en_") != std::string::npos)
        return frame;
    return "en_" + frame;
}

// Does nothing when no hub exists, so the payout code can call it without a check of its own.
void refreshHub() {
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
        hub->refreshUI();
}

}  // namespace

void DiskLuckyDrawLayer::registerScreen() {
    MainMenuScene::ScreenFactory factory;
    factory.create = [](const MainMenuScene::ScreenArgs&) -> eng::Layer* { return create(); };
    // Back is ignored while the wheel turns: the prize is paid in stopSpin, which needs this
    // layer's update to keep running. The cast gives null for a layer of another type, and then
    // nothing is hidden either.
    factory.back = [](eng::Layer* layer) {
        auto* screen = dynamic_cast<DiskLuckyDrawLayer*>(layer);
        MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
        if (screen && hub && !screen->isSpinning())
            hub->hideDiskLuckyDrawLayer();
    };
    MainMenuScene::setScreenFactory(Screen::DiskLuckyDraw, std::move(factory));
}

// Gives null when init fails, for instance because the layout lacks a required widget, so the
// result has to be tested before use.
DiskLuckyDrawLayer* DiskLuckyDrawLayer::create() {
    auto* layer = new DiskLuckyDrawLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool DiskLuckyDrawLayer::init() {
    if (!BackkeyInterface::init())
        return false;
    // Both kinds are rolled once per opening and then stay. initWidgets paints them on the wheel
    // and handelGetReward pays from the same fields, so a new roll later would need the pictures
    // set again.
    m_nItemKindA = Util::random(kItemKindAFrom, kItemKindATo);
    m_nItemKindB = Util::random(kItemKindBFrom, kItemKindBTo);
    // The count picks star slots and a card picture, so a profile value outside 0 to
    // kMaxLuckyStars is brought into range before it serves as an index.
    m_nLuckyStarNum = std::clamp(player().DiskDrawStarNum, 0, kMaxLuckyStars);
    m_pRoot = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    if (!m_pRoot)
        return false;
    m_pDisk = Helper::bind<eng::ui::ImageView>(m_pRoot, "Image_disk");
    m_pClose = Helper::bind<eng::ui::Button>(m_pRoot, "Button_close");
    m_pExchange = Helper::bind<eng::ui::Button>(m_pRoot, "Button_exchange");
    m_pDraw = Helper::bind<eng::ui::Button>(m_pRoot, "Button_draw");
    m_pDrawFree = Helper::bind<eng::ui::Button>(m_pRoot, "Button_draw_free");
    m_pExchangeContent = Helper::bind<eng::ui::ImageView>(m_pRoot, "Image_exchange_content");
    m_pPropA = Helper::bind<eng::ui::ImageView>(m_pRoot, "Image_prop_2");
    m_pPropB = Helper::bind<eng::ui::ImageView>(m_pRoot, "Image_coin_prop_1");
    m_pPrice = Helper::bind<eng::ui::TextAtlas>(m_pRoot, "AtlasLabel_price");
    m_pNeedWins = Helper::bind<eng::ui::TextAtlas>(m_pRoot, "AtlasLabel_free_need_win_times");
    m_pFreeNum = Helper::bind<eng::ui::TextAtlas>(m_pRoot, "AtlasLabel_free_num");
    for (std::size_t i = 0; i < m_starSlots.size(); ++i)
        m_starSlots[i] =
            Helper::bind<eng::ui::ImageView>(m_pRoot, ("Image_star_bg_" + std::to_string(i + 1)).c_str());
    // The rest of the class uses these pointers without checks, so one missing widget or star slot
    // fails the whole screen here.
    if (!m_pDisk || !m_pClose || !m_pExchange || !m_pDraw || !m_pDrawFree || !m_pExchangeContent ||
        !m_pPropA || !m_pPropB || !m_pPrice || !m_pNeedWins || !m_pFreeNum ||
        std::ranges::find(m_starSlots, nullptr) != m_starSlots.end())
        return false;
    initWidgets();
    scheduleUpdate();
    return true;
}

// Meant to run once per layer: the English shifts add to the present positions and the listeners
// are added anew, so a second run would move and register things twice.
void DiskLuckyDrawLayer::initWidgets() {
    addChild(m_pRoot);
    setContentSize(m_pRoot->getContentSize());
    if (Util::sUseEnglish) {
        if (auto* title = Helper::bind<eng::ui::ImageView>(m_pRoot, "Image_title")) {
            title->loadTexture("en_disk_draw_title.png");
            title->setScaleX(kEnglishTitleScaleX);
        }
        const std::array<std::pair<const char*, const char*>, 11> images = {{
            {"Image_coin_500", "en_disk_draw_500.png"},
            {"Image_coin_stamina", "en_disk_draw_stamina.png"},
            {"Image_coin_diamond_10", "en_disk_draw_diamond_10.png"},
            {"Image_lucky_star", "en_disk_draw_lucky_star.png"},
            {"Image_diamond_50", "en_disk_draw_diamond_50.png"},
            {"Image_coin_50", "en_disk_draw_pumpkin.png"},
            {"Image_star_text_3", "en_disk_draw_star_text_3.png"},
            {"Image_star_text_2", "en_disk_draw_star_text_2.png"},
            {"Image_star_text_1", "en_disk_draw_star_text_1.png"},
            {"Image_free_text", "en_disk_draw_free_text.png"},
            {"Image_title", "en_disk_draw_title.png"},
        }};
        for (const auto& [name, frame] : images)
            if (auto* image = Helper::bind<eng::ui::ImageView>(m_pRoot, name))
                image->loadTexture(frame);
        m_pExchange->loadTextureNormal("en_disk_draw_exchange_btn.png");
        m_pDrawFree->loadTextureNormal("en_disk_draw_free_btn.png");
        m_pDraw->loadTextureNormal("en_disk_draw_draw_btn.png");
        if (auto* text = Helper::bind<eng::ui::ImageView>(m_pRoot, "Image_exchange_text"))
            text->setVisible(false);
        m_pNeedWins->setPositionX(m_pNeedWins->getPositionX() + kEnglishWinsShift);
        m_pExchangeContent->setPositionX(m_pExchangeContent->getPositionX() + kEnglishCardShift);
    }
    m_pNeedWins->setColor(kWinsColour);
    refreshUI();
    m_pPrice->setSpacing(kLabelSpacing);
    m_pPrice->setString(std::to_string(m_nPrice));
    m_pFreeNum->setSpacing(kLabelSpacing);
    m_pFreeNum->setString(std::to_string(player().FreeDiskDrawNeedWinTimes / kFreeSpinPoints));
    for (eng::ui::Button* button : {m_pClose, m_pExchange, m_pDraw, m_pDrawFree})
        button->addTouchEventListener(
            [this](eng::ui::Widget* sender, TouchEventType type) { buttonClicked(sender, type); });
    // Without stars there is nothing to trade, so the button starts locked and the card picture
    // hidden; the last block undoes both when the profile already holds stars.
    setButtonUsable(m_pExchange, false);
    m_pExchangeContent->setVisible(false);
    setPropImage(m_pPropA, m_nItemKindA);
    setPropImage(m_pPropB, m_nItemKindB);
    // Z -1 draws the frame behind the layout's own widgets. Both pictures are decoration: if one
    // can't be made, the screen opens without it.
    if (eng::Sprite* frame = eng::Sprite::createWithSpriteFrameName("small_dlg_4.png")) {
        frame->setPosition({480, 318});
        m_pRoot->addChild(frame, -1);
    }
    if (eng::Sprite* inset = eng::Sprite::createWithSpriteFrameName("small_dlg_bg_3.png")) {
        inset->setPosition({655, 291});
        inset->setScale(0.62f, 0.76f);
        m_pRoot->addChild(inset);
    }
    if (m_nLuckyStarNum > 0) {
        setButtonUsable(m_pExchange, true);
        placeStars();
        showStarCard(m_nLuckyStarNum);
    }
}

eng::ui::Button* DiskLuckyDrawLayer::getButton(const char* name) const {
    return Helper::bind<eng::ui::Button>(m_pRoot, name);
}

// Brings the star sprites in line with m_nLuckyStarNum: with a count of 2, slots 0 and 1 get a
// star if they lack one and the later slots lose theirs. Calling it again with the same count
// changes nothing.
void DiskLuckyDrawLayer::placeStars() {
    for (std::size_t i = 0; i < m_stars.size(); ++i) {
        const bool held = static_cast<int>(i) < m_nLuckyStarNum;
        if (held && !m_stars[i]) {
            m_stars[i] = eng::Sprite::createWithSpriteFrameName(kStarFrame);
            if (!m_stars[i])
                continue;
            // The stars are children of this layer, not of the slots, so the slot's centre goes
            // through world space into the layer's coordinates.
            m_stars[i]->setPosition(convertToNodeSpace(m_starSlots[i]->convertToWorldSpace(
                {m_starSlots[i]->getContentSize().width / 2, m_starSlots[i]->getContentSize().height / 2})));
            addChild(m_stars[i], kStarZ);
        } else if (!held && m_stars[i]) {
            // The pointer must be cleared with the removal; a stale one would make the next call
            // take the slot as filled.
            m_stars[i]->removeFromParent();
            m_stars[i] = nullptr;
        }
    }
}

void DiskLuckyDrawLayer::showStarCard(int stars) {
    if (stars < 1 || stars > kMaxLuckyStars)
        return;
    m_pExchangeContent->loadTexture(localised(kStarCardImages[static_cast<std::size_t>(stars - 1)]));
    m_pExchangeContent->setVisible(true);
}

std::string DiskLuckyDrawLayer::getPropImage(int kind) {
    if (kind < 1 || kind > static_cast<int>(kItemImages.size()))
        return {};
    return localised(kItemImages[static_cast<std::size_t>(kind - 1)]);
}

// A kind outside the table yields no frame name, and the picture from the layout then stays.
void DiskLuckyDrawLayer::setPropImage(eng::ui::ImageView* image, int kind) {
    const std::string frame = getPropImage(kind);
    if (!frame.empty())
        image->loadTexture(frame);
}

// Changes the counters in memory and ignores an unknown kind; handelGetReward, which calls it,
// does the saving.
void DiskLuckyDrawLayer::handelGetProp(int kind, int count) {
    Player& me = player();
    switch (kind) {
        case 1:
            me.SkillGetCastleHpNum += count;
            break;
        case 2:
            me.SkillGetMineNum += count;
            break;
        case 3:
            me.SkillFireNum += count;
            break;
        case 4:
            me.SkillUpgradeSpeedNum += count;
            break;
        case 5:
            me.SkillGetBossNum += count;
            break;
        case 6:
            me.SkillGetExpNum += count;
            break;
        case 7:
            me.SkillUpgradePropertyNum += count;
            break;
        default:
            break;
    }
}

// Finds the first sector whose upper bound is not below the angle. A rotation of 400 is taken as
// 40, which is above 23.61 and not above 68.13, so it gives ITEM_A; exactly 68.13 is still ITEM_A.
DiskLuckyDrawLayer::RewardType DiskLuckyDrawLayer::getRewardType(float rotation) {
    if (rotation >= 360)
        rotation = std::fmod(rotation, 360.0f);
    if (rotation <= 0)
        return STAMINA;
    for (const Sector& sector : kSectors)
        if (rotation <= sector.upTo)
            return sector.type;
    return PUMPKIN;
}

// Keeps the field and the picture in step. The value may grow past 360 during a spin; stopSpin
// wraps it at the end, and readers before that must wrap it themselves, as slowDown does.
void DiskLuckyDrawLayer::setWheelRotation(float rotation) {
    m_fRotation = rotation;
    m_pDisk->setRotation(rotation);
}

// Shows the free button or the paid one, depending on whether the points cover a free spin. It
// also makes the shown button touchable and white again, so a caller that wants the buttons locked
// must lock them after this call.
void DiskLuckyDrawLayer::refreshUI() {
    const int points = player().FreeDiskDrawNeedWinTimes;
    // A count that is an exact multiple of kFreeSpinPoints shows the full number, not 0, because
    // the next free spin then needs a whole new set.
    m_pNeedWins->setString(std::to_string(kFreeSpinPoints - points % kFreeSpinPoints));
    m_pFreeNum->setString(std::to_string(points / kFreeSpinPoints));
    const bool free = points >= kFreeSpinPoints;
    eng::ui::Button* shown = free ? m_pDrawFree : m_pDraw;
    eng::ui::Button* hidden = free ? m_pDraw : m_pDrawFree;
    shown->setVisible(true);
    shown->setTouchEnabled(true);
    shown->setColor(eng::Color3B::WHITE);
    hidden->setVisible(false);
    if (auto* badge = Helper::bind<eng::ui::ImageView>(m_pRoot, "Image_free_badge"))
        badge->setVisible(free);
    for (const char* name : {"Image_price_diamond", "AtlasLabel_price"})
        if (eng::ui::Widget* price = Helper::seekWidgetByName(m_pRoot, name))
            price->setVisible(!free);
}

void DiskLuckyDrawLayer::clearHubTip() {
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
        hub->clearLuckyDrawTip();
}

// The draw buttons act on the press and again on the release, the others on a completed touch. A
// press during a spin is dropped before anything is charged.
void DiskLuckyDrawLayer::buttonClicked(eng::ui::Widget* sender, TouchEventType type) {
    const bool spinButton = sender == m_pDraw || sender == m_pDrawFree;
    if (type == TouchEventType::Began) {
        if (!spinButton || m_bSpinning)
            return;
        Player& me = player();
        if (sender == m_pDraw) {
            if (me.getDiamond() < m_nPrice) {
                if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu) {
                    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
                    Util::showToastLayer(hub, kNoticeZ, {visible.width / 2, visible.height / 2},
                                         ToastLayer::DIAMOND_NOT_ENOUGH);
                    // The store is handed the shortfall, not the price: with a price of 50 and 20
                    // diamonds held, it gets 30.
                    ShopLayer::setDirectPay(ShopLayer::ShopPopDilogType::DIAMOND, m_nPrice - me.getDiamond());
                    hub->showShopLayer();
                }
                return;
            }
            // Payment comes before startSpin and is saved at once, apart from the prize, which is
            // saved when the wheel stops.
            me.updateDiamond(-m_nPrice);
            me.save2Flash();
            refreshHub();
            JniUtil::eventLog("PLAY_CASINO", "ISDIAMOND", "TRUE");
        } else if (me.FreeDiskDrawNeedWinTimes >= kFreeSpinPoints) {
            // The points go with the prize's save.
            me.FreeDiskDrawNeedWinTimes -= kFreeSpinPoints;
            JniUtil::eventLog("PLAY_CASINO", "ISDIAMOND", "FALSE");
        }
        startSpin();
        return;
    }
    if (type != TouchEventType::Ended && type != TouchEventType::Canceled)
        return;
    // A cancelled touch (the finger slid off) lets go of the wheel like a release, and plays nothing.
    if (spinButton)
        releaseSpin();
    if (type == TouchEventType::Canceled)
        return;
    // Closing is refused during a spin for the same reason as in the back handler: the prize is
    // still to be paid.
    if (sender == m_pClose && !m_bSpinning) {
        if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
            hub->hideDiskLuckyDrawLayer();
    } else if (sender == m_pExchange) {
        exchangeStars();
    }
    Util::playSound(kClickSound);
}

// The wheel goes on from the angle where it last stopped, as m_fRotation is not reset. The speed
// drawn here holds for as long as the button is held, since update brakes only after the release.
void DiskLuckyDrawLayer::startSpin() {
    m_bSpinning = true;
    m_bReleased = false;
    m_fSpeed = static_cast<float>(Util::random(kMinStartSpeed, kMaxStartSpeed));
    clearHubTip();
}

void DiskLuckyDrawLayer::releaseSpin() {
    // Only a turning wheel is let go: a refused press leaves the buttons as they are.
    if (!m_bSpinning || m_bReleased)
        return;
    m_bReleased = true;
    // Must come before the two locks, because refreshUI makes the shown button touchable again. It
    // also waits until now to swap the free button for the paid one, so the pressed button isn't
    // hidden under the finger. The locks last until refreshUI runs again from handelGetReward.
    refreshUI();
    setButtonUsable(m_pDraw, false);
    setButtonUsable(m_pDrawFree, false);
    if (m_pRewardImage) {
        m_pRewardImage->removeFromParent();
        m_pRewardImage = nullptr;
    }
    clearHubTip();
}

void DiskLuckyDrawLayer::update(float dt) {
    if (!m_bSpinning)
        return;
    // Counts during the whole spin, held time included, so the first check over the 100-diamond
    // sector usually rolls at once.
    s_checkRewardTime += dt;
    // Turns by speed times time: 400 degrees a second over 0.02 seconds is 8 degrees. The turn
    // comes before the braking, and a speed of 0 or less ends the spin in the same call, so the
    // wheel never runs backwards.
    setWheelRotation(m_fRotation + dt * m_fSpeed);
    if (!m_bReleased)
        return;
    slowDown();
    if (m_fSpeed <= 0)
        stopSpin();
}

// Brakes one step per call, whatever the time passed. From 800 it loses 2.5 a call and needs 200
// calls to reach 300; the factor 0.992 then takes about 287 calls to fall below 30. Below that it
// loses 0.3 a call down to zero, except over the 100-diamond sector, where it may hold its speed
// until a roll lets it brake.
void DiskLuckyDrawLayer::slowDown() {
    if (m_fSpeed > kFastSpeed) {
        m_fSpeed -= kFastStep;
    } else if (m_fSpeed >= kSlowSpeed) {
        // A share of the speed is lost here instead of a fixed amount, so the braking gets gentler
        // as the wheel slows, from 2.4 a call at 300 to about 0.24 at 30.
        m_fSpeed *= kSlowFactor;
    } else if (m_fSpeed <= kCrawlSpeed) {
        // Tested before the sector, so from a speed of 8 down the wheel brakes wherever it is and
        // is sure to stop.
        m_fSpeed -= kCrawlStep;
    } else {
        const float at = m_fRotation >= 360 ? std::fmod(m_fRotation, 360.0f) : m_fRotation;
        const bool overBigDiamonds = at > kDiamond100From && at <= kDiamond100UpTo;
        if (!overBigDiamonds) {
            m_fSpeed -= kCrawlStep;
            return;
        }
        if (s_checkRewardTime > kRedrawSeconds) {
            // The result holds until the next roll, so braking or gliding lasts for a stretch of
            // calls. With one roll in five braking, the wheel often leaves this sector nearly as
            // fast as it came in.
            s_decreaseSpeed = Util::random(1, 100) > kGlideChance;
            s_checkRewardTime = 0;
        }
        if (s_decreaseSpeed)
            m_fSpeed -= kCrawlStep;
    }
}

// The prize follows from the angle alone; nothing is chosen in advance. m_bSpinning is cleared
// first, so the payout runs with the spin already over.
void DiskLuckyDrawLayer::stopSpin() {
    m_bSpinning = false;
    m_fSpeed = 0;
    if (m_fRotation >= 360)
        setWheelRotation(std::fmod(m_fRotation, 360.0f));
    const RewardType sector = getRewardType(m_fRotation);
    // Read before handelGetReward raises the count, as the slot for the flying star is worked out
    // from the old value.
    const int starsBefore = m_nLuckyStarNum;
    showRewardTypeImage(sector);
    handelGetReward(sector);
    Util::playSound(kPrizeSound);
    if (sector != LUCKY_STAR)
        return;
    // A first star (0 before) goes to slot 0. With the stars already full, the minimum keeps it on
    // the last slot, whose old sprite is replaced below.
    const std::size_t slot = static_cast<std::size_t>(std::min(starsBefore + 1, kMaxLuckyStars) - 1);
    if (eng::Sprite* star = eng::Sprite::createWithSpriteFrameName(kStarFrame)) {
        star->setPosition({kStarFlightX, kStarFlightY});
        addChild(star, kStarZ);
        // placeStars would set the star straight into its slot; here it starts at the flight point
        // and is stored in m_stars, so that a later placeStars finds the slot filled.
        const eng::Vec2 target = convertToNodeSpace(m_starSlots[slot]->convertToWorldSpace(
            {m_starSlots[slot]->getContentSize().width / 2, m_starSlots[slot]->getContentSize().height / 2}));
        star->runAction(eng::MoveTo::create(kStarFlightSeconds, target));
        if (m_stars[slot])
            m_stars[slot]->removeFromParent();
        m_stars[slot] = star;
    }
    showStarCard(m_nLuckyStarNum);
    setButtonUsable(m_pExchange, true);
}

// Changes the profile first, then refreshes hub and screen from it, and saves once at the end. The
// refreshUI call is also what unlocks the draw button after a spin.
void DiskLuckyDrawLayer::handelGetReward(int sector) {
    Player& me = player();
    switch (sector) {
        case PUMPKIN: {
            eng::Ref<Card> card = Card::createCard(kPumpkinCamp, kPumpkinKind, false, 1, kPumpkinStars);
            // The box and the new-card registration change together; if no card could be made,
            // neither is touched.
            if (card) {
                me.CardInBox.emplace_back(card);
                CardView::registerNextCardInBox();
            }
            break;
        }
        case STAMINA:
            me.updateStamina(kStamina, true);
            break;
        case DIAMOND_10:
            me.updateDiamond(kSmallDiamonds);
            break;
        case DIAMOND_100:
            me.updateDiamond(kBigDiamonds);
            break;
        case COIN_1000:
            me.updateCoin(kCoins);
            break;
        case LUCKY_STAR:
            // A star won when the count is full leaves it unchanged. The profile gets the same
            // number, from which init restores the stars next time.
            m_nLuckyStarNum = std::min(m_nLuckyStarNum + 1, kMaxLuckyStars);
            me.DiskDrawStarNum = m_nLuckyStarNum;
            break;
        case ITEM_A:
            handelGetProp(m_nItemKindA, 1);
            break;
        case ITEM_B:
            handelGetProp(m_nItemKindB, 1);
            break;
        default:
            break;
    }
    refreshHub();
    refreshUI();
    me.save2Flash();
}

// Must match the payout: item sectors take their picture from the kinds rolled in init, the others
// from kPrizeImages by sector number. Without a usable frame it shows nothing, and the prize is
// still paid.
void DiskLuckyDrawLayer::showRewardTypeImage(int sector) {
    std::string frame;
    if (sector == ITEM_A || sector == ITEM_B)
        frame = getPropImage(sector == ITEM_A ? m_nItemKindA : m_nItemKindB);
    else if (sector >= 0 && sector < static_cast<int>(kPrizeImages.size()))
        frame = localised(kPrizeImages[static_cast<std::size_t>(sector)]);
    eng::Sprite* prize = frame.empty() ? nullptr : eng::Sprite::createWithSpriteFrameName(frame);
    if (!prize)
        return;
    if (m_pRewardImage)
        m_pRewardImage->removeFromParent();
    prize->setPosition({kPrizeX, kPrizeY});
    addChild(prize, kPrizeZ);
    if (eng::Sprite* light = eng::Sprite::createWithSpriteFrameName(kLightFrame)) {
        light->setPosition({prize->getContentSize().width / 2, prize->getContentSize().height / 2});
        // As a child of the prize the light grows with it and goes when it is removed. Z -1 puts
        // it behind the picture, and at 90 degrees a second a full turn takes four seconds.
        prize->addChild(light, -1);
        light->runAction(eng::RepeatForever::create(eng::RotateBy::create(1, kLightDegreesPerSecond)));
    }
    // Starts invisible, grows to 2.5 times its size in 1.2 seconds, holds for 0.5 and settles to
    // normal size in 0.2, 1.9 seconds in all.
    prize->setScale(0);
    prize->runAction(eng::Sequence::create(eng::ScaleTo::create(kPopSeconds, kPopScale),
                                           eng::DelayTime::create(kPopHold),
                                           eng::ScaleTo::create(kSettleSeconds, 1)));
    m_pRewardImage = prize;
}

// Trades all held stars at once. Locking the button first keeps a second tap from trading them
// again.
void DiskLuckyDrawLayer::exchangeStars() {
    const int stars = m_nLuckyStarNum;
    if (stars < 1)
        return;
    setButtonUsable(m_pExchange, false);
    m_pExchangeContent->setVisible(false);
    // placeStars removes sprites by this count, so it is 0 for that call and then restored,
    // because handleGetCard reads it as the card's star number. It goes to 0 for good after the
    // card is granted.
    m_nLuckyStarNum = 0;
    placeStars();
    m_nLuckyStarNum = stars;
    handleGetCard();
    m_nLuckyStarNum = 0;
    player().DiskDrawStarNum = 0;
    // The card and the spent stars are saved together.
    player().save2Flash();
}

void DiskLuckyDrawLayer::handleGetCard() {
    const int stars = m_nLuckyStarNum;
    const int roll = Util::random(1, 100);
    // The bounds add up: 1 to 30 gives a footman, 31 to 60 a shooter, 61 to 80 a rider and 81 to
    // 100 a chariot, or 30, 30, 20 and 20 in a hundred. A roll of 65 gives a rider.
    const int camp = roll <= kFootmanUpTo   ? Unit::UNIT_CAMP_FOOTMAN
                     : roll <= kShooterUpTo ? Unit::UNIT_CAMP_SHOOTER
                     : roll <= kRiderUpTo   ? Unit::UNIT_CAMP_RIDER
                                            : Unit::UNIT_CAMP_CHARIOT;
    // The kind is drawn within the chosen camp and for the star number traded in, so the camp has
    // to be settled first.
    const int kind = Card::getRandomUnitType(camp, stars);
    DrawCardEffectLayer::grantDrawnCard(camp, kind, 1, stars, true);
}
