#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

namespace {

/// The host finds the library's entry points by name: exactly these are exported, nothing of the game or
/// the engine besides.
TEST(ExportsTest, TheHostLibraryExportsItsEntryPointsAndNothingElse) {
    void* library = dlopen(MARVOLT_GAME_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const std::string prefix = "Java_com_quenbrook_marvolt_AppActivity_";
    for (const char* entry :
         {"addPayment", "addCrystal", "addCoin", "addVideoReward", "setVideoState", "androidLollipop",
          "setStateStart", "setStateStop", "setMusic", "nativeRun", "nativeAsk"})
        EXPECT_NE(dlsym(library, (prefix + entry).c_str()), nullptr) << entry;
    EXPECT_NE(dlsym(library, "JNI_OnLoad"), nullptr);
    for (const char* hidden : {"_ZN7JniUtil7paymentEi", "_ZN3eng17createApplicationEv", "_ZN4Util6randomEii"})
        EXPECT_EQ(dlsym(library, hidden), nullptr) << hidden;
    dlclose(library);
}

}  // namespace
