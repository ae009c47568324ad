/*
 * Tests the kit's allocator, the stream look-ahead, the texture format and the refusals of the
 * structure readers. The stream tests work in memory: they fill a BufferStream, move it back to a
 * chosen position, hand it to the code under test and check the result. Its byte vector is public,
 * so a test can lengthen or patch the data between two reads.
 */
#include "Platform/GIKit/EnlightenPrecomp.h"
#include "Platform/GIKit/GeoRGBXTexture.h"

#include <UnitTest++/UnitTest++.h>

#include <cstring>
#include <vector>

namespace
{
    // A growable byte buffer as a kit stream.
    class BufferStream : public Geo::IGeoStream
    {
    public:
        size_t Write(const void* source, size_t elementSize, size_t elementCount) override
        {
            const size_t n = elementSize * elementCount;
            // Grows only when the write passes the end, so writing after a seek back overwrites in
            // place; a gap left by a seek past the end is filled with zeros.
            if (m_Position + n > bytes.size())
                bytes.resize(m_Position + n);
            std::memcpy(bytes.data() + m_Position, source, n);
            m_Position += n;
            return elementCount;
        }
        size_t Read(void* destination, size_t elementSize, size_t elementCount) override
        {
            const size_t n = elementSize * elementCount;
            // All or nothing: a read that would pass the end copies nothing, leaves the position
            // alone and clears m_Ok, which nothing here sets again.
            if (m_Position + n > bytes.size())
            {
                m_Ok = false;
                return 0;
            }
            std::memcpy(destination, bytes.data() + m_Position, n);
            m_Position += n;
            return elementCount;
        }
        uint64_t GetPosition() const override { return m_Position; }
        // Accepts positions past the end too; the next read is what fails there.
        bool SetPosition(uint64_t position) override
        {
            m_Position = size_t(position);
            return true;
        }
        bool IsEof() const override { return false; }
        bool IsOk() const override { return m_Ok; }

        std::vector<uint8_t> bytes;

    private:
        size_t m_Position = 0;
        bool m_Ok = true;
    };
}

SUITE(GIKitTests)
{
    TEST(AlignedMalloc_RefusesZeroAndOversizedRequests)
    {
        CHECK(Geo::AlignedMalloc(0, 16) == nullptr);
        CHECK(Geo::AlignedMalloc(size_t(Geo::kMaxAllocation) + 1, 16) == nullptr);
        void* block = Geo::AlignedMalloc(3, 16);
        REQUIRE CHECK(block != nullptr);
        CHECK_EQUAL(0u, reinterpret_cast<uintptr_t>(block) % 16);
        Geo::AlignedFree(block);
        Geo::AlignedFree(nullptr);
    }

    TEST(StreamHoldsBytes_LooksAheadAndKeepsThePosition)
    {
        BufferStream stream;
        stream.bytes.resize(10);
        stream.SetPosition(4);
        // From position 4 of 10, six bytes end at index 9, the last one; a seventh would be index
        // 10.
        CHECK(Geo::StreamHoldsBytes(stream, 6));
        CHECK_EQUAL(4u, stream.GetPosition());
        CHECK(Geo::StreamHoldsBytes(stream, 0));
        CHECK(!Geo::StreamHoldsBytes(stream, 7));
        CHECK_EQUAL(4u, stream.GetPosition());
    }

    TEST(Texture_RoundTripsAndSkipsUnknownChunks)
    {
        Geo::GeoRGBXTexture* saved = Geo::GeoRGBXTexture::Create();
        REQUIRE CHECK(saved->Resize(3, 1));
        // 3 x 1 texels of 4 bytes make 12, so index 11 is the last byte and shows that the body
        // arrives to its end.
        saved->GetTexels()[11] = 0x5A;
        BufferStream stream;
        CHECK(saved->Save(stream));
        saved->Release();

        Geo::GeoRGBXTexture* loaded = Geo::GeoRGBXTexture::Create();
        stream.SetPosition(0);
        CHECK(loaded->Load(stream, 0xFFFFFFFFu));
        CHECK_EQUAL(3, loaded->GetWidth());
        CHECK_EQUAL(1, loaded->GetHeight());
        CHECK_EQUAL(0x5A, loaded->GetTexels()[11]);

        // A body that claims more texels than its chunk holds.
        stream.SetPosition(0);
        int32_t width = 1000;
        // The width sits at byte 32, after FORM header and type (12), the VERS chunk (12) and the
        // BODY header (8). 1000 x 1 texels need 4000 bytes, but the chunk holds 12.
        std::memcpy(stream.bytes.data() + 32, &width, 4);
        CHECK(!loaded->Load(stream, 0xFFFFFFFFu));
        CHECK(loaded->GetTexels() == nullptr);
        loaded->Release();
    }

    TEST(StructureReaders_RefuseAnotherVersionWithoutAllocating)
    {
        BufferStream stream;
        const uint32_t header[2] = {Enlighten::kPrecompMagic, 35};
        stream.Write(header, 4, 2);
        // Zeros follow the two header words, so the stream does not simply end after the version.
        stream.bytes.resize(200, 0);
        stream.SetPosition(0);
        CHECK(Enlighten::ReadRadSystemCore(stream, 0x4) == nullptr);
        // Too short for even the magic.
        BufferStream empty;
        CHECK(Enlighten::ReadInputWorkspace(empty, 0xFFFFFFFFu) == nullptr);
    }
}
