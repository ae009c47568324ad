// The source's data: defaults, clamps, curves, positions, the stored forms
// of every version, and the distance laws.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Audio/AudioSourceTestFixture.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include <cmath>
#include <limits>

using audiotest::AudioSourceFixture;

namespace
{
    // Exercises a source in two ways: through its setters and getters, and by handing one of the
    // small stored structs below to ReadStoredFormSafely, which fills a real source from it. The
    // structs repeat older layouts field by field, and a test picks the version number that the
    // read sees. Tests that need a manager or a clip call StartKit first; the others work on a
    // bare source. Nearly all sources go through Reset() before use, and several expected numbers
    // rest on what it leaves, such as the maximum distance of 500.
    typedef AudioSource::Curve SourceCurve;

    // The first stored layout.
    struct StoredSourceVersion1
    {
        float volume = 1.0f;
        float pitch = 1.0f;
        float minVolume = 0.0f;
        float maxVolume = 1.0f;
        // With a factor of 1 and volume limits of 0 and 1, the curve built from these values is
        // plain 1/d, capped at 1 close to the source.
        float rolloffFactor = 1.0f;
        bool loop = true;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(1);
            transfer.Transfer(volume, "m_Volume");
            transfer.Transfer(pitch, "m_Pitch");
            transfer.Transfer(minVolume, "m_MinVolume");
            transfer.Transfer(maxVolume, "m_MaxVolume");
            transfer.Transfer(rolloffFactor, "m_RolloffFactor");
            transfer.Transfer(loop, "Loop");
            // The bool before this takes a single byte, so the stream is aligned after it.
            transfer.Align();
        }
    };

    // A later layout with its curves over world distance.
    struct StoredSourceVersion2
    {
        // A field and not a constant, so one layout can be read both as version 2, whose curves
        // are converted, and as version 4, whose curves are not.
        int version = 2;
        float maxDistance = 100.0f;
        SourceCurve rolloff;
        SourceCurve blend;
        SourceCurve spread;
        SourceCurve reverb;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(version);
            transfer.Transfer(maxDistance, "MaxDistance");
            transfer.Transfer(rolloff, "rolloffCustomCurve");
            transfer.Transfer(blend, "panLevelCustomCurve");
            transfer.Transfer(spread, "spreadCustomCurve");
            transfer.Transfer(reverb, "reverbZoneMixCustomCurve");
        }
    };

    // A layout from before sources chose between 2D and 3D.
    struct StoredSourceWithClip
    {
        // Set to 3 or 4 by the test: the same clip and curves must give a 2D source for the first
        // and stay as stored for the second.
        int version = 3;
        PPtr<AudioClip> clip;
        SourceCurve blend;
        SourceCurve reverb;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(version);
            transfer.Transfer(clip, "m_audioClip");
            transfer.Transfer(blend, "panLevelCustomCurve");
            transfer.Transfer(reverb, "reverbZoneMixCustomCurve");
        }
    };

    // Builds a curve of one segment. The slope goes only to the two tangents inside it, out of the
    // first key and into the second; the outer tangents stay as the Keyframe constructor leaves
    // them. A straight line from (0, 0) to (50, 1) needs a slope of 1 / 50 = 0.02.
    SourceCurve TwoKeys(float t0, float v0, float t1, float v1, float slope = 0.0f)
    {
        SourceCurve::Keyframe keys[2] = {SourceCurve::Keyframe(t0, v0), SourceCurve::Keyframe(t1, v1)};
        keys[0].outSlope = keys[1].inSlope = slope;
        SourceCurve curve;
        curve.Assign(keys, keys + 2);
        return curve;
    }
}

