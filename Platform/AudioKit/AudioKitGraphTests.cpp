/*
 * Runs custom units, wave data, spectra and clock delays through a real mixer and checks the
 * samples that come out. A logging unit finds its log through the description's user data, and its
 * callbacks fill that log for the test to read back. The tests advance the mixer with stepOutput,
 * one block of 1024 frames per step, so the number of reads and the exact samples are known
 * beforehand. The test of release against a running read instead uses an output that mixes without
 * being stepped, and has to poll the log. Each log lives on the test's stack, so its unit must be
 * released before the log goes out of scope.
 */
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"
#include "Platform/AudioKit/testing/AudioKitTestFixture.h"
#include "Runtime/Testing/EventWait.h"

#include <UnitTest++/UnitTest++.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace audiokit;
using namespace audiokit_testing;

namespace
{
// What a unit's callbacks saw.
struct GraphUnitLog
{
    // Atomic because a running mixer changes these while the test polls them. The plain fields
    // below are looked at only in tests that step the mixer themselves.
    std::atomic<int> creates{0}, releases{0}, reads{0};
    std::atomic<bool> inRead{false};
    // Raised from either side: by a release that finds a read in progress, or by a read that
    // starts after a release. Nothing lowers it, so one check at the end of a round is enough.
    std::atomic<bool> readAfterRelease{false};
    unsigned int length = 0;
    int inChannels = 0, outChannels = 0;
    float firstIn[2] = {};
    void* userDataAtCreate = nullptr;
    // Set it before createDSP: the create callback hands it back as its own result.
    Result createResult = kOK;
    // While set, the read callback does not return: the mixer stays inside it.
    std::atomic<bool> holdRead{false};
};

// Moves the log from the user data to plugindata, where read and release look for it. The call is
// counted even when createResult is a failure, so a refused create still shows up as one create.
Result GraphLoggingCreate(DSPState* state)
{
    void* ud = nullptr;
    state->instance->getUserData(&ud);
    GraphUnitLog* log = static_cast<GraphUnitLog*>(ud);
    if (!log)
        return kErrInternal;
    log->userDataAtCreate = ud;
    ++log->creates;
    state->plugindata = log;
    return log->createResult;
}

// Frees nothing, since the log belongs to the test. It only records whether a read was still
// running when the release came.
Result GraphLoggingRelease(DSPState* state)
{
    GraphUnitLog* log = static_cast<GraphUnitLog*>(state->plugindata);
    if (log->inRead)
        log->readAfterRelease = true;
    ++log->releases;
    return kOK;
}

// Left becomes -2 x left, right becomes a constant 0.1.
Result GraphLoggingRead(DSPState* state, float* in, float* out, unsigned int length, int inch, int outch)
{
    GraphUnitLog* log = static_cast<GraphUnitLog*>(state->plugindata);
    log->inRead = true;
    if (log->releases > 0)
        log->readAfterRelease = true;
    log->length = length;
    log->inChannels = inch;
    log->outChannels = outch;
    log->firstIn[0] = in[0];
    // With mono input there is no second sample in the frame, so the right value is logged as 0.
    log->firstIn[1] = inch > 1 ? in[1] : 0.0f;
    for (unsigned int i = 0; i < length; ++i)
    {
        // Samples are interleaved: channel c of frame i sits at i * channels + c. Only the first
        // input channel is used, so 0.25 in gives -0.5 left and 0.1 right, and swapped or skipped
        // channels are easy to tell apart.
        out[i * unsigned(outch)] = -2.0f * in[i * unsigned(inch)];
        for (int c = 1; c < outch; ++c)
            out[i * unsigned(outch) + unsigned(c)] = 0.1f;
    }
    // A held read keeps inRead true and is not yet counted in reads.
    while (log->holdRead)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    // Counted before inRead falls, so whoever sees the read finished also sees it in the count.
    ++log->reads;
    log->inRead = false;
    return kOK;
}

// The description carries the bare address of the log, not a copy of it.
DSPDescription GraphLoggingDescription(GraphUnitLog* log)
{
    DSPDescription d = MakeDescription("logging", GraphLoggingRead);
    d.create = GraphLoggingCreate;
    d.release = GraphLoggingRelease;
    d.userdata = log;
    return d;
}

// Each value is a whole number below 65536 divided by a power of two, which a float holds exactly,
// so tests may compare with ==. Values repeat only after 65536 frames, so in a shorter ramp a
// shift by a single frame shows.
std::vector<float> GraphRamp(size_t frames)
{
    std::vector<float> ramp(frames);
    for (size_t i = 0; i < frames; ++i)
        ramp[i] = float(i % 65536) / 65536.0f;
    return ramp;
}
} // namespace

