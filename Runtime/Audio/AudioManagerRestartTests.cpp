// The kit restarting while the loading thread opens clips: no open runs into
// a closing kit, and every clip has its sound once the kit is back.
#include <UnitTest++/UnitTest++.h>
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioTestFixtures.h"
#include "Runtime/Audio/sound/SoundHandle.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Testing/EventWait.h"
#include <atomic>
#include <cstdio>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace AudioManagerRestartTestsDetail
{
    constexpr int kClipFrames = 4800;

    struct RestartFixture : audiotest::AudioManagerFixture
    {
        RestartFixture()
        {
            // The restart's script event looks its methods up once; this host
            // has no script classes for it, which the lookup logs.
            logtest::LogCapture lookup;
            GetAudioScriptingClasses();
        }
        ~RestartFixture() override
        {
            // Looked up again by the next suite that has the script classes.
            ForgetAudioScriptingClassesForTests();
            // Unregistered clips, made as the loading thread makes them.
            for (AudioClip* clip : clips)
                delete_object_internal_step2(clip);
        }

        StreamedResource WriteBank()
        {
            std::vector<std::int16_t> samples(kClipFrames);
            for (int i = 0; i < kClipFrames; ++i)
                samples[size_t(i)] = std::int16_t((i % 100) * 200 - 10000);
            audiokit_testing::BankEntry entry;
            entry.type = audiokit::kSoundTypeWAV;
            entry.data = audiokit_testing::MakeWav16(1, 48000, samples);
            const std::vector<std::uint8_t> bank = audiokit_testing::MakeBank({entry});
            const std::string path = folder / "clips.resource";
            audiokit_testing::WriteFileBytes(path, bank);
            StreamedResource resource;
            resource.m_Source = path.c_str();
            resource.m_Offset = 0;
            resource.m_Size = bank.size();
            return resource;
        }

        AudioClip* NewLoadingClip(const StreamedResource& resource)
        {
            AudioClip* clip = static_cast<AudioClip*>(
                Object::ClassIDToRTTI(AudioClip::kClassID)->factory(kMemBaseObject, kObjectCreationLoadingThread));
            clip->SetFormat(1, 48000, 16, float(kClipFrames) / 48000.0f);
            clip->SetResource(resource);
            clips.push_back(clip);
            return clip;
        }

        template<class Pred>
        bool UpdateUntil(AudioManager& manager, Pred pred)
        {
            return testwait::StepUntil(
                [&] {
                    manager.UpdateSoundManager();
                    manager.GetFMODSystem()->update();
                },
                pred);
        }

        logtest::TemporaryFolder folder;
        std::vector<AudioClip*> clips;
    };
}

