#pragma once

#include <span>

/// The fixed rules of the pop-up dialog by content kind (`PopDialogContentFactory::PopDialogType`).
struct PopDialogTables {
    /// Content kinds first to last, both included.
    struct KindRange {
        int first;
        int last;
    };

    /// The mission rewards, titled "Reward" in English.
    static constexpr KindRange REWARD_TITLE_KINDS[] = {{6, 14}, {19, 25}, {31, 33}};
    /// Confirmed with the coin sound.
    static constexpr KindRange ADD_MONEY_KINDS[] = {{1, 3}};
    /// Confirmed with the mission sound; every other kind, and no content, with the plain click.
    static constexpr KindRange MISSION_OK_KINDS[] = {{6, 14}, {19, 23}, {25, 25}};

    static constexpr const char* ADD_MONEY_SOUND = "Audio/MainMenu/add_money";
    static constexpr const char* MISSION_OK_SOUND = "Audio/MainMenu/mission_ok_click";
    static constexpr const char* CLICK_SOUND = "Audio/MainMenu/button_click";
    static constexpr const char* CANCEL_SOUND = "Audio/MainMenu/back_click";

    [[nodiscard]] static constexpr bool contains(std::span<const KindRange> ranges, int kind) {
        for (const KindRange& range : ranges) {
            if (kind >= range.first && kind <= range.last)
                return true;
        }
        return false;
    }

    /// The sound OK plays for a content kind.
    [[nodiscard]] static constexpr const char* okSound(int kind) {
        if (contains(ADD_MONEY_KINDS, kind))
            return ADD_MONEY_SOUND;
        if (contains(MISSION_OK_KINDS, kind))
            return MISSION_OK_SOUND;
        return CLICK_SOUND;
    }

    /// Whether an English dialog of the content kind shows the reward title.
    [[nodiscard]] static constexpr bool hasRewardTitle(int kind) {
        return contains(REWARD_TITLE_KINDS, kind);
    }
};
