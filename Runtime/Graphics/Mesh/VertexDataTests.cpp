/*
 * Checks how vertex data derives its stream layout, keeps or converts bytes when that layout
 * changes, and reads and writes its stored form in both byte orders. The first suite works on
 * blocks in memory; several of its cases start from the two-stream layout of ResizeHotCold and
 * mark the block with FillBytes. In the second suite most cases fill a stored record by hand, pass
 * it through ReadStored and inspect the VertexData that comes out, while BuildTypeTree serves
 * those that depend on field names. Expected error messages are registered before the read that
 * raises them.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Graphics/Mesh/VertexDataTestSupport.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <string>
#include <algorithm>
#include <cstring>
#include <vector>

using namespace VertexDataTesting;

namespace
{
    // Bit n of a mask selects channel n. 0x03 is position and normal, 24 bytes in the default
    // formats; 0x0C is colour and the first UV set, 12 bytes.
    const uint32_t kPosNormal = 0x03, kColorUV = 0x0C;

    // The step of 7 is odd, so values repeat only after 256 bytes and a range copied from the
    // wrong offset shows up in the smaller blocks used here. The gap between two streams is filled
    // too, but not the bytes past m_DataSize.
    void FillBytes(VertexDataInfo& data)
    {
        for (uint32_t i = 0; i < data.m_DataSize; ++i)
            data.m_Data[i] = uint8_t(i * 7 + 1);
    }

    // The masks serve twice, as the channels to add and as their split into streams. Calling it
    // again with another count adds nothing new, so only the vertex count and the stream offsets
    // change.
    void ResizeHotCold(VertexData& data, uint32_t count)
    {
        data.Resize(count, kPosNormal | kColorUV, 0, Streams(kPosNormal, kColorUV), VertexLayouts::kVertexChannelsDefault);
    }

    // The oldest form as its type tree names it: no "m_Channels" at all.
    struct OldestStoredForm
    {
        // Mask 0x09 is position and the first UV set, 12 + 8 = 20 bytes a vertex, so two vertices
        // need 40 bytes in the array below.
        uint32_t m_CurrentChannels = 0x09;
        uint32_t m_VertexCount = 2;
        dynamic_array<uint8_t> bytes{kMemTempAlloc};

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_CurrentChannels);
            TRANSFER(m_VertexCount);
            // TransferTypeless takes the address of a 32-bit count, hence the local copy. The
            // count must go out before the bytes, in the order the reader takes them.
            unsigned size = unsigned(bytes.size());
            transfer.TransferTypeless(&size, "m_DataSize");
            transfer.TransferTypelessData(size, bytes.data());
        }
    };

    // Runs the value's own Transfer against a proxy that records names and types. Transfer is
    // called directly, so the root node is opened and closed by hand around it. The root type is
    // VertexData whatever T is, which lets OldestStoredForm stand for stored vertex data.
    template<class T>
    TypeTree BuildTypeTree(T& value)
    {
        TypeTree tree(kMemTypeTree);
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, nullptr, 0);
        proxy.BeginTransfer("Base", "VertexData", nullptr, kNoTransferFlags);
        value.Transfer(proxy);
        proxy.EndTransfer();
        return tree;
    }

    // Writes and reads with the same kSwap, so the numeric fields come back unchanged while the
    // raw block passes through as given. The trailer shows whether the read consumed exactly the
    // vertex data: stopping short or running over would take other bytes for it.
    template<bool kSwap>
    void ReadStored(StoredVertexData& stored, VertexData& data, uint32_t* trailer = nullptr)
    {
        dynamic_array<uint8_t> bytes = WriteStreamed<kSwap>(stored);
        uint32_t readTrailer = ReadStreamed<kSwap>(bytes, data);
        if (trailer)
            *trailer = readTrailer;
    }
}

SUITE(VertexDataTests)
{
    TEST(UpdateStreams_TwoStreams_AlignsSecondStreamAndSizesBlock)
    {
        VertexData data;
        ResizeHotCold(data, 3);
        CHECK_EQUAL(0u, data.m_Streams[0].offset);
        CHECK_EQUAL(24, data.m_Streams[0].stride);
        // Stream 0 takes 3 x 24 = 72 bytes, and the next stream starts on a multiple of 16, here
        // 80. Stream 1 adds 3 x 12 = 36 bytes, which makes 116.
        CHECK_EQUAL(80u, data.m_Streams[1].offset);
        CHECK_EQUAL(12, data.m_Streams[1].stride);
        CHECK_EQUAL(116u, data.m_DataSize);
        CHECK_EQUAL(36u, data.m_VertexSize);
        CHECK_EQUAL(0x0Fu, data.m_CurrentChannels);
        CHECK_EQUAL(1, data.m_Channels[kShaderChannelTexCoord0].stream);
        // Offsets count from the start of the channel's own stream, so the UV follows only the 4
        // colour bytes.
        CHECK_EQUAL(4, data.m_Channels[kShaderChannelTexCoord0].offset);
        // The block holds 16 zero bytes past the data (132 in all).
        REQUIRE CHECK(data.m_Data != nullptr);
        for (int i = 0; i < 132; ++i)
            CHECK_EQUAL(0, data.m_Data[i]);
        CHECK_EQUAL(0u, reinterpret_cast<uintptr_t>(data.m_Data) % 32);
    }

    TEST(UpdateStreams_ZeroVertices_KeepsStridesWithEmptyBlock)
    {
        VertexDataInfo info;
        info.UpdateStreams(0, kPosNormal | kColorUV, 0, Streams(kPosNormal, kColorUV), VertexLayouts::kVertexChannelsDefault);
        CHECK_EQUAL(0u, info.m_Streams[0].offset);
        CHECK_EQUAL(0u, info.m_Streams[1].offset);
        CHECK_EQUAL(0u, info.m_DataSize);
        // Strides depend on the channels alone, so they survive a count of zero while offsets and
        // size do not.
        CHECK_EQUAL(24, info.m_Streams[0].stride);
        CHECK_EQUAL(12, info.m_Streams[1].stride);
        CHECK_EQUAL(36u, info.m_VertexSize);
    }

    TEST(UpdateStreams_ChannelInNoStream_IsDroppedAndZero)
    {
        VertexDataInfo info;
        // 0x81 asks for channels 0 and 7, but the streams take only channel 0. Channel 7, the
        // tangent, leaves the mask and its record is zeroed, so the size is 4 x 12 = 48 bytes.
        info.UpdateStreams(4, 0x81, 0, Streams(0x01), VertexLayouts::kVertexChannelsDefault);
        CHECK_EQUAL(0x01u, info.m_CurrentChannels);
        const ChannelInfo& tangent = info.m_Channels[kShaderChannelTangent];
        CHECK_EQUAL(0, tangent.stream | tangent.offset | tangent.format | tangent.dimension);
        CHECK_EQUAL(48u, info.m_DataSize);
    }

    TEST(UpdateStreams_StayingChannelKeepsItsFormat_AddedTakesRequested)
    {
        VertexDataInfo info;
        info.UpdateStreams(2, 0x01, 0, Streams(0xFF), VertexLayouts::kVertexChannelsDefault);
        VertexChannelsLayout other = VertexLayouts::kVertexChannelsDefault;
        other.channels[0] = {kChannelFormatFloat16, 4};
        other.channels[1] = {kChannelFormatByte, 4};
        // Channel 0 is already present, so the format requested for it is ignored and it keeps
        // three floats, 12 bytes. Channel 1 is new and takes the requested four bytes at offset
        // 12, which gives a stride of 16.
        info.UpdateStreams(2, 0x02, 0, Streams(0xFF), other);
        CHECK_EQUAL(kChannelFormatFloat, info.m_Channels[0].format);
        CHECK_EQUAL(3, info.m_Channels[0].dimension);
        CHECK_EQUAL(kChannelFormatByte, info.m_Channels[1].format);
        CHECK_EQUAL(12, info.m_Channels[1].offset);
        CHECK_EQUAL(16, info.m_Streams[0].stride);
    }

    TEST(UpdateStreams_LayoutPast4GB_FallsBackToZeroVertices)
    {
        VertexDataInfo info;
        // 0x10000000 vertices of 76 bytes need about 20 GB, more than a 32-bit size can hold. The
        // call returns false and sets count and size to zero, yet channels and stride are still
        // filled in.
        CHECK(!info.UpdateStreams(0x10000000u, 0xFF, 0, VertexLayouts::kVertexStreamsDefault,
                                  VertexLayouts::kVertexChannelsDefault));
        CHECK_EQUAL(0u, info.m_VertexCount);
        CHECK_EQUAL(0u, info.m_DataSize);
        CHECK_EQUAL(0xFFu, info.m_CurrentChannels);
        CHECK_EQUAL(76, int(info.m_Streams[0].stride));
    }

    TEST(Resize_SingleStreamGrowth_KeepsBytesAndZeroesTail)
    {
        VertexData data;
        data.Resize(3, 0x09, 0, VertexLayouts::kVertexStreamsDefault, VertexLayouts::kVertexChannelsDefault);
        FillBytes(data);
        std::vector<uint8_t> before(data.m_Data, data.m_Data + data.m_DataSize);
        // At 20 bytes a vertex the block grows from 60 to 100 bytes. A single stream starts at 0
        // in both layouts, so the old bytes keep their positions.
        data.Resize(5, 0x09, 0, VertexLayouts::kVertexStreamsDefault, VertexLayouts::kVertexChannelsDefault);
        CHECK_EQUAL(100u, data.m_DataSize);
        CHECK_ARRAY_EQUAL(before.data(), data.m_Data, 60);
        // The loop ends at 116 because the two new vertices and the 16 bytes past the data must
        // both read as zero.
        for (uint32_t i = 60; i < data.m_DataSize + 16; ++i)
            CHECK_EQUAL(0, data.m_Data[i]);
    }

    TEST(Resize_TwoStreamGrowth_MovesSecondStreamToItsNewOffset)
    {
        VertexData data;
        ResizeHotCold(data, 3);
        FillBytes(data);
        std::vector<uint8_t> before(data.m_Data, data.m_Data + data.m_DataSize);
        // With 4 vertices stream 0 fills 96 bytes, already a multiple of 16, so stream 1 moves
        // from 80 to 96. Copying the old block in one piece would leave its data at 80, inside
        // stream 0.
        ResizeHotCold(data, 4);
        CHECK_EQUAL(96u, data.m_Streams[1].offset);
        CHECK_ARRAY_EQUAL(before.data(), data.m_Data, 72);
        CHECK_ARRAY_EQUAL(before.data() + 80, data.m_Data + 96, 36);
        // These bytes are the fourth vertex of stream 0. FillBytes also wrote into the old gap at
        // 72 to 79, so zeros here show that gap bytes are not carried over as vertex data.
        for (int i = 72; i < 96; ++i)
            CHECK_EQUAL(0, data.m_Data[i]);
        for (int i = 96 + 36; i < 96 + 48; ++i)
            CHECK_EQUAL(0, data.m_Data[i]);
    }

    TEST(Resize_ToZeroVertices_FreesBlock)
    {
        VertexData data;
        ResizeHotCold(data, 3);
        ResizeHotCold(data, 0);
        CHECK(data.m_Data == nullptr);
        CHECK_EQUAL(0u, data.m_DataSize);
    }

    TEST(Resize_RemovingAndAddingChannels_KeepsRemainingData)
    {
        VertexData data;
        data.Resize(2, 0x03, 0, VertexLayouts::kVertexStreamsDefault, VertexLayouts::kVertexChannelsDefault);
        float values[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        memcpy(data.m_Data, values, sizeof(values));
        // One call adds channel 2 and removes channel 1, taking the mask from 0x03 to 0x05 and the
        // stride from 24 to 16. Vertex 1 therefore moves from byte 24 to byte 16.
        data.Resize(2, 0x04, 0x02, VertexLayouts::kVertexStreamsDefault, VertexLayouts::kVertexChannelsDefault);
        CHECK_EQUAL(0x05u, data.m_CurrentChannels);
        CHECK_EQUAL(16, data.m_Streams[0].stride);
        float position[3];
        memcpy(position, data.GetChannelPointer(kShaderChannelVertex, 1), sizeof(position));
        // Vertex 1 began at the seventh float of the old block, so its position is 7, 8, 9. The
        // values 10 to 12 were its normal and are dropped.
        CHECK_EQUAL(7.0f, position[0]);
        CHECK_EQUAL(9.0f, position[2]);
        CHECK_EQUAL(0, data.GetChannelPointer(kShaderChannelColor, 1)[0]);
    }

    TEST(CopyConstructor_IntoOtherLayout_ConvertsChannels)
    {
        VertexData source;
        source.Resize(2, 0x05, 0, VertexLayouts::kVertexStreamsDefault, VertexLayouts::kVertexChannelsDefault);
        const uint8_t colour[4] = {255, 0, 51, 255};
        memcpy(source.GetChannelPointer(kShaderChannelColor, 1), colour, 4);
        VertexChannelsLayout floatColour = VertexLayouts::kVertexChannelsDefault;
        floatColour.channels[kShaderChannelColor] = {kChannelFormatFloat, 4};
        // Position and colour go to separate streams, and colour is requested as four floats. Each
        // colour byte is divided by 255 on the way: 255 becomes 1.0 and 51 becomes 0.2.
        VertexData copy(source, 0x05, Streams(0x01, 0x04), floatColour);
        CHECK_EQUAL(2, copy.GetActiveStreamCount());
        float converted[4];
        memcpy(converted, copy.GetChannelPointer(kShaderChannelColor, 1), sizeof(converted));
        CHECK_EQUAL(1.0f, converted[0]);
        CHECK_EQUAL(0.2f, converted[2]);

        VertexData same(source, 0x05);
        CHECK_EQUAL(source.m_DataSize, same.m_DataSize);
        CHECK_ARRAY_EQUAL(source.m_Data, same.m_Data, source.m_DataSize);
    }

    TEST(SwapEndianess_ReversesFloatsAndHalvesOnly)
    {
        VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
        layout.channels[kShaderChannelTexCoord0] = {kChannelFormatFloat16, 2};
        layout.channels[kShaderChannelTexCoord1] = {kChannelFormatUInt32, 1};
        VertexData data;
        // Mask 0x1D is position, colour and the first two UV sets, 12 + 4 + 4 + 4 = 24 bytes with
        // the formats above.
        data.Resize(1, 0x1D, 0, VertexLayouts::kVertexStreamsDefault, layout);
        const uint8_t vertex[24] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xA1, 0xA2, 0xA3, 0xA4,
                                    0xB1, 0xB2, 0xB3, 0xB4, 0xC1, 0xC2, 0xC3, 0xC4};
        memcpy(data.m_Data, vertex, sizeof(vertex));
        // Floats are reversed as 4 bytes and half floats as 2, so B1 B2 B3 B4 becomes B2 B1 B4 B3.
        // Colour and the 32-bit integer channel keep their byte order.
        data.SwapEndianess();
        const uint8_t expected[24] = {4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9, 0xA1, 0xA2, 0xA3, 0xA4,
                                      0xB2, 0xB1, 0xB4, 0xB3, 0xC1, 0xC2, 0xC3, 0xC4};
        CHECK_ARRAY_EQUAL(expected, data.m_Data, 24);
    }

    TEST(Swap_ExchangesBlocksAndLayouts)
    {
        VertexData a, b;
        ResizeHotCold(a, 3);
        uint8_t* block = a.m_Data;
        swap(a, b);
        CHECK(a.m_Data == nullptr);
        // The same pointer now sits in b, so a swap hands the block over without copying it.
        CHECK(b.m_Data == block);
        CHECK_EQUAL(116u, b.m_DataSize);
        CHECK_EQUAL(0u, a.m_CurrentChannels);
    }

    TEST(ConvertLegacyShaderChannelMask_MovesTangentAndDropsHighBits)
    {
        // Bits 0 to 4 stay, bit 5 moves to bit 7, and bits 6 and 7 are dropped. 0x3F is 0x1F plus
        // 0x20, which gives 0x1F + 0x80 = 0x9F.
        const uint32_t cases[][2] = {{0x3F, 0x9F}, {0x20, 0x80}, {0x1F, 0x1F}, {0xC0, 0x00}, {0x0B, 0x0B}};
        for (const auto& entry : cases)
            CHECK_EQUAL(entry[1], ConvertLegacyShaderChannelMask(entry[0]));
    }

    TEST(SetAsSingleChannel_DescribesPackedArray)
    {
        float normals[6] = {};
        VertexDataInfo info;
        // The info points into the caller's array instead of copying it, so the array must outlive
        // it. Vertex 1 lies 12 bytes in, at the fourth float.
        info.SetAsSingleChannel(normals, 2, kShaderChannelNormal, {kChannelFormatFloat, 3});
        CHECK_EQUAL(0x02u, info.m_CurrentChannels);
        CHECK_EQUAL(12, info.m_Streams[0].stride);
        CHECK_EQUAL(24u, info.m_DataSize);
        CHECK_EQUAL(0, info.GetStreamIndex(kShaderChannelNormal));
        CHECK_EQUAL(-1, info.GetStreamIndex(kShaderChannelColor));
        CHECK(info.GetChannelPointer(kShaderChannelNormal, 1) == reinterpret_cast<uint8_t*>(normals + 3));
    }
}

SUITE(VertexDataSerializationTests)
{
    TEST(WriteThenRead_BothByteOrders_GiveTheSameLayoutAndBytes)
    {
        VertexData original;
        ResizeHotCold(original, 3);
        FillBytes(original);
        ReadBack written;
        written.data = &original;
        written.trailer = 0x12345678;
        dynamic_array<uint8_t> native = WriteStreamed<false>(written);
        dynamic_array<uint8_t> swapped = WriteStreamed<true>(written);
        // 4 + 4 + 4 + 8 x 4 + 4 + 116 bytes, padded to 4, then the trailer.
        CHECK_EQUAL(168u, native.size());
        CHECK_EQUAL(168u, swapped.size());
        // The vertex count fills bytes 4 to 7. Its low byte, 3, comes first in the native
        // little-endian form and last in the swapped one.
        CHECK_EQUAL(3, native[4]);
        CHECK_EQUAL(3, swapped[7]);

        VertexData fromNative, fromSwapped;
        CHECK_EQUAL(0x12345678u, ReadStreamed<false>(native, fromNative));
        CHECK_EQUAL(0x12345678u, ReadStreamed<true>(swapped, fromSwapped));
        for (VertexData* read : {&fromNative, &fromSwapped})
        {
            CHECK_EQUAL(0x0Fu, read->m_CurrentChannels);
            CHECK_EQUAL(80u, read->m_Streams[1].offset);
            // The block matches for both reads because its bytes are never swapped in transfer;
            // converting them is the separate job of SwapEndianess.
            CHECK_ARRAY_EQUAL(original.m_Data, read->m_Data, 116);
        }
    }

    TEST(TypeTree_NamesTheFourFieldsWithMetaFlag)
    {
        VertexData data;
        TypeTree tree = BuildTypeTree(data);
        const char* expected[][2] = {{"m_CurrentChannels", "unsigned int"}, {"m_VertexCount", "unsigned int"},
                                     {"m_Channels", "vector"}, {"m_DataSize", "TypelessData"}};
        TypeTreeIterator field = tree.Root().Children();
        for (const auto& entry : expected)
        {
            REQUIRE CHECK(!field.IsNull());
            CHECK_EQUAL(std::string(entry[0]), std::string(field.Name().c_str()));
            CHECK_EQUAL(std::string(entry[1]), std::string(field.Type().c_str()));
            // The tree builder puts a typeless block's flags on its bytes.
            if (field.Type() != "TypelessData")
                CHECK_EQUAL(uint32_t(kMetaHidden), field->m_MetaFlag & uint32_t(kMetaHidden));
            field = field.Next();
        }
        CHECK(field.IsNull());

        // Goes to the third field, then through its array node to the second child, which is the
        // element; the first child is the array size.
        TypeTreeIterator element = tree.Root().Children().Next().Next().Children().Children().Next();
        CHECK_EQUAL(std::string("ChannelInfo"), std::string(element.Type().c_str()));
        TypeTreeIterator dimension = element.Children().Next().Next().Next();
        CHECK_EQUAL(std::string("dimension"), std::string(dimension.Name().c_str()));
        CHECK_EQUAL(std::string("UInt8"), std::string(dimension.Type().c_str()));
    }

    TEST(TypeTreeRead_WithoutChannelsField_ReadsAsTheOldestForm)
    {
        OldestStoredForm stored;
        for (int i = 0; i < 40; ++i)
            stored.bytes.push_back(uint8_t(i + 1));
        TypeTree tree = BuildTypeTree(stored);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteTypeToVector(stored, &bytes, kNoTransferInstructionFlags);

        VertexData data;
        MemoryCacheReader source(bytes);
        SafeBinaryRead reader;
        // The reader follows the tree of the stored form and finds no m_Channels there. The layout
        // then comes from the mask alone, in the default formats.
        CachedReader& cache = reader.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemDefault);
        cache.InitRead(source, 0, bytes.size());
        // The root is opened by hand because data.Transfer is called directly. Without a match
        // there is nothing to read from, so the test stops here.
        REQUIRE CHECK(reader.BeginTransfer("Base", "VertexData", nullptr, true) > 0);
        data.Transfer(reader);
        reader.EndTransfer();
        cache.End();

        CHECK_EQUAL(0x09u, data.m_CurrentChannels);
        CHECK_EQUAL(20, int(data.m_Streams[0].stride));
        CHECK_EQUAL(40u, data.m_DataSize);
        CHECK_ARRAY_EQUAL(stored.bytes.data(), data.m_Data, 40);
    }

    TEST(RemapTransfer_VisitsNothing)
    {
        VertexData data;
        ResizeHotCold(data, 3);
        RemapPPtrTransfer remap(kNoTransferInstructionFlags, true);
        data.Transfer(remap);
        CHECK_EQUAL(116u, data.m_DataSize);
    }

    TEST(SwappedRead_ThenSwapEndianess_EqualsNativeRead)
    {
        StoredVertexData stored;
        stored.vertexCount = 2;
        stored.currentChannels = 0x0D;
        // Channels 0, 2 and 3 are in use, matching mask 0x0D. Position takes 12 bytes, colour 4
        // and the two half floats 4, so a vertex is 20 bytes.
        stored.channels = {Channel(0, 0, 0, 3), ChannelInfo(), Channel(0, 12, 2, 4), Channel(0, 16, 1, 2),
                           ChannelInfo(), ChannelInfo(), ChannelInfo(), ChannelInfo()};
        for (int i = 0; i < 40; ++i)
            stored.bytes.push_back(uint8_t(i + 1));
        stored.sizeWord = 40;

        VertexData native;
        ReadStored<false>(stored, native);

        // The swapped file holds the block in the other machine's order.
        StoredVertexData swappedStored = stored;
        for (int v = 0; v < 2; ++v)
        {
            uint8_t* vertex = swappedStored.bytes.data() + v * 20;
            // The three position floats are reversed as 4 bytes each, and below them the halves at
            // 16 and 18 as 2 each. Colour at 12 to 15 consists of single bytes and stays as it is.
            for (int f = 0; f < 3; ++f)
                std::reverse(vertex + f * 4, vertex + f * 4 + 4);
            std::reverse(vertex + 16, vertex + 18);
            std::reverse(vertex + 18, vertex + 20);
        }
        VertexData swapped;
        ReadStored<true>(swappedStored, swapped);
        // The read brought only the fields into native order, so the block still holds reversed
        // floats until this call. A second call would reverse them again.
        swapped.SwapEndianess();

        CHECK_EQUAL(native.m_CurrentChannels, swapped.m_CurrentChannels);
        CHECK_EQUAL(native.m_DataSize, swapped.m_DataSize);
        CHECK(memcmp(native.m_Channels, swapped.m_Channels, sizeof(native.m_Channels)) == 0);
        CHECK_ARRAY_EQUAL(native.m_Data, swapped.m_Data, 40);
        CHECK_ARRAY_EQUAL(stored.bytes.data(), native.m_Data, 40);
    }

    TEST(ReadLegacySixChannels_ColourWidenedAndTangentMoved)
    {
        StoredVertexData stored;
        stored.vertexCount = 1;
        // Six records mean the older channel order, with the tangent in slot 5 instead of 7.
        // Colour is stored with dimension 1 but fills 4 bytes, 12 to 15, so it becomes dimension 4
        // without moving what follows.
        stored.channels = {Channel(0, 0, 0, 3), ChannelInfo(), Channel(0, 12, 2, 1), Channel(0, 16, 0, 2), ChannelInfo(),
                           Channel(0, 24, 0, 4)};
        stored.bytes.assign(40, 0);
        stored.sizeWord = 40;
        VertexData data;
        ReadStored<false>(stored, data);
        // The stored mask was left at 0, so this one is built from the records in use: 0x01 + 0x04
        // + 0x08 + 0x80.
        CHECK_EQUAL(0x8Du, data.m_CurrentChannels);
        CHECK_EQUAL(4, data.m_Channels[kShaderChannelColor].dimension);
        CHECK_EQUAL(4, data.m_Channels[kShaderChannelTangent].dimension);
        CHECK_EQUAL(24, data.m_Channels[kShaderChannelTangent].offset);
        CHECK_EQUAL(0, data.m_Channels[kShaderChannelTexCoord2].dimension);
        CHECK_EQUAL(40u, data.m_DataSize);
    }

    // Odd-sized packed channels would put a channel off a 4-byte boundary,
    // where floats are read in place and devices take no attribute: the
    // layout is refused.
    TEST(ReadLayout_FloatChannelOffFourByteBoundary_IsRefused)
    {
        struct Case
        {
            uint8_t colourFormat, colourDimension;
            // Size of one vertex packed without gaps: 12 bytes of position, the colour, then 8 of
            // UV0. Two half floats take 4 bytes, which puts UV0 at 16 and makes 24.
            uint32_t layoutSize;
            bool refused;
        } cases[] = {
            {kChannelFormatFloat16, 1, 22, true},  // UV0 at offset 14, stride 22
            {kChannelFormatByte, 3, 23, true},     // 15, 23
            {kChannelFormatFloat16, 2, 24, false},
            {kChannelFormatColor, 4, 24, false},
        };
        for (const Case& c : cases)
        {
            StoredVertexData stored;
            stored.vertexCount = 1;
            stored.channels = {Channel(0, 0, 0, 3), ChannelInfo(), Channel(0, 12, c.colourFormat, c.colourDimension),
                               Channel(0, 16, 0, 2), ChannelInfo(), ChannelInfo(), ChannelInfo(), ChannelInfo()};
            stored.bytes.assign(c.layoutSize, 0);
            stored.sizeWord = c.layoutSize;
            // The first channel of the stream already sits at an odd stride.
            if (c.refused)
                ExpectLogMessageTriggeredByTest(LogType_Error, "Stored vertex channel vertex is not 4-byte aligned");
            VertexData data;
            ReadStored<false>(stored, data, nullptr);
            CHECK_EQUAL(c.refused, data.GetDataPtr() == nullptr);
        }
    }

    TEST(ReadOldestForm_MaskOnly_LaysOutDefaultSingleStream)
    {
        StoredVertexData stored;
        stored.vertexCount = 2;
        // With no channel records the mask decides everything. 0x0B is position, normal and the
        // first UV set, 12 + 12 + 8 = 32 bytes, so two vertices fill the 64 bytes.
        stored.currentChannels = 0x0B;
        stored.bytes.assign(64, 3);
        stored.sizeWord = 64;
        VertexData data;
        ReadStored<false>(stored, data);
        CHECK_EQUAL(0x0Bu, data.m_CurrentChannels);
        CHECK_EQUAL(1, data.GetActiveStreamCount());
        CHECK_EQUAL(32, data.m_Streams[0].stride);
        CHECK_EQUAL(24, data.m_Channels[kShaderChannelTexCoord0].offset);
        CHECK_EQUAL(3, data.m_Data[63]);
    }

    TEST(ReadUnknownChannelCount_LogsAndLeavesNoChannels)
    {
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unknown shader channel count");
        StoredVertexData stored;
        stored.vertexCount = 2;
        stored.currentChannels = 0x01;
        // Seven records fit neither the six-channel nor the eight-channel form, so they cannot be
        // assigned to channels. The stored mask of 0x01 is not used as a fallback.
        stored.channels.assign(7, Channel(0, 0, 0, 3));
        VertexData data;
        uint32_t trailer = 0;
        ReadStored<false>(stored, data, &trailer);
        CHECK_EQUAL(0u, data.m_CurrentChannels);
        CHECK_EQUAL(0, data.m_Channels[0].dimension);
        // Even after the error the remaining fields are consumed, so whatever follows is read from
        // the right place.
        CHECK_EQUAL(stored.trailer, trailer);
    }

    TEST(ReadInvalidChannelRecord_IsClearedWithErrorNamingIt)
    {
        struct Case { ChannelInfo record; const char* message; };
        const Case cases[] = {
            {Channel(0, 12, 5, 3), "Invalid stored vertex channel: normal"},
            {Channel(0, 12, 0, 7), "Invalid stored vertex channel: normal"},
            {Channel(9, 0, 0, 3), "Invalid stored vertex channel: normal"},
        };
        for (const Case& entry : cases)
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, entry.message);
            // Clearing the normal shrinks the layout from 24 bytes to 12 while 24 are stored, so a
            // size error follows the first one.
            ExpectLogMessageTriggeredByTest(LogType_Error, "does not match");
            StoredVertexData stored;
            stored.vertexCount = 1;
            stored.channels.assign(8, ChannelInfo());
            stored.channels[0] = Channel(0, 0, 0, 3);
            stored.channels[1] = entry.record;
            stored.bytes.assign(24, 1);
            stored.sizeWord = 24;
            VertexData data;
            uint32_t trailer = 0;
            ReadStored<false>(stored, data, &trailer);
            CHECK_EQUAL(0x01u, data.m_CurrentChannels);
            CHECK_EQUAL(0, data.m_Channels[1].dimension);
            CHECK_EQUAL(12u, data.m_DataSize);
            CHECK_EQUAL(stored.trailer, trailer);
        }
    }

    TEST(ReadVertexCountPast4GB_GivesEmptyDataWithError)
    {
        ExpectLogMessageTriggeredByTest(LogType_Error, "does not fit in 4 GB");
        ExpectLogMessageTriggeredByTest(LogType_Error, "does not match");
        StoredVertexData stored;
        // 0x0AAAAAAB x 24 bytes wraps 32 bits to 8.
        stored.vertexCount = 0x0AAAAAABu;
        stored.channels = {Channel(0, 0, 0, 3), Channel(0, 12, 0, 3), ChannelInfo(), ChannelInfo(), ChannelInfo(), ChannelInfo(),
                           ChannelInfo(), ChannelInfo()};
        // Eight bytes are what the wrapped product asks for, so a size computed in 32 bits would
        // seem to match. The overflow is caught instead, and the emptied layout then disagrees
        // with these 8 bytes, hence the second message.
        stored.bytes.assign(8, 1);
        stored.sizeWord = 8;
        VertexData data;
        uint32_t trailer = 0;
        ReadStored<false>(stored, data, &trailer);
        CHECK_EQUAL(0u, data.m_VertexCount);
        CHECK_EQUAL(0u, data.m_DataSize);
        CHECK(data.m_Data == nullptr);
        CHECK_EQUAL(stored.trailer, trailer);
    }

    TEST(ReadStoredSizeDiffering_CopiesWhatFitsAndKeepsStreamInStep)
    {
        // Layout of 2 float3 positions: 24 bytes.
        const uint32_t storedSizes[] = {16, 40};
        // The first size is 8 bytes short and the second 16 too long. In the long case the extra
        // bytes must be skipped, or the trailer would be read from inside the block.
        for (uint32_t storedSize : storedSizes)
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, "does not match");
            StoredVertexData stored;
            stored.vertexCount = 2;
            stored.channels.assign(8, ChannelInfo());
            stored.channels[0] = Channel(0, 0, 0, 3);
            for (uint32_t i = 0; i < storedSize; ++i)
                stored.bytes.push_back(uint8_t(i + 1));
            stored.sizeWord = storedSize;
            VertexData data;
            uint32_t trailer = 0;
            ReadStored<false>(stored, data, &trailer);
            CHECK_EQUAL(24u, data.m_DataSize);
            const uint32_t copied = storedSize < 24 ? storedSize : 24;
            CHECK_ARRAY_EQUAL(stored.bytes.data(), data.m_Data, copied);
            // Runs to 40, which is the 24-byte layout plus 16 bytes past it: a short block leaves
            // zeros behind, and a long one must not spill over the end.
            for (uint32_t i = copied; i < 40; ++i)
                CHECK_EQUAL(0, data.m_Data[i]);
            CHECK_EQUAL(stored.trailer, trailer);
        }
    }

    TEST(ReadSizeWordBeyondStream_ReadsNoMoreThanTheStreamHolds)
    {
        // The reader refuses the count itself; the layout's block stays zeroed.
        ExpectLogMessageTriggeredByTest(LogType_Error, "is corrupted");
        ExpectLogMessageTriggeredByTest(LogType_Error, "does not match");
        StoredVertexData stored;
        stored.vertexCount = 2;
        stored.channels.assign(8, ChannelInfo());
        stored.channels[0] = Channel(0, 0, 0, 3);
        stored.bytes.assign(8, 9);
        // Claims almost 2 GB where 8 bytes and the trailer follow. The block is sized from the
        // layout, 2 x 12 = 24 bytes, and not from this word.
        stored.sizeWord = 0x7FFFFFF0;
        VertexData data;
        ReadStored<false>(stored, data);
        CHECK_EQUAL(24u, data.m_DataSize);
        REQUIRE CHECK(data.m_Data != nullptr);
        CHECK_EQUAL(0, data.m_Data[0]);
    }
}
