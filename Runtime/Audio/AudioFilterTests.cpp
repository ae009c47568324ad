// The filter base in a source's chain: created on demand, bypassed while
// disabled, switched off by the source's bypass, and absent without a type.
#include <UnitTest++/UnitTest++.h>
#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioSourceTestFixture.h"

using audiotest::AudioSourceFixture;

namespace
{
    // A filter component over a kit unit (the kit makes mixer units by type
    // until its effects arrive).
    class LowPassTestFilter : public AudioFilter
    {
    public:
        LowPassTestFilter(MemLabelId label, ObjectCreationMode mode) : AudioFilter(label, mode)
        {
            m_DSPType = audiokit::kDSPTypeMixer;
        }
        void Update() override { ++updates; }
        int updates = 0;
    };

    class UntypedTestFilter : public AudioFilter
    {
    public:
        UntypedTestFilter(MemLabelId label, ObjectCreationMode mode) : AudioFilter(label, mode) {}
    };

    LowPassTestFilter& AddLowPass(AudioSourceFixture& fixture, Norvo::GameObject& gameObject, bool enabled)
    {
        LowPassTestFilter* filter = fixture.NewTestObject<LowPassTestFilter>(false);
        filter->SetEnabled(enabled);
        gameObject.AddComponentInternal(filter);
        filter->AwakeFromLoad(kAwakeCreatedByCode);
        return *filter;
    }

    bool BypassOf(audiokit::DSP* dsp)
    {
        bool bypass = false;
        dsp->getBypass(&bypass);
        return bypass;
    }

    bool ActiveOf(audiokit::DSP* dsp)
    {
        bool active = false;
        dsp->getActive(&active);
        return active;
    }
}

SUITE(AudioFilterTests)
{
    TEST_FIXTURE(AudioSourceFixture, ADisabledFilter_IsBypassedInTheChain_AndEnablingPushesItsParameters)
    {
        AudioManager* manager = StartKit();
        REQUIRE CHECK(manager != nullptr);
        AudioSource& source = NewSource();
        source.SetAudioClip(&NewClip(std::vector<std::int16_t>(4800, 1000)));
        LowPassTestFilter& filter = AddLowPass(*this, *source.GetGameObjectPtr(), false);
        // Disabled: no parameters pushed on enabling, and the unit waits for the chain.
        const int updatesBefore = filter.updates;
        source.Play();
        audiokit::DSP* dsp = filter.GetDSP();
        REQUIRE CHECK(dsp != nullptr);
        CHECK(BypassOf(dsp));
        CHECK(ActiveOf(dsp));

        filter.SetEnabled(true);
        CHECK(!BypassOf(dsp));
        CHECK(filter.updates > updatesBefore);
        filter.SetEnabled(false);
        CHECK(BypassOf(dsp));
        CHECK(filter.GetDSP() == dsp);

        // The source's bypass switches its filters off and on again.
        source.SetBypassEffects(true);
        CHECK(!ActiveOf(dsp));
        CHECK_EQUAL(std::string("FX_UseVol"), ParentName(source.GetDryGroup()));
        source.SetBypassEffects(false);
        CHECK(ActiveOf(dsp));
        CHECK_EQUAL(std::string("ASrcWetGroup"), ParentName(source.GetDryGroup()));

        // Released with the source's kit objects, made again on demand.
        source.Cleanup();
        audiokit::DSP* again = filter.GetDSP();
        CHECK(again != nullptr);
    }

    TEST_FIXTURE(AudioSourceFixture, AFilterWithoutAType_OrWithoutAudio_HasNoUnit)
    {
        AudioManager* manager = StartKit();
        REQUIRE CHECK(manager != nullptr);
        // A filter that names no kit type gets no unit.
        Norvo::GameObject& gameObject = CreateGameObject("Filtered", "Transform", "AudioSource", nullptr);
        objects.push_back(&gameObject);
        UntypedTestFilter* untyped = NewTestObject<UntypedTestFilter>(false);
        gameObject.AddComponentInternal(untyped);
        untyped->AwakeFromLoad(kAwakeCreatedByCode);
        AudioFilter* found = dynamic_cast<AudioFilter*>(gameObject.QueryComponentImplementation(AudioFilter::kClassID));
        REQUIRE CHECK(found == untyped);
        CHECK(found->GetDSP() == nullptr);

        manager->SetDisableAudio(true);
        LowPassTestFilter& filter = AddLowPass(*this, gameObject, true);
        const int updates = filter.updates;
        filter.SetEnabled(false);
        filter.SetEnabled(true);
        CHECK_EQUAL(updates, filter.updates);
        CHECK(filter.GetDSP() == nullptr);
        manager->SetDisableAudio(false);
    }
}
