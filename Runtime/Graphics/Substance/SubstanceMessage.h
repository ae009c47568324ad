#pragma once
// What travels between the main thread and the procedural worker: a kind
// and five payload words. The queues live in this process only, so the
// words are pointer-sized and carry data copies, texts and pixel buffers.
#include "Platform/ProceduralKit/SubstanceKitTypes.h"

#include <cstdint>

// SubstanceTexture_, the result record of one output, is the kit's.
struct SubstanceMessage
{
    enum Type : uint32_t
    {
        kAddMaterialWithImageInput = 0,
        kClearCache = 1,
        kErrorMessage = 2,
        kIntegrate = 3,
        // 4 is no kind; a message carrying it is ignored.
        kEnableProcessing = 5,
        kProcessTextures = 6,
        kQueryClearCache = 7,
        kQueueLoading = 8,
        kSyncAndQueueSubstance = 9,
        kReleaseSubstanceHandle = 10,
        kSyncMaterial = 11,
        kUploadTexture = 12,
        kWaitCPUFence = 13,
        kTexturesUnchanged = 14,
    };

    uint32_t type = 0;
    uintptr_t payload[5] = {0, 0, 0, 0, 0};

    static SubstanceMessage Make(Type type, uintptr_t first = 0, uintptr_t second = 0)
    {
        SubstanceMessage message;
        message.type = type;
        message.payload[0] = first;
        message.payload[1] = second;
        return message;
    }

    // kUploadTexture: material, texture, then the output in three words.
    static SubstanceMessage MakeUpload(int materialID, int textureID, const SubstanceTexture_& result)
    {
        SubstanceMessage message = Make(kUploadTexture, uintptr_t(uint32_t(materialID)), uintptr_t(uint32_t(textureID)));
        message.payload[2] = reinterpret_cast<uintptr_t>(result.buffer);
        message.payload[3] = uintptr_t(result.level0Width) | (uintptr_t(result.level0Height) << 16);
        message.payload[4] = uintptr_t(result.pixelFormat) | (uintptr_t(result.channelsOrder) << 8) |
                             (uintptr_t(result.mipmapCount) << 16) | (uintptr_t(result.reserved) << 24);
        return message;
    }
    SubstanceTexture_ GetUploadedTexture() const
    {
        SubstanceTexture_ result;
        result.buffer = reinterpret_cast<void*>(payload[2]);
        result.level0Width = uint16_t(payload[3]);
        result.level0Height = uint16_t(payload[3] >> 16);
        result.pixelFormat = uint8_t(payload[4]);
        result.channelsOrder = uint8_t(payload[4] >> 8);
        result.mipmapCount = uint8_t(payload[4] >> 16);
        result.reserved = uint8_t(payload[4] >> 24);
        return result;
    }
    int GetMaterialID() const { return int(uint32_t(payload[0])); }
};
