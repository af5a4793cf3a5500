// Card upgrade's animations: the blinking preview of the gain, the fed cards flying into the figure, and
// the experience label and bar counting up through every level passed.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "cards/CardScreens.h"
#include "cards/CardUpgradeLayer.h"
#include "cards/CardView.h"
#include "data/Card.h"
#include "engine/actions/Actions.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextAtlas.h"

namespace {

using namespace CardScreens;

/// Where the absorbed cards fly, in the world.
constexpr eng::Vec2 kAbsorbTarget{568, 420};
constexpr float kAbsorbSeconds = 0.2f;
constexpr float kAbsorbScale = 0.3f;
constexpr float kShortestTick = 0.05f;
constexpr float kFadeIn = 0.5f;
constexpr float kFadeHold = 1.0f;
constexpr float kFadeOut = 0.5f;
constexpr float kLevelTurn = 2.0f;

eng::Action* blinkForever() {
    return eng::RepeatForever::create(eng::Sequence::create(
        eng::FadeIn::create(kFadeIn), eng::DelayTime::create(kFadeHold), eng::FadeOut::create(kFadeOut)));
}

}  // namespace

void CardUpgradeLayer::showUpgradePreview(bool on) {
    for (std::size_t i = 0; i < kStatCount; ++i)
        for (eng::Node* node : {static_cast<eng::Node*>(m_increase[i]), static_cast<eng::Node*>(m_plus[i])}) {
            node->stopAllActions();
            node->setVisible(on);
            if (on)
                node->runAction(blinkForever());
        }
    m_pLvIncrease->stopAllActions();
    m_pLv->stopAllActions();
    m_pLvIncrease->setVisible(on);
    m_pLv->setOpacity(on ? 0 : 255);
    if (!on) {
        m_pLv->setVisible(true);
        return;
    }
    m_pLvIncrease->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::Show::create(), eng::FadeIn::create(kFadeIn), eng::DelayTime::create(kFadeHold),
        eng::FadeOut::create(kFadeOut), eng::Hide::create(), eng::DelayTime::create(kLevelTurn))));
    m_pLv->runAction(eng::RepeatForever::create(eng::Sequence::create(
        eng::DelayTime::create(kLevelTurn), eng::Show::create(), eng::FadeIn::create(kFadeHold),
        eng::DelayTime::create(kFadeOut), eng::FadeOut::create(kFadeOut), eng::Hide::create())));
}

void CardUpgradeLayer::runCardAbsorbAction() {
    // The slots hold the flying cards; this screen lets go of its own hold at once, so a screen closed
    // before the flight ends takes them with it.
    for (std::size_t i = 0; i < m_fedViews.size(); ++i) {
        CardView* view = m_fedViews[i];
        if (!view->getParent()) {
            view->release();  // not in a slot: nothing to fly
            continue;
        }
        const eng::Vec2 origin = view->convertToWorldSpace({0, 0});
        // Each card fades as it flies, after its turn comes, not all of them at once.
        view->runAction(eng::Sequence::create(
            eng::DelayTime::create(ABSORB_DELAY_TIME * static_cast<float>(i)),
            eng::CallFunc::create([view] { view->runFadeAction(kAbsorbSeconds, true); }),
            eng::Spawn::create(
                eng::MoveTo::create(kAbsorbSeconds, kAbsorbTarget - origin + view->getPosition()),
                eng::ScaleTo::create(kAbsorbSeconds, kAbsorbScale)),
            eng::CallFunc::create([view] { view->removeFromParentAndCleanup(true); })));
        view->release();
    }
}

void CardUpgradeLayer::countSegment(float seconds, int amount, int endValue,
                                    const std::function<void()>& then) {
    const float tick =
        amount > 0 ? std::max(kShortestTick, seconds / static_cast<float>(amount)) : kShortestTick;
    const float q = seconds / tick;
    const int ticks = static_cast<int>(q);
    const float step = q > 0 ? static_cast<float>(amount) / q : 0;
    std::vector<eng::FiniteTimeAction*> steps;
    for (int k = 0; k < ticks; ++k) {
        steps.push_back(eng::DelayTime::create(tick));
        steps.push_back(eng::CallFunc::create([this, step] {
            m_fCountingExp += step;
            setExpLabelAndSplahPosition(static_cast<int>(m_fCountingExp));
        }));
    }
    steps.push_back(eng::CallFunc::create([this, endValue, then] {
        setExpLabelAndSplahPosition(endValue);
        if (then)
            then();
    }));
    m_pCurrentXp->runAction(eng::Sequence::createWithVector(steps));
}

