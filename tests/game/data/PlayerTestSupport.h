#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "data/Player.h"
#include "engine/io/KeyValueStore.h"
#include "engine/system/Clock.h"
#include "menu/TheTrialLayer.h"
#include "shop/CardShopLayer.h"

namespace profile_test {

/// A profile test: its own store in a fresh folder, a new profile with the constructor defaults, and a
/// virtual clock standing at `kNow`.
class ProfileTest : public ::testing::Test {
  protected:
    static constexpr std::int64_t kNow = 1767614400;  // 2026-01-05 12:00 UTC, a multiple of 300

    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("marvolt-profile-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::remove_all(folder_);
        eng::KeyValueStore::close();
        const auto opened = eng::KeyValueStore::open(folder_.string());
        ASSERT_TRUE(opened.ok) << opened.message;
        eng::wallclock::useVirtual(static_cast<double>(kNow));
        Player::STAMINA_RECOVER_INTERVAL = 300;
        CardShopLayer::m_nRefreshPrice = CardShopLayer::kRefreshPrice;
        TheTrialLayer::s_trailType = TheTrialLayer::kNoTrial;
        Player::resetInstance();
    }

    void TearDown() override {
        eng::KeyValueStore::close();
        eng::wallclock::useSystem();
        Player::STAMINA_RECOVER_INTERVAL = 300;
        std::filesystem::remove_all(folder_);
    }

    static eng::KeyValueStore& store() { return eng::KeyValueStore::getInstance(); }
    static Player& player() { return *Player::getInstance(); }

    /// A new process's profile: constructor defaults, then loaded from the store.
    static Player& relaunch() {
        Player::STAMINA_RECOVER_INTERVAL = 300;
        Player::resetInstance();
        player().Deserialize();
        return player();
    }

    /// Stores a document under a digest that matches it, as a save would.
    static void storeSigned(const std::string& document) {
        store().setStringForKey("_0", document);
        store().setStringForKey("_1", player().EncodeMD5String(document));
    }

    static nlohmann::ordered_json storedDocument() {
        return nlohmann::ordered_json::parse(store().getStringForKey("_0"));
    }

  private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path folder_;
};

}  // namespace profile_test
