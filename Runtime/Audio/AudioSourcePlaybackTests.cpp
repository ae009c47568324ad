// Sources on a running kit: routing, transport, pauses and the clock,
// scheduled starts, one-shots, the listener, and what reaches the WAV file.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Audio/AudioMixerRouting.h"
#include "Runtime/Audio/AudioSourceTestFixture.h"
#include "Runtime/Interfaces/IPhysics.h"
#include <cmath>
#include <limits>

using audiotest::AudioSourceFixture;

namespace
{
    // One sample is one frame here, so the frame count is also the length of the data:
    // Constant(2000, 1000) gives a clip 2,000 frames long.
    std::vector<std::int16_t> Constant(int frames, std::int16_t value)
    {
        return std::vector<std::int16_t>(size_t(frames), value);
    }

    // Physics that knows one velocity for every body, installed for a test.
    struct FixedVelocityPhysics : IPhysics
    {
        // The initializer reads the installed physics before the body replaces it, so the
        // destructor can put it back. Because the object installs its own address, it has to live
        // as long as anything asks for a velocity through it.
        FixedVelocityPhysics() : saved(GetIPhysics()) { SetIPhysics(this); }
        ~FixedVelocityPhysics() override { SetIPhysics(saved); }
        Vector3f GetRigidBodyVelocity(Norvo::Component&) override { return Vector3f(0, 0, -4); }
        void CapsuleColliderSetHeight(Norvo::Component&, float) override {}
        IPhysics* saved;
    };

    // A mixer run time with one group, kit group `group` for instance ID 7.
    struct FakeMixerRouting
    {
        // The static pointer is set before the table is installed, because the table's functions
        // reach this object only through it. The previous table is read before it is replaced.
        FakeMixerRouting()
        {
            s_FakeMixerRouting = this;
            previous = GetAudioMixerRouting();
            SetAudioMixerRouting(&table);
        }
        // Teardown runs the other way round: the old table goes back first, so no call can come
        // through Group or Resume once the static pointer is null.
        ~FakeMixerRouting()
        {
            // The mixer class installs its own table at registration.
            SetAudioMixerRouting(previous);
            s_FakeMixerRouting = nullptr;
        }
        // The table holds plain function pointers with no context argument, hence the static
        // instance. An ID other than 7 yields null, which is how a test asks for an output group
        // that has no kit group.
        static audiokit::ChannelGroup* Group(int instanceID)
        {
            return instanceID == 7 ? s_FakeMixerRouting->group : nullptr;
        }
        static void Resume(int instanceID) { s_FakeMixerRouting->resumed.push_back(instanceID); }

        // One instance at a time: a second would take over the pointer and leave it null when
        // destroyed.
        static FakeMixerRouting* s_FakeMixerRouting;
        AudioMixerRouting table = {&Group, &Resume};
        // Filled in by the test through createChannelGroup; the test also releases it, as this
        // struct does not.
        audiokit::ChannelGroup* group = nullptr;
        std::vector<int> resumed;
        const AudioMixerRouting* previous = nullptr;
    };
    FakeMixerRouting* FakeMixerRouting::s_FakeMixerRouting = nullptr;

    // Falls back to a zero velocity when the group is null or has no channel at that index. An
    // expected 0 therefore says little alone, and the tests pair it with a channel count or a
    // later nonzero read.
    audiokit::Vector KitVelocity(audiokit::ChannelGroup* group, int index)
    {
        audiokit::Channel* channel = nullptr;
        audiokit::Vector position = {}, velocity = {};
        if (group != nullptr && group->getChannel(index, &channel) == audiokit::kOK && channel != nullptr)
            channel->get3DAttributes(&position, &velocity);
        return velocity;
    }
}

