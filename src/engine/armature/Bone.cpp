/*
 * Places what a bone shows: a Skin turns its sprite frame into a rectangle in the bone's space and
 * then into a textured quad, while a Bone carries points from its own space out to the armature
 * and the world.
 */
#include "engine/armature/Bone.h"

#include "engine/armature/Armature.h"
#include "engine/render/SpriteFrame.h"

namespace eng {

Skin* Skin::create(SpriteFrame* frame) {
    return eng::create<Skin>(frame);
}

bool Skin::init(SpriteFrame* frame) {
    if (!Node::init())
        return false;
    frame_ = frame;
    setAnchorPoint({0.5f, 0.5f});
    if (frame)
        setContentSize(frame->getOriginalSize());
    return true;
}

Rect Skin::getLocalRect() const {
    if (!frame_)
        return {};
    Size size = frame_->getRect().size;
    Vec2 offset = frame_->getOffset();
    // The offset runs to the centre of the drawn part: a 40x20 part with offset (5, -3) starts at
    // (-15, -13).
    return {offset.x - size.width / 2, offset.y - size.height / 2, size.width, size.height};
}

bool Skin::makeQuad(const Affine2& toNode, Color4B color, Quad& out) const {
    if (!frame_)
        return false;
    Rect local = getLocalRect();
    // Corner positions come from the local rectangle, texture coordinates from the size in pixels;
    // the fractions fx and fy link the two.
    Size pixels = frame_->getRectInPixels().size;
    auto corner = [&](Vertex& v, float fx, float fy) {
        Vec2 p =
            toNode.apply({local.origin.x + local.size.width * fx, local.origin.y + local.size.height * fy});
        Vec2 uv = frame_->texCoordAt(pixels.width * fx, pixels.height * fy);
        v = {p.x, p.y, color, uv.x, uv.y};
    };
    corner(out.bl, 0, 0);
    corner(out.br, 1, 0);
    corner(out.tl, 0, 1);
    corner(out.tr, 1, 1);
    return true;
}

Skin* DisplayManager::getDisplayRenderNode() const {
    if (current_ < 0 || current_ >= int(skins_.size()))
        return nullptr;
    return skins_[current_];
}

Vec2 Bone::convertToArmatureSpace(Vec2 pointInBone) const {
    // `toRig_` gives points relative to the rig's origin: (10, 20) there, with that origin at (50,
    // 0), becomes (60, 20).
    Vec2 origin = armature_ ? armature_->getRigOrigin() : Vec2{};
    return toRig_.apply(pointInBone) + origin;
}

Vec2 Bone::convertToWorldSpace(Vec2 pointInBone) const {
    Vec2 inArmature = convertToArmatureSpace(pointInBone);
    return armature_ ? armature_->convertToWorldSpace(inArmature) : inArmature;
}

}  // namespace eng
