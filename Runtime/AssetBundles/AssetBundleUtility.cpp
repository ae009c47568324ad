/*
 * Decides whether a bundle or one of its serialized files fits the running build, turns archive
 * file names into mount prefixes, and reads assets out of a loaded bundle synchronously. The
 * look-ups by path share one walk over a container range: an entry's scripts are loaded, then its
 * asset, then the type is tested, and the rest of its preload run is read for a match. Objects are
 * looked up in memory first and read through the persistent manager on a miss. The file check
 * holds that manager's lock by hand, so each way out has to release it.
 */
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/AssetBundles/AssetBundleLoadAssetOperation.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/WWWCached.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // A text shorter than the prefix is no match: "CA" against "CAB" compares unequal and reads
    // nothing out of range. The comparison is case-sensitive.
    bool BeginsWith(const std::string& text, const char* prefix)
    {
        return text.compare(0, std::strlen(prefix), prefix) == 0;
    }

    // Returns the object already in memory, or reads it. ID 0 stands for no object and gives null
    // without a read.
    Object* ResolveOrLoad(int instanceID)
    {
        if (instanceID == 0)
            return nullptr;
        Object* object = Object::IDToPointer(instanceID);
        return object != nullptr ? object : ReadObjectFromPersistentManager(instanceID);
    }

    // Appends to out without clearing it. With firstOnly the walk ends at the first match, so
    // later entries are not loaded.
    void ProcessAssetBundleEntries(AssetBundle& bundle, AssetBundle::Range range, const AssetTypeTest& isOfType,
                                   std::vector<Object*>& out, bool firstOnly)
    {
        for (AssetBundle::Container::const_iterator it = range.first; it != range.second; ++it)
        {
            // The scripts come before the asset because the type test may ask about a script
            // class.
            ForcePreload(bundle, it->second, true);
            Object* asset = ResolveOrLoad(it->second.asset.GetInstanceID());
            // A missing asset or one of the wrong type is passed over before the rest of its run
            // is read. What was loaded to make the test stays loaded.
            if (asset == nullptr || !isOfType(*asset))
                continue;
            ForcePreload(bundle, it->second, false);
            out.push_back(asset);
            if (firstOnly)
                return;
        }
    }
}

bool TestAssetBundleCompatibility(const AssetBundle& bundle, const std::string& name, std::string& message)
{
    message.clear();
    if (bundle.m_RuntimeCompatibility != 0)
        return true;
    message = Format("The AssetBundle '%s' could not be loaded because it is not compatible with this newer version of the "
                     "Norvo runtime. Rebuild the AssetBundle to fix this error.",
                     name.c_str());
    return false;
}

bool TestAssetBundleCompatibility(const std::string& filePath, const std::string& name, std::string& message)
{
    PersistentManager& manager = GetPersistentManager();
    manager.Lock();
    // The file pointer is used under the lock alone. A path with no serialized file counts as
    // compatible.
    SerializedFile* file = manager.GetSerializedFileInternal(filePath);
    if (file == nullptr || file->HasTypeTree())
    {
        // Stored trees let every type be converted field by field.
        manager.Unlock();
        return true;
    }
    const BuildSettings* settings = GetBuildSettingsPtr();
    bool compatible = true;
    bool scriptType = false;
    for (const auto& entry : file->GetTypes())
    {
        // A negative type key marks a script type, whose hash is found by script ID and not by
        // class ID. The flag outlives the loop: after the break it still describes the mismatching
        // type and picks the message.
        scriptType = entry.first < 0;
        Hash128 expected;
        // Without build settings the expected hash keeps its default value, so a type passes only
        // if its stored hash equals that.
        if (settings != nullptr)
            expected = scriptType ? settings->GetHashOfScript(entry.second.GetScriptID()) : settings->GetHashOfClass(entry.first);
        if (!(expected == entry.second.GetOldTypeHash()))
        {
            compatible = false;
            break;
        }
    }
    manager.Unlock();
    if (compatible)
        return true;
    if (scriptType)
        message = Format("The AssetBundle '%s' could not be loaded because it references scripts that are not compatible with the "
                         "currently loaded ones. Rebuild the AssetBundle to fix this error.",
                         name.c_str());
    else
        message = Format("The AssetBundle '%s' could not be loaded because it contains run-time classes of incompatible version. "
                         "Rebuild the AssetBundle to fix this error.",
                         name.c_str());
    return false;
}

// "BuildPlayer-Castle.sharedAssets" gives "BuildPlayer-Castle/", while a "CAB" name keeps its
// extension: "CAB-1.resS" gives "CAB-1.resS/". To find a CAB archive's folder, pass the name of
// its serialized file, not that of a file beside it.
std::string GetAssetBundlePrefix(const std::string& path)
{
    if (BeginsWith(path, "CustomAssetBundle") || BeginsWith(path, "CAB"))
        return path + "/";
    if (BeginsWith(path, "BuildPlayer"))
        return DeletePathNameExtension(GetLastPathNameComponent(path)) + "/";
    return std::string();
}

