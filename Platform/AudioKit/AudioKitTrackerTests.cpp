// Tracker music: the kit's render against libopenmpt's own render of the
// same module, as samples, as a stream through the mixer, looping, and the
// module's channel count; damaged modules fail their open.
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/testing/AudioKitHeapMeter.h"
#include "Platform/AudioKit/testing/AudioKitStreamingRounds.h"
#include "Platform/AudioKit/testing/AudioKitTestFixture.h"
#include "Platform/AudioKit/testing/AudioKitTrackerBuilder.h"

#include <UnitTest++/UnitTest++.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <time.h>
#include <vector>

using namespace audiokit;
using namespace audiokit_testing;

namespace AudioKitTrackerTestsDetail
{
// One module the tests write: its file name, the format that picks the writer, and the channel
// count the sound must report back.
struct TrackerCase
{
    const char* name;
    SoundType type;
    int channels;
};

// Builds the same simple song in the case's format. Fewer rows make a shorter song, as the looping
// test needs.
std::vector<uint8_t> WriteCase(const TrackerCase& c, int rows = 32)
{
    TrackerSong song = SimpleTrackerSong(c.channels);
    song.rows = rows;
    switch (c.type)
    {
        case kSoundTypeMOD: return MakeMod(song);
        case kSoundTypeXM: return MakeXm(song);
        case kSoundTypeS3M: return MakeS3m(song);
        default: return MakeIt(song);
    }
}

// A loaded sound's float samples.
std::vector<float> SoundSamples(Sound* sound)
{
    unsigned int bytes = 0;
    sound->getLength(&bytes, kTimeUnitPCMBytes);
    void* p1 = nullptr;
    void* p2 = nullptr;
    unsigned int l1 = 0, l2 = 0;
    // An empty or unlockable sound gives an empty vector, so callers check the size before they
    // trust a comparison. The range starts at 0, so the whole of it is taken from the first
    // pointer; l1 is in bytes, four to a float.
    if (bytes == 0 || sound->lock(0, bytes, &p1, &p2, &l1, &l2) != kOK)
        return {};
    std::vector<float> samples(static_cast<const float*>(p1), static_cast<const float*>(p1) + l1 / 4);
    sound->unlock(p1, p2, l1, l2);
    return samples;
}

// Sets the effect of one cell of the MOD writer's pattern (after the 1084-byte header).
void SetModEffect(std::vector<uint8_t>& mod, int row, int channel, unsigned effect, unsigned param)
{
    // Four cells a row, four bytes a cell: row 0, channel 2 starts at 1084 + 2 * 4 = 1092, so its
    // effect goes to bytes 1094 and 1095.
    const size_t cell = 1084 + size_t(row * 4 + channel) * 4;
    // The upper half of this byte belongs to the cell's sample number and must survive, or the
    // note would play another sample.
    mod[cell + 2] = uint8_t((mod[cell + 2] & 0xF0) | effect);
    mod[cell + 3] = uint8_t(param);
}

// About 4 KB of XM whose order list plays one 60-row pattern 12 times at
// speed 31 and 32 BPM (2.42 s a row): a song of 29 minutes.
std::vector<uint8_t> LongSongXm()
{
    TrackerSong song = SimpleTrackerSong(4);
    song.rows = 60;
    song.speed = 31;
    song.bpm = 32;
    song.orders = 12;
    return MakeXm(song);
}

// Tests pick entries by index: 0 must stay the MOD and 1 the XM. The channel counts all differ, so
// a fixed answer could not pass.
const TrackerCase kTrackerCases[] = {
    {"song.mod", kSoundTypeMOD, 4}, {"song.xm", kSoundTypeXM, 6}, {"song.s3m", kSoundTypeS3M, 5}, {"song.it", kSoundTypeIT, 3}};
} // namespace AudioKitTrackerTestsDetail

