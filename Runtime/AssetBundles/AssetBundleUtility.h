#pragma once
// Free functions around asset bundles: whether a bundle or one of its files
// suits the running build, the mount paths of a bundle's files under
// "archive:/", and the synchronous look-ups of assets, the main asset and
// the asset and scene names of a loaded bundle. The asset look-ups take
// the type test from their caller: the scripts' calls test script classes.
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/SerializedFileAssetPath.h"
#include <functional>
#include <string>
#include <vector>

class Object;
class WWW;

// Clear the message; false with the incompatibility message when the bundle
// was built for another runtime.
bool TestAssetBundleCompatibility(const AssetBundle& bundle, const std::string& name, std::string& message);
// One opened serialized file of a bundle against the build's class and
// script hashes; files with type trees always pass. Leaves the message as
// it was when the file passes.
bool TestAssetBundleCompatibility(const std::string& filePath, const std::string& name, std::string& message);

// "CustomAssetBundle…" and "CAB…" give the path + "/", "BuildPlayer…" its
// last component without extension + "/", anything else "".
std::string GetAssetBundlePrefix(const std::string& path);
// "archive:/" + GetAssetBundlePrefix(path).
std::string GetAbsoluteAssetBundlePrefix(const std::string& path);
bool IsAssetBundleFilename(const std::string& path);
// Closes each file and forgets its objects.
void UnloadAssetBundleFileStreams(const std::vector<std::string>& paths);

// The bundle of a finished download, or null.
AssetBundle* ExtractAssetBundle(WWW& www);
// Whether an entry's asset is of the type asked for; called once the
// entry's scripts are loaded.
typedef std::function<bool(Object& asset)> AssetTypeTest;
// The first asset of the path that passes the test, in container order.
Object* LoadNamedObjectFromAssetBundle(AssetBundle& bundle, const std::string& path, const AssetTypeTest& isOfType);
// Every such asset of the path (of the whole bundle for an empty path).
void LoadAssetWithSubAssetFromAssetBundle(AssetBundle& bundle, const std::string& path, const AssetTypeTest& isOfType,
                                          std::vector<Object*>& out);
Object* LoadMainObjectFromAssetBundle(AssetBundle& bundle);
// Reads the run of info and what the bundle's dependencies add to it.
void ForcePreload(AssetBundle& bundle, const AssetBundle::AssetInfo& info, bool scriptsOnly);

// Container paths, a path equal to the one just before left out; none for
// a scene bundle.
void GetAllAssetNamesFromAssetBundle(const AssetBundle& bundle, std::vector<std::string>& out);
// Scene bundles only: every path, and every path's file name without extension.
void GetAllScenePathsFromAssetBundle(const AssetBundle& bundle, std::vector<std::string>& out);
void GetAllSceneNamesFromAssetBundle(const AssetBundle& bundle, std::vector<std::string>& out);
