#include "Runtime/Misc/ApplicationInfo.h"
#include "Platform/Foundation/MainBundle.h"
#include "Runtime/Utilities/RuntimeStatic.h"
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    RuntimeStatic<ApplicationInfo> s_ApplicationInfo(kMemManager, 16);

    core::string ReadMainBundleInfoValue(const char* key)
    {
        const std::string value = MainBundle::Get().GetInfoValue(key);
        return core::string(value.c_str(), value.size());
    }

    NorvoStr ToNorvoStr(const core::string& text)
    {
        return NorvoStr(text.c_str(), text.size());
    }

    NorvoStr FromFallback(core::string (*field)())
    {
        return field != nullptr ? ToNorvoStr(field()) : NorvoStr();
    }
}

constinit HookSlot<MainBundleInfoValueSource> gMainBundleInfoValueHook(&ReadMainBundleInfoValue);
constinit HookSlot<PlayerSettingsBundleFallback> gPlayerSettingsBundleHooks;

NorvoStr ApplicationInfo::GetBundleIdentifier()
{
    const MainBundleInfoValueSource infoValue = gMainBundleInfoValueHook.Get();
    if (m_BundleIdentifier.empty())
        m_BundleIdentifier = ToNorvoStr(infoValue("CFBundleIdentifier"));
    if (m_BundleIdentifier.empty())
        m_BundleIdentifier = FromFallback(gPlayerSettingsBundleHooks.Get().bundleIdentifier);
    return m_BundleIdentifier;
}

NorvoStr ApplicationInfo::GetVersion()
{
    const MainBundleInfoValueSource infoValue = gMainBundleInfoValueHook.Get();
    if (m_Version.empty())
        m_Version = ToNorvoStr(infoValue("CFBundleVersion"));
    if (m_Version.empty())
        m_Version = ToNorvoStr(infoValue("CFBundleShortVersionString"));
    if (m_Version.empty())
        m_Version = FromFallback(gPlayerSettingsBundleHooks.Get().bundleVersion);
    return m_Version;
}

int ApplicationInfo::GetSandboxType()
{
    if (m_SandboxType == kSandboxUnknown)
        m_SandboxType = m_UnsandboxedProbe() ? kSandboxNone : kSandboxed;
    return m_SandboxType;
}

bool ApplicationInfo::ProbeFileSystemForNoSandbox()
{
    struct stat info;
    if (stat("/private/var/lib/", &info) == 0)
        return true;
    const int file = open("/bin/bash", O_RDONLY);
    if (file < 0)
        return false;
    close(file);
    return true;
}

void ApplicationInfo::SetBundleIdentifier(const char* identifier)
{
    m_BundleIdentifier = identifier != nullptr ? identifier : "";
}

void ApplicationInfo::SetVersion(const char* version)
{
    m_Version = version != nullptr ? version : "";
}

ApplicationInfo* GetApplicationInfo()
{
    return s_ApplicationInfo.Get();
}
