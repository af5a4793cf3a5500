/*
 * Fills the level-up notice from two sets of static figures. One set is recorded before the
 * experience is added and the other on opening; being static, the first outlasts the time in which
 * no notice exists yet. Opening records the after values, builds the layout, binds and styles its
 * texts, writes the English captions if that language is on, and then writes the figures and the
 * unlocked feature. The notice and its grey layer are siblings under one parent, so closing has to
 * take both away.
 */
#include "menu/RankLevelUpLayer.h"

#include "battle/Fort.h"
#include "data/Player.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/system/Analytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "util/Util.h"

namespace {

/// The fourteen texts by layout name, in the order of the notice's text list.
constexpr std::array<const char*, RankLevelUpLayer::kTextCount> kTextNames = {
    "RankLvLabel",          "StaminaLabel",
    "StaminaLimitLabel",    "CityLvLabel",
    "PreLvLabel",           "CurrentLvLabel",
    "PreStaminaLabel",      "CurrentStaminaLabel",
    "PreStaminaLimitLabel", "CurrentStaminaLimitLabel",
    "PreCityLvLimitLabel",  "CurrentCityLimitLabel",
    "UnlockLabel",          "UnlockDetailLabel",
};
constexpr const char* kCloseName = "Button_close";
constexpr const char* kTitleName = "Image_22";

constexpr int kTextSize = 24;
constexpr int kOutline = 2;
constexpr eng::Color4B kAfterOutline{19, 91, 7, 255};
constexpr eng::Color4B kOtherOutline{131, 88, 12, 255};

constexpr const char* kBackdropFrame = "small_dlg_bg_2.png";
constexpr eng::Vec2 kBackdropPosition{480, 330};
constexpr float kBackdropScaleX = 1.3f, kBackdropScaleY = 1.6f;
constexpr int kBackdropZ = -3;

constexpr const char* kEnglishTitle = "en_rank_lv_up_text.png";
constexpr float kStaminaLimitShift = 90, kCityLimitShift = 55, kUnlockShift = 20;

constexpr float kPopStart = 0.01f;
constexpr const char* kOpenSound = "Audio/MainMenu/team_upgrade";
constexpr const char* kCloseSound = "Audio/MainMenu/back_click";

void moveLeft(eng::ui::Text* text, float by) {
    text->setPositionX(text->getPositionX() - by);
}

}  // namespace

// ----- Figures -----

void RankLevelUpLayer::getPreStatus() {
    const Player& player = *Player::getInstance();
    s_nPreRankLv = player.Rank;
    s_nPreStamina = player.Stamina;
    s_nPreStaminaLimit = player.getFullStamina();
    s_nPreCityLv = Fort::getMaxLv();
}

void RankLevelUpLayer::getCurrentStatus() {
    const Player& player = *Player::getInstance();
    s_nCurrentRankLv = player.Rank;
    s_nCurrentStamina = player.Stamina;
    s_nCurrentStaminaLimit = player.getFullStamina();
    s_nCurrentCityLv = Fort::getMaxLv();
}

// ----- Opening -----

RankLevelUpLayer* RankLevelUpLayer::showRankLvUpLayer(eng::Node* parent) {
    // The statics must hold the after values before setAllLabelStrings reads them below.
    getCurrentStatus();
    RankLevelUpLayer* notice = create();
    if (!notice || !parent)
        return nullptr;
    // Has to follow create, whose init writes "None" as the unlock detail in English; at the
    // levels that open a feature its name then replaces that text.
    notice->setAllLabelStrings();
    parent->addChild(notice, kNoticeZ);
    // The grey layer hangs on the parent, not on the notice, so removing the notice would leave it
    // on screen. The pointer kept here is how close finds it.
    notice->m_pGrayLayer = Util::showGrayLayer(parent, kGrayLayerZ, false, true);
    Util::showPopAction(notice, kPopStart, 1);
    return notice;
}

RankLevelUpLayer* RankLevelUpLayer::create() {
    return eng::create<RankLevelUpLayer>();
}

bool RankLevelUpLayer::init() {
    if (!BackkeyInterface::init())
        return false;
    initWidgets();
    // initWidgets returns nothing, so the button stands for its result: it is null when the layout
    // did not load and when the layout has no such button. Both cases fail here, before the sound
    // and the level report.
    if (!m_pCloseButton)
        return false;
    Util::playSound(kOpenSound);
    eng::Analytics::setUserLevel(Util::TtoS(Player::getInstance()->Rank));
    return true;
}

void RankLevelUpLayer::initWidgets() {
    eng::ui::Widget* root = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    if (!root)
        return;
    addChild(root);
    setContentSize(root->getContentSize());
    bindTexts(root);
    m_pTitle = eng::ui::Helper::bind<eng::ui::ImageView>(root, kTitleName);
    m_pCloseButton = eng::ui::Helper::bind<eng::ui::Button>(root, kCloseName);
    if (m_pCloseButton)
        m_pCloseButton->addTouchEventListener([this](eng::ui::Widget* sender, eng::ui::TouchEventType type) {
            rankLvUpCloseButtonCallback(sender, type);
        });
    // Works through m_texts, so it has to come after bindTexts.
    styleTexts();
    addBackdrop(root);
    if (Util::sUseEnglish)
        useEnglishTexts();
}

