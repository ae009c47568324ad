/*
 * Checks how position, spread, pan level, listeners, a rolloff callback and velocities turn into
 * speaker levels and playback speed. The level tests loop a constant signal, so one mixed frame
 * read after stepOutput is the source level times the gain of that speaker. Most tests start a
 * channel paused, apply its 3D settings, unpause it and then step whole blocks, so the first block
 * already has the final settings. The rolloff callbacks answer with fixed gains and leave their
 * calls in file-level variables, which outlive a test and have to be reset before use. The Doppler
 * test reads the channel's position instead of its level.
 */
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"
#include "Platform/AudioKit/testing/AudioKitTestFixture.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

using namespace audiokit;
using namespace audiokit_testing;

namespace
{
// The loop keeps a 4800-frame clip sounding however many blocks a test steps. Tests that need the
// 2D path or a clip that advances without wrapping spell out their own mode instead.
constexpr Mode kSpatialLoop3D = kModeSoftware | kModeCreateSample | kModeLoopNormal | kMode3D;

// The last mixed frame of the master group, left and right.
void SpatialLastFrame(System* system, float* left, float* right)
{
    // Asking for a single sample yields the newest one, so a block must have been stepped before
    // this is called. The last argument of getWaveData picks the speaker, 0 for left and 1 for
    // right.
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    master->getWaveData(left, 1, 0);
    master->getWaveData(right, 1, 1);
}

// Everything is captured inside the callback, because the calling thread can only be identified
// while the call is running.
struct SpatialRolloffCall
{
    Channel* channel;
    float distance;
    std::thread::id thread;
    void* userData;
};
// There is no lock around this vector. A test that triggers the callback from another thread has
// to join that thread before it reads the entries.
std::vector<SpatialRolloffCall> s_SpatialRolloffCalls;
// The gain handed back on the next call. Set it before the setter or update that will ask, and set
// it again in each test, since the value carries over.
float s_SpatialRolloffAnswer = 1.0f;
float SpatialRecordingRolloff(Channel* channel, float distance)
{
    void* ud = nullptr;
    channel->getUserData(&ud); // the engine's callback reads its channel back
    s_SpatialRolloffCalls.push_back({channel, distance, std::this_thread::get_id(), ud});
    return s_SpatialRolloffAnswer;
}

// Far channels (their user data says so) are at a tenth.
float SpatialTenthWhenFar(Channel* channel, float)
{
    // The pointer starts null, so a channel that was never tagged counts as near and gets full
    // gain. The tag's content is not looked at.
    void* ud = nullptr;
    channel->getUserData(&ud);
    return ud ? 0.1f : 1.0f;
}

// Writes a 3D setting of its channel back, as the engine's curve refresh does.
int s_SpatialReentrantCalls = 0;
float SpatialReentrantRolloff(Channel* channel, float)
{
    // Counted before the setter below runs, so a nested call would show up in the total. If that
    // setter asked for the rolloff again, this function would call itself without end.
    ++s_SpatialReentrantCalls;
    Vector cone{0, 0, 1};
    channel->get3DConeOrientation(&cone);
    channel->set3DConeOrientation(&cone);
    return 0.5f;
}
} // namespace

