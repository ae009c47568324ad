/*
 * Pins down the stored form of a package, the lifetime of its bytes and the first-save rule for
 * linked binaries. StoredArchive plays the file side: it is streamed into a real SubstanceArchive,
 * or its bytes are compared with what the real one writes. In raw mode it can also spell out exact
 * bytes or a damaged count. The lifetime test instead watches the reference count while the asset
 * is destroyed.
 */
#include "Runtime/Graphics/Substance/ProceduralMaterialData.h"
#include "Runtime/Graphics/Substance/SubstanceArchive.h"
#include "Runtime/Graphics/Substance/SubstanceArchiveData.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

#include <UnitTest++/UnitTest++.h>

#include <cstdint>
#include <vector>

namespace
{
    // A stored archive: the name, then the package bytes. With raw, the
    // bytes after the name are written as they are (damaged data).
    struct StoredArchive
    {
        std::string name;
        std::vector<uint8_t> package;
        bool raw = false;
        static const char* GetTypeString() { return "SubstanceArchive"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The field order and the closing Align must mirror SubstanceArchive::Transfer, with
            // the name standing for what its base class writes.
            transfer.Transfer(name, "m_Name");
            if (raw)
            {
                // Byte by byte, so no count and no padding are added to what the test supplied.
                for (uint8_t& byte : package)
                    transfer.Transfer(byte, "byte");
                return;
            }
            transfer.Transfer(package, "m_PackageData");
            transfer.Align();
        }
    };

    std::vector<uint8_t> Bytes(const dynamic_array<uint8_t>& bytes)
    {
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    // Lays the count out lowest byte first, as the unswapped stored form has it: 5 becomes 5, 0,
    // 0, 0.
    std::vector<uint8_t> Count(uint32_t count)
    {
        return {uint8_t(count), uint8_t(count >> 8), uint8_t(count >> 16), uint8_t(count >> 24)};
    }
}

SUITE(SubstanceArchiveTests)
{
    // A count of 0 has no padding; other counts pad to four bytes.
    TEST_FIXTURE(TestFixtureBase, StoredForm_IsTheNameThenTheCountedBytesPaddedToFour)
    {
        struct Case
        {
            std::vector<uint8_t> package;
            std::vector<uint8_t> tail;
        };
        // Five bytes take 4 for the count, 5 for the data and 3 zeros of padding, 12 in all; four
        // bytes already end on the boundary.
        const Case cases[] = {
            {{}, {0, 0, 0, 0}},
            {{9, 8, 7, 6, 5}, {5, 0, 0, 0, 9, 8, 7, 6, 5, 0, 0, 0}},
            {{1, 2, 3, 4}, {4, 0, 0, 0, 1, 2, 3, 4}},
        };
        for (const Case& test : cases)
        {
            SubstanceArchive* archive = NewTestObject<SubstanceArchive>(true);
            archive->SetName("Rocks");
            archive->GetArchiveData()->GetPackageData().assign(test.package.data(), test.package.data() + test.package.size());
            const std::vector<uint8_t> written = Bytes(WriteStoredForm<false>(*archive));
            StoredArchive nameOnly{"Rocks", test.tail, true};
            CHECK(written == Bytes(WriteStoredForm<false>(nameOnly)));
            StoredArchive expected{"Rocks", test.package};

            SubstanceArchive* read = NewTestObject<SubstanceArchive>(true);
            // The second pass reads into the object the first one filled, so the bytes must be
            // replaced and not appended.
            for (bool swap : {false, true})
            {
                const size_t consumed = swap ? ReadStoredFormStreamed<true>(expected, *read) : ReadStoredFormStreamed<false>(expected, *read);
                // The reader must also consume the padding, or whatever follows the object would
                // be read from the wrong place.
                CHECK_EQUAL(written.size(), consumed);
                CHECK(Bytes(read->GetArchiveData()->GetPackageData()) == test.package);
                CHECK_EQUAL("Rocks", read->GetName());
            }
        }
    }

    TEST_FIXTURE(TestFixtureBase, StoredForm_ACountLargerThanTheBytesLeft_IsReported_AndReadsAsNoPackage)
    {
        // The count claims almost 2 GiB, while only four bytes follow it.
        std::vector<uint8_t> tail = Count(0x7FFFFFF0u);
        tail.insert(tail.end(), {1, 2, 3, 4});
        StoredArchive damaged{"Rocks", tail, true};
        SubstanceArchive* read = NewTestObject<SubstanceArchive>(true);
        // Filled beforehand, so an empty result proves that the failed read cleared the array and
        // did not just leave it alone.
        const uint8_t old[3] = {1, 1, 1};
        read->GetArchiveData()->GetPackageData().assign(old, old + 3);
        ExpectLogMessageTriggeredByTest(LogType_Error, "is corrupted");
        ReadStoredFormStreamed<false>(damaged, *read);
        CHECK(read->GetArchiveData()->GetPackageData().empty());
    }

    TEST_FIXTURE(TestFixtureBase, Awake_RecordsTheOwner_AndACopyKeepsTheBytesAfterTheAssetIsGone)
    {
        SubstanceArchive* archive = NewTestObject<SubstanceArchive>(false);
        const uint8_t bytes[6] = {42, 42, 42, 42, 42, 42};
        archive->GetArchiveData()->GetPackageData().assign(bytes, bytes + 6);
        archive->AwakeFromLoad(kAwakeDefault);
        CHECK_EQUAL(archive->GetInstanceID(), archive->GetArchiveData()->GetOwnerInstanceID());

        ProceduralMaterialData copy;
        copy.SetArchiveData(archive->GetArchiveData());
        // One reference is the archive's own from its construction, the other is the copy's.
        CHECK_EQUAL(2, copy.archiveData->GetRefCount());
        DestroySingleObject(archive);
        // Stops the test here on failure, since the lines below read through the data.
        REQUIRE CHECK_EQUAL(1, copy.archiveData->GetRefCount());
        CHECK_EQUAL(6u, copy.archiveData->GetPackageData().size());
        CHECK_EQUAL(42, copy.archiveData->GetPackageData()[5]);
        // Assigning the last reference to itself keeps the data.
        copy.SetArchiveData(copy.archiveData.get());
        CHECK_EQUAL(1, copy.archiveData->GetRefCount());
    }

    TEST(LinkedBinaries_FirstSaveWins_AndASecondIsRefusedWithAWarning)
    {
        SubstanceArchiveDataRef data;
        SubstanceArchiveData* made = new SubstanceArchiveData;
        // A new record already counts its creator. Assign makes it 2 and Release brings it back to
        // 1, leaving data as the sole holder.
        data.Assign(made);
        made->Release();
        const unsigned char first[3] = {1, 2, 3};
        const unsigned char second[2] = {9, 9};
        CHECK(!data->IsCloneDataAvailable("Rock"));
        CHECK(data->SaveLinkedBinaryData("Rock", first, 3));
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Trying to save linked substance data to a package that already has it");
        CHECK(!data->SaveLinkedBinaryData("Rock", second, 2));
        CHECK(data->SaveLinkedBinaryData("Rock2", second, 2));
        size_t size = 0;
        const unsigned char* stored = data->GetLinkedBinaryData("Rock", &size);
        REQUIRE CHECK_EQUAL(3u, size);
        CHECK_ARRAY_EQUAL(first, stored, 3);
        CHECK(data->IsCloneDataAvailable("Rock2"));
        CHECK(data->GetLinkedBinaryData("Sand") == nullptr);
    }
}
