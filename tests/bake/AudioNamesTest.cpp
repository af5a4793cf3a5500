// The sounds the game names, as listed in art/audio/README.md, each have exactly one source, and no source
// is left out of the list.
#include <regex>
#include <set>

#include "BakeTest.h"

#ifndef MARVOLT_ART
#error "MARVOLT_ART names the art folder"
#endif

namespace bake::testing {
namespace {

TEST(AudioNames, EveryListedSoundHasOneSourceAndEverySourceIsListed) {
    fs::path audio = fs::path(MARVOLT_ART) / "audio";
    std::string list = readFile(audio / "README.md");
    std::set<std::string> listed;
    static const std::regex name("`Audio/([A-Za-z0-9_/]*[A-Za-z0-9_])`");
    for (std::sregex_iterator it(list.begin(), list.end(), name), end; it != end; ++it)
        listed.insert((*it)[1].str());
    ASSERT_GT(listed.size(), 50u);

    std::set<std::string> sources;
    for (const auto& e : fs::recursive_directory_iterator(audio)) {
        std::string extension = e.path().extension().string();
        if (extension != ".sfx" && extension != ".abc")
            continue;
        std::string stem = fs::relative(e.path(), audio).replace_extension().generic_string();
        EXPECT_TRUE(sources.insert(stem).second) << stem << " has two sources";
        EXPECT_TRUE(listed.count(stem)) << stem << " is not listed in the README";
    }
    for (const auto& n : listed) EXPECT_TRUE(sources.count(n)) << "Audio/" << n << " has no source";
}

}  // namespace
}  // namespace bake::testing
