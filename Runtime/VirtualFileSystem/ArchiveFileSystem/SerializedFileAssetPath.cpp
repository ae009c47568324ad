#include "Runtime/VirtualFileSystem/ArchiveFileSystem/SerializedFileAssetPath.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include <cstring>

bool IsSerializedFileAssetFilePath(const char* path)
{
    const char* extension = GetPathNameExtension(path, std::strlen(path));
    return *extension == 0 || std::strcmp(extension, "assets") == 0 || std::strcmp(extension, "sharedAssets") == 0;
}
