/*
 * Keeps one optional authority file for the process behind a mutex and writes the resulting trust
 * settings to a handle. A change reaches only handles set up afterwards.
 */
#include "Runtime/WebRequest/Transports/CurlTrustedAuthorities.h"
#include "Runtime/Threads/Mutex.h"

#include <curl/curl.h>

#include <string>

namespace
{
    const char* const kSystemCABundle = "/etc/ssl/certs/ca-certificates.crt";
    const char* const kSystemCAPath = "/etc/ssl/certs";

    struct AdditionalAuthority
    {
        Mutex mutex;
        std::string path;
    };

    AdditionalAuthority& Additional()
    {
        // Never deleted, so the mutex stays usable while other statics are destroyed at exit.
        static AdditionalAuthority* additional = new AdditionalAuthority();
        return *additional;
    }
}

void SetAdditionalTrustedAuthorityFile(const char* path)
{
    Mutex::AutoLock lock(Additional().mutex);
    Additional().path = path != nullptr ? path : "";
}

void ApplyTrustedAuthorities(void* curlHandle)
{
    CURL* handle = static_cast<CURL*>(curlHandle);
    std::string extra;
    {
        Mutex::AutoLock lock(Additional().mutex);
        extra = Additional().path;
    }
    // libcurl copies the strings.
    if (extra.empty())
    {
        curl_easy_setopt(handle, CURLOPT_CAINFO, kSystemCABundle);
        curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
    }
    else
    {
        // CURLOPT_CAINFO names one file, so the added file takes the bundle's place and the
        // system's authorities come from the folder instead.
        curl_easy_setopt(handle, CURLOPT_CAINFO, extra.c_str());
        curl_easy_setopt(handle, CURLOPT_CAPATH, kSystemCAPath);
    }
}
