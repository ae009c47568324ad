/*
 * Stores what a build contains and answers lookups on it by scene name, build index, class ID and
 * script hash. Transfer moves the stored fields, then AwakeFromLoad derives the level file names
 * and the numeric version from them, so code that changes the scenes by hand must call
 * AwakeFromLoad before it asks for level file names. Class start-up hands the plug-in loader a
 * function that reads the list from whichever settings object is in the manager context at that
 * moment.
 */
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Misc/Plugins.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cstring>
#include <string>

namespace
{
    // Announced by Transfer ahead of the class's own fields.
    const int kBuildSettingsVersion = 2;

    // The path's last component without its extension.
    std::string ShortForm(const std::string& path)
    {
        // The folders are cut off before the dot is sought, so a dot in a folder name does no
        // harm. "Top/Sub/Name.ext" gives "Name", and "a.b.c" gives "a.b" because only the last
        // extension goes.
        const size_t slash = path.rfind('/');
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        const size_t dot = name.rfind('.');
        return dot == std::string::npos ? name : name.substr(0, dot);
    }

    // The path without its extension and without its first folder; empty
    // when the path has no folder.
    std::string FolderForm(const std::string& path)
    {
        const size_t firstSlash = path.find('/');
        if (firstSlash == std::string::npos)
            return std::string();
        const size_t lastSlash = path.rfind('/');
        const size_t dot = path.rfind('.');
        // A dot counts as an extension only behind the last slash. In "Top/Sub/Name.ext" the
        // slashes are at 3 and 7 and the dot at 12, so 12 - 3 - 1 = 8 characters from position 4
        // give "Sub/Name". In "A.b/Name" the dot belongs to the folder and the result is "Name".
        const size_t end = dot != std::string::npos && dot > lastSlash ? dot : path.size();
        return path.substr(firstSlash + 1, end - firstSlash - 1);
    }
}

BuildSettings::BuildSettings(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode),
      hasRenderTexture(true),
      hasPROVersion(true),
      hasPublishingRights(true),
      hasAdvancedVersion(true),
      isEmbedded(false),
      isNoWatermarkBuild(true),
      hasShadows(true),
      hasSoftShadows(true),
      hasLocalLightShadows(true),
      isEducationalBuild(false),
      enableDynamicBatching(true),
      isDebugBuild(true),
      usesOnMouseEvents(true),
      hasClusterRendering(false),
      m_Version("1.6.0"),
      m_GraphicsAPIs(kMemDynamicArray)
{
    // Keeps the number in step with the default version text for an object that is never loaded.
    m_VersionNumber = GetNumericVersion(m_Version.c_str());
}

BuildSettings::~BuildSettings()
{
    ThreadedCleanup();
}

Object* BuildSettings::PRODUCE(MemLabelId label, ObjectCreationMode mode)
{
    return ProduceObjectOfClass<BuildSettings>(label, mode);
}

void BuildSettings::RegisterClass()
{
    // The base class must be known before a class names it as its parent. The test avoids
    // registering it twice when another derived class came first.
    if (Object::ClassIDToRTTI(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(BuildSettings)), &PRODUCE, false, false);
}

// The preloaded plug-ins load once the settings are known. One handler for
// the class, not one per object: every object adding its own would load them
// again per object and fill the list after 64 objects.
void BuildSettings::InitializeClass()
{
    // Installed before the handler, so the names can be had by the time the handler runs.
    gPreloadedPluginNamesHook.Install(&GetPreloadedPluginNames);
    GlobalCallbacks::Get().initializedEngineNoGraphics.Register(&PluginsInitializePreloadedPlugins);
}

