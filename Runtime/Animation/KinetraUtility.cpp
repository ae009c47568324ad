/*
 * Turns names into CRC32 ids that a caller's table maps back to text, and builds display names for
 * transitions and files.
 */
#include "Runtime/Animation/KinetraUtility.h"

#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/kinetra/generic/Crc32.h"

#include <algorithm>

std::uint32_t ProccessString(TableOfStrings& table, const NorvoStr& name)
{
    const std::uint32_t id = kinetra::processCRC32(name.c_str());
    table.emplace(id, name);
    return id;
}

NorvoStr FindString(const TableOfStrings& table, std::uint32_t id)
{
    // An unknown id gives an empty string, the same as a stored empty name.
    const TableOfStrings::const_iterator found = table.find(id);
    return found != table.end() ? found->second : NorvoStr();
}

NorvoStr BuildTransitionName(NorvoStr source, NorvoStr destination)
{
    NorvoStr name = source.empty() ? NorvoStr("Entry") : source;
    name += " -> ";
    name += destination.empty() ? NorvoStr("Exit") : destination;
    return name;
}

std::string FileName(const std::string& path)
{
    std::string forward = path;
    // Backslashes are replaced first, so "a\b.anim" gives "b.anim".
    std::replace(forward.begin(), forward.end(), '\\', '/');
    return GetLastPathNameComponent(StandardizePathName(forward));
}

std::string FileNameNoExt(const std::string& path)
{
    // The folders go first, so only the file name's extension is cut.
    return DeletePathNameExtension(FileName(path));
}
