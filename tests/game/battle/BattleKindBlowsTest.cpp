// Every fighting kind in a running five-lane battle, with its real rig: its normal blow and its skill land
// on an enemy (the monk's skill heals a wounded friend), ranged kinds fire their projectiles, the attack is
// heard, and nothing it shows or plays is missing. A picture of each skill in flight is taken.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <iostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "data/Card.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/core/Ref.h"
#include "game/battle/BattleSceneFixture.h"
#include "menu/TessaruneLoading.h"

namespace {

constexpr int kKindsPerCamp = 7;
constexpr int kCamps = 4;
/// The empty slot (shooter 6) and the pumpkin (chariot 4), which never fights.
constexpr int kEmptySlot = 13;
constexpr int kPumpkinSlot = 3 * kKindsPerCamp + 4;
constexpr int kMonkCamp = 0, kMonkIndex = 3;
constexpr int kDragonCamp = 2, kDragonIndex = 6;

/// The kinds whose blows fly as projectiles: every shooter, the monk, the cavalry archer and musketeer, and
/// every chariot but the siege ram; the camel throws its sword only in its skill, the monk heals in his.
bool shootsNormal(int camp, int index) {
    const std::set<std::pair<int, int>> kinds{{0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5},
                                              {2, 2}, {2, 3}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 6}};
    return kinds.contains({camp, index});
}

bool shootsSkill(int camp, int index) {
    if (camp == kMonkCamp && index == kMonkIndex)
        return false;
    return shootsNormal(camp, index) || (camp == 2 && index == 4);
}

constexpr float kFrame = 1.0f / 60;
/// Frames an attack may take from its choice to its end, cooldowns and slow rigs included.
constexpr int kAttackFrames = 900;
constexpr float kAttackerFront = 420;
constexpr float kVictimGap = 10;
constexpr int kToughHp = 10000000;
constexpr const char* kUnitSounds = "Audio/BattleField/Unit/";

/// What one attack did.
struct Seen {
    bool started = false;
    bool ended = false;
    bool landed = false;
    bool projectile = false;
    std::vector<std::string> sounds;
};

class BattleKindBlowsTest : public BattleSceneTest {
  protected:
    void TearDown() override {
        for (const std::string& file : loaded_)
            eng::ArmatureDataManager::getInstance().removeArmatureFileInfo(file);
        loaded_.clear();
        BattleSceneTest::TearDown();
    }

    void loadRig(int camp, int index) {
        const std::string file = std::string(Unit::ARMATURE_FILE[Unit::slotOf(camp, index)]) + ".ExportJson";
        if (TessaruneLoading::s_LoadedArmatureFiles.contains(file) ||
            std::ranges::find(loaded_, file) != loaded_.end())
            return;
        ASSERT_TRUE(eng::ArmatureDataManager::getInstance().addArmatureFileInfo(file)) << file;
        loaded_.push_back(file);
    }

    /// A level-1, 1-star unit raised in the lane with its front edge at `front`, standing still.
    static Unit* raise(Lane& lane, int camp, int index, bool enemy, float front) {
        eng::Ref<Unit> unit(Unit::createUnit(camp, index, enemy, 1, 1, 0));
        // Drawn as a card's unit is: its rig at the kind's scale.
        unit->loadUnitArmature(enemy);
        const float scale = Card::UNIT_ARMATURE_SCALE[unit->getSlot()];
        if (unit->body)
            unit->body->setScale(scale);
        unit->setContentSize(
            eng::Size(unit->getContentSize().width * scale, unit->getContentSize().height * scale));
        unit->mode = 1;
        const int range = unit->range;
        lane.createUnitInLane(enemy ? Lane::UNIT_TYPE_ENEMY : Lane::UNIT_TYPE_MINE, unit, false,
                              eng::Vec2{front, lane.getMySpawnPoint().y});
        unit->range = range;
        unit->criticalRate = 0;
        unit->speed = 0;
        unit->setPositionX(front - static_cast<float>(unit->direction) * unit->halfWidth);
        return unit;
    }

    /// Everyone on the field but `keep` falls, so that only the kind under test is heard; the dead leave
    /// the lists.
    static void clearField(MainGame& game, const std::vector<Unit*>& keep) {
        for (Lane* lane : game.getLanes()) {
            for (Lane::UnitList* list : {&lane->getMyUnits(), &lane->getEnemyUnits()}) {
                for (const eng::Ref<Unit>& unit : *list)
                    if (unit->hp > 0 && std::ranges::find(keep, unit.get()) == keep.end())
                        unit->beAttacked(unit->hp, false, 0);
                lane->removeDeadUnits(*list);
            }
        }
    }

    /// The unit sounds started since the last call, death cries left out.
    std::vector<std::string> takeAttackSounds() {
        std::vector<std::string> heard;
        for (const nlohmann::json& call : nlohmann::json::parse(driver().takeCallsJson())) {
            if (call.value("kind", "") != "sound")
                continue;
            const std::string file = call.value("file", "");
            if (file.starts_with(kUnitSounds) && !isDeathCry(file))
                heard.push_back(file.substr(std::string(kUnitSounds).size()));
        }
        return heard;
    }

