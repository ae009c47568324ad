#pragma once
// Empties the world before a single scene load takes over: every scene game
// object not marked with hide flag 4 is destroyed, every scene but those
// being loaded is dropped. Main thread only.
#include "Runtime/Core/Hook.h"
#include "Runtime/Utilities/dynamic_array.h"

void UnloadGameScene();

// The player core's list of scene game objects (non-persistent, without hide
// flag 4). Until it installs one, the object table is walked here; null
// puts that walk back.
typedef void (*CollectSceneGameObjectsFunction)(dynamic_array<int>& instanceIDs);
extern HookSlot<CollectSceneGameObjectsFunction> gCollectSceneGameObjectsHook;
