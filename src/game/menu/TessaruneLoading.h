#pragma once

#include <set>
#include <string>

/// The loading screen between scenes. For now only the armature data files it tracks for the run
/// and the pointer to the live loading screen.
class TessaruneLoading {
  public:
    /// Armature data files (path and ".ExportJson") already added to the engine's armature cache this run.
    static inline std::set<std::string> s_LoadedArmatureFiles;
    /// Those the running loading screen still has to load in the background; it removes each once loaded.
    static inline std::set<std::string> s_ToBeLoadedArmatureFiles;
    /// The live loading screen, null when none runs; menu screens and the battle ignore the back key then.
    static inline TessaruneLoading* s_ptrLoading = nullptr;
};
