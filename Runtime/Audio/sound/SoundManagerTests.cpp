/*
 * Drives the sound manager against a real kit system, checking which list a sound sits in, what
 * its handles report and how many instances and channels stay alive. Most tests write a small bank
 * to disk and open it, either at once or with the kit's non-blocking open. Non-blocking opens move
 * on only as the tests run updates, so those tests step until a condition holds instead of
 * sleeping. Log text is captured where a failure is expected, and the last test runs in a child
 * process because it ends its process.
 */
#include <UnitTest++/UnitTest++.h>
#include "PlatformDependent/OSX/TimeSinceStartup.h"
#include "Runtime/Audio/sound/SoundManagerWatchDog.h"
#include "Runtime/Audio/sound/SoundTestFixture.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Testing/EventWait.h"
#include <cstring>
#include <string>
#include <thread>

namespace
{
    // Differs from the fixture's mode only by the non-blocking flag, so a test's outcome depends
    // on when the open completes and not on the format.
    const std::uint32_t kNonBlockingSampleMode = SoundKitFixture::kSampleMode | audiokit::kModeNonBlocking;

    // Gives a clip of a known length; the tests compare frame counts, never these values. The cast
    // matters for long ramps: index 4681 gives 32767, the largest 16-bit value, and 4682 gives
    // 32774, which wraps to -32762.
    std::vector<std::int16_t> RampSamples(int count)
    {
        std::vector<std::int16_t> samples;
        for (int i = 0; i < count; ++i)
            samples.push_back(std::int16_t(i * 7));
        return samples;
    }

    // A kit with a single channel, so one playing sound is enough to use them all up.
    struct OneKitChannelFixture : SoundKitFixture
    {
        OneKitChannelFixture() : SoundKitFixture(1) {}
    };

    // Kept at file scope because the clock hook takes a plain function, which cannot carry state
    // of its own.
    double s_FakeClock = 0.0;
    // Every read moves time on by one second, so code that polls the clock reaches a timeout
    // without any real waiting.
    double AdvancingFakeClock()
    {
        s_FakeClock += 1.0;
        return s_FakeClock;
    }
}

