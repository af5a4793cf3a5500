#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/look/LookFixture.h"

class PvPLayer;
class Unit;
namespace eng {
class EventDispatcher;
}

/// An arena fight in the running game: the player's arena team and an opponent put into the profile as
/// matchmaking would, then the real arena scene brought on display by the loading screen, with touches sent
/// through the dispatcher. The speed and the arena's statics are given back when the test ends.
class ArenaTest : public LookTest {
  public:
    /// A card of a kind: camp, index within the camp, level, stars and arena field position (0 for none).
    struct Fighter {
        int camp = 0;
        int index = 0;
        int level = 10;
        int stars = 1;
        int position = 0;
    };

  protected:
    static constexpr float kFrame = 1.0f / 60;

    void TearDown() override;

    /// The opponent's level as matchmaking reports it.
    int opponentLevel = 30;

    /// Starts the game, gives the player `own` as the arena team (in team order, the first the leader) and
    /// the opponent `enemy`; the arena once the loading screen has put it on display (its intro not yet run),
    /// else null.
    PvPLayer* loadArena(const std::vector<Fighter>& own, const std::vector<Fighter>& enemy,
                        const std::string& lang = "en", int width = 1136);
    /// Runs the intro until the fight button shows; false when it never does.
    bool runIntro(PvPLayer* arena);
    /// Runs frames until the fight is over and the result screen is up, at most `limit` seconds.
    bool runToResult(PvPLayer* arena, float limit = 240);

    /// Where the unit's body can be touched, in world points.
    [[nodiscard]] eng::Vec2 touchPointOf(const PvPLayer* arena, const Unit* unit) const;
    /// The world point of a position tip of the player's formation.
    [[nodiscard]] eng::Vec2 tipPointOf(const PvPLayer* arena, int slot) const;

    // Touches, each followed by a frame.
    void press(eng::Vec2 at);
    void moveTo(eng::Vec2 at);
    void lift(eng::Vec2 at);
    void cancel(eng::Vec2 at);
    /// Presses, moves there in a few steps and lifts.
    void drag(eng::Vec2 from, eng::Vec2 to);

  private:
    void dispatch(void (eng::EventDispatcher::*phase)(eng::Vec2), eng::Vec2 at);
};