SUITE(AudioKitGraphTests)
{
TEST_FIXTURE(KitFixture, CustomUnit_ReadSeesTheBlockAndWhatItWritesIsTheOutput)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    Sound* sound = Load("dc.wav", MakeWav(1, 48000, 32, std::vector<float>(4800, 0.25f)),
                        kModeSoftware | kModeCreateSample | kModeLoopNormal);
    REQUIRE CHECK(sound != nullptr);
    GraphUnitLog log;
    DSPDescription desc = GraphLoggingDescription(&log);
    DSP* dsp = nullptr;
    REQUIRE CHECK_EQUAL(int(kOK), int(system->createDSP(&desc, &dsp)));
    CHECK(log.userDataAtCreate == &log); // user data was there before create ran
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    master->addDSP(dsp, nullptr);
    Channel* ch = nullptr;
    system->playSound(kChannelFree, sound, false, &ch);
    system->stepOutput(3);
    CHECK_EQUAL(3, log.reads.load());
    CHECK_EQUAL(1024u, log.length);
    // The sound is mono, but the master group's unit gets two channels, each at the full 0.25.
    CHECK_EQUAL(2, log.inChannels);
    CHECK_EQUAL(2, log.outChannels);
    CHECK_CLOSE(0.25f, log.firstIn[0], 1e-6f);
    CHECK_CLOSE(0.25f, log.firstIn[1], 1e-6f);

    // Bypassed, the block passes unchanged.
    dsp->setBypass(true);
    system->stepOutput(1);
    // Bypass skips the callback altogether, so the count stays at 3 although a fourth block was
    // mixed.
    CHECK_EQUAL(3, log.reads.load());
    dsp->release();
    CHECK_EQUAL(1, log.releases.load());
    system->release();
    // The file is read only after the system has been released, and the pointer is cleared so that
    // nothing later uses the dead system.
    system = nullptr;
    std::vector<float> written = ReadFloatWav(wavPath);
    // Three processed blocks and one bypassed block, 1024 frames each, two channels: 8192 samples.
    REQUIRE CHECK_EQUAL(size_t(4 * 1024 * 2), written.size());
    int wrong = 0;
    for (size_t f = 0; f < 4 * 1024; ++f)
    {
        // Frame 3071 is the last one through the unit, frame 3072 the first one bypassed.
        const bool processed = f < 3 * 1024;
        const float l = processed ? -0.5f : 0.25f, r = processed ? 0.1f : 0.25f;
        if (std::fabs(written[f * 2] - l) > 1e-6f || std::fabs(written[f * 2 + 1] - r) > 1e-6f)
            ++wrong;
    }
    CHECK_EQUAL(0, wrong);
}

TEST_FIXTURE(KitFixture, CustomUnit_AFailedCreateReturnsItsResultAndGetsNoRelease)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    // A create that fails gets no release callback, so it would have to give back by itself
    // whatever it had already taken.
    struct Case { Result create; int releases; } cases[] = {
        {kOK, 1},
        {kErrMemory, 0},
        {kErrPlugin, 0},
    };
    for (const Case& c : cases)
    {
        GraphUnitLog log;
        log.createResult = c.create;
        DSPDescription desc = GraphLoggingDescription(&log);
        // Starts as a non-null address that is no DSP, so the null check below proves that
        // createDSP cleared the pointer on failure.
        DSP* dsp = reinterpret_cast<DSP*>(&log);
        CHECK_EQUAL(int(c.create), int(system->createDSP(&desc, &dsp)));
        CHECK_EQUAL(1, log.creates.load());
        if (c.create == kOK)
        {
            REQUIRE CHECK(dsp != nullptr);
            dsp->release();
        }
        else
            CHECK(dsp == nullptr);
        CHECK_EQUAL(c.releases, log.releases.load());
    }
}

