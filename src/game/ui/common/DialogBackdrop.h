#pragma once

#include <span>

#include "engine/core/Math.h"

namespace eng {
class Node;
class Sprite;
namespace ui {
class Widget;
}  // namespace ui
}  // namespace eng

/// The pictures that the card screens lay behind their transparent layout roots: backdrop sprites at fixed
/// places, and English pictures loaded into named image widgets.
namespace DialogBackdrop {

struct Backdrop {
    const char* frame;
    eng::Vec2 at;
    float scaleY;
    int z;
};

struct EnglishImage {
    const char* widget;
    const char* image;
};

/// The backdrop's sprite, placed and scaled; null when its frame is missing.
[[nodiscard]] eng::Sprite* make(const Backdrop& backdrop);
/// Each backdrop added to `parent` at its z-order.
void addAll(eng::Node* parent, std::span<const Backdrop> backdrops);
/// Each named image widget under `root` shows its English picture.
void loadEnglishImages(eng::ui::Widget* root, std::span<const EnglishImage> images);

}  // namespace DialogBackdrop
