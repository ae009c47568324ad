// The 3D reverb unit and the group input it is wired against: sends by Room,
// weights by the listener's distance, and a group's first unit seeing the
// whole group.
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"
#include "Platform/AudioKit/testing/AudioKitTestFixture.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <vector>

using namespace audiokit;
using namespace audiokit_testing;

namespace
{
// Room here is the reverb's own level and is separate from the channel's Room, which the tests
// vary. RoomLF is not set and keeps what p{} gives it.
ReverbProperties GenericRoom()
{
    ReverbProperties p{};
    p.Environment = -1;
    p.Room = -1000;
    p.RoomHF = -100;
    p.DecayTime = 1.49f;
    p.DecayHFRatio = 0.83f;
    p.Reflections = -2602;
    p.ReflectionsDelay = 0.007f;
    p.Reverb = 200;
    p.ReverbDelay = 0.011f;
    p.Diffusion = 100.0f;
    p.Density = 100.0f;
    p.HFReference = 5000.0f;
    p.LFReference = 250.0f;
    return p;
}

// Energy of the output after a short burst has ended: only reverberation is left.
double ReverbTailEnergy(KitFixture& kit, float listenerDistance, int channelRoom, bool reverbActive,
                        bool threeD = true)
{
    // A sum of squares can't be negative, so -1 marks a failed start and can't pass for silence.
    if (kit.StartWavWriter() != kOK)
        return -1.0;
    // The burst is 2400 frames, 50 ms at 48000 Hz, so it ends long before the tail is measured
    // from frame 8192.
    Sound* burst = kit.Load("burst.wav", MakeWav(1, 48000, 32, SineFrames(1, 48000, 2400, 440.0f, 0.5f)),
                            kModeSoftware | kModeCreateSample | (threeD ? kMode3D : kMode2D));
    Reverb* reverb = nullptr;
    kit.system->createReverb(&reverb);
    const ReverbProperties room = GenericRoom();
    reverb->setProperties(&room);
    const Vector origin{0, 0, 0};
    // Full weight up to 10, none from 20: a listener at 15 gets (20 - 15) / (20 - 10) = 0.5.
    reverb->set3DAttributes(&origin, 10.0f, 20.0f);
    reverb->setActive(reverbActive);
    const Vector at{listenerDistance, 0, 0}, still{0, 0, 0}, forward{0, 0, 1}, up{0, 1, 0};
    kit.system->set3DListenerAttributes(0, &at, &still, &forward, &up);
    Channel* channel = nullptr;
    // Started paused, so the position and the send are in place before the first block is mixed.
    kit.system->playSound(kChannelFree, burst, true, &channel);
    // The channel sits on the listener in every case, so its own distance never changes and the
    // reverb's weight is what varies.
    channel->set3DAttributes(&at, &still);
    ReverbChannelProperties send{};
    send.Room = channelRoom;
    channel->setReverbProperties(&send);
    channel->setPaused(false);
    kit.system->stepOutput(40);
    // The system is released before the WAV is read back, and the pointer is cleared so the
    // fixture does not keep a dead system.
    kit.system->release();
    kit.system = nullptr;
    int channels = 0;
    const std::vector<float> out = ReadFloatWav(kit.wavPath, &channels);
    double energy = 0.0;
    // The samples are interleaved, so the starting frame is multiplied by the channel count.
    for (size_t i = size_t(8192) * size_t(channels); i < out.size(); ++i)
        energy += double(out[i]) * double(out[i]);
    return energy;
}

// length counts frames, so the loop covers length * inch samples. The output is taken to have as
// many channels as the input.
Result DoublingRead(DSPState*, float* in, float* out, unsigned int length, int inch, int)
{
    for (unsigned int i = 0; i < length * unsigned(inch); ++i)
        out[i] = 2.0f * in[i];
    return kOK;
}
} // namespace

