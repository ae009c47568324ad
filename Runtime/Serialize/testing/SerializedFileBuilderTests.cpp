#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
    class SwappedSample : public EditorExtension
    {
        DECLARE_OBJECT_CLASS(SwappedSample, EditorExtension, 312)
        DECLARE_OBJECT_SERIALIZE()
    public:
        SwappedSample(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}

        std::int32_t m_Value = 0;
        NorvoStr m_Text;
        dynamic_array<std::int16_t> m_Shorts;
    };

    typedef std::vector<std::uint8_t> Bytes;

    std::uint32_t BigEndianWord(const dynamic_array<std::uint8_t>& bytes, size_t at)
    {
        return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
               std::uint32_t(bytes[at + 3]);
    }

    Bytes Slice(const dynamic_array<std::uint8_t>& bytes, size_t begin, size_t size)
    {
        return Bytes(bytes.begin() + begin, bytes.begin() + begin + size);
    }

    const std::uint8_t kObjectBytes[] = {1, 2, 3, 4, 5, 6, 7, 8};
}

template<class TransferFunction>
void SwappedSample::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Value);
    TRANSFER(m_Text);
    TRANSFER(m_Shorts);
}

IMPLEMENT_OBJECT_SERIALIZE(SwappedSample)

SUITE(SerializedFileBuilderTests)
{
    TEST(Header_WordsAreBigEndianInBothByteOrders)
    {
        for (bool bigEndian : {false, true})
        {
            SerializedFileBuilder builder;
            builder.bigEndian = bigEndian;
            builder.AddObject(1, 1, kObjectBytes, sizeof(kObjectBytes));
            SerializedFileBuilder::Layout layout;
            const dynamic_array<std::uint8_t> file = builder.Build(&layout);

            CHECK_EQUAL(layout.metadataEnd - 20u, BigEndianWord(file, 0));
            CHECK_EQUAL(file.size(), size_t(BigEndianWord(file, 4)));
            CHECK_EQUAL(15u, BigEndianWord(file, 8));
            CHECK_EQUAL(layout.dataOffset, BigEndianWord(file, 12));
            CHECK_EQUAL(bigEndian ? 1 : 0, int(file[16]));
            CHECK(Slice(file, layout.objectDataBegin[0], 8) == Bytes(kObjectBytes, kObjectBytes + 8));
        }
    }

    TEST(BelowFormat9_MetadataEndsTheFileBehindItsEndiannessByte)
    {
        SerializedFileBuilder builder;
        builder.formatVersion = 8;
        builder.bigEndian = true;
        builder.AddObject(1, 1, kObjectBytes, sizeof(kObjectBytes));
        SerializedFileBuilder::Layout layout;
        const dynamic_array<std::uint8_t> file = builder.Build(&layout);

        const std::uint32_t metadataSize = BigEndianWord(file, 0);
        CHECK_EQUAL(file.size(), size_t(BigEndianWord(file, 4)));
        CHECK_EQUAL(0u, BigEndianWord(file, 12));
        CHECK_EQUAL(1, int(file[file.size() - metadataSize]));
        CHECK_EQUAL(file.size() - metadataSize + 1, size_t(layout.metadataBegin));
        CHECK_EQUAL(file.size(), size_t(layout.metadataEnd));
        // Byte starts count from the start of the file: the data follows the header.
        CHECK_EQUAL(20u, layout.objectDataBegin[0]);
        CHECK_EQUAL(20u, BigEndianWord(file, layout.objectEntryBegin[0] + 4));
    }

    TEST(ObjectEntries_TakeTheSizeTheirFormatGivesThem)
    {
        for (int version : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})
        {
            SerializedFileBuilder builder;
            builder.formatVersion = version;
            builder.AddObject(5, 1, kObjectBytes, sizeof(kObjectBytes));
            builder.AddObject(-3, 1, kObjectBytes, 3);
            SerializedFileBuilder::Layout layout;
            builder.Build(&layout);

            const std::uint32_t expected = version <= 13 ? 20 : version == 14 ? 24 : 25;
            for (size_t i = 0; i < 2; ++i)
            {
                CHECK_EQUAL(expected, layout.objectEntryEnd[i] - layout.objectEntryBegin[i]);
                if (version >= 14)
                    CHECK_EQUAL(0u, (layout.objectEntryBegin[i] - layout.metadataBegin) % 4);
            }
            // Stored in ascending path ID: -3 first.
            CHECK(layout.objectEntryBegin[0] < layout.objectEntryBegin[1]);
            CHECK(layout.objectDataBegin[0] < layout.objectDataBegin[1]);
        }
    }

    // A reader keeps one object per path ID, so a file holding two would
    // lose one of them without a word.
    TEST(RepeatedPathID_IsNamedAndNoFileIsBuiltOrWritten)
    {
        struct Case
        {
            std::vector<std::int64_t> pathIDs;
            std::optional<std::int64_t> repeated;
        } cases[] = {
            {{1, 2, 3}, std::nullopt},
            {{4, 9, 4}, 4},
            {{-7, 3, -7, 3}, -7},
            {{}, std::nullopt},
        };
        const std::string path =
            (std::filesystem::temp_directory_path() / ("norvo-builder-repeated-" + std::to_string(getpid()))).string();
        for (const Case& c : cases)
        {
            SerializedFileBuilder builder;
            for (std::int64_t pathID : c.pathIDs)
                builder.AddObject(pathID, 1, kObjectBytes, sizeof(kObjectBytes));
            CHECK(builder.FindRepeatedPathID() == c.repeated);
            std::remove(path.c_str());
            SerializedFileBuilder::Layout layout;
            CHECK_EQUAL(!c.repeated.has_value(), !builder.Build(&layout).empty());
            CHECK_EQUAL(!c.repeated.has_value(), layout.fileSize != 0);
            CHECK_EQUAL(!c.repeated.has_value(), builder.WriteToFile(path));
            std::FILE* written = std::fopen(path.c_str(), "rb");
            CHECK_EQUAL(!c.repeated.has_value(), written != nullptr);
            if (written != nullptr)
                std::fclose(written);
            std::remove(path.c_str());
        }
    }

    TEST_FIXTURE(TestFixtureBase, LiveObjectInABigEndianFile_HasEveryValueSwapped)
    {
        SwappedSample* sample = NewTestObject<SwappedSample>(true);
        sample->m_Value = 0x01020304;
        sample->m_Text = "ab";
        sample->m_Shorts.push_back(0x0506);
        sample->m_Shorts.push_back(0x0708);

        SerializedFileBuilder little;
        little.AddObject(1, *sample);
        SerializedFileBuilder big;
        big.bigEndian = true;
        big.AddObject(1, *sample);

        const Bytes littleBytes(little.GetObjects()[0].data.begin(), little.GetObjects()[0].data.end());
        const Bytes bigBytes(big.GetObjects()[0].data.begin(), big.GetObjects()[0].data.end());
        const Bytes expectedLittle = {4, 3, 2, 1, 2, 0, 0, 0, 'a', 'b', 0, 0, 2, 0, 0, 0, 6, 5, 8, 7};
        const Bytes expectedBig = {1, 2, 3, 4, 0, 0, 0, 2, 'a', 'b', 0, 0, 0, 0, 0, 2, 5, 6, 7, 8};
        CHECK(littleBytes == expectedLittle);
        CHECK(bigBytes == expectedBig);
    }
}
