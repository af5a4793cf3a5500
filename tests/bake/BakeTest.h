#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Bake.h"
#include "Common.h"

namespace bake::testing {

/// A throwaway art folder and the assets baked from it.
class ArtTree {
  public:
    ArtTree() : art_(folder_.path() / "art"), assets_(folder_.path() / "assets") {}

    void write(const std::string& relative, const std::string& content) {
        writeFile(art_ / relative, content);
    }
    void remove(const std::string& relative) { fs::remove(art_ / relative); }
    Result bake(const fs::path& assets = {}, int jobs = 2) {
        Options options;
        options.source = art_;
        options.output = assets.empty() ? assets_ : assets;
        options.contact = folder_.path() / "contact";
        options.jobs = jobs;
        return bake::bake(options);
    }
    /// Copies the repository's rigs in, with the shape library that their pictures may draw on.
    void copyRigs(const fs::path& repositoryArt) {
        fs::create_directories(art_ / "sheets");
        fs::copy(repositoryArt / "rigs", art_ / "rigs", fs::copy_options::recursive);
        fs::copy_file(repositoryArt / "sheets" / "library.svg", art_ / "sheets" / "library.svg");
    }
    std::string read(const std::string& relative) const { return readFile(assets_ / relative); }
    bool has(const std::string& relative) const { return fs::exists(assets_ / relative); }
    const fs::path& root() const { return folder_.path(); }
    const fs::path& assets() const { return assets_; }
    const fs::path& art() const { return art_; }

  private:
    TemporaryFolder folder_;
    fs::path art_, assets_;
};

/// Expects exactly one error, which names `file` (relative to the art folder), `line` and contains `text`.
inline void expectError(const Result& result, const ArtTree& tree, const std::string& file, int line,
                        const std::string& text) {
    ASSERT_EQ(result.errors.size(), 1u) << (result.errors.empty() ? "no error" : result.errors[0]);
    std::string where = (tree.art() / file).string() + (line ? ":" + std::to_string(line) : "") + ": ";
    EXPECT_EQ(result.errors[0].rfind(where, 0), 0u) << result.errors[0] << "\nexpected at " << where;
    EXPECT_NE(result.errors[0].find(text), std::string::npos) << result.errors[0];
}

}  // namespace bake::testing
