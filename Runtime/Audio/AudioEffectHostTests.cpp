// The effect host over the test plug-in's records: one definition per name,
// wrappers kept across refreshes, units released with their definition, and
// the plug-in's callbacks reached through the kit.
#include <UnitTest++/UnitTest++.h>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioEffectHost.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioTestFixtures.h"
#include "Runtime/Audio/mixer/AudioMixerConstantTestBuilder.h"
#include "Runtime/Audio/mixer/AudioMixerMemory.h"
#include "Runtime/Audio/sound/SoundUserData.h"
#include "Runtime/Misc/Plugins.h"
#include "Runtime/Testing/TestDataPaths.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace
{
    // Sends the loader to the test library when asked for "Recorder"; other names come back as
    // they are. The fixture installs it through the plug-in finder hook.
    core::string EffectHostTestFinder(const char* name)
    {
        return core::string(std::strcmp(name, "Recorder") == 0 ? TestDataPaths::RecorderPluginA().c_str() : name);
    }

    // Loads the recorder plug-in, looks up its two control functions and starts the audio manager.
    // The members with initializers are set up before the constructor body runs, so the finder
    // hook is already in place when the plug-in is loaded.
    struct EffectHostFixture : audiotest::AudioManagerFixture
    {
        EffectHostFixture()
        {
            FindAndLoadNorvoPlugin("Recorder", &handle);
            // The plug-in's listing is changed from outside through this exported function, so a
            // test can shrink the list between two refreshes. The tests that depend on it check
            // the pointers first.
            setListed = reinterpret_cast<void (*)(int)>(dlsym(handle, "RecorderPluginSetListedEffects"));
            gainReleases = reinterpret_cast<int (*)()>(dlsym(handle, "RecorderPluginGainReleases"));
            manager = Start(256);
        }
        // Order matters here: the definitions go while the library is still loaded, because
        // releasing their units calls back into the plug-in. Only then are the plug-ins unloaded.
        ~EffectHostFixture() override
        {
            // Puts back the full list of five records, in case a test shortened it and the library
            // keeps its state. The pointer is null after the unloading test, which clears it once
            // the library may be gone.
            if (setListed)
                setListed(5);
            ReleaseAudioEffectDefinitions();
            UnloadAllPlugins();
        }

        // The null list and the 0 count make the lookup refresh the plug-in list first. A Find
        // after setListed can therefore destroy wrappers whose effects are no longer listed, so
        // pointers held from before must not be used afterwards.
        AudioEffectInternalDefinition* Find(const char* name) { return GetAudioEffectDefinition(name, nullptr, 0); }

        audiokit::System* System() { return manager->GetFMODSystem(); }

        void* handle = nullptr;
        void (*setListed)(int) = nullptr;
        int (*gainReleases)() = nullptr;
        AudioManager* manager = nullptr;
        ScopedHook<PluginExecutableFinder> finder{gPluginExecutableFinderHook, EffectHostTestFinder};
    };

    // Runs a unit's read callback as the mixer thread would.
    audiokit::Result ProcessBlock(audiokit::DSP* dsp, float* in, float* out, unsigned int length, int channels)
    {
        // The callback gets nothing but this small state, which leads it to the unit. `length`
        // counts frames, not floats: with 2 frames of 2 channels the buffers hold 4 floats.
        audiokit::DSPState state = {dsp, nullptr};
        return NorvoAudioEffect_InternalReadCallback(&state, in, out, length, channels, channels);
    }
}

