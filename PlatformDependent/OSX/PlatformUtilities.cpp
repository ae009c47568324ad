/*
 * Gives the player its string conversions, file sizes, list of loaded libraries, digests and proxy
 * lookup. No state is kept between calls. The library sizes come from walking the loader's list,
 * dropping the executable and asking GetFileSize for each remaining path, while both hash
 * functions go through Digest.
 */
#include "PlatformDependent/OSX/PlatformUtilities.h"
#include "Platform/Foundation/MainBundle.h"
#include "Platform/Foundation/ProxySettings.h"
#include <cstdio>
#include <link.h>
#include <openssl/evp.h>
#include <sys/stat.h>

std::string MakeString(const PlatformString* text)
{
    return text != nullptr ? text->UTF8() : std::string();
}

PlatformString MakeNSString(const std::string& text)
{
    return PlatformString::FromUTF8(text.data(), text.size());
}

PlatformString MakeNSString(const char* text)
{
    return PlatformString::FromUTF8(text);
}

std::string GetApplicationExecutablePath()
{
    return MainBundle::GetExecutablePath();
}

int64_t GetFileSize(const std::string& path)
{
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0)
        return -1;
    return int64_t(info.st_size);
}

uint64_t GetApplicationExecutableFileSize()
{
    // The -1 of a failure turns into the largest uint64_t, so a test for zero or less does not
    // catch it.
    return uint64_t(GetFileSize(GetApplicationExecutablePath()));
}

namespace
{
    // data is the vector that GetLoadedDylibs passes to dl_iterate_phdr.
    int AddLoadedImage(dl_phdr_info* info, size_t, void* data)
    {
        // The executable has an empty name; the kernel's own image has no file.
        if (info->dlpi_name != nullptr && info->dlpi_name[0] == '/')
            static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
        // Zero keeps the walk going; another value would stop it at this image.
        return 0;
    }
}

std::vector<std::string> GetLoadedDylibs()
{
    std::vector<std::string> images;
    dl_iterate_phdr(AddLoadedImage, &images);
    const std::string executable = GetApplicationExecutablePath();
    std::vector<std::string> libraries;
    for (const std::string& image : images)
        if (image != executable)
            libraries.push_back(image);
    return libraries;
}

uint64_t GetLoadedDylibFileSize()
{
    uint64_t total = 0;
    for (const std::string& library : GetLoadedDylibs())
    {
        const int64_t size = GetFileSize(library);
        // Adding a -1 as unsigned would take one off the total, or wrap it round at the start.
        total += size > 0 ? uint64_t(size) : 0;
    }
    return total;
}

namespace
{
    // Null data is hashed as zero bytes, whatever length says. out must hold the full digest of
    // the type, 16 bytes for MD5 and 20 for SHA-1.
    bool Digest(const EVP_MD* type, const void* data, size_t length, unsigned char* out)
    {
        unsigned int written = 0;
        return EVP_Digest(data != nullptr ? data : "", data != nullptr ? length : 0, out, &written, type, nullptr) == 1;
    }
}

bool ComputeMD5Hash(const void* data, size_t length, unsigned char out[kMD5HashLength])
{
    return Digest(EVP_md5(), data, length, out);
}

bool ComputeSHA1Hash(const void* data, size_t length, unsigned char out[kSHA1HashLength])
{
    return Digest(EVP_sha1(), data, length, out);
}

bool GetProxyForURL(const std::string& url, std::string& proxy, std::string& auth)
{
    // Cleared before the first return, so a false result leaves nothing of an earlier call behind.
    proxy.clear();
    auth.clear();
    ProxyEntry entry;
    // Host and names longer than the platform's 256-byte buffers are not taken.
    if (!FindProxyForURL(url, entry) || entry.host.size() >= 256)
        return false;
    // The longest text is a user and a password of 255 bytes each with a colon and the terminator,
    // 512 bytes in all.
    char text[600];
    snprintf(text, sizeof(text), "%s:%d", entry.host.c_str(), entry.port);
    proxy = text;
    // A user name of 256 bytes or more leaves auth empty while the proxy is still given; a
    // password that long is dropped and "user:" remains.
    if (entry.hasUser && entry.user.size() < 256)
    {
        if (entry.hasPassword && entry.password.size() < 256)
            snprintf(text, sizeof(text), "%s:%s", entry.user.c_str(), entry.password.c_str());
        else
            snprintf(text, sizeof(text), "%s:", entry.user.c_str());
        auth = text;
    }
    return !proxy.empty();
}
