/*
 * Checks the memory report by decoding it again with a small reader that is independent of the
 * writer. ReadReport walks the header, reference table and entries, using TextAt for the packed
 * texts, and accepts a stream only if the end marker is its very last word. The tests run from a
 * report with no objects, through text packing and reason codes, to a snapshot of the live world.
 * A change to the word layout has to be made in both the writer and this reader.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Profiler/ObjectMemoryProfiler.h"
#include "Runtime/Profiler/ProfilerWordStream.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <cstring>
#include <string>
#include <vector>

namespace
{
    const int32_t kEnd = int32_t(0xAFAFAFAFu);

    // Reads a text the way WriteString packs it.
    std::string TextAt(const std::vector<int32_t>& words, size_t& at)
    {
        // Stops at the first zero byte and leaves at on the word after it, so padding behind the
        // terminator is skipped. A text cut off by the end of the stream returns what was read so
        // far.
        std::string text;
        for (;;)
        {
            if (at >= words.size())
                return text;
            char bytes[4];
            std::memcpy(bytes, &words[at++], 4);
            for (char c : bytes)
            {
                if (c == 0)
                    return text;
                text += c;
            }
        }
    }

    struct ReadEntry
    {
        int32_t fields[4];
        std::string name, typeName;
    };

    // Walks a report; false unless it ends exactly with the end marker.
    bool ReadReport(const std::vector<int32_t>& words, std::vector<ReadEntry>& entries)
    {
        size_t at = 0;
        if (words.size() < 4 || words[0] != 1 || words[1] != 2)
            return false;
        const int32_t references = words[2];
        at = 3 + size_t(references);
        // A negative reference count makes at wrap in the sum above; this test returns before at
        // is used as an index.
        if (references < 0 || at >= words.size())
            return false;
        const int32_t count = words[at++];
        for (int32_t i = 0; i < count; ++i)
        {
            // Covers just the four fixed words; TextAt does its own bounds check for the two texts
            // that follow.
            if (at + 4 > words.size())
                return false;
            ReadEntry entry;
            std::memcpy(entry.fields, &words[at], sizeof(entry.fields));
            at += 4;
            entry.name = TextAt(words, at);
            entry.typeName = TextAt(words, at);
            entries.push_back(entry);
        }
        // Being exactly one word from the end catches both a wrong entry count and trailing words
        // after the marker.
        return at + 1 == words.size() && words[at] == kEnd;
    }
}

SUITE(ObjectMemoryProfilerTests)
{
    TEST(EmptyWorld_IsTheFixedEntriesAndTheEndMarker)
    {
        std::vector<int32_t> words;
        ObjectMemoryProfiler::WriteReport({}, {}, 3u << 20, 1000, 5000, words);
        // Has to hold before words[0] to words[3] are read below.
        REQUIRE CHECK(words.size() > 4u);
        CHECK_EQUAL(1, words[0]);
        CHECK_EQUAL(2, words[1]);
        CHECK_EQUAL(0, words[2]);
        CHECK_EQUAL(3, words[3]);
        std::vector<ReadEntry> entries;
        CHECK(ReadReport(words, entries));
        REQUIRE CHECK_EQUAL(3u, entries.size());
        const char* names[] = {"System.ExecutableAndDlls", "ManagedHeap.UsedSize", "ManagedHeap.ReservedUnusedSize"};
        // The last size is the difference of the arguments, 5000 - 1000 = 4000, and the first is
        // 3145728 bytes.
        const int32_t sizes[] = {3 << 20, 1000, 4000};
        for (int i = 0; i < 3; ++i)
        {
            CHECK_EQUAL(names[i], entries[i].typeName);
            CHECK_EQUAL("", entries[i].name);
            CHECK_EQUAL(sizes[i], entries[i].fields[1]);
            CHECK_EQUAL(10, entries[i].fields[3]);
        }
    }

    TEST(Texts_TakeLengthOverFourPlusOneWords)
    {
        struct Case
        {
            const char* text;
            size_t words;
        };
        // The terminator takes a byte too: "abc" fills one word exactly, while "abcd" needs a
        // second word for its zero.
        const Case cases[] = {{"", 1}, {"ab", 1}, {"abc", 1}, {"abcd", 2}};
        for (const Case& c : cases)
        {
            ProfilerWordStream stream;
            WriteString(stream, c.text);
            CHECK_EQUAL(c.words, stream.size());
        }
    }

    TEST_FIXTURE(TestFixtureBase, LoadedReason_SceneObjectsAssetsAndHiddenObjects)
    {
        Norvo::GameObject* sceneObject = NewTestObject<Norvo::GameObject>(true);
        EditorExtension* loose = NewTestObject<EditorExtension>(true);
        EditorExtension* asset = NewTestObject<EditorExtension>(true);
        EditorExtension* hidden = NewTestObject<EditorExtension>(true);
        REQUIRE CHECK(sceneObject && loose && asset && hidden);
        asset->SetIsPersistent(true);
        // 32 is the bit that GetLoadedObjectReason tests. The hidden object is not persistent, so
        // without the flag it would be reported like the loose one.
        hidden->SetHideFlagsObjectOnly(32);
        CHECK_EQUAL(int(ObjectMemoryProfiler::kSceneObject), ObjectMemoryProfiler::GetLoadedObjectReason(sceneObject));
        CHECK_EQUAL(int(ObjectMemoryProfiler::kNonPersistent), ObjectMemoryProfiler::GetLoadedObjectReason(loose));
        CHECK_EQUAL(int(ObjectMemoryProfiler::kAsset), ObjectMemoryProfiler::GetLoadedObjectReason(asset));
        CHECK_EQUAL(int(ObjectMemoryProfiler::kHideAndDontSave), ObjectMemoryProfiler::GetLoadedObjectReason(hidden));
        // Undoes the change made above, so the object is no longer marked persistent when the test
        // ends.
        asset->SetIsPersistent(false);
    }

    TEST_FIXTURE(TestFixtureBase, Report_OfTheLiveWorldListsObjectsAndTheirRoots)
    {
        EditorExtension* object = NewTestObject<EditorExtension>(true);
        REQUIRE CHECK(object != nullptr);
        std::vector<int32_t> words;
        ObjectMemoryProfiler::TakeMemorySnapshot(words);
        std::vector<ReadEntry> entries;
        // Later checks use entries.back(), which needs a report that was read in full and is not
        // empty.
        REQUIRE CHECK(ReadReport(words, entries));
        bool listed = false, rootListed = false;
        for (const ReadEntry& entry : entries)
        {
            // The instance ID ties the entry to the object created here, so another
            // EditorExtension in the world cannot satisfy the check.
            listed = listed || (entry.fields[0] == object->GetInstanceID() && entry.typeName == "EditorExtension");
            // 10 is kNotAnObject, which keeps a live object from passing as the allocation root.
            rootListed = rootListed || (entry.fields[3] == 10 && entry.typeName == "Objects");
        }
        CHECK(listed);
        CHECK(rootListed);
        CHECK_EQUAL("ManagedHeap.ReservedUnusedSize", entries.back().typeName);
    }
}