SUITE(AudioEffectHostTests)
{
    // Two refreshes in a row must give the same wrapper pointers, because callers hold on to them.
    // The five records of the plug-in make four definitions, since two of them share the name
    // "Recorder Gain".
    TEST_FIXTURE(EffectHostFixture, Refresh_ListsOneDefinitionPerName_AndReturnsTheSameWrappers)
    {
        REQUIRE CHECK(handle != nullptr && setListed != nullptr && manager->GetFMODSystem() != nullptr);
        int count = 0;
        AudioEffectInternalDefinition** list = GetAudioEffectDefinitions(&count);
        REQUIRE CHECK_EQUAL(4, count);
        // The pointers are copied out before the second refresh, so the comparison doesn't rest on
        // the returned array staying as it was.
        std::vector<AudioEffectInternalDefinition*> first(list, list + count);
        std::vector<std::string> names;
        for (AudioEffectInternalDefinition* definition : first)
            names.push_back(definition->GetName());
        CHECK((std::vector<std::string>{"Recorder Gain", "Recorder Refuse", "Recorder Spatializer",
                                        "Recorder SideChain"}) == names);
        // The first record of a name wins: it has the gain parameter.
        CHECK_EQUAL(1u, first[0]->GetDefinition().numparameters);
        CHECK_EQUAL("Gain", std::string(first[0]->GetDefinition().paramdefs[0].name));

        list = GetAudioEffectDefinitions(&count);
        REQUIRE CHECK_EQUAL(4, count);
        CHECK(first == std::vector<AudioEffectInternalDefinition*>(list, list + count));
        CHECK(Find("Recorder Gain") == first[0]);
        CHECK(Find("recorder gain") == nullptr);
    }

    // Follows the list from five records to two and then none. The gain wrapper and its two units
    // live through the first step and are destroyed in the second, without the test releasing a
    // unit itself.
    TEST_FIXTURE(EffectHostFixture, AnEffectNoLongerListed_IsDestroyedWithItsUnits)
    {
        AudioEffectInternalDefinition* gain = Find("Recorder Gain");
        REQUIRE CHECK(gain != nullptr);
        audiokit::DSP* a = gain->CreateDSP(System(), nullptr, nullptr, nullptr);
        audiokit::DSP* b = gain->CreateDSP(System(), nullptr, nullptr, nullptr);
        REQUIRE CHECK(a != nullptr && b != nullptr);
        CHECK_EQUAL(2, gain->GetLiveInstanceCount());
        // The counter belongs to the library and may already hold releases from earlier tests, so
        // only the difference is checked.
        const int releasesBefore = gainReleases();

        setListed(2); // only the two gain records stay
        int count = 0;
        // Two records remain but they share a name, so one definition is expected, and it must be
        // the wrapper found earlier with its units unreleased.
        AudioEffectInternalDefinition** list = GetAudioEffectDefinitions(&count);
        REQUIRE CHECK_EQUAL(1, count);
        CHECK(list[0] == gain);
        CHECK_EQUAL(releasesBefore, gainReleases());

        // With nothing listed the refresh destroys the wrapper, which releases both units: the
        // counter rises by 2. From here on `gain`, `a` and `b` point at destroyed objects and must
        // not be touched.
        setListed(0);
        CHECK(GetAudioEffectDefinitions(&count) == nullptr);
        CHECK_EQUAL(0, count);
        CHECK_EQUAL(releasesBefore + 2, gainReleases());
    }

    // A create callback that fails must leave no trace: no unit, no write to the spatializer
    // argument and no live instance.
    TEST_FIXTURE(EffectHostFixture, APluginCreateThatFails_GivesNoUnit_AndLeavesNothingToRelease)
    {
        AudioEffectInternalDefinition* refuse = Find("Recorder Refuse");
        REQUIRE CHECK(refuse != nullptr);
        // Just a recognizable address that is never dereferenced. Because it isn't null, a host
        // that wrote null on failure would be caught as well as one that wrote a record.
        NorvoAudioSpatializerData* untouched = reinterpret_cast<NorvoAudioSpatializerData*>(this);
        NorvoAudioSpatializerData* data = untouched;
        CHECK(refuse->CreateDSP(System(), nullptr, nullptr, &data) == nullptr);
        CHECK(data == untouched);
        CHECK_EQUAL(0, refuse->GetLiveInstanceCount());
        // Emptying the list destroys the definition whose only unit was refused, so the teardown
        // is also run for a wrapper that has no instances.
        setListed(0);
        int count = 0;
        GetAudioEffectDefinitions(&count);
        CHECK_EQUAL(0, count);
    }

    // The record handed out for a spatializer must be usable before anything has filled it in:
    // identity matrices, zero blend and no attenuation callback.
    TEST_FIXTURE(EffectHostFixture, ASpatializerUnit_HandsOutIdentityMatrices_OthersLeaveTheArgument)
    {
        AudioEffectInternalDefinition* spatializer = Find("Recorder Spatializer");
        AudioEffectInternalDefinition* gain = Find("Recorder Gain");
        REQUIRE CHECK(spatializer != nullptr && gain != nullptr);
        NorvoAudioSpatializerData* data = nullptr;
        audiokit::DSP* dsp = spatializer->CreateDSP(System(), nullptr, nullptr, &data);
        REQUIRE CHECK(dsp != nullptr && data != nullptr);
        const float* floats = data->listenermatrix;
        for (int i = 0; i < 32; ++i)
        {
            // The operators run left to right: i % 16 is the place within one 4x4 matrix, and the
            // diagonal lies at 0, 5, 10 and 15. For i = 21 that gives 5, then 0, so a 1 is
            // expected; for i = 20 it gives 4, so a 0.
            const bool diagonal = i % 16 % 5 == 0;
            CHECK_EQUAL(diagonal ? 1.0f : 0.0f, floats[i]);
        }
        CHECK_EQUAL(0.0f, data->spatialblend);
        CHECK(data->distanceattenuationcallback == nullptr);

        // Starts from the real record instead of null, so that any write by the gain unit would
        // show in the comparison below.
        NorvoAudioSpatializerData* untouched = data;
        audiokit::DSP* plain = gain->CreateDSP(System(), nullptr, nullptr, &untouched);
        REQUIRE CHECK(plain != nullptr);
        CHECK(untouched == data);
        CHECK_EQUAL(audiokit::kOK, dsp->release());
        CHECK_EQUAL(audiokit::kOK, plain->release());
        // The units were released through the kit and not through the definition, yet the count
        // falls to 0: the kit's release callback is what takes an instance off its definition.
        CHECK_EQUAL(0, spatializer->GetLiveInstanceCount());
    }

    // Checks the whole way from the kit's parameter calls to the plug-in and back, then runs one
    // block to show that the value set is the one used for processing.
    TEST_FIXTURE(EffectHostFixture, PluginParametersAndProcessing_GoThroughTheKitUnit)
    {
        AudioEffectInternalDefinition* gain = Find("Recorder Gain");
        REQUIRE CHECK(gain != nullptr);
        audiokit::DSP* dsp = gain->CreateDSP(System(), nullptr, nullptr, nullptr);
        REQUIRE CHECK(dsp != nullptr);
        char name[16] = {}, label[16] = {}, description[64] = {};
        float minimum = 0, maximum = 0;
        CHECK_EQUAL(audiokit::kOK, dsp->getParameterInfo(0, name, label, description, 64, &minimum, &maximum));
        CHECK_EQUAL("Gain", std::string(name));
        CHECK_EQUAL("Linear gain", std::string(description));
        CHECK_EQUAL(4.0f, maximum);

        CHECK_EQUAL(audiokit::kOK, dsp->setParameter(0, 2.5f));
        float value = 0;
        CHECK_EQUAL(audiokit::kOK, dsp->getParameter(0, &value, nullptr, 0));
        CHECK_EQUAL(2.5f, value);
        float in[4] = {1, -2, 0.5f, 4};
        float out[4] = {};
        // Two frames of two channels at gain 2.5: 1 becomes 2.5, -2 becomes -5, 0.5 becomes 1.25
        // and 4 becomes 10. The four values differ, so swapped channels or frames would fail the
        // test.
        CHECK_EQUAL(audiokit::kOK, ProcessBlock(dsp, in, out, 2, 2));
        const float expected[4] = {2.5f, -5.0f, 1.25f, 10.0f};
        CHECK_ARRAY_EQUAL(expected, out, 4);
        // The plug-in refusing a call fails it with "not supported".
        audiokit::DSPState state = {dsp, nullptr};
        // The plug-in has one parameter, at index 0, so index 3 is out of its range. The callback
        // is called directly here, not through the unit's setParameter.
        CHECK_EQUAL(audiokit::kErrUnsupported, NorvoAudioEffect_InternalSetFloatParameterCallback(&state, 3, 1.0f));
        CHECK_EQUAL(audiokit::kOK, dsp->release());
        // A state without a unit must be answered with an error code and not followed.
        audiokit::DSPState none = {nullptr, nullptr};
        CHECK_EQUAL(audiokit::kErrInvalidHandle, NorvoAudioEffect_InternalResetCallback(&none));
    }

    // The side-chain buffer has to be emptied between blocks or old input would pile up. After a
    // run of consecutive blocks that happens once the plug-in has read it; after a gap the content
    // is stale and is cleared before the plug-in sees it.
    TEST_FIXTURE(EffectHostFixture, ASideChainTarget_IsClearedAfterConsecutiveBlocks_AndBeforeOneAfterAGap)
    {
        AudioEffectInternalDefinition* target = Find("Recorder SideChain");
        REQUIRE CHECK(target != nullptr);
        // Room for 3 of the block's 4 floats, and a guard the host must not touch.
        float sideChain[4] = {5, 5, 5, 7};
        // The last argument limits the clearing to 3 floats although a block has 4, which leaves
        // sideChain[3] as the guard.
        audiokit::DSP* dsp = target->CreateDSP(System(), nullptr, sideChain, nullptr, 3);
        REQUIRE CHECK(dsp != nullptr);
        float in[4] = {1, 1, 1, 1};
        float out[4] = {};

        // One processed block: the clock it runs at, what the side chain is filled with
        // beforehand, and the two results expected from it.
        struct Block
        {
            uint64_t clock;
            float fill;
            float seen;        // in + side chain as the plug-in saw it
            float leftAfter;   // side chain after the block
        };
        // First block: no previous clock, so a gap; then consecutive; then a skipped block.
        const Block blocks[] = {{1000, 3, 1, 0}, {1002, 3, 4, 0}, {1006, 3, 1, 0}, {1008, 2, 3, 0}};
        // Each block is 2 frames long, so 1002 follows 1000 and the plug-in sees 1 + 3 = 4. After
        // 1002 the next would be 1004; 1006 is a gap, so it sees 1 + 0 = 1. Then 1008 follows 1006
        // and it sees 1 + 2 = 3.
        for (const Block& block : blocks)
        {
            // The host judges whether blocks are consecutive by this clock, so it is set by hand
            // before each block.
            g_AudioMasterDSPInternal.currentTick = block.clock;
            for (int i = 0; i < 4; ++i)
                sideChain[i] = block.fill;
            // The fill loop has just overwritten the guard, so it is put back before the block
            // runs.
            sideChain[3] = 7;
            CHECK_EQUAL(audiokit::kOK, ProcessBlock(dsp, in, out, 2, 2));
            CHECK_EQUAL(block.seen, out[0]);
            // Index 2 is the last float the host may clear, so a limit that is one too short would
            // show here.
            CHECK_EQUAL(block.leftAfter, sideChain[2]);
            CHECK_EQUAL(7.0f, sideChain[3]);
        }
        CHECK_EQUAL(audiokit::kOK, dsp->release());
    }

    // Wraps two of the kit's own types to check how their parameters are presented, then a type
    // the kit can't make.
    TEST_FIXTURE(EffectHostFixture, AKitType_IsListedWithoutTheKitPrefix_WithTidiedLabelsAndDisplay)
    {
        AudioEffectInternalDefinition echo(audiokit::kDSPTypeEcho);
        REQUIRE CHECK(!echo.IsFailed());
        CHECK_EQUAL("Echo", std::string(echo.GetName()));
        const NorvoAudioEffectDefinition& e = echo.GetDefinition();
        REQUIRE CHECK_EQUAL(5u, e.numparameters);
        CHECK_EQUAL(sizeof(NorvoAudioEffectDefinition), size_t(e.structsize));
        CHECK_EQUAL("ms", std::string(e.paramdefs[0].unit));
        // A time in milliseconds and, below, a rate in Hz are shown with exponent 3. The
        // percentage keeps exponent 1 but is scaled by 100, so a stored 0.5 is shown as 50.
        CHECK_EQUAL(3.0f, e.paramdefs[0].displayexponent);
        CHECK_EQUAL(500.0f, e.paramdefs[0].defaultval);
        CHECK_EQUAL("%", std::string(e.paramdefs[1].unit));
        CHECK_EQUAL(100.0f, e.paramdefs[1].displayscale);
        CHECK_EQUAL(1.0f, e.paramdefs[1].displayexponent);
        CHECK_EQUAL(1.0f, e.paramdefs[2].displayscale);

        AudioEffectInternalDefinition chorus(audiokit::kDSPTypeChorus);
        REQUIRE CHECK_EQUAL(8u, chorus.GetDefinition().numparameters);
        CHECK_EQUAL("Hz", std::string(chorus.GetDefinition().paramdefs[5].unit));
        CHECK_EQUAL(3.0f, chorus.GetDefinition().paramdefs[5].displayexponent);

        audiokit::DSP* dsp = echo.CreateDSP(System(), nullptr, nullptr, nullptr);
        REQUIRE CHECK(dsp != nullptr);
        audiokit::DSPType type = audiokit::kDSPTypeUnknown;
        // A definition made from a kit type must create that very built-in unit, not a wrapped
        // effect around it.
        dsp->getType(&type);
        CHECK_EQUAL(int(audiokit::kDSPTypeEcho), int(type));
        dsp->release();

        // Capturing starts only now, so the text searched below comes from the failing
        // constructor. That constructor reports failure through IsFailed and the log.
        logtest::LogCapture capture;
        // 13 is a plug-in host type, which the kit leaves out.
        AudioEffectInternalDefinition missing(audiokit::DSPType(13));
        CHECK(missing.IsFailed());
        CHECK(capture.Text().find("Instantiation of FMOD effect type 13 failed") != std::string::npos);
    }

    // Needs no fixture: the record is built by hand and wrapped without creating a unit.
    TEST(ANameFillingItsField_IsCutTo31Bytes)
    {
        NorvoAudioEffectDefinition record = {};
        // The field is filled to its last byte, leaving no terminator. The host's copy must cut
        // the text and end it, or reading the name would run on into the next field.
        std::memset(record.name, 'N', sizeof(record.name));
        record.numparameters = 1;
        NorvoAudioParameterDefinition parameter = {};
        std::memset(parameter.name, 'P', sizeof(parameter.name));
        std::memset(parameter.unit, 'U', sizeof(parameter.unit));
        record.paramdefs = &parameter;
        AudioEffectInternalDefinition definition(&record, false);
        CHECK_EQUAL(std::string(31, 'N'), std::string(definition.GetName()));
        CHECK_EQUAL(std::string(15, 'P'), std::string(definition.GetDefinition().paramdefs[0].name));
        CHECK_EQUAL(std::string(15, 'U'), std::string(definition.GetDefinition().paramdefs[0].unit));
        CHECK_EQUAL("", std::string(definition.GetDefinition().paramdefs[0].description));
    }

    // The order under test is mixer unit first, then wrapper, then library. The opposite order
    // would call release callbacks in code that is no longer mapped.
    TEST_FIXTURE(EffectHostFixture, UnloadingThePlugins_FirstReleasesMixerUnitsAndWrappers_WhileThePluginIsLoaded)
    {
        REQUIRE CHECK(handle != nullptr && gainReleases != nullptr && manager->GetFMODSystem() != nullptr);
        // Ties the module's setup and cleanup to this scope, so that the cleanup also runs when a
        // REQUIRE leaves the test early.
        struct ModuleScope
        {
            ModuleScope() { InitializeAudioModule(); }
            ~ModuleScope() { CleanupAudioModule(); }
        } module;
        // A second reference keeps the library mapped, so its counter can be read afterwards.
        void* extra = dlopen(TestDataPaths::RecorderPluginA().c_str(), RTLD_NOW);
        REQUIRE CHECK(extra != nullptr);

        mixertest::TestMixer m = mixertest::TestMixer::Basic();
        // The name has 13 characters; the explicit length of 14 keeps the terminator in the
        // string, which would otherwise be lost.
        m.pluginNames = std::string("Recorder Gain\0", 14);
        mixertest::TestEffect gain;
        // The first plug-in type stands for the first entry of pluginNames, so this effect becomes
        // a "Recorder Gain" unit.
        gain.type = audio::mixer::kMixerEffectTypeFirstPlugin;
        gain.group = 1;
        gain.wetMixLevel = audio::mixer::kNoEffectIndex;
        m.effects = {gain};
        AudioMixer* mixer = NewTestObject<AudioMixer>(true);
        mixer->AdoptConstant(mixertest::BuildMixerConstant(m, mixer->GetAllocator()));
        REQUIRE CHECK(mixer->EnsureValidRuntime());
        REQUIRE CHECK(mixer->GetRuntime()->effectMemory[0].dsp != nullptr);
        const int releasesBefore = gainReleases();

        UnloadAllPlugins();
        // Only the runtime is dropped, since it holds the plug-in's unit. The constant stays, so
        // the mixer still has the data it was built from.
        CHECK(mixer->GetRuntime() == nullptr);
        CHECK(mixer->GetValidConstant() != nullptr);
        CHECK_EQUAL(releasesBefore + 1, gainReleases());
        // Starts at a value that isn't 0, to show that the call writes the count even when it
        // returns null.
        int count = 7;
        CHECK(GetAudioEffectDefinitions(&count) == nullptr);
        CHECK_EQUAL(0, count);
        // Closing the last reference may unmap the library, so both pointers are cleared first.
        // The fixture's destructor tests setListed and then skips its call.
        setListed = nullptr;
        gainReleases = nullptr;
        dlclose(extra);
    }

    // Every reader of a unit's user data goes through its kind's tag: each
    // answers for the units of its own kind only, whatever the others carry.
    TEST_FIXTURE(EffectHostFixture, UnitUserDataReaders_AnswerOnlyForUnitsOfTheirOwnKind)
    {
        AudioEffectInternalDefinition* gain = Find("Recorder Gain");
        REQUIRE CHECK(gain != nullptr && System() != nullptr);
        AudioCustomFilter filter(nullptr);
        // A tagged record of a third kind. It has the same layout as the readers expect, so only
        // the tag can tell them that it isn't theirs.
        TypeTaggedUserData foreign;
        int someOwner = 0;
        foreign.Set("SomethingElse", TypeTaggedUserData::TagOf("SomethingElse"), &someOwner);
        audiokit::DSPDescription foreignDescription;
        std::memset(&foreignDescription, 0, sizeof(foreignDescription));
        foreignDescription.userdata = &foreign;
        audiokit::DSP* foreignUnit = nullptr;
        audiokit::DSP* builtIn = nullptr;
        REQUIRE CHECK(System()->createDSP(&foreignDescription, &foreignUnit) == audiokit::kOK);
        REQUIRE CHECK(System()->createDSPByType(audiokit::kDSPTypeLowPass, &builtIn) == audiokit::kOK);
        audiokit::DSP* effect = gain->CreateDSP(System(), nullptr, nullptr, nullptr);
        REQUIRE CHECK(effect != nullptr && filter.GetDSP() != nullptr);

        // One unit to ask about, with the answer expected from each of the two readers.
        struct Row
        {
            const char* unit;
            audiokit::DSP* dsp;
            bool isEffect;
            bool isScriptFilter;
        };
        const Row rows[] = {
            {"a plug-in effect", effect, true, false},
            {"a script filter", filter.GetDSP(), false, true},
            {"the master unit", manager->GetMasterDSP(), false, false},
            {"a built-in unit", builtIn, false, false},
            {"a unit of another kind's record", foreignUnit, false, false},
            {"no unit", nullptr, false, false},
        };
        // Each row's answer names its unit, so a failure says which was taken for what.
        auto answer = [](const char* unit, bool effect, bool scriptFilter) {
            return std::string(unit) + (effect ? ": effect" : ": no effect") +
                   (scriptFilter ? ", filter" : ", no filter");
        };
        for (const Row& row : rows)
            CHECK_EQUAL(answer(row.unit, row.isEffect, row.isScriptFilter),
                        answer(row.unit, GetAudioEffectStateOfDSP(row.dsp) != nullptr,
                               GetAudioCustomFilterOfDSP(row.dsp) != nullptr));
        // Being non-null isn't enough: the reader must give back the very filter that owns the
        // unit.
        CHECK(GetAudioCustomFilterOfDSP(filter.GetDSP()) == &filter);
        CHECK(effect->release() == audiokit::kOK);
        CHECK(builtIn->release() == audiokit::kOK);
        // This unit's user data points at the local `foreign`, so it has to be released before the
        // test's scope ends.
        CHECK(foreignUnit->release() == audiokit::kOK);
    }

    TEST_FIXTURE(EffectHostFixture, WithAudioDisabled_NoDefinitionsAreListed)
    {
        manager->SetDisableAudio(true);
        int count = 7;
        CHECK(GetAudioEffectDefinitions(&count) == nullptr);
        CHECK_EQUAL(0, count);
        // Audio is switched on again before the fixture tears everything down.
        manager->SetDisableAudio(false);
    }
}
