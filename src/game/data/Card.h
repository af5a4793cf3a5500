#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "battle/LeaderSkill.h"
#include "cards/CardView.h"
#include "engine/core/Ref.h"
#include "engine/scene/Node.h"

class Lane;
class Unit;

/// One collected card: a unit kind with its level, stars and experience, the team slots it holds and its
/// deploy cooldown. The prototype unit carries the card's computed stats; level, stars and the prototype
/// change only through `updateExp`, `setLvAndStars` and `evolveCard`, each of which recomputes it.
/// Reference counted: lists hold cards through `eng::Ref`. Engine thread only.
class Card : public eng::Node {
  public:
    using CardList = std::vector<eng::Ref<Card>>;

    /// The kind of a random draw.
    enum DrawCard {
        DRAW_CARD_DIAMOND = 0,
        DRAW_CARD_COIN = 1,
        DRAW_CARD_SHOP = 2,
        DRAW_CARD_DRAGON = 3,
        DRAW_CARD_COPY = 4,
    };

    /// The scale of a unit's skeletal body, by slot (camp × 7 + index).
    static const std::array<float, 28> UNIT_ARMATURE_SCALE;
    /// The longest an experience value may be in the save code (16 bits).
    static constexpr int kMaxStoredExp = 0xFFFF;

    // ----- Making cards -----
    /// A card with the defaults (level 1, 1 star, cooldown 4 s) and no prototype; handed to the release
    /// pool.
    [[nodiscard]] static Card* create();
    /// A card of the kind at the level and stars, with its prototype.
    [[nodiscard]] static eng::Ref<Card> createCard(int camp, int index, bool enemy, int level, int stars);
    [[nodiscard]] static eng::Ref<Card> createMyCard(int camp, int index, int level, int stars);
    [[nodiscard]] static eng::Ref<Card> createEnemyCard(int camp, int index, int level, int stars);
    /// A player card of level 10 and 1 star in no team.
    [[nodiscard]] static eng::Ref<Card> createCard4Newbie(int camp, int index);
    ~Card() override;

    // ----- Experience and feeding -----
    /// Experience from `level` to the next: the sum over i < level of (i div 10) × 50 + 50, at most 40000.
    [[nodiscard]] static int getNextLevelExp(int level);
    [[nodiscard]] int getNextLevelExp() const;
    /// Adds experience and levels up (no cap: callers cap the amount); returns the levels gained.
    int updateExp(int amount);
    /// Sets level and stars and recomputes the prototype. This is where a card's stars change: a player's
    /// card whose stars change gets a new leader skill; an enemy card keeps the one it was made with.
    void setLvAndStars(int level, int stars);
    /// Experience the material gives this card.
    [[nodiscard]] int getExpAsFeed(const Card* material) const;
    [[nodiscard]] bool canCardUpgrade(const CardList& materials) const;
    /// The level the card would reach when fed the materials (never above the cap of its stars).
    [[nodiscard]] int previewUpgradeEffectLv(const CardList& materials) const;
    /// The value of a `Unit::UnitProperty` at the level the card would reach.
    [[nodiscard]] int previewUpgradeEffect(const CardList& materials, int property) const;
    /// Experience still needed to reach the cap of its stars.
    [[nodiscard]] int getMaxExpNeed2MaxLv() const;
    /// Feeds the materials (they are not removed here); with `bonus` their experience counts 1.2 times.
    /// Returns (levels gained, experience applied).
    std::pair<int, int> upgradeCard(const CardList& materials, bool bonus);
    [[nodiscard]] bool isMaxLevel() const;

    // ----- Evolution -----
    /// The other card can serve as evolution material: same camp, index and stars.
    [[nodiscard]] bool isCardQualify(const Card* other) const;
    [[nodiscard]] bool canCardEvovle() const;
    /// Raises stars by one (up to 5) through `setLvAndStars`; materials and coins are the caller's.
    void evolveCard();
    /// Counts a new card of that star class for the achievements.
    static void checkCardMission(int stars);