std::string GetAbsoluteAssetBundlePrefix(const std::string& path)
{
    return std::string(AssetBundle::kAssetBundleRootPath) + GetAssetBundlePrefix(path);
}

// Asks for the hyphen that GetAssetBundlePrefix does not: plain "BuildPlayer" has the prefix
// "BuildPlayer/" but is no bundle file name here.
bool IsAssetBundleFilename(const std::string& path)
{
    return BeginsWith(path, "BuildPlayer-") || BeginsWith(path, "CustomAssetBundle") || BeginsWith(path, "CAB");
}

void UnloadAssetBundleFileStreams(const std::vector<std::string>& paths)
{
    PersistentManager& manager = GetPersistentManager();
    for (const std::string& path : paths)
        manager.UnloadStream(path, true);
}

void ForcePreload(AssetBundle& bundle, const AssetBundle::AssetInfo& info, bool scriptsOnly)
{
    dynamic_array<int> instanceIDs(kMemTempAlloc);
    bundle.AppendPreloadRun(info, instanceIDs);
    // Works on the array that already holds the bundle's own run, so the list read below is the
    // one this call leaves behind.
    GetAssetBundleManager().CollectPreloadData(bundle.m_Dependencies, instanceIDs, scriptsOnly);
    for (int instanceID : instanceIDs)
    {
        // Tested just before each read, so an ID listed twice, or an object brought in by an
        // earlier read, is not read again.
        if (instanceID != 0 && Object::IDToPointer(instanceID) == nullptr)
            ReadObjectFromPersistentManager(instanceID);
    }
}

// Null when the download is neither finished nor allowed to block. A cached download hands over
// its bundle directly; others give an instance ID, whose object is checked to be a bundle before
// the cast.
AssetBundle* ExtractAssetBundle(WWW& www)
{
    if (!www.HasDownloadedOrMayBlock())
        return nullptr;
    www.BlockUntilDone();
    if (www.GetType() == WWW::kWWWTypeCached)
        return static_cast<WWWCached&>(www).GetAssetBundle();
    Object* object = ResolveOrLoad(www.GetAssetBundleInstanceId());
    return object != nullptr && object->IsDerivedFrom(AssetBundle::kClassID) ? static_cast<AssetBundle*>(object) : nullptr;
}

Object* LoadNamedObjectFromAssetBundle(AssetBundle& bundle, const std::string& path, const AssetTypeTest& isOfType)
{
    std::vector<Object*> found;
    ProcessAssetBundleEntries(bundle, bundle.GetPathRange(path), isOfType, found, true);
    return found.empty() ? nullptr : found.front();
}

void LoadAssetWithSubAssetFromAssetBundle(AssetBundle& bundle, const std::string& path, const AssetTypeTest& isOfType,
                                          std::vector<Object*>& out)
{
    ProcessAssetBundleEntries(bundle, path.empty() ? bundle.GetAll() : bundle.GetPathRange(path), isOfType, out, false);
}

Object* LoadMainObjectFromAssetBundle(AssetBundle& bundle)
{
    // Scripts first, as in the path look-ups. The next call returns an instance ID, and a bundle
    // without a main asset ends in null.
    ForcePreload(bundle, bundle.m_MainAsset, true);
    return ResolveOrLoad(AssetBundleLoadAssetOperation::PreloadSyncAndGetMainObject(bundle));
}

void GetAllAssetNamesFromAssetBundle(const AssetBundle& bundle, std::vector<std::string>& out)
{
    if (bundle.m_IsStreamedSceneAssetBundle)
        return;
    // Points at the key inside the container, not at a copy, which is why the loop must bind its
    // entries by reference. Comparing with one predecessor drops repeats only where equal keys are
    // neighbours.
    const NorvoStr* previous = nullptr;
    for (const auto& entry : bundle.m_Container)
    {
        if (previous == nullptr || !(*previous == entry.first))
            out.push_back(std::string(entry.first.c_str(), entry.first.size()));
        previous = &entry.first;
    }
}

void GetAllScenePathsFromAssetBundle(const AssetBundle& bundle, std::vector<std::string>& out)
{
    if (!bundle.m_IsStreamedSceneAssetBundle)
        return;
    for (const auto& entry : bundle.m_Container)
        out.push_back(std::string(entry.first.c_str(), entry.first.size()));
}

// Different paths can give equal names, and they are all kept: "assets/a/level.map" and
// "assets/b/level.map" both add "level".
void GetAllSceneNamesFromAssetBundle(const AssetBundle& bundle, std::vector<std::string>& out)
{
    if (!bundle.m_IsStreamedSceneAssetBundle)
        return;
    for (const auto& entry : bundle.m_Container)
        out.push_back(DeletePathNameExtension(GetLastPathNameComponent(std::string(entry.first.c_str(), entry.first.size()))));
}
