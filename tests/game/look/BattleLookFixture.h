#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/look/LookFixture.h"

class BattleLayer;
class Card;
class Lane;
class Unit;

namespace look {
/// The frame lists of the sheets that the loading screen puts in place for a battle.
[[nodiscard]] std::vector<std::string> battleSheets();
}  // namespace look

/// A look test on the battlefield: the real game under the driver with the battle's sheets loaded and the
/// real battlefield layer of a campaign battle on show (background, lanes, fortresses, tips and fire ball),
/// not driven by a battle scene. Units of new cards can be raised into its lanes. The battle's kind, mode
/// and chapter are given back when the test ends, and the cards made are let go.
class BattleLookTest : public LookTest {
  public:
    /// A unit kind: a camp and an index within it.
    struct Kind {
        int camp, index;
    };

  protected:
    /// Sets a campaign battle of the chapter in that mode (`MainGame::PvEType`), loads the battle's sheets
    /// and shows a new battlefield; the game must have been started.
    void buildField(int pveType, int chapter = 1);
    /// A unit of a new card of the kind, raised into the lane at x on its side's feet line as the battle
    /// raises it.
    Unit* raise(Lane* lane, int camp, int index, bool enemy, float x);
    /// In each lane an own unit at `ownX` and an enemy at `enemyX`, of a kind that differs from lane to lane;
    /// higher lanes' own units stand 40 further right and their enemies 30 further left.
    void raiseArmies(float ownX, float enemyX);
    /// The enemy kind of lane `i` in `raiseArmies` (any i ≥ 0, repeating every five lanes).
    [[nodiscard]] static Kind enemyKind(int i);
    void TearDown() override;

    [[nodiscard]] BattleLayer* field() const { return field_; }
    [[nodiscard]] const std::vector<Lane*>& lanes() const;

  private:
    BattleLayer* field_ = nullptr;
    std::optional<int> chapterBefore_;
    std::vector<eng::Ref<Card>> cards_;
};
