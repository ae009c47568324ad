#pragma once
// A recording device that keeps every sub-rectangle upload with its bytes,
// installed for the fixture's lifetime with a texture size limit the test
// may change.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <cstdint>
#include <vector>

class AtlasTestDevice : public GfxDeviceRecording
{
public:
    struct SubUpload
    {
        TextureID texture;
        int x, y, width, height;
        TextureFormat format;
        std::vector<std::uint8_t> bytes;
    };

    void UploadTextureSubData2D(TextureID texture, const uint8_t* srcData, int srcSize, int mipLevel, int x, int y, int width,
                                int height, TextureFormat format, TextureColorSpace colorSpace) override
    {
        SubUpload upload{texture, x, y, width, height, format, {}};
        if (srcData != nullptr && srcSize > 0)
            upload.bytes.assign(srcData, srcData + srcSize);
        subUploads.push_back(std::move(upload));
        GfxDeviceRecording::UploadTextureSubData2D(texture, srcData, srcSize, mipLevel, x, y, width, height, format, colorSpace);
    }

    std::vector<SubUpload> subUploads;
};

struct AtlasDeviceScope
{
    explicit AtlasDeviceScope(int maxTextureSize = 4096) : savedCaps(GetGraphicsCaps())
    {
        GetGraphicsCaps().maxTextureSize = maxTextureSize;
    }
    ~AtlasDeviceScope() { GetGraphicsCaps() = savedCaps; }

    GraphicsCaps savedCaps;
    AtlasTestDevice device;
    ScopedGfxDeviceForTests scope{&device, &device};
};
