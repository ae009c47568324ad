#include "Runtime/Serialize/StoredStreamPath.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/LocalFileSystem/CaseFoldingPathLookup.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace
{
    // An absolute path with its root ("/" or a scheme's "name:/") and its
    // components, "." and ".." resolved; false when ".." climbs past the root.
    bool Normalize(std::string path, std::string& normalized)
    {
        ConvertSeparatorsToNorvo(path);
        size_t rootLength = 0;
        if (!path.empty() && path[0] == '/')
            rootLength = 1;
        else
        {
            const size_t colon = path.find(':');
            if (colon == std::string::npos || colon > path.find('/'))
                return false;
            rootLength = colon + 1;
            while (rootLength < path.size() && path[rootLength] == '/')
                ++rootLength;
        }
        std::vector<std::string> components;
        size_t start = rootLength;
        while (start <= path.size())
        {
            size_t end = path.find('/', start);
            if (end == std::string::npos)
                end = path.size();
            const std::string component = path.substr(start, end - start);
            if (component == "..")
            {
                if (components.empty())
                    return false;
                components.pop_back();
            }
            else if (!component.empty() && component != ".")
                components.push_back(component);
            start = end + 1;
        }
        normalized = path.substr(0, rootLength);
        if (normalized.back() != '/')
            normalized += '/';
        for (size_t i = 0; i < components.size(); ++i)
            normalized += (i == 0 ? "" : "/") + components[i];
        return true;
    }

    // Whether the normalized path lies below the folder; a root ("/", a
    // scheme's whole tree) holds no game.
    bool IsInside(const std::string& path, const std::string& folderPath)
    {
        std::string folder;
        if (!Normalize(folderPath, folder) || folder.back() == '/')
            return false;
        folder += '/';
        return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
    }

    // The path as the kernel resolves it when the reader opens it: the
    // letter case the disk lookup settles on, then every link followed.
    enum class DiskAnswer
    {
        kResolved,
        kAbsent,
        kUnresolvable
    };

    DiskAnswer ResolveOnDisk(const std::string& path, std::string& resolved)
    {
        const std::string spelled = LookUpPathIgnoringCase(path);
        char buffer[PATH_MAX];
        if (realpath(spelled.c_str(), buffer) != nullptr)
        {
            resolved = buffer;
            return DiskAnswer::kResolved;
        }
        // A loop, a name too long or a folder that may not be searched is
        // no path inside the game.
        return errno == ENOENT || errno == ENOTDIR ? DiskAnswer::kAbsent : DiskAnswer::kUnresolvable;
    }

    // The folder as the disk resolves it; empty when it is none there.
    std::string ResolvedFolder(const std::string& folder)
    {
        std::string resolved;
        if (folder.empty() || folder[0] != '/' || ResolveOnDisk(folder, resolved) != DiskAnswer::kResolved)
            return std::string();
        return resolved;
    }
}

bool IsStoredStreamPathInsideGame(const char* path, const std::string& objectFile)
{
    FileSystem& files = GetFileSystem();
    std::string stream;
    if (path == nullptr)
        return false;
    const std::string absolute = files.ToAbsolute(path);
    if (!Normalize(absolute, stream))
        return false;
    const std::string dataFolder = files.ToAbsolute(files.CurrentDirectory());
    std::string file;
    const bool hasObjectFolder = !objectFile.empty() && Normalize(files.ToAbsolute(objectFile.c_str()), file);
    const std::string objectFolder = hasObjectFolder ? DeleteLastPathNameComponent(file) : std::string();
    if (!IsInside(stream, dataFolder) && !(hasObjectFolder && IsInside(stream, objectFolder)))
        return false;
    // Scheme paths (archives, memory files) hold no links.
    if (absolute[0] != '/')
        return true;
    std::string resolved;
    switch (ResolveOnDisk(absolute, resolved))
    {
        case DiskAnswer::kAbsent: return true;
        case DiskAnswer::kUnresolvable: return false;
        case DiskAnswer::kResolved: break;
    }
    const std::string resolvedData = ResolvedFolder(dataFolder);
    if (!resolvedData.empty() && IsInside(resolved, resolvedData))
        return true;
    const std::string resolvedObject = hasObjectFolder ? ResolvedFolder(objectFolder) : std::string();
    return !resolvedObject.empty() && IsInside(resolved, resolvedObject);
}