void CardUpgradeLayer::setExpLabelAndSplahPosition(int value) {
    setLabel(m_pCurrentXp, value);
}

void CardUpgradeLayer::runCardExpAction(int levels, int expBefore, int needBefore, int applied) {
    const Card& card = *getTargetCard();
    const int expNow = card.exp;
    const int needNow = std::max(1, card.getNextLevelExp());
    const float fraction = static_cast<float>(expNow) / static_cast<float>(needNow);
    m_fCountingExp = static_cast<float>(expBefore);
    m_pCurrentXp->stopAllActions();
    m_pExp->stopAllActions();
    m_pLv->stopAllActions();
    if (levels <= 0) {
        countSegment(EXP_ONCE_TIME, applied, expNow, nullptr);
        m_pExp->runAction(eng::ScaleTo::create(EXP_ONCE_TIME, fraction, 1));
        return;
    }
    m_nDisplayedLevel = card.level - levels;
    const int startLevel = m_nDisplayedLevel;
    const float lastSeconds = std::max(fraction, 0.5f);
    // The label: the rest of the first level, each whole level, then the part of the level reached.
    // The chain holds itself weakly and each pending step holds it, so it goes with its last step.
    auto chain = std::make_shared<std::function<void(int)>>();
    *chain = [this, levels, startLevel, expNow, lastSeconds, self = std::weak_ptr(chain)](int j) {
        if (j < levels) {
            const int need = Card::getNextLevelExp(startLevel + j);
            countSegment(EXP_ONCE_TIME, need, need, [this, next = self.lock(), j] {
                m_fCountingExp = 0;
                (*next)(j + 1);
            });
        } else {
            countSegment(lastSeconds, expNow, expNow, nullptr);
        }
    };
    countSegment(EXP_ONCE_TIME, needBefore - expBefore, needBefore, [this, chain] {
        m_fCountingExp = 0;
        (*chain)(1);
    });
    // The bar fills once per level passed, each fill raising the shown level and need.
    const auto levelUp = [this] {
        m_pExp->setScaleX(0);
        ++m_nDisplayedLevel;
        setLabel(m_pLv, m_nDisplayedLevel);
        setLabel(m_pNextXp, Card::getNextLevelExp(m_nDisplayedLevel));
    };
    std::vector<eng::FiniteTimeAction*> bar;
    bar.push_back(eng::ScaleTo::create(EXP_ONCE_TIME, 1, 1));
    bar.push_back(eng::CallFunc::create(levelUp));
    for (int j = 1; j < levels; ++j) {
        bar.push_back(eng::ScaleTo::create(EXP_ONCE_TIME, 1, 1));
        bar.push_back(eng::CallFunc::create(levelUp));
    }
    bar.push_back(eng::ScaleTo::create(lastSeconds, fraction, 1));
    m_pExp->runAction(eng::Sequence::createWithVector(bar));
}

void CardUpgradeLayer::stopUpgradeActionsAndRefreshProperties() {
    const Card* card = getTargetCard();
    if (!card)
        return;
    for (eng::Node* node : {static_cast<eng::Node*>(m_pLv), static_cast<eng::Node*>(m_pCurrentXp),
                            static_cast<eng::Node*>(m_pNextXp), static_cast<eng::Node*>(m_pExp)})
        node->stopAllActions();
    initExpProgress();
    m_pExp->setScaleY(1);
    setLabel(m_pLv, card->prototype->getLevel());
    setLabel(m_pCurrentXp, card->exp);
    setLabel(m_pNextXp, card->getNextLevelExp());
    m_nDisplayedLevel = card->level;
}