TEST_FIXTURE(KitFixture, CustomUnit_ReleaseReturnsOnlyOnceTheMixerLeftItsReadCallback)
{
    systemCreate(&system);
    // With this output the reads arrive on their own, without stepOutput, which is what lets a
    // release run into one.
    system->setOutput(kOutputNoSound);
    system->setDSPBufferSize(256, 2);
    REQUIRE CHECK_EQUAL(int(kOK), int(system->init(16, kInitNormal, nullptr)));
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    for (int round = 0; round < 20; ++round)
    {
        GraphUnitLog log;
        // The mixer is held inside the read, so release always meets it
        // there, however the threads are scheduled.
        log.holdRead = true;
        DSPDescription desc = GraphLoggingDescription(&log);
        DSP* dsp = nullptr;
        REQUIRE CHECK_EQUAL(int(kOK), int(system->createDSP(&desc, &dsp)));
        master->addDSP(dsp, nullptr);
        const auto until = std::chrono::steady_clock::now() + testwait::kEventBound;
        while (!log.inRead && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        const bool mixerInside = log.inRead.load();
        // A failed REQUIRE leaves the test at once, so the hold is dropped first; a read starting
        // late would otherwise wait on a flag nobody lowers.
        if (!mixerInside)
            log.holdRead = false;
        REQUIRE CHECK(mixerInside);
        // The read is let go 20 ms on: release must not return before.
        std::thread letGo([&log] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            log.holdRead = false;
        });
        dsp->release();
        // Sampled before the join: afterwards holdRead is false in any case and would prove
        // nothing.
        const bool readLetGoFirst = !log.holdRead.load();
        letGo.join();
        CHECK(readLetGoFirst);
        CHECK(!log.inRead.load());
        CHECK_EQUAL(1, log.releases.load());
        const int readsAtRelease = log.reads.load();
        // Leaves the mixer time for further blocks; a unit still in the graph would raise the
        // count.
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        CHECK_EQUAL(readsAtRelease, log.reads.load());
        CHECK(!log.readAfterRelease.load());
    }
}

TEST_FIXTURE(KitFixture, CustomUnit_OnAChannelProcessesItAloneMovesWithItAndLeavesWithIt)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    Sound* sound = Load("dc.wav", MakeWav(1, 48000, 32, std::vector<float>(4800, 0.25f)),
                        kModeSoftware | kModeCreateSample | kModeLoopNormal);
    Sound* other = Load("dc2.wav", MakeWav(1, 48000, 32, std::vector<float>(4800, 0.125f)),
                        kModeSoftware | kModeCreateSample | kModeLoopNormal);
    REQUIRE CHECK(sound && other);
    GraphUnitLog log;
    DSPDescription desc = GraphLoggingDescription(&log);
    DSP* dsp = nullptr;
    system->createDSP(&desc, &dsp);
    ChannelGroup* master = nullptr;
    ChannelGroup* a = nullptr;
    ChannelGroup* b = nullptr;
    system->getMasterChannelGroup(&master);
    system->createChannelGroup("a", &a);
    system->createChannelGroup("b", &b);
    Channel* filtered = nullptr;
    Channel* plain = nullptr;
    // Started paused so that the group and the unit are in place before the first block is mixed.
    // The other channel plays straight into the master group.
    system->playSound(kChannelFree, sound, true, &filtered);
    system->playSound(kChannelFree, other, false, &plain);
    filtered->setChannelGroup(a);
    filtered->addDSP(dsp, nullptr);
    filtered->setPaused(false);

    // The steps build on each other, so their order matters. The unit sees 0.25 alone and the
    // plain 0.125 is added after it: left is -0.5 + 0.125 = -0.375. Had the unit processed the
    // sum, left would be -0.75.
    struct Step { const char* name; float groupA, groupB, left, right; } steps[] = {
        {"in a", -0.5f, 0.0f, -0.5f + 0.125f, 0.1f + 0.125f},
        {"moved to b", 0.0f, -0.5f, -0.5f + 0.125f, 0.1f + 0.125f},
        {"stopped", 0.0f, 0.0f, 0.125f, 0.125f},
    };
    std::string wrong;
    for (const Step& s : steps)
    {
        if (std::string(s.name) == "moved to b")
            filtered->setChannelGroup(b);
        if (std::string(s.name) == "stopped")
            filtered->stop();
        const int readsBefore = log.reads.load();
        system->stepOutput(1);
        // Starts at 1, a level no step expects, so a call that writes nothing cannot pass.
        float va = 1, vb = 1, l = 1, r = 1;
        a->getWaveData(&va, 1, 0);
        b->getWaveData(&vb, 1, 0);
        master->getWaveData(&l, 1, 0);
        master->getWaveData(&r, 1, 1);
        const int reads = log.reads.load() - readsBefore;
        const bool stopped = std::string(s.name) == "stopped";
        if (std::fabs(va - s.groupA) > 1e-6f || std::fabs(vb - s.groupB) > 1e-6f || std::fabs(l - s.left) > 1e-6f ||
            std::fabs(r - s.right) > 1e-6f || reads != (stopped ? 0 : 1))
            wrong += std::string(s.name) + " ";
    }
    CHECK_EQUAL("", wrong);
    // Stopping the channel leaves the unit to the test. Had the stop run the release callback too,
    // the count would be 2.
    dsp->release();
    CHECK_EQUAL(1, log.releases.load());
}