SUITE(AudioKitSpatialTests)
{
// The expected levels follow left² = (1 - s) / 2 and right² = (1 + s) / 2, scaled by the source's
// 0.5, where s is the sine of the azimuth averaged over the spread. At 45 degrees s is 0.7071,
// which gives 0.3827 and 0.9239. A 180 degree spread around 90 degrees averages the sine from 0 to
// 180 degrees, 2/pi, which gives the 0.5 -/+ 1/pi under the roots.
TEST_FIXTURE(KitFixture, Panning_EqualPowerFromTheAzimuthWidenedBySpreadBlendedByPanLevel)
{
    // REQUIRE ends the test when its check fails, so the code after it can use the system without
    // testing it again.
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    Sound* sound = Load("dc.wav", MakeWav(1, 48000, 32, std::vector<float>(4800, 0.5f)), kSpatialLoop3D);
    REQUIRE CHECK(sound != nullptr);
    // A centred 3D source puts 0.5 * 0.7071 = 0.3536 on each side, so the two squares still add up
    // to 0.25. An unpanned source puts the full 0.5 on both.
    const float half = 0.5f, diag = 0.5f * std::sqrt(0.5f);
    struct Case
    {
        const char* name;
        Vector listenerPos, listenerForward, pos;
        // panLevel weighs the 3D result against the 2D one. With 0.5, the 3D pair (0, 0.5) and the
        // centred 2D pair (0.5, 0.5) average to (0.25, 0.5). pan2D has no influence at a panLevel
        // of 1.
        float spread, panLevel, pan2D;
        // A zero here leaves the channel in the mode the sound was created with.
        Mode extra;
        float left, right;
    } cases[] = {
        {"front", {0, 0, 0}, {0, 0, 1}, {0, 0, 5}, 0, 1, 0, 0, diag, diag},
        {"at the listener: no direction, not panned", {1, 2, 3}, {0, 0, 1}, {1, 2, 3}, 0, 1, 0, 0, half, half},
        {"straight above: no direction", {0, 0, 0}, {0, 0, 1}, {0, 5, 0}, 0, 1, 0, 0, half, half},
        {"right", {0, 0, 0}, {0, 0, 1}, {5, 0, 0}, 0, 1, 0, 0, 0, half},
        {"left", {0, 0, 0}, {0, 0, 1}, {-5, 0, 0}, 0, 1, 0, 0, half, 0},
        {"front right", {0, 0, 0}, {0, 0, 1}, {3, 0, 3}, 0, 1, 0, 0, half * 0.3826834f, half * 0.9238795f},
        {"behind", {0, 0, 0}, {0, 0, 1}, {0, 0, -5}, 0, 1, 0, 0, diag, diag},
        {"listener moved past it", {10, 0, 0}, {0, 0, 1}, {5, 0, 0}, 0, 1, 0, 0, half, 0},
        {"listener facing +x hears +z left", {0, 0, 0}, {1, 0, 0}, {0, 0, 5}, 0, 1, 0, 0, half, 0},
        {"spread 360 is centred", {0, 0, 0}, {0, 0, 1}, {5, 0, 0}, 360, 1, 0, 0, diag, diag},
        {"spread 180 widens", {0, 0, 0}, {0, 0, 1}, {5, 0, 0}, 180, 1, 0, 0, half * std::sqrt(0.5f - 1 / float(M_PI)),
         half * std::sqrt(0.5f + 1 / float(M_PI))},
        {"pan level 0 is the 2D pan", {0, 0, 0}, {0, 0, 1}, {5, 0, 0}, 0, 0, -1, 0, half, 0},
        {"pan level 0.5 blends", {0, 0, 0}, {0, 0, 1}, {5, 0, 0}, 0, 0.5f, 0, 0, 0.25f, half},
        {"head relative ignores the listener", {50, 0, 0}, {-1, 0, 0}, {5, 0, 0}, 0, 1, 0, kMode3DHeadRelative, 0, half},
    };
    // Failing cases are gathered as text, so one run names each of them with its measured levels
    // instead of stopping at the first.
    std::string wrong;
    for (const Case& c : cases)
    {
        // With y up and the listener facing +z, +x is on the right. Turning to face +x moves the
        // right side to -z, which is why a source at +z is then heard on the left.
        Vector zero{0, 0, 0}, up{0, 1, 0};
        system->set3DListenerAttributes(0, &c.listenerPos, &zero, &c.listenerForward, &up);
        Channel* ch = nullptr;
        // Started paused so that no block is mixed with the default position, spread or pan before
        // the calls below have run.
        REQUIRE CHECK_EQUAL(int(kOK), int(system->playSound(kChannelFree, sound, true, &ch)));
        if (c.extra)
            ch->setMode(c.extra);
        ch->set3DAttributes(&c.pos, &zero);
        ch->set3DSpread(c.spread);
        ch->set3DPanLevel(c.panLevel);
        ch->setPan(c.pan2D);
        ch->setPaused(false);
        system->stepOutput(1);
        // Neither level can be negative, so -1 fails the comparison if the frame is not read.
        float left = -1, right = -1;
        SpatialLastFrame(system, &left, &right);
        if (std::fabs(left - c.left) > 1e-4f || std::fabs(right - c.right) > 1e-4f)
            wrong += std::string(c.name) + " (" + std::to_string(left) + ", " + std::to_string(right) + ") ";
        // Without the stop, this looping channel would add its level to the mix of the next case.
        ch->stop();
    }
    CHECK_EQUAL("", wrong);
}

TEST_FIXTURE(KitFixture, Panning_OverTheSpeakersOfEachModeBetweenTheTwoNearest)
{
    WriteFileBytes(Path("dc.wav"), MakeWav(1, 48000, 32, std::vector<float>(4800, 0.5f)));
    // 90 degrees lies three quarters of the way from the front right speaker at 30 degrees to the
    // surround at 110: (90 - 30) / 80 = 0.75. On a quarter circle that is 67.5 degrees, with
    // cosine 0.3827 for the nearer front and sine 0.9239 for the surround. d is the level midway
    // between two speakers.
    const float a = 0.5f * 0.3826834f, b = 0.5f * 0.9238795f, d = 0.5f * std::sqrt(0.5f);
    struct Case
    {
        SpeakerMode mode;
        Vector pos;
        // Entries left out of an initializer are zero, so each row also demands silence from its
        // remaining speakers. Entries beyond the speaker count of the mode are not compared.
        float gains[8];
    } cases[] = {
        {kSpeakerModeMono, {5, 0, 0}, {0.5f}},
        {kSpeakerModeQuad, {0, 0, 5}, {d, d, 0, 0}},
        {kSpeakerModeQuad, {0, 0, -5}, {0, 0, d, d}},
        {kSpeakerModeQuad, {-5, 0, -5}, {0, 0, 0.5f, 0}},
        {kSpeakerMode5Point1, {2.5f, 0, 4.3301270f}, {0, 0.5f, 0, 0, 0, 0}},
        {kSpeakerMode5Point1, {5, 0, 0}, {0, a, 0, 0, 0, b}},
        {kSpeakerMode5Point1, {0, 0, 5}, {0, 0, 0.5f, 0, 0, 0}},
        {kSpeakerMode7Point1, {-5, 0, 0}, {0, 0, 0, 0, 0, 0, 0.5f, 0}},
        {kSpeakerMode7Point1, {0, 0, -5}, {0, 0, 0, 0, d, d, 0, 0}}, // midway between the backs
    };
    std::string wrong;
    for (const Case& c : cases)
    {
        // The speaker mode is set before init, so each case needs a system of its own. The
        // previous one is released first, since the pointer is about to be overwritten.
        if (system)
            system->release();
        systemCreate(&system);
        system->setOutput(kOutputWavWriter);
        system->setSpeakerMode(c.mode);
        REQUIRE CHECK_EQUAL(int(kOK), int(system->init(8, kInitNormal, nullptr)));
        Sound* sound = nullptr;
        system->createSound(Path("dc.wav").c_str(), kSpatialLoop3D, nullptr, &sound);
        REQUIRE CHECK(sound != nullptr);
        Channel* ch = nullptr;
        system->playSound(kChannelFree, sound, true, &ch);
        ch->set3DAttributes(&c.pos, nullptr);
        ch->setPaused(false);
        system->stepOutput(1);
        ChannelGroup* master = nullptr;
        system->getMasterChannelGroup(&master);
        const int speakers = speakerModeChannels(c.mode);
        std::string got;
        bool bad = false;
        for (int k = 0; k < speakers; ++k)
        {
            float v = -1;
            master->getWaveData(&v, 1, k);
            got += std::to_string(v) + " ";
            // Accumulated instead of leaving the loop, so that a failing mode is reported with the
            // levels of all its speakers.
            bad |= std::fabs(v - c.gains[k]) > 1e-4f;
        }
        if (bad)
            wrong += "mode " + std::to_string(int(c.mode)) + ": " + got + "| ";
    }
    CHECK_EQUAL("", wrong);
}

TEST_FIXTURE(KitFixture, RightOfTheListener_TheWrittenFileIsRightHeavyAtEqualPower)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    Sound* sound = Load("dc.wav", MakeWav(1, 48000, 32, std::vector<float>(4800, 0.5f)), kSpatialLoop3D);
    REQUIRE CHECK(sound != nullptr);
    Channel* ch = nullptr;
    system->playSound(kChannelFree, sound, true, &ch);
    Vector pos{2, 0, 2}; // 45 degrees to the right, in front
    ch->set3DAttributes(&pos, nullptr);
    ch->setPaused(false);
    system->stepOutput(2);
    // Releasing the system finishes the file, so it has to come before the read. The pointer is
    // cleared because the object it named is gone.
    system->release();
    system = nullptr;
    int channels = 0;
    std::vector<float> samples = ReadFloatWav(wavPath, &channels);
    REQUIRE CHECK_EQUAL(2, channels);
    // Two speakers times two blocks of 1024 frames, 4096 samples in all. Each of them is checked,
    // so the levels have to hold from the very first frame.
    REQUIRE CHECK_EQUAL(size_t(2 * 2 * 1024), samples.size());
    int wrong = 0;
    for (size_t i = 0; i < samples.size(); i += 2)
    {
        const float l = samples[i], r = samples[i + 1];
        // The last condition is the equal-power rule itself: 0.25 * (0.1464 + 0.8536) = 0.25, the
        // square of the source level.
        if (std::fabs(l - 0.5f * 0.3826834f) > 1e-4f || std::fabs(r - 0.5f * 0.9238795f) > 1e-4f ||
            std::fabs(l * l + r * r - 0.25f) > 1e-4f)
            ++wrong;
    }
    CHECK_EQUAL(0, wrong);
}

