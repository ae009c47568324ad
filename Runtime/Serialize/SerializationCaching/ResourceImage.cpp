/*
 * Opens a side file at the first request and keeps the ranges it serves in a cache keyed by offset
 * and size. GetSize and Fetch take the mutex and then call Open, which does not lock by itself.
 * The buffers Fetch returns belong to the image and are freed by its destructor.
 */
#include "Runtime/Serialize/SerializationCaching/ResourceImage.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Serialize/StoredStreamPath.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

ResourceImage::ResourceImage(const std::string& path, const std::string& objectFile)
    : m_Path(path), m_ObjectFile(objectFile)
{}

ResourceImage::~ResourceImage()
{
    for (auto& fetched : m_Fetched)
        NORVO_FREE(kMemResource, fetched.second);
}

bool ResourceImage::Open()
{
    if (m_Tried)
        return m_File != nullptr;
    // Set before the attempt, so a failed open is not tried again; later calls answer from m_File,
    // which stays null after a failure.
    m_Tried = true;
    std::shared_ptr<const StoredFile> file = OpenStoredFile(m_Path.c_str(), m_ObjectFile);
    if (file->IsRefused())
    {
        ErrorString(Format("The resource image '%s' of '%s', %s; it is not read", m_Path.c_str(), m_ObjectFile.c_str(),
                           file->DescribeRefusal("serialized file").c_str()));
        return false;
    }
    const std::uint64_t size = file->Size();
    if (file->GetState() == StoredFile::kMissing || file->GetState() == StoredFile::kUnreadable || size == 0)
    {
        ErrorString(Format("The resource image '%s' of '%s' cannot be read", m_Path.c_str(), m_ObjectFile.c_str()));
        return false;
    }
    m_File = std::move(file);
    m_Size = size;
    return true;
}

std::uint64_t ResourceImage::GetSize()
{
    Mutex::AutoLock lock(m_Mutex);
    return Open() ? m_Size : 0;
}

const void* ResourceImage::Fetch(std::uint64_t offset, std::uint64_t size, bool& pastTheEnd)
{
    Mutex::AutoLock lock(m_Mutex);
    pastTheEnd = false;
    if (!Open())
        return nullptr;
    // Offset and size come from the data: they must lie inside the image.
    if (offset > m_Size || size > m_Size - offset)
    {
        // Reached for offset 90 and size 20 in an image of 100, as 20 > 100 - 90. Testing by
        // subtraction keeps offset + size from wrapping.
        pastTheEnd = true;
        return nullptr;
    }
    // The key is the exact pair: overlapping ranges get separate copies.
    auto found = m_Fetched.find({offset, size});
    if (found != m_Fetched.end())
        return found->second;
    // An empty range still gets one byte, so its pointer is not null and cannot be taken for a
    // failure.
    void* bytes = NORVO_MALLOC_ALIGNED(kMemResource, size == 0 ? 1 : size, 16);
    if (bytes == nullptr)
        return nullptr;
    if (size > 0 && !m_File->ReadAt(offset, bytes, size))
    {
        NORVO_FREE(kMemResource, bytes);
        ErrorString(Format("The resource image '%s' of '%s' cannot be read", m_Path.c_str(), m_ObjectFile.c_str()));
        return nullptr;
    }
    m_Fetched[{offset, size}] = bytes;
    return bytes;
}

void ResourceImageGroup::Cleanup()
{
    for (ResourceImage*& image : resourceImages)
    {
        if (image != nullptr)
            NORVO_DELETE(image, kMemResource);
    }
}
