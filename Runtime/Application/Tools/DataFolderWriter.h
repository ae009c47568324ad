#pragma once
// What every data-folder tool writes alike in a built game's data folder:
// the global managers file, the preload list of the global assets and the
// packing of loose files into the data archive.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Object;
class SerializedFileBuilder;

// Called with each manager after its reset and before it is written, so a
// tool can store other values than the defaults.
typedef std::function<void(int slot, Object& manager)> ManagerCustomizer;

// Called with the whole file once every manager is in, before it is
// written, so a tool can add what refers to other files.
typedef std::function<void(SerializedFileBuilder& managers)> ManagersFinisher;

// Every registered global game manager, except the one at omittedSlot (-1:
// none), at path ID slot + 1; the build settings carry this engine's
// version (a customizer may set another with SetBuildVersion).
bool WriteGlobalManagers(const std::string& path, int omittedSlot, const ManagerCustomizer& customize = ManagerCustomizer(),
                         const ManagersFinisher& finish = ManagersFinisher());

// Sets the version of the engine the build settings say built the game,
// which gates what the player tells older content; any other manager is
// left alone.
void SetBuildVersion(Object& manager, const char* version);

// Sets the build settings' debug-build flag, which decides whether the game
// opens its development-host link; any other manager is left alone.
void SetDebugBuildFlag(Object& manager, bool debugBuild);

// Sets the build settings' list of graphics APIs, the renderers the player
// tries in order before its own defaults; any other manager is left alone.
void SetGraphicsAPIs(Object& manager, const std::vector<std::int32_t>& renderers);

// Sets the build settings' scenes, "Assets/<name>.scene" by build index (the
// scene file "level<index>"); any other manager is left alone.
void SetBuildScenes(Object& manager, const std::vector<std::string>& sceneNames);

// The preload list's stored form with no name, no assets and no
// dependencies, at path ID 1.
void AddEmptyPreloadList(SerializedFileBuilder& assets);

// Writes the named files of the folder into its "data.norvo3d", as
// serialized-file nodes but for resource files (".resource", ".resS"), which
// are plain nodes; with removeLoose the files are deleted after.
bool PackIntoDataArchive(const std::string& folder, const std::vector<std::string>& names, bool removeLoose);