SUITE(AudioSourcePlaybackTests)
{
    TEST_FIXTURE(AudioSourceFixture, Routing_FollowsTheBypassAndVolumeFlags)
    {
        REQUIRE CHECK(StartKit() != nullptr);
        AudioSource& source = NewSource();
        // Nothing plays in this test, so the groups are created by hand.
        source.CreateFMODGroups();
        REQUIRE CHECK(source.GetDryGroup() != nullptr);
        CHECK_EQUAL("ASrcDryGroup", GroupName(source.GetDryGroup()));
        struct Case
        {
            bool bypassListenerEffects, ignoreListenerVolume;
            const char* target;
        };
        // The two flags are independent: bypassing listener effects picks the FX or NoFX half of
        // the name, ignoring the listener's volume picks UseVol or IgnoreVol. The four rows are
        // all their combinations.
        const Case cases[] = {{false, false, "FX_UseVol"},
                              {false, true, "FX_IgnoreVol"},
                              {true, false, "NoFX_UseVol"},
                              {true, true, "NoFX_IgnoreVol"}};
        for (const Case& test : cases)
        {
            source.SetBypassListenerEffects(test.bypassListenerEffects);
            source.SetIgnoreListenerVolume(test.ignoreListenerVolume);
            // The previous round left the bypass on. With it off the chain is dry group, wet
            // group, target, so the target shows as the wet group's parent.
            source.SetBypassEffects(false);
            CHECK_EQUAL("ASrcWetGroup", ParentName(source.GetDryGroup()));
            CHECK_EQUAL(test.target, ParentName(source.GetWetGroup()));
            // Around its own filters: the dry group goes to the target itself.
            source.SetBypassEffects(true);
            CHECK_EQUAL(test.target, ParentName(source.GetDryGroup()));
        }
    }

    TEST_FIXTURE(AudioSourceFixture, Play_OnADisabledSource_Warns_AndOnAPausedOne_Resumes)
    {
        AudioManager* manager = StartKit();
        REQUIRE CHECK(manager != nullptr);
        AudioSource& source = NewSource();
        source.SetAudioClip(&NewClip(Constant(48000, 1000)));
        source.SetEnabled(false);
        {
            logtest::LogCapture capture;
            source.Play();
            CHECK(capture.Text().find("Can not play a disabled audio source") != std::string::npos);
        }
        // A refused Play leaves nothing behind: no playing state and no channel that a later
        // enable could bring to life.
        CHECK(!source.IsPlaying());
        CHECK(!source.GetMainChannel().IsValid());

        source.SetEnabled(true);
        source.Play();
        // Scheduled: playing to scripts before anything is heard.
        CHECK(source.IsPlaying());
        CHECK(manager->IsScheduled(&source));
        Frame(*manager);
        CHECK(!manager->IsScheduled(&source));
        CHECK(source.IsPlaying());
        // The instance is kept so that the Play after the pause can be shown to resume this very
        // channel, not to start the clip again on a new one.
        SoundChannelInstance* channel = source.GetMainChannel().GetInstance();
        REQUIRE CHECK(channel != nullptr);
        source.Pause();
        CHECK(channel->m_Paused);
        CHECK(!source.IsPlaying());
        source.Play();
        CHECK(source.GetMainChannel().GetInstance() == channel);
        CHECK(!channel->m_Paused);
        CHECK(source.IsPlaying());
        source.Stop(true);
        CHECK(!source.IsPlaying());
        CHECK(!source.GetMainChannel().IsValid());
    }

    TEST_FIXTURE(AudioSourceFixture, DSPTime_StandsStillWhileEitherPauseHolds)
    {
        // Blocks of 1,000 frames keep the sums easy: four of them put the clock at 4,000 / 48,000
        // s.
        AudioManager* manager = StartKit(1000);
        REQUIRE CHECK(manager != nullptr);
        AudioSource& source = NewSource();
        // Four blocks use 4,000 of the 4,800 frames, so the channel is still there for its paused
        // flag to be read until both pauses are lifted.
        source.SetAudioClip(&NewClip(Constant(4800, 1000)));
        source.Play();
        Frame(*manager, 4);
        CHECK_CLOSE(4000.0 / 48000.0, manager->GetDSPTime(), 1e-9);
        // The pauses overlap: three blocks under the listener pause alone, three under both, three
        // under the application pause alone. Lifting one must not restart the sound while the
        // other holds.
        manager->SetListenerPause(true);
        CHECK(source.GetMainChannel()->m_Paused);
        Frame(*manager, 3);
        manager->SetApplicationPause(true);
        Frame(*manager, 3);
        manager->SetListenerPause(false);
        Frame(*manager, 3);
        CHECK_CLOSE(4000.0 / 48000.0, manager->GetDSPTime(), 1e-9);
        CHECK(source.GetMainChannel()->m_Paused);
        manager->SetApplicationPause(false);
        CHECK(!source.GetMainChannel()->m_Paused);
        // Nine blocks of 1,000 ticks. The three under both pauses count once; adding up each
        // pause's own length would give 12,000.
        CHECK_EQUAL(9000u, manager->GetPausedTicks());
        Frame(*manager, 2);
        CHECK_CLOSE(6000.0 / 48000.0, manager->GetDSPTime(), 1e-9);
    }

    TEST_FIXTURE(AudioSourceFixture, ScheduledStarts_CountOnTheClockWithoutThePauses)
    {
        // A block of 960 frames is 20 ms, so 50 blocks make exactly one second, or 48,000 ticks.
        AudioManager* manager = StartKit(960);
        REQUIRE CHECK(manager != nullptr);
        // Two seconds of pause: 96,000 ticks at 48 kHz (a pause is counted
        // from a clock past 0).
        Frame(*manager, 1);
        manager->SetListenerPause(true);
        Frame(*manager, 100);
        manager->SetListenerPause(false);
        REQUIRE CHECK_EQUAL(96000u, manager->GetPausedTicks());
        AudioClip& clip = NewClip(Constant(4800, 1000));
        AudioSource& absolute = NewSource("Absolute");
        AudioSource& relative = NewSource("Relative");
        AudioSource& broken = NewSource("Broken");
        absolute.SetAudioClip(&clip);
        relative.SetAudioClip(&clip);
        broken.SetAudioClip(&clip);
        // A positive time is absolute on the clock that leaves pauses out. The kit's clock runs on
        // through them, so the start is 10 × 48,000 + 96,000 = 576,000 ticks.
        absolute.Play(10.0);
        // A negative time is a delay from now: half a second is 24,000 ticks on the kit's clock,
        // with no paused ticks to add.
        relative.Play(-0.5);
        broken.Play(std::numeric_limits<double>::quiet_NaN());
        // Read before the update, which mixes no blocks and so starts the sources at this same
        // tick.
        const std::uint64_t now = manager->GetRealDSPTime();
        Frame(*manager, 0);
        CHECK_EQUAL(576000u, StartDelay(absolute));
        CHECK_EQUAL(now + 24000u, StartDelay(relative));
        CHECK(absolute.HasScheduledStartDelay());
        // Not a time: at once, without a delay.
        CHECK(!broken.HasScheduledStartDelay());
        CHECK_EQUAL(0u, StartDelay(broken));

        // A global pause moves a pending start by its length; Pause alone does not.
        manager->SetApplicationPause(true);
        Frame(*manager, 50);
        manager->SetApplicationPause(false);
        CHECK_EQUAL(576000u + 48000u, StartDelay(absolute));
        absolute.Pause();
        // The second passes on the kit's clock, yet the start stays put and is still far ahead, so
        // the source is pending when it is unpaused.
        Frame(*manager, 50);
        absolute.UnPause();
        CHECK_EQUAL(576000u + 48000u, StartDelay(absolute));

        // Beyond the clock: saturated, never wrapped.
        absolute.SetScheduledEndTime(1e300);
        std::uint32_t hi = 0;
        std::uint32_t lo = 0;
        // The kit hands out its 64-bit clock value as two 32-bit words; all ones in both is the
        // largest tick it can hold.
        absolute.GetMainChannel()->getDelay(audiokit::kDelayTypeDSPClockEnd, &hi, &lo);
        CHECK_EQUAL(0xFFFFFFFFu, hi);
        CHECK_EQUAL(0xFFFFFFFFu, lo);
    }

    TEST_FIXTURE(AudioSourceFixture, OneShots_OverlapAndEachLeavesAtItsEnd)
    {
        AudioManager* manager = StartKit(1024);
        REQUIRE CHECK(manager != nullptr);
        AudioSource& source = NewSource();
        source.SetVolume(0.5f);
        // Loop is set on purpose: it belongs to the source's main clip, and the one-shots below
        // must end in spite of it.
        source.SetLoop(true);
        AudioClip& clip = NewClip(Constant(2000, 1000));
        source.PlayOneShot(clip, 2.0f);
        source.PlayOneShot(clip, 2.0f);
        source.PlayOneShot(clip, 2.0f);
        CHECK_EQUAL(3, source.GetOneShotCount());
        CHECK(source.IsPlaying());
        int playing = 0;
        // Asked before any Frame: the one-shots are on the kit as soon as PlayOneShot returns, and
        // none replaces another.
        manager->GetFMODSystem()->getChannelsPlaying(&playing);
        CHECK_EQUAL(3, playing);
        CHECK_EQUAL(3, clip.m_PlayCount);
        // Ten blocks are far past the clip: one-shots never loop.
        for (int i = 0; i < 10; ++i)
            Frame(*manager);
        CHECK_EQUAL(0, source.GetOneShotCount());
        CHECK(!source.IsPlaying());
    }

    // The mixer ends a channel at its clip's end or its scheduled end a frame
    // before the frame's update lets the channel go: a script reading the
    // audio clock past the end sees the source stopped already.
    TEST_FIXTURE(AudioSourceFixture, IsPlaying_EndsWhenTheMixerEndsTheChannel_BeforeTheUpdateLetsItGo)
    {
        AudioManager* manager = StartKit(1024);
        REQUIRE CHECK(manager != nullptr);
        Frame(*manager, 1);
        AudioSource& ended = NewSource("Ended");
        ended.SetAudioClip(&NewClip(Constant(2000, 1000)));
        AudioSource& cut = NewSource("Cut");
        cut.SetAudioClip(&NewClip(Constant(48000, 1000)));
        AudioSource& playing = NewSource("Playing");
        playing.SetAudioClip(&NewClip(Constant(48000, 1000)));
        ended.Play();
        cut.Play();
        playing.Play();
        // 0.05 s is 2,400 frames at 48 kHz. The end is set while the start is still pending, and
        // has to survive until the update carries the start out.
        cut.SetScheduledEndTime(manager->GetDSPTime() + 0.05);
        Frame(*manager, 0);
        CHECK(ended.IsPlaying() && cut.IsPlaying() && playing.IsPlaying());
        // Four blocks are past the short clip's 2,000 frames and the cut's
        // 2,400, short of the long clip's end; no update yet.
        manager->GetFMODSystem()->stepOutput(4);
        CHECK(!ended.IsPlaying());
        CHECK(!cut.IsPlaying());
        CHECK(playing.IsPlaying());
        Frame(*manager, 0);
        CHECK(!ended.IsPlaying() && !cut.IsPlaying() && playing.IsPlaying());
    }

    TEST_FIXTURE(AudioSourceFixture, OneShot_VolumeIsTheSourceVolumeTimesTheScale)
    {
        AudioManager* manager = StartKit(1024);
        REQUIRE CHECK(manager != nullptr);
        AudioSource& source = NewSource();
        source.SetVolume(0.5f);
        // The scale is above 1 on purpose: 0.5 × 2.0 gives 1.0, where a scale cut to 1 before the
        // product would give 0.5.
        source.PlayOneShot(NewClip(Constant(48000, 1000)), 2.0f);
        audiokit::ChannelGroup* dry = source.GetDryGroup();
        REQUIRE CHECK(dry != nullptr);
        audiokit::Channel* channel = nullptr;
        REQUIRE CHECK_EQUAL(int(audiokit::kOK), int(dry->getChannel(0, &channel)));
        float volume = 0.0f;
        channel->getVolume(&volume);
        CHECK_EQUAL(1.0f, volume);
    }

    TEST_FIXTURE(AudioSourceFixture, Listener_ReportsNoVelocityFirst_AndTheLastEnabledIsUsed)
    {
        AudioManager* manager = StartKit();
        REQUIRE CHECK(manager != nullptr);
        AudioListener& first = NewListener("First");
        AudioListener& second = NewListener("Second");
        CHECK(manager->GetAudioListener() == &second);
        // Enabling again makes a listener the latest one, so the choice follows the order of
        // enabling and not of creation.
        first.SetEnabled(false);
        first.SetEnabled(true);
        CHECK(manager->GetAudioListener() == &first);

        second.SetEnabled(false);
        MoveTo(first, Vector3f(0, 0, 0));
        // Enabling reports the listener to the kit at once, with no Frame between. It has no
        // earlier position to measure from, so the velocity is 0.
        first.SetEnabled(false);
        first.SetEnabled(true);
        audiokit::Vector position = {}, velocity = {}, forward = {}, up = {};
        manager->GetFMODSystem()->get3DListenerAttributes(0, &position, &velocity, &forward, &up);
        CHECK_EQUAL(0.0f, velocity.x);
        // Per frame without a rigid body; Δt is 0.5 s.
        MoveTo(first, Vector3f(3, 0, 0));
        Frame(*manager, 0);
        // Mode 2 is the per-frame update; the listener under a rigid body further down gets mode
        // 1, the fixed step. Here 3 units in 0.5 s make a velocity of 6.
        CHECK_EQUAL(2, first.GetVelocityUpdateMode());
        manager->GetFMODSystem()->get3DListenerAttributes(0, &position, &velocity, &forward, &up);
        CHECK_EQUAL(3.0f, position.x);
        CHECK_EQUAL(6.0f, velocity.x);
        CHECK_EQUAL(1.0f, forward.z);
        CHECK_EQUAL(1.0f, up.y);
    }

    TEST_FIXTURE(AudioSourceFixture, ASourceAtTenTimesItsMinimumDistance_IsHeardAtATenth)
    {
        AudioManager* manager = StartKit(1024, "distance.wav");
        REQUIRE CHECK(manager != nullptr);
        NewListener();
        AudioSource& source = NewSource();
        source.SetAudioClip(&NewClip(Constant(48000 * 2, 16384)));
        source.SetLoop(true);
        source.SetSpatialBlendMix(1.0f);
        MoveTo(source, Vector3f(0, 0, 1));
        source.Play();
        for (int i = 0; i < 8; ++i)
            Frame(*manager);
        MoveTo(source, Vector3f(0, 0, 10));
        for (int i = 0; i < 8; ++i)
            Frame(*manager);
        // Closing the kit completes the file. The two loops mixed eight blocks each, hence 16 ×
        // 1,024 frames.
        const std::vector<float> mixed = CloseKitAndReadStereo(16 * 1024);
        REQUIRE CHECK(!mixed.empty());
        // Late in each half, the left channel of one frame.
        const float near = mixed[size_t(6 * 1024 + 512) * 2];
        const float far = mixed[size_t(14 * 1024 + 512) * 2];
        // Keeps the ratio below meaningful by ruling out a division by near silence. The ratio
        // itself cancels the clip's level and the panning.
        CHECK(near > 0.1f);
        CHECK_CLOSE(0.1f, far / near, 1e-3f);
    }

    TEST_FIXTURE(AudioSourceFixture, EveryChannelOfASource_MovesWithTheSameVelocity)
    {
        AudioManager* manager = StartKit();
        REQUIRE CHECK(manager != nullptr);
        AudioSource& source = NewSource();
        AudioClip& clip = NewClip(Constant(48000, 1000));
        source.SetAudioClip(&clip);
        source.Play();
        Frame(*manager, 0);
        source.PlayOneShot(clip, 1.0f);
        MoveTo(source, Vector3f(1, 0, 0));
        Frame(*manager, 0);
        int channels = 0;
        source.GetDryGroup()->getNumChannels(&channels);
        // Both channels must exist, or KitVelocity would answer with its zero fallback. Their
        // order in the group does not matter, as both are held to the same value.
        REQUIRE CHECK_EQUAL(2, channels);
        // 1 unit in a step of 0.5 s, for the one-shot and the main channel alike.
        CHECK_EQUAL(2.0f, KitVelocity(source.GetDryGroup(), 0).x);
        CHECK_EQUAL(2.0f, KitVelocity(source.GetDryGroup(), 1).x);
    }

    TEST_FIXTURE(AudioSourceFixture, UnderARigidBody_UpdatesComeInTheFixedStep_WithTheBodysVelocity)
    {
        AudioManager* manager = StartKit();
        REQUIRE CHECK(manager != nullptr);
        FixedVelocityPhysics physics;
        Norvo::GameObject& body = CreateGameObject("Body", "Transform", "Rigidbody", nullptr);
        objects.push_back(&body);
        AudioSource& child = NewSource("Child");
        child.GetGameObjectPtr()->GetTransformPtr()->SetParent(body.GetTransformPtr());
        AudioListener& listener = NewListener();
        listener.GetGameObjectPtr()->GetTransformPtr()->SetParent(body.GetTransformPtr());
        // The children go with the body.
        objects.assign(1, &body);
        child.SetAudioClip(&NewClip(Constant(48000, 1000)));
        child.Play();
        Frame(*manager, 0);
        CHECK_EQUAL(1, child.GetVelocityUpdateMode());
        CHECK_EQUAL(1, listener.GetVelocityUpdateMode());
        // The child has no body of its own: its velocity comes from its movement,
        // and only in the fixed step.
        MoveTo(child, Vector3f(0, 3, 0));
        Frame(*manager, 0);
        CHECK_EQUAL(0.0f, KitVelocity(child.GetDryGroup(), 0).y);
        // The movement of 3 units is still unreported after the frame's update; the fixed step
        // turns it into 3 / 0.5 = 6. The body's own -4 along z would show up on another axis.
        manager->FixedUpdate();
        CHECK_EQUAL(6.0f, KitVelocity(child.GetDryGroup(), 0).y);

        // A source on the body itself takes the body's velocity.
        std::string error;
        AudioSource* onBody = static_cast<AudioSource*>(AddComponent(body, AudioSource::kClassID, nullptr, &error));
        REQUIRE CHECK(onBody != nullptr);
        onBody->SetAudioClip(&NewClip(Constant(48000, 1000)));
        onBody->Play();
        Frame(*manager, 0);
        manager->FixedUpdate();
        // The body never moved, so a velocity taken from movement would be 0; -4 can only come
        // from the physics.
        CHECK_EQUAL(-4.0f, KitVelocity(onBody->GetDryGroup(), 0).z);
    }

    TEST_FIXTURE(AudioSourceFixture, AnOutputGroup_RoutesToItsKitGroup_OrAsNoneWhenItYieldsNone)
    {
        AudioManager* manager = StartKit();
        REQUIRE CHECK(manager != nullptr);
        FakeMixerRouting mixer;
        REQUIRE CHECK_EQUAL(int(audiokit::kOK), int(manager->GetFMODSystem()->createChannelGroup("MixerGroup", &mixer.group)));
        manager->GetChannelGroup_FX_UseVolume()->addGroup(mixer.group);
        AudioSource& source = NewSource();
        source.SetAudioClip(&NewClip(Constant(4800, 1000)));
        source.SetOutputAudioMixerGroupInstanceID(7);
        source.Play();
        CHECK_EQUAL("MixerGroup", ParentName(source.GetWetGroup()));
        // Play resumes the group's mixer once, by the same instance ID that found the group.
        REQUIRE CHECK_EQUAL(1u, mixer.resumed.size());
        CHECK_EQUAL(7, mixer.resumed[0]);
        // ID 8 has no kit group, so the source falls back to the target its flags pick, and does
        // so while playing.
        source.SetOutputAudioMixerGroupInstanceID(8);
        CHECK_EQUAL("FX_UseVol", ParentName(source.GetWetGroup()));
        source.Stop(true);
        // The source gives up its own groups before the mixer's group is released.
        source.Cleanup();
        mixer.group->release();
    }

    TEST_FIXTURE(AudioSourceFixture, AKitRestart_TakesTheGroupsOfStoppedSourcesToo_AndTheyPlayAgain)
    {
        AudioManager* manager = StartKit();
        REQUIRE CHECK(manager != nullptr);
        AudioSource& source = NewSource();
        source.SetAudioClip(&NewClip(Constant(4800, 1000)));
        source.Play();
        Frame(*manager, 1);
        source.Stop(true);
        // Stopped: out of the manager's lists, but still holding its groups.
        CHECK(source.GetDryGroup() != nullptr);
        // The restart without the clips' reload from their files.
        manager->CloseFMOD();
        REQUIRE CHECK(manager->InitFMOD());
        // The old groups went with the closed kit. Null makes the next Play build new ones instead
        // of using pointers into it.
        CHECK(source.GetDryGroup() == nullptr);
        source.Play();
        CHECK(source.GetMainChannel().IsValid());
        CHECK_EQUAL("FX_UseVol", ParentName(source.GetWetGroup()));
        Frame(*manager, 1);
        CHECK(source.IsPlaying());
    }
}