    /// One attack of `attacker`, a skill or not, at `victim`, or a heal of `patient` (the monk's skill), from
    /// its choice to the end of its loop; others entering the field fall at once.
    Seen attack(MainGame& game, Lane& lane, Unit& attacker, bool skill, Unit& victim, Unit* patient,
                bool heal, const std::string& picture) {
        attacker.skillChance = skill ? 100 : 0;
        attacker.ready = true;
        attacker.mayChooseAttack = true;
        attacker.coolingDown = false;
        const int attackState = skill ? Unit::UNIT_STATE_SKILL_ATTACK : Unit::UNIT_STATE_NORMAL_ATTACK;
        Unit& watched = heal ? *patient : victim;
        (void)takeAttackSounds();
        Seen seen;
        int last = watched.hp;
        // A projectile may still be in the air when the attack's loop ends.
        for (int frame = 0; frame < kAttackFrames && !(seen.ended && seen.landed); ++frame) {
            clearField(game, {&attacker, &victim, patient});
            // Only the kind under test attacks.
            victim.mayChooseAttack = false;
            if (patient)
                patient->mayChooseAttack = false;
            run(kFrame);
            if (attacker.shownState == attackState)
                seen.started = true;
            if (!lane.getProjectiles().empty())
                seen.projectile = true;
            if (!seen.landed && (heal ? watched.hp > last : watched.hp < last)) {
                seen.landed = true;
                if (!picture.empty())
                    shot(picture);
            }
            last = watched.hp;
            if (seen.started && attacker.ready)
                seen.ended = true;
        }
        seen.sounds = takeAttackSounds();
        return seen;
    }

    /// The cries of the units that the test fells, drawn at random among a few for some kinds.
    static bool isDeathCry(const std::string& file) {
        return file.find("_dead") != std::string::npos || file.find("_die") != std::string::npos;
    }

  private:
    std::vector<std::string> loaded_;
};

std::string join(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : " ") + item;
    return text;
}

TEST_F(BattleKindBlowsTest, EveryFightingKindLandsItsBlowAndItsSkillWithItsProjectileAndSound) {
    MainGame* game = startBattle(2);
    ASSERT_NE(game, nullptr);
    run(1.0f);
    ASSERT_GE(game->getLanes().size(), 3u);
    Lane& lane = *game->getLanes()[2];
    (void)takeMissingAsset();

    int kinds = 0;
    for (int slot = 0; slot < kCamps * kKindsPerCamp; ++slot) {
        if (slot == kEmptySlot || slot == kPumpkinSlot)
            continue;
        const int camp = slot / kKindsPerCamp;
        const int index = slot % kKindsPerCamp;
        const bool dragon = camp == kDragonCamp && index == kDragonIndex;
        const bool monk = camp == kMonkCamp && index == kMonkIndex;
        ASSERT_NO_FATAL_FAILURE(loadRig(camp, index));
        clearField(*game, {});
        run(kFrame);
        (void)takeAttackSounds();

        Unit* attacker = raise(lane, camp, index, false, kAttackerFront);
        SCOPED_TRACE(std::string(Unit::UNIT_NAMES_EN[static_cast<std::size_t>(slot)]) + " (" +
                     std::to_string(camp) + ", " + std::to_string(index) + ")");
        ASSERT_TRUE(attacker->body && attacker->body->getArmatureData());
        attacker->maxHp = attacker->hp = kToughHp;
        attacker->range = std::max(attacker->range, 40);
        Unit* victim = raise(lane, 0, 0, true, kAttackerFront + kVictimGap);
        victim->maxHp = victim->hp = kToughHp;
        victim->defence = 0;
        Unit* patient = nullptr;
        if (monk) {
            ASSERT_NO_FATAL_FAILURE(loadRig(1, 0));
            patient = raise(lane, 1, 0, false, kAttackerFront - 30);
            patient->hp = patient->maxHp / 2;
        }

        for (const bool skill : {false, true}) {
            if (dragon && !skill)
                continue;  // the dragon has only its skill
            SCOPED_TRACE(skill ? "skill" : "normal blow");
            const std::string picture = skill ? "kind_blow_" + std::to_string(slot) : "";
            const Seen seen = attack(*game, lane, *attacker, skill, *victim, patient, skill && monk, picture);
            EXPECT_TRUE(seen.started) << "the attack begins";
            EXPECT_TRUE(seen.ended) << "the attack loop ends";
            EXPECT_TRUE(seen.landed) << (skill && monk ? "the heal lands" : "the blow lands");
            EXPECT_EQ(seen.projectile, skill ? shootsSkill(camp, index) : shootsNormal(camp, index));
            EXPECT_FALSE(seen.sounds.empty()) << "the attack is heard";
            std::cout << "  " << std::string(Unit::UNIT_NAMES_EN[static_cast<std::size_t>(slot)])
                      << (skill ? " skill: " : " blow: ") << join(seen.sounds)
                      << (seen.projectile ? " (projectile)" : "") << '\n';
        }
        EXPECT_EQ(takeMissingAsset(), "");
        ++kinds;
    }
    EXPECT_EQ(kinds, 26);
}

}  // namespace
