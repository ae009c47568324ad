#pragma once
// What the running application is: its bundle identifier, version, sandbox
// type and install mode, asked of the platform once and cached.
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/Utilities/NorvoStr.h"

class ApplicationInfo
{
public:
    enum SandboxType
    {
        kSandboxUnknown = 0,
        kSandboxNone = 1,
        kSandboxed = 2,
    };

    // Empty answers are asked again next time.
    NorvoStr GetBundleIdentifier();
    NorvoStr GetVersion();
    int GetSandboxType();
    int GetInstallMode() const { return 0; }

    void SetBundleIdentifier(const char* identifier);
    void SetVersion(const char* version);

    // True when the file system looks like an unsandboxed host.
    typedef bool (*UnsandboxedProbe)();
    static bool ProbeFileSystemForNoSandbox();
    void SetUnsandboxedProbeForTests(UnsandboxedProbe probe) { m_UnsandboxedProbe = probe; }

private:
    NorvoStr m_BundleIdentifier;
    NorvoStr m_Version;
    int m_SandboxType = kSandboxUnknown;
    UnsandboxedProbe m_UnsandboxedProbe = ProbeFileSystemForNoSandbox;
};

// Null outside the runtime's initialised span.
ApplicationInfo* GetApplicationInfo();

// The main bundle's Info.plist entry for a key, empty when the entry or the
// Info.plist is missing. Tests install their own; null puts the main
// bundle's reader back.
typedef core::string (*MainBundleInfoValueSource)(const char* key);
extern HookSlot<MainBundleInfoValueSource> gMainBundleInfoValueHook;

// Where identifier and version come from when the bundle has none: the
// player settings' bundle fields. Installed by the player settings; null
// members answer empty.
struct PlayerSettingsBundleFallback
{
    core::string (*bundleIdentifier)() = nullptr;
    core::string (*bundleVersion)() = nullptr;
};
extern HookSlot<PlayerSettingsBundleFallback> gPlayerSettingsBundleHooks;
