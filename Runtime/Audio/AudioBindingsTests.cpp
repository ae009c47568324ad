// The audio calls from script: their checks, conversions and messages.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Audio/AudioBindings.h"
#include "Runtime/Audio/AudioBindingsTestFixture.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/AudioSourceTestFixture.h"
#include "Runtime/Bindings/AnimationCurveBindings.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Bindings/WorkerThreadSweep.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstdint>
#include <limits>
#include <set>
#include <string>

using namespace runtimebindingstest;

namespace
{
    using audiobindingstest::AudioBindingsFixture;

    // The lambda holds its own copy of the value, so the address given to AddStruct stays good for
    // as long as the adder lives. Captures are const in a lambda that is not mutable, hence the
    // const_cast.
    auto Long(std::int64_t value)
    {
        return [value](ScriptingArguments& arguments) { arguments.AddStruct(const_cast<std::int64_t*>(&value)); };
    }
}

SUITE(AudioBindingsTests)
{
    TEST(TheTableHoldsTheCallsOfSettingsListenerSourceAndMicrophone)
    {
        // One term for each group, in the table's order: settings, clips, listener, source, zones
        // with filters, microphone. They add up to 213, which the worker sweep at the end meets
        // again as 209 refused calls plus 4 exempt ones. A new call changes its own term here and,
        // if it checks the thread, the 209 there.
        CHECK_EQUAL(10 + 15 + 8 + 72 + 102 + 6, GetAudioBindingCount());
    }

    TEST_FIXTURE(AudioBindingsFixture, SetPitch_RefusesNaNBeforeLookingAtTheSource)
    {
        AudioSource& source = NewSource();
        source.SetPitch(2.0f);
        {
            logtest::LogCapture capture;
            CHECK_EQUAL("set", Probe("SetPitch", Obj(Wrap(source)), Float(std::numeric_limits<float>::quiet_NaN())));
            CHECK(capture.Text().find("Attempt to set pitch to NaN value from script ignored!") != std::string::npos);
        }
        // The refused NaN left the pitch at the 2 set before the probe, neither reset nor clamped.
        CHECK_EQUAL(2.0f, source.GetPitch());
        CHECK_EQUAL("set", Probe("SetPitch", Obj(Wrap(source)), Float(0.5f)));
        CHECK_EQUAL(0.5f, source.GetPitch());

        // A destroyed source: the warning still, and no exception.
        MonoObject* wrapper = Wrap(source);
        // The wrapper was fetched while the source was alive and now outlives it. The call
        // therefore gets a script object without a native one, and still has to judge the value
        // first.
        DestroyObjectHighLevel(source.GetGameObjectPtr());
        gameObjects.clear();
        logtest::LogCapture capture;
        CHECK_EQUAL("set", Probe("SetPitch", Obj(wrapper), Float(std::numeric_limits<float>::infinity())));
        CHECK(capture.Text().find("Attempt to set pitch to infinite value from script ignored!") != std::string::npos);
    }

    TEST_FIXTURE(AudioBindingsFixture, SetCustomCurve_ChecksKeysThenTypeThenTheCurve)
    {
        AudioSource& source = NewSource();
        struct Case
        {
            // The rows pin the order of the checks. {5, 0} is wrong in both type and key count,
            // and the message about the keys wins; {5, 2} has enough keys, so the type is what
            // gets reported. A row without a message checks the result alone.
            int type, keys;
            const char* result;
            const char* message;
        };
        const Case cases[] = {
            {5, 2, "set", "Unknown AudioSourceCurveType passed to AudioSource.SetCustomCurve."},
            {5, 0, "set", "AudioSource.SetCustomCurve must be passed an AnimationCurve with at least 1 element."},
            {0, -1, "System.NullReferenceException", nullptr},
            {1, 2, "set", nullptr},
        };
        for (const Case& test : cases)
        {
            logtest::LogCapture capture;
            const std::string result = Probe("SetCurve", Obj(Wrap(source)), Int(test.type), Int(test.keys));
            // Compares only as many characters as the expected text has, so a row can name an
            // exception type and leave out the message that follows it.
            CHECK_EQUAL(test.result, result.substr(0, std::string(test.result).size()));
            if (test.message != nullptr)
                CHECK(capture.Text().find(test.message) != std::string::npos);
        }
        // Of the four rows only the last stores a curve: type 1 reads back as the spatial blend,
        // with two keys and the second at time 1.
        const AudioSource::Curve& blend = source.GetCustomCurve(AudioSource::kCustomSpatialBlend);
        REQUIRE CHECK_EQUAL(2, blend.GetKeyCount());
        CHECK_CLOSE(1.0f, blend.GetKey(1).time, 1e-6f);

        source.SetSpatialBlendMix(0.5f);
        logtest::LogCapture capture;
        // Script receives a heap copy from NewScriptCurveCopy on each successful read, never the
        // source's own curve, which is why two reads are distinct.
        CHECK_EQUAL("distinct 2 1 null", Probe("CurveCopies", Obj(Wrap(source))));
        CHECK(capture.Text().find("Unknown AudioSourceCurveType passed to AudioSource.GetCustomCurve.") != std::string::npos);
    }

    TEST_FIXTURE(AudioBindingsFixture, TimeSamples_TakeTheIntAsAnUnsignedPosition)
    {
        AudioSource& source = NewSource();
        // The int's 32 bits are kept as they are: -1 becomes 4294967295 (2^32 - 1) in the source
        // and turns back into -1 when script reads it.
        CHECK_EQUAL("-1", Probe("SetTimeSamples", Obj(Wrap(source)), Int(-1)));
        CHECK_EQUAL(4294967295u, source.GetSamplePosition());
    }

    TEST_FIXTURE(AudioBindingsFixture, PlayWithADelay_WarnsAndStartsASecondLaterAtTheOutputRate)
    {
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        AudioSource& source = NewSource();
        source.SetAudioClip(&audio.NewClip(std::vector<std::int16_t>(48000, 1000)));
        {
            logtest::LogCapture capture;
            CHECK_EQUAL("playing", Probe("PlayWithDelay", Obj(Wrap(source)), Long(44100)));
            CHECK(capture.Text().find("Delayed playback via the optional argument of Play is deprecated. Use "
                                      "PlayDelayed instead!") != std::string::npos);
        }
        // Read before the frame because the expected start counts from this tick. StartDelay gives
        // an absolute clock value, not a length: 44100 / 44100 s * 48000 = 48000 ticks after
        // `now`.
        const std::uint64_t now = manager->GetRealDSPTime();
        audio.Frame(*manager, 0);
        // 44,100 samples are one second whatever the output rate: 48,000 ticks here.
        CHECK_EQUAL(now + 48000u, audiotest::AudioSourceFixture::StartDelay(source));
        // A zero delay must also drop the schedule left by the first Play; otherwise the source
        // would still report a start in the future.
        CHECK_EQUAL("playing", Probe("PlayWithDelay", Obj(Wrap(source)), Long(0)));
        CHECK(!source.HasScheduledStartDelay());
    }

    TEST_FIXTURE(AudioBindingsFixture, ListenerTaps_RefuseABadChannel_AndLengthsTheKitCannotServe)
    {
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        // A bad channel raises an exception: 2 and -1 are refused, while 0 and 1 are served
        // further down.
        CHECK_EQUAL("System.ArgumentException: AudioListener.GetOutputDataHelper failed; invalid channel",
                    Probe("ListenerOutput", Int(256), Int(2)));
        CHECK_EQUAL("System.ArgumentException: AudioListener.GetSpectrumDataHelper failed; invalid channel",
                    Probe("ListenerSpectrum", Int(256), Int(-1)));
        CHECK_EQUAL("filled", Probe("ListenerOutput", Int(256), Int(1)));
        // A length that cannot be served raises nothing, and the script's array keeps its
        // contents. That holds for 20000 output samples and for a spectrum of 100, whereas 256
        // works for both.
        CHECK_EQUAL("untouched", Probe("ListenerOutput", Int(20000), Int(0)));
        CHECK_EQUAL("untouched", Probe("ListenerSpectrum", Int(100), Int(0)));
        CHECK_EQUAL("filled", Probe("ListenerSpectrum", Int(256), Int(0)));
    }

    TEST_FIXTURE(AudioBindingsFixture, DisabledAudio_ReportsNoOutputRate)
    {
        AudioManager* disabled =
            static_cast<AudioManager*>(Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
        disabled->SetDisableAudio(true);
        // The calls find their manager through this context slot, so swapping the pointer is
        // enough to show them disabled audio while the fixture's kit keeps running.
        SetManagerPtrInContext(ManagerContext::kAudioManager, disabled);
        {
            logtest::LogCapture capture;
            CHECK_EQUAL("0", Probe("OutputSampleRate"));
            CHECK(capture.Text().find("Audio system is disabled, so AudioSettings.outputSampleRate cannot be queried. "
                                      "Please check the audio project settings.") != std::string::npos);
        }
        // The running manager goes back before the temporary one is destroyed, so the slot never
        // points at a dead object. The last check then shows that the real rate is reported again.
        SetManagerPtrInContext(ManagerContext::kAudioManager, manager);
        DestroySingleObject(disabled);
        CHECK_EQUAL("48000", Probe("OutputSampleRate"));
    }

    TEST_FIXTURE(AudioBindingsFixture, DspTime_IsReadOffTheMainThread_ButSourcePropertiesAreNot)
    {
        AudioSource& source = NewSource();
        // dspTime is one of the four calls the sweep at the end exempts from the main-thread
        // check; volume is not, so its probe ends in an exception.
        CHECK_EQUAL("read", Probe("DspTimeOffMainThread"));
        logtest::LogCapture capture;
        CHECK_EQUAL("ArgumentException", Probe("VolumeOffMainThread", Obj(Wrap(source))));
    }

    TEST_FIXTURE(AudioBindingsFixture, OneShotOfNull_AndLegacyVolumes_DoNothing)
    {
        AudioSource& source = NewSource();
        CHECK_EQUAL("ignored", Probe("PlayOneShotOfNull", Obj(Wrap(source))));
        CHECK_EQUAL(0, source.GetOneShotCount());
        logtest::LogCapture capture;
        CHECK_EQUAL("0", Probe("LegacyVolume", Obj(Wrap(source))));
        CHECK(capture.Text().find("minVolume is not supported anymore. Use min-, maxDistance and rolloffMode instead.") !=
              std::string::npos);
        CHECK_EQUAL("paused", Probe("ListenerPause", Bool(true)));
        // Asks the manager as well as the script, to prove that the setter reached the native
        // state.
        CHECK(manager->GetListenerPause());
        CHECK_EQUAL("running", Probe("ListenerPause", Bool(false)));
    }

    TEST_FIXTURE(AudioBindingsFixture, Microphone_AndSettings_AnswerFromTheManager)
    {
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        const audiokit::Caps caps = audiokit::kCapsOutputFormatPCM8 | audiokit::kCapsOutputFormatPCM16;
        // Both drivers carry the same name on purpose: the second is listed as "Mic 1". The range
        // in the answer, 16000-96000, is the second driver's, so the changed name still leads to
        // the right device.
        const audiokit::TestRecordDriver drivers[] = {{"Mic", caps, 8000, 22050}, {"Mic", caps, 16000, 96000}};
        audiokit::setTestRecordDrivers(drivers, 2);
        CHECK_EQUAL("Mic|Mic 1 16000-96000 False 0", Probe("MicrophoneDevices"));
        CHECK_EQUAL("1024 2 2 1024 48000 32 512", Probe("Settings"));
    }

    TEST_FIXTURE(AudioBindingsFixture, GetConfiguration_ReportsTheRunningOutput_ResetStoresOnlyWhileTheKitRuns)
    {
        // A project that leaves rate and buffer to the device; one kit at a time.
        audio.CloseKit();
        audiotest::StoredAudioSettings deviceChosen;
        AudioManager* running = audio.Load(deviceChosen);
        REQUIRE CHECK(running->GetFMODSystem() != nullptr);
        // The stored rate stays 0, "device decides", while the probe below reports the 48000 the
        // output really runs at.
        CHECK_EQUAL(0, running->GetSampleRate());
        // The probe's answer describes the state before its own reset. The 22050 passed here
        // therefore shows only in the manager afterwards and in the second probe's answer.
        CHECK_EQUAL("2 1024 48000 32 512 True", Probe("ConfigurationAndReset", Int(22050)));
        CHECK_EQUAL(22050, running->GetSampleRate());
        CHECK_EQUAL("2 1024 22050 32 512 True", Probe("ConfigurationAndReset", Int(22050)));

        audio.CloseKit();
        audiotest::StoredAudioSettings disabled;
        disabled.disableAudio = true;
        AudioManager* silent = audio.Load(disabled);
        REQUIRE CHECK(silent->GetFMODSystem() == nullptr);
        // Without a kit the configuration is all zeros and the reset answers False. The stored
        // settings must survive that: the rate stays 0 and the virtual voices stay 512.
        CHECK_EQUAL("0 0 0 0 0 False", Probe("ConfigurationAndReset", Int(22050)));
        CHECK_EQUAL(0, silent->GetSampleRate());
        CHECK_EQUAL(512, silent->GetVirtualVoiceCount());
    }

    // Off the main thread every call raises before it looks at its object,
    // with its own member's name, and logs from its unit.
    TEST_FIXTURE(AudioBindingsFixture, WorkerThread_EveryCallNamesItsMemberAndLogsFromItsUnit)
    {
        // The first string lists the classes to sweep, the second the members that may run on a
        // worker and are left out of the count.
        const bindingstest::WorkerThreadSweep sweep = bindingstest::SweepFromWorker(
            "AudioSettings AudioListener AudioSource AudioClip AudioReverbZone AudioLowPassFilter AudioHighPassFilter "
            "AudioDistortionFilter AudioEchoFilter AudioChorusFilter AudioReverbFilter Microphone",
            "AudioSettings.get_dspTime AudioSource.get_timeSamples AudioSource.set_timeSamples Microphone.GetPosition");
        // 213 registered calls less the 4 exempt ones leave 209, and each refusal logs exactly one
        // error.
        CHECK_EQUAL("209, 209 errors logged", sweep.answer);
        // A set with one entry means that all errors named the same unit, the one AudioSite passes
        // on for AUDIO_MAIN_THREAD, and not the source file a call is written in.
        CHECK(sweep.units == std::set<std::string>{NORVO_BINDINGS_UNIT("Audio")});
    }
}
