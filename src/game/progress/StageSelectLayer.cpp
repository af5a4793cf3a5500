/*
 * Opens the stage map and keeps its icons, tabs, badges and pointer in step with
 * `Chapter::s_gameDifficulty`, the shared static that `create` sets before anything is built.
 * Control runs from the hub's factory to `create` and `init`, which settles the chapter, binds the
 * layout's widgets, builds the icons and only then shows a tip. `refreshStageIcons` replaces the
 * icons as a set, then scrolls the row, then places the pointer, because each step needs the one
 * before it. Icons and widgets are held as plain pointers into the node tree, so the pointers must
 * be dropped whenever the nodes are removed.
 */
#include "progress/StageSelectLayer.h"

#include <algorithm>
#include <string>

#include "data/Chapter.h"
#include "data/Player.h"
#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ScrollView.h"
#include "menu/MainMenuScene.h"
#include "ui/common/Tutorial.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

constexpr const char* kScrollViewName = "ScrollView_stage_icon";
constexpr const char* kBackButtonName = "Button_back";
constexpr const char* kChapterTitleName = "Image_stage_name";
constexpr const char* kChapterMapName = "Image_chapter_map";
// Completed with 1 to 15 for the placeholders and 1 to 6 for the chapter buttons; `bindWidgets`
// fails when the layout lacks one of them.
constexpr const char* kPlaceholderPrefix = "Image_stage_icon_";
constexpr const char* kChapterButtonPrefix = "Button_chapter_";
// The position in both tab lists is the difficulty number, since `m_tabs` is filled in this order
// and compared with `Chapter::s_gameDifficulty`.
constexpr std::array<const char*, 3> kTabNames = {"Button_normal", "Button_hard", "Button_hell"};
constexpr std::array<const char*, 3> kEnglishTabs = {"en_stage_normal_btn", "en_stage_hard_btn",
                                                     "en_stage_hell_btn"};
constexpr const char* kChapterMapFile = "UI/MainMenu/StageSelectLayer/stage_map_";
constexpr int kChapterTitleSize = 28;
constexpr int kFrameZ = 0;

// The pointer of a map opened on one stage.
constexpr const char* kArrowFrame = "stage_arrow_down.png";
constexpr const char* kPointTipFrame = "stage_select_tip.png";
constexpr eng::Vec2 kArrowLift{0, 80};
constexpr float kArrowScale = 0.5f;
constexpr int kArrowZ = 20;
constexpr int kPointTipZ = 2;
constexpr float kBobHeight = 15;
constexpr float kPulseSeconds = 0.5f;
constexpr float kPulseLow = 0.8f;
constexpr float kPulseHigh = 0.9f;

// Badges of finished chapters.
constexpr eng::Vec2 kBadgeInset{6, 8};
// Has to equal the constant of the same name in the icon code: this one shows the tutorial
// pointer, the other ends that step when a stage is tapped.
constexpr int kTutorialMapStep = 19;
constexpr int kHardTipStars = 15;
constexpr int kTipMission = 2;

constexpr const char* kBackSound = "Audio/MainMenu/back_click";

}  // namespace

// The hub gets two callbacks. The back one casts without a check, so it may only be given a layer
// that this factory's `create` made; it passes no sender because the handler ignores it, and
// `Ended` because the handler acts on nothing else.
void StageSelectLayer::registerScreen() {
    MainMenuScene::ScreenFactory factory;
    factory.create = [](const MainMenuScene::ScreenArgs& args) -> eng::Layer* {
        return create(args.difficulty, args.stage, args.type);
    };
    factory.back = [](eng::Layer* layer) {
        static_cast<StageSelectLayer*>(layer)->backButtonClicked(nullptr, eng::ui::TouchEventType::Ended);
    };
    MainMenuScene::setScreenFactory(MainMenuScene::Screen::StageSelect, std::move(factory));
}

