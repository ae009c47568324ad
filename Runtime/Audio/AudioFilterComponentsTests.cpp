// The filter components and the reverb zone: defaults, the clamps of their
// consistency checks, presets, and what reaches their kit units.
#include <UnitTest++/UnitTest++.h>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSourceTestFixture.h"
#include "Runtime/Audio/ReverbPresets.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include <cstdint>
#include <vector>

using audiotest::AudioSourceFixture;

namespace
{
    // Builds a new game object holding a transform, an AudioSource and the named component, then
    // finds that component by T::kClassID. className and T must name the same class: the cast is
    // unchecked and the query's result is dereferenced at once, so a mismatch isn't reported as a
    // failed check.
    template<class T>
    T& FilterComponentOn(AudioSourceFixture& fixture, const char* className)
    {
        // Filters need a source or a listener beside them.
        Norvo::GameObject& gameObject = CreateGameObject("Filtered", "Transform", "AudioSource", className, nullptr);
        fixture.objects.push_back(&gameObject);
        return *static_cast<T*>(gameObject.QueryComponentImplementation(T::kClassID));
    }

    // Reads the value held by the kit unit itself, not the component's own field, so a check on it
    // shows that the component really pushed the value.
    float FilterUnitParameter(audiokit::DSP* dsp, int index)
    {
        // No test expects this number, so if getParameter writes nothing the check fails instead
        // of matching a plausible 0.
        float value = -12345.0f;
        dsp->getParameter(index, &value, nullptr, 0);
        return value;
    }
}

