/*
 * Typed reads, writes and deletions of preferences all end in one UserDefaults store, chosen
 * afresh on each call. A test store wins if one is set, then the game's own domain once the hook
 * names it, then the shared standard store. Keys go through the same encoding on the way in and
 * out, so a value is found under the name it was stored by. The mutex guards the choice and
 * creation of stores, not the work done on the store afterwards.
 */
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "Platform/Foundation/PlatformString.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/POSIX/ProcessExitHandlers.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <memory>
#include <sys/stat.h>

namespace
{
    Mutex& DomainMutex()
    {
        static Mutex mutex;
        return mutex;
    }

    std::unique_ptr<UserDefaults>& TestDefaults()
    {
        static std::unique_ptr<UserDefaults> defaults;
        return defaults;
    }

    // A damaged file kept aside, or the first save that failed: one line each.
    void LogPreferencesProblem(const std::string& line)
    {
        printf_console("%s\n", line.c_str());
    }

    UserDefaults& StandardDefaults()
    {
        // The lambda runs once, on the first call, so the problem report is in place before the
        // reference is handed out.
        static UserDefaults& standard = []() -> UserDefaults& {
            UserDefaults& defaults = UserDefaults::Standard();
            defaults.SetProblemReport(&LogPreferencesProblem);
            return defaults;
        }();
        return standard;
    }

    // False for a key the platform cannot name.
    bool EncodeKey(const core::string& key, std::string& encoded)
    {
        encoded.assign(key.c_str(), key.size());
        // "a@b" and "a_b" therefore share one entry, and the later write replaces the earlier.
        // Swapping one ASCII byte for another cannot change whether the text is valid UTF-8.
        for (char& c : encoded)
            if (c == '@')
                c = '_';
        return IsValidUTF8(encoded.data(), encoded.size());
    }

    bool Find(const core::string& key, PreferenceValue& value)
    {
        std::string encoded;
        return EncodeKey(key, encoded) && PlayerPrefs::GetUserDefaults().Get(encoded, value);
    }

    bool Store(const core::string& key, const PreferenceValue& value)
    {
        std::string encoded;
        if (!EncodeKey(key, encoded))
            return false;
        PlayerPrefs::GetUserDefaults().Set(encoded, value);
        return true;
    }
}

constinit HookSlot<PlayerPrefsDomainSource> gPlayerPrefsDomainHook;

namespace
{
    UserDefaults* gGameDefaults = nullptr;

    void SynchronizeGameDefaultsAtExit() { gGameDefaults->Synchronize(); }

    // The game's first run on its own domain starts from what every game
    // stored in the shared one; the shared file keeps its keys.
    void TakeOverSharedKeys(const std::string& domain)
    {
        const std::string own = PreferencesStore(domain).GetFilePath();
        struct stat status;
        // Only ENOENT proves that the game has no file yet. lstat also counts a dangling link as
        // present, and an error such as EACCES leaves the question open, so nothing is copied over
        // what may exist.
        if (own.empty() || lstat(own.c_str(), &status) == 0 || errno != ENOENT)
            return;
        PreferencesStore shared(UserDefaults::ApplicationDefaultsDomain());
        PreferenceDictionary values;
        shared.ReadAll(values);
        if (values.empty())
            return;
        PreferencesStore target(domain);
        if (target.WriteAll(values))
            printf_console("The game's preferences '%s' start from the %zu keys of the file every game shared, '%s', "
                           "which keeps them\n",
                           own.c_str(), values.size(), shared.GetFilePath().c_str());
    }

