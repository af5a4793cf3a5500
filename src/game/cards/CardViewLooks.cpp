// The card widget's looks after it is built: display kinds, refreshes, overlays, fades and the result
// screen's experience animation.
#include <algorithm>
#include <vector>

#include "cards/CardView.h"
#include "cards/CardViewTables.h"
#include "data/Card.h"
#include "engine/actions/Actions.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/text/Label.h"
#include "engine/text/LabelAtlas.h"
#include "util/GameConstants.h"
#include "util/TextTable.h"
#include "util/Util.h"

namespace {

// Above the portrait's own picture, so the unknown head hides the face beneath it.
constexpr int kPortraitCoverZ = 1;
constexpr int kEvolveSpotZ = 99;
constexpr eng::Vec2 kEvolveSpotInset{8, 3};
constexpr const char* kEvolveSpot = "CompleteSpot.png";
constexpr const char* kEvolveSpotSheet = "tutorial.plist";

// The cool-down sequence hides the overlay as soon as it has shrunk to this height, so the
// remaining sliver does not stay on the card.
constexpr float kCdEndScaleY = 0.01f;

constexpr float kFullBar = 100;
/// Seconds the bar takes to fill from empty to full.
constexpr float kXpFillSeconds = 2;
// Only the level-up path waits this long; a gain within one level starts to move at once.
constexpr float kXpStartDelay = 0.2f;

constexpr int kRisingZ = 6;
constexpr float kRiseHeight = 100;
constexpr float kRiseSeconds = 2.5f;
constexpr int kMaxLevelFontSize = 20;
constexpr eng::Color4B kMaxLevelGrey{200, 200, 200, 255};
/// A dark edge keeps the grey readable over a bright portrait.
constexpr eng::Color4B kMaxLevelEdge{40, 32, 28, 255};
constexpr int kMaxLevelEdgeWidth = 2;
constexpr const char* kMaxLevelKey = "card_view_lv_max";
constexpr float kLevelUpScale = 1.2f;
constexpr const char* kLevelUpSheet = "english1.plist";
constexpr int kLightFrames = 8;
constexpr const char* kLightPrefix = "CardLight";
constexpr float kLightFrameSeconds = 0.095f;
constexpr float kLightWait = 0.05f;

/// Rises 100 points while fading out, then leaves its parent.
eng::FiniteTimeAction* riseAndFade() {
    // The move and the fade run side by side for the same 2.5 seconds. Removal comes last in the
    // sequence, so callers add the node and need not keep a pointer to it.
    return eng::Sequence::create(eng::Spawn::create(eng::MoveBy::create(kRiseSeconds, {0, kRiseHeight}),
                                                    eng::FadeOut::create(kRiseSeconds)),
                                 eng::RemoveSelf::create());
}

}  // namespace

// ----- Display kinds -----

void CardView::setCardViewType(CardViewType kind) {
    // The kind indexes the look table below, so a value outside 0 to 7 is dropped and the previous
    // look stays.
    if (kind < 0 || kind >= kCardViewTypeCount)
        return;
    viewType = kind;
    const CardViewTables::KindLook& look = CardViewTables::kKindLooks[kind];
    // Kinds with scale 0 keep whatever scale the widget has. A widget going from a slot (0.878) to
    // the collection kind stays at 0.878 until someone sets the scale.
    if (look.scale > 0)
        setScale(look.scale);
    mineCostBoard->setVisible(look.mineCost);
    mineCostNumber->setVisible(look.mineCost);
    for (eng::Node* part : {static_cast<eng::Node*>(xpBarBg), static_cast<eng::Node*>(xpBar),
                            static_cast<eng::Node*>(xpIcon), static_cast<eng::Node*>(xpNumber)})
        part->setVisible(look.xpBar);
    // The cover is made the first time a kind needs it and then only shown or hidden. As a child
    // of the portrait, with its lower left corner on the portrait's, it moves and scales with it.
    if (look.unknownHead && !unknownHead) {
        unknownHead = eng::Sprite::createWithSpriteFrameName("card_head_unknown.png");
        if (unknownHead) {
            unknownHead->setAnchorPoint({0, 0});
            unknownHead->setPosition(0, 0);
            portrait->addChild(unknownHead, kPortraitCoverZ);
        }
    }
    if (unknownHead)
        unknownHead->setVisible(look.unknownHead);
    levelNumber->setVisible(!look.unknownHead);
    showCardViewTick(false);
}

// ----- Refreshing from the card -----