// Each test starts the WAV writer, which mixes only when stepped, so the output holds a known
// number of 1024-frame blocks and can be compared float for float with a reference.
SUITE(AudioKitTrackerTests)
{
using namespace AudioKitTrackerTestsDetail;

TEST_FIXTURE(KitFixture, TrackerSamples_EqualLibopenmptsRender_AndAnswerTheModulesChannels)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    for (const TrackerCase& c : kTrackerCases)
    {
        const std::vector<uint8_t> module = WriteCase(c);
        int moduleChannels = 0;
        const std::vector<float> reference = RenderModuleWithLibrary(module, 48000, &moduleChannels);
        // More than one second of stereo, so the comparison below covers a real stretch of music.
        REQUIRE CHECK(reference.size() > 48000u * 2);
        CHECK_EQUAL(c.channels, moduleChannels);
        Sound* sound = Load(c.name, module);
        REQUIRE CHECK(sound != nullptr);
        SoundType type = kSoundTypeUnknown;
        int channels = 0;
        CHECK_EQUAL(int(kOK), int(sound->getFormat(&type, nullptr, &channels, nullptr)));
        CHECK_EQUAL(int(c.type), int(type));
        // The render is stereo whatever the module's own channel count, which getMusicNumChannels
        // answers instead.
        CHECK_EQUAL(2, channels);
        int musicChannels = 0;
        CHECK_EQUAL(int(kOK), int(sound->getMusicNumChannels(&musicChannels)));
        CHECK_EQUAL(c.channels, musicChannels);
        // The sound ends at the song's length; the library's render may run on
        // with a short tail of the last notes (a loop leaves it out).
        const std::vector<float> ours = SoundSamples(sound);
        const size_t ourFrames = ours.size() / 2, theirFrames = reference.size() / 2;
        // The order matters: the sizes are unsigned, so the subtraction is reached only once ours
        // is known to be no longer. The tail allowed is 4800 frames, 0.1 s at 48 kHz.
        CHECK(ourFrames > 0 && ourFrames <= theirFrames && theirFrames - ourFrames <= 4800);
        size_t differ = 0;
        // Stopping at the shorter length leaves the library's tail out of the count. Equality is
        // exact, with no tolerance.
        for (size_t i = 0; i < std::min(ours.size(), reference.size()); ++i)
            if (ours[i] != reference[i])
                ++differ;
        CHECK_EQUAL(0u, differ);
        sound->release();
    }
}

TEST_FIXTURE(KitFixture, TrackerStream_PlaysTheRenderThroughTheMixer)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    const TrackerCase& c = kTrackerCases[1];
    const std::vector<uint8_t> module = WriteCase(c);
    const std::vector<float> reference = RenderModuleWithLibrary(module, 48000);
    WriteFileBytes(Path(c.name), module);
    Sound* sound = nullptr;
    REQUIRE CHECK_EQUAL(int(kOK), int(system->createSound(Path(c.name).c_str(), kModeSoftware | kModeCreateStream,
                                                          nullptr, &sound)));
    int musicChannels = 0;
    CHECK_EQUAL(int(kOK), int(sound->getMusicNumChannels(&musicChannels)));
    CHECK_EQUAL(c.channels, musicChannels);
    Channel* channel = nullptr;
    REQUIRE CHECK_EQUAL(int(kOK), int(system->playSound(kChannelFree, sound, false, &channel)));
    // 40 blocks of 1024 stereo frames are 81920 floats, about 0.85 s of the song.
    system->stepOutput(40);
    system->close();
    const std::vector<float> out = ReadFloatWav(wavPath);
    REQUIRE CHECK_EQUAL(40u * 1024 * 2, out.size());
    // The reference must cover the whole output, or the loop below would read past its end.
    REQUIRE CHECK(reference.size() >= out.size());
    int mismatches = 0;
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i] != reference[i])
            ++mismatches;
    CHECK_EQUAL(0, mismatches);
}

