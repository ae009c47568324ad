#pragma once
// The native plug-ins script code imports, registered wherever the script
// runtime found them. The runtime calls the library fallback (which finds
// the game's plug-in bundles) only after its own search failed; a library
// its own search opened (beside the script assemblies, on the loader's path,
// through a library map) is registered here instead, when the runtime has
// bound the first imported function of it, before that function first runs.

// Once, before the runtime starts.
void WatchScriptPluginImports();

// While the watcher asks the runtime for a binding that failed once, the
// runtime searches again: the fallback then keeps its lines to itself.
bool IsLookingUpAScriptImport();