    // ----- Teams -----
    /// The slot in the team of a kind: 0 campaign, 1 arena, any other value the trial team.
    [[nodiscard]] int getSlotIndexByType(int type) const;
    void setSlotIndexByType(int type, int slot);
    [[nodiscard]] bool isCardInUse() const { return normalSlot > 0; }
    /// Grants the card: appends it to the collection and gives it its registered widget (after those of
    /// any earlier cards still without one, so widgets keep the collection's order). Returns the widget,
    /// null when it could not be made.
    static CardView* addCardToPlayer(const eng::Ref<Card>& card);
    /// Removes every occurrence from the collection, and the card's registered widgets from their list.
    static void removeCardFromPlayer(Card* card);

    // ----- Leader skill -----
    /// Makes the card's leader skill anew from its kind and stars, in the language chosen now.
    void createLeaderSkill();

    // ----- Widgets -----
    /// `CardView::create(this, retain)` with the display kind applied.
    [[nodiscard]] CardView* createCardView(CardView::CardViewType kind, bool retain);

    // ----- Random draws -----
    /// A random unit index allowed for the camp and star count (0 when none).
    [[nodiscard]] static int getRandomUnitType(int camp, int stars);
    /// One random card of the draw kind. `camp` -1 lets the draw choose; `forcedStars` 1-5 replaces the
    /// stars drawn.
    [[nodiscard]] static eng::Ref<Card> drawCard(int kind, bool firstDraw, int camp, bool skipPreload,
                                                 int forcedStars);
    /// A batch of random cards (`count` below 0: 10).
    [[nodiscard]] static CardList draw10Cards(int kind, int sameCamp, bool background, int count);

    // ----- Enemy cards -----
    /// Level and stars of enemy cards for the battle being prepared or run.
    [[nodiscard]] static int getEnemyLevel(bool boss);
    [[nodiscard]] static int getEnemyStars(bool boss);

    // ----- Units -----
    /// The unit shown while the card is dragged onto the battlefield: the card's kind, level and stars on
    /// the player's side, with its body at the kind's scale; the caller places it.
    [[nodiscard]] Unit* createDragUnitInMainGame() const;
    /// A unit of the card for a lane of the battle, on the card's side, with its body, faces and the battle's
    /// hit points (× 1.5) and range (± 10); a big wave makes it faster. A player's unit counts among the
    /// card's living units. Defined with the lanes.
    [[nodiscard]] Unit* createUnitInBattle(Lane* lane, bool bigWave) const;
    /// The card's arena unit, with its body and the arena's skill attack: the leader card's bonus applies,
    /// and a player's unit also takes the castle's troop bonus and counts among the card's living units.
    /// Defined with the arena's units.
    [[nodiscard]] Unit* createUnitInPvP(const Card* leader);

    // ----- Codes -----
    /// The 47-bit save code, as the decimal text of a JSON string.
    [[nodiscard]] nlohmann::ordered_json Serialize() const;
    /// Reads a save code; false (and no prototype) when the element holds no number.
    bool Deserialize(const nlohmann::ordered_json& element);
    /// The 27-bit cloud code as decimal text.
    [[nodiscard]] std::string Serialize2Cloud() const;
    /// Reads a cloud code as an enemy card; false when the text holds no number or names no camp.
    bool DeserializeFromCloud(const std::string& text);
    /// The numeric codes themselves.
    [[nodiscard]] std::uint64_t saveCode() const;
    [[nodiscard]] std::uint32_t cloudCode() const;

    // ----- Fields, in order -----
    eng::Ref<Unit> prototype;
    int level = 1;
    int stars = 1;
    int exp = 0;
    float deployCooldown = 4.0f;
    bool cooling = false;
    int normalSlot = 0;
    int arenaSlot = 0;
    int arenaPosition = 0;
    int trialSlot = 0;
    /// The card's leader bonus, made with the card; null only on a card that has no kind yet.
    std::unique_ptr<LeaderSkill> leaderSkill;
    bool sold = false;

  private:
    /// After reading a code: level and stars as the new prototype holds them.
    void takeLevelAndStarsOfPrototype();
    [[nodiscard]] int levelCap() const;
    [[nodiscard]] int feedSum(const CardList& materials) const;
};
