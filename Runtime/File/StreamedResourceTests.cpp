#include <UnitTest++/UnitTest++.h>
#include "Runtime/File/StreamedResource.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include <cstring>

namespace
{
    StreamedResource Resource(const char* source, std::uint64_t offset, std::uint64_t size)
    {
        StreamedResource resource;
        resource.m_Source = source;
        resource.m_Offset = offset;
        resource.m_Size = size;
        return resource;
    }

    template<bool kSwap>
    StreamedResource WriteAndRead(StreamedResource& resource, dynamic_array<std::uint8_t>& bytes)
    {
        {
            MemoryCacheWriter sink(bytes);
            StreamedBinaryWrite<kSwap> writer;
            CachedWriter& cache = writer.Init(kSwap ? kInstrSwapBytes : kNoTransferInstructionFlags,
                                              BuildTargetSelection::NoTarget());
            cache.InitWrite(sink);
            resource.Transfer(writer);
            cache.CompleteWriting();
        }
        StreamedResource read;
        MemoryCacheReader source(bytes);
        StreamedBinaryRead<kSwap> reader;
        CachedReader& cache = reader.Init(kSwap ? kInstrSwapBytes : kNoTransferInstructionFlags, kMemTempAlloc);
        cache.InitRead(source, 0, bytes.size());
        read.Transfer(reader);
        CHECK_EQUAL(bytes.size(), cache.End());
        return read;
    }
}

SUITE(StreamedResourceTests)
{
    TEST(Equality_NeedsTheSamePathOffsetAndSize)
    {
        const StreamedResource base = Resource("sound.resS", 64, 1000);
        const StreamedResource differing[] = {Resource("sound.resT", 64, 1000), Resource("sound.res", 64, 1000),
                                              Resource("sound.resS", 65, 1000), Resource("sound.resS", 64, 999)};
        CHECK(base == Resource("sound.resS", 64, 1000));
        for (const StreamedResource& other : differing)
        {
            CHECK(base != other);
            CHECK(other != base);
        }
    }

    TEST(Streamed_PathPaddedToFourThenTwo64BitValues_InBothByteOrders)
    {
        StreamedResource resource = Resource("abcde", 0x0102030405060708ull, 0x1122334455667788ull);
        dynamic_array<std::uint8_t> native(kMemTempAlloc);
        CHECK(resource == WriteAndRead<false>(resource, native));
        CHECK_EQUAL(28u, native.size());
        std::uint64_t offset = 0;
        std::memcpy(&offset, native.data() + 12, sizeof(offset));
        CHECK_EQUAL(0x0102030405060708ull, offset);

        dynamic_array<std::uint8_t> swapped(kMemTempAlloc);
        CHECK(resource == WriteAndRead<true>(resource, swapped));
        CHECK_EQUAL(28u, swapped.size());
        CHECK_EQUAL(0x01, swapped[12]);
        CHECK_EQUAL(0x88, swapped[27]);
    }

    TEST(TypeTree_AndSafeRead_ByName)
    {
        StreamedResource resource = Resource("clip.resS", 12, 34);
        TypeTree tree(kMemTempAlloc);
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, &resource, int(sizeof(resource)));
        proxy.Transfer(resource, "m_Resource");
        TypeTreeIterator source = tree.Root().Children();
        CHECK_EQUAL("StreamedResource", tree.Root().Type().c_str());
        CHECK_EQUAL("m_Source", source.Name().c_str());
        CHECK_EQUAL("string", source.Type().c_str());
        CHECK_EQUAL(1u, source->m_MetaFlag & 1u);
        CHECK_EQUAL("UInt64", source.Next().Type().c_str());
        CHECK_EQUAL(8, source.Next()->m_ByteSize);
        CHECK_EQUAL("m_Size", source.Next().Next().Name().c_str());

        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        WriteTypeToVector(resource, &bytes, kNoTransferInstructionFlags);
        StreamedResource read;
        read.m_Size = 7;
        MemoryCacheReader input(bytes);
        SafeBinaryRead reader;
        CachedReader& cache = reader.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemTempAlloc);
        cache.InitRead(input, 0, bytes.size());
        SafeBinaryRead::ConversionFunction* converter = nullptr;
        if (reader.BeginTransfer("m_Resource", "StreamedResource", &converter, true) > 0)
        {
            read.Transfer(reader);
            reader.EndTransfer();
        }
        cache.End();
        CHECK(resource == read);
    }
}