void CardView::refreshCardViewProperty() {
    // Cost and level are redrawn on each call. Stars and rim depend on the star count alone, so
    // they are rebuilt only when that count differs from the one last drawn.
    showMineCost(unit()->getMineCost());
    setLevelNumber(card->level);
    if (card->stars == starsDrawn)
        return;
    starsDrawn = card->stars;
    refreshStars();
    board->removeChild(frontBoard);
    // The removed rim may be destroyed with its parent's reference, so the pointer is cleared
    // before a new one is made for the new star count.
    frontBoard = nullptr;
    createFrontBoard();
}

void CardView::showMineCost(int cost) {
    mineCostNumber->setString(std::to_string(cost));
}

// ----- Overlays -----

void CardView::showCardViewTick(bool show) {
    tick->setVisible(show);
    cantUseTip->setVisible(show);
}

void CardView::showCardCanUseTip(bool show) {
    cantUseTip->setVisible(show);
}

bool CardView::isShowingCantUseTip() const {
    return cantUseTip->isVisible();
}

void CardView::showCardCdTip(float seconds) {
    m_bCoolingDown = true;
    // Stopping the earlier run also drops its pending callback, which would otherwise clear the
    // flag in the middle of the new cool-down. The scale then goes back to full, because a
    // finished run leaves it at 0.01.
    cdTip->stopAllActions();
    cdTip->setScale(1, 1);
    cdTip->setVisible(true);
    cdTip->runAction(eng::Sequence::create(eng::ScaleTo::create(seconds, 1, kCdEndScaleY),
                                           eng::Hide::create(),
                                           eng::CallFunc::create([this] { m_bCoolingDown = false; })));
}

void CardView::showCardCanEvolve(bool show) {
    if (show)
        refreshCanEvolveSpot();
    // The refresh may have removed the spot or failed to make it, so a card that cannot evolve
    // shows nothing even when `show` is true.
    if (canEvolveSpot)
        canEvolveSpot->setVisible(show);
}

// Keeps one rule: the spot exists only while the card can evolve. Calling it again without a
// change in the card does nothing.
void CardView::refreshCanEvolveSpot() {
    const bool can = card->canCardEvovle();
    if (can && !canEvolveSpot) {
        ensureSheet(kEvolveSpot, kEvolveSpotSheet);
        canEvolveSpot = eng::Sprite::createWithSpriteFrameName(kEvolveSpot);
        if (!canEvolveSpot)
            return;
        const eng::Size size = board->getContentSize();
        // Measured from the board's top right corner: on a board of 100 by 140 the spot sits at
        // (92, 137).
        canEvolveSpot->setPosition(size.width - kEvolveSpotInset.x, size.height - kEvolveSpotInset.y);
        board->addChild(canEvolveSpot, kEvolveSpotZ);
    } else if (!can && canEvolveSpot) {
        board->removeChild(canEvolveSpot);
        canEvolveSpot = nullptr;
    }
}

// ----- Fades -----

void CardView::runFadeAction(float seconds, bool fadeOut) {
    // Each part gets an action of its own, since an action drives a single node. Hidden stars fade
    // too, so their opacity stays in step with the shown ones. The cost joins only if it is
    // visible at the time of the call.
    std::vector<eng::Node*> parts = {board, portrait, frontBoard, levelBoard, campBoard, levelNumber};
    parts.insert(parts.end(), litStars.begin(), litStars.end());
    parts.insert(parts.end(), darkStars.begin(), darkStars.end());
    if (mineCostNumber->isVisible()) {
        parts.push_back(mineCostNumber);
        parts.push_back(mineCostBoard);
    }
    for (eng::Node* part : parts) {
        if (fadeOut)
            part->runAction(eng::FadeOut::create(seconds));
        else
            part->runAction(eng::FadeIn::create(seconds));
    }
}

// ----- Registered widgets -----

CardView* CardView::getCardViewInBag() const {
    auto found = std::find_if(s_lCardViews.begin(), s_lCardViews.end(),
                              [this](const CardView* view) { return view->card == card; });
    return found == s_lCardViews.end() ? nullptr : *found;
}

// ----- Experience -----

