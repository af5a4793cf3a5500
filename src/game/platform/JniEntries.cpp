// The host's entry points. The host calls them on its own threads, so none touches game state there: each
// writes an atomic or queues its work for the engine's thread, which runs it before the next frame.
#include <atomic>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "data/Player.h"
#include "engine/system/MainThreadQueue.h"
#include "menu/MainMenuScene.h"
#include "platform/FmodAudioEngine.h"
#include "platform/JniUtil.h"
#include "rewards/VideoLayer.h"
#include "shop/ShopLayer.h"

namespace {

/// Offer-wall amounts reported and not yet in the profile.
std::atomic<std::int64_t> g_pendingDiamonds{0};
std::atomic<std::int64_t> g_pendingCoins{0};

int clampToInt(std::int64_t value) {
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

/// Engine thread: moves what is pending into the profile. A call that finds nothing left (an earlier one
/// took it) raises no flag, so the hub counts each reward once.
void applyOfferwallReward() {
    std::int64_t diamonds = g_pendingDiamonds.exchange(0);
    std::int64_t coins = g_pendingCoins.exchange(0);
    if (diamonds == 0 && coins == 0)
        return;
    Player* player = Player::getInstance();
    if (diamonds != 0)
        player->updateDiamond(clampToInt(diamonds));
    if (coins != 0)
        player->updateCoin(clampToInt(coins));
    MainMenuScene::s_bGotOfferwallReward = true;
}

/// Engine thread: saves the profile with the purchase reports that arrived, so that one reported and not yet
/// granted survives a quit or a kill. Before the profile is read, reading it keeps them (`restore`).
void saveWaitingPayments() {
    Player* player = Player::getInstance();
    if (player->isLoaded())
        player->save2Flash();
}

bool parseInt(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && at == end && !text.empty();
}

bool parseBool(const std::string& text, bool& value) {
    if (text == "true" || text == "1") {
        value = true;
        return true;
    }
    if (text == "false" || text == "0") {
        value = false;
        return true;
    }
    return false;
}

}  // namespace

void JniUtil::onAddPayment(int doneIndex) {
    // The report waits before the flag falls, so a new request cannot overtake its grant.
    ShopLayer::s_paymentsDone.push(doneIndex);
    s_bPaymentOngoing.store(false);
    if (doneIndex >= 0)
        eng::runOnEngineThread(saveWaitingPayments);
}

void JniUtil::onAddCrystal(int amount) {
    g_pendingDiamonds.fetch_add(amount);
    eng::runOnEngineThread(applyOfferwallReward);
}

void JniUtil::onAddCoin(int amount) {
    g_pendingCoins.fetch_add(amount);
    eng::runOnEngineThread(applyOfferwallReward);
}

void JniUtil::onAddVideoReward() {
    VideoLayer::s_bVideoWatched.store(true);
}

void JniUtil::onSetVideoState(bool ready) {
    VideoLayer::s_bVideoReady.store(ready);
}

void JniUtil::onAndroidLollipop() {
    s_bAndroidLollipop.store(true);
}

void JniUtil::onSetStateStart() {
    FmodAudioEngine::mixerResume();
}

void JniUtil::onSetStateStop() {
    FmodAudioEngine::mixerSuspend();
}

void JniUtil::onSetMusic() {}

std::string JniUtil::runEntry(const std::string& name, const std::string& argument) {
    auto needsNone = [&](void (*entry)()) -> std::string {
        if (!argument.empty())
            return "host entry \"" + name + "\" takes no argument";
        entry();
        return {};
    };
    if (name == "addPayment" || name == "addCrystal" || name == "addCoin") {
        int value = 0;
        if (!parseInt(argument, value))
            return "host entry \"" + name + "\" needs a whole number, not \"" + argument + "\"";
        if (name == "addPayment")
            onAddPayment(value);
        else if (name == "addCrystal")
            onAddCrystal(value);
        else
            onAddCoin(value);
        return {};
    }
    if (name == "setVideoState") {
        bool ready = false;
        if (!parseBool(argument, ready))
            return "host entry \"setVideoState\" needs true or false, not \"" + argument + "\"";
        onSetVideoState(ready);
        return {};
    }
    if (name == "setMusic") {
        onSetMusic();
        return {};
    }
    if (name == "addVideoReward")
        return needsNone(onAddVideoReward);
    if (name == "androidLollipop")
        return needsNone(onAndroidLollipop);
    if (name == "setStateStart")
        return needsNone(onSetStateStart);
    if (name == "setStateStop")
        return needsNone(onSetStateStop);
    return "no host entry is called \"" + name + "\"";
}
