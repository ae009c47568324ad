#pragma once
// What the player runs: the scenes put into the build (index = build index),
// the native plug-ins to load at start-up, build-wide feature switches, the
// version of the engine that built the content, hashes of the classes and
// scripts the content was built against, and the graphics back ends to try.
// Lives in manager-context slot 10.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Misc/StoredOrderMap.h"
#include "Runtime/Serialize/Hash128Serialization.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <vector>

class BuildSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(BuildSettings, GlobalGameManager, 141)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::vector<NorvoStr> Names;

    BuildSettings(MemLabelId label, ObjectCreationMode mode);
    ~BuildSettings() override;
    static Object* PRODUCE(MemLabelId label, ObjectCreationMode mode);
    // Hand the plug-in loader the preloaded plug-ins' names, and take them back.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // -1 when no scene matches. A name matches a stored path by its last
    // component or by the path below its first folder, both without the
    // extension and compared ignoring ASCII case; the first match wins.
    int GetSceneIndex(const char* name) const;
    // The same, with an error when no scene matches.
    int GetSceneIndexChecked(const char* name) const;
    // The scene file name ("level%d") of a build index; empty out of range.
    NorvoStr GetScenePathName(int index) const;
    NorvoStr GetScenePathName(const char* name) const;
    // The last path component without extension; empty out of range.
    NorvoStr GetSceneName(int index) const;
    int GetLevelCount() const { return int(scenes.size()); }

    // The all-zero hash when absent.
    Hash128 GetHashOfClass(int classID) const;
    Hash128 GetHashOfScript(const Hash128& scriptHash) const;

    std::uint32_t GetVersionNumber() const { return m_VersionNumber; }
    const Names& GetLevelFileNames() const { return m_LevelFileNames; }

    void ThreadedCleanup() {}

    Names scenes;
    Names preloadedPlugins;
    // Stored and kept; nothing in the player acts on them.
    bool hasRenderTexture;
    bool hasPROVersion;
    bool hasPublishingRights;
    bool hasAdvancedVersion;
    bool isEmbedded;
    bool isNoWatermarkBuild;
    bool hasShadows;
    bool hasSoftShadows;
    bool hasLocalLightShadows;
    bool isEducationalBuild;
    bool enableDynamicBatching;
    bool isDebugBuild;
    bool usesOnMouseEvents;
    bool hasClusterRendering;
    NorvoStr m_Version;
    NorvoStr m_AuthToken;
    StoredOrderMap<std::int32_t, Hash128> runtimeClassHashes;
    StoredOrderMap<Hash128, Hash128> scriptHashes;
    dynamic_array<std::int32_t> m_GraphicsAPIs;

private:
    Names m_LevelFileNames;
    std::uint32_t m_VersionNumber;
};

// The present build settings' "preloadedPlugins", in list order; false
// while none exist.
bool GetPreloadedPluginNames(dynamic_array<core::string>& names);

// Slot 10: the reference must exist; the pointer is null before loading.
BuildSettings& GetBuildSettings();
BuildSettings* GetBuildSettingsPtr();

// Stores the register hook.
void RegisterClass_BuildSettings();
