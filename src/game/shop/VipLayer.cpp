/*
 * Derives the VIP level and the points still missing from the profile's points, and shows them
 * beside a page of privileges that can be browsed apart from the player's own level. `create` runs
 * `init`, which binds the layout's widgets, applies the English pictures when needed, fills the
 * page and starts the per-frame `update`. The arrow buttons change `m_nPage` and call `refreshUI`,
 * which rebuilds texts and visibility from that page and the profile. `update` polls for a paid
 * product and, after a grant, refreshes the hub, an open store and this screen. The hub pointer is
 * checked before it is used, since it can be null.
 */
#include "shop/VipLayer.h"

#include <algorithm>
#include <string>

#include "data/Player.h"
#include "engine/render/Sprite.h"
#include "engine/system/Analytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "menu/MainMenuScene.h"
#include "shop/ShopLayer.h"
#include "ui/common/PopDialogContentFactory.h"
#include "ui/common/PopDialogLayer.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

using eng::ui::Helper;
using eng::ui::ImageView;
using eng::ui::TouchEventType;
using Screen = MainMenuScene::Screen;

constexpr const char* kClickSound = "Audio/MainMenu/button_click";
constexpr const char* kPayEvent = "MainMenuPay";
constexpr const char* kMaxTipFrame = "vip_lv_max.png";
constexpr int kDialogZ = 10;
constexpr eng::Vec2 kFramePosition{480, 315};
constexpr eng::Vec2 kRibbonPosition{480, 539};
// Below the z-order of the ribbon, which is added without one, so the frame is drawn behind it.
constexpr int kFrameZ = -1;
constexpr float kVipTextShift = 70;
// Added to the page number's x on pages 1 to 9 and subtracted on page 10, whose text has two
// digits.
constexpr float kViewLevelNudge = 2;
constexpr float kLevelSpacing = -4;
constexpr float kPaidSpacing = -7;
/// Lines 6 and 7 show from these pages on.
constexpr int kAutoFightPage = 2;
constexpr int kSweepPage = 3;
// English moves.
constexpr float kEnglishTipShift = 7;
constexpr eng::Vec2 kEnglishRightShift{-20, -2};
/// The points to the next level only rise a point: their plate stays where it is in both languages, and the
/// number keeps to the plate's middle.
constexpr eng::Vec2 kEnglishPaidShift{0, 1};
constexpr eng::Vec2 kEnglishLeftShift{-30, -2};

Player& player() {
    return *Player::getInstance();
}

// Relative to the node's present place, so a second call moves it again; the shifts must run once
// per layer.
void moveBy(eng::Node* node, eng::Vec2 by) {
    node->setPosition(node->getPosition() + by);
}

}  // namespace

int VipLayer::getCurVipLv() {
    const int points = Player::getInstance()->VIPPoint;
    // Scans from the top, so the first threshold reached is the highest one. With 65 points,
    // levels 10 to 4 fail (level 4 needs 100) and level 3 matches at 60.
    for (int n = kMaxVipLevel; n >= 1; --n)
        if (points >= VIP_PRICE[static_cast<std::size_t>(n - 1)])
            return n;
    return 0;
}

int VipLayer::getPointsToNextLevel() {
    const int level = getCurVipLv();
    // `VIP_PRICE` is zero-based, so the current level is also the index of the next threshold: 65
    // points give level 3, `VIP_PRICE[3]` is 100 and 35 are missing. Level 10 has no such entry
    // and takes the last one, 500, where the clamp turns any surplus into 0.
    const int next = level < kMaxVipLevel ? VIP_PRICE[static_cast<std::size_t>(level)] : VIP_PRICE.back();
    return std::max(0, next - player().VIPPoint);
}

bool VipLayer::isPrivilegeShown(int line, int page) {
    if (line == 6)
        return page >= kAutoFightPage;
    if (line == 7)
        return page >= kSweepPage;
    return line >= 1 && line <= kLineCount;
}

