#include "Runtime/Serialize/StoredStreamPath.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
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
}

bool IsStoredStreamPathInsideGame(const char* path, const std::string& objectFile)
{
    FileSystem& files = GetFileSystem();
    std::string stream;
    if (path == nullptr || !Normalize(files.ToAbsolute(path), stream))
        return false;
    if (IsInside(stream, files.ToAbsolute(files.CurrentDirectory())))
        return true;
    std::string file;
    return !objectFile.empty() && Normalize(files.ToAbsolute(objectFile.c_str()), file) &&
           IsInside(stream, DeleteLastPathNameComponent(file));
}