SUITE(AudioKitReverbTests)
{
TEST(ReverbUnit_SendsScaleByRoomAndTheListenersDistance)
{
    KitFixture fullKit;
    const double full = ReverbTailEnergy(fullKit, 0.0f, 0, true);
    // Every later energy is divided by this one. Without a floor, a silent reverb would leave the
    // ratios meaningless.
    REQUIRE CHECK(full > 1e-3);
    struct Case
    {
        float distance;
        int room;
        bool active;
        bool threeD;
        // Energy goes with the square of the amplitude: Room -2000 gives 10^(-2000 / 2000) = 0.1
        // of the amplitude, so 0.01 here.
        double energyRatio; // of the full send's tail
    };
    const Case cases[] = {
        {5.0f, 0, true, true, 1.0},        // inside the minimum distance: full
        {15.0f, 0, true, true, 0.25},      // half way out: half the amplitude
        {25.0f, 0, true, true, 0.0},       // past the maximum: nothing
        {0.0f, -2000, true, true, 0.01},   // Room -2000 mB sends a tenth
        {0.0f, -10000, true, true, 0.0},   // Room -10000 mB is off
        {0.0f, 0, false, true, 0.0},       // an inactive reverb weighs nothing
        {0.0f, 0, true, false, 0.0},       // a 2D channel sends nothing
    };
    for (const Case& c : cases)
    {
        // Each case needs a fresh fixture, because ReverbTailEnergy releases the system it is
        // given.
        KitFixture kit;
        const double energy = ReverbTailEnergy(kit, c.distance, c.room, c.active, c.threeD);
        // The tolerance is 1% of the expected ratio; where that is 0, just 1e-9 remains, so the
        // tail must be practically silent.
        CHECK_CLOSE(c.energyRatio, energy / full, 0.01 * c.energyRatio + 1e-9);
    }
}

TEST_FIXTURE(KitFixture, ReverbUnit_IsTheSystemsOwnAndStaysOutOfReach)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    DSP* head = nullptr;
    DSP* output = nullptr;
    DSP* reverbUnit = nullptr;
    // The unit is reached through the graph: the master's head feeds an output unit, whose input 1
    // is the reverb.
    master->getDSPHead(&head);
    head->getOutput(0, &output, nullptr);
    REQUIRE CHECK_EQUAL(int(kOK), int(output->getInput(1, &reverbUnit, nullptr)));
    CHECK_EQUAL(int(kErrInvalidParam), int(reverbUnit->release()));
    // This test creates no reverb, and ReverbPrepareUnit writes no parameter when the total weight
    // is 0, so the dry level must already be off from the unit's setup.
    float dry = 0.0f;
    reverbUnit->getParameter(0, &dry, nullptr, 0);
    CHECK_EQUAL(-10000.0f, dry);
}

TEST_FIXTURE(KitFixture, GroupInput_TheFirstUnitSeesTheWholeGroupAndCarriesAWetDryPair)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    // Constant looped samples make the expected sum the same at any frame.
    Sound* a = Load("a.wav", MakeWav(1, 48000, 32, std::vector<float>(48000, 0.1f)),
                    kModeSoftware | kModeCreateSample | kModeLoopNormal);
    Sound* b = Load("b.wav", MakeWav(1, 48000, 32, std::vector<float>(48000, 0.2f)),
                    kModeSoftware | kModeCreateSample | kModeLoopNormal);
    ChannelGroup* group = nullptr;
    system->createChannelGroup("group", &group);
    DSPDescription doubling = MakeDescription("doubling", DoublingRead);
    DSP* unit = nullptr;
    system->createDSP(&doubling, &unit);
    group->addDSP(unit, nullptr);
    // The audibility factor ranks channels; it does not scale the signal.
    group->setAudibilityFactor(0.25f);
    Channel* first = nullptr;
    Channel* second = nullptr;
    system->playSound(kChannelFree, a, false, &first);
    system->playSound(kChannelFree, b, false, &second);
    // Both channels join the group before the first stepOutput, so even block 0 passes through the
    // doubling unit.
    first->setChannelGroup(group);
    second->setChannelGroup(group);

    DSP* in = nullptr;
    DSP* out = nullptr;
    DSPConnection* wet = nullptr;
    // The doubling unit's input is the one that sums the group's channels, hence two inputs below.
    REQUIRE CHECK_EQUAL(int(kOK), int(unit->getInput(0, &in, nullptr)));
    REQUIRE CHECK_EQUAL(int(kOK), int(unit->getOutput(0, &out, &wet)));
    int summed = 0;
    in->getNumInputs(&summed);
    CHECK_EQUAL(2, summed);
    system->stepOutput(2);
    DSPConnection* dry = nullptr;
    // This second path takes the sum straight to the output, around the doubling unit, so it
    // carries 0.3 and not 0.6.
    REQUIRE CHECK_EQUAL(int(kOK), int(out->addInput(in, &dry)));
    wet->setMix(0.25f);
    dry->setMix(0.75f);
    system->stepOutput(2);
    system->release();
    system = nullptr;
    int channels = 0;
    const std::vector<float> samples = ReadFloatWav(wavPath, &channels);
    // Two steps before the mix change and two after give four blocks of 1024 frames. The checks
    // read frame 100 of block 0 and of block 3, one full block after the change: 0.25 * 0.6 + 0.75
    // * 0.3 = 0.375.
    REQUIRE CHECK(samples.size() >= size_t(4 * 1024 * channels));
    // Both channels summed, doubled: 0.6 on the left, pan law aside (centre pan keeps 1).
    CHECK_CLOSE(0.6f, samples[size_t(100 * channels)], 1e-5f);
    // A quarter wet (0.6) and three quarters dry (0.3).
    CHECK_CLOSE(0.375f, samples[size_t((3 * 1024 + 100) * channels)], 1e-5f);
}
}
