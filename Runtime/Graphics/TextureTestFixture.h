#pragma once
// Texture tests run on a recording device that also keeps the arguments of
// every 2-D upload (with the first bytes of its data), gives the shared
// blocks back as a real device does, and fills read-backs with one colour.
// The fixture restores the capabilities and the quality-wide texture values
// it may change.
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureLimits.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <vector>

class TextureTestDevice : public GfxDeviceRecording
{
public:
    struct Upload
    {
        TextureID texture;
        const uint8_t* data;
        int size;
        int width;
        int height;
        TextureFormat format;
        int mipCount;
        uint32_t flags;
        std::vector<uint8_t> bytes;
    };
    struct Readback
    {
        int left, bottom, width, height, destX, destY;
    };

    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* srcData, int srcSize, int width, int height,
                         TextureFormat format, int mipCount, uint32_t uploadFlags, TextureUsageMode usageMode,
                         TextureColorSpace colorSpace) override
    {
        Upload upload{texture, srcData, srcSize, width, height, format, mipCount, uploadFlags, {}};
        if (srcData != nullptr && srcSize > 0)
            upload.bytes.assign(srcData, srcData + srcSize);
        uploads.push_back(upload);
        GfxDeviceRecording::UploadTexture2D(texture, dimension, srcData, srcSize, width, height, format, mipCount, uploadFlags, usageMode,
                                            colorSpace);
    }

    bool ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY) override
    {
        readbacks.push_back({left, bottom, width, height, destX, destY});
        ImageReference written = image.ClipImage(destX, destY, width, height);
        written.ClearImage(readbackColor);
        return true;
    }

    std::vector<Upload> uploads;
    std::vector<Readback> readbacks;
    ColorRGBA32 readbackColor{10, 20, 30, 255};
};

struct TextureDeviceScope
{
    TextureDeviceScope() : savedCaps(GetGraphicsCaps()), savedLimit(TextureLimits::GetMasterTextureLimit()), savedAniso(TextureLimits::GetAnisoLimit())
    {
        TextureSettings::GetAnisoLimits(savedMinAniso, savedMaxAniso);
    }
    ~TextureDeviceScope()
    {
        GetGraphicsCaps() = savedCaps;
        TextureLimits::SetMasterTextureLimit(savedLimit, false);
        Texture::SetGlobalAnisoLimits(-1, -1);
        TextureLimits::StoreAnisoLimit(savedAniso);
        TextureSettings::SetAnisoLimits(savedMinAniso, savedMaxAniso);
    }

    TextureTestDevice device;
    ScopedGfxDeviceForTests scope{&device, &device};
    GraphicsCaps savedCaps;
    int savedLimit;
    int savedAniso;
    int savedMinAniso = 1;
    int savedMaxAniso = 16;
};

// The device scope is a base listed first: the fixture's objects are
// destroyed while the device is still installed.
struct TextureFixture : TextureDeviceScope, TestFixtureBase
{
};
