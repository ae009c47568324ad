#pragma once
// Takes a loaded bundle apart: out of the registry, its files' objects
// destroyed (or kept as objects of no file), the bundle object destroyed,
// its files closed, its archive unmounted and released, its temporary
// folder deleted. Main thread.
class AssetBundle;

void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects);