std::string VipLayer::getPrivilegeText(int line, int page) {
    const std::string s = std::to_string(page);
    // Integer division, so the count rises on every even page: page 1 gives 1, pages 2 and 3 give
    // 2, page 10 gives 6. Only the English wording uses it.
    const std::string tickets = std::to_string(page / 2 + 1);
    const std::string tenths = std::to_string(page * 10);
    if (Util::sUseEnglish) {
        switch (line) {
            case 1:
                return "Unlock Infinite Trail Mode.";
            case 2:
                return "Extra " + tickets + " PVP tickets.";
            case 3:
                return "Extra " + tickets + " Trial tickets.";
            case 4:
                return tenths + "% extra golds for winning.";
            case 5:
                return tenths + "% extra bonus for sign in.";
            case 6:
                return "Enable Auto-combat for all stages";
            case 7:
                return "Unlock Sweep for PVE stages";
            default:
                return {};
        }
    }
    switch (line) {
        case 1:
            return "提前解锁无尽试炼玩法";
        case 2:
            return "竞技场次数增加" + s + "次";
        case 3:
            // Runs from 5% on page 1 to 14% on page 10.
            return "战斗中所有单位属性提高" + std::to_string(page + 4) + "%";
        case 4:
            return "战斗胜利后获得金币增加" + tenths + "%";
        case 5:
            return "每日签到钻石和金币奖励增加" + tenths + "%";
        case 6:
            return "新关卡和未达3星的关卡可自动战斗";
        case 7:
            return "解锁扫荡功能";
        default:
            return {};
    }
}

void VipLayer::registerScreen() {
    MainMenuScene::ScreenFactory factory;
    factory.create = [](const MainMenuScene::ScreenArgs&) -> eng::Layer* { return create(); };
    // The hub hands back a plain layer, so the cast makes sure it is this screen. Passing false
    // keeps the page the player is reading.
    factory.refresh = [](eng::Layer* layer) {
        if (auto* screen = dynamic_cast<VipLayer*>(layer))
            screen->refreshUI(false);
    };
    MainMenuScene::setScreenFactory(Screen::Vip, std::move(factory));
}