TEST_FIXTURE(KitFixture, CustomUnit_ReleasedInsideAPlayingChannelsChainLeavesTheChannelSounding)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    Sound* sound = Load("dc.wav", MakeWav(1, 48000, 32, std::vector<float>(4800, 0.25f)),
                        kModeSoftware | kModeCreateSample | kModeLoopNormal);
    REQUIRE CHECK(sound != nullptr);
    GraphUnitLog log;
    DSPDescription desc = GraphLoggingDescription(&log);
    DSP* dsp = nullptr;
    system->createDSP(&desc, &dsp);
    Channel* ch = nullptr;
    system->playSound(kChannelFree, sound, false, &ch);
    ch->addDSP(dsp, nullptr);
    system->stepOutput(1);
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    float left = 0;
    master->getWaveData(&left, 1, 0);
    CHECK_CLOSE(-0.5f, left, 1e-6f);
    // Released without being removed first: the channel's signal has to bypass the gap, going from
    // -0.5 back to 0.25.
    dsp->release();
    system->stepOutput(1);
    master->getWaveData(&left, 1, 0);
    CHECK_CLOSE(0.25f, left, 1e-6f);
}

TEST_FIXTURE(KitFixture, WaveData_TheLastFramesOfTheGroupAndRefusedCallsLeaveTheArray)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    const std::vector<float> ramp = GraphRamp(48000);
    Sound* sound = Load("ramp.wav", MakeWav(1, 48000, 32, ramp));
    REQUIRE CHECK(sound != nullptr);
    Channel* ch = nullptr;
    system->playSound(kChannelFree, sound, false, &ch);
    system->stepOutput(20); // 20480 frames: more than the 16384 kept
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    std::vector<float> wave(16384);
    REQUIRE CHECK_EQUAL(int(kOK), int(master->getWaveData(wave.data(), 16384, 1)));
    int wrong = 0;
    // The window starts at frame 20480 - 16384 = 4096, oldest frame first, so wave[0] must be 4096
    // / 65536 = 0.0625.
    for (size_t i = 0; i < wave.size(); ++i)
        if (wave[i] != ramp[20480 - 16384 + i])
            ++wrong;
    CHECK_EQUAL(0, wrong);

    // Counts of zero, below zero and one above the limit, then channels on either side of a stereo
    // group's 0 and 1.
    struct Refused { int count, channel; } refused[] = {{0, 0}, {-1, 0}, {16385, 0}, {16, 2}, {16, -1}};
    for (const Refused& r : refused)
    {
        std::vector<float> untouched(16385, 7.0f);
        CHECK_EQUAL(int(kErrInvalidParam), int(master->getWaveData(untouched.data(), r.count, r.channel)));
        CHECK(std::all_of(untouched.begin(), untouched.end(), [](float v) { return v == 7.0f; }));
    }
}

