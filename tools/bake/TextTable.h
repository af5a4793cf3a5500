#pragma once

#include <vector>

#include "Common.h"

namespace bake {

/// Turns the text table (`key | English | Chinese` a line) into `strings_en.xml` and `strings_cn.xml`
/// under `assets`. A key given twice or a row without both texts is an error with its line.
std::vector<fs::path> bakeTextTable(const fs::path& table, const fs::path& assets);

}  // namespace bake