SUITE(AudioSourceTests)
{
    // The values are read once before Reset() and once after, because the two states differ: the
    // blend goes from 1 to 0 while the reverb mix stays at 1.
    TEST_FIXTURE(AudioSourceFixture, Constructed_IsFully3D_AndReset_Is2DWithTheDefaultRolloff)
    {
        // Produced directly, so that the constructor's own values can be seen before Reset()
        // replaces them. The test therefore destroys the source itself at the end.
        AudioSource* source =
            static_cast<AudioSource*>(Object::Produce(AudioSource::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
        CHECK_EQUAL(1.0f, source->GetSpatialBlendMix());
        CHECK_EQUAL(1.0f, source->GetReverbZoneMix());
        CHECK_EQUAL(0.0f, source->GetSpread());
        CHECK(source->IsPaused());
        source->Reset();
        CHECK_EQUAL(0.0f, source->GetSpatialBlendMix());
        CHECK_EQUAL(1.0f, source->GetReverbZoneMix());
        const SourceCurve& rolloff = source->GetCustomCurve(AudioSource::kCustomRolloff);
        // REQUIRE stops the test here if the count is wrong, since the lines below index keys 0
        // and 1.
        REQUIRE CHECK_EQUAL(2, rolloff.GetKeyCount());
        CHECK_EQUAL(0.0f, rolloff.GetKey(0).time);
        CHECK_EQUAL(1.0f, rolloff.GetKey(0).value);
        // The last key is at 1, not at 500: curve times are fractions of the maximum distance.
        CHECK_EQUAL(1.0f, rolloff.GetKey(1).time);
        CHECK_EQUAL(0.0f, rolloff.GetKey(1).value);
        CHECK_EQUAL(128, source->GetPriority());
        CHECK_EQUAL(500.0f, source->GetMaxDistance());
        CHECK(source->GetPlayOnAwake());
        DestroySingleObject(source);
    }

    // Each row sets one value and reads one back, not always the same one: the rows for 600 set
    // the minimum distance and look at both the minimum and the maximum.
    TEST_FIXTURE(AudioSourceFixture, Setters_ClampWhatTheyStore)
    {
        AudioSource* source = NewTestObject<AudioSource>(true);
        source->Reset();
        struct Case
        {
            const char* what;
            // Lambdas without captures convert to plain function pointers, so the table needs no
            // heap or std::function.
            void (*set)(AudioSource&);
            float (*get)(const AudioSource&);
            float expected;
        };
        // The limits are not alike. The reverb mix stops at 1.1 and not at 1, and a NaN volume
        // becomes 0. A maximum distance of 0.5 is raised to 1, yet a minimum of 600 is kept and
        // leaves the maximum at 500, so the setters can leave the minimum above the maximum.
        const Case cases[] = {
            {"volume above", [](AudioSource& s) { s.SetVolume(1.5f); }, [](const AudioSource& s) { return s.GetVolume(); }, 1.0f},
            {"volume below", [](AudioSource& s) { s.SetVolume(-1.0f); }, [](const AudioSource& s) { return s.GetVolume(); }, 0.0f},
            {"volume NaN", [](AudioSource& s) { s.SetVolume(std::nanf("")); }, [](const AudioSource& s) { return s.GetVolume(); }, 0.0f},
            {"priority", [](AudioSource& s) { s.SetPriority(300); }, [](const AudioSource& s) { return float(s.GetPriority()); }, 256.0f},
            {"spread", [](AudioSource& s) { s.SetSpread(720.0f); }, [](const AudioSource& s) { return s.GetSpread(); }, 360.0f},
            {"pan", [](AudioSource& s) { s.SetStereoPan(-4.0f); }, [](const AudioSource& s) { return s.GetStereoPan(); }, -1.0f},
            {"doppler", [](AudioSource& s) { s.SetDopplerLevel(9.0f); }, [](const AudioSource& s) { return s.GetDopplerLevel(); }, 5.0f},
            {"reverb mix", [](AudioSource& s) { s.SetReverbZoneMix(2.0f); }, [](const AudioSource& s) { return s.GetReverbZoneMix(); }, 1.1f},
            {"blend", [](AudioSource& s) { s.SetSpatialBlendMix(3.0f); }, [](const AudioSource& s) { return s.GetSpatialBlendMix(); }, 1.0f},
            {"max under min", [](AudioSource& s) { s.SetMaxDistance(0.5f); }, [](const AudioSource& s) { return s.GetMaxDistance(); }, 1.0f},
            {"min over max", [](AudioSource& s) { s.SetMinDistance(600.0f); }, [](const AudioSource& s) { return s.GetMinDistance(); }, 600.0f},
            {"max left alone", [](AudioSource& s) { s.SetMinDistance(600.0f); }, [](const AudioSource& s) { return s.GetMaxDistance(); }, 500.0f},
            {"plain pitch kept", [](AudioSource& s) { s.SetPitch(5.0f); }, [](const AudioSource& s) { return s.GetPitch(); }, 5.0f},
        };
        for (const Case& test : cases)
        {
            // Starts each row from the defaults; otherwise the minimum of 600 from one row would
            // carry over into the next.
            source->Reset();
            test.set(*source);
            CHECK_CLOSE(test.expected, test.get(*source), 1e-6f);
            // CHECK_CLOSE reports only the numbers, so the row's name is printed as well.
            if (std::fabs(test.expected - test.get(*source)) > 1e-6f)
                printf("case: %s\n", test.what);
        }
        // The consistency check then clamps what the setters let through.
        source->CheckConsistency();
        // Relies on the pitch row being the last in the table: it leaves 5 in the source, which
        // the check brings down to 3. A row added after it would reset the pitch first.
        CHECK_EQUAL(3.0f, source->GetPitch());
    }

    // The pitch of 2 set at the start is the marker: a refused call must leave it as it was, not
    // clamp it or set a default.
    TEST_FIXTURE(AudioSourceFixture, SetPitch_RefusesNonFiniteValues_AndNegativeOnesForCompressedClips)
    {
        StartKit();
        AudioSource& source = NewSource();
        source.SetPitch(2.0f);
        {
            logtest::LogCapture capture;
            source.SetPitch(std::numeric_limits<float>::infinity());
            source.SetPitch(std::nanf(""));
            CHECK(capture.Text().find("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!") != std::string::npos);
            CHECK(capture.Text().find("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!") != std::string::npos);
        }
        CHECK_EQUAL(2.0f, source.GetPitch());

        AudioClip& clip = NewClip(std::vector<std::int16_t>(480, 1000));
        source.SetAudioClip(&clip);
        // The refusal depends on the format together with the load type. Further down only the
        // load type changes to kDecompressOnLoad, and the same -1 is accepted.
        clip.SetCompressionFormat(1);
        clip.SetLoadType(SampleClip::kStreaming);
        {
            logtest::LogCapture capture;
            source.SetPitch(-1.0f);
            CHECK(capture.Text().find("Attempt to set pitch to a negative value in AudioSource::SetPitch ignored!") !=
                  std::string::npos);
        }
        CHECK_EQUAL(2.0f, source.GetPitch());
        clip.SetLoadType(SampleClip::kDecompressOnLoad);
        source.SetPitch(-1.0f);
        CHECK_EQUAL(-1.0f, source.GetPitch());
    }

    // Times are divided by the last key's time and slopes multiplied by it, which keeps the
    // curve's shape. Here 50 becomes 1, and the slope of 0.02 becomes 0.02 * 50 = 1.
    TEST_FIXTURE(AudioSourceFixture, SetCustomCurve_NormalisesTime_ButLeavesACurveEndingAtZeroAlone)
    {
        AudioSource* source = NewTestObject<AudioSource>(true);
        source->Reset();
        source->SetCustomCurve(AudioSource::kCustomSpread, TwoKeys(0.0f, 0.0f, 50.0f, 1.0f, 0.02f));
        const SourceCurve& spread = source->GetCustomCurve(AudioSource::kCustomSpread);
        REQUIRE CHECK_EQUAL(2, spread.GetKeyCount());
        CHECK_EQUAL(0.0f, spread.GetKey(0).time);
        CHECK_CLOSE(1.0f, spread.GetKey(1).time, 1e-6f);
        CHECK_CLOSE(1.0f, spread.GetKey(0).outSlope, 1e-5f);
        CHECK_CLOSE(1.0f, spread.GetKey(1).inSlope, 1e-5f);

        // Last key at or before 0: no division by it.
        source->SetCustomCurve(AudioSource::kCustomRolloff, TwoKeys(-2.0f, 1.0f, 0.0f, 0.5f));
        const SourceCurve& rolloff = source->GetCustomCurve(AudioSource::kCustomRolloff);
        REQUIRE CHECK_EQUAL(2, rolloff.GetKeyCount());
        CHECK_EQUAL(-2.0f, rolloff.GetKey(0).time);
        CHECK_EQUAL(0.0f, rolloff.GetKey(1).time);
        // These are the outer tangents, which TwoKeys does not set; a division by the last time of
        // 0 would show up as infinity or NaN.
        CHECK(std::isfinite(rolloff.GetKey(0).inSlope) && std::isfinite(rolloff.GetKey(1).outSlope));

        // A copy is the caller's: changing it leaves the source alone.
        SourceCurve* copy = source->GetCustomCurveCopy(AudioSource::kCustomSpread);
        copy->GetKey(1).value = 0.25f;
        CHECK_EQUAL(1.0f, source->GetCustomCurve(AudioSource::kCustomSpread).GetKey(1).value);
        // The copy is allocated for the caller, who must free it under the audio memory label.
        NORVO_DELETE(copy, kMemAudio);
    }

    // Seconds turn into samples through the clip's frequency: 2 * 44100 = 88200. Without a clip
    // there is no frequency, so the first call leaves the position at 0.
    TEST_FIXTURE(AudioSourceFixture, SecPosition_OfAStoppedSource_BecomesTheStartSample)
    {
        StartKit();
        AudioSource& source = NewSource();
        source.SetSecPosition(2.0f);
        CHECK_EQUAL(0u, source.GetSamplePosition());
        AudioClip& clip = NewClip(std::vector<std::int16_t>(44100 * 3, 100), 44100);
        source.SetAudioClip(&clip);
        source.SetSecPosition(2.0f);
        CHECK_EQUAL(88200u, source.GetSamplePosition());
        CHECK_CLOSE(2.0f, source.GetSecPosition(), 1e-6f);
        source.SetSecPosition(-3.0f);
        CHECK_EQUAL(0u, source.GetSamplePosition());
        // A position in samples is stored as given, with no clamp to the clip's length, whereas
        // negative seconds become 0.
        source.SetSamplePosition(0xFFFFFFFFu);
        CHECK_EQUAL(0xFFFFFFFFu, source.GetSamplePosition());
    }

    // Version 1 stores no maximum distance, so the 500 left by Reset() is what the key times are
    // divided by.
    TEST_FIXTURE(AudioSourceFixture, VersionOne_BuildsTheInverseDistanceRolloff_OverNormalisedDistance)
    {
        StoredSourceVersion1 stored;
        AudioSource* source = NewTestObject<AudioSource>(true);
        source->Reset();
        ReadStoredFormSafely(stored, "AudioSource", *source);
        source->CheckConsistency();
        CHECK_EQUAL(int(AudioSource::kRolloffCustom), source->GetRolloffMode());
        CHECK(source->GetLoop());
        const SourceCurve& curve = source->GetCustomCurve(AudioSource::kCustomRolloff);
        // 0, 0.1, 0.2, ..., 409.6 (13 doublings) and the maximum distance.
        REQUIRE CHECK_EQUAL(15, curve.GetKeyCount());
        // Keys 1 to 13 stand at world distances 0.1 * 2^(i - 1). Key 5 is at 1.6, so its time is
        // 1.6 / 500 = 0.0032 and its value 1 / 1.6 = 0.625. Keys 1 to 4, up to 0.8, would exceed 1
        // and are capped there.
        float t = 0.1f;
        for (int i = 1; i < 14; ++i, t *= 2.0f)
        {
            CHECK_CLOSE(t / 500.0f, curve.GetKey(i).time, 1e-6f);
            CHECK_CLOSE(std::min(1.0f, 1.0f / t), curve.GetKey(i).value, 1e-5f);
        }
        CHECK_CLOSE(1.0f, curve.GetKey(14).time, 1e-6f);
        CHECK_CLOSE(1.0f / 500.0f, curve.GetKey(14).value, 1e-6f);
        // Read at d / max, the curve gives 1/d at world distance d.
        CHECK_CLOSE(0.1f, source->EvaluateAttenuationCurve(10.0f), 0.01f);
        // 409.6 falls on a key, so the tolerance can be tight. The distance of 10 above lies
        // between the keys at 6.4 and 12.8, where interpolation only comes near 1/d.
        CHECK_CLOSE(1.0f / 409.6f, source->EvaluateAttenuationCurve(409.6f), 1e-4f);
    }

    // The conversion has to be finished when the read returns, as CheckConsistency is not called
    // here.
    TEST_FIXTURE(AudioSourceFixture, VersionTwo_ScalesThreeCurvesByTheMaximumDistance_ButNotTheReverbMix)
    {
        StoredSourceVersion2 stored;
        // The curves end at different times, so a mixed-up or doubly scaled curve would show.
        stored.rolloff = TwoKeys(0.0f, 1.0f, 50.0f, 0.0f);
        stored.blend = TwoKeys(0.0f, 0.0f, 100.0f, 1.0f);
        stored.spread = TwoKeys(0.0f, 0.0f, 20.0f, 1.0f);
        stored.reverb = TwoKeys(0.0f, 1.0f, 80.0f, 0.5f);
        struct Case
        {
            int version;
            float rolloffEnd, blendEnd, spreadEnd, reverbEnd;
        };
        // For version 2 with a maximum of 100, the ends 50, 100 and 20 become 0.5, 1 and 0.2,
        // while the reverb's 80 stays. Version 4 keeps all four.
        const Case cases[] = {{2, 0.5f, 1.0f, 0.2f, 80.0f}, {4, 50.0f, 100.0f, 20.0f, 80.0f}};
        for (const Case& test : cases)
        {
            stored.version = test.version;
            AudioSource* source = NewTestObject<AudioSource>(true);
            source->Reset();
            ReadStoredFormSafely(stored, "AudioSource", *source);
            // The divisor is this stored 100, not the 500 that Reset() set.
            CHECK_EQUAL(100.0f, source->GetMaxDistance());
            CHECK_CLOSE(test.rolloffEnd, source->GetCustomCurve(AudioSource::kCustomRolloff).GetKey(1).time, 1e-5f);
            CHECK_CLOSE(test.blendEnd, source->GetCustomCurve(AudioSource::kCustomSpatialBlend).GetKey(1).time, 1e-5f);
            CHECK_CLOSE(test.spreadEnd, source->GetCustomCurve(AudioSource::kCustomSpread).GetKey(1).time, 1e-5f);
            CHECK_CLOSE(test.reverbEnd, source->GetCustomCurve(AudioSource::kCustomReverbZoneMix).GetKey(1).time, 1e-5f);
        }
    }

    // Covers the three modes, their edges and a mode number outside them, which gives full gain.
    TEST_FIXTURE(AudioSourceFixture, Rolloff_FollowsItsModeOverDistance)
    {
        AudioManager* manager = StartKit(1024, nullptr, 2.0f);
        REQUIRE CHECK(manager != nullptr);
        AudioSource* source = NewTestObject<AudioSource>(true);
        source->Reset();
        struct Case
        {
            int mode;
            float minDistance, maxDistance, distance, rolloffScale, gain;
        };
        // The logarithmic gain is min / (min + scale * (d - min)): at distance 10 with scale 2
        // that is 1 / (1 + 2 * 9) = 1/19. The linear gain at 6 is (11 - 6) / (11 - 1) = 0.5, and
        // it stays 0 past the maximum. The custom rows read Reset()'s curve at 5 / 10; a maximum
        // of 0 cannot be divided by and gives 1.
        const Case cases[] = {
            {AudioSource::kRolloffLogarithmic, 1, 500, 0.5f, 1, 1.0f},
            {AudioSource::kRolloffLogarithmic, 1, 500, 1, 1, 1.0f},
            {AudioSource::kRolloffLogarithmic, 1, 500, 10, 1, 0.1f},
            {AudioSource::kRolloffLogarithmic, 1, 500, 500, 1, 0.002f},
            {AudioSource::kRolloffLogarithmic, 1, 500, 10, 2, 1.0f / 19.0f},
            {AudioSource::kRolloffLogarithmic, 0, 500, 0, 1, 0.0f},
            {AudioSource::kRolloffLinear, 1, 11, 0, 1, 1.0f},
            {AudioSource::kRolloffLinear, 1, 11, 6, 1, 0.5f},
            {AudioSource::kRolloffLinear, 1, 11, 11, 1, 0.0f},
            {AudioSource::kRolloffLinear, 1, 11, 30, 1, 0.0f},
            {AudioSource::kRolloffCustom, 1, 10, 5, 1, 0.5f},
            {AudioSource::kRolloffCustom, 0, 0, 5, 1, 1.0f},
            {7, 1, 10, 5, 1, 1.0f},
        };
        for (const Case& test : cases)
        {
            // The scale is the manager's; only the scaled cases use the scaled manager.
            AudioManager* scaled = test.rolloffScale != 1.0f ? manager : nullptr;
            // With no manager in the context the source falls back to a scale of 1.
            SetManagerPtrInContext(ManagerContext::kAudioManager, scaled);
            source->SetRolloffMode(test.mode);
            // The minimum goes first, because SetMaxDistance raises a maximum that is under the
            // current minimum. In the row with 0 and 0, the old minimum of 1 would otherwise turn
            // the maximum into 1.
            source->SetMinDistance(test.minDistance);
            source->SetMaxDistance(test.maxDistance);
            CHECK_CLOSE(test.gain, source->EvaluateAttenuationCurve(test.distance), 1e-6f);
        }
        // The last row leaves null in the context, so the started manager is put back before the
        // fixture ends.
        SetManagerPtrInContext(ManagerContext::kAudioManager, manager);
    }

    TEST(ReverbZoneMix_ToRoomLevel)
    {
        const float mixes[] = {0.0f, 0.1f, 0.5f, 1.0f, 1.1f, -1.0f};
        // Paired with the mixes by index. Up to 1 the level is 2000 * log10(mix), so 0.5 gives
        // -602, with a floor of -10000 for 0 and below. Above 1 it climbs faster: 1.1 gives 1000,
        // where the logarithm would give about 83.
        const int rooms[] = {-10000, -2000, -602, 0, 1000, -10000};
        for (int i = 0; i < 6; ++i)
            CHECK_EQUAL(rooms[i], AudioSource::ReverbZoneMixToRoom(mixes[i]));
    }

    // Infinity counts as no time and gives 0, but a finite time too large for the clock gives the
    // highest value. Converting such a double straight to an integer would be undefined in C++.
    TEST(SecondsToClock_SaturatesAndRefusesWhatIsNoTime)
    {
        const double inf = std::numeric_limits<double>::infinity();
        CHECK_EQUAL(480000u, AudioSecondsToClock(10.0, 48000.0));
        CHECK_EQUAL(0u, AudioSecondsToClock(std::nan(""), 48000.0));
        CHECK_EQUAL(0u, AudioSecondsToClock(inf, 48000.0));
        CHECK_EQUAL(0u, AudioSecondsToClock(-1.0, 48000.0));
        CHECK_EQUAL(~std::uint64_t(0), AudioSecondsToClock(1e30, 48000.0));
    }

    TEST_FIXTURE(AudioSourceFixture, OlderData_WithA2DClip_BecomesA2DSource)
    {
        StartKit();
        AudioClip& clip = NewClip(std::vector<std::int16_t>(480, 1000));
        // The conversion depends on this flag, so the test first makes sure that the new clip is a
        // 2D one.
        CHECK(!clip.GetLegacy3D());
        const int versions[] = {3, 4};
        const float blends[] = {0.0f, 1.0f};
        for (int i = 0; i < 2; ++i)
        {
            StoredSourceWithClip stored;
            stored.version = versions[i];
            stored.clip = &clip;
            const SourceCurve::Keyframe one(0.0f, 1.0f);
            // The address of a single key and the one past it form a range of one element.
            stored.blend.Assign(&one, &one + 1);
            stored.reverb.Assign(&one, &one + 1);
            AudioSource* source = NewTestObject<AudioSource>(true);
            source->Reset();
            ReadStoredFormSafely(stored, "AudioSource", *source);
            source->CheckConsistency();
            CHECK(source->GetAudioClip() == &clip);
            // Both stored curves hold 1, so the 0 expected for version 3 can only come from the
            // conversion. One array serves both checks because the blend and the reverb mix are
            // changed together.
            CHECK_EQUAL(blends[i], source->GetSpatialBlendMix());
            CHECK_EQUAL(blends[i], source->GetReverbZoneMix());
        }
    }
}