TEST_FIXTURE(KitFixture, Spectrum_EveryWindowAndSizePeaksAtTheToneAndOthersAreRefused)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    // 3000 Hz at 48 kHz lands on a bin at every size: 3000 / (48000 / (2 x size)).
    Sound* sound = Load("tone.wav", MakeWav(1, 48000, 32, SineFrames(1, 48000, 48000, 3000, 0.5f)));
    REQUIRE CHECK(sound != nullptr);
    Channel* ch = nullptr;
    system->playSound(kChannelFree, sound, false, &ch);
    // 17 blocks are 17408 frames, enough for the largest size, which spans 2 x 8192 = 16384
    // samples.
    system->stepOutput(17);
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    std::string wrong;
    for (int window = kFFTWindowRect; window <= kFFTWindowBlackmanHarris; ++window)
        for (int size : {64, 128, 1024, 8192})
        {
            // If the call wrote nothing, all values would be equal and the peak would be index 0,
            // which never matches size / 8. At size 64 a bin is 375 Hz wide, so 3000 Hz is bin 8.
            std::vector<float> spectrum(size_t(size), -1.0f);
            Result r = master->getSpectrum(spectrum.data(), size, 0, DSPFFTWindow(window));
            size_t peak = size_t(std::max_element(spectrum.begin(), spectrum.end()) - spectrum.begin());
            if (r != kOK || peak != size_t(size) / 8)
                wrong += std::to_string(window) + "/" + std::to_string(size) + " ";
        }
    CHECK_EQUAL("", wrong);

    // Sizes must be powers of two from 64 to 8192: 32 and 16384 fall outside, while 63, 100 and
    // 1000 are not powers of two. The last row asks for a third channel of a stereo group.
    struct Refused { int size, window, channel; } refused[] = {
        {0, 0, 0}, {32, 0, 0}, {63, 0, 0}, {100, 0, 0}, {1000, 3, 0}, {16384, 0, 0}, {-64, 0, 0},
        {1024, -1, 0}, {1024, 6, 0}, {1024, 0, 2},
    };
    for (const Refused& r : refused)
    {
        std::vector<float> untouched(16384, 7.0f);
        CHECK_EQUAL(int(kErrInvalidParam),
                    int(master->getSpectrum(untouched.data(), r.size, r.channel, DSPFFTWindow(r.window))));
        CHECK(std::all_of(untouched.begin(), untouched.end(), [](float v) { return v == 7.0f; }));
    }
}

TEST_FIXTURE(KitFixture, ClockDelays_SameBlockWindowsAndTheHighWordOfTheClock)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    Sound* sound = Load("dc.wav", MakeWav(1, 48000, 32, std::vector<float>(48000, 0.5f)));
    REQUIRE CHECK(sound != nullptr);
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    system->stepOutput(1);
    // Offsets from the clock at the start of each case (0: no such delay);
    // the sound is heard in [on, off) of the next two blocks.
    const uint64_t far = uint64_t(1) << 32;
    // The cases cover a window inside one block, a single frame at the start of the second block,
    // and a start on the last frame of the first. The far cases differ from now only in the high
    // word: comparing low words alone would start the sound at once, or end it at once.
    struct Case { uint64_t start, end; size_t on, off; } cases[] = {
        {300, 800, 300, 800},
        {1024, 1025, 1024, 1025},
        {1023, 0, 1023, 2048},
        {far, 0, 0, 0},
        {0, far, 0, 2048},
    };
    std::string wrong;
    for (const Case& c : cases)
    {
        unsigned int hi = 0, lo = 0;
        system->getDSPClock(&hi, &lo);
        const uint64_t now = uint64_t(hi) << 32 | lo;
        Channel* ch = nullptr;
        REQUIRE CHECK_EQUAL(int(kOK), int(system->playSound(kChannelFree, sound, true, &ch)));
        // The sum is made in 64 bits before it is split, so a carry out of the low word reaches
        // the high word.
        if (c.start)
            ch->setDelay(kDelayTypeDSPClockStart, unsigned((now + c.start) >> 32), unsigned(now + c.start));
        if (c.end)
            ch->setDelay(kDelayTypeDSPClockEnd, unsigned((now + c.end) >> 32), unsigned(now + c.end));
        unsigned int readHi = 0, readLo = 0;
        // Reads back the start delay where the case has one, otherwise the end delay.
        ch->getDelay(c.start ? kDelayTypeDSPClockStart : kDelayTypeDSPClockEnd, &readHi, &readLo);
        const uint64_t wanted = now + (c.start ? c.start : c.end);
        // Unpaused only once both delays are set, so no block is mixed without them.
        ch->setPaused(false);
        std::vector<float> heard;
        for (int b = 0; b < 2; ++b)
        {
            system->stepOutput(1);
            // As long as one block, so each call fetches just the block that was stepped, and the
            // two join without gap or overlap.
            std::vector<float> wave(1024);
            master->getWaveData(wave.data(), 1024, 0);
            heard.insert(heard.end(), wave.begin(), wave.end());
        }
        int bad = 0;
        for (size_t i = 0; i < heard.size(); ++i)
            if (heard[i] != (i >= c.on && i < c.off ? 0.5f : 0.0f))
                ++bad;
        if (bad || (uint64_t(readHi) << 32 | readLo) != wanted)
            wrong += std::to_string(c.start) + "-" + std::to_string(c.end) + " ";
        // A sound without an end, or still waiting for its start, would otherwise carry over into
        // the next case.
        ch->stop();
    }
    CHECK_EQUAL("", wrong);
}
}
