#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

namespace eng {

namespace {
/// Scenes and layers cover the visible area, sit by their corner and turn about their centre.
void coverScreen(Node& node) {
    node.setIgnoreAnchorPointForPosition(true);
    node.setAnchorPoint({0.5f, 0.5f});
    node.setContentSize(Director::getInstance()->getWinSize());
}
}  // namespace

Scene* Scene::create() {
    return eng::create<Scene>();
}

bool Scene::init() {
    if (!Node::init())
        return false;
    coverScreen(*this);
    return true;
}

Layer* Layer::create() {
    return eng::create<Layer>();
}

bool Layer::init() {
    if (!Node::init())
        return false;
    coverScreen(*this);
    return true;
}

}  // namespace eng
