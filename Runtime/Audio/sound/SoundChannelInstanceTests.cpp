/*
 * Checks how a channel instance buffers, replays, clamps and ends. The replay tests build
 * instances without a kit channel and apply a copy of their buffer to a recorder, so the order of
 * calls can be compared by name. The others write a small sound bank, get a channel through the
 * fixture's manager and compare the kit's own values with those set. They cover a sound that is
 * still opening as well as one whose kit channel is there at once.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Audio/sound/SoundTestFixture.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <string>
#include <vector>

namespace
{
    // Records the replay's calls by name; one call can be made to fail.
    struct RecordingSoundChannel
    {
        // Holds one entry per call in the order made, so comparing the whole vector catches
        // missing, extra and misplaced steps alike.
        std::vector<std::string> calls;
        std::string failing;

        audiokit::Result Record(const char* name)
        {
            // The name is stored before the result is chosen, so a call that is made to fail is
            // still counted.
            calls.push_back(name);
            return failing == name ? audiokit::kErrInvalidParam : audiokit::kOK;
        }
        // These methods stand in for the kit channel as Apply's template argument: names and
        // parameters must fit the calls made there, while most of the values passed are ignored.
        audiokit::Result setMute(bool) { return Record("setMute"); }
        audiokit::Result setCallback(audiokit::ChannelCallback) { return Record("setCallback"); }
        audiokit::Result setMode(audiokit::Mode) { return Record("setMode"); }
        audiokit::Result setPosition(unsigned int, audiokit::TimeUnit unit)
        {
            // The two units get different names, because a replay has to show which kind of seek
            // was sent.
            return Record(unit == audiokit::kTimeUnitPCM ? "setPosition(PCM)" : "setPosition(MS)");
        }
        audiokit::Result setChannelGroup(audiokit::ChannelGroup*) { return Record("setChannelGroup"); }
        audiokit::Result setPriority(int) { return Record("setPriority"); }
        audiokit::Result setReverbProperties(const audiokit::ReverbChannelProperties*) { return Record("setReverbProperties"); }
        audiokit::Result setDelay(audiokit::DelayType type, unsigned int, unsigned int)
        {
            static const char* const names[] = {"setDelay(0)", "setDelay(1)", "setDelay(2)", "setDelay(3)"};
            // The mask keeps the index inside the four names.
            return Record(names[type & 3]);
        }
        audiokit::Result setPan(float) { return Record("setPan"); }
        audiokit::Result set3DAttributes(const audiokit::Vector*, const audiokit::Vector*) { return Record("set3DAttributes"); }
        audiokit::Result set3DConeOrientation(audiokit::Vector*) { return Record("set3DConeOrientation"); }
        audiokit::Result set3DConeSettings(float, float, float) { return Record("set3DConeSettings"); }
        audiokit::Result set3DDopplerLevel(float) { return Record("set3DDopplerLevel"); }
        audiokit::Result set3DMinMaxDistance(float, float) { return Record("set3DMinMaxDistance"); }
        audiokit::Result set3DPanLevel(float) { return Record("set3DPanLevel"); }
        audiokit::Result set3DSpread(float) { return Record("set3DSpread"); }
    };

    // The full order of Apply's calls, with both seeks at indexes 3 and 4. A buffer filled through
    // the setters has only one of them pending, so a real replay gives at most 18 of these 19
    // names. A change to the order in Apply has to be made here too.
    const std::vector<std::string> kReplayOrder = {
        "setMute", "setCallback", "setMode", "setPosition(PCM)", "setPosition(MS)", "setChannelGroup", "setPriority",
        "setReverbProperties", "setDelay(1)", "setDelay(2)", "setDelay(3)", "setPan", "set3DAttributes",
        "set3DConeOrientation", "set3DConeSettings", "set3DDopplerLevel", "set3DMinMaxDistance", "set3DPanLevel",
        "set3DSpread"};

    // Does nothing; it only provides a callback pointer for setCallback to buffer.
    audiokit::Result IgnoreChannelCallback(audiokit::Channel*, audiokit::ChannelCallbackType, void*, void*)
    {
        return audiokit::kOK;
    }

    // Every buffered setter, called in the reverse of the replay order.
    void SetEverythingBackwards(SoundChannelInstance& channel, bool withPositionPCM)
    {
        // Calling the setters in reverse shows that the replay order comes from Apply and not from
        // the order in which the values were set.
        audiokit::Vector position = {1, 2, 3};
        audiokit::Vector orientation = {0, 0, 1};
        audiokit::ReverbChannelProperties reverb = {-100, -200, 0, nullptr};
        channel.set3DSpread(90.0f);
        channel.set3DPanLevel(1.5f);
        channel.set3DMinMaxDistance(2.0f, 30.0f);
        channel.set3DDopplerLevel(0.5f);
        channel.set3DConeSettings(30.0f, 60.0f, 0.25f);
        channel.set3DConeOrientation(&orientation);
        channel.set3DAttributes(&position, &position);
        channel.setPan(-0.5f);
        // The three DSP-clock delays are replayed as types 3, 2 and 1 in the opposite order; the
        // kDelayTypeEndMS one below is buffered but not replayed.
        channel.setDelay(audiokit::kDelayTypeDSPClockPause, 0, 30);
        channel.setDelay(audiokit::kDelayTypeDSPClockEnd, 0, 20);
        channel.setDelay(audiokit::kDelayTypeDSPClockStart, 1, 10);
        channel.setDelay(audiokit::kDelayTypeEndMS, 0, 5);
        channel.setReverbProperties(&reverb);
        channel.setPriority(7);
        // A null group still marks its dirty bit, so the replay contains the call: the bit
        // decides, not the value.
        channel.setChannelGroup(nullptr);
        // Only one unit is set, since a second seek would cancel the first. The flag chooses which
        // of the two names the replay should contain.
        if (withPositionPCM)
            channel.SetPositionPCM(123);
        else
            channel.SetPositionMS(45);
        channel.SetLoop(true);
        channel.setCallback(&IgnoreChannelCallback);
        // false is what the buffer holds anyway, yet the call must still be replayed, because a
        // setter marks its bit without comparing values.
        channel.setMute(false);
    }

    std::vector<std::int16_t> LongSamples()
    {
        // 48000 samples last one second at 48000 Hz and two seconds at 24000 Hz.
        return std::vector<std::int16_t>(48000, 1000);
    }
}

SUITE(SoundChannelInstanceTests)
{
    TEST_FIXTURE(SoundKitFixture, Replay_RunsTheNineteenStepsInOrder_OnceEach)
    {
        // Built on the stack with an empty sound handle. It is never given a kit channel, so each
        // setter only buffers and the end callback can't try to delete it.
        SoundChannelInstance channel(SoundHandle(), true);
        SetEverythingBackwards(channel, true);
        RecordingSoundChannel recorder;
        // A copy is replayed, so the bits are cleared in the copy and the instance keeps its own.
        SoundChannelInstance::ParameterBuffer buffer = channel.GetBuffer();
        buffer.Apply(recorder);
        std::vector<std::string> expected = kReplayOrder;
        // One seek kind at a time: the later setter replaces the earlier one.
        expected.erase(expected.begin() + 4);
        // Removing index 4 takes out the millisecond seek, because the helper was asked for the
        // PCM one; 18 names remain.
        CHECK(recorder.calls == expected);
        CHECK_EQUAL(0, int(buffer.dirtyA));
        // The end-of-playback delay (type 0) is not replayed.
        CHECK_EQUAL(int(SoundChannelInstance::kDirtyDelayHi0 | SoundChannelInstance::kDirtyDelayLo0), int(buffer.dirtyB));
        recorder.calls.clear();
        // The second replay makes no call although the type 0 delay bits are still set, because
        // the first one cleared kDirtyAny.
        buffer.Apply(recorder);
        CHECK(recorder.calls.empty());
    }

    TEST_FIXTURE(SoundKitFixture, Replay_SeeksKeepOnlyTheLastKind)
    {
        // Pairs the unit that is set last with the one call the replay should make.
        struct Case
        {
            bool pcmLast;
            const char* replayed;
        };
        const Case cases[] = {{true, "setPosition(PCM)"}, {false, "setPosition(MS)"}};
        for (const Case& test : cases)
        {
            // A new instance for each case, so no position bit is left over from the previous one.
            SoundChannelInstance channel(SoundHandle(), true);
            if (test.pcmLast)
            {
                channel.SetPositionMS(10);
                channel.SetPositionPCM(20);
            }
            else
            {
                channel.SetPositionPCM(20);
                channel.SetPositionMS(10);
            }
            RecordingSoundChannel recorder;
            SoundChannelInstance::ParameterBuffer buffer = channel.GetBuffer();
            buffer.Apply(recorder);
            // Compares the whole list, so it also fails if the replaced seek were sent as well.
            CHECK(recorder.calls == std::vector<std::string>({test.replayed}));
        }
    }

    TEST_FIXTURE(SoundKitFixture, Replay_AFailingStepIsLoggedAndTheRestStillRuns)
    {
        SoundChannelInstance channel(SoundHandle(), true);
        SetEverythingBackwards(channel, false);
        RecordingSoundChannel recorder;
        // A step from the middle of the order, so there are calls both before and after the
        // failure.
        recorder.failing = "setPriority";
        SoundChannelInstance::ParameterBuffer buffer = channel.GetBuffer();
        logtest::LogCapture log;
        buffer.Apply(recorder);
        // All 18 steps ran: the 19 in the list less the PCM seek, which the helper left out this
        // time. The failing call is among them.
        CHECK_EQUAL(size_t(18), recorder.calls.size());
        CHECK(log.Text().find("Error executing channel->setPriority(priority) (An invalid parameter was passed to this function. )") !=
              std::string::npos);
        // The bit is cleared although the call was refused, so a later replay doesn't repeat it.
        CHECK_EQUAL(0, int(buffer.dirtyB & SoundChannelInstance::kDirtyPriority));
    }

    TEST_FIXTURE(SoundKitFixture, QueuedChannel_BuffersValuesAndReportsThem_ThenTheKitChannelGetsThemBeforeSounding)
    {
        std::vector<audiokit_testing::BankEntry> entries(1);
        entries[0].data = audiokit_testing::MakeWav16(1, 24000, LongSamples());
        StreamedResource resource = WriteResource("bank", audiokit_testing::MakeBank(entries));
        // Opened with the non-blocking flag, so the channel can be handed out before its sound is
        // ready and the setters below have to buffer.
        SoundHandle handle =
            manager->GetHandle(resource, 0, kSampleMode | audiokit::kModeNonBlocking, 0, nullptr, false);
        SoundChannel channel = handle.CreateChannel(false);
        // REQUIRE ends the test on failure; going on would call through an empty handle.
        REQUIRE CHECK(channel.IsValid());
        // Pitch and volume are plain fields, so they are written directly and reach the kit only
        // when the channel is attached.
        channel->m_Pitch = 2.0f;
        channel->m_SourceVolume = 0.5f;
        channel->set3DMinMaxDistance(2.0f, 30.0f);
        channel->setPriority(9);
        channel->setDelay(audiokit::kDelayTypeDSPClockStart, 0, 0);
        channel->SetPositionPCM(100);

        std::uint32_t position = 0, hi = 0, lo = 0;
        channel->GetPositionPCM(&position);
        // Answered from the buffer, as there is no kit channel to ask yet.
        CHECK_EQUAL(100u, position);
        channel->getDelay(audiokit::kDelayTypeDSPClockStart, &hi, &lo);
        CHECK_EQUAL(0u, lo);
        // Starts as true, so the false checked below must have been written by isPlaying.
        bool playing = true;
        channel->isPlaying(&playing);
        CHECK(!playing);

        // Validity is tested first inside the condition, because the arrow on an empty handle
        // would give a null pointer.
        REQUIRE CHECK(UpdateUntil([&] { return channel.IsValid() && channel->GetFMODChannel() != nullptr; }));
        audiokit::Channel* kit = channel->GetFMODChannel();
        float minDist = 0, maxDist = 0, volume = 0, frequency = 0;
        int priority = 0;
        // Starts as true, so the later check proves that the kit reported the channel as unpaused.
        bool paused = true;
        kit->get3DMinMaxDistance(&minDist, &maxDist);
        kit->getPriority(&priority);
        kit->getVolume(&volume);
        kit->getFrequency(&frequency);
        kit->getPaused(&paused);
        CHECK_EQUAL(2.0f, minDist);
        CHECK_EQUAL(30.0f, maxDist);
        CHECK_EQUAL(9, priority);
        CHECK_CLOSE(0.5f, volume, 1e-6f);
        // The pitch of 2 times the bank's 24000 Hz.
        CHECK_CLOSE(48000.0f, frequency, 1e-3f);
        CHECK(!paused);
        // The distances were the only values buffered in dirtyA; priority, delay and position have
        // their bits in dirtyB.
        CHECK(channel->GetBuffer().dirtyA == 0);
    }

    TEST_FIXTURE(SoundKitFixture, DirectSetters_ClampWhatTheKitGets_ButBufferTheValueGiven)
    {
        std::vector<audiokit_testing::BankEntry> entries(1);
        entries[0].data = audiokit_testing::MakeWav16(1, 48000, LongSamples());
        StreamedResource resource = WriteResource("bank", audiokit_testing::MakeBank(entries));
        // Opened without the non-blocking flag, and the test requires a kit channel straight away,
        // so the setters below take the direct path.
        SoundHandle handle = manager->GetHandle(resource, 0, kSampleMode, 0, nullptr, false);
        SoundChannel channel = handle.CreateChannel(true);
        REQUIRE CHECK(channel.IsValid() && channel->GetFMODChannel() != nullptr);
        audiokit::Channel* kit = channel->GetFMODChannel();
        channel->set3DPanLevel(1.5f);
        channel->set3DSpread(400.0f);
        // The minimum of -1 is raised to 0, and the maximum of -5 is then raised to that minimum,
        // so the kit should hold 0 and 0.
        channel->set3DMinMaxDistance(-1.0f, -5.0f);
        channel->setDelay(audiokit::kDelayTypeDSPClockEnd, 3, 4);
        // The distances start at -1, so the zeros checked below can't be left over from here.
        float panLevel = 0, spread = 0, minDist = -1, maxDist = -1;
        kit->get3DPanLevel(&panLevel);
        kit->get3DSpread(&spread);
        kit->get3DMinMaxDistance(&minDist, &maxDist);
        CHECK_CLOSE(1.0f, panLevel, 1e-6f);
        CHECK_CLOSE(360.0f, spread, 1e-6f);
        CHECK_EQUAL(0.0f, minDist);
        CHECK_EQUAL(0.0f, maxDist);
        // The kit got 1.0, but the buffer still holds the 1.5 that was given.
        CHECK_CLOSE(1.5f, channel->GetBuffer().panlevel, 1e-6f);
        std::uint32_t hi = 0, lo = 0;
        // getDelay reads the buffer even with a kit channel attached, so this shows that a direct
        // setDelay stores its values too.
        channel->getDelay(audiokit::kDelayTypeDSPClockEnd, &hi, &lo);
        CHECK_EQUAL(3u, hi);
        CHECK_EQUAL(4u, lo);
    }

    TEST_FIXTURE(SoundKitFixture, Stop_OnAPlayingChannelEndsItThroughTheKitCallback)
    {
        std::vector<audiokit_testing::BankEntry> entries(1);
        entries[0].data = audiokit_testing::MakeWav16(1, 48000, LongSamples());
        StreamedResource resource = WriteResource("bank", audiokit_testing::MakeBank(entries));
        SoundHandle handle = manager->GetHandle(resource, 0, kSampleMode, 0, nullptr, false);
        SoundChannel channel = handle.CreateChannel(false);
        // The copy shares the weak record, so both handles must become empty when the instance
        // dies.
        SoundChannel other = channel;
        REQUIRE CHECK(channel.IsValid());
        // The kit runs the end callback within this call and the instance is deleted there, so the
        // handle can be checked right after it without an update.
        channel->Stop();
        CHECK(!channel.IsValid());
        CHECK(!other.IsValid());
        CHECK_EQUAL(0, ChannelsPlaying());
        // The ended channel released only its own hold on the sound; this handle still has one.
        CHECK(handle.IsValid());
    }

    TEST_FIXTURE(SoundKitFixture, KitCallback_ActsOnlyOnTheEndOfItsOwnChannels)
    {
        std::vector<audiokit_testing::BankEntry> entries(1);
        entries[0].data = audiokit_testing::MakeWav16(1, 48000, LongSamples());
        StreamedResource resource = WriteResource("bank", audiokit_testing::MakeBank(entries));
        SoundHandle handle = manager->GetHandle(resource, 0, kSampleMode, 0, nullptr, false);
        SoundChannel channel = handle.CreateChannel(false);
        REQUIRE CHECK(channel.IsValid());
        audiokit::Channel* kit = channel->GetFMODChannel();
        // The user data is the right one but the event is not the end, so the instance must
        // survive.
        SoundChannelInstance::FMODChannelCallback(kit, audiokit::kChannelCallbackVirtualVoice, nullptr, nullptr);
        CHECK(channel.IsValid());
        // Carries a different tag, to imitate a kit channel that belongs to some other kind of
        // owner.
        TypeTaggedUserData foreign;
        int someOwner = 0;
        foreign.Set("SomethingElse", TypeTaggedUserData::TagOf("SomethingElse"), &someOwner);
        void* own = nullptr;
        // Keeps the pointer to the instance's own user data, so that it can be put back after the
        // foreign one was tried.
        kit->getUserData(&own);
        kit->setUserData(&foreign);
        // This time the event is right and the tag is wrong, and again nothing may be deleted.
        SoundChannelInstance::FMODChannelCallback(kit, audiokit::kChannelCallbackEnd, nullptr, nullptr);
        CHECK(channel.IsValid());
        kit->setUserData(own);
        // With its own user data back in place the same event deletes the instance.
        SoundChannelInstance::FMODChannelCallback(kit, audiokit::kChannelCallbackEnd, nullptr, nullptr);
        CHECK(!channel.IsValid());
        // The callback was called by hand, so the kit channel itself has not ended yet. Its user
        // data was set to null before the delete, so it no longer leads to the freed instance when
        // it stops here.
        kit->stop();
    }

    // Before the kit channel exists a position is buffered and read back in
    // its own unit.
    TEST_FIXTURE(SoundKitFixture, QueuedChannel_BuffersThePositionInMilliseconds)
    {
        std::vector<audiokit_testing::BankEntry> entries(1);
        entries[0].data = audiokit_testing::MakeWav16(1, 24000, LongSamples());
        StreamedResource resource = WriteResource("bank", audiokit_testing::MakeBank(entries));
        SoundHandle handle = manager->GetHandle(resource, 0, kSampleMode | audiokit::kModeNonBlocking, 0, nullptr,
                                                false);
        SoundChannel channel = handle.CreateChannel(false);
        REQUIRE CHECK(channel.IsValid());
        // The 0 in the middle checks that a zero position replaces the earlier 250 and is not
        // taken for an unset value.
        for (std::uint32_t ms : {250u, 0u, 1500u})
        {
            channel->SetPositionMS(ms);
            // Differs from each tested position, so a getter that wrote nothing would fail the
            // check.
            std::uint32_t position = 12345;
            channel->GetPositionMS(&position);
            CHECK_EQUAL(ms, position);
        }
    }
}