TEST_FIXTURE(KitFixture, Listeners_EachKeepsItsOwnAttributesAndTheFirstPlacesChannels)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    Sound* sound = Load("dc.wav", MakeWav(1, 48000, 32, std::vector<float>(4800, 0.5f)), kSpatialLoop3D);
    REQUIRE CHECK(sound != nullptr);
    // Index 1 is refused while there is a single listener and becomes valid once the count is
    // raised to 2.
    CHECK_EQUAL(int(kErrInvalidParam), int(system->set3DListenerAttributes(1, nullptr, nullptr, nullptr, nullptr)));
    REQUIRE CHECK_EQUAL(int(kOK), int(system->set3DNumListeners(2)));
    Vector first{0, 0, 0}, second{100, 0, 0}, back{0, 0, -1}, up{0, 1, 0};
    // No orientation is passed here, so listener 0 has to keep its default forward of (0, 0, 1),
    // which is checked below.
    system->set3DListenerAttributes(0, &first, nullptr, nullptr, nullptr);
    system->set3DListenerAttributes(1, &second, nullptr, &back, &up);
    // Seeded with ones, which match none of the expected components, so a getter that wrote
    // nothing would be noticed.
    Vector pos = {1, 1, 1}, forward = {1, 1, 1};
    system->get3DListenerAttributes(0, &pos, nullptr, &forward, nullptr);
    CHECK(pos.x == 0 && pos.y == 0 && pos.z == 0);
    CHECK(forward.x == 0 && forward.y == 0 && forward.z == 1);
    system->get3DListenerAttributes(1, &pos, nullptr, &forward, nullptr);
    CHECK(pos.x == 100 && forward.z == -1);
    Channel* ch = nullptr;
    system->playSound(kChannelFree, sound, true, &ch);
    Vector right{5, 0, 0};
    ch->set3DAttributes(&right, nullptr);
    ch->setPaused(false);
    system->stepOutput(1);
    float left = -1, rightLevel = -1;
    SpatialLastFrame(system, &left, &rightLevel);
    CHECK_CLOSE(0.0f, left, 1e-4f);
    CHECK_CLOSE(0.5f, rightLevel, 1e-4f);
}

