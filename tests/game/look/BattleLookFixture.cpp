/*
 * Sets up a campaign battlefield for look tests and fills its lanes with units. The battle's
 * static settings and sprite sheets are put in place first, then the layer is created and shown,
 * and only then can units be raised. The teardown puts the statics back and drops the cards before
 * the base class finishes.
 */
#include "game/look/BattleLookFixture.h"

#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "battle/BattleLayer.h"
#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "data/Card.h"
#include "data/Chapter.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/render/SpriteFrameCache.h"
#include "menu/TessaruneLoading.h"

namespace {

using Kind = BattleLookTest::Kind;
/// The kinds of `raiseArmies`, by lane.
constexpr Kind kOwnKinds[] = {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {0, 2}};
constexpr Kind kEnemyKinds[] = {{0, 1}, {3, 3}, {1, 0}, {2, 2}, {3, 2}};
constexpr float kOwnStep = 40;
constexpr float kEnemyStep = 30;

}  // namespace

std::vector<std::string> look::battleSheets() {
    constexpr std::string_view kTexture = ".png";
    std::vector<std::string> sheets;
    // Works on a copy, as the ending is replaced in place: "a/b.png" becomes "a/b.plist". The last
    // four characters are cut without a look at what they are.
    for (std::string sheet : TessaruneLoading::s_vBattleFieldResource)
        sheets.push_back(sheet.replace(sheet.size() - kTexture.size(), kTexture.size(), ".plist"));
    return sheets;
}

void BattleLookTest::buildField(int pveType, int chapter) {
    MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
    MainGame::s_PvEType = pveType;
    // Only the first call saves the chapter. With 3 set before the test and fields built for 1 and
    // then 5, the teardown still restores 3.
    if (!chapterBefore_)
        chapterBefore_ = Chapter::s_nCurChapter;
    Chapter::s_nCurChapter = chapter;
    for (const std::string& sheet : look::battleSheets())
        eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    field_ = BattleLayer::create();
    ASSERT_NE(field_, nullptr);
    show(field_);
}

// Needs a field that was built successfully, since the pointer is used unchecked.
const std::vector<Lane*>& BattleLookTest::lanes() const {
    return field_->getLanes();
}

Unit* BattleLookTest::raise(Lane* lane, int camp, int index, bool enemy, float x) {
    const std::string file = std::string(Unit::ARMATURE_FILE[Unit::slotOf(camp, index)]) + ".ExportJson";
    EXPECT_TRUE(eng::ArmatureDataManager::getInstance().addArmatureFileInfo(file)) << file;
    const eng::Ref<Card> card =
        enemy ? Card::createEnemyCard(camp, index, 1, 1) : Card::createMyCard(camp, index, 1, 1);
    // Keeps a reference to the card until the teardown, beyond the end of this call.
    cards_.push_back(card);
    Unit* unit = card->createUnitInBattle(lane, false);
    // Only the height of the spawn point is used; x comes from the caller.
    const eng::Vec2& spawn = enemy ? lane->getEnemySpawnPoint() : lane->getMySpawnPoint();
    lane->createUnitInLane(enemy ? Lane::UNIT_TYPE_ENEMY : Lane::UNIT_TYPE_MINE, unit, false, {x, spawn.y});
    return unit;
}

void BattleLookTest::raiseArmies(float ownX, float enemyX) {
    for (Lane* lane : lanes()) {
        // Lane indices must be 0 to 4, because the own kind is read without wrapping. For lane 3,
        // ownX 200 gives 320 and enemyX 900 gives 810.
        const int i = lane->getLaneIndex();
        const Kind own = kOwnKinds[i];
        const Kind enemy = enemyKind(i);
        raise(lane, own.camp, own.index, false, ownX + kOwnStep * static_cast<float>(i));
        raise(lane, enemy.camp, enemy.index, true, enemyX - kEnemyStep * static_cast<float>(i));
    }
}

BattleLookTest::Kind BattleLookTest::enemyKind(int i) {
    // Lane 7 gives 7 % 5 = 2, the kind {1, 0}.
    return kEnemyKinds[static_cast<std::size_t>(i) % std::size(kEnemyKinds)];
}

void BattleLookTest::TearDown() {
    if (chapterBefore_)
        Chapter::s_nCurChapter = *std::exchange(chapterBefore_, std::nullopt);
    field_ = nullptr;
    cards_.clear();
    // Type and mode return to fixed values, not to saved ones as the chapter does.
    MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
    MainGame::s_PvEType = MainGame::PVE_TYPE_NONE;
    LookTest::TearDown();
}
