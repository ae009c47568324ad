#pragma once
// A whole side file of a serialized file (texture or audio bytes kept apart
// from the objects) loaded into memory once; objects point into it by
// offset and size.
#include "Runtime/Serialize/StreamingInfo.h"
#include <string>

class ResourceImage
{
public:
    // Reads the whole file; an unreadable file gives an empty image.
    explicit ResourceImage(const std::string& path);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    // 16-byte aligned; null when empty.
    void* GetData() const { return m_Data; }
    unsigned long GetSize() const { return m_Size; }

private:
    void* m_Data;
    unsigned long m_Size;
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