    // Null until the game's settings name its domain.
    UserDefaults* GameDefaults()
    {
        if (gGameDefaults != nullptr)
            return gGameDefaults;
        const PlayerPrefsDomainSource source = gPlayerPrefsDomainHook.Get();
        const std::string domain = source != nullptr ? source() : std::string();
        // No result is kept here, so the hook is asked again on the next call. A domain equal to
        // the shared one is served by the standard store instead of a second object on the same
        // file.
        if (domain.empty() || domain == UserDefaults::ApplicationDefaultsDomain())
            return nullptr;
        // Must precede the store's creation: once the game's file exists, the check inside skips
        // the copy.
        TakeOverSharedKeys(domain);
        // Never destroyed: code running from other exit handlers may still use it.
        gGameDefaults = new UserDefaults(PreferencesStore(domain));
        gGameDefaults->SetProblemReport(&LogPreferencesProblem);
        // Reached once, after the pointer is set; the handler uses it without a null check.
        ProcessExitHandlers::Register(SynchronizeGameDefaultsAtExit);
        return gGameDefaults;
    }
}

UserDefaults& PlayerPrefs::GetUserDefaults()
{
    // The lock ends with the return. A reference to a test store must not be kept across
    // SetDomainForTests, which destroys that store.
    Mutex::AutoLock lock(DomainMutex());
    if (TestDefaults())
        return *TestDefaults();
    UserDefaults* game = GameDefaults();
    return game != nullptr ? *game : StandardDefaults();
}

std::string PlayerPrefs::GetPreferencesKey(const core::string& key)
{
    std::string encoded;
    return EncodeKey(key, encoded) ? encoded : std::string();
}

// False means the key was not valid UTF-8; true does not say that anything has reached the disk.
bool PlayerPrefs::SetInt(const core::string& key, int value)
{
    return Store(key, PreferenceValue::Int(value));
}

bool PlayerPrefs::SetFloat(const core::string& key, float value)
{
    return Store(key, PreferenceValue::Float(value));
}

bool PlayerPrefs::SetString(const core::string& key, const core::string& value)
{
    return Store(key, PreferenceValue::String(std::string(value.c_str(), value.size())));
}

int PlayerPrefs::GetInt(const core::string& key, int defaultValue)
{
    PreferenceValue value;
    // The range is checked before narrowing: a stored 3000000000 gives the default, not a wrapped
    // negative number.
    if (!Find(key, value) || !value.IsInteger() || value.GetInteger() < INT_MIN || value.GetInteger() > INT_MAX)
        return defaultValue;
    return int(value.GetInteger());
}

// A stored number that no float holds gives the default, as an integer past
// int's range does.
float PlayerPrefs::GetFloat(const core::string& key, float defaultValue)
{
    PreferenceValue value;
    // The comparison is negated so that NaN, for which it is false, also gives the default, as
    // 1e39 and infinity do.
    if (!Find(key, value) || !value.IsFloatingPoint() || !(std::fabs(value.GetDouble()) <= double(FLT_MAX)))
        return defaultValue;
    return float(value.GetDouble());
}

core::string PlayerPrefs::GetString(const core::string& key, const core::string& defaultValue)
{
    PreferenceValue value;
    if (!Find(key, value) || !value.IsString())
        return defaultValue;
    return core::string(value.GetString().data(), value.GetString().size());
}

bool PlayerPrefs::HasKey(const core::string& key)
{
    PreferenceValue value;
    return Find(key, value);
}

void PlayerPrefs::DeleteKey(const core::string& key)
{
    std::string encoded;
    if (EncodeKey(key, encoded))
        GetUserDefaults().Remove(encoded);
}

void PlayerPrefs::DeleteAll()
{
    // Fetched once, so every removal hits the same store even if the game's domain becomes known
    // during the loop.
    UserDefaults& defaults = GetUserDefaults();
    for (const std::string& key : defaults.AllKeys())
        defaults.Remove(key);
}

bool PlayerPrefs::Sync()
{
    return GetUserDefaults().Synchronize();
}

void PlayerPrefs::SetDomainForTests(const core::string& domain)
{
    Mutex::AutoLock lock(DomainMutex());
    // The previous test store writes itself out as it goes.
    TestDefaults().reset();
    // With an empty domain no test store remains, and the next call falls back to the game's or
    // the standard store.
    if (!domain.empty())
    {
        TestDefaults().reset(new UserDefaults(PreferencesStore(std::string(domain.c_str()))));
        TestDefaults()->SetProblemReport(&LogPreferencesProblem);
    }
}
