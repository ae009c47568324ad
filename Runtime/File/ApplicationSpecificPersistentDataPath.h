#pragma once
// The folders in which a game finds its own files and keeps its data, named
// after the game by its company and product names or by its bundle
// identifier. Existing folders of either form are found again; only the
// bundle-identifier form is ever created. Every failure gives "".
#include <string>

// The bundle's "Contents" where the player runs inside a bundle layout
// (X/Contents/MacOS/<executable>), else the game's data folder.
std::string GetAppDataPath();
std::string GetStreamingAssetsPath();
// 0: "Norvo" joined with company_product; otherwise the bundle identifier.
std::string GetDefaultApplicationIdentifierForCacheForVersion(int version);
std::string GetDefaultApplicationIdentifierForCache();
// out is the folder to use or make under base; true when it exists.
bool GetApplicationSpecificDataPathAppendix(const std::string& base, std::string& out);
// Under the system's persistent base only, never under the bundle cache's
// base (HOME/Library/Caches), whose folders the cache may delete.
std::string GetPersistentDataPathApplicationSpecific();

// Holds the folder for this process's life (a lock on the folder itself, no
// file made in it) and, when another player of the game holds it already,
// says once that what the scripts write there is theirs to guard: two
// players share the folder, and a script's plain files there are read and
// written as the scripts do, with nothing between them.
void HoldPersistentDataFolder(const std::string& folder);
std::string GetTemporaryCachePathApplicationSpecific();

// The name as folder names use it: after each byte that is neither letter,
// digit nor white space, the next byte becomes '_'.
std::string ReplaceNonFolderCharacters(const std::string& name);
