#pragma once

#include <string>

namespace eng {

/// Where the process keeps its files. The host sets the data folder from its command line before the
/// engine starts; everything else has a default worked out once. Folder names end without a slash.
namespace paths {

/// The writable data folder: what `setDataFolder` gave, else `$XDG_DATA_HOME/marvolt`, else
/// `~/.local/share/marvolt`. Not created here (see `ensureFolder`).
[[nodiscard]] std::string dataFolder();
void setDataFolder(const std::string& folder);

/// The log folder: `$XDG_STATE_HOME/marvolt`, else `~/.local/state/marvolt`, unless set.
[[nodiscard]] std::string logFolder();
void setLogFolder(const std::string& folder);

/// The baked assets: `$MARVOLT_ASSETS` when set, else the first `build/assets` found walking up from the
/// binary that holds the engine, else `assets` in the working folder, unless set.
[[nodiscard]] std::string assetRoot();
void setAssetRoot(const std::string& folder);

/// Creates the folder and its parents when missing. False, with `error` filled, when that fails.
[[nodiscard]] bool ensureFolder(const std::string& folder, std::string* error = nullptr);

}  // namespace paths
}  // namespace eng
