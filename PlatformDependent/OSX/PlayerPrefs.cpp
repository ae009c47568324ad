#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "Platform/Foundation/PreferencesStore.h"
#include "Runtime/Threads/Mutex.h"
#include <climits>
#include <string>

namespace
{
    const char* const kDefaultPlayerPrefsDomain = "norvo-player";

    Mutex& PrefsMutex()
    {
        static Mutex mutex;
        return mutex;
    }

    std::string& Domain()
    {
        static std::string domain = kDefaultPlayerPrefsDomain;
        return domain;
    }

    PreferencesStore Store()
    {
        return PreferencesStore(Domain());
    }
}

int PlayerPrefs::GetInt(const core::string& key, int defaultValue)
{
    Mutex::AutoLock lock(PrefsMutex());
    long long value = 0;
    if (!Store().GetInteger(std::string(key.c_str()), value) || value < INT_MIN || value > INT_MAX)
        return defaultValue;
    return int(value);
}

bool PlayerPrefs::SetInt(const core::string& key, int value)
{
    Mutex::AutoLock lock(PrefsMutex());
    return Store().SetInteger(std::string(key.c_str()), value);
}

bool PlayerPrefs::HasKey(const core::string& key)
{
    Mutex::AutoLock lock(PrefsMutex());
    return Store().HasKey(std::string(key.c_str()));
}

void PlayerPrefs::DeleteKey(const core::string& key)
{
    Mutex::AutoLock lock(PrefsMutex());
    Store().DeleteKey(std::string(key.c_str()));
}

void PlayerPrefs::Sync()
{
    // Every change is already on disk.
}

void PlayerPrefs::SetDomainForTests(const core::string& domain)
{
    Mutex::AutoLock lock(PrefsMutex());
    Domain() = domain.empty() ? std::string(kDefaultPlayerPrefsDomain) : std::string(domain.c_str());
}
