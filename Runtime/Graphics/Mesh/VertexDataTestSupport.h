#pragma once
// Test-only helpers for vertex data: layouts by mask and the stored form of
// vertex data written field by field, in either byte order.
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheWriter.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include <cstring>
#include <vector>

namespace VertexDataTesting
{
    inline VertexStreamsLayout Streams(uint32_t s0, uint32_t s1 = 0, uint32_t s2 = 0, uint32_t s3 = 0)
    {
        VertexStreamsLayout layout = {{s0, s1, s2, s3}};
        return layout;
    }

    inline ChannelInfo Channel(uint8_t stream, uint8_t offset, uint8_t format, uint8_t dimension)
    {
        ChannelInfo info;
        info.stream = stream;
        info.offset = offset;
        info.format = format;
        info.dimension = dimension;
        return info;
    }

    // The four fields as a writer lays them out; the size word may disagree
    // with the bytes that follow it.
    struct StoredVertexData
    {
        uint32_t currentChannels = 0;
        uint32_t vertexCount = 0;
        std::vector<ChannelInfo> channels;
        uint32_t sizeWord = 0;
        std::vector<uint8_t> bytes;
        uint32_t trailer = 0xC0FFEE11;

        static const char* GetTypeString() { return "VertexData"; }

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(currentChannels, "m_CurrentChannels");
            transfer.Transfer(vertexCount, "m_VertexCount");
            transfer.Transfer(channels, "m_Channels");
            transfer.TransferTypeless(&sizeWord, "m_DataSize");
            transfer.TransferTypelessData(uint32_t(bytes.size()), bytes.data());
            transfer.Transfer(trailer, "trailer");
        }
    };

    // What a reader sees after the vertex data: the trailer that follows it.
    struct ReadBack
    {
        VertexData* data;
        uint32_t trailer = 0;

        static const char* GetTypeString() { return "VertexData"; }

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            data->Transfer(transfer);
            transfer.Transfer(trailer, "trailer");
        }
    };

    template<bool kSwap, class T>
    dynamic_array<uint8_t> WriteStreamed(T& value)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter sink(bytes);
        StreamedBinaryWrite<kSwap> write;
        write.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
        write.Transfer(value, "Base");
        write.GetCachedWriter().CompleteWriting();
        return bytes;
    }

    // Reads the vertex data and its trailer; returns the trailer.
    template<bool kSwap>
    uint32_t ReadStreamed(dynamic_array<uint8_t>& bytes, VertexData& data)
    {
        MemoryCacheReader source(bytes);
        StreamedBinaryRead<kSwap> read;
        read.Init(kNoTransferInstructionFlags, kMemTempAlloc).InitRead(source, 0, bytes.size());
        ReadBack back;
        back.data = &data;
        read.Transfer(back, "Base");
        return back.trailer;
    }
}
