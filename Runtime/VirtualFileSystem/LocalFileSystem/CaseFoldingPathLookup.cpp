/*
 * Finds the disk's own letter case for a path. LookUpPathIgnoringCase first tries the path as
 * written and returns it when that works. Otherwise it walks the components from the left, growing
 * a resolved prefix that exists on disk, and searches a folder's entries just for the components
 * that are missing there. The helpers hold no state, so the disk is asked anew on each call.
 */
#include "Runtime/VirtualFileSystem/LocalFileSystem/CaseFoldingPathLookup.h"
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace
{
    // Folds by byte value and not by locale, so the bytes of a multi-byte UTF-8 letter pass
    // through unchanged.
    char FoldCase(char c)
    {
        return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
    }

    bool EqualIgnoringCase(const char* a, const std::string& b)
    {
        size_t i = 0;
        for (; a[i] != '\0' && i < b.size(); ++i)
            if (FoldCase(a[i]) != FoldCase(b[i]))
                return false;
        // Both must end together, otherwise "Data" would match "Database".
        return a[i] == '\0' && i == b.size();
    }

    // lstat does not follow links, so a dangling link counts as present. Errors other than ENOENT,
    // such as a folder that may not be searched, do not count as missing either.
    bool IsMissing(const std::string& path)
    {
        struct stat info;
        return lstat(path.c_str(), &info) != 0 && errno == ENOENT;
    }

    std::string Join(const std::string& folder, const std::string& name)
    {
        if (folder.empty())
            return name;
        if (folder.back() == '/')
            return folder + name;
        return folder + '/' + name;
    }

    // The folder's entry spelled like name but for letter case; empty when none.
    std::string FindEntryIgnoringCase(const std::string& folder, const std::string& name)
    {
        DIR* directory = opendir(folder.empty() ? "." : folder.c_str());
        if (directory == nullptr)
            return std::string();
        std::string best;
        while (const dirent* record = readdir(directory))
        {
            // readdir gives entries in no set order. Keeping the smallest name makes the answer
            // the same each time: of "name" and "Name", "Name" wins, as 'N' is 0x4E and 'n' is
            // 0x6E.
            if (EqualIgnoringCase(record->d_name, name) && (best.empty() || strcmp(record->d_name, best.c_str()) < 0))
                best = record->d_name;
        }
        closedir(directory);
        return best;
    }
}

std::string LookUpPathIgnoringCase(const std::string& path)
{
    if (path.empty() || !IsMissing(path))
        return path;

    // For "/data/LEVEL0" on a disk holding "/Data/Level0", resolved grows from "/" to "/Data" to
    // "/Data/Level0". A relative path starts empty, which FindEntryIgnoringCase reads as ".".
    std::string resolved = path[0] == '/' ? "/" : "";
    size_t position = 0;
    while (position < path.size())
    {
        while (position < path.size() && path[position] == '/')
            ++position;
        if (position == path.size())
            break;
        size_t end = path.find('/', position);
        if (end == std::string::npos)
            end = path.size();
        const std::string component = path.substr(position, end - position);
        std::string next = Join(resolved, component);
        if (component != "." && component != ".." && IsMissing(next))
        {
            const std::string spelling = FindEntryIgnoringCase(resolved, component);
            // Below a component that matches nothing there are no entries to compare with, so the
            // remainder is joined on untouched, its slashes included. This lets a caller create a
            // new file inside a folder found in another spelling.
            if (spelling.empty())
                return Join(resolved, path.substr(position));
            next = Join(resolved, spelling);
        }
        resolved = next;
        position = end;
    }
    if (path.back() == '/' && resolved.back() != '/')
        resolved += '/';
    return resolved;
}