// The chosen stage, type and difficulty are set before `init`, which reads them. The difficulty is
// a static, so opening a map changes it for the whole game; 5 is held to 2 and -1 to 0, which
// keeps it a valid index into the three tabs.
StageSelectLayer* StageSelectLayer::create(int difficulty, int stage, int type) {
    auto* map = new StageSelectLayer();
    // A progress beyond the campaign (or before it) opens the map on its last (or first) stage.
    map->m_nGivenStage = std::clamp(stage, 1, kChapterCount * kStageCount);
    map->m_nSelectType = type;
    Chapter::s_gameDifficulty = static_cast<Chapter::GameDifficulty>(std::clamp(difficulty, 0, 2));
    // A map that fails to build has not been autoreleased yet, so it is deleted directly; one that
    // succeeds is autoreleased and lives on only if the caller keeps or adds it.
    if (!map->init()) {
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

bool StageSelectLayer::init() {
    if (!BackkeyInterface::init())
        return false;
    m_focusedTitle = eng::Color3B::WHITE;
    m_unfocusedTitle = kUnfocusedTitle;
    const auto [chapter, mission] = Chapter::convertStage2ChapterAndMission(m_nGivenStage);
    m_nGivenChapter = chapter;
    m_nGivenMission = mission;
    // Only the chapter half is filled in; the mission half keeps its -1 here, and `rememberStage`
    // sets both on a tap.
    m_remembered[Chapter::s_gameDifficulty].first = chapter;
    initCurrentChapterNo();
    eng::ui::Widget* root = eng::ui::LayoutReader::widgetFromFile(kLayoutFile);
    // `bindWidgets` also hangs the clear badges on the chapter buttons, which read the progress,
    // so it comes after `initCurrentChapterNo`.
    if (!root || !bindWidgets(root))
        return false;
    addChild(root);
    setContentSize(root->getContentSize());
    addCommonFrame(kFrameZ, true, true, 0);
    // The number is used as an index just below; a 0 would read before the first button, so it
    // becomes 1 and selects button 0.
    m_nCurrentChapterNo = std::max(m_nCurrentChapterNo, 1);
    setChapterButtonFocus(m_chapterButtons[m_nCurrentChapterNo - 1]);
    // No force is needed: the shown chapter starts at 0, which matches no real chapter, so the
    // first call builds the icons. The tips follow because they may point at one of them.
    refreshStageIcons(m_nGivenChapter, m_nGivenStage, false);
    showOpeningTips();
    return true;
}

bool StageSelectLayer::bindWidgets(eng::ui::Widget* root) {
    using eng::ui::Helper;
    m_pScrollView = Helper::bind<eng::ui::ScrollView>(root, kScrollViewName);
    m_pChapterTitle = Helper::bind<eng::ui::ImageView>(root, kChapterTitleName);
    m_pChapterMap = Helper::bind<eng::ui::ImageView>(root, kChapterMapName);
    auto* back = Helper::bind<eng::ui::Button>(root, kBackButtonName);
    // The chapter map is left out of this check on purpose of use: `loadChapterArt` tests it for
    // null, while the scroll view and title are used without a test.
    if (!m_pScrollView || !m_pChapterTitle || !back)
        return false;
    back->addTouchEventListener(
        [this](eng::ui::Widget* sender, eng::ui::TouchEventType type) { backButtonClicked(sender, type); });
    for (int n = 1; n <= kStageCount; ++n) {
        auto* placeholder = Helper::bind<eng::ui::Widget>(root, kPlaceholderPrefix + std::to_string(n));
        if (!placeholder)
            return false;
        // A placeholder only lends its position to an icon, so the layout decides where the stages
        // stand. The list is in stage order: entry n - 1 belongs to mission n.
        placeholder->setVisible(false);
        m_placeholders.push_back(placeholder);
    }
    bindTabs(root);
    if (!bindChapterButtons(root))
        return false;
    // `bindTabs` returns nothing and stops at the first missing tab, so this check is what turns a
    // missing tab into a failed `init`.
    return std::all_of(m_tabs.begin(), m_tabs.end(), [](auto* tab) { return tab != nullptr; });
}

void StageSelectLayer::bindTabs(eng::ui::Widget* root) {
    using eng::ui::TouchEventType;
    using eng::ui::Widget;
    // All three tabs are bound before a listener is attached, because the listeners and
    // `setDifficultyTabState` use the tabs without testing for null.
    for (std::size_t d = 0; d < m_tabs.size(); ++d) {
        m_tabs[d] = eng::ui::Helper::bind<eng::ui::Button>(root, kTabNames[d]);
        if (!m_tabs[d])
            return;
        if (Util::sUseEnglish)
            m_tabs[d]->loadTextures(std::string(kEnglishTabs[d]) + ".png",
                                    std::string(kEnglishTabs[d]) + "_pressed.png", "");
    }
    m_tabs[Chapter::NORMAL]->addTouchEventListener(
        [this](Widget* sender, TouchEventType type) { normalButtonClicked(sender, type); });
    m_tabs[Chapter::HARD]->addTouchEventListener(
        [this](Widget* sender, TouchEventType type) { hardButtonClicked(sender, type); });
    m_tabs[Chapter::HELL]->addTouchEventListener(
        [this](Widget* sender, TouchEventType type) { hellButtonClicked(sender, type); });
    setDifficultyTabState();
}

bool StageSelectLayer::bindChapterButtons(eng::ui::Widget* root) {
    for (int k = 1; k <= kChapterCount; ++k) {
        auto* button = eng::ui::Helper::bind<eng::ui::Button>(root, kChapterButtonPrefix + std::to_string(k));
        if (!button)
            return false;
        button->setTitleFontName(GameConstants::FONT_RESOURCE);
        button->setTitleFontSize(kChapterTitleSize);
        if (Util::sUseEnglish)
            button->loadTextures("en_stage_button_normal" + std::to_string(k) + ".png",
                                 "en_stage_button_pressed" + std::to_string(k) + ".png", "");
        button->addTouchEventListener([this](eng::ui::Widget* sender, eng::ui::TouchEventType type) {
            chapterButtonClicked(sender, type);
        });
        m_chapterButtons.push_back(button);
    }
    // The badges index the button list from 0 to 5, so they can be added only once the loop has
    // filled it.
    addChapterClearIcons();
    return true;
}

// At most one tip is shown, and the one for the hard tab goes first. Its condition counts the
// entries of `NormalStar`, not the stars in them: 15 entries are enough, whatever their values.
void StageSelectLayer::showOpeningTips() {
    Player* player = Player::getInstance();
    if (static_cast<int>(player->NormalStar.size()) >= kHardTipStars && !player->ShowHardStageTip) {
        Tutorial::showClickTip(this, m_tabs[Chapter::HARD], false, false, Tutorial::ARROW_BELOW);
        m_bHardTabTip = true;
    } else if (Tutorial::s_tutorialStep == kTutorialMapStep && m_icons.size() >= kTipMission) {
        // Stage 2 may still be locked when the first battle's lesson was left half way: the pointer then
        // goes to stage 1, or it would trap the player on a stage that cannot be tapped.
        StageIcon* target = m_icons[kTipMission - 1];
        if (target->isLockedIn(Chapter::s_gameDifficulty))
            target = m_icons.front();
        Tutorial::showClickTip(this, target, false, true, Tutorial::ARROW_ABOVE);
    }
}

// Once the hub has hidden the map, the rest uses only the local `hub` pointer and statics. Code
// added after that call should not touch members either, as the map may no longer be alive.
void StageSelectLayer::backButtonClicked(eng::Object* /*sender*/, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::Ended)
        return;
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    if (!hub)
        return;
    hub->hideStageSelectLayer();
    // The card evolution screen under the map shows the materials again, some of which a battle may
    // have brought.
    if (hub->isOpen(MainMenuScene::Screen::CardEvolve)) {
        const auto& evolve = MainMenuScene::getScreenFactory(MainMenuScene::Screen::CardEvolve);
        if (evolve.refresh)
            evolve.refresh(*hub->getScreenSlot(MainMenuScene::Screen::CardEvolve));
    }
    Util::playSound(kBackSound);
}

// Takes the same path as the button, so the back key also refreshes the card evolution screen and
// plays the sound.
void StageSelectLayer::closeByBackKey() {
    backButtonClicked(this, eng::ui::TouchEventType::Ended);
}

// Each icon keeps the difficulty it was created with, so showing the same chapter in another
// difficulty needs `forced`; otherwise the early return leaves the old icons in place.
void StageSelectLayer::refreshStageIcons(int chapter, int highlight, bool forced) {
    if (chapter == m_nShownChapter && !forced)
        return;
    // The selected icon is about to be removed, and `rememberStage` would otherwise call into it
    // on the next tap. The arrow and tip are children of the map itself, not of the row, so they
    // are removed by tag.
    m_pSelectedIcon = nullptr;
    removeChildByTag(kArrowTag);
    removeChildByTag(kPointTipTag);
    for (StageIcon* icon : m_icons) icon->removeFromParent();
    m_icons.clear();
    m_nShownChapter = chapter;
    loadChapterArt(chapter);
    StageIcon* marked = nullptr;
    for (int n = 1; n <= kStageCount; ++n) {
        StageIcon* icon = StageIcon::create(this, chapter, n, Chapter::s_gameDifficulty);
        // An icon that could not be created leaves a gap in the row; the other stages keep their
        // places, since positions come from the mission number and not from the list size.
        if (!icon)
            continue;
        icon->setPosition(m_placeholders[n - 1]->getPosition());
        m_pScrollView->addChild(icon);
        m_icons.push_back(icon);
        // Numbers stages across chapters: chapter 3, mission 4 gives 2 * 15 + 4 = 34, the form in
        // which `highlight` arrives.
        const int stage = (chapter - 1) * kStageCount + n;
        // A pointing map ignores `highlight` and gives the stage it was opened for the pressed
        // look instead. No icon counts as selected then, so `m_pSelectedIcon` stays null until a
        // tap.
        if (m_nSelectType == STAGE_SELECT_POINT) {
            if (n == m_nGivenMission && chapter == m_nGivenChapter) {
                icon->showPressed(true);
                marked = icon;
            }
        } else if (stage == highlight) {
            icon->showIconSelectedTip();
            m_pSelectedIcon = icon;
            marked = icon;
        }
    }
    scrollToIcon(marked);
    // The pointer stands on the map, so it goes where the icon shows once the row has scrolled.
    if (m_nSelectType == STAGE_SELECT_POINT && marked)
        addPointer(marked);
}

void StageSelectLayer::scrollToIcon(const StageIcon* icon) {
    // The row is wider than the view: the marked stage comes to the middle as far as the row reaches,
    // and a chapter without one shows its first stages.
    constexpr float kWholeRangePercent = 100;  // the scroll view takes its offsets in percent of the range
    float percent = 0;
    const float range = m_pScrollView->getInnerContainerSize().width - m_pScrollView->getContentSize().width;
    // With a view 800 wide and a row of 2000 the range is 1200, so an icon at x 1000 gives (1000 -
    // 400) / 1200 = 50 percent. An icon at x 100 gives -25, beyond the row's start. A row no wider
    // than the view stays at 0, which also avoids dividing by zero.
    if (icon && range > 0)
        percent =
            (icon->getPositionX() - m_pScrollView->getContentSize().width / 2) / range * kWholeRangePercent;
    m_pScrollView->jumpToPercentHorizontal(percent);
}

void StageSelectLayer::loadChapterArt(int chapter) {
    // Art exists by chapter number up to 6, so a higher chapter shows the art of the last one.
    const std::string n = std::to_string(std::min(chapter, kChapterCount));
    m_pChapterTitle->loadTexture((Util::sUseEnglish ? "en_chapter_name_" : "chapter_name_") + n + ".png");
    if (m_pChapterMap)
        m_pChapterMap->loadTexture(kChapterMapFile + n + ".jpg", false);
}

void StageSelectLayer::addPointer(StageIcon* icon) {
    // The icon's position is relative to the moving row, so it is taken to world space and then
    // into the map's space. The result is fixed at that moment: the pointer does not follow later
    // scrolling.
    const eng::Vec2 at =
        convertToNodeSpace(m_pScrollView->getInnerContainer()->convertToWorldSpace(icon->getPosition()));
    eng::Sprite* arrow = eng::Sprite::createWithSpriteFrameName(kArrowFrame);
    arrow->setPosition(at + kArrowLift);
    arrow->setScale(kArrowScale);
    addChild(arrow, kArrowZ, kArrowTag);
    // Moves up 15 and down 15 in one second; the two steps cancel out, so the arrow does not drift
    // however long it repeats.
    arrow->runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::MoveBy::create(kPulseSeconds, {0, kBobHeight}),
                              eng::MoveBy::create(kPulseSeconds, {0, -kBobHeight}))));
    eng::Sprite* tip = eng::Sprite::createWithSpriteFrameName(kPointTipFrame);
    tip->setPosition(at);
    addChild(tip, kPointTipZ, kPointTipTag);
    // The first step shrinks the tip from its full size to 0.8; from then on it pulses between 0.8
    // and 0.9.
    tip->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::ScaleTo::create(kPulseSeconds, kPulseLow), eng::ScaleTo::create(kPulseSeconds, kPulseHigh))));
}

