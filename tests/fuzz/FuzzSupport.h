#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "battle/Fort.h"
#include "battle/Mine.h"
#include "data/Player.h"
#include "engine/core/Ref.h"
#include "engine/io/KeyValueStore.h"
#include "engine/system/Clock.h"
#include "shop/CardShopLayer.h"
#include "shop/ShopLayer.h"

namespace fuzz {

/// A fresh folder of this process, on the memory file system where there is one (the store syncs every
/// flush), removed when the process ends.
inline const std::filesystem::path& scratchFolder() {
    struct Scratch {
        std::filesystem::path path;
        ~Scratch() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Scratch folder{[] {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::filesystem::path made = base / ("marvolt-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(made);
        std::filesystem::create_directories(made);
        return made;
    }()};
    return folder.path;
}

/// Stops the run with what broke: libFuzzer saves the input that got here.
[[noreturn]] inline void finding(std::string_view what) {
    std::fprintf(stderr, "finding: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

inline eng::KeyValueStore& store() {
    return eng::KeyValueStore::getInstance();
}

/// Opens the store in the scratch folder and stands the clock at a fixed time, once per process.
inline void openStore() {
    eng::wallclock::useVirtual(1767614400.0);  // 2026-01-05 12:00 UTC
    const auto opened = eng::KeyValueStore::open((scratchFolder() / "data").string());
    if (!opened.ok)
        finding("the store did not open: " + opened.message);
}

/// A new process's profile: the statics that a profile load sets back at their launch values, a new
/// player object, and the profile read from the store.
inline Player& relaunch() {
    eng::ReleasePool::current().drain();
    Player::STAMINA_RECOVER_INTERVAL = 300;
    CardShopLayer::m_nRefreshPrice = CardShopLayer::kRefreshPrice;
    ShopLayer::s_paymentsDone.restore({});
    Fort::s_fResearchEffect = 1.0f;
    Mine::s_fResearchEffect = 1.0f;
    Player::resetInstance();
    Player::getInstance()->Deserialize();
    return *Player::getInstance();
}

/// Stores a profile document under a digest that matches it, as a save would.
inline void storeSigned(const std::string& document) {
    store().setStringForKey(Player::TAG("Player"), document);
    store().setStringForKey(Player::TAG("PlayerMD5"), Player::getInstance()->EncodeMD5String(document));
}

/// Takes the copies of refused documents out of the store, so that runs do not pile them up.
inline void dropRefusedCopies() {
    for (int n = 1;; ++n) {
        const auto [document, digest] = Player::refusedCopyKeys(n);
        if (!store().hasKey(document) && !store().hasKey(digest))
            return;
        store().deleteValueForKey(document);
        store().deleteValueForKey(digest);
    }
}

}  // namespace fuzz
