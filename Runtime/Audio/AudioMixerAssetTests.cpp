// The mixer assets as files bring them: stored forms in both byte orders,
// registration with the audio manager, snapshots, exposed parameters,
// routing into other mixers and from sources, damaged data, disabled audio
// and kit restarts.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Audio/AudioMixerAssetTestBuilder.h"
#include "Runtime/Audio/AudioSourceTestFixture.h"
#include "Runtime/Audio/mixer/AudioMixerMemory.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Scripting/ScriptingTestRuntime.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TypeTree.h"
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using mixertest::MixerTestGUID;
using mixertest::StoredMixerAsset;
using mixertest::TestMixer;

namespace
{
    // Counts matches that do not overlap, because each search starts just past the last hit: "aa"
    // is found twice in "aaaa", not three times. The part must not be empty, since the search
    // would then stay on the same position for good. Tests use it to prove that a message was
    // logged exactly once, or not at all.
    size_t Occurrences(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++count;
        return count;
    }

    // Master, Music and Drums under it, music and SFX beside Music; two snapshots.
    TestMixer FiveGroups()
    {
        // Every group takes two neighbouring values, volume at 2g and pitch at 2g + 1, so five
        // groups need ten values in each snapshot. Drums, group 2, has its volume at 4 and its
        // pitch at 5. Adding a group means extending the parents, the value vectors and the name
        // buffer together.
        TestMixer m;
        const std::int32_t parents[] = {-1, 0, 1, 0, 0};
        for (std::uint32_t g = 0; g < 5; ++g)
        {
            audio::mixer::GroupConstant group;
            group.parentConstantIndex = parents[g];
            group.volumeIndex = 2 * g;
            group.pitchIndex = 2 * g + 1;
            m.groups.push_back(group);
        }
        // The length is passed because the buffer holds zero bytes between the names; without it
        // the string would end after "Master". It counts the terminators too: 7 + 6 + 6 + 6 + 4 =
        // 29. "Music" and "music" differ by case alone, which the path tests rely on.
        m.groupNames = std::string("Master\0Music\0Drums\0music\0SFX\0", 29);
        m.snapshots = {{"Snapshot", std::vector<float>(10, 0.0f), {}, {}}, {"Quiet", std::vector<float>(10, -30.0f), {}, {}}};
        // 9 + 6 = 15 bytes, both terminators included. The names repeat those of the snapshot
        // entries above, in the same order.
        m.snapshotNames = std::string("Snapshot\0Quiet\0", 15);
        return m;
    }

    // The basic mixer with a second snapshot in which value 2 is -30 instead of the first
    // snapshot's -6. Tests read that value to tell which snapshot is live, and the halfway point
    // of -18 to recognise a blend of the two.
    TestMixer TwoSnapshots()
    {
        TestMixer m = TestMixer::Basic();
        m.snapshots.push_back({"Quiet", {0.0f, 1.0f, -30.0f, 1.0f}, {}, {}});
        // The explicit 6 keeps the closing zero byte, so the appended name ends like the ones
        // before it. A plain literal would lose it.
        m.snapshotNames += std::string("Quiet\0", 6);
        return m;
    }

    // The remaining fields keep the defaults of the stored asset: no output mixer, the first
    // snapshot as start, a threshold of -80 and suspending enabled.
    StoredMixerAsset Named(const char* name, const TestMixer& constant = TestMixer::Basic())
    {
        StoredMixerAsset m;
        m.name = name;
        m.constant = constant;
        return m;
    }

    // Each test gets its own kit and its own folder of mixer files. The base class is built before
    // the members here, so its folder already exists when the file helper asks for the path, and
    // the kit starts last, in the constructor's body.
    struct MixerAssetFixture : audiotest::AudioSourceFixture
    {
        MixerAssetFixture() : files(folder.Path()) { manager = StartKit(512, "mixer.wav"); }

        mixertest::LoadedMixers LoadMixers(const std::vector<StoredMixerAsset>& mixers, bool bigEndian = false)
        {
            return files.Load(mixers, bigEndian);
        }
        static void Unload(const std::string& path) { mixertest::StoredMixerFiles::Unload(path); }

        // Group 0 is the root in a constant that passes its checks, so its channel group is the
        // master. This reads the run time as it stands and gives null when there is none; it does
        // not build one. Tests that want it built go through KitGroup or EnsureValidRuntime first.
        static audiokit::ChannelGroup* MasterKitGroup(AudioMixer& mixer)
        {
            audio::mixer::AudioMixerMemory* memory = mixer.GetRuntime();
            return memory != nullptr ? memory->channelGroups[0] : nullptr;
        }

        // Whether the mixer's master sits under `group`.
        static bool ParentGroupIs(AudioMixer& mixer, audiokit::ChannelGroup* group)
        {
            // A null group counts as a mismatch. Otherwise a failed lookup on the caller's side
            // would compare equal to a parent that was left null, and the check would pass for a
            // mixer that is connected to nothing.
            audiokit::ChannelGroup* parent = nullptr;
            audiokit::ChannelGroup* master = MasterKitGroup(mixer);
            return group != nullptr && master != nullptr && master->getParentGroup(&parent) == audiokit::kOK &&
                   parent == group;
        }

        // Asks by the identifier the file builder gives to group g, MixerTestGUID(1, g). The call
        // builds the run time when needed, and for a muted group it gives the holding group
        // "MuteGroup" rather than the group's own.
        static audiokit::ChannelGroup* KitGroup(AudioMixer& mixer, int group)
        {
            return mixer.GetFMODChannelGroup(MixerTestGUID(1, std::uint32_t(group)));
        }

        // Entries are dereferenced without a check, so a null left in the list would crash here
        // rather than show up as a wrong name.
        static std::vector<std::string> Names(const dynamic_array<AudioMixerGroup*>& groups)
        {
            std::vector<std::string> names;
            for (AudioMixerGroup* group : groups)
                names.push_back(group->GetName());
            return names;
        }

        // Members are destroyed in reverse order, so the files unload their objects while the
        // persistence scope still stands. Swapping these two would make the unloading run after
        // the persistent manager's scope has ended.
        audiotest::PersistenceScope persistence;
        mixertest::StoredMixerFiles files;
        AudioManager* manager = nullptr;
    };

    // Visits the direct children and does not descend, so a vector or the whole constant counts as
    // one entry. Each entry reads "name:type", as in "m_GroupID:GUID".
    std::vector<std::string> ChildNames(const TypeTreeIterator& node)
    {
        std::vector<std::string> names;
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
            names.push_back(std::string(child.Name().c_str()) + ":" + child.Type().c_str());
        return names;
    }
}

