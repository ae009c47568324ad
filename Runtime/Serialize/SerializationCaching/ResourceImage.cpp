#include "Runtime/Serialize/SerializationCaching/ResourceImage.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/FileVFS.h"
#include <cstring>

ResourceImage::ResourceImage(const std::string& path) : m_Data(nullptr), m_Size(0)
{
    const std::uint64_t length = GetFileLength(path);
    if (length == 0)
        return;
    m_Data = NORVO_MALLOC_ALIGNED(kMemResource, length, 16);
    if (m_Data == nullptr)
        return;
    m_Size = length;
    // A file that cannot be read whole leaves zeros rather than stale memory.
    if (!ReadFromFile(path, m_Data, 0, length))
        memset(m_Data, 0, length);
}

ResourceImage::~ResourceImage()
{
    if (m_Data != nullptr)
        NORVO_FREE(kMemResource, m_Data);
}

void ResourceImageGroup::Cleanup()
{
    for (ResourceImage*& image : resourceImages)
    {
        if (image != nullptr)
            NORVO_DELETE(image, kMemResource);
    }
}