void RankLevelUpLayer::bindTexts(eng::ui::Widget* root) {
    // m_texts and kTextNames share one index, and the ties below hand out members by that same
    // index. A name moved in one place alone would put a figure beside the wrong caption: index 4,
    // "PreLvLabel", must end up in m_pPreLvLabel.
    for (std::size_t i = 0; i < kTextCount; ++i)
        m_texts[i] = eng::ui::Helper::bind<eng::ui::Text>(root, kTextNames[i]);
    std::tie(m_pRankLvLabel, m_pStaminaLabel, m_pStaminaLimitLabel, m_pCityLvLabel) =
        std::tie(m_texts[0], m_texts[1], m_texts[2], m_texts[3]);
    std::tie(m_pPreLvLabel, m_pCurrentLvLabel, m_pPreStaminaLabel, m_pCurrentStaminaLabel) =
        std::tie(m_texts[4], m_texts[5], m_texts[6], m_texts[7]);
    std::tie(m_pPreStaminaLimitLabel, m_pCurrentStaminaLimitLabel, m_pPreCityLvLimitLabel,
             m_pCurrentCityLimitLabel) = std::tie(m_texts[8], m_texts[9], m_texts[10], m_texts[11]);
    std::tie(m_pUnlockLabel, m_pUnlockDetail) = std::tie(m_texts[12], m_texts[13]);
}

void RankLevelUpLayer::styleTexts() {
    // The four after figures get the dark green outline; captions, before figures and unlock texts
    // get the brown one.
    const std::array after = {m_pCurrentLvLabel, m_pCurrentStaminaLabel, m_pCurrentStaminaLimitLabel,
                              m_pCurrentCityLimitLabel};
    for (eng::ui::Text* text : m_texts) {
        if (!text)
            continue;
        Util::setFontNameAndSize(text, kTextSize);
        // Compares pointers, not contents. A missing after label is null in the array too, but
        // null texts have been skipped by now and cannot match it.
        const bool isAfter = std::ranges::find(after, text) != after.end();
        text->enableOutline(isAfter ? kAfterOutline : kOtherOutline, kOutline);
    }
}

void RankLevelUpLayer::addBackdrop(eng::ui::Widget* root) {
    eng::Sprite* backdrop = eng::Sprite::createWithSpriteFrameName(kBackdropFrame);
    if (!backdrop)
        return;
    backdrop->setPosition(kBackdropPosition);
    backdrop->setScaleX(kBackdropScaleX);
    backdrop->setScaleY(kBackdropScaleY);
    root->addChild(backdrop, kBackdropZ);
}

void RankLevelUpLayer::useEnglishTexts() {
    if (m_pTitle)
        m_pTitle->loadTexture(kEnglishTitle);
    // All or nothing: if one of the six is missing, the captions keep the layout's wording and
    // places. The title above is changed regardless.
    if (!m_pRankLvLabel || !m_pStaminaLabel || !m_pStaminaLimitLabel || !m_pCityLvLabel || !m_pUnlockLabel ||
        !m_pUnlockDetail)
        return;
    m_pRankLvLabel->setString("Team Lv: ");
    m_pStaminaLabel->setString("Stamina: ");
    m_pStaminaLimitLabel->setString("Stamina Limit: ");
    // Shifts count from the current position, so running this method twice on one notice would
    // move the captions twice.
    moveLeft(m_pStaminaLimitLabel, kStaminaLimitShift);
    m_pCityLvLabel->setString("Castle Lv Limit: ");
    moveLeft(m_pCityLvLabel, kCityLimitShift);
    m_pUnlockLabel->setString("Unlocked: ");
    moveLeft(m_pUnlockLabel, kUnlockShift);
    m_pUnlockDetail->setString("None");
}

void RankLevelUpLayer::setAllLabelStrings() {
    const std::array<std::pair<eng::ui::Text*, int>, 8> figures = {{
        {m_pPreLvLabel, s_nPreRankLv},
        {m_pCurrentLvLabel, s_nCurrentRankLv},
        {m_pPreStaminaLabel, s_nPreStamina},
        {m_pCurrentStaminaLabel, s_nCurrentStamina},
        {m_pPreStaminaLimitLabel, s_nPreStaminaLimit},
        {m_pCurrentStaminaLimitLabel, s_nCurrentStaminaLimit},
        {m_pPreCityLvLimitLabel, s_nPreCityLv},
        {m_pCurrentCityLimitLabel, s_nCurrentCityLv},
    }};
    for (const auto& [text, value] : figures)
        if (text)
            text->setString(Util::TtoS(value));
    if (!m_pUnlockDetail)
        return;
    const bool english = Util::sUseEnglish;
    // Compares for equality with the level reached: 3 names the arena and 20 the trial. At other
    // levels, such as 4, the detail keeps what it had, which is "None" in English and the layout's
    // own text otherwise.
    if (s_nCurrentRankLv == kArenaLevel)
        m_pUnlockDetail->setString(english ? "Arena" : "竞技场");
    else if (s_nCurrentRankLv == kTrialLevel)
        m_pUnlockDetail->setString(english ? "Trial" : "英雄的试炼");
}

// ----- Closing -----

void RankLevelUpLayer::rankLvUpCloseButtonCallback(eng::ui::Widget* /*sender*/,
                                                   eng::ui::TouchEventType type) {
    // Touch events other than the release over the button, such as its start, are ignored.
    if (type == eng::ui::TouchEventType::Ended)
        close();
}

void RankLevelUpLayer::closeByBackKey() {
    close();
}

void RankLevelUpLayer::close() {
    // A second tap or press during the closing animation finds the notice closing and does nothing.
    if (isClosing())
        return;
    // The member is cleared before the layer is removed, so getGrayLayer gives null from here on
    // and no pointer to a removed layer is left.
    if (eng::LayerColor* gray = std::exchange(m_pGrayLayer, nullptr))
        gray->removeFromParentAndCleanup(true);
    Util::hideLayer(this, nullptr);
    Util::playSound(kCloseSound);
}