// The framework constructs the fixture anew for each test, so a test may rename assets, clear
// routing or restart the kit without another test noticing.
SUITE(AudioMixerAssetTests)
{
    TEST_FIXTURE(MixerAssetFixture, StoredAssets_InBothByteOrders_LoadLinkedRegisteredAndRouted)
    {
        REQUIRE CHECK(manager != nullptr);
        // Both byte orders run against the same fixture, and the first pass's file stays loaded
        // during the second. Counts are therefore taken relative to the start of each pass.
        for (bool bigEndian : {false, true})
        {
            StoredMixerAsset stored = Named("Music Mixer", TwoSnapshots());
            // These three differ from the defaults of a new mixer (-80 and enabled) and of the
            // stored asset (snapshot 0). A field that was skipped or read from the wrong offset
            // would then be noticed instead of matching by luck.
            stored.startSnapshot = 1;
            stored.suspendThreshold = -40.0f;
            stored.enableSuspend = false;
            const int registered = manager->GetAudioMixerCount();
            const mixertest::LoadedMixers loaded = LoadMixers({stored}, bigEndian);
            REQUIRE CHECK(loaded.mixers.size() == 1 && loaded.mixers[0] != nullptr);
            AudioMixer& mixer = *loaded.mixers[0];
            CHECK_EQUAL("Music Mixer", std::string(mixer.GetName()));
            CHECK_EQUAL(-40.0f, mixer.GetSuspendThreshold());
            CHECK(!mixer.GetEnableSuspend());
            CHECK_EQUAL(registered + 1, manager->GetAudioMixerCount());

            AudioMixerGroup* master = mixer.GetMasterGroup();
            REQUIRE CHECK(master != nullptr);
            CHECK_EQUAL("Master", std::string(master->GetName()));
            CHECK(master->GetGroupID() == MixerTestGUID(1, 0));
            // Groups and snapshots refer back to their mixer by path ID, and the mixer refers to
            // them. The link has to resolve in both directions although one object is read before
            // the other.
            CHECK(master->GetAudioMixerReference() == PPtr<AudioMixer>(&mixer));
            REQUIRE CHECK_EQUAL(1u, master->GetChildren().size());
            AudioMixerGroup* music = master->GetChildren()[0];
            REQUIRE CHECK(music != nullptr);
            CHECK_EQUAL("Music", std::string(music->GetName()));
            CHECK(music->GetGroupID() == MixerTestGUID(1, 1));

            REQUIRE CHECK_EQUAL(2u, mixer.GetSnapshots().size());
            AudioMixerSnapshot* quiet = mixer.GetSnapshots()[1];
            REQUIRE CHECK(quiet != nullptr);
            CHECK_EQUAL("Quiet", std::string(quiet->GetName()));
            CHECK(quiet->GetSnapshotID() == MixerTestGUID(3, 1));
            CHECK(quiet->GetAudioMixerReference() == PPtr<AudioMixer>(&mixer));
            // References compare by the object they name, so this shows that the stored index 1
            // became the same asset as the list's second entry.
            CHECK(mixer.GetStartSnapshot() == mixer.GetSnapshots()[1]);

            const audio::mixer::AudioMixerConstant* constant = mixer.GetValidConstant();
            REQUIRE CHECK(constant != nullptr);
            CHECK_EQUAL(2u, constant->groupCount);
            CHECK_EQUAL(2u, constant->snapshotCount);
            // The path comes from the constant's parent links and names, not from the group
            // assets, and it starts with a slash.
            CHECK_EQUAL("/Master/Music", std::string(mixer.GetGroupPathFromGUID(MixerTestGUID(1, 1)).c_str()));

            // First use builds the run time in the start snapshot, under "FX_UseVol".
            audiokit::ChannelGroup* musicGroup = KitGroup(mixer, 1);
            CHECK_EQUAL("Music", GroupName(musicGroup));
            CHECK_EQUAL("Master", ParentName(musicGroup));
            CHECK_EQUAL("FX_UseVol", ParentName(MasterKitGroup(mixer)));
            // The stored start snapshot is 1, so a run time that simply began with the first
            // snapshot would give 0 here.
            CHECK_EQUAL(1, mixer.GetRuntime()->targetSnapshot);
        }
    }

    // The field names and their order are the stored format: a changed name or a moved field would
    // stop existing files from being read correctly. The second half checks the reading route that
    // follows a type tree, which the loading tests do not use by themselves.
    TEST_FIXTURE(MixerAssetFixture, TypeTrees_NameTheFieldsInStoredOrder_AndReadingByThemGivesTheSameMixer)
    {
        const mixertest::LoadedMixers loaded = LoadMixers({Named("Mixer", TwoSnapshots())});
        REQUIRE CHECK(loaded.mixers.size() == 1 && loaded.mixers[0] != nullptr);
        AudioMixer& mixer = *loaded.mixers[0];
        struct Case
        {
            Object* object;
            std::vector<std::string> fields;
        };
        const Case cases[] = {
            {&mixer,
             {"m_Name:string", "m_OutputGroup:PPtr<AudioMixerGroup>", "m_MasterGroup:PPtr<AudioMixerGroup>",
              "m_Snapshots:vector", "m_StartSnapshot:PPtr<AudioMixerSnapshot>", "m_SuspendThreshold:float",
              "m_EnableSuspend:bool", "m_MixerConstant:AudioMixerConstant"}},
            {loaded.Group(0, 0),
             {"m_Name:string", "m_AudioMixer:PPtr<AudioMixer>", "m_GroupID:GUID", "m_Children:vector"}},
            {loaded.Snapshot(0, 1), {"m_Name:string", "m_AudioMixer:PPtr<AudioMixer>", "m_SnapshotID:GUID"}},
        };
        for (const Case& c : cases)
        {
            REQUIRE CHECK(c.object != nullptr);
            TypeTree tree(kMemTypeTree);
            GenerateTypeTree(*c.object, &tree, kNoTransferInstructionFlags);
            const std::vector<std::string> fields = ChildNames(tree.Root());
            // A differing count is reported without ending the test, so the loop below is bounded
            // by both lengths and still compares the fields that the two lists share.
            CHECK_EQUAL(c.fields.size(), fields.size());
            for (size_t i = 0; i < c.fields.size() && i < fields.size(); ++i)
                CHECK_EQUAL(c.fields[i], fields[i]);
        }

        // The mixer's own written form, read back field by field by name.
        TypeTree tree(kMemTypeTree);
        // The tree and the bytes must be made from the same object with the same flags. The reader
        // finds its offsets from the tree, so any difference between the two would shift every
        // field after it.
        GenerateTypeTree(mixer, &tree, kNoTransferInstructionFlags);
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        WriteObjectToVector(mixer, &bytes, kNoTransferInstructionFlags);
        AudioMixer* copy = NewTestObject<AudioMixer>(true);
        MemoryCacheReader reader(bytes);
        SafeBinaryRead read;
        read.Init(tree.Root(), 0, bytes.size(), kNoTransferInstructionFlags, kMemBaseObject).InitRead(reader, 0, bytes.size());
        copy->VirtualRedirectTransfer(read);
        // Closes the cached reader before the copy is examined; the byte buffer has to outlive it,
        // which holds because both are locals of this test.
        read.GetCachedReader().End();
        CHECK_EQUAL("Mixer", std::string(copy->GetName()));
        CHECK(copy->GetMasterGroup() == mixer.GetMasterGroup());
        REQUIRE CHECK_EQUAL(2u, copy->GetSnapshots().size());
        CHECK(copy->GetSnapshots()[1] == mixer.GetSnapshots()[1]);
        CHECK(copy->GetStartSnapshot() == mixer.GetStartSnapshot());
        // The copy is not awoken after the read, so its constant must pass its checks and be
        // usable without that step.
        const audio::mixer::AudioMixerConstant* constant = copy->GetValidConstant();
        REQUIRE CHECK(constant != nullptr);
        CHECK_EQUAL(2u, constant->groupCount);
        // Value 2 of the "Quiet" snapshot. It lies deep inside nested arrays, so a slip in any
        // array read before it would show up here.
        CHECK_EQUAL(-30.0f, constant->snapshots[1].values[2]);
        CHECK(constant->groupGUIDs[1] == MixerTestGUID(1, 1));
        CHECK_EQUAL("Music", std::string(copy->GetGroupNameFromGUID(MixerTestGUID(1, 1)).c_str()));
    }

    // Saving a mixer that has no constant must still give a well-formed stream. The test pins its
    // exact size, since a reader expects every array count of the constant even when the arrays
    // are empty.
    TEST_FIXTURE(MixerAssetFixture, Writing_WithoutAConstant_LogsOnce_AndStoresAnEmptyOne)
    {
        AudioMixer* fresh = NewTestObject<AudioMixer>(true);
        fresh->SetName("Fresh");
        CHECK_EQUAL(-80.0f, fresh->GetSuspendThreshold());
        CHECK(fresh->GetEnableSuspend());
        // One capture spans both writes, so the count after the second write is the total for the
        // two. It stays at 1 because the first write leaves the mixer with an empty constant,
        // which the second one finds.
        logtest::LogCapture log;
        dynamic_array<std::uint8_t> first(kMemTempAlloc);
        WriteObjectToVector(*fresh, &first, kNoTransferInstructionFlags);
        CHECK_EQUAL(1u, Occurrences(log.Text(), "Unable to generate valid runtime data for serialization of AudioMixer: Fresh."));
        // Name (4 + 5, aligned to 12), three references and an empty list (40), the two
        // settings (8), and the empty constant: eleven empty arrays and the side-chain count.
        CHECK_EQUAL(size_t(12 + 40 + 8 + 48), first.size());
        dynamic_array<std::uint8_t> second(kMemTempAlloc);
        WriteObjectToVector(*fresh, &second, kNoTransferInstructionFlags);
        CHECK_EQUAL(1u, Occurrences(log.Text(), "Unable to generate valid runtime data"));
        // Equal bytes show that the fallback constant is stored the same way whether it was just
        // created or already there.
        CHECK(std::vector<std::uint8_t>(first.begin(), first.end()) == std::vector<std::uint8_t>(second.begin(), second.end()));
        // An empty constant has no groups: it never plays.
        CHECK(fresh->GetValidConstant() == nullptr);
        CHECK(log.Text().find("AudioMixer Fresh has damaged data and will not play: the mixer has no groups.") !=
              std::string::npos);
    }

    // The checks stand between stored data and the run time, which indexes its arrays by what the
    // constant says. Each case breaks one rule, and the log has to name that rule.
    TEST_FIXTURE(MixerAssetFixture, DamagedData_IsNamedOnceOnLoading_AndTheMixerNeverGetsARunTime)
    {
        struct Case
        {
            const char* rule;
            std::function<void(TestMixer&)> breakIt;
        };
        const Case cases[] = {
            {"the mixer has no snapshots",
             [](TestMixer& m) {
                 // The names go with the snapshots, so the name buffer agrees with the empty list
                 // and the missing snapshots are the rule that gets reported.
                 m.snapshots.clear();
                 m.snapshotNames.clear();
             }},
            {"group 0 must be the only root", [](TestMixer& m) { m.groups[0].parentConstantIndex = 1; }},
            {"snapshot 1 has 3 values, not 4",
             [](TestMixer& m) {
                 // The basic mixer has a single snapshot, so the whole constant is replaced first;
                 // only then is there a snapshot 1 to shorten from four values to three.
                 m = TwoSnapshots();
                 m.snapshots[1].values.resize(3);
             }},
        };
        for (const Case& c : cases)
        {
            StoredMixerAsset stored = Named("Broken");
            c.breakIt(stored.constant);
            // The capture must be in place before loading, because the damage is reported while
            // the mixer loads and not at its first use.
            logtest::LogCapture log;
            const mixertest::LoadedMixers loaded = LoadMixers({stored});
            REQUIRE CHECK(loaded.mixers.size() == 1 && loaded.mixers[0] != nullptr);
            AudioMixer& mixer = *loaded.mixers[0];
            const std::string message = std::string("AudioMixer Broken has damaged data and will not play: ") + c.rule + ".";
            CHECK_EQUAL(1u, Occurrences(log.Text(), message));
            // The repair of a mixer without snapshots leaves it starting in none.
            mixer.CheckConsistency();
            // For the case without snapshots the file still names path ID 500 as start snapshot,
            // though no such object is stored. The repair has no first snapshot to fall back on,
            // so the reference has to end as null.
            if (mixer.GetSnapshots().empty())
                CHECK(mixer.GetStartSnapshot().GetInstanceID() == 0);

            log.Clear();
            mixer.TransitionToSnapshot(mixer.GetStartSnapshot(), 1.0f);
            CHECK(!mixer.SetFloat("Volume", 0.0f));
            Frame(*manager, 1);
            // One message each for the transition, the SetFloat call and the manager's frame. The
            // log was cleared beforehand, so nothing from loading is counted.
            CHECK_EQUAL(3u, Occurrences(log.Text(), "Mixer is not initialized"));
            // The failed verdict is remembered, so later attempts report that the mixer is not
            // initialized and do not describe the damage again. Without that, a broken mixer would
            // repeat the long message in every frame.
            CHECK_EQUAL(0u, Occurrences(log.Text(), "damaged data"));
            CHECK(mixer.GetRuntime() == nullptr);
            CHECK(mixer.IsSuspended());
            // The mixer has to go before the next case. While loaded it stays registered, and its
            // own message in each frame would raise the next case's count from 3 to 4.
            Unload(loaded.path);
        }
    }

    TEST_FIXTURE(MixerAssetFixture, ExposedParameters_SetReadAndClear_UnknownNamesWarnAndChangeNothing)
    {
        StoredMixerAsset stored = Named("Mixer");
        stored.constant.exposedNames = {"MusicVolume"};
        // An exposed name maps to a position in the snapshot's values, here the third, which is -6
        // in the basic mixer.
        stored.constant.exposedIndices = {2};
        // A snapshot value of negative infinity is the run time's "no value".
        StoredMixerAsset unset = stored;
        unset.name = "Unset";
        unset.constant.snapshots[0].values[2] = -std::numeric_limits<float>::infinity();
        const mixertest::LoadedMixers loaded = LoadMixers({stored, unset});
        REQUIRE CHECK(loaded.mixers.size() == 2 && loaded.mixers[0] != nullptr && loaded.mixers[1] != nullptr);
        AudioMixer& mixer = *loaded.mixers[0];
        // The frame builds the run times and updates them once, which gives both mixers their live
        // values before they are read.
        Frame(*manager, 1);

        // The live value, which follows the snapshot until a script sets it.
        float value = 123.0f;
        CHECK(!loaded.mixers[1]->GetFloat("MusicVolume", &value));
        // The output keeps its old 123, so a caller may preset a default and ignore a failed read.
        CHECK_EQUAL(123.0f, value);
        CHECK(mixer.GetFloat("MusicVolume", &value));
        CHECK_EQUAL(-6.0f, value);
        CHECK(!mixer.GetFloat("MusicVolume", nullptr));

        // Set, it takes over at the next update.
        CHECK(mixer.SetFloat("MusicVolume", -20.0f));
        Frame(*manager, 1);
        CHECK(mixer.GetFloat("MusicVolume", &value));
        CHECK_EQUAL(-20.0f, value);
        // Goes to the snapshot that is already current, in no time at all. The value set by script
        // has to survive it: a parameter stays detached from snapshots until it is cleared.
        mixer.TransitionToSnapshot(mixer.GetSnapshots()[0], 0.0f);
        Frame(*manager, 1);
        CHECK_EQUAL(-20.0f, audio::mixer::GetLiveValue(*mixer.GetRuntime(), 2));

        struct Case
        {
            const char* name;
            std::function<bool(AudioMixer&)> call;
        };
        // Names match exactly: another case, a trailing space or an unknown word all miss.
        const Case unknown[] = {
            {"musicvolume", [](AudioMixer& m) { return m.SetFloat("musicvolume", 0.0f); }},
            {"Nope", [](AudioMixer& m) { return m.ClearFloat("Nope"); }},
            {"MusicVolume ", [](AudioMixer& m) {
                 float v = 5.0f;
                 // Reports true when the read succeeded or when it touched the output. The shared
                 // check below expects false, so it covers both promises at once.
                 return m.GetFloat("MusicVolume ", &v) || v != 5.0f;
             }},
        };
        for (const Case& c : unknown)
        {
            logtest::LogCapture log;
            CHECK(!c.call(mixer));
            CHECK_EQUAL(1u, Occurrences(log.Text(), std::string("Exposed name does not exist: ") + c.name));
            // The total shows that the warning is the only output, with no second message from the
            // frame or the run time.
            CHECK_EQUAL(1u, log.Count());
            // The frame matters because set and cleared values take effect at an update. Reading
            // at once could miss a change that a failed call had left pending.
            Frame(*manager, 1);
            CHECK(mixer.GetFloat("MusicVolume", &value));
            CHECK_EQUAL(-20.0f, value);
        }

        // Cleared: the parameter follows the snapshot again from the next update.
        CHECK(mixer.ClearFloat("MusicVolume"));
        Frame(*manager, 1);
        CHECK(mixer.GetFloat("MusicVolume", &value));
        CHECK_EQUAL(-6.0f, value);
    }

    TEST_FIXTURE(MixerAssetFixture, Snapshots_AreFoundByName_AnUnknownNameFallsBackToTheFirst_OrChangesNoMix)
    {
        const mixertest::LoadedMixers loaded = LoadMixers({Named("Mixer", TwoSnapshots())});
        REQUIRE CHECK(loaded.mixers.size() == 1 && loaded.mixers[0] != nullptr);
        AudioMixer& mixer = *loaded.mixers[0];
        AudioMixerSnapshot* first = loaded.Snapshot(0, 0);
        AudioMixerSnapshot* quiet = loaded.Snapshot(0, 1);
        REQUIRE CHECK(first != nullptr && quiet != nullptr);

        // A start snapshot that is gone is repaired to the first.
        mixer.SetStartSnapshot(nullptr);
        mixer.CheckConsistency();
        CHECK(mixer.GetStartSnapshot() == PPtr<AudioMixerSnapshot>(first));

        // Frames of half a second, from the test's time manager.
        mixer.TransitionToSnapshot(quiet, 1.0f);
        // The target changes with the call itself, while the live values move only as frames pass.
        CHECK_EQUAL(1, mixer.GetRuntime()->targetSnapshot);
        Frame(*manager, 1);
        // Half of the one-second transition has passed: -6 + 0.5 * (-30 - -6) = -18. The
        // comparison allows a small rounding error, whereas the end of the transition below must
        // land on -30 exactly.
        CHECK_CLOSE(-18.0f, audio::mixer::GetLiveValue(*mixer.GetRuntime(), 2), 1e-4f);
        Frame(*manager, 1);
        CHECK_EQUAL(-30.0f, audio::mixer::GetLiveValue(*mixer.GetRuntime(), 2));

        struct Lookup
        {
            const char* name;
            AudioMixerSnapshot* expected;
        };
        // Lookups compare whole names with case. The empty string finds nothing, and so does a
        // null name, which must not crash.
        const Lookup lookups[] = {{"Snapshot", first}, {"Quiet", quiet}, {"quiet", nullptr}, {"Quiet ", nullptr}, {"", nullptr}};
        for (const Lookup& l : lookups)
            CHECK(mixer.FindSnapshotFromName(l.name) == PPtr<AudioMixerSnapshot>(l.expected));
        CHECK(mixer.FindSnapshotFromName(nullptr).GetInstanceID() == 0);

        // Renamed, the asset no longer finds its entry in the constant.
        quiet->SetName("Zed");
        {
            logtest::LogCapture log;
            mixer.TransitionToSnapshot(quiet, 0.0f);
            CHECK_EQUAL(1u, Occurrences(log.Text(), "Snapshot name does not exist: Zed"));
            // The fallback is a real move: the mixer stood in snapshot 1 before the call and is in
            // snapshot 0 after it. A caller with a misspelled name therefore changes the sound.
            CHECK_EQUAL(0, mixer.GetRuntime()->targetSnapshot);
        }
        {
            // The unknown name sits between two good ones. The mix is refused as a whole, not
            // played with the remaining two or cut off at the gap, and the target stays where the
            // previous step left it.
            dynamic_array<PPtr<AudioMixerSnapshot> > three(kMemTempAlloc);
            three.push_back(PPtr<AudioMixerSnapshot>(first));
            three.push_back(PPtr<AudioMixerSnapshot>(quiet));
            three.push_back(PPtr<AudioMixerSnapshot>(first));
            const float weights[] = {1.0f, 1.0f, 1.0f};
            logtest::LogCapture log;
            mixer.SetWeightedMix(three, weights, 0.0f);
            CHECK_EQUAL(1u, Occurrences(log.Text(), "Snapshot name does not exist: Zed"));
            CHECK(!mixer.GetRuntime()->weightedMix);
            CHECK_EQUAL(0, mixer.GetRuntime()->targetSnapshot);
        }
        quiet->SetName("Quiet");
        dynamic_array<PPtr<AudioMixerSnapshot> > two(kMemTempAlloc);
        two.push_back(PPtr<AudioMixerSnapshot>(first));
        two.push_back(PPtr<AudioMixerSnapshot>(quiet));
        // The weights add up to 2, not 1, so they have to be normalised: (-6 * 1 + -30 * 1) / 2 =
        // -18. Plain summing would give -36.
        const float weights[] = {1.0f, 1.0f};
        mixer.SetWeightedMix(two, weights, 0.0f);
        CHECK(mixer.GetRuntime()->weightedMix);
        Frame(*manager, 1);
        CHECK_EQUAL(-18.0f, audio::mixer::GetLiveValue(*mixer.GetRuntime(), 2));
    }

    // A loop of mixers would feed a signal back into itself, so the setter checks for one before
    // it stores the group. The cases cover a loop over two mixers as well as a mixer routed into
    // its own group.
    TEST_FIXTURE(MixerAssetFixture, OutputRouting_IntoAnotherMixersGroup_LoopsAreRefused_NullIsTheDevice)
    {
        const mixertest::LoadedMixers loaded = LoadMixers({Named("A"), Named("B")});
        REQUIRE CHECK(loaded.mixers.size() == 2 && loaded.mixers[0] != nullptr && loaded.mixers[1] != nullptr);
        AudioMixer& a = *loaded.mixers[0];
        AudioMixer& b = *loaded.mixers[1];
        logtest::LogCapture log;
        a.SetOutputAudioMixerGroup(loaded.Group(1, 1));
        CHECK_EQUAL("", log.Text());
        CHECK(ParentGroupIs(a, KitGroup(b, 1)));

        struct Case
        {
            AudioMixer* mixer;
            AudioMixerGroup* group;
            const char* message;
        };
        // A already outputs into B. Walking from either of A's groups therefore leads to B, so B
        // is refused whichever group it picks. The last case ends at the first step, since the
        // group's owner is A itself.
        const Case refused[] = {
            {&b, loaded.Group(0, 0), "Cannot set Output Mixer for AudioMixer: B, creates curcular routing."},
            {&b, loaded.Group(0, 1), "Cannot set Output Mixer for AudioMixer: B, creates curcular routing."},
            {&a, loaded.Group(0, 1), "Cannot set Output Mixer for AudioMixer: A, creates curcular routing."},
        };
        for (const Case& c : refused)
        {
            // Kept to show that a refusal leaves the stored output alone: B keeps none and A keeps
            // B's group.
            const PPtr<AudioMixerGroup> before = c.mixer->GetOutputAudioMixerGroup();
            log.Clear();
            c.mixer->SetOutputAudioMixerGroup(c.group);
            CHECK_EQUAL(1u, Occurrences(log.Text(), c.message));
            CHECK(c.mixer->GetOutputAudioMixerGroup() == before);
        }
        // The kit's connections are checked apart from the stored references, because a refused
        // call could have moved the master group before giving up.
        CHECK(ParentGroupIs(a, KitGroup(b, 1)));
        CHECK_EQUAL("FX_UseVol", ParentName(MasterKitGroup(b)));

        log.Clear();
        a.SetOutputAudioMixerGroup(PPtr<AudioMixerGroup>());
        CHECK_EQUAL("", log.Text());
        CHECK_EQUAL("FX_UseVol", ParentName(MasterKitGroup(a)));
        // Freed of A, B may now output into A.
        b.SetOutputAudioMixerGroup(loaded.Group(0, 1));
        CHECK_EQUAL("", log.Text());
        CHECK(ParentGroupIs(b, KitGroup(a, 1)));
    }

    // Stored data bypasses the setter and its loop test, so loops can reach the run time through a
    // file. Both the routing and every walk along the outputs must then cope with a loop that does
    // not contain the mixer they started from.
    TEST_FIXTURE(MixerAssetFixture, StoredRouting_IsFollowed_ALoopInTheDataFallsBackToTheDevice_AndEndsTheLoopTest)
    {
        // A outputs into group 1 of B, while C and D output into each other's master group. A is
        // the control: its good routing must be followed although the same file holds a loop.
        std::vector<StoredMixerAsset> stored = {Named("A"), Named("B"), Named("C"), Named("D")};
        stored[0].outputMixer = 1;
        stored[0].outputGroup = 1;
        stored[2].outputMixer = 3;
        stored[3].outputMixer = 2;
        logtest::LogCapture log;
        const mixertest::LoadedMixers loaded = LoadMixers(stored);
        REQUIRE CHECK(loaded.mixers.size() == 4);
        // Every run time is built before any routing is examined, since an output can be connected
        // only when the receiving mixer has channel groups of its own.
        for (AudioMixer* mixer : loaded.mixers)
            REQUIRE CHECK(mixer != nullptr && mixer->EnsureValidRuntime());
        AudioMixer& a = *loaded.mixers[0];
        AudioMixer& c = *loaded.mixers[2];
        AudioMixer& d = *loaded.mixers[3];
        CHECK(ParentGroupIs(a, KitGroup(*loaded.mixers[1], 1)));
        CHECK(log.Text().find("Invalid AudioMixerGroup output for mixer: C, routing directly to device output.") !=
              std::string::npos);
        CHECK(log.Text().find("Invalid AudioMixerGroup output for mixer: D, routing directly to device output.") !=
              std::string::npos);
        CHECK(log.Text().find("for mixer: A,") == std::string::npos);
        CHECK_EQUAL("FX_UseVol", ParentName(MasterKitGroup(c)));
        CHECK_EQUAL("FX_UseVol", ParentName(MasterKitGroup(d)));

        // The walk from C's groups circles C and D; it ends there for A.
        CHECK(!AudioMixer::CheckForCyclicReferences(&a, loaded.Group(2, 1)));
        // The walk starts at D, the owner of that group, and follows D's stored output to C, which
        // is the mixer asked about. The stored references stay as they were, although the kit
        // connection fell back to the device.
        CHECK(AudioMixer::CheckForCyclicReferences(&c, loaded.Group(3, 0)));
        // A missing mixer or group cannot form a loop, so both count as fine. That is what lets a
        // caller pass a null group to clear an output.
        CHECK(!AudioMixer::CheckForCyclicReferences(nullptr, loaded.Group(3, 0)));
        CHECK(!AudioMixer::CheckForCyclicReferences(&a, nullptr));
        // Waking C follows its output chain round the loop once.
        a.ResumeProcessing();
        c.ResumeProcessing();
        CHECK(!c.IsSuspended() && !d.IsSuspended());
    }

    // A group asset finds its channel group through its identifier in the mixer's constant. A
    // clone is a new asset with a new identifier, and the constant holds no entry for it.
    TEST_FIXTURE(MixerAssetFixture, AClonedGroup_TakesANewIdentifier_SoAMixerRoutedToItFallsBackToTheDevice)
    {
        const mixertest::LoadedMixers loaded = LoadMixers({Named("A"), Named("B")});
        REQUIRE CHECK(loaded.mixers.size() == 2 && loaded.mixers[0] != nullptr && loaded.mixers[1] != nullptr);
        AudioMixerGroup* music = loaded.Group(1, 1);
        REQUIRE CHECK(music != nullptr);
        // Built first: a mixer's first run time sets up every mixer's output again.
        REQUIRE CHECK(loaded.mixers[0]->EnsureValidRuntime() && loaded.mixers[1]->EnsureValidRuntime());
        AudioMixerGroup* clone = dynamic_cast<AudioMixerGroup*>(CloneObject(*music));
        REQUIRE CHECK(clone != nullptr);
        CHECK(clone->GetGroupID().IsValid());
        CHECK(!(clone->GetGroupID() == music->GetGroupID()));
        // The clone still names B as its mixer, so the routing gets as far as B and fails there,
        // on the lookup of the group.
        CHECK(clone->GetAudioMixerReference() == music->GetAudioMixerReference());
        logtest::LogCapture log;
        loaded.mixers[0]->SetOutputAudioMixerGroup(clone);
        CHECK_EQUAL(1u, Occurrences(log.Text(), "Invalid AudioMixerGroup output for mixer: A, routing directly to device output."));
        CHECK_EQUAL("FX_UseVol", ParentName(MasterKitGroup(*loaded.mixers[0])));
        // The output is cleared before the clone is destroyed, so A does not keep a reference to a
        // dead object. The clone belongs to no file, so unloading the files would not destroy it
        // and the test does so itself.
        loaded.mixers[0]->SetOutputAudioMixerGroup(PPtr<AudioMixerGroup>());
        DestroySingleObject(clone);
    }

    TEST_FIXTURE(MixerAssetFixture, PartialPaths_FindGroupsInTreeOrder_AndGUIDListsCountEveryMatch)
    {
        const mixertest::LoadedMixers loaded = LoadMixers({Named("Mixer", FiveGroups())});
        REQUIRE CHECK(loaded.mixers.size() == 1 && loaded.mixers[0] != nullptr);
        AudioMixer& mixer = *loaded.mixers[0];
        struct Case
        {
            const char* subPath;
            std::vector<std::string> groups;
        };
        // The text is searched for anywhere in the full path, with case. "Mus" finds Drums as
        // well, because its path is /Master/Music/Drums. "Drums/" finds nothing, since a path has
        // no slash at its end and Drums has no children.
        const Case cases[] = {
            {"Mus", {"Music", "Drums"}},
            {"music", {"music"}},
            {"/Master/Music/Drums", {"Drums"}},
            {"/Master", {"Master", "Music", "Drums", "music", "SFX"}},
            {"Drums/", {}},
            {"MUS", {}},
        };
        for (const Case& c : cases)
        {
            dynamic_array<AudioMixerGroup*> found(kMemTempAlloc);
            found.push_back(nullptr); // emptied first
            mixer.FindGroupsWithPartialPath(c.subPath, found);
            const std::vector<std::string> names = Names(found);
            CHECK_EQUAL(c.groups.size(), names.size());
            for (size_t i = 0; i < c.groups.size() && i < names.size(); ++i)
                CHECK_EQUAL(c.groups[i], names[i]);
        }

        AudioMixerGroup* master = loaded.Group(0, 0);
        AudioMixerGroup* sfx = loaded.Group(0, 4);
        REQUIRE CHECK(master != nullptr && sfx != nullptr);
        struct ListCase
        {
            AudioMixerGroup* from;
            std::vector<NorvoGUID> guids;
            std::vector<std::string> groups;
        };
        // Results follow the tree and not the list: asking for SFX and then Master gives Master
        // first. A repeated identifier adds its group twice, and one that is unknown adds nothing.
        const ListCase lists[] = {
            {master, {MixerTestGUID(1, 1), MixerTestGUID(1, 1)}, {"Music", "Music"}},
            {master, {MixerTestGUID(1, 4), MixerTestGUID(1, 0)}, {"Master", "SFX"}},
            {sfx, {MixerTestGUID(1, 9)}, {}},
            {sfx, {}, {}},
        };
        for (const ListCase& l : lists)
        {
            dynamic_array<NorvoGUID> guids(kMemTempAlloc);
            for (const NorvoGUID& guid : l.guids)
                guids.push_back(guid);
            dynamic_array<AudioMixerGroup*> found(kMemTempAlloc);
            l.from->GetGroupInGUIDListRecursive(guids, found);
            const std::vector<std::string> names = Names(found);
            CHECK_EQUAL(l.groups.size(), names.size());
            for (size_t i = 0; i < l.groups.size() && i < names.size(); ++i)
                CHECK_EQUAL(l.groups[i], names[i]);
        }
    }

    TEST_FIXTURE(MixerAssetFixture, MuteAndSolo_ReachDescendants_AndAnySoloMutesEveryGroupOutsideTheSoloedBranches)
    {
        // Groups: 0 Master, 1 Music, 2 Drums (under Music), 3 music, 4 SFX.
        struct Case
        {
            std::vector<int> mute, solo;
            std::string muted; // one digit per group
        };
        // Mute spreads downwards: muting Music gives 01100. Any solo mutes whatever lies outside
        // the soloed branches: soloing Drums leaves it alone at 0, and its parents are flagged
        // too. Solo wins over mute: with Music muted but soloed beside SFX, the result is 10010,
        // so Music and Drums stay audible.
        const Case cases[] = {
            {{}, {}, "00000"},
            {{1}, {}, "01100"},
            {{0}, {}, "11111"},
            {{}, {2}, "11011"},
            {{4}, {1}, "10011"},
            {{1}, {1, 4}, "10010"},
        };
        std::vector<StoredMixerAsset> stored;
        // Each case gets a mixer of its own, and all of them share one file. The flags are set in
        // the constant, so they are tested as stored data that the new run time has to apply when
        // it is built.
        for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        {
            stored.push_back(Named(("Mixer" + std::to_string(i)).c_str(), FiveGroups()));
            for (int g : cases[i].mute)
                stored.back().constant.groups[g].mute = true;
            for (int g : cases[i].solo)
                stored.back().constant.groups[g].solo = true;
        }
        const mixertest::LoadedMixers loaded = LoadMixers(stored);
        REQUIRE CHECK_EQUAL(stored.size(), loaded.mixers.size());
        for (size_t i = 0; i < loaded.mixers.size(); ++i)
        {
            REQUIRE CHECK(loaded.mixers[i] != nullptr && loaded.mixers[i]->EnsureValidRuntime());
            std::string muted;
            for (int g = 0; g < 5; ++g)
                muted += loaded.mixers[i]->GetRuntime()->groupMuted[g] ? '1' : '0';
            CHECK_EQUAL(cases[i].muted, muted);
            // Sources meant for a muted group play into the holding group.
            CHECK_EQUAL(cases[i].muted[1] == '1' ? "MuteGroup" : "Music", GroupName(KitGroup(*loaded.mixers[i], 1)));
        }
    }

    // With audio disabled by the settings, a game runs the same scripts as usual. Calls must
    // therefore return neutral results without filling the log, while questions that the constant
    // or the assets can answer still get their answers.
    TEST_FIXTURE(MixerAssetFixture, AudioDisabled_EveryRunTimeOperationIsSilentAndNeutral_LookupsStillAnswer)
    {
        audiotest::StoredAudioSettings settings;
        settings.disableAudio = true;
        AudioManager* disabled = Load(settings);
        REQUIRE CHECK(disabled != nullptr && disabled->IsAudioDisabled());
        StoredMixerAsset stored = Named("Mixer", TwoSnapshots());
        stored.constant.exposedNames = {"MusicVolume"};
        stored.constant.exposedIndices = {2};
        // Captured before loading, so the empty log at the end covers loading and awakening as
        // well as the calls.
        logtest::LogCapture log;
        const mixertest::LoadedMixers loaded = LoadMixers({stored, Named("Other")});
        REQUIRE CHECK(loaded.mixers.size() == 2 && loaded.mixers[0] != nullptr);
        AudioMixer& mixer = *loaded.mixers[0];
        AudioMixerSnapshot* quiet = loaded.Snapshot(0, 1);

        float value = 3.0f;
        CHECK(!mixer.SetFloat("MusicVolume", 1.0f));
        CHECK(!mixer.ClearFloat("MusicVolume"));
        CHECK(!mixer.GetFloat("MusicVolume", &value));
        // An unknown name is not reported either: the missing run time ends the call before the
        // name is looked up.
        CHECK(!mixer.SetFloat("Unknown", 1.0f));
        CHECK_EQUAL(3.0f, value);
        CHECK(!mixer.EnsureValidRuntime());
        CHECK(mixer.GetFMODChannelGroup(MixerTestGUID(1, 1)) == nullptr);
        audio::mixer::VUInfo info;
        CHECK_EQUAL(0, mixer.GetGroupVUInfo(MixerTestGUID(1, 1), false, info));
        mixer.TransitionToSnapshot(quiet, 1.0f);
        mixer.SetCurrentSnapshot(quiet);
        dynamic_array<PPtr<AudioMixerSnapshot> > one(kMemTempAlloc);
        one.push_back(PPtr<AudioMixerSnapshot>(quiet));
        const float weight = 1.0f;
        mixer.SetWeightedMix(one, &weight, 1.0f);
        mixer.Update(0.5f);
        mixer.ResumeProcessing();
        mixer.UpdateMuteSolo();
        mixer.UpdateBypass();
        mixer.SetupGroups();
        mixer.SetOutputAudioMixerGroup(loaded.Group(1, 0));
        // The new output is dropped, not kept for later; the reference is still null after the
        // call.
        CHECK(mixer.GetOutputAudioMixerGroup().GetInstanceID() == 0);
        dynamic_array<AudioMixerGroup*> found(kMemTempAlloc);
        mixer.FindGroupsWithPartialPath("Mus", found);
        // "Mus" would match Music in this mixer. The list is empty because this search needs the
        // run time, unlike the lookups by identifier below.
        CHECK(found.empty());
        CHECK(mixer.IsSuspended());
        CHECK(mixer.GetRuntime() == nullptr);
        CHECK_EQUAL("", log.Text());

        CHECK(mixer.FindSnapshotFromName("Quiet") == PPtr<AudioMixerSnapshot>(quiet));
        CHECK_EQUAL("Music", std::string(mixer.GetGroupNameFromGUID(MixerTestGUID(1, 1)).c_str()));
        CHECK_EQUAL("/Master/Music", std::string(mixer.GetGroupPathFromGUID(MixerTestGUID(1, 1)).c_str()));
        CHECK_EQUAL("", std::string(mixer.GetGroupPathFromGUID(MixerTestGUID(1, 7)).c_str()));
        CHECK_EQUAL(1, mixer.GetSnapshotIndex(quiet));
    }

    // A mixer without input suspends to save work, so a source that starts to play has to wake it.
    // Otherwise its sound would go into a mixer that does not process.
    TEST_FIXTURE(MixerAssetFixture, ASourcePlaysIntoAMixerGroup_AndWakesTheSuspendedMixer)
    {
        const mixertest::LoadedMixers loaded = LoadMixers({Named("Mixer")});
        REQUIRE CHECK(loaded.mixers.size() == 1 && loaded.mixers[0] != nullptr);
        AudioMixer& mixer = *loaded.mixers[0];
        AudioMixerGroup* music = loaded.Group(0, 1);
        REQUIRE CHECK(music != nullptr);
        // Nothing plays into a new run time: it suspends at once.
        REQUIRE CHECK(mixer.EnsureValidRuntime());
        CHECK(mixer.IsSuspended());

        AudioSource& source = NewSource();
        // Samples at half of the 16-bit range give the mixer a clear signal; silence could let it
        // suspend again during the frames below.
        source.SetAudioClip(&NewClip(std::vector<std::int16_t>(4800, 16384)));
        source.SetOutputAudioMixerGroupInstanceID(music->GetInstanceID());
        source.Play();
        // The source's wet group is attached under the mixer's group, which brings the sound into
        // the mix.
        CHECK_EQUAL("Music", ParentName(source.GetWetGroup()));
        CHECK(!mixer.IsSuspended());
        Frame(*manager, 4);
        CHECK(!mixer.IsSuspended());
        source.Stop(true);

        // An instance ID that names no group routes the source as if it had none.
        source.SetOutputAudioMixerGroupInstanceID(loaded.Group(0, 1)->GetInstanceID() + 100000);
        source.Play();
        // The source falls back to the default group and does not stay under the mixer's group
        // that it used a moment ago.
        CHECK_EQUAL("FX_UseVol", ParentName(source.GetWetGroup()));
        source.Stop(true);
        source.Cleanup();
    }

    // A source wakes the mixers down its output chain up to one that has no
    // run time: nothing passes that one, so the mixers behind it stay asleep.
    TEST_FIXTURE(MixerAssetFixture, ASourceWakesTheOutputChain_UpToAMixerWithoutARunTime)
    {
        // The chain runs from A through Broken to C. Making group 1 the parent of group 0 breaks
        // the rule that group 0 is the root, so the middle mixer loads but gets no run time.
        std::vector<StoredMixerAsset> stored = {Named("A"), Named("Broken"), Named("C")};
        stored[1].constant.groups[0].parentConstantIndex = 1;
        stored[0].outputMixer = 1;
        stored[0].outputGroup = 1;
        stored[1].outputMixer = 2;
        stored[1].outputGroup = 1;
        logtest::LogCapture log;
        const mixertest::LoadedMixers loaded = LoadMixers(stored);
        REQUIRE CHECK(loaded.mixers.size() == 3 && loaded.mixers[0] != nullptr && loaded.mixers[1] != nullptr &&
                      loaded.mixers[2] != nullptr);
        AudioMixer& a = *loaded.mixers[0];
        AudioMixer& c = *loaded.mixers[2];
        REQUIRE CHECK(a.EnsureValidRuntime() && c.EnsureValidRuntime());
        REQUIRE CHECK(a.IsSuspended() && c.IsSuspended());

        // Loading reported the damage, and building A may have logged more, so the log is cleared
        // to count just what playing causes.
        log.Clear();
        AudioSource& source = NewSource();
        source.SetAudioClip(&NewClip(std::vector<std::int16_t>(4800, 16384)));
        source.SetOutputAudioMixerGroupInstanceID(loaded.Group(0, 1)->GetInstanceID());
        source.Play();
        CHECK(!a.IsSuspended());
        CHECK(c.IsSuspended());
        // Playing tries the broken mixer once and stops there. A second message would mean that it
        // was asked again on the way.
        CHECK_EQUAL(1u, Occurrences(log.Text(), "Mixer is not initialized"));
        source.Stop(true);
        source.Cleanup();
    }

    // The run time built again goes on from the snapshot the game moved to,
    // not from the start snapshot.
    TEST_FIXTURE(MixerAssetFixture,
                 KitRestart_DropsTheRunTime_KeepsTheConstant_AndTheNextFrameBuildsItAgainWhereTheMixStood)
    {
        // The restart tells scripts of the new configuration through the
        // engine assembly, as in the player.
        scriptingtest::EngineAssemblyScope engine;
        // A starts in its second snapshot, so the start snapshot and the one the test moves to
        // have different values, -30 and -6. With the same value for both, the restart could lose
        // the position unnoticed.
        std::vector<StoredMixerAsset> stored = {Named("A", TwoSnapshots()), Named("B")};
        stored[0].startSnapshot = 1;
        stored[0].outputMixer = 1;
        stored[0].outputGroup = 1;
        const mixertest::LoadedMixers loaded = LoadMixers(stored);
        REQUIRE CHECK(loaded.mixers.size() == 2 && loaded.mixers[0] != nullptr && loaded.mixers[1] != nullptr);
        AudioMixer& a = *loaded.mixers[0];
        // The manager's frame builds the run time and updates it.
        CHECK(a.GetRuntime() == nullptr);
        Frame(*manager, 1);
        REQUIRE CHECK(a.GetRuntime() != nullptr);
        CHECK_EQUAL(-30.0f, audio::mixer::GetLiveValue(*a.GetRuntime(), 2));
        // No frame follows before the restart, so the saved mix has to carry a target that the
        // live values have not yet been updated to.
        a.TransitionToSnapshot(loaded.Snapshot(0, 0), 0.0f);

        manager->ShutdownReinitializeAndReload();
        // The kit's objects die with the restart, so every mixer must have let go of its channel
        // groups by now.
        CHECK(a.GetRuntime() == nullptr && loaded.mixers[1]->GetRuntime() == nullptr);
        CHECK(a.GetValidConstant() != nullptr);
        Frame(*manager, 1);
        REQUIRE CHECK(a.GetRuntime() != nullptr);
        // The start snapshot would give 1 and a live value of -30. Target 0 and -6 show that the
        // saved mix was put back.
        CHECK_EQUAL(0, a.GetRuntime()->targetSnapshot);
        CHECK_EQUAL(-6.0f, audio::mixer::GetLiveValue(*a.GetRuntime(), 2));
        // The output is connected again as well, although the receiving mixer B was rebuilt in the
        // same restart.
        CHECK(ParentGroupIs(a, KitGroup(*loaded.mixers[1], 1)));
    }

    TEST_FIXTURE(MixerAssetFixture, Cleanup_TakesTheMixersThatOutputHere_AndDestructionUnregisters)
    {
        // The outputs form the chain A to B to C. The clean-up runs against it, from the mixer at
        // the end to those that feed it.
        std::vector<StoredMixerAsset> stored = {Named("A"), Named("B"), Named("C")};
        stored[0].outputMixer = 1;
        stored[1].outputMixer = 2;
        const int registered = manager->GetAudioMixerCount();
        const mixertest::LoadedMixers loaded = LoadMixers(stored);
        REQUIRE CHECK(loaded.mixers.size() == 3);
        for (AudioMixer* mixer : loaded.mixers)
            REQUIRE CHECK(mixer != nullptr && mixer->EnsureValidRuntime());
        CHECK_EQUAL(registered + 3, manager->GetAudioMixerCount());

        // Down the chain: C's clean-up reaches B, and B's reaches A.
        loaded.mixers[2]->Cleanup();
        for (AudioMixer* mixer : loaded.mixers)
        {
            // The constant goes along with the run time, unlike in a kit restart, so none of the
            // three can be rebuilt from what it still holds.
            CHECK(mixer->GetRuntime() == nullptr);
            CHECK(mixer->GetValidConstant() == nullptr);
        }
        logtest::LogCapture log;
        CHECK(!loaded.mixers[0]->SetFloat("Volume", 0.0f));
        CHECK_EQUAL(1u, Occurrences(log.Text(), "Mixer is not initialized"));

        DestroySingleObject(loaded.mixers[0]);
        // Cleaning up does not unregister a mixer: A still counted until it was destroyed, and B
        // and C remain. The files' unloading skips an ID whose object is already gone, so
        // destroying A here does not clash with it.
        CHECK_EQUAL(registered + 2, manager->GetAudioMixerCount());
    }

    // One value of the constant overwritten in place; an index outside the
    // snapshots or their values changes nothing.
    TEST_FIXTURE(MixerAssetFixture, PatchLiveLinkValue_OverwritesOneValueWithinTheConstant)
    {
        const mixertest::LoadedMixers loaded = LoadMixers({Named("Mixer", TwoSnapshots())});
        REQUIRE CHECK(loaded.mixers.size() == 1 && loaded.mixers[0] != nullptr);
        AudioMixer& mixer = *loaded.mixers[0];
        // The pointer is kept across all the patches and read again after each one, which holds
        // because values are overwritten in place and the constant is not built anew.
        const audio::mixer::AudioMixerConstant* constant = mixer.GetValidConstant();
        REQUIRE CHECK(constant != nullptr);
        REQUIRE CHECK_EQUAL(2u, constant->snapshotCount);
        const std::uint32_t values = constant->snapshots[1].valueCount;
        // The first case writes value 2, so at least three values must exist for it to be within
        // range.
        REQUIRE CHECK(values >= 3u);
        struct Case
        {
            // The refused cases sit right at the edges: snapshot 2 of two, parameter 4 of four,
            // and -1 for each. A negative index must be tested before it is turned into an
            // unsigned one.
            int snapshot;
            int parameter;
            bool patched;
        } const cases[] = {{1, 2, true},  {0, 0, true}, {2, 0, false}, {-1, 0, false}, {1, int(values), false},
                           {1, -1, false}};
        for (const Case& c : cases)
        {
            CHECK_EQUAL(c.patched, mixer.PatchLiveLinkValue(c.snapshot, c.parameter, 6.5f));
            if (c.patched)
                CHECK_EQUAL(6.5f, constant->snapshots[c.snapshot].values[c.parameter]);
        }
        // Value 1 lies beside the patched value 2 and keeps its stored 1, so the write did not
        // spill over.
        CHECK_EQUAL(1.0f, constant->snapshots[1].values[1]);
    }
}
