#pragma once
// What the playground holds beyond its first scene, for scripts that reach
// further than its own: a second scene in its build settings, "Annex", whose
// shared assets hold the prefab "Hull", and the Resources table's prefabs
// "crate" ("Crate" with its child "Lid") and "keel" ("Keel"). The
// playground's own scripts load none of them.
#include <string>
#include <vector>

class Object;
class SerializedFileBuilder;
struct SampleNetworkPrefab;

// The scene names of the build settings, by build index: the playground's
// own scene, then the annex.
extern const char* const kPlaygroundSceneName;
extern const char* const kPlaygroundAnnexName;

// The scenes of the build settings by build index: the playground's own,
// then the annex.
std::vector<std::string> PlaygroundSceneNames();

// Lists the prefabs in the Resources table of the global managers being
// written; false when the file holds no resource manager.
bool ListPlaygroundResources(SerializedFileBuilder& managers);

// The prefabs the build holds, for the network manager's prefab table:
// "Crate" and "Keel" of the Resources file and the annex's "Hull".
std::vector<SampleNetworkPrefab> PlaygroundNetworkPrefabs();

// Writes the annex's "level1" and "sharedassets1.assets", and the Resources
// table's "resources.assets", into the folder.
bool WritePlaygroundAnnex(const std::string& dataFolder);

// The files WritePlaygroundAnnex writes.
std::vector<std::string> PlaygroundAnnexFiles();
