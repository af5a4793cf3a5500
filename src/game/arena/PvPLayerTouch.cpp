// Moving the player's units between the six positions before the fight.
#include "arena/PvPLayer.h"
#include "battle/Unit.h"
#include "data/Card.h"
#include "engine/armature/Armature.h"
#include "engine/render/Sprite.h"
#include "engine/scene/EventListener.h"

namespace {

constexpr float kHighlightScale = 1.2f;
/// The tip a drop leaves behind is drawn at this scale.
constexpr float kDroppedTipScale = 1.0f;
// A unit's z order is this base minus its y, so a unit with a smaller y is drawn in front: y 300
// gives 1040, y 500 gives 840.
constexpr int kUnitZBase = 1340;

}  // namespace

bool PvPLayer::onTouchBegan(eng::Touch* touch, eng::Event* /*event*/) {
    // Units are moved only while the fight is being prepared.
    if (m_gameState != GAME_STATE_PREPARING)
        return false;
    m_touchState = TOUCH_STATE_IDLE;
    hideTutorialInPvP();
    const eng::Vec2 point = convertTouchPositionToBattlePosition(touch->getLocation());
    if (const int slot = isUnitInBattleTouched(point); slot >= 0)
        handleDragUnit(slot);
    // True even when no unit was hit. The state then stays idle, so later moves are ignored and
    // the release moves nothing.
    return true;
}

void PvPLayer::onTouchMoved(eng::Touch* touch, eng::Event* /*event*/) {
    if (m_touchState != TOUCH_STATE_DRAG)
        return;
    const eng::Vec2 point = convertTouchPositionToBattlePosition(touch->getLocation());
    updateDragUnitPosition(point);
    // The finger's own point picks the tip, not the unit's shifted position. handleMoveUnit tests
    // the same kind of point, so the enlarged tip is the one a drop here would choose.
    updateUnitInBattlePositionTip(checkUnitInBattlePositionTipTouched(point));
}

void PvPLayer::onTouchEnded(eng::Touch* touch, eng::Event* /*event*/) {
    if (m_touchState == TOUCH_STATE_DRAG && dragSourceSlot >= 0) {
        handleMoveUnit(convertTouchPositionToBattlePosition(touch->getLocation()));
        // Cleared only after the move, because handleMoveUnit reads the source slot from this
        // field.
        dragSourceSlot = -1;
    }
    if (highlightedTip >= 0)
        positionTips[static_cast<std::size_t>(highlightedTip)]->setScale(kDroppedTipScale);
    highlightedTip = -1;
    draggedUnit = nullptr;
    m_touchState = TOUCH_STATE_IDLE;
}

void PvPLayer::onTouchCancelled(eng::Touch* /*touch*/, eng::Event* /*event*/) {
    // A cancelled drag puts the unit back where it came from.
    if (m_touchState == TOUCH_STATE_DRAG)
        removeDragCard();
    m_touchState = TOUCH_STATE_IDLE;
}

eng::Vec2 PvPLayer::convertTouchPositionToBattlePosition(const eng::Vec2& point) const {
    // Subtracting the layer's x undoes its horizontal offset: with the layer at −100, a touch at x
    // 300 becomes 400.
    return {point.x - getPositionX(), point.y};
}

int PvPLayer::isUnitInBattleTouched(const eng::Vec2& point) const {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const Unit* unit = ownSlots[static_cast<std::size_t>(slot)];
        if (!unit || !unit->body)
            continue;
        const eng::Size size = unit->body->getBoundingBox().size;
        // The body supplies only the size. The box is centred on the unit's x and rises from its
        // y, so a body 80 wide at x 200 is hit from 160 to 240. Where boxes overlap, the lowest
        // slot wins.
        const eng::Rect box{unit->getPositionX() - size.width / 2, unit->getPositionY(), size.width,
                            size.height};
        if (box.containsPoint(point))
            return slot;
    }
    return -1;
}

int PvPLayer::checkUnitInBattlePositionTipTouched(const eng::Vec2& point) const {
    for (std::size_t tip = 0; tip < positionTips.size(); ++tip)
        if (positionTips[tip]->getBoundingBox().containsPoint(point))
            return static_cast<int>(tip);
    return -1;
}