TEST_FIXTURE(KitFixture, Rolloff_GainOnlyFromTheCallbackOnTheUpdatingThread)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    Sound* sound3D = Load("dc.wav", MakeWav(1, 48000, 32, std::vector<float>(4800, 0.5f)), kSpatialLoop3D);
    Sound* sound2D = Load("dc2.wav", MakeWav(1, 48000, 32, std::vector<float>(4800, 0.25f)),
                          kModeSoftware | kModeCreateSample | kModeLoopNormal);
    REQUIRE CHECK(sound3D && sound2D);
    s_SpatialRolloffCalls.clear();
    const float diag = std::sqrt(0.5f);
    // The 2D channel adds a constant 0.25 to both sides throughout. Any rolloff applied to it
    // would shift the sums below, and any callback made for it would raise the call counts.
    Channel* flat = nullptr;
    system->playSound(kChannelFree, sound2D, false, &flat);
    Channel* ch = nullptr;
    system->playSound(kChannelFree, sound3D, true, &ch);
    static char tag[] = "source";
    ch->setUserData(tag);
    Vector pos{0, 0, 10};
    ch->set3DAttributes(&pos, nullptr);
    ch->setPaused(false);
    // No callback: full level whatever the distance.
    system->update();
    system->stepOutput(1);
    float left = 0, right = 0;
    SpatialLastFrame(system, &left, &right);
    // The 3D source is straight ahead, so it adds 0.5 * 0.7071 = 0.3536 per side and the sum is
    // 0.6036.
    CHECK_CLOSE(0.25f + 0.5f * diag, left, 1e-4f);
    CHECK(s_SpatialRolloffCalls.empty());

    system->set3DRolloffCallback(SpatialRecordingRolloff);
    // A 3D setter asks at once, with the channel's distance.
    s_SpatialRolloffAnswer = 0.25f;
    // The position is the same as before; calling the setter is enough to make the engine ask. The
    // size check that follows also shows that the 2D channel was not asked about.
    ch->set3DAttributes(&pos, nullptr);
    REQUIRE CHECK_EQUAL(size_t(1), s_SpatialRolloffCalls.size());
    CHECK(s_SpatialRolloffCalls[0].channel == ch);
    CHECK_CLOSE(10.0f, s_SpatialRolloffCalls[0].distance, 1e-5f);
    CHECK(s_SpatialRolloffCalls[0].userData == tag);
    system->stepOutput(1);
    SpatialLastFrame(system, &left, &right);
    // The answer 0.25 scales the 3D part alone: 0.25 + 0.3536 * 0.25 = 0.3384.
    CHECK_CLOSE(0.25f + 0.5f * diag * 0.25f, left, 1e-4f);
    CHECK_CLOSE(0.25f + 0.5f * diag * 0.25f, right, 1e-4f);

    // The listener moved: the next update asks again, on its own thread, for
    // the 3D channel only.
    Vector listener{0, 0, 6};
    system->set3DListenerAttributes(0, &listener, nullptr, nullptr, nullptr);
    s_SpatialRolloffAnswer = 0.5f;
    s_SpatialRolloffCalls.clear();
    std::thread updater([this] { system->update(); });
    // The id has to be taken before the join, because a joined std::thread reports the empty id.
    // The join also makes the recorded calls visible to this thread.
    const std::thread::id updaterId = updater.get_id();
    updater.join();
    REQUIRE CHECK_EQUAL(size_t(1), s_SpatialRolloffCalls.size());
    // The source at z = 10 is now 4 away from the listener at z = 6.
    CHECK_CLOSE(4.0f, s_SpatialRolloffCalls[0].distance, 1e-5f);
    CHECK(s_SpatialRolloffCalls[0].thread == updaterId);
    system->stepOutput(1);
    SpatialLastFrame(system, &left, &right);
    CHECK_CLOSE(0.25f + 0.5f * diag * 0.5f, left, 1e-4f);

    // Pan level 0 is plain 2D: no distance gain.
    ch->set3DPanLevel(0.0f);
    system->stepOutput(1);
    SpatialLastFrame(system, &left, &right);
    // At pan level 0 the source loses the centre panning along with the distance gain, so it adds
    // its full 0.5 and the sum is 0.75.
    CHECK_CLOSE(0.25f + 0.5f, left, 1e-4f);

    // Without the callback the gain returns to 1.
    ch->set3DPanLevel(1.0f);
    system->set3DRolloffCallback(nullptr);
    system->update();
    system->stepOutput(1);
    SpatialLastFrame(system, &left, &right);
    CHECK_CLOSE(0.25f + 0.5f * diag, left, 1e-4f);
}