// A chapter earns a badge once the progress has passed it: with chapter 3 reached, chapters 1 and
// 2 get one. Old children are removed first, so calling this again does not stack badges.
void StageSelectLayer::addChapterClearIcons() {
    const int reached = progressChapter(Chapter::s_gameDifficulty);
    const bool english = Util::sUseEnglish;
    for (int k = 1; k <= kChapterCount; ++k) {
        eng::ui::Button* button = m_chapterButtons[k - 1];
        button->removeAllChildren();
        if (k >= reached)
            continue;
        // 45 stars are three for each of the fifteen stages, so one missing star leaves the plain
        // clear badge.
        const bool perfect = Util::getChapterStarNumber(Chapter::s_gameDifficulty, k) >= kPerfectStars;
        std::string frame = perfect ? "stage_perfect.png" : "stage_clear.png";
        if (english)
            frame = "en_" + frame;
        eng::Sprite* badge = eng::Sprite::createWithSpriteFrameName(frame);
        // Anchored by its lower right corner, so the badge keeps the same inset of 6 and 8
        // whatever the size of its picture.
        badge->setAnchorPoint({1, 0});
        badge->setPosition({button->getContentSize().width - kBadgeInset.x, kBadgeInset.y});
        button->addChild(badge);
    }
}

// The tab of the current difficulty is lit and takes no touches, so it cannot be chosen again.
// Call this after each change of the difficulty.
void StageSelectLayer::setDifficultyTabState() {
    for (std::size_t d = 0; d < m_tabs.size(); ++d) {
        const bool selected = static_cast<int>(d) == Chapter::s_gameDifficulty;
        m_tabs[d]->setHighlighted(selected);
        m_tabs[d]->setTouchEnabled(!selected);
    }
}