SUITE(AudioManagerRestartTests)
{
    using namespace AudioManagerRestartTestsDetail;

    TEST_FIXTURE(RestartFixture, RestartsWhileFiftyClipsOpenOnTheLoadingThread_LeaveEveryClipLoaded)
    {
        AudioManager* manager = Start();
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        const StreamedResource resource = WriteBank();
        // A few rounds widen the window the race needs.
        for (int round = 0; round < 4; ++round)
        {
            const size_t first = clips.size();
            // Half of them open through the kit's own background worker.
            for (int i = 0; i < 50; ++i)
                NewLoadingClip(resource)->SetLoadInBackground(i % 2 == 0);

            std::atomic<int> opened{0};
            std::thread loader([&] {
                for (size_t i = first; i < clips.size(); ++i)
                {
                    clips[i]->AwakeFromLoadThreaded();
                    ++opened;
                    // Spread over many restarts, each open meets another phase.
                    Thread::Sleep(0.0005);
                }
            });
            // Restarts until the loader is through, the first while it opens.
            while (opened.load() < 1)
                std::this_thread::yield();
            do
                manager->ShutdownReinitializeAndReload();
            while (opened.load() < 50);
            loader.join();
            REQUIRE CHECK(manager->GetFMODSystem() != nullptr);
            for (size_t i = first; i < clips.size(); ++i)
                clips[i]->AwakeFromLoad(kAwakeLoadedFromFileOnThread);

            // Checked before the next round: a restart drops the sounds of
            // clips it does not know (these were never registered).
            CHECK(UpdateUntil(*manager, [&] {
                for (size_t i = first; i < clips.size(); ++i)
                    if (clips[i]->GetLoadState() != SoundHandleShared::kLoaded)
                        return false;
                return true;
            }));
            int wrongLength = 0;
            for (size_t i = first; i < clips.size(); ++i)
                if (SoundHandleAPI::GetLengthPCM(clips[i]->GetSoundHandle()) != unsigned(kClipFrames))
                    ++wrongLength;
            CHECK_EQUAL(0, wrongLength);
        }
        // And they play on the restarted kit.
        SoundChannel channel = clips.back()->AllocateChannel(false, 0);
        CHECK(channel.IsValid());
        if (channel.IsValid())
            channel->Stop();
    }

    // A clip from data whose samples a script wrote holds them after the
    // restart, also one that loads in the background and so reopens on the
    // kit's worker.
    TEST_FIXTURE(RestartFixture, ClipFromDataAScriptWroteInto_HoldsTheWrittenSamplesAfterTheRestart)
    {
        AudioManager* manager = Start();
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        const StreamedResource resource = WriteBank();
        // Values a 16-bit sample holds exactly, unlike the bank's.
        std::vector<float> written(kClipFrames);
        for (int i = 0; i < kClipFrames; ++i)
            written[size_t(i)] = float((i % 200 - 100) * 64) / 32768.0f;
        for (bool background : {false, true})
        {
            AudioClip* clip = NewTestObject<AudioClip>(true);
            clip->SetName(background ? "background" : "blocking");
            clip->SetFormat(1, 48000, 16, float(kClipFrames) / 48000.0f);
            clip->SetResource(resource);
            clip->SetLoadInBackground(background);
            clip->AwakeFromLoad(kAwakeDefault);
            REQUIRE CHECK(UpdateUntil(*manager, [&] { return clip->GetLoadState() == SoundHandleShared::kLoaded; }));
            REQUIRE CHECK(clip->SetData(written.data(), kClipFrames, 0));

            manager->ShutdownReinitializeAndReload();
            std::vector<float> read(kClipFrames, 7.0f);
            CHECK(clip->GetData(read.data(), kClipFrames, 0));
            CHECK(read == written);
            if (read != written)
                printf("  the %s clip lost its samples\n", clip->GetName());
        }
    }

    TEST_FIXTURE(RestartFixture, KitThatFailsToComeBack_LetsGoOfTheSoundALoadingClipOpenedBeforeTheRestart)
    {
        AudioManager* manager = Start();
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        AudioClip* clip = NewLoadingClip(WriteBank());
        std::thread loader([clip] { clip->AwakeFromLoadThreaded(); });
        loader.join();
        const int liveWithPendingSound = SoundHandle::Instance::GetLiveCount();

        // The next start asks for an output the kit does not have.
        output.output = audiokit::kOutputUnknown;
        AudioManager::SetOutputOverrideForTests(&output);
        {
            logtest::LogCapture log;
            manager->ShutdownReinitializeAndReload();
            CHECK(log.Text().find("FMOD failed to initialize") != std::string::npos);
        }
        REQUIRE CHECK(manager->GetFMODSystem() == nullptr);

        // The clip adopts only after the kit's system is gone: its opened
        // sound went with it and is not touched again.
        clip->AwakeFromLoad(kAwakeLoadedFromFileOnThread);
        CHECK_EQUAL(int(SoundHandleShared::kUnloaded), int(clip->GetLoadState()));
        CHECK_EQUAL(liveWithPendingSound - 1, SoundHandle::Instance::GetLiveCount());
        CHECK(!clip->GetSoundHandle().IsValid());
    }
}