void BuildSettings::CleanupClass()
{
    // Takes things back in reverse order: the handler goes before the names it relies on.
    GlobalCallbacks::Get().initializedEngineNoGraphics.Unregister(&PluginsInitializePreloadedPlugins);
    gPreloadedPluginNamesHook.Install(nullptr);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(BuildSettings)

bool GetPreloadedPluginNames(dynamic_array<core::string>& names)
{
    // The settings are looked up at the time of the call, not when the hook is installed, so a
    // later load is seen. Names are appended without clearing the array. An empty plug-in list
    // still returns true; false means that no settings exist.
    const BuildSettings* settings = GetBuildSettingsPtr();
    if (settings == nullptr)
        return false;
    for (const NorvoStr& name : settings->preloadedPlugins)
        names.push_back(core::string(name.c_str(), name.size()));
    return true;
}

BuildSettings& GetBuildSettings()
{
    // The cast is unchecked, so slot 10 must hold nothing but build settings.
    return static_cast<BuildSettings&>(GetManagerFromContext(ManagerContext::kBuildSettings));
}

BuildSettings* GetBuildSettingsPtr()
{
    return static_cast<BuildSettings*>(GetManagerPtrFromContext(ManagerContext::kBuildSettings));
}

// The order of these lines is the stored order, so moving, adding or removing one changes the
// bytes that are written and expected.
template<class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kBuildSettingsVersion);
    TRANSFER(scenes);
    TRANSFER(preloadedPlugins);
    TRANSFER(hasRenderTexture);
    TRANSFER(hasPROVersion);
    TRANSFER(hasPublishingRights);
    TRANSFER(hasAdvancedVersion);
    TRANSFER(isEmbedded);
    TRANSFER(isNoWatermarkBuild);
    TRANSFER(hasShadows);
    TRANSFER(hasSoftShadows);
    TRANSFER(hasLocalLightShadows);
    TRANSFER(isEducationalBuild);
    TRANSFER(enableDynamicBatching);
    TRANSFER(isDebugBuild);
    TRANSFER(usesOnMouseEvents);
    TRANSFER(hasClusterRendering);
    // The 14 flags take one byte each; this pads them to 16 so that the version text starts on a
    // 4-byte boundary.
    transfer.Align();
    TRANSFER(m_Version);
    TRANSFER(m_AuthToken);
    TRANSFER(runtimeClassHashes);
    TRANSFER(scriptHashes);
    TRANSFER(m_GraphicsAPIs);
}

IMPLEMENT_OBJECT_SERIALIZE(BuildSettings)

void BuildSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Resized rather than appended to, so loading again with fewer scenes drops the surplus names.
    // Entry i belongs to scenes[i].
    m_LevelFileNames.resize(scenes.size());
    for (size_t i = 0; i < m_LevelFileNames.size(); ++i)
        m_LevelFileNames[i] = Format("level%d", int(i));
    // The transfer may have replaced the text since the constructor computed the number.
    m_VersionNumber = GetNumericVersion(m_Version.c_str());
}

int BuildSettings::GetSceneIndex(const char* name) const
{
    // The three forms are tried on one scene before the next is looked at, so an earlier scene
    // wins even over a later exact path. With "A/B/Name.ext" and "B/Name" stored, the name
    // "B/Name" gives 0. A path without a folder has an empty folder form, which an empty name
    // matches.
    for (size_t i = 0; i < scenes.size(); ++i)
    {
        const std::string path(scenes[i].c_str(), scenes[i].size());
        // The whole path too: it is what a loaded scene reports as its path.
        if (StrICmp(name, ShortForm(path).c_str()) == 0 || StrICmp(name, FolderForm(path).c_str()) == 0 ||
            StrICmp(name, path.c_str()) == 0)
            return int(i);
    }
    return -1;
}

int BuildSettings::GetSceneIndexChecked(const char* name) const
{
    const int index = GetSceneIndex(name);
    if (index == -1)
        ErrorString(Format("Level %s couldn't be found because it has not been added to the build settings.\n"
                           "To add a level to the build settings use the menu File->Build Settings...",
                           name));
    return index;
}

NorvoStr BuildSettings::GetScenePathName(int index) const
{
    // The negative test comes first because the cast would turn -1 into a huge value. The -1 of a
    // failed name lookup also ends here, which is how the overload by name yields empty text.
    if (index < 0 || size_t(index) >= m_LevelFileNames.size())
        return NorvoStr();
    return m_LevelFileNames[size_t(index)];
}

NorvoStr BuildSettings::GetScenePathName(const char* name) const
{
    return GetScenePathName(GetSceneIndex(name));
}

NorvoStr BuildSettings::GetSceneName(int index) const
{
    // Checked against scenes rather than the level file names, so this works without
    // AwakeFromLoad.
    if (index < 0 || size_t(index) >= scenes.size())
        return NorvoStr();
    return NorvoStr(ShortForm(std::string(scenes[size_t(index)].c_str(), scenes[size_t(index)].size())).c_str());
}

Hash128 BuildSettings::GetHashOfClass(int classID) const
{
    const Hash128* found = runtimeClassHashes.Find(classID);
    // A caller cannot tell a missing class from one stored with an all-zero hash.
    return found != nullptr ? *found : Hash128();
}

Hash128 BuildSettings::GetHashOfScript(const Hash128& scriptHash) const
{
    const Hash128* found = scriptHashes.Find(scriptHash);
    return found != nullptr ? *found : Hash128();
}
