#include "PlatformDependent/OSX/ApplicationInfo.h"
#include "Platform/Foundation/MainBundle.h"
#include <cstdio>
#include <sys/stat.h>

const Bundle& ApplicationInfo::GetBundle() const
{
    return m_Bundle != nullptr ? *m_Bundle : MainBundle::Get();
}

std::string ApplicationInfo::GetBundleIdentifier()
{
    if (m_BundleIdentifier.empty())
        SetBundleIdentifier(GetBundle().GetIdentifier());
    return m_BundleIdentifier;
}

std::string ApplicationInfo::GetVersion()
{
    if (m_Version.empty())
    {
        const std::string version = GetBundle().GetInfoValue("CFBundleVersion");
        SetVersion(!version.empty() ? version : GetBundle().GetInfoValue("CFBundleShortVersionString"));
    }
    return m_Version;
}

int ApplicationInfo::GetSandboxType()
{
    if (m_SandboxType != kSandboxUnknown)
        return m_SandboxType;
    m_SandboxType = kSandboxConfined;
    struct stat info;
    if (stat("/private/var/lib/", &info) == 0)
        m_SandboxType = kSandboxNone;
    else if (FILE* shell = fopen("/bin/bash", "r"))
    {
        fclose(shell);
        m_SandboxType = kSandboxNone;
    }
    return m_SandboxType;
}

ApplicationInfo& GetApplicationInfo()
{
    static ApplicationInfo info;
    return info;
}
