/*
 * Verifies the snapshot stream by reading it back with a small parser that shares only the section
 * constants with the writer. ReadsBackWhole walks the bytes from the first magic to the tail and
 * reports the two entry counts. The tests feed it an empty stream, hand-made records with known
 * sizes and a capture of the live objects, and a separate test checks the flag bits against real
 * objects.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Profiler/MemorySnapshots.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <set>
#include <vector>

namespace
{
    // Does no bounds check of its own; the caller must know that four bytes are left from the
    // given position.
    uint32_t WordAt(const std::vector<unsigned char>& bytes, size_t at)
    {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24;
    }

    // Walks a snapshot the way a host reads it; false when a section is out
    // of place or the stream does not end exactly with the tail.
    bool ReadsBackWhole(const std::vector<unsigned char>& bytes, uint32_t& typeCount, uint32_t& objectCount)
    {
        size_t at = 0;
        // Tests the remaining length before it reads. On failure neither the value nor the
        // position changes.
        auto word = [&](uint32_t& value) {
            if (at + 4 > bytes.size())
                return false;
            value = WordAt(bytes, at);
            at += 4;
            return true;
        };
        // Stops on the zero or at the end of the stream. The comparison uses the position before
        // the increment, so it succeeds only if a zero was really found, and the next read then
        // starts just behind it.
        auto text = [&]() {
            while (at < bytes.size() && bytes[at] != 0)
                ++at;
            return at++ < bytes.size();
        };
        uint32_t value = 0;
        // The fixed start of the stream: magic and version, four sections with a count of 0, and
        // the magic that opens the type table.
        const uint32_t head[] = {MemorySnapshots::kSnapshotMagicBytes, 2, MemorySnapshots::kSnapshotHeapMagicBytes, 0,
                                 MemorySnapshots::kSnapshotStacksMagicBytes, 0, MemorySnapshots::kSnapshotMetadataMagicBytes, 0,
                                 MemorySnapshots::kSnapshotGCHandlesMagicBytes, 0, MemorySnapshots::kSnapshotNativeTypesMagicBytes};
        for (uint32_t expected : head)
            if (!word(value) || value != expected)
                return false;
        if (!word(typeCount))
            return false;
        // A type is two words, its id and its base's id, and then its name.
        for (uint32_t i = 0; i < typeCount; ++i)
            if (!word(value) || !word(value) || !text())
                return false;
        if (!word(value) || value != MemorySnapshots::kSnapshotNativeObjectsMagicBytes || !word(objectCount))
            return false;
        for (uint32_t i = 0; i < objectCount; ++i)
        {
            uint32_t references = 0;
            if (!text())
                return false;
            // Skips the six words between the name and the reference count without judging their
            // values.
            for (int field = 0; field < 6; ++field)
                if (!word(value))
                    return false;
            if (!word(references))
                return false;
            // References are positions in the object list, so a value equal to or above the object
            // count means a broken link.
            for (uint32_t r = 0; r < references; ++r)
                if (!word(value) || value >= objectCount)
                    return false;
        }
        if (!word(value) || value != MemorySnapshots::kSnapshotRuntimeInfoMagicBytes)
            return false;
        for (int i = 0; i < 6; ++i)
            if (!word(value) || value != 0)
                return false;
        // Comparing the position with the size also rejects streams that carry extra bytes behind
        // the tail.
        return word(value) && value == MemorySnapshots::kSnapshotTailMagicBytes && at == bytes.size();
    }
}

SUITE(MemorySnapshotsTests)
{
    TEST(EmptySnapshot_Is88BytesWithTheSectionMagicsInOrder)
    {
        std::vector<unsigned char> bytes;
        MemorySnapshots::SerializeSnapshot({}, {}, bytes);
        REQUIRE CHECK_EQUAL(88u, bytes.size());
        CHECK_EQUAL(0x01, bytes[0]);
        CHECK_EQUAL(0xED, bytes[1]);
        CHECK_EQUAL(0xBC, bytes[2]);
        CHECK_EQUAL(0xFA, bytes[3]);
        // Starting at 1 shows that the zeros checked below were read from the stream and aren't
        // left over from here.
        uint32_t types = 1, objects = 1;
        CHECK(ReadsBackWhole(bytes, types, objects));
        CHECK_EQUAL(0u, types);
        CHECK_EQUAL(0u, objects);
        // The tail is the last word, so it starts at 88 - 4 = 84.
        CHECK_EQUAL(uint32_t(MemorySnapshots::kSnapshotTailMagicBytes), WordAt(bytes, 84));
    }

    TEST(Entries_TextsEndInAZero_ReferencesFollowTheirCount)
    {
        std::vector<MemorySnapshots::NativeType> types = {{1, 18, "GameObject"}, {18, -1, "EditorExtension"}};
        std::vector<MemorySnapshots::NativeObject> objects(2);
        // The single reference names position 1, the second object. That is below the count of 2,
        // so the reader accepts it.
        objects[0] = {"", 5, 100, 1, 0, 1, -1, {1}};
        objects[1] = {"ab", 6, 200, 18, 3, 6, -1, {}};
        std::vector<unsigned char> bytes;
        MemorySnapshots::SerializeSnapshot(types, objects, bytes);
        // Two types: 8 bytes each and their texts; objects: 28 fixed bytes,
        // the name with its zero, 4 per reference.
        const size_t typeBytes = (8 + 11) + (8 + 16);
        // The empty name still costs its zero: 1 + 28 + 4 = 33 bytes. The name "ab" gives 3 + 28 =
        // 31. With 43 bytes of types the whole stream is 88 + 43 + 64 = 195 bytes.
        const size_t objectBytes = (1 + 28 + 4) + (3 + 28);
        CHECK_EQUAL(88u + typeBytes + objectBytes, bytes.size());
        uint32_t typeCount = 0, objectCount = 0;
        CHECK(ReadsBackWhole(bytes, typeCount, objectCount));
        CHECK_EQUAL(2u, typeCount);
        CHECK_EQUAL(2u, objectCount);
        // The root class writes -1 as its base.
        const size_t secondType = 48 + 19;
        // The type entries begin at 48, after 40 bytes of header and empty sections and 8 of magic
        // and count. The first entry takes 19, so the second starts at 67 and its base id at 71.
        CHECK_EQUAL(0xFFFFFFFFu, WordAt(bytes, secondType + 4));
    }

    TEST_FIXTURE(TestFixtureBase, Flags_DontDestroyOnLoadPersistenceAndManagers)
    {
        Norvo::GameObject* kept = NewTestObject<Norvo::GameObject>(true);
        EditorExtension* manager = NewTestObject<EditorExtension>(true);
        REQUIRE CHECK(kept != nullptr && manager != nullptr);
        std::set<int> dontDestroyOnLoad = {kept->GetInstanceID()};
        CHECK_EQUAL(1u, MemorySnapshots::FlagsOf(*kept, dontDestroyOnLoad));

        const int slot = ManagerContext::kManagerCount - 1;
        // The manager table is shared by the whole process, so the slot's old content is kept and
        // put back before the test ends.
        Object* saved = GetManagerPtrFromContext(slot);
        SetManagerPtrInContext(slot, manager);
        manager->SetIsPersistent(true);
        // Persistent (2) and manager (4) together; the id isn't in the set, so bit 1 stays off.
        CHECK_EQUAL(6u, MemorySnapshots::FlagsOf(*manager, dontDestroyOnLoad));
        manager->SetIsPersistent(false);
        SetManagerPtrInContext(slot, saved);
        CHECK_EQUAL(0u, MemorySnapshots::FlagsOf(*manager, dontDestroyOnLoad));
    }

    TEST_FIXTURE(TestFixtureBase, Capture_OfTheLiveObjectsReadsBackWhole)
    {
        REQUIRE CHECK(NewTestObject<Norvo::GameObject>(true) != nullptr);
        std::vector<unsigned char> bytes;
        MemorySnapshots::CaptureMemorySnapshot(bytes);
        uint32_t types = 0, objects = 0;
        CHECK(ReadsBackWhole(bytes, types, objects));
        // The exact numbers depend on what the test program has loaded, so only their presence is
        // checked.
        CHECK(types > 0u);
        CHECK(objects > 0u);
    }
}
