#include "battle/WarpGate.h"

#include <algorithm>

#include "battle/Lane.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "util/Util.h"

namespace {

/// The flash of a hit: pale red, back to white in 0.1 s.
constexpr eng::Color3B kHitTint{255, 200, 200};
constexpr float kTintBackTime = 0.1f;
/// The bar sits over the bar's background.
constexpr int kHpBarZ = 1;
constexpr int kHpBarBgZ = 0;
constexpr const char* kFramePrefix = "warp_gate_";

}  // namespace

WarpGate* WarpGate::create() {
    return eng::create<WarpGate>();
}

bool WarpGate::init() {
    if (!eng::Node::init())
        return false;
    m_nMaxHp = kMaxHp;
    m_nHp = kMaxHp;
    m_nPositionX = Util::random(kMinX, kMaxX);
    // The gate fades in as a whole: its picture and bar follow its opacity.
    setCascadeOpacityEnabled(true);
    initSprite();
    runShowAction();
    return true;
}

void WarpGate::initSprite() {
    m_pSprite = eng::Sprite::createWithSpriteFrameName(std::string(kFramePrefix) + "1.png");
    if (!m_pSprite)
        m_pSprite = eng::Sprite::create();
    m_pSprite->runAction(Util::CreateAnimationAction(kFrameCount, kFramePrefix, kFrameDelay, true));
    addChild(m_pSprite);

    const float top = m_pSprite->getContentSize().height / 2;
    m_pHpBar = eng::Sprite::createWithSpriteFrameName("monster_life.png");
    if (!m_pHpBar)
        m_pHpBar = eng::Sprite::create();
    m_pHpBar->setAnchorPoint({0, 0.5f});
    m_pHpBar->setPosition(-m_pHpBar->getContentSize().width / 2, top);
    addChild(m_pHpBar, kHpBarZ);

    m_pHpBarBg = eng::Sprite::createWithSpriteFrameName("monster_life_bg.png");
    if (!m_pHpBarBg)
        m_pHpBarBg = eng::Sprite::create();
    m_pHpBarBg->setPosition(0, top);
    addChild(m_pHpBarBg, kHpBarBgZ);
}

void WarpGate::runShowAction() {
    setScale(kHiddenScale);
    setOpacity(0);
    runAction(eng::Spawn::create(eng::ScaleTo::create(kShowTime, 1.0f), eng::FadeIn::create(kShowTime)));
}

void WarpGate::runHideAction() {
    runAction(eng::Sequence::create(eng::ScaleTo::create(kShowTime, kHiddenScale), eng::Hide::create()));
}

void WarpGate::beAttacked(int damage) {
    // A blow or a burst aimed before the gate fell may land after it: the gate is gone and takes nothing.
    if (m_bDestroyed)
        return;
    m_pSprite->setColor(kHitTint);
    m_pSprite->runAction(eng::TintTo::create(kTintBackTime, eng::Color3B::WHITE));

    m_nHp = std::max(0, m_nHp - damage);
    m_pHpBar->setScaleX(static_cast<float>(m_nHp) / static_cast<float>(m_nMaxHp));
    if (m_nHp > 0)
        return;
    if (m_pLane && m_pLane->getWarpGate() == this)
        m_pLane->setWarpGate(nullptr);
    m_bDestroyed = true;
    runHideAction();
}
