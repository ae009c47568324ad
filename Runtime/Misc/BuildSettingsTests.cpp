/*
 * Checks scene lookup, derived level names, the plug-in hook, hash lookup and the stored form of
 * the build settings. Most tests work on an object of their own from the fixture, where LoadScenes
 * imitates a load by setting the scenes and waking the object. The plug-in name test instead
 * changes the settings in the manager context and has to put them back. The storage tests write an
 * object to bytes, read the bytes into a fresh object and compare, once with intact data and once
 * with damaged counts.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Misc/Plugins.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/Word.h"
#include <cstring>

namespace
{
    // Builds recognisable keys and values; one argument leaves the second half zero.
    Hash128 HashOf(std::uint64_t first, std::uint64_t second = 0)
    {
        return Hash128(first, second);
    }

    struct BuildSettingsFixture : TestFixtureBase
    {
        BuildSettingsFixture() : settings(*NewTestObject<BuildSettings>(true)) {}

        // AwakeFromLoad must follow the assignment, because it makes the level file names that
        // GetScenePathName returns.
        void LoadScenes(const BuildSettings::Names& scenes)
        {
            settings.scenes = scenes;
            settings.AwakeFromLoad(kAwakeLoadedFromFile);
        }

        BuildSettings& settings;
    };
}

SUITE(BuildSettingsTests)
{
    TEST_FIXTURE(BuildSettingsFixture, GetSceneIndex_MatchesByShortFolderOrWholeFormIgnoringCase)
    {
        // Scenes 1 and 3 differ only in their extension, so they share the forms "Name" and
        // "Sub/Name" and the first of them wins. Scene 3 can be reached by its whole path alone.
        LoadScenes({"Other/Menu.norvo", "Top/Sub/Name.ext", "Plain.ext", "Top/Sub/Name.other"});
        struct Case
        {
            const char* name;
            int index;
        };
        // "Top/Sub/Name" fails because it keeps the first folder, as the whole path does, but
        // lacks the extension. "Sub/Name.ext" fails the other way round: the folder form has no
        // extension. A leading slash is not stripped, so the last case matches nothing.
        const Case cases[] = {
            {"Name", 1},     {"name", 1},         {"Sub/Name", 1},     {"SUB/NAME", 1}, {"Top/Sub/Name", -1},
            {"Name.ext", -1}, {"Sub/Name.ext", -1}, {"Plain", 2},        {"", 2},         {"Menu", 0},
            {"Missing", -1},  {"Top/Sub/Name.ext", 1}, {"top/sub/name.EXT", 1}, {"Top/Sub/Name.other", 3},
            {"Plain.ext", 2}, {"/Top/Sub/Name.ext", -1},
        };
        for (const Case& test : cases)
            CHECK_EQUAL(test.index, settings.GetSceneIndex(test.name));

        // The name resolves to index 1 through the folder form, and the index picks the file name.
        CHECK_EQUAL("level1", settings.GetScenePathName("sub/name").c_str());
        CHECK_EQUAL("", settings.GetScenePathName("Missing").c_str());
        CHECK_EQUAL("Name", settings.GetSceneName(1).c_str());
        CHECK_EQUAL("Plain", settings.GetSceneName(2).c_str());
    }

    TEST_FIXTURE(BuildSettingsFixture, UnknownScene_OnlyTheCheckedLookupReportsIt)
    {
        LoadScenes({});
        CHECK_EQUAL(0, settings.GetLevelCount());
        CHECK_EQUAL(-1, settings.GetSceneIndex(""));
        // Registered after the plain lookup and before the checked one, so the message is tied to
        // GetSceneIndexChecked.
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "Level Intro couldn't be found because it has not been added to the build settings.\n"
                                        "To add a level to the build settings use the menu File->Build Settings...");
        CHECK_EQUAL(-1, settings.GetSceneIndexChecked("Intro"));
    }

    TEST_FIXTURE(BuildSettingsFixture, AwakeFromLoad_NamesTheSceneFilesByIndex)
    {
        // The first load makes four names. The second has three scenes, so a leftover "level3"
        // would show up in the comparison.
        LoadScenes({"A/x.s", "B/y.s", "C/z.s", "D/w.s"});
        LoadScenes({"Z/first.s", "Y/second.s", "X/third.s"});
        const BuildSettings::Names expected = {"level0", "level1", "level2"};
        CHECK(expected == settings.GetLevelFileNames());
        // One below the range, the first index past three scenes, and one far beyond.
        const int outOfRange[] = {-1, 3, 100};
        for (int index : outOfRange)
        {
            CHECK_EQUAL("", settings.GetScenePathName(index).c_str());
            CHECK_EQUAL("", settings.GetSceneName(index).c_str());
        }
    }

    TEST(PreloadedPluginNames_ComeFromThePresentBuildSettingsInOrder)
    {
        BuildSettings* present = GetBuildSettingsPtr();
        CHECK(present != nullptr);
        if (present == nullptr)
            return;
        // These are the settings the whole test program shares, so the list is saved and restored.
        const BuildSettings::Names saved = present->preloadedPlugins;
        present->preloadedPlugins = {"Second", "First"};
        dynamic_array<core::string> names(kMemTempAlloc);
        CHECK(GetPreloadedPluginNames(names));
        CHECK_EQUAL(2u, names.size());
        CHECK_EQUAL("Second", names[0].c_str());
        CHECK_EQUAL("First", names[1].c_str());
        present->preloadedPlugins = saved;

        // Empties the slot to get the case without settings. The pointer must be put back, or
        // whatever runs later finds none. The array still holds the two earlier names here, so the
        // return value is what counts.
        SetManagerPtrInContext(ManagerContext::kBuildSettings, nullptr);
        CHECK(!GetPreloadedPluginNames(names));
        SetManagerPtrInContext(ManagerContext::kBuildSettings, present);
    }

    TEST_FIXTURE(BuildSettingsFixture, PreloadedPlugins_LoadFromOneHandlerHoweverManyObjectsExist)
    {
        auto& list = GlobalCallbacks::Get().initializedEngineNoGraphics;
        const unsigned before = list.GetNumRegistered();
        // Seventy objects are more than the 64 handlers the list takes, so one registration per
        // object would both change the count and fill the list.
        for (int i = 0; i < 70; ++i)
            NewTestObject<BuildSettings>(true);
        CHECK(list.IsRegistered(&PluginsInitializePreloadedPlugins));
        CHECK_EQUAL(before, list.GetNumRegistered());
    }

    TEST_FIXTURE(BuildSettingsFixture, Hashes_FoundOnlyForStoredKeys)
    {
        // The absent keys probe different places: 5 lies between stored keys, 0 below the lowest
        // and 21 above the highest.
        settings.runtimeClassHashes.entries = {{1, HashOf(11)}, {4, HashOf(44)}, {20, HashOf(200)}};
        const std::pair<int, Hash128> classCases[] = {{4, HashOf(44)}, {1, HashOf(11)}, {20, HashOf(200)},
                                                      {5, Hash128()},  {0, Hash128()},  {21, Hash128()}};
        for (const auto& test : classCases)
            CHECK(test.second == settings.GetHashOfClass(test.first));

        // Keys order by their first half, then their second.
        settings.scriptHashes.entries = {{HashOf(1, 9), HashOf(5)}, {HashOf(2, 1), HashOf(6)}, {HashOf(2, 3), HashOf(7)}};
        // The last two stored keys share their first half, so finding the right one takes the
        // second half as well. The key (2, 2) falls between them and must not match either.
        CHECK(HashOf(7) == settings.GetHashOfScript(HashOf(2, 3)));
        CHECK(HashOf(5) == settings.GetHashOfScript(HashOf(1, 9)));
        CHECK(Hash128() == settings.GetHashOfScript(HashOf(2, 2)));
    }

    TEST_FIXTURE(BuildSettingsFixture, StoredForm_RoundTripsInEveryReaderAndKeepsStoredOrder)
    {
        settings.scenes = {"Assets/a.scene", "Assets/bb.scene"};
        settings.preloadedPlugins = {"Plug"};
        // Both flags are set against their constructor defaults. A reader that skipped them would
        // leave the copy with the defaults and fail below.
        settings.hasSoftShadows = false;
        settings.hasClusterRendering = true;
        settings.m_Version = "5.3.1f1";
        settings.m_AuthToken = "token";
        // Key 20 stands before key 4, so a reader that sorted the entries would fail the check on
        // entries[0].
        settings.runtimeClassHashes.entries = {{20, HashOf(2)}, {4, HashOf(1)}};
        settings.scriptHashes.entries = {{HashOf(3), HashOf(4)}};
        settings.m_GraphicsAPIs.push_back(17);
        settings.m_GraphicsAPIs.push_back(0);

        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        // The parts add up to 188 bytes. The scene paths have 14 and 15 characters, and both are
        // padded to 16 behind a 4-byte length.
        WriteObjectToVector(settings, &bytes, kNoTransferInstructionFlags);
        // 2 scenes (4 + 4+16 + 4+16), 1 plug-in (4 + 4+4), 14 flags padded to 16,
        // 2 texts (4+8, 4+8), 2 class hashes (4 + 2 * 20), 1 script hash (4 + 32), 2 APIs (4 + 8).
        CHECK_EQUAL(44u + 12u + 16u + 24u + 44u + 36u + 12u, bytes.size());

        // Describes the stored layout for the safe reader, which is given this tree along with the
        // bytes.
        TypeTree tree(kMemTempAlloc);
        GenerateTypeTree(settings, &tree, kNoTransferInstructionFlags);

        // The first pass reads the bytes directly, the second through the type tree; the same
        // checks then apply to both copies.
        for (int safe = 0; safe < 2; ++safe)
        {
            BuildSettings& copy = *NewTestObject<BuildSettings>(true);
            if (safe)
            {
                // Declared before the reader and used by its cache, so it stays alive until the
                // reading has ended.
                MemoryCacheReader source(bytes);
                SafeBinaryRead reader;
                CachedReader& cache = reader.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemTempAlloc);
                cache.InitRead(source, 0, bytes.size());
                copy.VirtualRedirectTransfer(reader);
                cache.End();
            }
            else
            {
                ReadObjectFromVector(&copy, bytes, kNoTransferInstructionFlags);
            }
            // The numeric version and level names checked below come from AwakeFromLoad, not from
            // the transfer, so the copy needs this completing step.
            CompletedReadObjectFromVector(copy);
            CHECK(settings.scenes == copy.scenes);
            CHECK(settings.preloadedPlugins == copy.preloadedPlugins);
            CHECK(!copy.hasSoftShadows && copy.hasShadows && copy.hasClusterRendering);
            CHECK_EQUAL("token", copy.m_AuthToken.c_str());
            CHECK_EQUAL(GetNumericVersion("5.3.1f1"), copy.GetVersionNumber());
            CHECK_EQUAL(2u, copy.GetLevelFileNames().size());
            // Stored order is kept even where it is not sorted.
            CHECK_EQUAL(2u, copy.runtimeClassHashes.entries.size());
            CHECK_EQUAL(20, copy.runtimeClassHashes.entries[0].first);
            CHECK(HashOf(4) == copy.GetHashOfScript(HashOf(3)));
            CHECK_EQUAL(2u, copy.m_GraphicsAPIs.size());
            CHECK_EQUAL(17, copy.m_GraphicsAPIs[0]);
        }
    }

    TEST_FIXTURE(BuildSettingsFixture, TruncatedRecord_HugeCountsAllocateNothing)
    {
        settings.m_AuthToken = "";
        // Where each count lies in a record with no scenes, plug-ins, hashes
        // or back ends: after 4 + 4 counts, 16 flag bytes and the 12-byte version.
        struct Case
        {
            size_t countOffset;
            const char* field;
        };
        const Case cases[] = {{0, "scenes"},       {4, "preloadedPlugins"}, {40, "runtimeClassHashes"},
                              {44, "scriptHashes"}, {48, "m_GraphicsAPIs"}};
        for (const Case& test : cases)
        {
            // Written afresh for each case, so one count is damaged at a time and the others stay
            // valid.
            dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
            WriteObjectToVector(settings, &bytes, kNoTransferInstructionFlags);
            CHECK_EQUAL(52u, bytes.size());
            // The count claims far more entries than the bytes left could hold.
            const std::uint32_t huge = 0x7FFFFFF0u;
            // Copied as bytes because the buffer is a byte array. The count is 2147483632, which
            // is still positive as a signed 32-bit number, against a record of 52 bytes.
            std::memcpy(bytes.data() + test.countOffset, &huge, sizeof(huge));

            BuildSettings& copy = *NewTestObject<BuildSettings>(true);
            ExpectLogMessageTriggeredByTest(LogType_Error, "is corrupted!");
            ReadObjectFromVector(&copy, bytes, kNoTransferInstructionFlags);
            // The lists in front of and behind the damaged count are checked too, since the record
            // stored no entries for them.
            CHECK(copy.scenes.empty());
            CHECK(copy.preloadedPlugins.empty());
            CHECK(copy.runtimeClassHashes.entries.empty());
            CHECK(copy.scriptHashes.entries.empty());
            CHECK(copy.m_GraphicsAPIs.empty());
        }
    }
}
