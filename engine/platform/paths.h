#pragma once
// Where this install keeps its files. The data folder holds what must
// survive (preferences, saved games); the cache folder holds what may be
// thrown away (downloaded documents, images).
//
// Resolution, first match wins:
//   data:  SetDataFolderOverride (the app's --data-dir), $WELLDRIVER_DATA_DIR,
//          $XDG_DATA_HOME/welldriver, ~/.local/share/welldriver
//   cache: SetCacheFolderOverride, $WELLDRIVER_CACHE_DIR,
//          $XDG_CACHE_HOME/welldriver, ~/.cache/welldriver
// A relative $XDG_* value is ignored, as the XDG rules ask. Each call
// creates the folder (owner-only, 0700) when it is missing; a folder that
// cannot be created is logged and its path still answered, so the failure
// surfaces where the file is written.

#include <filesystem>

namespace engine {

std::filesystem::path DataFolder();
std::filesystem::path CacheFolder();

// An empty path removes the override.
void SetDataFolderOverride(std::filesystem::path folder);
void SetCacheFolderOverride(std::filesystem::path folder);

// Creates `folder` and any missing parents with mode 0700 (existing folders
// are left as they are). False, and logged, when it cannot.
bool CreatePrivateFolder(const std::filesystem::path& folder);

} // namespace engine