void CardView::updateXP(float gained) {
    // The clamp keeps `stars - 1` a valid index into the level caps, even for a card whose star
    // count lies outside the table.
    const int stars =
        std::clamp(card->stars, 1, static_cast<int>(Unit::UNIT_LEVEL_CONSTRANS_BY_STARS.size()));
    if (card->level >= Unit::UNIT_LEVEL_CONSTRANS_BY_STARS[stars - 1]) {
        xpNumber->setString("0");
        showMaxLevelLabel();
        return;
    }
    // The card receives no more than it needs to reach its top level, while the number shows the
    // full gain: with 150.7 gained and 90 needed, the screen says 150 and the card gets 90.
    const int gain = std::min(static_cast<int>(gained), card->getMaxExpNeed2MaxLv());
    if (xpNumber->isVisible())
        xpNumber->setString(std::to_string(static_cast<int>(gained)));
    // Both values must be read before `updateExp`, which changes the card; the first leg of the
    // animation is timed from the old level's figures.
    const auto a = static_cast<float>(card->exp);
    const auto b = static_cast<float>(card->getNextLevelExp());
    const int levels = card->updateExp(gain);
    const float e = static_cast<float>(card->exp) / static_cast<float>(card->getNextLevelExp());
    const float p = xpBar->getPercentage();

    std::vector<eng::FiniteTimeAction*> steps;
    auto levelUp = [this] {
        setLevelNumber(card->level);
        showLevelUpAction();
    };
    if (levels > 0) {
        steps.push_back(eng::DelayTime::create(kXpStartDelay));
        // The time follows the share still missing: with 30 of 120 points the bar needs 2 * 90 /
        // 120 = 1.5 seconds to fill up.
        steps.push_back(eng::ProgressFromTo::create(kXpFillSeconds * (b - a) / b, p, kFullBar));
        steps.push_back(eng::ProgressTo::create(0, 0));
        steps.push_back(eng::CallFunc::create(levelUp));
        // Levels passed in between each take a full two-second fill. The first level-up was queued
        // above, so a gain of three levels runs this loop twice.
        for (int i = 1; i < levels; ++i) {
            steps.push_back(eng::ProgressTo::create(0, 0));
            steps.push_back(eng::ProgressFromTo::create(kXpFillSeconds, 0, kFullBar));
            steps.push_back(eng::CallFunc::create(levelUp));
            steps.push_back(eng::ProgressTo::create(0, 0));
        }
        // The last leg stops at the share reached in the new level: 0.25 takes half a second and
        // ends at 25 percent.
        steps.push_back(eng::ProgressFromTo::create(kXpFillSeconds * e, 0, e * kFullBar));
    } else {
        // Here `p` is in percent and `e` a fraction: from 40 percent to 0.6 takes 2 * (0.6 - 0.4)
        // = 0.4 seconds. The lower bound keeps the duration from going negative when the bar
        // already stands further on.
        const float seconds = std::max(0.0f, kXpFillSeconds * (e - p / kFullBar));
        steps.push_back(eng::ProgressFromTo::create(seconds, p, e * kFullBar));
    }
    xpBar->stopAllActions();
    xpBar->runAction(eng::Sequence::createWithVector(steps));
}

void CardView::showMaxLevelLabel() {
    // The font settings are shared, so the size is written right before use and stays in force for
    // whoever reads them next.
    GameConstants::s_ttfConifg.fontSize = kMaxLevelFontSize;
    eng::Label* label = eng::Label::createWithTTF(GameConstants::s_ttfConifg, TextTable::text(kMaxLevelKey),
                                                  eng::TextHAlignment::Center);
    if (!label)
        return;
    label->setTextColor(kMaxLevelGrey);
    label->enableOutline(kMaxLevelEdge, kMaxLevelEdgeWidth);
    const eng::Size size = getContentSize();
    label->setPosition(size.width / 2, size.height / 2);
    addChild(label, kRisingZ);
    label->runAction(riseAndFade());
}

void CardView::showLevelUpAction() {
    const eng::Size size = getContentSize();
    const std::string frame = Util::sUseEnglish ? "en_upgrade_tip.png" : "upgrade_tip.png";
    // The frame can only be found by name once its sheet is loaded, so this comes before the
    // sprite is made.
    ensureSheet(frame, kLevelUpSheet);
    if (eng::Sprite* tip = eng::Sprite::createWithSpriteFrameName(frame)) {
        tip->setScale(kLevelUpScale);
        tip->setPosition(size.width / 2, size.height / 2);
        addChild(tip, kRisingZ);
        tip->runAction(riseAndFade());
    }
    // Starts without a picture; the animation supplies the frames. It is centred on the card's top
    // edge and removes itself when the burst is over.
    eng::Sprite* light = eng::Sprite::create();
    light->setScale(kLevelUpScale);
    light->setPosition(size.width / 2, size.height);
    addChild(light, kRisingZ);
    auto* burst = dynamic_cast<eng::FiniteTimeAction*>(
        Util::CreateAnimationAction(kLightFrames, kLightPrefix, kLightFrameSeconds, false));
    light->runAction(eng::Sequence::create(eng::DelayTime::create(kLightWait), burst,
                                           eng::DelayTime::create(kLightWait), eng::RemoveSelf::create()));
}
