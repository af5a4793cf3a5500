#include <string>
#include <utility>
#include <vector>

#include "battle/Unit.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/Bone.h"
#include "menu/MainMenuScene.h"
#include "menu/TessaruneLoading.h"

namespace {

constexpr const char* kDataSuffix = ".ExportJson";
constexpr float kLoaded = 1.0f;

/// The armature path of a kind; its name is the path's last part.
std::string armaturePath(int camp, int kind) {
    return Unit::ARMATURE_FILE[Unit::slotOf(camp, kind)];
}

std::string armatureName(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool returnsToIdle(const std::string& movement) {
    for (int state : {Unit::UNIT_STATE_NORMAL_ATTACK, Unit::UNIT_STATE_SKILL_ATTACK,
                      Unit::UNIT_STATE_CELEBRATE, Unit::UNIT_STATE_BE_ATTACKED})
        if (movement == Unit::ARMATURE_MOVEMENT_NAMES[state])
            return true;
    return false;
}

}  // namespace

void MainMenuScene::resetInboxCards() {
    for (const eng::Ref<Card>& card : Player::getInstance()->CardInBox)
        if (card && card->prototype)
            card->prototype->livingUnits = 0;
    createAllCacheArmature();
}

void MainMenuScene::createAllCacheArmature() {
    // The hub itself draws none of these figures: the kinds whose files are in memory (the card box's,
    // which the loading screen brought) are made at once, the others one after another in the background
    // once the hub has slid in (`fillArmatureCache`), and any of them at once when a screen asks for it.
    m_pendingFigures.clear();
    const auto& data = eng::ArmatureDataManager::getInstance();
    for (int camp = 0; camp < Unit::kCampCount; ++camp) {
        for (int kind = 0; kind < Unit::camp_unit_num[camp]; ++kind) {
            if (!data.isFileLoaded(armaturePath(camp, kind) + kDataSuffix)) {
                m_pendingFigures.emplace_back(camp, kind);
                continue;
            }
            readArmatureResource(camp, kind, false);
            createArmatureFromFile(camp, kind);
        }
    }
}

void MainMenuScene::fillArmatureCache() {
    // A loading screen's files must end the engine's batch of background loads, which reports it done.
    if (m_bFillingCache || m_pendingFigures.empty() || TessaruneLoading::s_ptrLoading)
        return;
    m_bFillingCache = true;
    // Named copies, not a structured binding: the lambda below captures them.
    const int camp = m_pendingFigures.front().first;
    const int kind = m_pendingFigures.front().second;
    const std::string file = armaturePath(camp, kind) + kDataSuffix;
    TessaruneLoading::s_LoadedArmatureFiles.insert(file);
    // One file at a time, so that the atlases reach the graphics memory a few frames apart.
    eng::ArmatureDataManager::getInstance().addArmatureFileInfoAsync(
        file,
        [this, camp, kind](float fraction) {
            m_bFillingCache = false;
            // Not pending any more when a screen took it at once, or when the hub has let its cache go.
            if (std::erase(m_pendingFigures, std::pair{camp, kind}) > 0)
                createArmatureFromFile(camp, kind);
            // A whole batch has ended, the files of a background request among them.
            if (!m_asyncKinds.empty())
                armatureAsyncLoaded(fraction);
            fillArmatureCache();
        },
        this);
}

void MainMenuScene::readArmatureResource(int camp, int kind, bool async) {
    const std::string file = armaturePath(camp, kind) + kDataSuffix;
    auto& data = eng::ArmatureDataManager::getInstance();
    // A file listed and still in the engine's cache is not loaded again.
    if (!TessaruneLoading::s_LoadedArmatureFiles.insert(file).second && data.isFileLoaded(file))
        return;
    if (async)
        data.addArmatureFileInfoAsync(
            file, [this](float fraction) { armatureAsyncLoaded(fraction); }, this);
    else
        data.addArmatureFileInfo(file);
}

void MainMenuScene::createArmatureFromFile(int camp, int kind) {
    const std::pair<int, int> key{camp, kind};
    if (m_armatureCache.contains(key))
        return;
    eng::Armature* armature = eng::Armature::create(armatureName(armaturePath(camp, kind)));
    if (!armature)
        return;
    // Stand the figure on its shadow.
    if (const eng::Bone* shadow = armature->getBone(Unit::ARMATURE_SHADOWNAME[Unit::slotOf(camp, kind)])) {
        const eng::Size size = armature->getContentSize();
        const eng::Vec2 at = shadow->getPosition();
        if (size.width > 0 && size.height > 0)
            armature->setAnchorPoint(armature->getAnchorPoint() +
                                     eng::Vec2{at.x / size.width, at.y / size.height});
    }
    armature->getAnimation()->setMovementEventCallFunc(
        [this](eng::Armature* a, eng::MovementEventType type, const std::string& movement) {
            animationEvent(a, type, movement);
        });
    armature->retain();
    m_armatureCache[key] = armature;
}

void MainMenuScene::createArmatureFromFile(Unit* unit) {
    if (unit)
        createArmatureFromFile(unit->camp, unit->index);
}

void MainMenuScene::createCacheArmature(Unit* unit) {
    if (!unit || m_armatureCache.contains({unit->camp, unit->index}))
        return;
    std::erase(m_pendingFigures, std::pair{unit->camp, unit->index});
    readArmatureResource(unit->camp, unit->index, false);
    createArmatureFromFile(unit);
}

void MainMenuScene::createCacheArmatureAsync(const std::vector<Unit*>& units) {
    m_asyncKinds.clear();
    for (const Unit* unit : units) {
        if (!unit)
            continue;
        m_asyncKinds.emplace_back(unit->camp, unit->index);
        if (!m_armatureCache.contains({unit->camp, unit->index}))
            readArmatureResource(unit->camp, unit->index, true);
    }
}

void MainMenuScene::armatureAsyncLoaded(float fraction) {
    if (fraction >= kLoaded)
        m_bAsyncArmatureLoaded = true;
}

void MainMenuScene::animationEvent(eng::Armature* armature, eng::MovementEventType type,
                                   const std::string& movement) {
    if (armature && type == eng::MovementEventType::LoopComplete && returnsToIdle(movement))
        armature->getAnimation()->play(Unit::ARMATURE_MOVEMENT_NAMES[Unit::UNIT_STATE_IDLE], -1, 1);
}

eng::Armature* MainMenuScene::getCacheArmature(int camp, int kind) {
    const std::pair key{camp, kind};
    if (!m_armatureCache.contains(key) && std::erase(m_pendingFigures, key) > 0) {
        readArmatureResource(camp, kind, false);
        createArmatureFromFile(camp, kind);
    }
    const auto found = m_armatureCache.find(key);
    return found == m_armatureCache.end() ? nullptr : found->second;
}

void MainMenuScene::releaseArmatureCache() {
    for (auto& [key, armature] : m_armatureCache) armature->release();
    m_armatureCache.clear();
    m_pendingFigures.clear();
}