TEST_FIXTURE(KitFixture, LoopingTrackerSample_StartsOverAtItsEnd_AndSeeksToTheFrame)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    // Eight rows: about half a second.
    Sound* sound = Load("short.mod", WriteCase(kTrackerCases[0], 8),
                        kModeSoftware | kModeCreateSample | kModeLoopNormal);
    REQUIRE CHECK(sound != nullptr);
    const std::vector<float> song = SoundSamples(sound);
    const size_t frames = song.size() / 2;
    REQUIRE CHECK(frames > 10000 && frames < 40000);
    Channel* channel = nullptr;
    // Starts paused, so the seek takes effect before any frame is mixed and the output's first
    // frame is the seek frame.
    REQUIRE CHECK_EQUAL(int(kOK), int(system->playSound(kChannelFree, sound, true, &channel)));
    const size_t seekFrame = 5000;
    CHECK_EQUAL(int(kOK), int(channel->setPosition(unsigned(seekFrame), kTimeUnitPCM)));
    channel->setPaused(false);
    // Enough blocks for two passes of the song. With 24000 frames this gives 46 + 2 = 48 blocks,
    // or 49152 frames, where 2 * 24000 - 5000 = 43000 are compared.
    system->stepOutput(unsigned(2 * frames / 1024 + 2));
    system->close();
    const std::vector<float> out = ReadFloatWav(wavPath);
    REQUIRE CHECK(out.size() >= 2 * (2 * frames - seekFrame));
    int mismatches = 0;
    // Covers the rest of the first pass and all of the second. With 24000 frames, output frame
    // 19000 must be song frame 0 again, with no gap or repeated frame at the seam.
    for (size_t f = 0; f + seekFrame < 2 * frames; ++f)
        for (int ch = 0; ch < 2; ++ch)
            if (out[f * 2 + size_t(ch)] != song[((f + seekFrame) % frames) * 2 + size_t(ch)])
                ++mismatches;
    CHECK_EQUAL(0, mismatches);
}

TEST_FIXTURE(KitFixture, DamagedModules_FailTheOpen)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    const std::vector<uint8_t> xm = WriteCase(kTrackerCases[1]);
    std::vector<uint8_t> noise(3000);
    // A multiplicative hash of the index: it looks random but gives the same bytes on every run,
    // so a failure can be repeated.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t((i * 2654435761u) >> 11);
    struct Case
    {
        std::vector<uint8_t> bytes;
        SoundType suggested;
    };
    const Case cases[] = {
        {noise, kSoundTypeXM},
        {noise, kSoundTypeIT},
        {std::vector<uint8_t>(xm.begin(), xm.begin() + 40), kSoundTypeXM}, // cut inside its header
    };
    for (const Case& c : cases)
    {
        CreateSoundExInfo info{};
        info.cbsize = kCreateSoundExInfoSize;
        // The suggested type names the format to try, though the file name ends in .mod in every
        // case.
        info.suggestedsoundtype = c.suggested;
        WriteFileBytes(Path("bad.mod"), c.bytes);
        Sound* sound = nullptr;
        Result r = system->createSound(Path("bad.mod").c_str(), kModeSoftware | kModeCreateSample, &info, &sound);
        // Either code will do: the test fixes that the open fails and leaves no sound behind, not
        // which check catches the damage.
        CHECK(r == kErrFormat || r == kErrFileBad);
        CHECK(sound == nullptr);
    }
    // A sound that is not tracker music has no music channels.
    Sound* wav = Load("plain.wav", MakeWav16(1, 48000, std::vector<int16_t>(100, 5)));
    REQUIRE CHECK(wav != nullptr);
    // Starts at -1 to show that the failing call still writes 0.
    int musicChannels = -1;
    CHECK_EQUAL(int(kErrFormat), int(wav->getMusicNumChannels(&musicChannels)));
    CHECK_EQUAL(0, musicChannels);
}

