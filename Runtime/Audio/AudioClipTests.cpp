/*
 * Checks audio clips from their stored header fields through to a playable channel. The first
 * tests only set fields and read back derived values. The later ones write sample banks into
 * resource files, point a clip at a range of one, wake it and look at its load state, its log
 * lines and the samples it returns. Clips are woken directly, on a loading thread and then
 * adopted, or read back from a serialized file. Loads that finish in the background are waited for
 * with UpdateUntil, so a state read too early would still show a loading stage. The last tests
 * place files and links around a game's data folder to check which resources a stored clip may
 * open.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioTestFixtures.h"
#include "Runtime/Audio/sound/SoundTestFixture.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/File/AsyncReadManagerThreaded.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/TestMemoryHandler.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <string>
#include <vector>

namespace
{
    // A sawtooth that repeats every 64 samples and runs from -9600 to 9300 (63 * 300 - 9600), so
    // it never overflows 16 bits. Sample 0 is always -9600, which reads back as -9600 / 32768,
    // about -0.293; tests use that value to recognise this bank's data.
    std::vector<std::int16_t> ClipSamples(int count)
    {
        std::vector<std::int16_t> samples;
        for (int i = 0; i < count; ++i)
            samples.push_back(std::int16_t((i % 64) * 300 - 9600));
        return samples;
    }

    struct ClipFixture : SoundKitFixture
    {
        // The header describes 0.01 s of mono at 48000 Hz, or 480 samples, whatever the bank
        // holds. Everything is set before AwakeFromLoad, because waking is what opens the sound of
        // a preloaded clip; a resource or entry set later would miss that load. With preload off
        // the clip comes back still unloaded.
        AudioClip* NewClip(const StreamedResource& resource, bool preload = true, int entry = 0)
        {
            AudioClip* clip = NewTestObject<AudioClip>(true);
            clip->SetName("clip");
            clip->SetFormat(1, 48000, 16, 0.01f);
            clip->SetResource(resource);
            clip->SetSubsoundIndex(entry);
            clip->SetPreloadAudioData(preload);
            clip->AwakeFromLoad(kAwakeDefault);
            return clip;
        }
    };

    // Audio switched off through an audio manager in its context slot.
    struct DisabledAudioScope
    {
        // The slot's present manager is read in the initialiser, before the body overwrites the
        // slot, so the destructor can put it back.
        DisabledAudioScope() : saved(GetManagerPtrFromContext(ManagerContext::kAudioManager))
        {
            manager = static_cast<AudioManager*>(
                Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
            manager->SetDisableAudio(true);
            SetManagerPtrInContext(ManagerContext::kAudioManager, manager);
        }
        ~DisabledAudioScope()
        {
            // The slot gets its old manager back first, so it never points at a destroyed object.
            SetManagerPtrInContext(ManagerContext::kAudioManager, saved);
            DestroySingleObject(manager);
        }
        // Held only to be put back; this scope destroys just the manager it produced itself.
        Object* saved;
        AudioManager* manager;
    };

    using audiotest::PersistenceScope;

    // A game's data folder made the current one, as the player makes it,
    // beside a folder that is not the game's, with the links a downloaded
    // game may hold.
    struct LinkedGameFolders
    {
        // Both folders hold the same valid bank, so when a clip outside the data folder is
        // refused, the cause is where the file lies and not what it contains. The root should be a
        // fresh folder: creating a link whose name already exists throws.
        LinkedGameFolders(const std::string& root, const std::vector<std::uint8_t>& bank)
            : data(root + "/Data"), other(root + "/Other")
        {
            std::filesystem::create_directories(data);
            std::filesystem::create_directories(other + "/deep");
            for (const std::string& path : {data + "/clip.resource", other + "/secret.resource"})
                std::ofstream(path, std::ios::binary)
                    .write(reinterpret_cast<const char*>(bank.data()), std::streamsize(bank.size()));
            std::filesystem::create_directory_symlink(other, data + "/elsewhere");
            std::filesystem::create_symlink(other + "/secret.resource", data + "/linked.resource");
            // Shows the gap between resolving a path by text and on disk. For
            // hop/../secret.resource, cancelling "hop/.." as text leaves Data/secret.resource,
            // which does not exist; following the link first goes to Other/deep, and its parent
            // holds the real Other/secret.resource.
            std::filesystem::create_directory_symlink(other + "/deep", data + "/hop");
            // A link to itself never resolves: opening anything through it fails with too many
            // levels of links.
            std::filesystem::create_symlink(data + "/loop", data + "/loop");
            // No regular file of the game: a pipe, a link to a device, and
            // a link to a deleted bank the player holds open.
            mkfifo((data + "/pipe.resource").c_str(), 0600);
            std::filesystem::create_symlink("/dev/zero", data + "/zero.resource");
            const std::string held = other + "/held.resource";
            std::ofstream(held, std::ios::binary)
                .write(reinterpret_cast<const char*>(bank.data()), std::streamsize(bank.size()));
            // The descriptor must be open before the unlink. It keeps the file's data alive once
            // the name is gone, and the link through /proc/self/fd leads to that data for as long
            // as the descriptor stays open.
            heldDescriptor = open(held.c_str(), O_RDONLY | O_CLOEXEC);
            unlink(held.c_str());
            std::filesystem::create_symlink("/proc/self/fd/" + std::to_string(heldDescriptor), data + "/held.resource");
            // Saved before the change so the destructor can return to it. Relative names such as
            // "clip.resource" resolve against the data folder while this object lives.
            saved = File::GetCurrentDirectory();
            File::SetCurrentDirectory(data);
        }
        ~LinkedGameFolders()
        {
            // The current directory is process-wide, so leaving it changed would alter how later
            // tests resolve relative paths.
            File::SetCurrentDirectory(saved);
            close(heldDescriptor);
        }
        std::string data, other, saved;
        int heldDescriptor = -1;
    };
}

SUITE(AudioClipTests)
{
    // Nothing is set on the clip, so these are the values a clip has before any header is read.
    // With no resource named, asking for a channel gives an invalid one rather than an error.
    TEST_FIXTURE(TestFixtureBase, NewClip_HasTheDefaultsAndOpensAsASample)
    {
        AudioClip* clip = NewTestObject<AudioClip>(true);
        CHECK_EQUAL(0, clip->GetLoadTypeValue());
        CHECK_EQUAL(0, clip->GetChannelCount());
        CHECK(clip->GetPreloadAudioData());
        CHECK(!clip->GetLoadInBackground());
        CHECK(clip->GetResource().m_Source.empty());
        CHECK_EQUAL(0x152u, clip->CalculateFMODMode());
        CHECK_EQUAL(0u, clip->CalculateFlags());
        CHECK_EQUAL(int(SoundHandleShared::kUnloaded), int(clip->GetLoadState()));
        CHECK(!clip->AllocateChannel(false, 0).IsValid());
    }

    TEST_FIXTURE(TestFixtureBase, KitMode_FollowsLoadTypeChannelsLengthAndCompression)
    {
        // The rows work in groups that differ in little. Rows one and two change only the length,
        // 0.4 to 0.5 s, and both mode and flags change, so the limit lies between them, with 0.5
        // on the long side. Rows three and four change only the compression. The last row gives a
        // load type that no other row uses and still expects a defined mode.
        struct Case
        {
            int channels;
            float length;
            int loadType;
            int compression;
            bool tracker;
            bool background;
            std::uint32_t mode;
            std::uint32_t flags;
        };
        const Case cases[] = {
            {2, 0.4f, 2, 0, false, false, 0x252, 0},
            {2, 0.5f, 2, 0, false, false, 0x0D2, 2},
            {6, 1.0f, 1, 1, false, false, 0x0D2, 2},
            {6, 1.0f, 1, 0, false, false, 0x252, 0},
            {1, 1.0f, 0, 5, false, false, 0x132, 0},
            {1, 1.0f, 0, 0, false, true, 0x10152, 0},
            {1, 1.0f, 1, 0, true, false, 0x4252, 2},
            {1, 1.0f, 7, 0, false, false, 0x052, 0},
        };
        // One clip serves all rows, so each row sets all five inputs; one left out would carry
        // over from the row before.
        AudioClip* clip = NewTestObject<AudioClip>(true);
        for (const Case& test : cases)
        {
            clip->SetFormat(test.channels, 44100, 16, test.length);
            clip->SetLoadType(test.loadType);
            clip->SetCompressionFormat(test.compression);
            clip->SetTrackerFormat(test.tracker);
            clip->SetLoadInBackground(test.background);
            CHECK_EQUAL(test.mode, clip->CalculateFMODMode());
            CHECK_EQUAL(test.flags, clip->CalculateFlags());
        }
    }

    TEST_FIXTURE(TestFixtureBase, TrackerMusicInTheBackground_BlocksAndSaysSo)
    {
        AudioClip* clip = NewTestObject<AudioClip>(true);
        clip->SetTrackerFormat(true);
        clip->SetLoadInBackground(true);
        logtest::LogCapture log;
        // The capture has to exist before this call, since the message is logged while the mode is
        // worked out. Of the two conflicting requests the tracker bit stays and the background
        // bit, 0x10000, is dropped.
        std::uint32_t mode = clip->CalculateFMODMode();
        CHECK_EQUAL(0x4000u, mode & 0x4000u);
        CHECK_EQUAL(0u, mode & 0x10000u);
        CHECK(log.Text().find("At present background loading of tracked music files is not supported") != std::string::npos);
    }

    TEST_FIXTURE(TestFixtureBase, StoredHeaders_AnswerQueriesWithoutOverflowing)
    {
        struct Case
        {
            int frequency;
            int bits;
            float length;
            std::uint32_t samples;
            int bitRate;
        };
        // Row one is the plain case: 44100 * 2.0 = 88200 samples and 44100 * 16 = 705600 bits per
        // second. In row two both products are far too large, as 2000000000 * 32 is 64000000000,
        // so each is held at its type's maximum. A negative rate gives zero samples, because the
        // count is unsigned, but keeps its sign in the bit rate. A length that is not a number
        // also counts as zero samples.
        const Case cases[] = {
            {44100, 16, 2.0f, 88200, 705600},
            {2000000000, 32, 1e30f, 0xFFFFFFFFu, 2147483647},
            {-48000, 16, 1.0f, 0, -768000},
            {48000, 16, std::numeric_limits<float>::quiet_NaN(), 0, 768000},
        };
        AudioClip* clip = NewTestObject<AudioClip>(true);
        for (const Case& test : cases)
        {
            clip->SetFormat(1, test.frequency, test.bits, test.length);
            CHECK_EQUAL(test.samples, clip->GetSampleCount());
            CHECK_EQUAL(test.bitRate, clip->GetBitRate());
        }
    }

    TEST(Extensions_AreMatchedWhateverTheirCase_AndMpegIsNotPlayedFromDownloads)
    {
        struct Case
        {
            const char* extension;
            int type;
            bool supported;
        };
        // Type and support are separate answers: the two MPEG extensions are recognised as type 13
        // yet reported as unsupported. An unknown or empty extension gives type 0 and is
        // unsupported too.
        const Case cases[] = {{"MP3", 13, false}, {"Mp2", 13, false}, {"OGG", 14, true}, {"wav", 20, true},
                              {"it", 10, true},   {"XM", 21, true},   {"s3m", 17, true}, {"mod", 12, true},
                              {"aiff", 0, false}, {"", 0, false}};
        for (const Case& test : cases)
        {
            CHECK_EQUAL(test.type, AudioClip::GetFormatFromExtension(test.extension));
            CHECK_EQUAL(test.supported, AudioClip::IsFormatSupportedByPlatform(test.extension));
        }
    }

    TEST_FIXTURE(ClipFixture, PreloadedClip_OpensItsSoundOnAwake_AndAnswersQueriesFromItsHeader)
    {
        AudioClip* clip = NewClip(WriteResource("res", Bank16({ClipSamples(480)}), 100));
        CHECK_EQUAL(int(SoundHandleShared::kLoaded), int(clip->GetLoadState()));
        // The header says 0.01 s at 48000 Hz whatever the sound holds.
        CHECK_EQUAL(480u, clip->GetSampleCount());
        // The length is set in seconds but returned in milliseconds: 0.01 s reads as 10.
        CHECK_CLOSE(10.0f, clip->GetLength(), 1e-4f);
        CHECK_EQUAL(16 * 48000, clip->GetBitRate());
        CHECK(clip->GetSoundSize() > 0);
        float samples[2] = {};
        CHECK(clip->GetData(samples, 2, 0));
        // Samples come back as floats scaled by 32768, and the first one shows that reading began
        // at the bank's first sample and not somewhere in the bytes around it.
        CHECK_CLOSE(-9600.0f / 32768.0f, samples[0], 1e-7f);
        SoundChannel channel = clip->AllocateChannel(false, 0);
        CHECK(channel.IsValid());
    }

    // The return value says whether the call changed something, so a second load or a second
    // unload answers false. A preloaded clip answers false to both, and only its refused unload is
    // checked for a message.
    TEST_FIXTURE(ClipFixture, LoadAndUnloadOnRequest_AnswerOnceEach)
    {
        AudioClip* onRequest = NewClip(WriteResource("res", Bank16({ClipSamples(480)})), false);
        CHECK_EQUAL(int(SoundHandleShared::kUnloaded), int(onRequest->GetLoadState()));
        CHECK(onRequest->LoadAudioData());
        CHECK_EQUAL(int(SoundHandleShared::kLoaded), int(onRequest->GetLoadState()));
        CHECK(!onRequest->LoadAudioData());
        CHECK(onRequest->UnloadAudioData());
        CHECK(!onRequest->UnloadAudioData());
        // The state is read only after disposed sounds are flushed, so the test makes no claim
        // about what it is between the unload and the flush.
        manager->FlushDisposedSounds();
        CHECK_EQUAL(int(SoundHandleShared::kUnloaded), int(onRequest->GetLoadState()));

        AudioClip* preloaded = NewClip(WriteResource("res2", Bank16({ClipSamples(480)})), true);
        CHECK(!preloaded->LoadAudioData());
        logtest::LogCapture log;
        CHECK(!preloaded->UnloadAudioData());
        CHECK_EQUAL(0u, log.Text().find("Currently only clips that are not pre-loaded can be unloaded via UnloadAudioData().\n"));
    }

    TEST_FIXTURE(ClipFixture, DisabledAudio_GivesNeutralAnswers)
    {
        // Made while the fixture's own manager is still in the slot and with preload off, so no
        // sound is open when audio is switched off.
        AudioClip* clip = NewClip(WriteResource("res", Bank16({ClipSamples(480)})), false);
        DisabledAudioScope disabled;
        // With audio disabled, load and unload both report success though no sound is opened, so a
        // script waiting on the answer carries on. The calls that would need a real sound answer
        // false, zero or an invalid channel.
        CHECK(clip->LoadAudioData());
        CHECK(clip->UnloadAudioData());
        CHECK(!clip->LoadSound());
        CHECK(!clip->AllocateChannel(false, 0).IsValid());
        CHECK_EQUAL(0u, clip->GetSoundSize());
        float samples[1];
        CHECK(!clip->GetData(samples, 1, 0));
    }

    TEST_FIXTURE(ClipFixture, ScriptChangedClips_AreListedOnceAndLeaveTheListOnUnload)
    {
        AudioClip* clip = NewClip(WriteResource("res", Bank16({ClipSamples(480)})), false);
        CHECK(clip->LoadAudioData());
        const float in[2] = {0.5f, 0.5f};
        // Writing samples is what puts the clip on the list of modified clips. Unloading drops the
        // changed samples, so the clip must leave the list as well.
        CHECK(clip->SetData(in, 2, 0));
        CHECK(clip->m_ModifiedClipsNode.IsInList());
        CHECK(clip->UnloadAudioData());
        CHECK(!clip->m_ModifiedClipsNode.IsInList());
    }

    TEST_FIXTURE(ClipFixture, DamagedResourceRanges_AreRefusedWithAClearError)
    {
        std::vector<std::uint8_t> bank = Bank16({ClipSamples(480)});
        StreamedResource good = WriteResource("res", bank, 8);
        StreamedResource pastEnd = good;
        // The start itself lies beyond the end of the file, whereas the next case starts inside
        // the file and only its size runs past the end.
        pastEnd.m_Offset = bank.size() + 100;
        StreamedResource tooLong = good;
        tooLong.m_Size = bank.size() * 4;
        std::vector<std::uint8_t> broken = bank;
        // Only the first byte of the bank changes, so the range still fits the file. The failure
        // therefore comes from opening the bank and carries a different message from the range
        // cases.
        broken[0] = 'X';
        StreamedResource badBank = WriteResource("broken", broken);
        StreamedResource huge = good;
        // The low 32 bits are zero, so an offset cut to 32 bits would look like the start of the
        // file, and one read as a signed 64-bit number would be negative. It must be refused as
        // out of range, not wrapped into it.
        huge.m_Offset = 0xFFFFFFFF00000000ull;
        struct Case
        {
            StreamedResource resource;
            const char* message;
        };
        const Case cases[] = {
            {pastEnd, "which holds"},
            {tooLong, "which holds"},
            {huge, "which holds"},
            {badBank, "Error: Cannot create FMOD::Sound instance for resource"},
        };
        for (const Case& test : cases)
        {
            logtest::LogCapture log;
            AudioClip* clip = NewClip(test.resource);
            CHECK_EQUAL(int(SoundHandleShared::kUnloaded), int(clip->GetLoadState()));
            CHECK(log.Text().find(test.message) != std::string::npos);
            CHECK(!clip->AllocateChannel(false, 0).IsValid());
            // A refused sound leaves the header alone: 0.01 s at 48000 Hz still answers 480.
            CHECK_EQUAL(480u, clip->GetSampleCount());
        }
    }

    TEST_FIXTURE(ClipFixture, ADamagedEntryOfABank_FailsItsClipWithAClearError_AndTheBanksOtherEntriesPlay)
    {
        // The bank opens; its entry 1 is a WAV whose data runs past its file.
        std::vector<std::uint8_t> damaged = audiokit_testing::MakeWav16(1, 48000, ClipSamples(480));
        // In a plain 44-byte WAV header, byte 43 is the top byte of the little-endian data size.
        // The 480 samples take 960 bytes, 0x3C0, and this turns the size into 0x7F0003C0, far more
        // than the entry holds.
        damaged[43] = 0x7F;
        std::vector<audiokit_testing::BankEntry> entries(3);
        for (audiokit_testing::BankEntry& entry : entries)
        {
            entry.channels = 1;
            entry.rate = 48000;
            entry.data = audiokit_testing::MakeWav16(1, 48000, ClipSamples(480));
        }
        entries[1].data = damaged;
        const StreamedResource resource = WriteResource("entries", audiokit_testing::MakeBank(entries));
        // The damaged entry sits between two good ones, so a failure that spread to the entries
        // before or after it would show up here.
        for (const int entry : {0, 1, 2})
        {
            logtest::LogCapture log;
            AudioClip* clip = NewClip(resource, true, entry);
            if (entry == 1)
            {
                CHECK_EQUAL(int(SoundHandleShared::kUnloaded), int(clip->GetLoadState()));
                CHECK(log.Text().find("Error: Cannot create FMOD::Sound instance for resource " +
                                      std::string(resource.m_Source.c_str())) != std::string::npos);
                CHECK(!clip->AllocateChannel(false, 0).IsValid());
                continue;
            }
            CHECK_EQUAL(int(SoundHandleShared::kLoaded), int(clip->GetLoadState()));
            CHECK_EQUAL(std::string(), log.Text());
            CHECK(clip->AllocateChannel(false, 0).IsValid());
        }
        // Opened on a loading thread and adopted: the same.
        for (const int entry : {0, 1, 2})
        {
            logtest::LogCapture log;
            AudioClip* threaded = NewTestObject<AudioClip>(true);
            threaded->SetFormat(1, 48000, 16, 0.01f);
            threaded->SetResource(resource);
            threaded->SetSubsoundIndex(entry);
            std::thread loader([threaded] { threaded->AwakeFromLoadThreaded(); });
            // Joined before the main thread wakes the clip, so the two halves of the load never
            // run at once and the order is the same on every run.
            loader.join();
            threaded->AwakeFromLoad(kAwakeLoadedFromFileOnThread);
            // A damaged entry may end as failed here, while the same entry opened on the main
            // thread ends as unloaded. The wait below accepts either, so it stops on failure
            // instead of running until it gives up.
            const SoundHandleShared::LoadState ending = entry == 1 ? SoundHandleShared::kFailed
                                                                   : SoundHandleShared::kLoaded;
            CHECK(UpdateUntil([&] {
                return threaded->GetLoadState() == ending || threaded->GetLoadState() == SoundHandleShared::kUnloaded;
            }));
            CHECK_EQUAL(entry == 1, log.Text().find("Error: Cannot create FMOD::Sound instance for resource " +
                                                    std::string(resource.m_Source.c_str())) != std::string::npos);
            CHECK_EQUAL(entry != 1, threaded->AllocateChannel(false, 0).IsValid());
        }
    }

    TEST_FIXTURE(ClipFixture, ResourcesPastFourGigabytes_AreReadAtTheirFullOffset)
    {
        // A sparse file: the bank starts just past 2^32 bytes.
        std::vector<std::uint8_t> bank = Bank16({ClipSamples(480)});
        std::string path = folder / "big.resource";
        // 4294967296 + 64 = 4294967360. Cut to 32 bits this becomes 64, which lies in the file's
        // empty stretch of zeros, so a shortened offset would find no bank there and the load
        // would fail.
        std::uint64_t offset = (std::uint64_t(1) << 32) + 64;
        FILE* file = std::fopen(path.c_str(), "wb");
        REQUIRE CHECK(file != nullptr);
        bool written = fseeko(file, off_t(offset), SEEK_SET) == 0 && std::fwrite(bank.data(), 1, bank.size(), file) == bank.size();
        std::fclose(file);
        REQUIRE CHECK(written);
        StreamedResource resource;
        resource.m_Source = path.c_str();
        resource.m_Offset = offset;
        resource.m_Size = bank.size();
        // Opened on the main thread, and on a loading thread and adopted.
        AudioClip* clip = NewClip(resource);
        CHECK_EQUAL(int(SoundHandleShared::kLoaded), int(clip->GetLoadState()));
        CHECK_EQUAL(480u, SoundHandleAPI::GetLengthPCM(clip->GetSoundHandle()));

        AudioClip* threaded = NewTestObject<AudioClip>(true);
        threaded->SetFormat(1, 48000, 16, 0.01f);
        threaded->SetResource(resource);
        std::thread loader([threaded] { threaded->AwakeFromLoadThreaded(); });
        loader.join();
        threaded->AwakeFromLoad(kAwakeLoadedFromFileOnThread);
        // Adopting the sound does not finish it: right after the wake the clip is still loading,
        // and only the updates below bring it to loaded.
        CHECK_EQUAL(int(SoundHandleShared::kLoadingFSB), int(threaded->GetLoadState()));
        CHECK(UpdateUntil([&] { return threaded->GetLoadState() == SoundHandleShared::kLoaded; }));
        CHECK_EQUAL(480u, SoundHandleAPI::GetLengthPCM(threaded->GetSoundHandle()));
        std::remove(path.c_str());
    }

    TEST_FIXTURE(ClipFixture, ClipFromASerializedFile_PlaysItsBankEntryFromAResourceFile)
    {
        PersistenceScope persistence;
        // The resource file exists only in the virtual file system.
        TestMemoryHandler memory("audioclipvfs:");
        GetFileSystem().MountHandler(&memory);
        // The entries differ in length so the chosen one can be told apart: entry 1 has 480
        // samples, and playing entry 0 by mistake would give 100.
        std::vector<std::uint8_t> bank = Bank16({ClipSamples(100), ClipSamples(480)});
        std::string resourceBytes(32, '\0');
        resourceBytes.append(bank.begin(), bank.end());
        memory.SetContents("audioclipvfs:data/sharedassets0.resource", resourceBytes);
        StreamedResource resource;
        resource.m_Source = "audioclipvfs:data/sharedassets0.resource";
        // Skips the 32 filler bytes put before the bank, so a clip that ignored its offset would
        // not find the bank's start.
        resource.m_Offset = 32;
        resource.m_Size = bank.size();

        AudioClip* stored = NewTestObject<AudioClip>(true);
        stored->SetName("Stored");
        stored->SetFormat(1, 48000, 16, 0.01f);
        stored->SetSubsoundIndex(1);
        stored->SetResource(resource);
        SerializedFileBuilder file;
        file.AddType(AudioClip::kClassID);
        file.AddObject(7, *stored);
        std::string assetsPath = "audioclipfile/sharedassets0.assets";
        // Beside its resource: a clip's resource lies inside the game.
        const dynamic_array<std::uint8_t> built = file.Build();
        REQUIRE CHECK(!built.empty());
        memory.SetContents("audioclipvfs:data/sharedassets0.assets", std::string(built.begin(), built.end()));
        PersistentManager& persistent = GetPersistentManager();
        // The assets file is asked for by a name that exists nowhere on disk; the remap sends it
        // to the copy in memory. It has to be in place before the instance ID is used to read the
        // object.
        persistent.SetPathRemap(assetsPath, "audioclipvfs:data/sharedassets0.assets");

        int instanceID = persistent.GetInstanceIDFromPathAndFileID(assetsPath, 7);
        AudioClip* loaded = dynamic_cast<AudioClip*>(ReadObjectFromPersistentManager(instanceID));
        REQUIRE CHECK(loaded != nullptr);
        CHECK_EQUAL(std::string("Stored"), std::string(loaded->GetName()));
        CHECK(loaded->GetResource() == resource);
        CHECK(UpdateUntil([&] { return loaded->GetLoadState() == SoundHandleShared::kLoaded; }));
        CHECK_EQUAL(480u, SoundHandleAPI::GetLengthPCM(loaded->GetSoundHandle()));
        SoundChannel channel = loaded->AllocateChannel(false, 0);
        REQUIRE CHECK(channel.IsValid());
        channel->Stop();

        CHECK(memory.Events().size() >= 2);

        // Data a script changed is read again from the file when play ends.
        const float silence[4] = {};
        CHECK(loaded->SetData(silence, 4, 0));
        // Starts at 1 so that a read which writes nothing cannot pass for the silence expected
        // next.
        float samples[1] = {1.0f};
        loaded->GetData(samples, 1, 0);
        CHECK_EQUAL(0.0f, samples[0]);
        // Leaving play mode takes the clip off the modified list and starts a fresh load. The wait
        // is needed before reading, and the sample then is the bank's -9600 / 32768 again, not the
        // silence written above.
        GlobalCallbacks::Get().exitPlayMode.Invoke();
        CHECK(!loaded->m_ModifiedClipsNode.IsInList());
        CHECK(UpdateUntil([&] { return loaded->GetLoadState() == SoundHandleShared::kLoaded; }));
        loaded->GetData(samples, 1, 0);
        CHECK_CLOSE(-9600.0f / 32768.0f, samples[0], 1e-7f);
        // A damaged copy of the same file is refused with the kit's error.
        resourceBytes[32] = 'X';
        memory.SetContents("audioclipvfs:data/sharedassets0.resource", resourceBytes);
        {
            logtest::LogCapture log;
            AudioClip* damaged = NewClip(resource);
            CHECK_EQUAL(int(SoundHandleShared::kUnloaded), int(damaged->GetLoadState()));
            CHECK(log.Text().find("Error: Cannot create FMOD::Sound instance for resource audioclipvfs:data/sharedassets0.resource") !=
                  std::string::npos);
        }

        // The clip goes first, then the stream it was read from, then the disposed sounds are
        // flushed. Unmounting comes last because the handler is a local object that holds the
        // bytes those sounds were opened from.
        DestroySingleObject(loaded);
        persistent.UnloadStream(assetsPath, true);
        persistent.SetPathRemap(assetsPath, std::string());
        manager->FlushDisposedSounds();
        GetFileSystem().UnmountHandler(&memory);
    }

    // Clips loaded from a file of the data folder as the player loads them:
    // a resource that leads out of the game, however it is spelled or
    // linked, is never opened, and its clip is named.
    TEST_FIXTURE(ClipFixture, StoredResourcesOutsideTheGame_AreRefusedWithALineNamingTheClip)
    {
        PersistenceScope persistence;
        const std::vector<std::uint8_t> bank = Bank16({ClipSamples(480)});
        LinkedGameFolders game(folder.Path(), bank);
        struct Case
        {
            std::int64_t pathID;
            const char* name;
            std::string source;
            bool loads;
        };
        // The first row is the control, a plain file inside the data folder that must load without
        // being named in the log. The others reach outside by absolute path, by climbing or
        // through a link, or name something that is not a regular file. A pipe matters because
        // opening one for reading can block until a writer appears, and the zero device because it
        // never ends.
        const Case cases[] = {
            {2, "inside", "clip.resource", true},
            {3, "absolute", game.other + "/secret.resource", false},
            {4, "climbing", "../Other/secret.resource", false},
            {5, "folder link", "elsewhere/secret.resource", false},
            {6, "file link", "linked.resource", false},
            {7, "link then up", "hop/../secret.resource", false},
            {8, "loop", "loop/clip.resource", false},
            {9, "pipe", "pipe.resource", false},
            {10, "device link", "zero.resource", false},
            {11, "deleted bank held open", "held.resource", false},
        };
        SerializedFileBuilder file;
        file.AddType(AudioClip::kClassID);
        for (const Case& c : cases)
        {
            StreamedResource resource;
            resource.m_Source = c.source.c_str();
            resource.m_Size = bank.size();
            AudioClip* stored = NewTestObject<AudioClip>(true);
            stored->SetName(c.name);
            stored->SetFormat(1, 48000, 16, 0.01f);
            stored->SetPreloadAudioData(true);
            stored->SetResource(resource);
            file.AddObject(c.pathID, *stored);
        }
        REQUIRE CHECK(file.WriteToFile(game.data + "/clips.assets"));
        PersistentManager& persistent = GetPersistentManager();
        std::vector<AudioClip*> clips;
        for (const Case& c : cases)
        {
            logtest::LogCapture log;
            // A relative name, found because the data folder is the current directory.
            const int instanceID = persistent.GetInstanceIDFromPathAndFileID("clips.assets", c.pathID);
            AudioClip* loaded = dynamic_cast<AudioClip*>(ReadObjectFromPersistentManager(instanceID));
            REQUIRE CHECK(loaded != nullptr);
            clips.push_back(loaded);
            const std::string line = std::string("AudioClip '") + c.name + "' names the resource '" + c.source + "'";
            const bool named = log.Text().find(line) != std::string::npos;
            if (c.loads)
                CHECK(UpdateUntil([&] { return loaded->GetLoadState() == SoundHandleShared::kLoaded; }));
            else
            {
                CHECK_EQUAL(int(SoundHandleShared::kUnloaded), int(loaded->GetLoadState()));
                CHECK(!loaded->AllocateChannel(false, 0).IsValid());
                // The refused name is removed from the clip, not merely left unopened.
                CHECK(loaded->GetResource().m_Source.empty());
            }
            // The log line is expected exactly when the clip is refused, so the two values being
            // equal is the failure. The check inside can never pass; it is there to print which
            // case went wrong and what was expected of it.
            if (named == c.loads)
                CHECK_EQUAL(c.name, c.loads ? "loaded" : "refused with its name");
        }
        // Their paths are the data folder's: none outlives it.
        for (AudioClip* clip : clips)
            DestroySingleObject(clip);
        persistent.UnloadStream("clips.assets", true);
        manager->FlushDisposedSounds();
    }

    // A clip opens its resource again on every reload: while the name is
    // swapped between the game's bank and a link to one outside, no reload
    // plays the outside bank.
    TEST_FIXTURE(ClipFixture, StoredResourceSwappedForALinkBetweenReloads_IsNeverReadOutside)
    {
        PersistenceScope persistence;
        const std::vector<std::uint8_t> bank = Bank16({ClipSamples(480)});
        LinkedGameFolders game(folder.Path(), bank);
        const std::string outsideBank = game.other + "/loud.resource";
        // A constant 32000 reads back as about 0.977, while the game's bank starts at about
        // -0.293, so one sample tells which bank was opened. It has the same number of samples as
        // the game's bank, so the stored size gives no reason to turn it down.
        const std::vector<std::uint8_t> loud = Bank16({std::vector<std::int16_t>(480, 32000)});
        std::ofstream(outsideBank, std::ios::binary)
            .write(reinterpret_cast<const char*>(loud.data()), std::streamsize(loud.size()));
        const std::string swapped = game.data + "/swapped.resource";
        // The name starts out as a regular file, so the first read from the assets file finds the
        // game's bank.
        std::filesystem::copy_file(game.data + "/clip.resource", swapped);
        StreamedResource resource;
        resource.m_Source = "swapped.resource";
        resource.m_Size = bank.size();
        AudioClip* stored = NewTestObject<AudioClip>(true);
        stored->SetName("swapped");
        stored->SetFormat(1, 48000, 16, 0.01f);
        stored->SetPreloadAudioData(true);
        stored->SetResource(resource);
        SerializedFileBuilder file;
        file.AddType(AudioClip::kClassID);
        file.AddObject(2, *stored);
        REQUIRE CHECK(file.WriteToFile(game.data + "/swapped.assets"));
        PersistentManager& persistent = GetPersistentManager();
        AudioClip* clip = dynamic_cast<AudioClip*>(
            ReadObjectFromPersistentManager(persistent.GetInstanceIDFromPathAndFileID("swapped.assets", 2)));
        REQUIRE CHECK(clip != nullptr);

        std::atomic<bool> stop{false};
        // Each version is made under a temporary name and renamed over the real one. A rename
        // replaces its target in one step, so a reload finds either the regular file or the link
        // and never a missing name. It also frees the temporary name, without which the next link
        // call would fail. The round limit ends the thread even if stop is never set.
        std::thread swapper([&] {
            const std::string regular = game.data + "/regular.tmp", link = game.data + "/link.tmp";
            for (int round = 0; round < 5000000 && !stop; ++round)
            {
                if (::link((game.data + "/clip.resource").c_str(), regular.c_str()) == 0)
                    rename(regular.c_str(), swapped.c_str());
                if (symlink(outsideBank.c_str(), link.c_str()) == 0)
                    rename(link.c_str(), swapped.c_str());
            }
        });
        int outsideReads = 0, played = 0;
        {
            logtest::LogCapture log;
            for (int reload = 0; reload < 300; ++reload)
            {
                clip->Reload();
                // Waits until the clip has left both loading stages, whether it loaded or not, so
                // the next reload does not start on top of an unfinished one.
                UpdateUntil([&] {
                    const SoundHandleShared::LoadState state = clip->GetLoadState();
                    return state != SoundHandleShared::kLoadingFSB && state != SoundHandleShared::kLoadingSubSound;
                });
                float sample = 0.0f;
                // A reload that met the link and was refused is allowed and just not counted; only
                // samples actually read are judged.
                if (clip->GetLoadState() != SoundHandleShared::kLoaded || !clip->GetData(&sample, 1, 0))
                    continue;
                ++played;
                outsideReads += sample > 0.9f ? 1 : 0;
            }
        }
        stop = true;
        // The thread uses stop, the folder and the paths by reference, so it must end before they
        // go out of scope.
        swapper.join();
        CHECK_EQUAL(0, outsideReads);
        // Without this, refusing every reload would also give zero outside reads and the test
        // would prove nothing.
        CHECK(played > 0);
        DestroySingleObject(clip);
        persistent.UnloadStream("swapped.assets", true);
        manager->FlushDisposedSounds();
    }
}