// Tests that read kit units call StartKit before they create the component. The others work on
// component fields alone and leave the kit out.
SUITE(AudioFilterComponentsTests)
{
    TEST_FIXTURE(AudioSourceFixture, ANewChorus_PushesItsSevenDefaults_AndLeavesFeedback)
    {
        REQUIRE CHECK(StartKit() != nullptr);
        AudioChorusFilter& chorus = FilterComponentOn<AudioChorusFilter>(*this, "AudioChorusFilter");
        audiokit::DSP* dsp = chorus.GetDSP();
        REQUIRE CHECK(dsp != nullptr);
        // Written straight to the unit, and before the component's setter runs: a push that also
        // covered index 7 would replace 0.25 and fail the last comparison.
        dsp->setParameter(7, 0.25f); // the component never touches the feedback
        chorus.SetDryMix(0.5f);
        // Indices 0 to 6 come from the component; index 7 is the value written by hand above.
        const float expected[] = {0.5f, 0.5f, 0.5f, 0.5f, 40.0f, 0.8f, 0.03f, 0.25f};
        for (int i = 0; i < 8; ++i)
            CHECK_EQUAL(expected[i], FilterUnitParameter(dsp, i));
    }

    TEST_FIXTURE(AudioSourceFixture, EchoDelay_IsClampedAsASignedValue)
    {
        AudioEchoFilter& echo = FilterComponentOn<AudioEchoFilter>(*this, "AudioEchoFilter");
        // The last two rows tell a signed clamp from an unsigned one. 0x80000000 read as signed is
        // -2147483648 and 0xFFFFFFFF is -1, both below 10, so they end at 10; compared as unsigned
        // they would end at 5000.
        const struct
        {
            unsigned int stored, checked;
        } cases[] = {{3, 10}, {6000, 5000}, {500, 500}, {0x80000000u, 10}, {0xFFFFFFFFu, 10}};
        for (const auto& c : cases)
        {
            echo.SetDelay(c.stored);
            echo.CheckConsistency();
            CHECK_EQUAL(c.checked, echo.GetDelay());
        }
    }

    TEST_FIXTURE(AudioSourceFixture, ANewEcho_ReachesTheKitWithDryAndWetAtTheirIndices)
    {
        REQUIRE CHECK(StartKit() != nullptr);
        AudioEchoFilter& echo = FilterComponentOn<AudioEchoFilter>(*this, "AudioEchoFilter");
        audiokit::DSP* dsp = echo.GetDSP();
        REQUIRE CHECK(dsp != nullptr);
        // Dry and wet get different values so that swapped indices would show. Index 1 is checked
        // below without being set here, so its 0.5 is the component's default.
        echo.SetDryMix(0.25f);
        echo.SetWetMix(0.75f);
        echo.SetDelay(120);
        CHECK_EQUAL(120.0f, FilterUnitParameter(dsp, 0));
        CHECK_EQUAL(0.5f, FilterUnitParameter(dsp, 1));
        CHECK_EQUAL(0.25f, FilterUnitParameter(dsp, 3));
        CHECK_EQUAL(0.75f, FilterUnitParameter(dsp, 4));
    }

    // The level runs backwards against the frequency, and the cases fit (22000 - hz) / 21990 held
    // to 0..1. For 11005 Hz that is 10995 / 21990 = 0.5, while 30000 Hz gives a negative number
    // and is held at 0.
    TEST_FIXTURE(AudioSourceFixture, LowPassCutoff_MapsToTheFirstKeyLevel)
    {
        AudioLowPassFilter& lowPass = FilterComponentOn<AudioLowPassFilter>(*this, "AudioLowPassFilter");
        CHECK_CLOSE(5007.73f, lowPass.GetCutoffFrequency(), 0.01f);
        const struct
        {
            float hz, level;
        } cases[] = {{22000.0f, 0.0f}, {10.0f, 1.0f}, {30000.0f, 0.0f}, {0.0f, 1.0f}, {11005.0f, 0.5f}};
        for (const auto& c : cases)
        {
            lowPass.SetCutoffFrequency(c.hz);
            // Setting a cutoff leaves a curve of exactly one key, however often it is repeated.
            // The count is required first because GetKey(0) needs a key to read.
            REQUIRE CHECK_EQUAL(1, lowPass.GetCustomLowpassLevelCurve().GetKeyCount());
            CHECK_CLOSE(c.level, lowPass.GetCustomLowpassLevelCurve().GetKey(0).value, 1e-6f);
        }
    }

    TEST_FIXTURE(AudioSourceFixture, LowPassCurve_IsStretchedToEndAtOne_UnlessEqual)
    {
        AudioLowPassFilter& lowPass = FilterComponentOn<AudioLowPassFilter>(*this, "AudioLowPassFilter");
        AudioLowPassFilter::Curve curve;
        curve.AddKey(AudioLowPassFilter::Curve::Keyframe(0.0f, 0.0f));
        curve.AddKey(AudioLowPassFilter::Curve::Keyframe(0.5f, 1.0f));
        lowPass.SetCustomLowpassLevelCurve(curve);
        AudioLowPassFilter::Curve& stored = lowPass.GetCustomLowpassLevelCurve();
        REQUIRE CHECK_EQUAL(2, stored.GetKeyCount());
        // The last key was added at 0.5, so the times were scaled by 2 to make the curve end at 1.
        CHECK_CLOSE(1.0f, stored.GetKey(1).time, 1e-6f);

        // Setting what is stored changes nothing, not even the time scale.
        AudioLowPassFilter::Curve before = stored;
        // The argument is a reference to the component's own curve, so the setter has to cope with
        // being handed what it already holds. The comparison uses the copy taken beforehand, since
        // comparing stored with itself would prove nothing.
        lowPass.SetCustomLowpassLevelCurve(stored);
        CHECK(AudioLowPassCurvesEqual(before, lowPass.GetCustomLowpassLevelCurve()));
    }

    TEST_FIXTURE(AudioSourceFixture, LowPassCutoff_FollowsItsCurveAtTheDistanceToTheListener)
    {
        AudioManager* manager = StartKit();
        REQUIRE CHECK(manager != nullptr);
        // The expected cutoffs below need the listener at the origin, as the source is placed by
        // its distance along z alone.
        NewListener();
        AudioLowPassFilter& lowPass = FilterComponentOn<AudioLowPassFilter>(*this, "AudioLowPassFilter");
        REQUIRE CHECK(lowPass.GetDSP() != nullptr);
        AudioSource& source = *static_cast<AudioSource*>(lowPass.GetGameObjectPtr()->QueryComponentImplementation(AudioSource::kClassID));
        // Curve time is distance divided by this maximum, so 50 units reads the curve at 0.5.
        // Level 0.5 then gives 22000 - 0.5 * 21990 = 11005 Hz, and 250 units lies past the last
        // key and keeps its level of 1.
        source.SetMaxDistance(100.0f);
        source.SetAudioClip(&NewClip(std::vector<std::int16_t>(96000, 1000)));
        source.Play();

        // One key: its level wherever the source is.
        MoveTo(source, Vector3f(0.0f, 0.0f, 70.0f));
        Frame(*manager, 1);
        CHECK_CLOSE(5007.73f, FilterUnitParameter(lowPass.GetDSP(), 0), 0.01f);

        // Open at the listener, closed from the maximum distance on.
        AudioLowPassFilter::Curve curve;
        curve.AddKey(AudioLowPassFilter::Curve::Keyframe(0.0f, 0.0f));
        curve.AddKey(AudioLowPassFilter::Curve::Keyframe(1.0f, 1.0f));
        lowPass.SetCustomLowpassLevelCurve(curve);
        const struct
        {
            float distance, hz;
        } cases[] = {{0.0f, 22000.0f}, {50.0f, 11005.0f}, {100.0f, 10.0f}, {250.0f, 10.0f}};
        for (const auto& c : cases)
        {
            MoveTo(source, Vector3f(0.0f, 0.0f, c.distance));
            Frame(*manager, 1);
            // A level error of 1e-6 already shifts the cutoff by about 0.02 Hz, hence a wider
            // tolerance than in the level checks.
            CHECK_CLOSE(c.hz, FilterUnitParameter(lowPass.GetDSP(), 0), 0.05f);
        }
        // Levels outside 0 to 1 are held at the ends.
        AudioLowPassFilter::Curve below;
        below.AddKey(AudioLowPassFilter::Curve::Keyframe(0.0f, -2.0f));
        below.AddKey(AudioLowPassFilter::Curve::Keyframe(1.0f, -2.0f));
        // Assigned through the returned reference, which bypasses the setter, so the level has to
        // be held in range when the frame evaluates it. Unheld, -2 would give 22000 + 2 * 21990 =
        // 65980 Hz. Both keys share the value, so the source's distance doesn't matter.
        lowPass.GetCustomLowpassLevelCurve() = below;
        Frame(*manager, 1);
        CHECK_EQUAL(22000.0f, FilterUnitParameter(lowPass.GetDSP(), 0));
        source.Stop(true);
    }

    TEST_FIXTURE(AudioSourceFixture, ANewReverbFilter_IsTheUserPreset_AndPushesItsFields)
    {
        REQUIRE CHECK(StartKit() != nullptr);
        AudioReverbFilter& reverb = FilterComponentOn<AudioReverbFilter>(*this, "AudioReverbFilter");
        CHECK_EQUAL(27, reverb.GetReverbPreset());
        CHECK_EQUAL(-10000.0f, reverb.GetReflectionsLevel());
        audiokit::DSP* dsp = reverb.GetDSP();
        REQUIRE CHECK(dsp != nullptr);
        reverb.Update();
        const float expected[14] = {0, 0, 0, 1.0f, 0.5f, -10000.0f, 0.0f, 0, 0.04f, 100, 100, 5000, 0, 250};
        for (int i = 0; i < 14; ++i)
            CHECK_EQUAL(expected[i], FilterUnitParameter(dsp, i));
    }

    TEST_FIXTURE(AudioSourceFixture, ReverbPresets_OverwriteTheirFields_OthersActAsTheUserPreset)
    {
        AudioReverbFilter& reverb = FilterComponentOn<AudioReverbFilter>(*this, "AudioReverbFilter");
        // Set before the preset is chosen, to show that presets leave the reflections delay alone.
        reverb.SetReflectionsDelay(0.05f);
        reverb.SetReverbPreset(1);
        CHECK_EQUAL(-1000.0f, reverb.GetRoom());
        CHECK_EQUAL(-100.0f, reverb.GetRoomHF());
        CHECK_EQUAL(1.49f, reverb.GetDecayTime());
        CHECK_EQUAL(0.83f, reverb.GetDecayHFRatio());
        CHECK_EQUAL(-2602.0f, reverb.GetReflectionsLevel());
        CHECK_EQUAL(200.0f, reverb.GetReverbLevel());
        CHECK_EQUAL(0.011f, reverb.GetReverbDelay());
        CHECK_EQUAL(0.05f, reverb.GetReflectionsDelay());

        reverb.SetReverbPreset(5);
        // While a table preset is active its value wins, so the room level still reads -1000
        // afterwards.
        reverb.SetRoom(-500.0f);
        CHECK_EQUAL(-1000.0f, reverb.GetRoom());
        reverb.SetReverbPreset(12);
        // Past the table, and before it, the fields stay as they are.
        const int userPresets[] = {27, 40, -1, -100000};
        for (int preset : userPresets)
        {
            reverb.SetReverbPreset(preset);
            CHECK_EQUAL(-1000.0f, reverb.GetRoom());
            CHECK_EQUAL(-4000.0f, reverb.GetRoomHF());
        }
        // The preset is still -100000 here, so an out-of-range number lets setters take effect
        // just as 27 does.
        reverb.SetRoom(-500.0f);
        CHECK_EQUAL(-500.0f, reverb.GetRoom());
    }

    TEST_FIXTURE(AudioSourceFixture, ReverbFilterReferences_AreClampedByTheConsistencyCheck)
    {
        AudioReverbFilter& reverb = FilterComponentOn<AudioReverbFilter>(*this, "AudioReverbFilter");
        reverb.SetLFReference(5000.0f);
        reverb.SetHFReference(10.0f);
        // The check leaves this field alone: 7 stays 7, whereas the zone's setter holds its own
        // reflections delay to 0.3.
        reverb.SetReflectionsDelay(7.0f);
        reverb.CheckConsistency();
        CHECK_EQUAL(1000.0f, reverb.GetLFReference());
        CHECK_EQUAL(20.0f, reverb.GetHFReference());
        CHECK_EQUAL(7.0f, reverb.GetReflectionsDelay());
    }

    TEST_FIXTURE(AudioSourceFixture, ANewZone_HasPresetOne_AndDistancesKeepTheirOrder)
    {
        AudioReverbZone& zone = FilterComponentOn<AudioReverbZone>(*this, "AudioReverbZone");
        CHECK_EQUAL(10.0f, zone.GetMinDistance());
        CHECK_EQUAL(15.0f, zone.GetMaxDistance());
        CHECK_EQUAL(1, zone.GetReverbPreset());
        CHECK_EQUAL(-1000, zone.GetRoom());
        CHECK_EQUAL(-100, zone.GetRoomHF());
        CHECK_EQUAL(1.49f, zone.GetDecayTime());
        CHECK_EQUAL(0.0f, zone.GetRoomRolloffFactor());
        // Raising the minimum above the current maximum of 15 pulls the maximum up to 20. The
        // zone's setters do this and the clamping below themselves, with no CheckConsistency call.
        zone.SetMinDistance(20.0f);
        CHECK_EQUAL(20.0f, zone.GetMaxDistance());
        zone.SetMinDistance(-3.0f);
        CHECK_EQUAL(0.0f, zone.GetMinDistance());

        const struct
        {
            void (AudioReverbZone::*set)(float);
            float (AudioReverbZone::*get)() const;
            float value, clamped;
        } cases[] = {{&AudioReverbZone::SetHFReference, &AudioReverbZone::GetHFReference, 500.0f, 1000.0f},
                     {&AudioReverbZone::SetLFReference, &AudioReverbZone::GetLFReference, 5000.0f, 1000.0f},
                     {&AudioReverbZone::SetReflectionsDelay, &AudioReverbZone::GetReflectionsDelay, 1.0f, 0.3f}};
        for (const auto& c : cases)
        {
            (zone.*c.set)(c.value);
            CHECK_EQUAL(c.clamped, (zone.*c.get)());
        }
    }

    TEST_FIXTURE(AudioSourceFixture, ARegisteredZone_GivesTheKitItsPresetRecord)
    {
        AudioManager* manager = StartKit();
        REQUIRE CHECK(manager != nullptr);
        AudioReverbZone& zone = FilterComponentOn<AudioReverbZone>(*this, "AudioReverbZone");
        audiokit::Reverb* kit = zone.GetKitReverb();
        REQUIRE CHECK(kit != nullptr);
        CHECK_EQUAL(1, manager->GetAudioReverbZoneCount());

        zone.SetReverbPreset(5);
        // Has no effect on the kit while preset 5 is active: the record sent is the table's, as
        // the room check below shows.
        zone.SetRoom(-3000);
        audiokit::ReverbProperties properties = {};
        kit->getProperties(&properties);
        CHECK_EQUAL(ReverbPresets[5].Room, properties.Room);
        CHECK_EQUAL(ReverbPresets[5].Environment, properties.Environment);

        // The user preset, and a negative number, send the zone's own fields.
        const int userPresets[] = {27, -4};
        for (int preset : userPresets)
        {
            zone.SetReverbPreset(preset);
            // Set after the preset is chosen, so that the value belongs to the user preset, where
            // it does reach the kit.
            zone.SetRoom(-3000);
            kit->getProperties(&properties);
            CHECK_EQUAL(-3000, properties.Room);
            CHECK_EQUAL(-1, properties.Environment);
            CHECK_EQUAL(1.0f, properties.EnvDiffusion);
            CHECK_EQUAL(0.25f, properties.ModulationTime);
            CHECK_EQUAL(0x33Fu, properties.Flags);
        }

        MoveTo(zone, Vector3f(1.0f, 2.0f, 3.0f));
        // The zone's new position is read from the kit only after this manager update.
        manager->Update();
        audiokit::Vector position = {};
        float minimum = 0.0f, maximum = 0.0f;
        kit->get3DAttributes(&position, &minimum, &maximum);
        CHECK_EQUAL(3.0f, position.z);
        CHECK_EQUAL(zone.GetMaxDistance(), maximum);

        // Disabling switches the kit reverb off and takes the zone off the manager's count. The
        // kit pointer is used again afterwards, so the reverb must outlive the disabling.
        zone.SetEnabled(false);
        // Starts as true so that a getActive call that writes nothing fails the check.
        bool active = true;
        kit->getActive(&active);
        CHECK(!active);
        CHECK_EQUAL(0, manager->GetAudioReverbZoneCount());
    }
}