TEST_FIXTURE(KitFixture, Rolloff_ACallbackThatSetsA3DParameterIsAskedOnce)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    Sound* sound = Load("dc.wav", MakeWav(1, 48000, 32, std::vector<float>(4800, 0.5f)), kSpatialLoop3D);
    REQUIRE CHECK(sound != nullptr);
    system->set3DRolloffCallback(SpatialReentrantRolloff);
    s_SpatialReentrantCalls = 0;
    Channel* ch = nullptr;
    system->playSound(kChannelFree, sound, false, &ch);
    Vector pos{0, 0, 3};
    CHECK_EQUAL(int(kOK), int(ch->set3DAttributes(&pos, nullptr)));
    // The callback is already installed when playSound runs, so a count of 1 also shows that
    // starting the channel did not ask by itself.
    CHECK_EQUAL(1, s_SpatialReentrantCalls);
    system->update();
    CHECK_EQUAL(2, s_SpatialReentrantCalls);
    system->stepOutput(1);
    float left = 0, right = 0;
    SpatialLastFrame(system, &left, &right);
    CHECK_CLOSE(0.5f * std::sqrt(0.5f) * 0.5f, left, 1e-4f);
}

TEST_FIXTURE(KitFixture, Rolloff_TheFarChannelGoesVirtualFirstAndItsAudibilityShowsTheGain)
{
    // This test builds its own system because the number of software channels is set before init.
    systemCreate(&system);
    system->setOutput(kOutputWavWriter);
    system->setSoftwareChannels(1);
    REQUIRE CHECK_EQUAL(int(kOK), int(system->init(4, kInitNormal, nullptr)));
    Sound* sound = Load("dc.wav", MakeWav(1, 48000, 32, std::vector<float>(4800, 0.5f)), kSpatialLoop3D);
    REQUIRE CHECK(sound != nullptr);
    system->set3DRolloffCallback(SpatialTenthWhenFar);
    static char farTag[] = "far";
    Channel* far = nullptr;
    Channel* near = nullptr;
    system->playSound(kChannelFree, sound, true, &far); // first: it would win a tie
    far->setUserData(farTag);
    system->playSound(kChannelFree, sound, true, &near);
    // Both channels are still paused here. The update lets the callback see the tag and lower the
    // far gain before the first block decides which channel gets the single real voice.
    system->update();
    far->setPaused(false);
    near->setPaused(false);
    system->stepOutput(1);
    // Each flag starts as the opposite of what is expected, so a query that wrote nothing would
    // fail.
    bool farVirtual = false, nearVirtual = true;
    far->isVirtual(&farVirtual);
    near->isVirtual(&nearVirtual);
    CHECK(farVirtual);
    CHECK(!nearVirtual);
    float audibility = 0;
    far->getAudibility(&audibility);
    CHECK_CLOSE(0.1f, audibility, 1e-6f);
    far->set3DPanLevel(0.5f);
    far->getAudibility(&audibility);
    // Half of the 3D gain and half of plain 2D: 0.5 * 0.1 + 0.5 * 1 = 0.55. It is read without
    // another block or update in between.
    CHECK_CLOSE(0.55f, audibility, 1e-6f);
}

