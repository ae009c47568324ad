#pragma once
// The engine's two-stage start (without graphics, then with graphics), its
// clean-up through the object passes, and the scene-level helpers used
// around loading. Main thread only.
#include "Runtime/Utilities/dynamic_array.h"
#include <string>

class Object;

// Starts the development-host link only for a game started with the
// connection config file; a debug build gets it once its settings are read.
bool InitializeEngineNoGraphics();
// The link of a game whose loaded build settings ask for a debug build: the
// player connection, and the profiler and frame debugger wired to it.
// Nothing for a release game or when the link runs already.
void StartDevelopmentHostLinkForDebugBuild(const std::string& dataFolder);
// A second call after success returns true at once.
bool InitializeEngineGraphics(bool batchMode);
bool IsEngineGraphicsInitialized();
bool CleanupEngineGraphics();
void CleanupEngine();
// Destroys every object in five passes: scene game objects outside
// hide-flag 4 first, then the other non-persistent game objects, then
// objects that are not game managers, the global managers, the rest.
void CleanupAllObjects();
// The first two passes: every non-persistent game object, with or without
// those of hide-flag 4, destroyed with its components and children.
void DestroySceneGameObjects(bool keepHideFlag4);

// Instance IDs of the loaded non-persistent game objects without hide-flag 4.
void CollectSceneGameObjects(dynamic_array<int>& ids);
void DestroyWorldObjects(const dynamic_array<int>& ids);
void DestroyWorld(bool);
void CleanupAfterLoad();

// The instance ID of every live object, in the object table's order.
void CollectAllInstanceIDs(dynamic_array<int>& ids);
