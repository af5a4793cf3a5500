/*
 * Runs a chain of particle bursts that renews itself: each play adds one burst to the host and
 * queues the next play as an action on that same host. Clearing turns the flag off, so a call
 * still pending returns at once, and then removes the bursts by the tags handed out so far.
 */
#include "battle/Fireworks.h"

#include <array>
#include <cstddef>

#include "engine/actions/Actions.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Node.h"
#include "util/Util.h"

namespace {

constexpr const char* kFireworkFile = "Game/skill_effect/celebration.plist";
constexpr std::array<std::array<float, 2>, 3> kBases{{{200, 400}, {500, 500}, {720, 400}}};
constexpr int kSpreadX = 150;
constexpr int kSpreadY = 100;
constexpr int kMinRed = 128;
constexpr int kColourMax = 255;
/// The next burst follows after kPause + r / 10 s, r drawn from -3..3.
constexpr float kPause = 0.4f;
constexpr int kJitter = 3;
constexpr float kJitterUnit = 10;

}  // namespace

void Fireworks::play(eng::Node* host, int z) {
    if (!m_on || !host)
        return;
    if (eng::ParticleSystem* burst = eng::ParticleSystem::create(kFireworkFile)) {
        const auto channel = [](int low) {
            return static_cast<float>(Util::random(low, kColourMax)) / kColourMax;
        };
        burst->setStartColor({channel(kMinRed), channel(0), channel(0), 1.0f});
        burst->setAutoRemoveOnFinish(true);
        // The count walks the three places in the order 0, 1, 2, 0, while the offsets below
        // scatter each burst around its place.
        const auto& base = kBases[static_cast<std::size_t>(m_count) % kBases.size()];
        burst->setPosition(base[0] + static_cast<float>(Util::random(-kSpreadX, kSpreadX)),
                           base[1] + static_cast<float>(Util::random(-kSpreadY, kSpreadY)));
        host->addChild(burst, z, m_nextTag++);
    }
    // Counted even when no particle system could be made, so the chain goes on to the next place.
    ++m_count;
    const float pause = kPause + static_cast<float>(Util::random(-kJitter, kJitter)) / kJitterUnit;
    // The callback holds a bare this and host, so this object must outlive the action.
    host->runAction(eng::Sequence::create(eng::DelayTime::create(pause),
                                          eng::CallFunc::create([this, host, z] { play(host, z); })));
}

void Fireworks::clear(eng::Node* host) {
    m_on = false;
    if (!host)
        return;
    for (int tag = kFirstTag; tag < m_nextTag; ++tag) host->removeChildByTag(tag);
}