VipLayer* VipLayer::create() {
    // The layer is deleted by hand only while `init` can still fail; after `autorelease` the
    // caller must add it to a parent or retain it to keep it alive.
    auto* layer = new VipLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool VipLayer::init() {
    if (!BackkeyInterface::init())
        return false;
    m_nPage = 1;
    return initWidgets();
}

bool VipLayer::initWidgets() {
    m_pRoot = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    if (!m_pRoot)
        return false;
    addChild(m_pRoot);
    setContentSize(m_pRoot->getContentSize());
    // The frame and the ribbon are decoration: a missing picture is skipped and the screen still
    // opens, unlike a missing widget below.
    if (eng::Sprite* frame = eng::Sprite::createWithSpriteFrameName("small_dlg_bg_1.png")) {
        frame->setPosition(kFramePosition);
        m_pRoot->addChild(frame, kFrameZ);
    }
    if (eng::Sprite* ribbon = eng::Sprite::createWithSpriteFrameName("small_dlg_title_bg_red.png")) {
        ribbon->setPosition(kRibbonPosition);
        m_pRoot->addChild(ribbon);
    }
    const auto image = [this](const char* name) {
        return Helper::bind<ImageView>(m_pRoot, kLayoutFile, name);
    };
    const auto atlas = [this](const char* name) {
        return Helper::bind<eng::ui::TextAtlas>(m_pRoot, kLayoutFile, name);
    };
    const auto button = [this](const char* name) {
        return Helper::bind<eng::ui::Button>(m_pRoot, kLayoutFile, name);
    };
    m_pClose = button("Button_close");
    m_pUpgrade = button("Button_upgrade");
    m_pLeft = button("Button_view_left");
    m_pRight = button("Button_view_right");
    m_pCurLevel = atlas("AtlasLabel_cur_lv");
    m_pViewLevel = atlas("AtlasLabel_view_lv");
    m_pPaid = atlas("AtlasLabel_paid");
    m_pTotal = atlas("AtlasLabel_total");
    m_pTip = image("Image_tip");
    m_pRight6 = image("Image_vip_right6");
    m_pRight7 = image("Image_vip_right7");
    m_pTitle = image("Image_title");
    m_pVipText = image("Image_vip_text");
    // Every pointer kept as a member must be found, or `init` fails and `create` returns null.
    // That is why the other methods use these members without null checks; a newly added widget
    // belongs in this test too.
    bool bound = m_pClose && m_pUpgrade && m_pLeft && m_pRight && m_pCurLevel && m_pViewLevel && m_pPaid &&
                 m_pTotal && m_pTip && m_pRight6 && m_pRight7 && m_pTitle && m_pVipText;
    for (int i = 0; i < kLineCount; ++i) {
        m_lines[static_cast<std::size_t>(i)] =
            Helper::bind<eng::ui::Text>(m_pRoot, kLayoutFile, "Label_vip_text" + std::to_string(i + 1));
        bound = bound && m_lines[static_cast<std::size_t>(i)];
    }
    if (!bound)
        return false;
    for (eng::ui::Text* line : m_lines) line->setFontName(GameConstants::FONT_RESOURCE);
    if (ImageView* need = image("Image_vip_need"))
        need->setVisible(false);
    m_pTotal->setVisible(false);
    m_pVipText->setPositionX(m_pVipText->getPositionX() + kVipTextShift);
    m_pViewLevel->setPositionX(m_pViewLevel->getPositionX() + kVipTextShift);
    // Recorded after the shift above, as the base that `refreshUI` nudges from. Reading it earlier
    // would make the first refresh undo the shift.
    m_fViewLevelX = m_pViewLevel->getPositionX();
    m_pClose->addTouchEventListener(
        [this](eng::ui::Widget* sender, TouchEventType type) { CloseButtonClicked(sender, type); });
    m_pUpgrade->addTouchEventListener(
        [this](eng::ui::Widget* sender, TouchEventType type) { UpgradeButtonClicked(sender, type); });
    m_pLeft->addTouchEventListener(
        [this](eng::ui::Widget* sender, TouchEventType type) { PreLvButtonClicked(sender, type); });
    m_pRight->addTouchEventListener(
        [this](eng::ui::Widget* sender, TouchEventType type) { NextLvButtonClicked(sender, type); });
    // Level 0 has no page of its own, so a player without a level starts on page 1.
    m_nPage = std::max(1, getCurVipLv());
    // Must come before the first refresh: at the top level `refreshUI` replaces the tip picture,
    // and loading the English tip afterwards would cover it.
    if (Util::sUseEnglish)
        useEnglishPictures();
    refreshUI(false);
    // Without this `update` is not called each frame, and purchases would not be picked up while
    // the screen is open.
    scheduleUpdate();
    return true;
}

// Runs once from `initWidgets`, after the members are bound. The images bound here by name are
// optional and are skipped when absent, whereas the members are known to exist.
void VipLayer::useEnglishPictures() {
    m_pTitle->loadTexture("en_en_vip_title.png");
    if (ImageView* level = Helper::bind<ImageView>(m_pRoot, kLayoutFile, "Image_lv_text"))
        level->loadTexture("en_vip_lv_text.png");
    m_pTip->loadTexture("en_vip_tip.png");
    m_pTip->setPositionX(m_pTip->getPositionX() + kEnglishTipShift);
    for (int i = 1; i <= kLineCount; ++i) {
        const std::string n = std::to_string(i);
        if (ImageView* right = Helper::bind<ImageView>(m_pRoot, kLayoutFile, "Image_vip_right" + n)) {
            right->loadTexture("en_vip_right" + n + ".png");
            moveBy(right, kEnglishRightShift);
        }
    }
    moveBy(m_pPaid, kEnglishPaidShift);
    m_pUpgrade->loadTextureNormal("en_buy_vip_button.png");
    moveBy(m_pLeft, kEnglishLeftShift);
}

void VipLayer::refreshUI(bool toCurrentLevel) {
    const int level = getCurVipLv();
    if (toCurrentLevel)
        m_nPage = std::max(1, level);
    m_pCurLevel->setSpacing(kLevelSpacing);
    m_pCurLevel->setString(std::to_string(level));
    m_pViewLevel->setSpacing(kLevelSpacing);
    m_pViewLevel->setString(std::to_string(m_nPage));
    // Set from the stored base, not from the current position, so repeated refreshes don't let the
    // number drift: page 9 stands at base + 2, page 10 at base - 2.
    m_pViewLevel->setPositionX(m_fViewLevelX + (m_nPage < kMaxVipLevel ? kViewLevelNudge : -kViewLevelNudge));
    m_pPaid->setSpacing(kPaidSpacing);
    m_pPaid->setString(std::to_string(getPointsToNextLevel()));
    m_pTotal->setSpacing(kLevelSpacing);
    // Page n reads entry n - 1, so `m_nPage` must stay within 1 to 10; the arrow handlers and the
    // clamp to 1 keep it there.
    m_pTotal->setString(std::to_string(VIP_PRICE[static_cast<std::size_t>(m_nPage - 1)]));
    for (int line = 1; line <= kLineCount; ++line) {
        eng::ui::Text* text = getLine(line);
        text->setString(getPrivilegeText(line, m_nPage));
        text->setVisible(isPrivilegeShown(line, m_nPage));
    }
    m_pRight6->setVisible(isPrivilegeShown(6, m_nPage));
    m_pRight7->setVisible(isPrivilegeShown(7, m_nPage));
    // Depends on the player's level, not on the page being viewed. There is no opposite branch, so
    // once applied this look stays for the life of the layer.
    if (level >= kMaxVipLevel) {
        m_pTip->loadTexture(kMaxTipFrame);
        m_pPaid->setVisible(false);
        if (ImageView* plate = Helper::bind<ImageView>(m_pRoot, kLayoutFile, "Image_paid_bg"))
            plate->setVisible(false);
        // The grey tint reaches the button's child nodes only when colour cascades.
        m_pUpgrade->setCascadeColorEnabled(true);
        m_pUpgrade->setTouchEnabled(false);
        m_pUpgrade->setColor(eng::Color3B::GRAY);
    }
}

void VipLayer::update(float) {
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    // Asked on every frame; `kNone` means that nothing was waiting, and the frame ends there.
    const PaidGrant grant = ShopLayer::takePaidProduct(this, hub);
    if (grant.index == PaymentReports::kNone)
        return;
    if (grant.vipRose) {
        // The dialog's content and OK handling come from this layer, through
        // `createPopDialogContent` and `popDialogOkButtonClicked`.
        Util::showPopDialog(this, this, kDialogZ, PopDialogLayer::OK_ONLY);
        if (hub)
            hub->checkVip();
    }
    if (grant.card)
        ShopLayer::revealGrantedCard(grant.card);
    if (hub) {
        const MainMenuScene::ScreenFactory& store = MainMenuScene::getScreenFactory(Screen::Shop);
        // The store can be open at the same time as this screen and would go on showing values
        // from before the grant. The open check comes before its slot is dereferenced.
        if (store.refresh && hub->isOpen(Screen::Shop))
            store.refresh(*hub->getScreenSlot(Screen::Shop));
        hub->refreshUI();
    }
    // Turns to the player's current level, so a level just gained is shown even if another page
    // was being read.
    refreshUI(true);
    eng::Analytics::event(kPayEvent);
    ShopLayer::playGrantSound(grant);
}

void VipLayer::CloseButtonClicked(eng::ui::Widget*, TouchEventType type) {
    // A touch reports several phases; acting on the final one alone gives one action per click.
    // The other button handlers do the same.
    if (type != TouchEventType::Ended)
        return;
    Util::playSound(kClickSound);
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
        hub->hideVipLayer();
}

void VipLayer::UpgradeButtonClicked(eng::ui::Widget*, TouchEventType type) {
    if (type != TouchEventType::Ended)
        return;
    Util::playSound(kClickSound);
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
        hub->showMissionLayer(true);
}

void VipLayer::PreLvButtonClicked(eng::ui::Widget*, TouchEventType type) {
    if (type != TouchEventType::Ended)
        return;
    Util::playSound(kClickSound);
    // Page 1 is the lowest; going below it would index before the start of `VIP_PRICE`. The click
    // still sounds at the limit.
    if (m_nPage > 1) {
        --m_nPage;
        refreshUI(false);
    }
}

void VipLayer::NextLvButtonClicked(eng::ui::Widget*, TouchEventType type) {
    if (type != TouchEventType::Ended)
        return;
    Util::playSound(kClickSound);
    // Stops at page 10, the last entry of `VIP_PRICE`.
    if (m_nPage < kMaxVipLevel) {
        ++m_nPage;
        refreshUI(false);
    }
}

eng::Ref<eng::Node> VipLayer::createPopDialogContent() {
    return PopDialogContentFactory::createContent(PopDialogContentFactory::GAIN_VIP, 0);
}

void VipLayer::popDialogOkButtonClicked() {
    Util::playSound(kClickSound);
}