SUITE(SoundManagerTests)
{
    // The first handle is held through the whole table, so a loaded, shareable sound is there to
    // be found each time. Sharing is judged by instance identity: two opens of the same data still
    // count as not shared.
    TEST_FIXTURE(SoundKitFixture, Sharing_OnlyLoadedShareableSoundsOfTheSameRangeSubSoundAndMode)
    {
        StreamedResource resource = WriteResource("bank", Bank16({RampSamples(100), RampSamples(50)}), 12);
        SoundHandle first = manager->GetHandle(resource, 0, kSampleMode, kSoundShareable, nullptr, false);
        REQUIRE CHECK(first.IsValid());
        CHECK_EQUAL(int(SoundHandleShared::kLoaded), int(SoundHandleAPI::GetLoadState(first)));

        StreamedResource otherRange = resource;
        // One byte less is enough to make a different range, although source and offset stay the
        // same.
        otherRange.m_Size -= 1;
        // The cut range does not open; it is not shared either way.
        logtest::LogCapture log;
        struct Case
        {
            const char* what;
            StreamedResource resource;
            int subSound;
            std::uint32_t flags;
            bool forceNew;
            bool shared;
        };
        // Each row after the first changes one thing against the original request, so a wrong
        // result points at a single condition.
        const Case cases[] = {
            {"same request", resource, 0, kSoundShareable, false, true},
            {"forced new", resource, 0, kSoundShareable, true, false},
            {"other sub-sound", resource, 1, kSoundShareable, false, false},
            {"other range", otherRange, 0, kSoundShareable, false, false},
        };
        for (const Case& test : cases)
        {
            SoundHandle again = manager->GetHandle(test.resource, test.subSound, kSampleMode, test.flags, nullptr,
                                                   test.forceNew);
            CHECK_EQUAL(test.shared, again.GetInstance() == first.GetInstance());
        }
        // The sub-sound is what plays: entry 1 has 50 frames.
        SoundHandle second = manager->GetHandle(resource, 1, kSampleMode, 0, nullptr, false);
        // Entry 0 has 100 frames, so a wrong entry would show up here as 100.
        CHECK_EQUAL(50u, SoundHandleAPI::GetLengthPCM(second));
        // A sound taken out of a bank keeps the bank as its container.
        CHECK(second.GetInstance()->GetContainer() != nullptr);
    }

    // No update runs between the two requests, so the first cannot have been filed as loaded yet.
    // The requests are identical, shareable and not forced new, which leaves the load state as the
    // only reason to keep them apart.
    TEST_FIXTURE(SoundKitFixture, Sharing_ASoundStillOpeningIsNeverShared)
    {
        StreamedResource resource = WriteResource("bank", Bank16({RampSamples(100)}));
        SoundHandle first = manager->GetHandle(resource, 0, kNonBlockingSampleMode, kSoundShareable, nullptr, false);
        SoundHandle second = manager->GetHandle(resource, 0, kNonBlockingSampleMode, kSoundShareable, nullptr, false);
        REQUIRE CHECK(first.IsValid() && second.IsValid());
        CHECK(first.GetInstance() != second.GetInstance());
    }

    TEST_FIXTURE(SoundKitFixture, NonBlockingOpen_GoesFromContainerToSubSoundToLoaded)
    {
        StreamedResource resource = WriteResource("bank", Bank16({RampSamples(100), RampSamples(40)}));
        SoundHandle handle = manager->GetHandle(resource, 1, kNonBlockingSampleMode, 0, nullptr, false);
        REQUIRE CHECK(handle.IsValid());
        // Seeded with the state right after the open, so the list also covers the step before the
        // first update.
        std::vector<int> states{int(SoundHandleAPI::GetLoadState(handle))};
        testwait::StepUntil(
            [&] {
                // The kit goes first so that the manager looks at the open's latest progress in
                // the same step.
                system->update();
                manager->Update();
                // Records changes only, so steps spent waiting on the kit add nothing and the list
                // does not depend on disk speed.
                if (states.back() != int(SoundHandleAPI::GetLoadState(handle)))
                    states.push_back(int(SoundHandleAPI::GetLoadState(handle)));
            },
            [&] { return states.back() == SoundHandleShared::kLoaded; });
        // The last entry, 3, is the loaded state the loop waits for. An update that went through
        // two states at once would leave {1, 3} and fail here.
        CHECK(states == std::vector<int>({1, 2, 3}));
        CHECK_EQUAL(40u, SoundHandleAPI::GetLengthPCM(handle));
        CHECK_EQUAL(1, int(manager->GetLoadedSounds().size_slow()));
        CHECK(manager->GetLoadingSounds().empty());
    }

    // Both cases must still give a usable handle, with the opened sound in the sound slot and no
    // container.
    TEST_FIXTURE(SoundKitFixture, BlockingOpen_WithoutAUsableSubSound_PlaysTheOpenedSoundItself)
    {
        struct Case
        {
            const char* what;
            std::vector<std::uint8_t> bytes;
            int subSound;
            // Zero marks a case whose sound cannot be played: its length is not compared, and
            // starting a channel on it must fail.
            std::uint32_t frames;
        };
        // A plain WAV is no bank: the kit refuses the suggested bank type and
        // the open is retried with the type detected.
        const Case cases[] = {
            {"bank, missing entry", Bank16({RampSamples(30)}), 5, 0},
            {"plain wav", audiokit_testing::MakeWav16(1, 48000, RampSamples(30)), 0, 30},
        };
        for (const Case& test : cases)
        {
            logtest::LogCapture log;
            StreamedResource resource = WriteResource(test.what, test.bytes, 4);
            SoundHandle handle = manager->GetHandle(resource, test.subSound, kSampleMode, 0, nullptr, false);
            REQUIRE CHECK(handle.IsValid());
            CHECK(handle.GetInstance()->GetContainer() == nullptr);
            CHECK(handle.GetInstance()->GetSound() != nullptr);
            if (test.frames != 0)
                CHECK_EQUAL(test.frames, SoundHandleAPI::GetLengthPCM(handle));
            // Has to come before the channel is requested, since playing the bank logs an error of
            // its own. The fallback itself must be silent.
            CHECK_EQUAL(0u, log.Count());
            // A bank holds no samples of its own: the kit refuses to play it.
            SoundChannel channel = handle.CreateChannel(false);
            CHECK_EQUAL(test.frames != 0, channel.IsValid());
            // Finding the text at position 0 also proves that nothing was logged ahead of it.
            if (test.frames == 0)
                CHECK_EQUAL(0u, log.Text().find("Sound could not be played. FMOD Error: "));
            if (channel.IsValid())
                channel->Stop();
        }
    }

    // Covers three ways to fail: a blocking open of a missing file, a call with nowhere to put its
    // result, and data the kit rejects, either at once or during a later update.
    TEST_FIXTURE(SoundKitFixture, FailedOpens_GiveAnEmptyHandleOrAFailedInstanceThatIsDestroyedInTheSameUpdate)
    {
        StreamedResource missing;
        missing.m_Source = (folder / "missing").c_str();
        missing.m_Size = 100;
        {
            // Scoped so that this error does not end up in the capture used for the garbage file
            // below.
            logtest::LogCapture log;
            CHECK(!manager->GetHandle(missing, 0, kSampleMode, 0, nullptr, false).IsValid());
            CHECK(log.Text().find("Error: Cannot create FMOD::Sound instance for resource") != std::string::npos);
        }
        CHECK_EQUAL(int(audiokit::kErrInvalidParam), LoadFMODSound(nullptr, "x", kSampleMode, nullptr, 0, 0, nullptr));
        // A non-blocking open of garbage fails in the kit later.
        StreamedResource garbage = WriteResource("garbage", std::vector<std::uint8_t>(64, 0x5A));
        logtest::LogCapture log;
        SoundHandle handle = manager->GetHandle(garbage, 0, kNonBlockingSampleMode, 0, nullptr, false);
        if (!handle.IsValid())
            return;  // the kit refused it at once
        // The test never releases the handle; it turns invalid because its instance is destroyed.
        CHECK(UpdateUntil([&] { return !handle.IsValid(); }));
        // The failed sound must not be left waiting on the disposed list for another update.
        CHECK(manager->GetDisposedSounds().empty());
        CHECK(!handle.CreateChannel(false).IsValid());
    }

    // The caller gets a channel object at once, while the kit channel behind it appears only when
    // the sound has loaded. Until then the kit must report nothing playing.
    TEST_FIXTURE(SoundKitFixture, ChannelRequestedWhileOpening_IsQueuedAndStartsWhenTheSoundLoads)
    {
        StreamedResource resource = WriteResource("bank", Bank16({RampSamples(4800)}));
        SoundHandle handle = manager->GetHandle(resource, 0, kNonBlockingSampleMode, 0, nullptr, false);
        SoundChannel channel = handle.CreateChannel(false);
        REQUIRE CHECK(channel.IsValid());
        CHECK(channel->GetFMODChannel() == nullptr);
        CHECK(channel->IsQueued());
        CHECK_EQUAL(0, ChannelsPlaying());
        // Validity is tested first because the channel may be looked into only while its instance
        // exists.
        REQUIRE CHECK(UpdateUntil([&] { return channel.IsValid() && channel->GetFMODChannel() != nullptr; }));
        CHECK(!channel->IsQueued());
        bool playing = false;
        channel->isPlaying(&playing);
        CHECK(playing);
        CHECK_EQUAL(1, ChannelsPlaying());
    }

    // The first channel stays held and playing, so the second request finds the kit's only channel
    // taken.
    TEST_FIXTURE(OneKitChannelFixture, NoFreeKitChannel_GivesAnEmptyChannelWithAWarning)
    {
        StreamedResource resource = WriteResource("bank", Bank16({RampSamples(4800)}));
        SoundHandle handle = manager->GetHandle(resource, 0, kSampleMode, 0, nullptr, false);
        SoundChannel first = handle.CreateChannel(false);
        REQUIRE CHECK(first.IsValid());
        logtest::LogCapture log;
        CHECK(!handle.CreateChannel(false).IsValid());
        CHECK_EQUAL(0u, log.Text().find("Ran out of virtual channels. Sound will not be played."));
        // The refused channel must not stay on the sound's list, so only the first is counted.
        CHECK_EQUAL(1, int(handle.GetInstance()->GetChannels().size_slow()));
    }

    // Stopping a queued channel only marks it as cancelled, and its handle stays valid. The
    // instance goes later, together with the sound.
    TEST_FIXTURE(SoundKitFixture, ChannelStoppedWhileQueued_NeverReachesTheKit_AndItsSoundIsDisposed)
    {
        StreamedResource resource = WriteResource("bank", Bank16({RampSamples(4800)}));
        SoundHandle handle = manager->GetHandle(resource, 0, kNonBlockingSampleMode, 0, nullptr, false);
        SoundChannel channel = handle.CreateChannel(false);
        REQUIRE CHECK(channel.IsValid());
        channel->Stop();
        CHECK(channel.IsValid());
        CHECK(channel->IsCancelledBeforeStart());
        // Without this the handle would keep the sound loaded, and the wait below relies on the
        // sound being destroyed.
        handle.Release();
        // The update that sees the sound loaded disposes and destroys it with its channel.
        testwait::StepUntil(
            [&] {
                system->update();
                manager->Update();
                // Checked at every step, because a channel that started briefly and stopped again
                // would not show at the end.
                CHECK_EQUAL(0, ChannelsPlaying());
            },
            [&] { return !channel.IsValid(); });
        CHECK(!channel.IsValid());
        CHECK_EQUAL(0, SoundChannelInstance::GetLiveCount());
        CHECK(manager->GetLoadedSounds().empty() && manager->GetDisposedSounds().empty());
        CHECK_EQUAL(0, int(manager->GetAllChannels().size_slow()));
    }

    // A channel stopped while queued on a sound that another channel then
    // plays is freed by the update that sees the sound loaded: the sound
    // stays loaded for its clip, and the stopped channel would otherwise be
    // listed, and updated every frame, until the sound goes.
    TEST_FIXTURE(SoundKitFixture, ChannelStoppedWhileQueued_BesideOneThatPlays_IsFreedOnceTheSoundLoads)
    {
        StreamedResource resource = WriteResource("bank", Bank16({RampSamples(4800)}));
        SoundHandle handle = manager->GetHandle(resource, 0, kNonBlockingSampleMode, 0, nullptr, false);
        SoundChannel stopped = handle.CreateChannel(false);
        SoundChannel played = handle.CreateChannel(false);
        REQUIRE CHECK(stopped.IsValid() && played.IsValid());
        stopped->Stop();
        // The other channel starting marks the update that saw the sound loaded; by then the
        // stopped one must already be gone.
        REQUIRE CHECK(UpdateUntil([&] { return played.IsValid() && played->GetFMODChannel() != nullptr; }));
        CHECK(!stopped.IsValid());
        CHECK_EQUAL(1, SoundChannelInstance::GetLiveCount());
        CHECK_EQUAL(1, int(manager->GetAllChannels().size_slow()));
        CHECK_EQUAL(1, int(handle.GetInstance()->GetChannels().size_slow()));
        CHECK_EQUAL(1, ChannelsPlaying());
    }

    TEST_FIXTURE(SoundKitFixture, DroppingTheLastHandleOfALoadedSound_DestroysItInTheNextUpdate)
    {
        StreamedResource resource = WriteResource("bank", Bank16({RampSamples(100)}));
        SoundHandle handle = manager->GetHandle(resource, 0, kSampleMode, 0, nullptr, false);
        SoundHandle copy = handle;
        // Kept as a raw pointer because the handles are emptied by their release. It may be read
        // until the update below, which destroys the instance.
        SoundHandle::Instance* instance = handle.GetInstance();
        handle.Release();
        // The copy still refers to the instance, so dropping one of two handles must change
        // nothing.
        CHECK(!instance->IsDisposed());
        copy.Release();
        CHECK(instance->IsDisposed());
        CHECK_EQUAL(1, int(manager->GetDisposedSounds().size_slow()));
        manager->Update();
        CHECK(manager->GetDisposedSounds().empty());
        // The disposed list is empty by now, so this counter is not the list's length.
        CHECK_EQUAL(1, manager->GetCounters().disposed);
    }

    // Here the release leaves the sound on the loading list, and it is disposed only after its
    // open has finished. The same update then destroys it, so neither the loaded nor the disposed
    // list holds it afterwards.
    TEST_FIXTURE(SoundKitFixture, DroppingTheLastHandleWhileOpening_DisposesTheSoundOnceLoaded)
    {
        StreamedResource resource = WriteResource("bank", Bank16({RampSamples(100)}));
        SoundHandle handle = manager->GetHandle(resource, 0, kNonBlockingSampleMode, 0, nullptr, false);
        REQUIRE CHECK(handle.IsValid());
        handle.Release();
        CHECK_EQUAL(1, int(manager->GetLoadingSounds().size_slow()));
        CHECK(UpdateUntil([&] { return manager->GetLoadingSounds().empty(); }));
        CHECK(manager->GetLoadedSounds().empty());
        CHECK(manager->GetDisposedSounds().empty());
        // Compared with the count taken at the start, so instances that existed before the test do
        // not matter.
        CHECK_EQUAL(liveInstancesAtStart, SoundHandle::Instance::GetLiveCount());
    }

    TEST_FIXTURE(SoundKitFixture, PlayingADisposedSound_IsRefusedWithAnError)
    {
        StreamedResource resource = WriteResource("bank", Bank16({RampSamples(100)}));
        SoundHandle handle = manager->GetHandle(resource, 0, kSampleMode, 0, nullptr, false);
        SoundHandle::Instance* instance = handle.GetInstance();
        // Disposes the instance while a handle still points at it; the handle must then report
        // itself invalid.
        instance->Dispose();
        CHECK(!handle.IsValid());
        logtest::LogCapture log;
        SoundHandle caller;
        // Goes through the raw pointer, which is still good because the instance is destroyed only
        // by the update that follows.
        CHECK(!instance->CreateChannel(caller, false).IsValid());
        CHECK_EQUAL(0u, log.Text().find("Error: Trying to play disposed sound!\n"));
        manager->Update();
        CHECK(manager->GetDisposedSounds().empty());
    }

    // Unlike dropping the last handle, this disposes the instance directly while the kit is still
    // opening it. The flush alone has to finish the job, as the test runs no update.
    TEST_FIXTURE(SoundKitFixture, ASoundDisposedWhileOpening_IsStillDestroyed_AndFlushingEnds)
    {
        StreamedResource resource = WriteResource("bank", Bank16({RampSamples(100)}));
        SoundHandle handle = manager->GetHandle(resource, 0, kNonBlockingSampleMode, 0, nullptr, false);
        REQUIRE CHECK(handle.IsValid());
        handle.GetInstance()->Dispose();
        CHECK(!handle.IsValid());
        double started = GetTimeSinceStartup();
        manager->FlushDisposedSounds();
        CHECK(manager->GetDisposedSounds().empty());
        // It ends: the sound's open is waited for, not a time.
        CHECK(GetTimeSinceStartup() - started < double(testwait::kEventBound.count()));
        CHECK_EQUAL(liveInstancesAtStart, SoundHandle::Instance::GetLiveCount());
    }

    // One kit sound serves one channel here, so a second channel makes the manager open another
    // sound and link it to the first.
    TEST_FIXTURE(SoundKitFixture, PerChannelSounds_OpenASiblingForASecondChannel_AndTheRingIsMeasuredWhole)
    {
        StreamedResource resource = WriteResource("bank", Bank16({RampSamples(4800)}));
        SoundHandle handle = manager->GetHandle(resource, 0, kSampleMode, kSoundInstancePerChannel, nullptr, false);
        SoundHandle::Instance* first = handle.GetInstance();
        SoundChannel a = handle.CreateChannel(false);
        // Must be measured before the second channel exists, while the handle still refers to the
        // first sound.
        std::size_t single = SoundHandleAPI::GetMemoryInfo(handle, false);
        SoundChannel b = handle.CreateChannel(false);
        REQUIRE CHECK(a.IsValid() && b.IsValid());
        // Creating the channel moves the handle on to the new instance; the first is then reached
        // through the sibling link.
        CHECK(handle.GetInstance() != first);
        CHECK(handle.GetInstance()->GetPreviousSibling() == first);
        CHECK_EQUAL(2, ChannelsPlaying());
        // With a first sound of size A and a second of size B, the plain query gives B and the
        // whole ring gives B + A.
        CHECK_EQUAL(SoundHandleAPI::GetMemoryInfo(handle, false) + single, SoundHandleAPI::GetMemoryInfo(handle, true));
        // Unloading through one member of the ring must also end the channel that belongs to the
        // other.
        manager->DynamicUnload(handle.GetInstance());
        CHECK(!a.IsValid() && !b.IsValid());
        manager->FlushDisposedSounds();
        CHECK_EQUAL(liveInstancesAtStart, SoundHandle::Instance::GetLiveCount());
    }

    TEST_FIXTURE(SoundKitFixture, AwaitLoading_PollsAtMostTwiceAndAnswersUnlessFailed)
    {
        // No instance counts as nothing to wait for, so the answer is true.
        CHECK(manager->AwaitLoading(nullptr));
        StreamedResource resource = WriteResource("bank", Bank16({RampSamples(100)}));
        SoundHandle handle = manager->GetHandle(resource, 0, kNonBlockingSampleMode, 0, nullptr, false);
        // True does not promise a loaded sound: it is also the answer while the open is still
        // going on.
        CHECK(manager->AwaitLoading(handle.GetInstance()));
        manager->UnloadSound(handle);
        CHECK(!handle.IsValid());
        // Holds with no update or flush in between, so the unload destroys the instance itself,
        // even if its open had not finished.
        CHECK_EQUAL(liveInstancesAtStart, SoundHandle::Instance::GetLiveCount());
    }

    TEST_FIXTURE(SoundKitFixture, SoundsMadeInCode_AreFiledLoadedWithoutAResource)
    {
        audiokit::CreateSoundExInfo info;
        // The kit reads the whole record, so fields left unset must be zero and not whatever was
        // on the stack.
        std::memset(&info, 0, sizeof(info));
        info.cbsize = audiokit::kCreateSoundExInfoSize;
        info.numchannels = 1;
        info.defaultfrequency = 8000;
        info.format = audiokit::kSoundFormatPCM16;
        // A length in bytes: 16 frames of one channel at 2 bytes each make 32, which is read back
        // below as 16 frames.
        info.length = 16 * 2;
        SoundHandle made;
        CHECK_EQUAL(0, manager->CreateSoundInternal(nullptr, audiokit::kModeOpenUser | kSampleMode, &info, made, 0, nullptr));
        REQUIRE CHECK(made.IsValid());
        CHECK_EQUAL(int(SoundHandleShared::kLoaded), int(SoundHandleAPI::GetLoadState(made)));
        CHECK(made.GetInstance()->GetContainer() == nullptr);
        // Minus one means the sound is not an entry of a bank.
        CHECK_EQUAL(-1, made.GetInstance()->GetSubSoundIndex());
        CHECK_EQUAL(16u, SoundHandleAPI::GetLengthPCM(made));
        // The comparison below has no tolerance, so the values must come back from 16-bit samples
        // unchanged; quarters are exact in binary.
        const float in[2] = {0.25f, -0.25f};
        float out[2] = {};
        CHECK(SoundHandleAPI::SetData(made, in, 2, 0) && SoundHandleAPI::GetData(made, out, 2, 0));
        CHECK_ARRAY_EQUAL(in, out, 2);

        // A sound the kit opened elsewhere is wrapped as loaded.
        StreamedResource resource = WriteResource("bank", Bank16({RampSamples(30)}));
        SoundHandle::Instance* opened = nullptr;
        // The length goes before the offset. Both have the same type, so swapping them would still
        // compile.
        REQUIRE CHECK_EQUAL(0, LoadFMODSound(&opened, resource.m_Source.c_str(), kSampleMode, nullptr, resource.m_Size,
                                             resource.m_Offset, nullptr));
        SoundHandle wrapped = manager->GetHandleFromFMODSound(opened, 0, nullptr);
        CHECK(wrapped.GetInstance() == opened);
        // Wrapping does not look for an entry inside the bank: the opened sound stays in the sound
        // slot, with no container.
        CHECK(opened->GetContainer() == nullptr && opened->GetSound() != nullptr);
        CHECK_EQUAL(int(SoundHandleShared::kLoaded), int(opened->GetLoadState()));
        CHECK(manager->GetHandleFromFMODSound(nullptr, 0, nullptr).GetInstance() == nullptr);
    }

    // The thread check only reports: the call from the other thread must still return the manager.
    TEST_FIXTURE(SoundKitFixture, CallsFromAnotherThread_AreReportedAndStillRun)
    {
        logtest::LogCapture log;
        SoundManager* seen = nullptr;
        std::thread other([&] { seen = GetSoundManager(); });
        // Joined before the result and the log are read, so both are complete and no longer being
        // written.
        other.join();
        CHECK(seen == manager);
        // The name in the message comes from __PRETTY_FUNCTION__, so changing the signature of
        // GetSoundManager changes the expected text too.
        CHECK(log.Text().find("Function SoundManager* GetSoundManager() may only be called from main thread!") !=
              std::string::npos);
    }

    // Runs in a child process because the watchdog ends the process it is in. The file name and
    // line passed in are labels that must come back in the message.
    TEST(WatchDog_ALoopPastFifteenSeconds_EndsTheProcessWithStatusOne)
    {
        logtest::ChildResult child = logtest::RunInChildProcess([] {
            s_FakeClock = 0.0;
            // Installed before the watchdog is made, so a start time it takes would come from the
            // same fake clock as later reads.
            ScopedHook clock(gTimeSinceStartupSourceHook, &AdvancingFakeClock);
            SoundManagerWatchDog watchDog;
            // At one second for each clock read, fifteen seconds are used up long before pass 100.
            // The bound lets the child finish, and the test fail, if the watchdog never fires.
            for (int pass = 0; pass < 100; ++pass)
                watchDog.Update("SoundManager.cpp", 42);
        });
        CHECK_EQUAL(1, child.exitCode);
        CHECK(child.output.find("Stuck in loop at SoundManager.cpp line 42") != std::string::npos);
    }
}
