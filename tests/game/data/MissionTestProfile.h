#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "data/DailyMission.h"
#include "data/Player.h"
#include "data/PrimeMission.h"
#include "engine/io/KeyValueStore.h"

/// A fresh profile for each test, with twelve daily missions and fifteen achievement lines as a first run
/// makes them, over a store in a folder of its own (rewards save the stamina keys).
class MissionTestProfile : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string pattern = (std::filesystem::temp_directory_path() / "marvolt-missions-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder() = pattern;
        ASSERT_TRUE(eng::KeyValueStore::open(folder()).ok);
    }
    static void TearDownTestSuite() {
        eng::KeyValueStore::close();
        std::filesystem::remove_all(folder());
    }

    void SetUp() override {
        Player::resetInstance();
        player = Player::getInstance();
        for (int type = 0; type < DailyMission::kTypeCount; ++type)
            player->Mission.push_back(std::make_shared<DailyMission>(type));
        for (int type = 0; type < PrimeMission::kTypeCount; ++type)
            player->PrimeMission.push_back(std::make_shared<PrimeMission>(type));
    }
    void TearDown() override { Player::resetInstance(); }

    DailyMission& daily(int type) { return *player->Mission[static_cast<std::size_t>(type)]; }
    PrimeMission& line(int type) { return *player->PrimeMission[static_cast<std::size_t>(type)]; }

    Player* player = nullptr;

  private:
    static std::string& folder() {
        static std::string path;
        return path;
    }
};