void PvPLayer::handleDragUnit(int slot) {
    m_touchState = TOUCH_STATE_DRAG;
    dragSourceSlot = slot;
    highlightedTip = slot;
    draggedUnit = ownSlots[static_cast<std::size_t>(slot)];
    // Scaled from the tip's base and not from its present size, so repeated highlights do not add
    // up: a base of 0.9 gives 1.08.
    positionTips[static_cast<std::size_t>(slot)]->setScale(kHighlightScale *
                                                           tipBaseScales[static_cast<std::size_t>(slot)]);
    // The first move that leaves this tip shrinks it back, also when the finger took the unit by its head,
    // above the tip.
    m_lastEnlargedTip = slot;
}

void PvPLayer::updateDragUnitPosition(const eng::Vec2& point) {
    if (!draggedUnit)
        return;
    draggedUnit->setPosition(point + ownUnitOffset);
    // This z order stays until resetUnitZOrder replaces it, which both a drop and a cancel do.
    draggedUnit->setLocalZOrder(kDraggedUnitZ);
}

void PvPLayer::updateUnitInBattlePositionTip(int tip) {
    highlightedTip = tip;
    if (tip >= 0)
        positionTips[static_cast<std::size_t>(tip)]->setScale(kHighlightScale *
                                                              tipBaseScales[static_cast<std::size_t>(tip)]);
    // Only a change of tip shrinks the old one. Going from tip 2 to tip 4 restores tip 2; leaving
    // the tips passes −1, which also restores tip 2 and leaves nothing to shrink next time.
    if (m_lastEnlargedTip >= 0 && m_lastEnlargedTip != tip)
        positionTips[static_cast<std::size_t>(m_lastEnlargedTip)]->setScale(
            tipBaseScales[static_cast<std::size_t>(m_lastEnlargedTip)]);
    m_lastEnlargedTip = tip;
}

eng::Vec2 PvPLayer::unitPointOf(int slot) const {
    return positionTips[static_cast<std::size_t>(slot)]->getPosition() + ownUnitOffset;
}

void PvPLayer::handleMoveUnit(const eng::Vec2& point) {
    const int source = dragSourceSlot;
    Unit* moved = source >= 0 ? ownSlots[static_cast<std::size_t>(source)] : nullptr;
    if (!moved)
        return;
    const int t = checkUnitInBattlePositionTipTouched(point);
    // A drop outside the tips, or on the unit's own tip, returns it to its source position and
    // leaves slots and cards unchanged.
    if (t < 0 || t == source) {
        moved->setPosition(unitPointOf(source));
        resetUnitZOrder();
        return;
    }
    moved->setPosition(unitPointOf(t));
    // Cards count positions from 1, slots from 0: a move from slot 0 to slot 3 stores 4 here, and
    // a unit displaced from slot 3 gets 1.
    if (moved->card)
        moved->card->arenaPosition = t + 1;
    Unit* other = ownSlots[static_cast<std::size_t>(t)];
    if (other) {
        other->setPosition(unitPointOf(source));
        if (other->card)
            other->card->arenaPosition = source + 1;
    }
    ownSlots[static_cast<std::size_t>(t)] = moved;
    // When the target was empty, other is null and this line clears the source slot, so a swap and
    // a plain move share one path.
    ownSlots[static_cast<std::size_t>(source)] = other;
    resetUnitZOrder();
}

void PvPLayer::resetUnitZOrder() {
    for (Unit* unit : ownSlots)
        if (unit)
            unit->setLocalZOrder(static_cast<int>(static_cast<float>(kUnitZBase) - unit->getPositionY()));
}

void PvPLayer::removeDragCard() {
    if (dragSourceSlot >= 0) {
        if (Unit* unit = ownSlots[static_cast<std::size_t>(dragSourceSlot)])
            unit->setPosition(unitPointOf(dragSourceSlot));
        positionTips[static_cast<std::size_t>(dragSourceSlot)]->setScale(
            tipBaseScales[static_cast<std::size_t>(dragSourceSlot)]);
    }
    // The highlighted tip may differ from the source's, so both go back to their base scales.
    if (highlightedTip >= 0)
        positionTips[static_cast<std::size_t>(highlightedTip)]->setScale(
            tipBaseScales[static_cast<std::size_t>(highlightedTip)]);
    resetUnitZOrder();
    dragSourceSlot = -1;
    highlightedTip = -1;
    draggedUnit = nullptr;
}
