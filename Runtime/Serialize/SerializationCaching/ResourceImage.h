#pragma once
// A side file of a serialized file (texture or audio bytes kept apart from
// the objects), which objects point into by offset and size. Nothing of it
// is opened or read until a reader asks for a range: a huge or sparse image
// costs only what is served. It is opened as every stored file is (the
// stored-file opener's rules: a regular file of the game, opened without
// waiting, read from that descriptor).
#include "Runtime/Serialize/StreamingInfo.h"
#include "Runtime/Threads/Mutex.h"
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

class StoredFile;

class ResourceImage
{
public:
    // objectFile: the serialized file whose image it is.
    ResourceImage(const std::string& path, const std::string& objectFile);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    // The image's bytes [offset, offset + size), 16-byte aligned, read at the
    // first ask and kept while the image lives. Null when the image is refused
    // or cannot be read (logged once, naming it), and when the range does not
    // lie inside it (pastTheEnd set).
    const void* Fetch(std::uint64_t offset, std::uint64_t size, bool& pastTheEnd);
    // 0 when the image is refused or cannot be read.
    std::uint64_t GetSize();
    const std::string& GetPath() const { return m_Path; }

private:
    // Opens on the first use; false when refused or unreadable.
    bool Open();

    Mutex m_Mutex;
    std::string m_Path;
    std::string m_ObjectFile;
    std::shared_ptr<const StoredFile> m_File;
    bool m_Tried = false;
    std::uint64_t m_Size = 0;
    std::map<std::pair<std::uint64_t, std::uint64_t>, void*> m_Fetched;
};

// The images of one serialized file, indexed by ActiveResourceImage; null
// where there is none. Images are made with NORVO_NEW(ResourceImage,
// kMemResource); the owner (the serialized file) calls Cleanup.
struct ResourceImageGroup
{
    ResourceImage* resourceImages[kResourceImageCount] = {nullptr, nullptr, nullptr};

    // Destroys the images and forgets them.
    void Cleanup();
};
