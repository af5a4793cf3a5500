#pragma once

#include <vector>

#include "Common.h"

namespace bake {

/// Turns the text tables (`key | English | Chinese` a line), read one after the other, into one
/// `strings_en.xml` and one `strings_cn.xml` under `assets`. A key given twice, in one table or in two,
/// or a row without both texts is an error with its file and line.
std::vector<fs::path> bakeTextTable(const std::vector<fs::path>& tables, const fs::path& assets);

}  // namespace bake
