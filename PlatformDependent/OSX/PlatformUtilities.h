#pragma once
// Small platform services: platform strings, the executable and the sizes of
// what is loaded, one-shot digests and the proxy for a URL. Failures give
// neutral values (empty text, -1 sizes, false); nothing is logged.
#include "Platform/Foundation/PlatformString.h"
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The text of a platform string; empty for none.
std::string MakeString(const PlatformString* text);
// Empty (never missing) for null or invalid UTF-8.
PlatformString MakeNSString(const std::string& text);
PlatformString MakeNSString(const char* text);

std::string GetApplicationExecutablePath();
// All bits set when the file's status cannot be read.
uint64_t GetApplicationExecutableFileSize();
// -1 when the file's status cannot be read.
int64_t GetFileSize(const std::string& path);
// Every file mapped in as a shared library, in the loader's order, without
// the executable itself.
std::vector<std::string> GetLoadedDylibs();
// Their file sizes added up; an unreadable one counts 0.
uint64_t GetLoadedDylibFileSize();

const size_t kMD5HashLength = 16;
const size_t kSHA1HashLength = 20;
bool ComputeMD5Hash(const void* data, size_t length, unsigned char out[kMD5HashLength]);
bool ComputeSHA1Hash(const void* data, size_t length, unsigned char out[kSHA1HashLength]);

// "host:port" of the proxy the environment names for the URL, and its
// credentials: "user:" or "user:password" (empty without a user). False,
// with both empty, for a direct connection.
bool GetProxyForURL(const std::string& url, std::string& proxy, std::string& auth);
