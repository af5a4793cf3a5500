#pragma once

#include "engine/render/SpriteFrameCache.h"

/// The sheets that the loading screen has put in the cache by the time the hub is built: those that stay
/// loaded for the whole run and the stone frame of the menu screens.
inline void loadMenuSheets() {
    for (const char* sheet : {"Game/cardview.plist", "tutorial.plist", "UI/CommonBG/SmallDlgBg.plist",
                              "english1.plist", "english2.plist", "UI/CommonBG/Stone.plist"})
        eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
}
