#pragma once
// Tables that turn the animation core's name hashes back into text, the
// display name of a transition, and file names of asset paths.
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Utilities/NorvoStr.h"

#include <cstdint>
#include <map>
#include <string>

typedef std::map<std::uint32_t, NorvoStr> TableOfStrings;

// The CRC-32 of name up to its first zero byte; the first name given an ID stays.
std::uint32_t ProccessString(TableOfStrings& table, const NorvoStr& name);
// Empty when the ID was never recorded.
NorvoStr FindString(const TableOfStrings& table, std::uint32_t id);
// "Source -> Destination", with "Entry" and "Exit" for empty names.
NorvoStr BuildTransitionName(NorvoStr source, NorvoStr destination);
std::string FileName(const std::string& path);
std::string FileNameNoExt(const std::string& path);