// Buttons are compared by pointer, so passing one that is not in the list unlights them all and
// leaves them all open to taps.
void StageSelectLayer::setChapterButtonFocus(eng::ui::Button* button) {
    for (eng::ui::Button* other : m_chapterButtons) {
        const bool focused = other == button;
        other->setHighlighted(focused);
        other->setTouchEnabled(!focused);
        other->setTitleColor(focused ? m_focusedTitle : m_unfocusedTitle);
    }
}

void StageSelectLayer::rememberStage(StageIcon* icon) {
    m_remembered[Chapter::s_gameDifficulty] = {icon->getChapter(), icon->getMission()};
    // The old icon is cleared before the new one is lit. When the same icon is tapped twice they
    // are one object, and the other order would leave it dark.
    if (m_pSelectedIcon)
        m_pSelectedIcon->hideIconSelectedTip();
    icon->showIconSelectedTip();
    m_pSelectedIcon = icon;
}

void StageSelectLayer::showNotice(const std::string& key) {
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    // The centre of the visible screen is given in world space and converted, so the notice stays
    // centred even if the map itself is moved.
    const eng::Vec2 centre = convertToNodeSpace(eng::Director::getInstance()->getVisibleOrigin() +
                                                eng::Vec2{visible.width / 2, visible.height / 2});
    Util::showToastLayer(this, 1, centre, key);
}