TEST_FIXTURE(KitFixture, SongTooLongToHoldRendered_PlaysAsASampleAndAsAStream_ButIsNeverRenderedWhole)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    // 64 rows at speed 31 and 32 BPM, each row held 16 times: about 41 minutes.
    TrackerSong song = SimpleTrackerSong(4);
    song.rows = 64;
    song.speed = 31;
    std::vector<uint8_t> mod = MakeMod(song);
    // A parameter of 0x20 or more sets the tempo, here 32 BPM. It sits in channel 2 because the
    // loop below fills channel 1 of every row.
    SetModEffect(mod, 0, 2, 0xF, 0x20);
    for (int row = 0; row < 64; ++row)
        SetModEffect(mod, row, 1, 0xE, 0xEF);
    // Only the first 4096 frames are rendered, enough to compare the start without paying for the
    // whole song.
    const std::vector<float> start = RenderModuleWithLibrary(mod, 48000, nullptr, 4096);
    for (Mode mode : {kModeSoftware | kModeCreateSample, kModeSoftware | kModeCreateStream})
    {
        Sound* sound = Load("long.mod", mod, mode);
        REQUIRE CHECK(sound != nullptr);
        unsigned int ms = 0;
        CHECK_EQUAL(int(kOK), int(sound->getLength(&ms, kTimeUnitMS)));
        CHECK(ms > 30u * 60 * 1000);
        unsigned int bytes = 0;
        CHECK_EQUAL(int(kOK), int(sound->getLength(&bytes, kTimeUnitPCMBytes)));
        void* p1 = nullptr;
        void* p2 = nullptr;
        unsigned int l1 = 0, l2 = 0;
        if (mode & kModeCreateSample)
        {
            // Its whole render is more than sample memory holds; its start is not.
            CHECK_EQUAL(int(kErrMemory), int(sound->lock(0, bytes, &p1, &p2, &l1, &l2)));
            // 4096 frames * 2 channels * 4 bytes = 32768 bytes, the length of the reference.
            REQUIRE CHECK_EQUAL(int(kOK), int(sound->lock(0, 4096 * 8, &p1, &p2, &l1, &l2)));
            REQUIRE CHECK_EQUAL(4096u * 8, l1);
            CHECK(std::equal(start.begin(), start.end(), static_cast<const float*>(p1)));
            sound->unlock(p1, p2, l1, l2);
        }
        Channel* channel = nullptr;
        CHECK_EQUAL(int(kOK), int(system->playSound(kChannelFree, sound, false, &channel)));
        system->stepOutput(2);
        sound->release();
    }
}

// Samples opened from the same bytes of one file hold one copy of them; a
// file rewritten meanwhile is read anew: each plays the music it was opened
// from.
TEST_FIXTURE(KitFixture, TrackerSamplesOfOneFile_ShareTheModulesBytes_UntilTheFileChanges)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    TrackerSong song = SimpleTrackerSong(4);
    // The long wave makes the module big enough for a second copy to stand out on the heap.
    song.wave.resize(16 * 1024, 40);
    const std::vector<uint8_t> first = MakeXm(song);
    song.wave.assign(song.wave.size(), -40);
    const std::vector<uint8_t> second = MakeXm(song);
    // Equal sizes with different bytes: a size check alone could not notice that the file was
    // rewritten.
    REQUIRE CHECK(first.size() == second.size() && first != second);
    const int64_t size = int64_t(first.size());
    Sound* a = Load("song.xm", first);
    REQUIRE CHECK(a != nullptr);
    // Started after the first open, so it counts only what the second one adds.
    HeapPeakMeter meter;
    Sound* b = nullptr;
    REQUIRE CHECK_EQUAL(
        int(kOK), int(system->createSound(Path("song.xm").c_str(), kModeSoftware | kModeCreateSample, nullptr, &b)));
    if (HeapPeakMeter::Available())
        CHECK(meter.LiveAboveStart() < size / 4);
    // Rewrites the file while the first two sounds are still open on its old contents.
    Sound* c = Load("song.xm", second);
    REQUIRE CHECK(c != nullptr);
    // Each renders the bytes it was opened from.
    const std::vector<float> fromB = SoundSamples(b), fromC = SoundSamples(c);
    // The reference is cut to the sound's own frame count, which leaves out the library's tail.
    CHECK(fromB == RenderModuleWithLibrary(first, 48000, nullptr, fromB.size() / 2));
    CHECK(fromC == RenderModuleWithLibrary(second, 48000, nullptr, fromC.size() / 2));
    CHECK(fromB != fromC);
    a->release();
    b->release();
    c->release();
}