// The source sits at z = 10 in front of a listener at the origin, so +z velocity takes the source
// away and brings the listener closer. The factors are (c + listener) / (c + source), with c = 340
// times the distance factor and the velocities multiplied by level and scale. Level 2 gives 340 /
// (340 + 68). For the source at 1000 the divisor stops at 34, a tenth of c, so the pitch is 10.
TEST_FIXTURE(KitFixture, Doppler_PitchFromTheVelocitiesAlongTheLine)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    Sound* sound = Load("dc.wav", MakeWav(1, 48000, 32, std::vector<float>(48000, 0.5f)),
                        kModeSoftware | kModeCreateSample | kMode3D);
    REQUIRE CHECK(sound != nullptr);
    struct Case
    {
        const char* name;
        Vector sourceVel, listenerVel;
        float level, scale, distanceFactor;
        Mode extra;
        double factor;
    } cases[] = {
        {"source receding", {0, 0, 34}, {0, 0, 0}, 1, 1, 1, 0, 340.0 / 374.0},
        {"listener approaching", {0, 0, 0}, {0, 0, 34}, 1, 1, 1, 0, 374.0 / 340.0},
        {"both along the line", {0, 0, -34}, {0, 0, 34}, 1, 1, 1, 0, 374.0 / 306.0},
        {"sideways", {34, 0, 0}, {0, 34, 0}, 1, 1, 1, 0, 1.0},
        {"Doppler level 0", {0, 0, 34}, {0, 0, 0}, 0, 1, 1, 0, 1.0},
        {"Doppler level 2", {0, 0, 34}, {0, 0, 0}, 2, 1, 1, 0, 340.0 / 408.0},
        {"Doppler scale 2", {0, 0, 34}, {0, 0, 0}, 1, 2, 1, 0, 340.0 / 408.0},
        {"distance factor 2", {0, 0, 34}, {0, 0, 0}, 1, 1, 2, 0, 680.0 / 714.0},
        {"head relative: no listener velocity", {0, 0, 0}, {0, 0, 34}, 1, 1, 1, kMode3DHeadRelative, 1.0},
        {"faster than sound stays finite", {0, 0, -1000}, {0, 0, 0}, 1, 1, 1, 0, 340.0 / 34.0},
    };
    std::string wrong;
    for (const Case& c : cases)
    {
        // The settings belong to the system and stay in force, so every case sets both again
        // rather than relying on defaults.
        system->set3DSettings(c.scale, c.distanceFactor, 1.0f);
        Vector listenerPos{0, 0, 0};
        system->set3DListenerAttributes(0, &listenerPos, &c.listenerVel, nullptr, nullptr);
        Channel* ch = nullptr;
        REQUIRE CHECK_EQUAL(int(kOK), int(system->playSound(kChannelFree, sound, true, &ch)));
        if (c.extra)
            ch->setMode(c.extra);
        Vector pos{0, 0, 10};
        ch->set3DAttributes(&pos, &c.sourceVel);
        ch->set3DDopplerLevel(c.level);
        ch->setPaused(false);
        system->stepOutput(3);
        unsigned int position = 0;
        ch->getPosition(&position, kTimeUnitPCM);
        // The sound has the output's 48 kHz rate, so three blocks advance it by 3072 frames times
        // the pitch. The highest factor, 10, reaches 30720 of its 48000 frames, so no case runs
        // into the end.
        const double expected = 3 * 1024 * c.factor;
        // The position is a whole number of frames while the expected value is not, for example
        // 3072 * 340 / 374 = 2792.7, hence the margin of 1.5.
        if (std::fabs(double(position) - expected) > 1.5)
            wrong += std::string(c.name) + " (" + std::to_string(position) + " for " + std::to_string(expected) + ") ";
        ch->stop();
    }
    CHECK_EQUAL("", wrong);
}
}
