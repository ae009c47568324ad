#include "Runtime/File/ApplicationSpecificPersistentDataPath.h"
#include "Runtime/Application/PlayerStartup.h"
#include "Runtime/Misc/ApplicationInfo.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Utilities/FileUtilities.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "PlatformDependent/OSX/SystemInfo.h"
#include "Runtime/Misc/UTF8.h"
#include "Runtime/Threads/Mutex.h"
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
    // The C library's default classification; bytes from 0x80 pass none of it.
    bool KeepsNextByte(unsigned char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
               (c >= '\t' && c <= '\r');
    }

    std::string CompanyName()
    {
        PlayerSettings* settings = GetPlayerSettingsPtr();
        return settings != nullptr ? std::string(settings->companyName.c_str()) : std::string();
    }

    std::string ProductName()
    {
        PlayerSettings* settings = GetPlayerSettingsPtr();
        return settings != nullptr ? std::string(settings->productName.c_str()) : std::string();
    }

    std::string BundleIdentifier()
    {
        ApplicationInfo* info = GetApplicationInfo();
        return info != nullptr ? std::string(info->GetBundleIdentifier().c_str()) : std::string();
    }

    // The folder out names, made when missing; "" when it cannot be.
    std::string FoundOrCreated(const std::string& base)
    {
        std::string out;
        if (GetApplicationSpecificDataPathAppendix(base, out))
            return out;
        return CreateDirectoryRecursive(out) ? out : std::string();
    }

    // Why no folder could be made in folder: the first check that fails.
    std::string WhyNoFolderIn(const std::string& folder)
    {
        struct stat info;
        if (stat(folder.c_str(), &info) != 0)
            return strerror(errno);
        if (!S_ISDIR(info.st_mode))
            return strerror(ENOTDIR);
        if (access(folder.c_str(), W_OK | X_OK) != 0)
            return strerror(errno);
        return "the game's folder cannot be made in it";
    }
}

std::string ReplaceNonFolderCharacters(const std::string& name)
{
    std::string result = name;
    // From the end, so a replacement never feeds the test of a later byte.
    for (size_t p = result.size(); p-- > 0;)
    {
        if (!KeepsNextByte(static_cast<unsigned char>(result[p])) && p + 1 < result.size())
            result[p + 1] = '_';
    }
    return result;
}

std::string GetAppDataPath()
{
    // Outside a bundle the application path is the executable itself, whose
    // "Contents" no script could open: the game's data folder instead.
    const std::string contents = AppendPathName(GetApplicationPath(), "Contents");
    return IsDirectoryCreated(contents) ? contents : SelectDataFolder();
}

std::string GetStreamingAssetsPath() { return AppendPathName(SelectDataFolder(), "StreamingAssets"); }

std::string GetDefaultApplicationIdentifierForCacheForVersion(int version)
{
    if (version == 0)
        return AppendPathName("Norvo", CompanyName() + "_" + ProductName());
    return BundleIdentifier();
}

std::string GetDefaultApplicationIdentifierForCache()
{
    const std::string byName = GetDefaultApplicationIdentifierForCacheForVersion(0);
    if (IsDirectoryCreated(byName))
        return byName;
    const std::string byIdentifier = GetDefaultApplicationIdentifierForCacheForVersion(1);
    if (IsDirectoryCreated(byIdentifier))
        return byIdentifier;
    return GetDefaultApplicationIdentifierForCacheForVersion(2);
}

bool GetApplicationSpecificDataPathAppendix(const std::string& base, std::string& out)
{
    // Without both names that form is the base folder itself, shared by
    // every game, which always exists.
    const std::string company = ReplaceNonFolderCharacters(CompanyName());
    const std::string product = ReplaceNonFolderCharacters(ProductName());
    out = AppendPathName(base, AppendPathName(company, product));
    if (!company.empty() && !product.empty() && IsDirectoryCreated(out))
        return true;
    out = AppendPathName(base, BundleIdentifier());
    return IsDirectoryCreated(out);
}

std::string GetPersistentDataPathApplicationSpecific()
{
    // Never under HOME/Library/Caches: that is the bundle cache's base, whose
    // folder of this game's name the cache makes, evicts, expires and cleans.
    const std::string base = systeminfo::GetPersistentDataPath();
    if (base.empty())
        return std::string();
    return FoundOrCreated(base);
}

std::string GetTemporaryCachePathApplicationSpecific()
{
    const std::string base = systeminfo::GetTemporaryCachePath();
    const std::string folder = base.empty() ? base : FoundOrCreated(base);
    const char* named = getenv("TMPDIR");
    if (!folder.empty() || named == nullptr || named[0] == '\0')
        return folder;
    // An empty path would send a script's relative writes into the player's
    // working folder (its executable's): this user's own folder of /tmp
    // instead.
    const std::string cause = WhyNoFolderIn(named);
    const std::string privateBase = systeminfo::GetPrivateSystemTemporaryFolder("/tmp");
    const std::string fallback = privateBase.empty() ? privateBase : FoundOrCreated(privateBase);
    static std::atomic<bool> said{false};
    if (!said.exchange(true))
        WarningString(("The temporary cache folder cannot be made in TMPDIR '" + std::string(named) + "' (" + cause +
                       "): " + (fallback.empty() ? std::string("temporaryCachePath is empty")
                                                 : "temporaryCachePath is '" + fallback + "' instead"))
                          .c_str());
    return fallback;
}

void HoldPersistentDataFolder(const std::string& folder)
{
    static Mutex lock;
    static std::vector<std::string> held;
    Mutex::AutoLock guard(lock);
    // A handful of folders at most: one a game, asked for often.
    if (folder.empty() || held.size() >= 8 || std::find(held.begin(), held.end(), folder) != held.end())
        return;
    held.push_back(folder);
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    // Kept open: the lock is this player's until it ends.
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        printf_console("The persistent data folder '%s' is in use by another player of this game as well: the files "
                       "the scripts write there are theirs to guard (a reader may meet the other player's half-written "
                       "file); the player's own saves, its preferences, are written whole\n",
                       ReplaceMalformedUTF8(folder).c_str());
}
