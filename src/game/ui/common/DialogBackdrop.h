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
    float scaleX = 1.0f;
};

/// The parchment inset "small_dlg_bg_3.png" stretched to fill the page of the wood frame "small_dlg_bg_1.png"
/// (724 x 395 around the frame's centre) with an even margin of about 12 at its sides and bottom, when the
/// inset stands 27 or 28 below the frame's centre.
inline constexpr eng::Vec2 kPageInsetScale{1.59f, 0.79f};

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