TEST_FIXTURE(KitFixture, LongSongModule_OpensAtTheModulesCost_AndPlaysOnThreeVoicesAsLibopenmptRendersIt)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    const std::vector<uint8_t> module = LongSongXm();
    CHECK(module.size() < 5000);
    const uint64_t songFrames = ModuleFramesWithLibrary(module, 48000);
    CHECK(songFrames > uint64_t(28 * 60) * 48000 && songFrames < uint64_t(30 * 60) * 48000);
    const int kBlocks = 48;
    // Multiples of 1024, because a voice can only be started here between two steps of one block.
    const size_t kStarts[3] = {0, 7 * 1024, 19 * 1024}; // the voices start in these frames
    const std::vector<float> reference = RenderModuleWithLibrary(module, 48000, nullptr, kBlocks * 1024);
    REQUIRE CHECK_EQUAL(size_t(kBlocks) * 1024 * 2, reference.size());
    WriteFileBytes(Path("long.xm"), module);

    HeapPeakMeter meter;
    // The open renders nothing (the whole song would be 28 minutes of
    // frames): counted, not timed; its CPU time is printed.
    timespec cpu = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    const double openingCpu = double(cpu.tv_sec) + double(cpu.tv_nsec) / 1e9;
    // The counter runs on across tests, so only its difference over the open means anything.
    const uint64_t renderedBefore = audiokit_testing::TrackerFramesRendered();
    Sound* sound = nullptr;
    REQUIRE CHECK_EQUAL(int(kOK), int(system->createSound(Path("long.xm").c_str(), kModeSoftware | kModeCreateSample,
                                                          nullptr, &sound)));
    const uint64_t renderedByTheOpen = audiokit_testing::TrackerFramesRendered() - renderedBefore;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    const double openSeconds = double(cpu.tv_sec) + double(cpu.tv_nsec) / 1e9 - openingCpu;
    CHECK_EQUAL(0u, renderedByTheOpen);
    unsigned int frames = 0;
    CHECK_EQUAL(int(kOK), int(sound->getLength(&frames, kTimeUnitPCM)));
    // The exact length is known although no frame has been rendered.
    CHECK_EQUAL(songFrames, uint64_t(frames));
    for (int block = 0, voice = 0; block < kBlocks; ++block)
    {
        // The voice is started before the step, so its first frame is the first of this block.
        // Testing the index first keeps it inside the three starts.
        if (voice < 3 && kStarts[voice] == size_t(block) * 1024)
        {
            Channel* channel = nullptr;
            CHECK_EQUAL(int(kOK), int(system->playSound(kChannelFree, sound, false, &channel)));
            ++voice;
        }
        system->stepOutput(1);
    }
    if (HeapPeakMeter::Available())
        CHECK(meter.PeakAboveStart() < (64ll << 20) + int64_t(module.size()));
    std::printf(
        "tracker module of %zu bytes, a %.1f-minute song: opened in %.1f ms of CPU, heap peak %.1f MB on 3 voices\n",
        module.size(), double(songFrames) / 48000 / 60, openSeconds * 1000, double(meter.PeakAboveStart()) / (1 << 20));
    system->close();

    // Each voice is the library's render from its own start; the mixer adds them in the order they started.
    const std::vector<float> out = ReadFloatWav(wavPath);
    REQUIRE CHECK_EQUAL(reference.size(), out.size());
    size_t mismatches = 0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        float expected = 0.0f;
        // Float sums depend on their order, so voices are added as they started. Float 20000 is
        // frame 10000, where two voices sound: reference[20000] + reference[20000 - 14336].
        for (size_t start : kStarts)
            if (i >= start * 2)
                expected += reference[i - start * 2];
        if (out[i] != expected)
            ++mismatches;
    }
    CHECK_EQUAL(0u, mismatches);
}
}
