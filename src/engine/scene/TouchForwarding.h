#pragma once

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Node.h"

namespace eng {

/// Binds a swallowing one-by-one touch listener to a node that takes every touch itself, and hands each
/// phase to the node's own `onTouchBegan`, `onTouchMoved`, `onTouchEnded` and `onTouchCancelled`. The
/// dispatcher holds the listener, which goes with the node.
template <class Owner>
void forwardTouchesTo(Owner* owner) {
    EventListenerTouchOneByOne* touches = EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [owner](Touch* touch, Event* event) { return owner->onTouchBegan(touch, event); };
    touches->onTouchMoved = [owner](Touch* touch, Event* event) { owner->onTouchMoved(touch, event); };
    touches->onTouchEnded = [owner](Touch* touch, Event* event) { owner->onTouchEnded(touch, event); };
    touches->onTouchCancelled = [owner](Touch* touch, Event* event) {
        owner->onTouchCancelled(touch, event);
    };
    owner->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, owner);
}

}  // namespace eng
