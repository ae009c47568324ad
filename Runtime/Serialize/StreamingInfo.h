#pragma once
// Where bytes kept beside a serialized object lie: in a resource image next
// to its file. An empty path means the bytes are inline.
#include "Runtime/Utilities/NorvoStr.h"
#include <cstdint>

// The resource images a cached reader can hold, by index.
enum ActiveResourceImage
{
    kStreamingResourceImage = 0,
    kGPUResourceImage = 1,
    kSecondaryResourceImage = 2,
    kResourceImageCount = 3
};

struct StreamingInfo
{
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    NorvoStr path;

    static const char* GetTypeString() { return "StreamingInfo"; }
    static bool MightContainPPtr() { return false; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(offset, "offset");
        transfer.Transfer(size, "size");
        transfer.Transfer(path, "path");
    }
};
