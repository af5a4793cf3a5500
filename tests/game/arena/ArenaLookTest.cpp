// The arena as a player sees it, in both languages: placing, fighting and the result.
#include <string>
#include <vector>

#include "arena/PvPLayer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageView.h"
#include "game/arena/ArenaFixture.h"

namespace {

const std::vector<ArenaTest::Fighter> kTeam{{0, 0, 20, 2, 1}, {2, 1, 20, 2, 2}, {0, 3, 20, 2, 3},
                                            {1, 2, 20, 2, 4}, {3, 2, 20, 2, 5}, {1, 0, 20, 2, 6}};
const std::vector<ArenaTest::Fighter> kOpponent{{2, 0, 18, 2, 1}, {0, 1, 18, 2, 2}, {2, 5, 18, 2, 3},
                                                {1, 4, 18, 2, 4}, {3, 3, 18, 2, 5}, {1, 3, 18, 2, 6}};

}  // namespace

class ArenaLookTest : public ArenaTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ArenaLookTest, PlacingFightingAndResult) {
    PvPLayer* arena = loadArena(kTeam, kOpponent, GetParam());
    ASSERT_TRUE(arena);
    ASSERT_TRUE(runIntro(arena));
    // The two headers keep to their corners, on screen and apart; the tips are drop targets of a sensible
    // size.
    const eng::Rect mine = look::worldRect(find("Image_my_head"));
    const eng::Rect theirs = look::worldRect(find("Image_enemy_head"));
    const eng::Rect screen{0, 0, 1136, 640};
    EXPECT_TRUE(look::inside(mine, screen));
    EXPECT_TRUE(look::inside(theirs, screen));
    EXPECT_FALSE(look::overlap(mine, theirs));
    for (const eng::Sprite* tip : arena->getPositionTips()) {
        const eng::Rect box = look::worldRect(tip);
        EXPECT_LE(box.size.width, 140 * 1.2f);
        EXPECT_LE(box.size.height, 100 * 1.2f);
    }
    shot("arena_placing");
    EXPECT_EQ(tap("Button_fight"), "");
    run(4);
    shot("arena_fighting");
    ASSERT_TRUE(runToResult(arena));
    run(4);
    shot("arena_result");
    EXPECT_EQ(takeMissingAsset(), "");
}

INSTANTIATE_TEST_SUITE_P(Languages, ArenaLookTest, ::testing::Values("en", "zh"));
