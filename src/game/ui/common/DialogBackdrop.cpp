/*
 * Builds backdrop sprites from small tables and swaps pictures in a loaded layout. Entries whose
 * frame or widget isn't found are skipped, so one missing picture doesn't stop the others.
 */
#include "ui/common/DialogBackdrop.h"

#include "engine/render/Sprite.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"

namespace DialogBackdrop {

eng::Sprite* make(const Backdrop& backdrop) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(backdrop.frame);
    if (!sprite)
        return nullptr;
    sprite->setPosition(backdrop.at);
    sprite->setScaleX(backdrop.scaleX);
    sprite->setScaleY(backdrop.scaleY);
    return sprite;
}

void addAll(eng::Node* parent, std::span<const Backdrop> backdrops) {
    for (const Backdrop& backdrop : backdrops)
        if (eng::Sprite* sprite = make(backdrop))
            parent->addChild(sprite, backdrop.z);
}

// Does not look at the language itself; the caller decides when the English pictures apply.
void loadEnglishImages(eng::ui::Widget* root, std::span<const EnglishImage> images) {
    for (const EnglishImage& row : images)
        if (auto* image = eng::ui::Helper::bind<eng::ui::ImageView>(root, row.widget))
            image->loadTexture(row.image);
}

}  // namespace DialogBackdrop
