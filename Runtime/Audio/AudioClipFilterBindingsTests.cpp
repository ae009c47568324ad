// The clip's, the reverb zone's and the filters' calls from script, and the
// order of the whole audio table.
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Audio/AudioBindingsTestFixture.h"
#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioHighPassFilter.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace runtimebindingstest;

namespace
{
    using audiobindingstest::AudioBindingsFixture;

    // Cuts a row's name at its first "::", so "NorvoEngine.AudioClip::X" gives
    // "NorvoEngine.AudioClip". A name without "::" comes back whole, because find then returns
    // npos and substr takes everything.
    std::string ClassOfRow(const char* name)
    {
        const std::string text(name);
        return text.substr(0, text.find("::"));
    }
}

SUITE(AudioClipFilterBindingsTests)
{
    TEST_FIXTURE(AudioBindingsFixture, Table_ListsTheClassesInOrder_AndEveryScriptCallResolves)
    {
        struct Block
        {
            const char* className;
            int rows;
        };
        // The counts add up to the 213 checked below, so a new binding changes both its class's
        // count and that total. The order counts too: each block is matched against the rows that
        // follow the block before it.
        const Block expected[] = {{"AudioSettings", 10},      {"AudioClip", 15},          {"AudioListener", 8},
                                  {"AudioSource", 72},        {"AudioReverbZone", 34},    {"AudioLowPassFilter", 6},
                                  {"AudioHighPassFilter", 4}, {"AudioDistortionFilter", 2}, {"AudioEchoFilter", 8},
                                  {"AudioChorusFilter", 16},  {"AudioReverbFilter", 32},  {"Microphone", 6}};
        const std::vector<bindings::ICallEntry> table = GetAudioBindingTable();
        // Must stop the test on a mismatch, since the loop below indexes the table by these counts
        // and would run past the end of a shorter one.
        REQUIRE CHECK_EQUAL(213, int(table.size()));
        // Runs on across the blocks and is not reset: AudioClip's rows start at 10,
        // AudioListener's at 25.
        size_t row = 0;
        for (const Block& block : expected)
        {
            for (int i = 0; i < block.rows; ++i, ++row)
                CHECK_EQUAL(std::string("NorvoEngine.") + block.className, ClassOfRow(table[row].name));
            std::string unresolved;
            int resolved = 0;
            // The same count seen from the script side: the calls the class declares must equal
            // the table's rows, and all of them must resolve. The text is compared with "" so that
            // a failure prints what it holds.
            const int declared = bindingstest::CountInternalCalls("NorvoEngine", block.className, &unresolved, &resolved);
            CHECK_EQUAL(block.rows, declared);
            CHECK_EQUAL(block.rows, resolved);
            CHECK_EQUAL("", unresolved);
        }
    }

    TEST_FIXTURE(AudioBindingsFixture, LoadState_MapsTheHandleStateForClipsFromData)
    {
        AudioClip& clip = audio.NewClip(std::vector<std::int16_t>(480, 100));
        SoundHandle::Instance* instance = clip.GetSoundHandle().GetInstance();
        REQUIRE CHECK(instance != nullptr);
        // The loop writes made-up states into a live instance, so the real one is kept and put
        // back before the clip is torn down.
        const SoundHandleShared::LoadState original = instance->m_LoadState;
        // The index is the handle's state and the value is what the script reads. States 1 and 2
        // both read as 1, which moves 3 to 2 and 4 to 3.
        const int expected[] = {0, 1, 1, 2, 3};
        for (int state = 0; state < 5; ++state)
        {
            instance->m_LoadState = SoundHandleShared::LoadState(state);
            CHECK_EQUAL(std::to_string(expected[state]), Probe("ClipLoadState", Obj(Wrap(clip))));
        }
        instance->m_LoadState = original;
    }

    TEST_FIXTURE(AudioBindingsFixture, SetData_RefusesAnOffsetAtTheEnd_AndAnEmptyArray)
    {
        AudioClip& clip = audio.NewClip(std::vector<std::int16_t>(480, 100));
        REQUIRE CHECK_EQUAL(480u, clip.GetSampleCount());
        CHECK_EQUAL("System.ArgumentException: AudioClip.SetData failed; invalid offsetSamples", Probe("ClipSetData", Obj(Wrap(clip)), Int(4), Int(480)));
        CHECK_EQUAL("System.ArgumentException: AudioClip.SetData failed; invalid offsetSamples", Probe("ClipSetData", Obj(Wrap(clip)), Int(4), Int(-1)));
        // Offset 0 is valid here, so the refusal comes from the empty array alone.
        CHECK_EQUAL("System.ArgumentException: AudioClip.SetData failed; invalid data", Probe("ClipSetData", Obj(Wrap(clip)), Int(0), Int(0)));
        // One sample at 479 fills the last position, the other side of the limit that 480 broke.
        CHECK_EQUAL("True", Probe("ClipSetData", Obj(Wrap(clip)), Int(1), Int(479)));
    }

    TEST_FIXTURE(AudioBindingsFixture, GeneratedClip_TheReaderFillsTheWholeSoundInSlicesOfTheSharedArray)
    {
        // Stereo blocks are twice the shared array: each reaches the script in two slices.
        CHECK_EQUAL("ok 44100 made longest 4096 sliced", Probe("GeneratedClip", Int(44100), Int(2), Int(44100)));
        // 1000 mono samples fit the shared array, so the reader gets them in one slice.
        CHECK_EQUAL("ok 1000 made longest 1000", Probe("GeneratedClip", Int(1000), Int(1), Int(8000)));
    }

    TEST_FIXTURE(AudioBindingsFixture, GeneratedClip_AChannelCountBeyondTheKitIsRefusedWhole)
    {
        // 70000 channels would wrap to 4464 in 16 bits.
        const int refused[] = {70000, 9, 0};
        for (int channels : refused)
        {
            // A fresh capture for each count, so that an earlier refusal's message cannot satisfy
            // a later check.
            logtest::LogCapture capture;
            CHECK_EQUAL("0 0", Probe("RefusedClip", Int(channels)));
            CHECK(capture.Text().find("AudioClip.Create failed") != std::string::npos);
        }
    }

    TEST_FIXTURE(AudioBindingsFixture, ReverbZone_SettersClampAndPresetsApplyAtOnce)
    {
        AudioReverbZone& zone = NewComponent<AudioReverbZone>();
        // Values come back in thousandths. After 10 and then 5 are set, both distances read 10.
        CHECK_EQUAL("10000 10000", Probe("ZoneDistances", Obj(Wrap(zone)), Float(10.0f), Float(5.0f)));
        CHECK_EQUAL("-1000 -454 3", Probe("ZonePreset", Obj(Wrap(zone)), Int(3)));
        // 100 is raised to 1000, which reads as 1000000 in thousandths; 0.25 and 0.05 pass
        // unchanged.
        CHECK_EQUAL("1000000 250 50", Probe("ZoneClamps", Obj(Wrap(zone)), Float(100.0f), Float(0.25f), Float(0.05f)));
    }

    TEST_FIXTURE(AudioBindingsFixture, LowPass_CurveCopiesAreIndependent_AndAnEmptyCurveIsRefused)
    {
        AudioLowPassFilter& filter = NewFilter<AudioLowPassFilter>();
        logtest::LogCapture capture;
        CHECK_EQUAL("1000 distinct 2 1 1", Probe("LowPassCurves", Obj(Wrap(filter)), Float(1000.0f)));
        CHECK(capture.Text().find("AudioLowPassFilter.customCutoffCurve must be passed an AnimationCurve with at least 1 element.") !=
              std::string::npos);
        // The refused empty curve left the filter's own curve in place, still with its one key.
        CHECK_EQUAL(1, filter.GetCustomLowpassLevelCurve().GetKeyCount());
    }

    TEST_FIXTURE(AudioBindingsFixture, EchoDelay_StoresWholeMillisecondsAndSaturates)
    {
        AudioEchoFilter& filter = NewFilter<AudioEchoFilter>();
        struct Case
        {
            float delay;
            const char* readBack;
        };
        // Read back in thousandths: 250.9 is stored as 250 and gives 250000. The largest 32-bit
        // value, 4294967295, has no exact float and reads as 4294967296, hence 4294967296000.
        const Case cases[] = {
            {250.9f, "250000"},
            {8000.0f, "8000000"},
            {std::numeric_limits<float>::quiet_NaN(), "0"},
            {-5.0f, "0"},
            {std::numeric_limits<float>::infinity(), "4294967296000"},
            {1.0e20f, "4294967296000"},
        };
        for (const Case& test : cases)
            CHECK_EQUAL(test.readBack, Probe("EchoDelay", Obj(Wrap(filter)), Float(test.delay)));
        // The last case left the maximum stored. The integer shows it exactly, where the float
        // above had rounded it up by one.
        CHECK_EQUAL(0xFFFFFFFFu, filter.GetDelay());
    }

    TEST_FIXTURE(AudioBindingsFixture, FilterSetters_PassValuesOnUnclamped_AndChorusFeedbackIsAStub)
    {
        AudioHighPassFilter& highPass = NewFilter<AudioHighPassFilter>();
        CHECK_EQUAL("-50000", Probe("HighPassUnclamped", Obj(Wrap(highPass)), Float(-50.0f)));
        AudioChorusFilter& chorus = NewFilter<AudioChorusFilter>();
        CHECK_EQUAL("0", Probe("ChorusFeedback", Obj(Wrap(chorus))));
        CHECK_EQUAL(2, int(gameObjects.size()));

        // Destroyed components: the stub never looks for its object, a real property raises.
        MonoObject* chorusWrapper = Wrap(chorus);
        MonoObject* highPassWrapper = Wrap(highPass);
        // The wrappers had to be taken while the components were alive. Destroying a game object
        // takes its components with it.
        DestroyObjectHighLevel(chorus.GetGameObjectPtr());
        DestroyObjectHighLevel(highPass.GetGameObjectPtr());
        // Drops the pointers to the two destroyed objects from the fixture's list.
        gameObjects.clear();
        CHECK_EQUAL("0", Probe("ChorusFeedback", Obj(chorusWrapper)));
        const std::string raised = Probe("HighPassUnclamped", Obj(highPassWrapper), Float(1.0f));
        // Compares the exception's type alone, the text before the first colon, so the message may
        // change freely.
        CHECK_EQUAL("System.NullReferenceException", raised.substr(0, raised.find(':')));
    }
}
