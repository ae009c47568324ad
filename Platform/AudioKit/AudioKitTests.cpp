/*
 * Exercises the kit from system setup through file decoding, streaming, mixing, group routing and
 * recording to release. Deterministic tests use the wav writer output, advance the mix with
 * stepOutput and compare the samples of the written file or of a group. Others let a mixer run in
 * real time and wait for a condition. The callbacks at the top report through file-level variables
 * that outlive a test, so a test resets them before relying on them. Process-wide settings, such
 * as the memory callbacks, the record drivers and environment variables, are put back before a
 * test ends.
 */
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/testing/AudioKitTestFixture.h"
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"
#include "Platform/AudioKit/testing/AudioKitTrackerBuilder.h"
#include "Runtime/Testing/EventWait.h"

#include <UnitTest++/UnitTest++.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace audiokit;
using namespace audiokit_testing;

namespace
{
// Counts sample frames, not values per speaker: a stereo block of 1024 adds 1024. It is atomic
// because some outputs run the mixer on another thread while a test polls the number.
std::atomic<uint64_t> s_CountedSamples{0};
// Passes its input through unchanged. The copy is sized by the input channels, so the unit needs
// an output with at least as many. A stereo block of 1024 frames is 1024 * 2 * 4 = 8192 bytes.
Result CountingRead(DSPState*, float* in, float* out, unsigned int length, int inch, int)
{
    s_CountedSamples += length;
    std::memcpy(out, in, sizeof(float) * length * unsigned(inch));
    return kOK;
}

// Sized by the output channels, since it is the output that has to be filled. All-zero bytes are
// 0.0f, so memset yields silence.
Result SilencingRead(DSPState*, float*, float* out, unsigned int length, int, int outch)
{
    std::memset(out, 0, sizeof(float) * length * unsigned(outch));
    return kOK;
}

// Allocations minus frees. It returns to zero when everything obtained through the callbacks has
// been given back.
std::atomic<int64_t> s_LiveBlocks{0};
std::atomic<uint64_t> s_SampleBytes{0};
void* CountingAlloc(unsigned int size, MemoryType type, const char*)
{
    ++s_LiveBlocks;
    // The type is a set of flags, so sample data is recognised by its bit and not by equality. The
    // size as requested is counted, before the rounding below.
    if (type & kMemorySampleData)
        s_SampleBytes += size;
    // The C standard's aligned_alloc wants a size that is a multiple of the alignment, so the size
    // is rounded up: 20 becomes (20 + 15) & ~15 = 32.
    return std::aligned_alloc(16, (size + 15) & ~15u);
}
void CountingFree(void* p, MemoryType, const char*)
{
    --s_LiveBlocks;
    // Memory from aligned_alloc is returned with free, so the two callbacks have to be installed
    // as a pair.
    std::free(p);
}

// A user sound's samples: a counting 16-bit ramp, continued across calls.
std::atomic<int> s_UserCounter{0};
Result CountingPCMRead(Sound* sound, void* data, unsigned int datalen)
{
    void* ud = nullptr;
    sound->getUserData(&ud);
    // The address of the counter doubles as a token. The call fails unless the userdata from the
    // creation info has reached the sound, so a lost pointer shows up as an error rather than as
    // wrong samples.
    if (ud != &s_UserCounter)
        return kErrInvalidParam;
    int16_t* out = static_cast<int16_t*>(data);
    // datalen is in bytes and a sample takes two. The counter wraps at 20000, which stays inside
    // the 16-bit range, so the samples never turn negative.
    for (unsigned int i = 0; i < datalen / 2; ++i)
        out[i] = int16_t(s_UserCounter++ % 20000);
    return kOK;
}

// A user stream whose data has not arrived until the test lets it.
std::atomic<bool> s_UserDataArrived{false};
Result ArrivingPCMRead(Sound* sound, void* data, unsigned int datalen)
{
    // Returns before the counter or the buffer is touched, so the first sample delivered later is
    // still the start of the ramp.
    if (!s_UserDataArrived)
        return kErrNotReady;
    return CountingPCMRead(sound, data, datalen);
}

// Not locked. The test that uses it receives its callbacks inside stop and update, on its own
// thread.
std::vector<std::string> s_EndEvents;
// Writes one "type:result:tag" entry per event. The result of getUserData is kept to show that the
// handle still answers while its end is being reported. The user data is read as a C string, so a
// channel with this callback may carry text or nothing, which is written as "-".
Result RecordEnd(Channel* channel, ChannelCallbackType type, void*, void*)
{
    void* ud = nullptr;
    Result r = channel->getUserData(&ud);
    s_EndEvents.push_back(std::to_string(int(type)) + ":" + std::to_string(int(r)) + ":" +
                          (ud ? static_cast<const char*>(ud) : "-"));
    return kOK;
}
} // namespace

SUITE(AudioKitTests)
{
TEST(ErrorTexts_InvalidParameterAndUnknown)
{
    // The text ends in a space, which is part of the expected string.
    CHECK_EQUAL("An invalid parameter was passed to this function. ", errorString(37));
    for (int code : {-1, 96, 1000})
        CHECK_EQUAL("Unknown error.", errorString(code));
    // Every code below the count must have a text of its own. Together with the lookup of 96
    // above, this means the count cannot exceed 96.
    for (int code = 0; code < kErrorStringCount; ++code)
        CHECK(std::strcmp(errorString(code), "Unknown error.") != 0);
}

TEST_FIXTURE(KitFixture, Memory_GoesThroughTheInstalledCallbacks)
{
    s_LiveBlocks = 0;
    s_SampleBytes = 0;
    // Installed before the system exists, so each block is allocated and freed through the same
    // pair of functions.
    memoryInitialize(nullptr, 0, CountingAlloc, nullptr, CountingFree, kMemoryAll);
    CHECK(memoryHasCallbacks());
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    Sound* sound = Load("m.wav", MakeWav(2, 48000, 16, std::vector<float>(20000, 0.1f)));
    REQUIRE CHECK(sound != nullptr);
    // 20000 values of two bytes are 40000 bytes of sample data. The comparison allows for more,
    // since a decoder may also ask for padding or work space.
    CHECK(s_SampleBytes >= 40000u);
    CHECK(s_LiveBlocks > 0);
    system->stepOutput(2);
    system->release();
    system = nullptr;
    // The sound is never released on its own, so a count of zero also shows that releasing the
    // system frees the sounds it still holds.
    CHECK_EQUAL(0, int64_t(s_LiveBlocks));
    // The defaults come back once the count is zero. With blocks still alive, they would be freed
    // by a function that did not allocate them.
    memoryInitialize(nullptr, 0, nullptr, nullptr, nullptr, kMemoryAll);
    CHECK(!memoryHasCallbacks());
}

TEST_FIXTURE(KitFixture, SoftwareFormat_OutsideTheRateRangeIsRefused)
{
    systemCreate(&system);
    // Both ends of the range are tried from both sides: 8000 and 192000 are accepted, 7999 and
    // 192001 are not. The order matters, because the last accepted rate, 44100, is what the getter
    // is expected to return afterwards.
    struct Case { int rate; Result expected; } cases[] = {
        {7999, kErrInvalidParam}, {192001, kErrInvalidParam}, {0, kErrInvalidParam}, {-48000, kErrInvalidParam},
        {8000, kOK}, {192000, kOK}, {44100, kOK}};
    for (const Case& c : cases)
        CHECK_EQUAL(int(c.expected), int(system->setSoftwareFormat(c.rate, kSoundFormatPCMFloat, 0, 8, kResampleLinear)));
    int rate = 0;
    system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    CHECK_EQUAL(44100, rate);
    // The same call with 8 as its fourth argument was accepted above, so 8 is the highest value
    // allowed there.
    CHECK_EQUAL(int(kErrInvalidParam), int(system->setSoftwareFormat(48000, kSoundFormatPCMFloat, 0, 9, kResampleLinear)));
}

TEST_FIXTURE(KitFixture, Defaults_BufferRateAndMasterGroupName)
{
    systemCreate(&system);
    // Read before init, so these are the values a system has when nobody configures it. Other
    // tests build on them: a stepped block is 1024 frames at 48 kHz.
    unsigned int length = 0;
    int count = 0, rate = 0;
    system->getDSPBufferSize(&length, &count);
    system->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    CHECK_EQUAL(1024u, length);
    CHECK_EQUAL(4, count);
    CHECK_EQUAL(48000, rate);
    system->setOutput(kOutputWavWriter);
    REQUIRE CHECK_EQUAL(int(kOK), int(system->init(8, kInitNormal, nullptr)));
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    char name[64];
    master->getName(name, sizeof(name));
    CHECK_EQUAL("FMOD master group", name);
}

TEST_FIXTURE(KitFixture, MasterUnit_CountsEverySampleOfTenSteppedBlocks)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    DSPDescription desc = MakeDescription("MasterDSP", CountingRead);
    DSP* dsp = nullptr;
    REQUIRE CHECK_EQUAL(int(kOK), int(system->createDSP(&desc, &dsp)));
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    REQUIRE CHECK_EQUAL(int(kOK), int(master->addDSP(dsp, nullptr)));
    // Reset after the unit has been attached and right before the steps, so the count covers
    // exactly those ten blocks.
    s_CountedSamples = 0;
    unsigned int hi = 1, lo = 1;
    system->getDSPClock(&hi, &lo);
    // The clock comes as two 32-bit halves. They are joined so that the difference stays right
    // even when the low half wraps between the readings.
    uint64_t before = uint64_t(hi) << 32 | lo;
    for (int i = 0; i < 10; ++i)
        system->stepOutput(1);
    system->getDSPClock(&hi, &lo);
    // Ten blocks of 1024 frames. The unit and the clock must agree, which shows that no block was
    // skipped or run twice for the unit.
    CHECK_EQUAL(10240u, uint64_t(s_CountedSamples));
    CHECK_EQUAL(10240u, (uint64_t(hi) << 32 | lo) - before);
    CHECK_EQUAL(int(kOK), int(dsp->release()));
}

TEST_FIXTURE(KitFixture, Wav16AtTheOutputRate_ComesOutSampleExact)
{
    // Mono goes to both speakers at full level; stereo stays apart.
    for (int channels : {1, 2})
    {
        REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
        std::vector<int16_t> samples(3000 * size_t(channels));
        // The multiplier scatters consecutive samples over the whole 16-bit range, so a shift by
        // one frame or a swap of speakers gives mismatches. Sample 9, for example, is 71271 %
        // 65536 - 32768 = -27033.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = int16_t((i * 7919) % 65536 - 32768);
        // The two extremes are placed by hand. They become -1.0 and 32767/32768, and a mix that
        // scaled or clipped would change them.
        samples[0] = -32768;
        samples[1] = 32767;
        Sound* sound = Load("clip.wav", MakeWav16(channels, 48000, samples));
        REQUIRE CHECK(sound != nullptr);
        Channel* channel = nullptr;
        REQUIRE CHECK_EQUAL(int(kOK), int(system->playSound(kChannelFree, sound, true, &channel)));
        channel->setPaused(false);
        system->stepOutput(4);
        // Closing finishes the wav file, so it has to happen before the file is read back.
        system->close();
        int outChannels = 0;
        std::vector<float> out = ReadFloatWav(wavPath, &outChannels);
        REQUIRE CHECK_EQUAL(2, outChannels);
        REQUIRE CHECK_EQUAL(4096u * 2, out.size());
        int mismatches = 0;
        for (size_t f = 0; f < 4096; ++f)
            for (int c = 0; c < 2; ++c)
            {
                // Dividing by 32768 is exact in a float for every 16-bit value, so equality is the
                // right test. Past frame 3000 the clip is over, and the remaining 1096 of the 4096
                // frames must be exact zeros.
                float expected = f < 3000 ? samples[f * size_t(channels) + size_t(channels == 1 ? 0 : c)] / 32768.0f : 0.0f;
                if (out[f * 2 + size_t(c)] != expected)
                    ++mismatches;
            }
        CHECK_EQUAL(0, mismatches);
        // The next round calls StartWavWriter again, so the old system is released and the pointer
        // cleared first.
        system->release();
        system = nullptr;
    }
}

TEST_FIXTURE(KitFixture, MissingFile_Is23BlockingAndAnOpenErrorWhenNonBlocking)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    Sound* sound = nullptr;
    CHECK_EQUAL(int(kErrFileNotFound), int(system->createSound(Path("none.wav").c_str(), kModeSoftware, nullptr, &sound)));
    CHECK(sound == nullptr);
    // Creation succeeds here even though the file does not exist. The failure is reported through
    // the open state, so a caller of a non-blocking open has to look there.
    REQUIRE CHECK_EQUAL(int(kOK), int(system->createSound(Path("none.wav").c_str(), kModeSoftware | kModeNonBlocking, nullptr, &sound)));
    OpenState state = kOpenStateLoading;
    // The query itself keeps returning OK after the open has failed; the failure is in the state
    // it writes.
    testwait::Until([&] {
        CHECK_EQUAL(int(kOK), int(sound->getOpenState(&state, nullptr, nullptr)));
        return state != kOpenStateLoading;
    });
    CHECK_EQUAL(int(kOpenStateError), int(state));
    // A sound whose open failed is still an object the caller owns, and it has to be released like
    // any other.
    CHECK_EQUAL(int(kOK), int(sound->release()));
}

TEST_FIXTURE(KitFixture, NonBlockingBank_OpensOnTheWorkerWithItsSubSounds)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    // Three kinds of payload in one bank: a wav, a Vorbis file and bare 8-bit samples. The bare
    // samples carry no header, so their format, channels and rate have to come from the entry.
    std::vector<BankEntry> entries(3);
    entries[0].data = MakeWav(2, 44100, 16, SineFrames(2, 44100, 1000, 440, 0.5f));
    entries[1].type = kSoundTypeOggVorbis;
    entries[1].data = MakeOggVorbis(1, 22050, SineFrames(1, 22050, 4000, 300, 0.5f));
    entries[2].type = kSoundTypeRaw;
    entries[2].format = kSoundFormatPCM8;
    entries[2].channels = 1;
    entries[2].rate = 8000;
    entries[2].data.assign(500, 0x10);
    std::vector<uint8_t> bank = MakeBank(entries);
    // The bank sits inside a larger file, found through the offset and length.
    std::vector<uint8_t> file(777 + bank.size() + 99, 0xCD);
    // The bytes in front of the bank and behind it hold different filler, so an open that ignored
    // the offset or the length would meet junk. The offset is odd on purpose of the layout:
    // nothing in the file is aligned for the reader.
    std::fill(file.begin(), file.begin() + 777, uint8_t(0xAB));
    std::copy(bank.begin(), bank.end(), file.begin() + 777);
    WriteFileBytes(Path("data.res"), file);
    CreateSoundExInfo ex{};
    ex.cbsize = kCreateSoundExInfoSize;
    ex.fileoffset = 777;
    ex.length = bank.size();
    Sound* fsb = nullptr;
    REQUIRE CHECK_EQUAL(int(kOK), int(system->createSound(Path("data.res").c_str(), kModeSoftware | kModeCreateSample | kModeNonBlocking, &ex, &fsb)));
    OpenState state = kOpenStateLoading;
    // The bank is opened on a worker, so the number of sub-sounds is asked for only after the
    // state has left loading.
    testwait::Until([&] {
        fsb->getOpenState(&state, nullptr, nullptr);
        return state != kOpenStateLoading;
    });
    REQUIRE CHECK_EQUAL(int(kOpenStateReady), int(state));
    int count = 0;
    fsb->getNumSubSounds(&count);
    REQUIRE CHECK_EQUAL(3, count);
    // The wav keeps its 16-bit samples and the raw entry its 8-bit ones, while Vorbis is reported
    // as float. 500 bytes of mono 8-bit data are 500 frames.
    struct Expect { SoundType type; SoundFormat format; int channels; float rate; unsigned frames; } expect[] = {
        {kSoundTypeWAV, kSoundFormatPCM16, 2, 44100, 1000},
        {kSoundTypeOggVorbis, kSoundFormatPCMFloat, 1, 22050, 4000},
        {kSoundTypeRaw, kSoundFormatPCM8, 1, 8000, 500}};
    for (int i = 0; i < 3; ++i)
    {
        Sound* sub = nullptr;
        REQUIRE CHECK_EQUAL(int(kOK), int(fsb->getSubSound(i, &sub)));
        // Each entry is decoded on the worker once asked for.
        testwait::Until([&] {
            // The state variable still says ready from the bank's own open. It is overwritten here
            // before it is tested, so the old value cannot end the wait early.
            sub->getOpenState(&state, nullptr, nullptr);
            return state != kOpenStateLoading;
        });
        REQUIRE CHECK_EQUAL(int(kOpenStateReady), int(state));
        SoundType type;
        SoundFormat format;
        int channels = 0;
        float rate = 0;
        unsigned int frames = 0;
        sub->getFormat(&type, &format, &channels, nullptr);
        sub->getDefaults(&rate, nullptr, nullptr, nullptr);
        sub->getLength(&frames, kTimeUnitPCM);
        CHECK_EQUAL(int(expect[i].type), int(type));
        CHECK_EQUAL(int(expect[i].format), int(format));
        CHECK_EQUAL(expect[i].channels, channels);
        CHECK_EQUAL(expect[i].rate, rate);
        CHECK_EQUAL(expect[i].frames, frames);
    }
    // The bank has sub-sounds 0 to 2, so 3 is the first index out of range.
    CHECK_EQUAL(int(kErrInvalidParam), int(fsb->getSubSound(3, nullptr)));
    CHECK_EQUAL(int(kOK), int(fsb->release()));
}

TEST_FIXTURE(KitFixture, ResourcePast4GB_OpensThrough64BitOffsetAndLength)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    std::vector<int16_t> samples = {1, -2, 3, -4, 5, -6, 7, -8};
    std::vector<uint8_t> wav = MakeWav16(2, 48000, samples);
    // The offset is above 2^32 = 4294967296. Cut to 32 bits it would become 705032704, a place
    // inside the hole where there are just zeros and no wav header.
    const uint64_t offset = 5000000000ull; // a sparse file: nothing is written before it
    std::string path = Path("big.resS");
    FILE* f = std::fopen(path.c_str(), "wb");
    REQUIRE CHECK(f != nullptr);
    // Seeking past the end and then writing leaves a hole on file systems that support it. fseeko
    // takes an off_t, so the offset is not squeezed through a long.
    bool wrote = fseeko(f, off_t(offset), SEEK_SET) == 0 && std::fwrite(wav.data(), 1, wav.size(), f) == wav.size();
    std::fclose(f);
    REQUIRE CHECK(wrote);
    CreateSoundExInfo ex{};
    ex.cbsize = kCreateSoundExInfoSize;
    ex.fileoffset = offset;
    ex.length = wav.size();
    Sound* sound = nullptr;
    REQUIRE CHECK_EQUAL(int(kOK), int(system->createSound(path.c_str(), kModeSoftware | kModeCreateSample, &ex, &sound)));
    unsigned int frames = 0;
    sound->getLength(&frames, kTimeUnitPCM);
    CHECK_EQUAL(4u, frames);
    void* p1 = nullptr;
    void* p2 = nullptr;
    unsigned int l1 = 0, l2 = 0;
    // Four stereo frames of two bytes per sample are 16 bytes. The whole sound is locked, so the
    // length of the first part must be all 16.
    REQUIRE CHECK_EQUAL(int(kOK), int(sound->lock(0, 16, &p1, &p2, &l1, &l2)));
    CHECK_EQUAL(16u, l1);
    CHECK_ARRAY_EQUAL(samples.data(), static_cast<const int16_t*>(p1), 8);
    sound->unlock(p1, p2, l1, l2);
    // A window that leaves the file fails the open.
    ex.length = wav.size() + 1;
    Sound* past = nullptr;
    // The wav ends exactly where the file ends, so one more byte is enough to put the window past
    // it. The sound pointer must stay null.
    CHECK(system->createSound(path.c_str(), kModeSoftware | kModeCreateSample, &ex, &past) != kOK);
    CHECK(past == nullptr);
}

TEST_FIXTURE(KitFixture, DamagedFiles_FailTheOpen)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    const std::vector<uint8_t> good = MakeWav(2, 44100, 16, SineFrames(2, 44100, 100, 440, 0.5f));
    // A case either overwrites bytes of a good file at an offset or cuts the file to the first
    // keep bytes. The offsets are those of a plain wav header: 16 is the fmt size, 22 the
    // channels, 24 the rate, 32 the block align, 34 the bits and 40 the data size. A 16-bit stereo
    // frame is 4 bytes, so a block align of 3 contradicts the other fields.
    struct Case { const char* what; size_t offset; std::vector<uint8_t> bytes; bool truncate; size_t keep; };
    // Wav fields are little-endian, so the low byte goes first whatever machine runs the test.
    auto u16 = [](uint16_t v) { return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8)}; };
    auto u32 = [](uint32_t v) { return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; };
    Case cases[] = {
        {"no channels", 22, u16(0), false, 0},
        {"nine channels", 22, u16(9), false, 0},
        {"rate 0", 24, u32(0), false, 0},
        {"rate 1e9", 24, u32(1000000000), false, 0},
        {"12-bit samples", 34, u16(12), false, 0},
        {"block align off", 32, u16(3), false, 0},
        {"data past the file", 40, u32(0x7FFFFFF0), false, 0},
        {"fmt past the file", 16, u32(0xFFFFFF00), false, 0},
        {"cut inside fmt", 0, {}, true, 30},
        {"header only", 0, {}, true, 12},
        {"not a wav", 8, {'A', 'V', 'I', ' '}, false, 0},
    };
    for (const Case& c : cases)
    {
        // Each case damages a new copy, so exactly one thing is wrong with the file at a time.
        std::vector<uint8_t> bytes = good;
        if (c.truncate)
            bytes.resize(c.keep);
        else
            std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + std::ptrdiff_t(c.offset));
        Sound* sound = Load("bad.wav", bytes);
        // The sound pointer and the result code must both report the failure. The check inside
        // compares two different texts, so it fails whenever it is reached and prints the name of
        // the case.
        if (sound != nullptr || lastResult == kOK)
            CHECK_EQUAL("open fails", c.what);
    }
    // Good bytes open in every sample format.
    for (int bits : {8, 16, 24, 32})
    {
        Sound* sound = Load("ok.wav", MakeWav(1, 22050, bits, SineFrames(1, 22050, 64, 100, 0.5f)));
        REQUIRE CHECK(sound != nullptr);
        int gotBits = 0;
        // The bit depth is compared with that of the file, so a 24-bit wav must be reported as 24
        // bits.
        sound->getFormat(nullptr, nullptr, nullptr, &gotBits);
        CHECK_EQUAL(bits, gotBits);
        sound->release();
    }
}

TEST_FIXTURE(KitFixture, Vorbis_DecodesWholeAndTruncatedFailsTheOpen)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    std::vector<float> pcm = SineFrames(2, 44100, 20000, 440, 0.5f);
    std::vector<uint8_t> ogg = MakeOggVorbis(2, 44100, pcm);
    Sound* sound = Load("a.ogg", ogg);
    REQUIRE CHECK(sound != nullptr);
    unsigned int frames = 0;
    sound->getLength(&frames, kTimeUnitPCM);
    CHECK_EQUAL(20000u, frames);
    void* p1 = nullptr;
    void* p2 = nullptr;
    unsigned int l1 = 0, l2 = 0;
    // 20000 frames of two float samples take 160000 bytes.
    REQUIRE CHECK_EQUAL(int(kOK), int(sound->lock(0, 20000 * 8, &p1, &p2, &l1, &l2)));
    const float* f = static_cast<const float*>(p1);
    double err = 0;
    // Vorbis is lossy, so the left channel is compared with a margin of 0.05. The first and last
    // 2000 frames are left out, where the codec has less signal around it to work with.
    for (size_t i = 2000; i < 18000; ++i)
        err = std::max(err, double(std::fabs(f[i * 2] - pcm[i * 2])));
    CHECK(err < 0.05);
    sound->unlock(p1, p2, l1, l2);
    sound->release();
    // The cuts leave half of the file, 200 bytes and 30 bytes. The first still has plenty of audio
    // in it, yet the open must fail rather than return a shorter sound.
    for (size_t keep : {ogg.size() / 2, size_t(200), size_t(30)})
    {
        Sound* cut = Load("cut.ogg", std::vector<uint8_t>(ogg.begin(), ogg.begin() + std::ptrdiff_t(keep)));
        CHECK(cut == nullptr);
        CHECK(lastResult != kOK);
    }
}

TEST_FIXTURE(KitFixture, VorbisSample_EqualsAPlainDecodeOfTheFile)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    // Long enough to decode in two halves; both halves must join without a seam.
    std::vector<float> pcm = SineFrames(2, 44100, 44100 * 5, 523.0f, 0.4f);
    // A small irregular offset is added to every third value. As the two channels are interleaved,
    // a step of three reaches both in turn. It breaks the regularity of the sine, so a misplaced
    // or repeated stretch cannot match by chance.
    for (size_t i = 0; i < pcm.size(); i += 3)
        pcm[i] += 0.1f * float((i * 2654435761u) % 1000) / 1000.0f;
    WriteFileBytes(Path("long.ogg"), MakeOggVorbis(2, 44100, pcm));
    Sound* sound = nullptr;
    REQUIRE CHECK_EQUAL(int(kOK), int(system->createSound(Path("long.ogg").c_str(), kModeSoftware | kModeCreateSample, nullptr, &sound)));
    OggVorbis_File vf;
    // The reference is a straight front-to-back decode by vorbisfile itself, so the comparison is
    // against the decoder and not against the lossy input.
    REQUIRE CHECK_EQUAL(0, ov_fopen(Path("long.ogg").c_str(), &vf));
    std::vector<float> plain;
    for (;;)
    {
        float** out = nullptr;
        int section = 0;
        long n = ov_read_float(&vf, &out, 4096, &section);
        // ov_read_float returns 0 at the end and a negative number on an error, and both end the
        // loop.
        if (n <= 0)
            break;
        for (long i = 0; i < n; ++i)
        {
            // The decoder returns one array per channel, valid until the next read. They are
            // interleaved here to match the layout of a locked sound.
            plain.push_back(out[0][i]);
            plain.push_back(out[1][i]);
        }
    }
    ov_clear(&vf);
    void* p1 = nullptr;
    void* p2 = nullptr;
    unsigned int l1 = 0, l2 = 0;
    REQUIRE CHECK_EQUAL(int(kOK), int(sound->lock(0, unsigned(plain.size() * 4), &p1, &p2, &l1, &l2)));
    // Checked before the loop, which indexes the locked memory up to the length of the plain
    // decode.
    REQUIRE CHECK_EQUAL(plain.size() * 4, size_t(l1));
    const float* ours = static_cast<const float*>(p1);
    size_t differ = 0;
    for (size_t i = 0; i < plain.size(); ++i)
        if (ours[i] != plain[i])
            ++differ;
    CHECK_EQUAL(0u, differ);
    sound->unlock(p1, p2, l1, l2);
}

TEST_FIXTURE(KitFixture, ChannelHandles_GoStaleAtTheirEndAndAreNeverReused)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    Sound* sound = Load("short.wav", MakeWav(1, 48000, 16, SineFrames(1, 48000, 100, 440, 0.5f)));
    REQUIRE CHECK(sound != nullptr);
    // The entries of an earlier run would shift the counts below, so the list is emptied before
    // the callback is set.
    s_EndEvents.clear();
    Channel* first = nullptr;
    REQUIRE CHECK_EQUAL(int(kOK), int(system->playSound(kChannelFree, sound, false, &first)));
    static char tag[] = "first";
    first->setUserData(tag);
    first->setCallback(RecordEnd);
    // stop delivers the end before it returns; the handle then answers 36.
    CHECK_EQUAL(int(kOK), int(first->stop()));
    // The event is already there although update has not run. The check below guards the access,
    // since a failed CHECK does not end the test.
    CHECK_EQUAL(1u, s_EndEvents.size());
    if (!s_EndEvents.empty())
        CHECK_EQUAL("0:0:first", s_EndEvents[0]);
    bool playing = true;
    CHECK_EQUAL(int(kErrInvalidHandle), int(first->isPlaying(&playing)));
    CHECK_EQUAL(int(kErrInvalidHandle), int(first->setVolume(0.5f)));
    CHECK_EQUAL(int(kErrInvalidHandle), int(first->stop()));
    // The next channel takes the same slot under a new handle.
    Channel* second = nullptr;
    REQUIRE CHECK_EQUAL(int(kOK), int(system->playSound(kChannelFree, sound, false, &second)));
    // The handles must differ while both channels would occupy the same slot. This is why the old
    // handle goes on being refused instead of silently controlling the new channel.
    CHECK(second != first);
    int i1 = -1;
    CHECK_EQUAL(int(kOK), int(second->getIndex(&i1)));
    CHECK_EQUAL(int(kErrInvalidHandle), int(first->getIndex(&i1)));
    // A sound that runs out ends in update, on this thread.
    second->setCallback(RecordEnd);
    // The sound has 100 frames, so it runs out inside this block of 1024.
    system->stepOutput(1);
    // Between the end of the data and the next update the handle still answers, with playing set
    // to false, and no event has been sent. The update then delivers the event and makes the
    // handle stale.
    CHECK_EQUAL(int(kOK), int(second->isPlaying(&playing)));
    CHECK(!playing);
    CHECK_EQUAL(1u, s_EndEvents.size());
    system->update();
    CHECK_EQUAL(2u, s_EndEvents.size());
    CHECK_EQUAL(int(kErrInvalidHandle), int(second->isPlaying(&playing)));
}

TEST_FIXTURE(KitFixture, Resampler_StaysInsideTheSoundAtAnyFrequency)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    // Six values in two channels are just three frames, fewer than a resampler wants to look at
    // around a position.
    Sound* tiny = Load("tiny.wav", MakeWav(2, 48000, 16, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}));
    Sound* stream = Load("stream.wav", MakeWav(1, 48000, 16, SineFrames(1, 48000, 3000, 100, 0.5f)),
                         kModeSoftware | kModeCreateStream);
    REQUIRE CHECK(tiny != nullptr && stream != nullptr);
    // At 1.0e7 the position jumps about 208 frames for each output frame, far beyond the
    // three-frame sound. At 0.001 one source frame lasts 48 million output frames, and negative
    // values play backwards. There is no check on the samples: what is exercised is that no
    // combination reads outside the sound.
    for (float freq : {1.0e7f, -1.0e7f, 0.001f, -0.001f, 47999.0f, 1234567.0f})
        for (Mode loop : {kModeLoopOff, kModeLoopNormal})
            for (Sound* s : {tiny, stream})
            {
                Channel* ch = nullptr;
                REQUIRE CHECK_EQUAL(int(kOK), int(system->playSound(kChannelFree, s, false, &ch)));
                // The loop mode and frequency are set on the channel, so the same two sounds serve
                // all the combinations.
                ch->setMode(loop);
                ch->setFrequency(freq);
                system->stepOutput(3);
                ch->stop();
            }
    system->update();
}

TEST_FIXTURE(KitFixture, Stream_PlaysSampleExactThroughItsRing)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    std::vector<int16_t> samples(50000);
    // The factor 31 shares no divisor with 20000, so no value repeats within 20000 frames. A chunk
    // of the ring played twice, late or out of order therefore shows up as mismatches.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t((i * 31) % 20000 - 10000);
    Sound* sound = Load("long.wav", MakeWav16(1, 48000, samples), kModeSoftware | kModeCreateStream);
    REQUIRE CHECK(sound != nullptr);
    Channel* ch = nullptr;
    REQUIRE CHECK_EQUAL(int(kOK), int(system->playSound(kChannelFree, sound, false, &ch)));
    // Stepped blocks top the ring up first: no block waits on the streaming thread.
    for (int b = 0; b < 50; ++b)
        system->stepOutput(1);
    system->close();
    std::vector<float> out = ReadFloatWav(wavPath);
    // 50 blocks are 51200 frames, which covers all 50000 frames of the stream. Two speakers make
    // it 102400 values.
    REQUIRE CHECK_EQUAL(50u * 1024 * 2, out.size());
    int mismatches = 0;
    for (size_t f = 0; f < samples.size(); ++f)
        if (out[f * 2] != samples[f] / 32768.0f)
            ++mismatches;
    CHECK_EQUAL(0, mismatches);
}

TEST_FIXTURE(KitFixture, Groups_BypassPassesInputAndAnInactiveHeadStopsItsSubtree)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    Sound* sound = Load("loop.wav", MakeWav(1, 48000, 32, std::vector<float>(4800, 0.25f)),
                        kModeSoftware | kModeLoopNormal | kModeCreateSample);
    REQUIRE CHECK(sound != nullptr);
    ChannelGroup* master = nullptr;
    ChannelGroup* group = nullptr;
    system->getMasterChannelGroup(&master);
    system->createChannelGroup("child", &group);
    DSPDescription silencer = MakeDescription("silencer", SilencingRead);
    DSPDescription counter = MakeDescription("counter", CountingRead);
    DSP* silence = nullptr;
    DSP* count = nullptr;
    system->createDSP(&silencer, &silence);
    system->createDSP(&counter, &count);
    // The counter is added first and so gets the signal before the silencer does. This lets a step
    // tell a group that was mixed into silence from one that was not run at all.
    group->addDSP(count, nullptr);
    group->addDSP(silence, nullptr); // runs after the counter
    Channel* ch = nullptr;
    system->playSound(kChannelFree, sound, false, &ch);
    ch->setChannelGroup(group);
    ChannelGroup* parent = nullptr;
    group->getParentGroup(&parent);
    CHECK(parent == master);

    // With the silencer active the level is 0, but the counter still sees 1024 frames. Bypassing
    // it lets the 0.25 through, and a volume of 0.5 makes that 0.125. With the head inactive
    // nothing under it runs, so the count stays at 0 as well.
    struct Step { bool bypass; bool headActive; float volume; float expected; bool counts; } steps[] = {
        {false, true, 1.0f, 0.0f, true},
        {true, true, 1.0f, 0.25f, true},
        {true, true, 0.5f, 0.125f, true},
        {true, false, 1.0f, 0.0f, false},
    };
    DSP* head = nullptr;
    group->getDSPHead(&head);
    for (const Step& s : steps)
    {
        silence->setBypass(s.bypass);
        head->setActive(s.headActive);
        group->setVolume(s.volume);
        // Reset for each step, so the count belongs to the one block stepped below.
        s_CountedSamples = 0;
        system->stepOutput(1);
        float wave[16];
        master->getWaveData(wave, 16, 0);
        // The last of the 16 values is the newest frame of the block.
        CHECK_CLOSE(s.expected, wave[15], 1e-6f);
        CHECK_EQUAL(s.counts ? 1024u : 0u, uint64_t(s_CountedSamples));
    }
    // The units are released while the group they sit in still exists, and the group goes last.
    silence->release();
    count->release();
    group->release();
}

TEST_FIXTURE(KitFixture, ClockDelays_StartEndAndPauseOnTheSampleOfTheClock)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    Sound* sound = Load("dc.wav", MakeWav(1, 48000, 32, std::vector<float>(48000, 0.5f)));
    REQUIRE CHECK(sound != nullptr);
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    // The clock is moved on first, so a delay that was measured from zero instead of from the
    // current clock would end up in the wrong place.
    system->stepOutput(1);
    // Offsets from the clock at the start of each case; the sound is on in [on, off).
    struct Case { DelayType type; uint64_t offset; size_t on, off; } cases[] = {
        {kDelayTypeDSPClockStart, 1500, 1500, 3072},
        {kDelayTypeDSPClockEnd, 700, 0, 700},
        {kDelayTypeDSPClockPause, 2100, 0, 2100},
    };
    for (const Case& c : cases)
    {
        unsigned int hi = 0, lo = 0;
        system->getDSPClock(&hi, &lo);
        // The two halves are joined before the offset is added, so a carry out of the low half is
        // not lost.
        const uint64_t at = (uint64_t(hi) << 32 | lo) + c.offset;
        Channel* ch = nullptr;
        // Paused until the delay is in place; otherwise a block could begin before the channel
        // knows its start.
        REQUIRE CHECK_EQUAL(int(kOK), int(system->playSound(kChannelFree, sound, true, &ch)));
        ch->setDelay(c.type, unsigned(at >> 32), unsigned(at));
        ch->setPaused(false);
        std::vector<float> left;
        for (int b = 0; b < 3; ++b)
        {
            system->stepOutput(1);
            std::vector<float> wave(1024);
            // Asking for 1024 samples after every block of 1024 yields the whole block, so the
            // three pieces join into 3072 frames without a gap.
            master->getWaveData(wave.data(), 1024, 0);
            left.insert(left.end(), wave.begin(), wave.end());
        }
        int wrong = 0;
        // The switch must fall on the exact frame, not on a block border. Start 1500 is frame 476
        // of the second block, end 700 lies inside the first and pause 2100 is frame 52 of the
        // third.
        for (size_t i = 0; i < left.size(); ++i)
            if (left[i] != (i >= c.on && i < c.off ? 0.5f : 0.0f))
                ++wrong;
        CHECK_EQUAL(0, wrong);
        bool paused = false;
        ch->getPaused(&paused);
        // A pause delay leaves the channel paused once it has taken effect, while a start or an
        // end does not touch the pause state.
        CHECK_EQUAL(c.type == kDelayTypeDSPClockPause, paused);
        ch->stop();
    }
}

TEST_FIXTURE(KitFixture, Spectrum_PeaksAtTheToneOfTheMix)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    // 3000 Hz at 48 kHz over 2048 samples: bin 3000 / (48000 / 2048) = 128.
    Sound* sound = Load("tone.wav", MakeWav(1, 48000, 32, SineFrames(1, 48000, 48000, 3000, 0.5f)));
    Channel* ch = nullptr;
    system->playSound(kChannelFree, sound, false, &ch);
    // Three blocks are 3072 frames, so the 2048 samples of the analysis are all tone and contain
    // no silence from before the start.
    system->stepOutput(3);
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    // 2048 samples give 1024 bins of 23.4375 Hz each, and 128 * 23.4375 is exactly 3000, so the
    // tone falls on the centre of a bin.
    std::vector<float> spectrum(1024);
    REQUIRE CHECK_EQUAL(int(kOK), int(master->getSpectrum(spectrum.data(), 1024, 0, kFFTWindowHanning)));
    size_t peak = size_t(std::max_element(spectrum.begin(), spectrum.end()) - spectrum.begin());
    CHECK_EQUAL(128u, peak);
    // 1000 is not a power of two and is refused, unlike the 1024 above.
    CHECK_EQUAL(int(kErrInvalidParam), int(master->getSpectrum(spectrum.data(), 1000, 0, kFFTWindowRect)));
}

TEST_FIXTURE(KitFixture, UserSounds_TakeTheirSamplesFromTheReadCallback)
{
    for (Mode kind : {kModeCreateSample, kModeCreateStream})
    {
        REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
        // Reset for both kinds and before the sound is created, since creation may already read.
        // Output frame f then has to carry the value f.
        s_UserCounter = 0;
        CreateSoundExInfo ex{};
        ex.cbsize = kCreateSoundExInfoSize;
        // The length is in bytes: 8000 samples of two bytes. That is more than the 4096 frames
        // played, so the end of the sound is not reached.
        ex.length = 8000 * 2;
        ex.numchannels = 1;
        ex.defaultfrequency = 48000;
        ex.format = kSoundFormatPCM16;
        ex.decodebuffersize = 1000;
        ex.pcmreadcallback = CountingPCMRead;
        ex.userdata = &s_UserCounter;
        Sound* sound = nullptr;
        REQUIRE CHECK_EQUAL(int(kOK), int(system->createSound(nullptr, kModeOpenUser | kModeSoftware | kind, &ex, &sound)));
        Channel* ch = nullptr;
        system->playSound(kChannelFree, sound, false, &ch);
        system->stepOutput(4);
        system->close();
        std::vector<float> out = ReadFloatWav(wavPath);
        REQUIRE CHECK_EQUAL(4096u * 2, out.size());
        int wrong = 0;
        // The sound is mono and the output stereo, so every second value, the left speaker, is
        // compared. The ramp is unbroken, so a callback made once too often or a lost buffer
        // shifts everything after it.
        for (size_t f = 0; f < 4096; ++f)
            if (out[f * 2] != float(f % 20000) / 32768.0f)
                ++wrong;
        CHECK_EQUAL(0, wrong);
        system->release();
        system = nullptr;
    }
}

TEST_FIXTURE(KitFixture, UserStreamNotReady_PlaysSilenceAndAsksAgain)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    s_UserCounter = 0;
    // Cleared before the sound is created, because opening a stream may already ask for its first
    // samples.
    s_UserDataArrived = false;
    CreateSoundExInfo ex{};
    ex.cbsize = kCreateSoundExInfoSize;
    ex.length = 48000 * 2;
    ex.numchannels = 1;
    ex.defaultfrequency = 48000;
    ex.format = kSoundFormatPCM16;
    ex.pcmreadcallback = ArrivingPCMRead;
    ex.userdata = &s_UserCounter;
    Sound* sound = nullptr;
    REQUIRE CHECK_EQUAL(int(kOK), int(system->createSound(nullptr, kModeOpenUser | kModeSoftware | kModeCreateStream, &ex, &sound)));
    Channel* ch = nullptr;
    system->playSound(kChannelFree, sound, false, &ch);
    system->stepOutput(2);
    bool playing = false;
    // Missing data is not the end of the sound: the channel must still be playing after two blocks
    // of silence.
    CHECK_EQUAL(int(kOK), int(ch->isPlaying(&playing)));
    CHECK(playing);
    s_UserDataArrived = true;
    system->stepOutput(2);
    system->close();
    std::vector<float> out = ReadFloatWav(wavPath);
    REQUIRE CHECK_EQUAL(4096u * 2, out.size());
    // Two silent blocks, then the samples from their first one on.
    int wrong = 0;
    for (size_t f = 0; f < 4096; ++f)
    {
        // Frame 2048 carries sample 0 and frame 2049 carries 1/32768. The silent time is thus not
        // taken off the sound, which starts late but complete.
        const float expected = f < 2048 ? 0.0f : float((f - 2048) % 20000) / 32768.0f;
        if (out[f * 2] != expected)
            ++wrong;
    }
    CHECK_EQUAL(0, wrong);
}

TEST_FIXTURE(KitFixture, GroupPitchAndPause_ActOnEveryChannelBeneath)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    Sound* sound = Load("p.wav", MakeWav(1, 24000, 16, std::vector<float>(240000, 0.1f)));
    ChannelGroup* outer = nullptr;
    ChannelGroup* inner = nullptr;
    system->createChannelGroup("outer", &outer);
    system->createChannelGroup("inner", &inner);
    outer->addGroup(inner);
    Channel* ch = nullptr;
    system->playSound(kChannelFree, sound, false, &ch);
    ch->setChannelGroup(inner);
    // A 24 kHz sound at a 48 kHz output moves half a frame per output frame.
    struct Step { float outerPitch; float innerPitch; bool outerPaused; unsigned advance; } steps[] = {
        {1.0f, 1.0f, false, 512}, {2.0f, 1.0f, false, 1024}, {2.0f, 1.5f, false, 1536}, {1.0f, 1.0f, true, 0},
    };
    // The position keeps growing from step to step, so each step is measured as the distance from
    // the one before.
    unsigned int last = 0;
    for (const Step& s : steps)
    {
        // The channel sits in the inner group, which sits in the outer one, and the pitches
        // multiply: 512 frames * 2 * 1.5 = 1536. Pausing the outer group alone must stop the
        // channel, hence the 0 in the last step.
        outer->setPitch(s.outerPitch);
        inner->setPitch(s.innerPitch);
        outer->setPaused(s.outerPaused);
        system->stepOutput(1);
        unsigned int pos = 0;
        ch->getPosition(&pos, kTimeUnitPCM);
        CHECK_EQUAL(s.advance, pos - last);
        last = pos;
    }
}

TEST_FIXTURE(KitFixture, MasterGroupRouting_TheShapeTheAudioManagerWalks)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    DSPDescription desc = MakeDescription("MasterDSP", CountingRead);
    DSP* masterDsp = nullptr;
    system->createDSP(&desc, &masterDsp);
    master->addDSP(masterDsp, nullptr);
    ChannelGroup* fxIgnore = nullptr;
    ChannelGroup* fxUse = nullptr;
    system->createChannelGroup("FX_IgnoreVol", &fxIgnore);
    system->createChannelGroup("FX_UseVol", &fxUse);
    // The second group hangs under the first and not under the master, which the parent check and
    // the group count below rely on.
    master->addGroup(fxIgnore);
    fxIgnore->addGroup(fxUse);
    // head -> the sound card unit above it, which also takes the 3D reverb;
    // below it the master unit, then the group's input, which the groups under it feed.
    DSP* head = nullptr;
    DSP* parent = nullptr;
    DSP* below = nullptr;
    DSP* target = nullptr;
    master->getDSPHead(&head);
    CHECK_EQUAL(int(kOK), int(head->getOutput(0, &parent, nullptr)));
    CHECK_EQUAL(int(kOK), int(head->getInput(0, &below, nullptr)));
    CHECK(below == masterDsp);
    CHECK_EQUAL(int(kOK), int(below->getInput(0, &target, nullptr)));
    DSP* fxHead = nullptr;
    DSP* fed = nullptr;
    fxIgnore->getDSPHead(&fxHead);
    // The first child group of the master feeds the deepest unit on this path, so a walk down from
    // the master's head arrives at the head of that group.
    CHECK_EQUAL(int(kOK), int(target->getInput(0, &fed, nullptr)));
    CHECK(fed == fxHead);
    int inputs = 0;
    parent->getNumInputs(&inputs);
    // The unit above the head has exactly two inputs: the master group at index 0 and the reverb
    // beside it at index 1.
    REQUIRE CHECK_EQUAL(2, inputs);
    DSP* beside = nullptr;
    parent->getInput(1, &beside, nullptr);
    char besideName[32];
    beside->getInfo(besideName, nullptr, nullptr, nullptr, nullptr);
    CHECK_EQUAL("SFX Reverb", besideName);
    char name[32];
    masterDsp->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    CHECK_EQUAL("MasterDSP", name);
    ChannelGroup* up = nullptr;
    fxUse->getParentGroup(&up);
    CHECK(up == fxIgnore);
    int groups = 0;
    master->getNumGroups(&groups);
    // The count covers direct children, so the nested group is not included.
    CHECK_EQUAL(1, groups);
    masterDsp->release();
}

TEST_FIXTURE(KitFixture, SoftwareChannels_MakeTheRestVirtual)
{
    systemCreate(&system);
    system->setOutput(kOutputWavWriter);
    // Set before init. There is one voice that is really mixed and, through init below, room for
    // four channels in all.
    system->setSoftwareChannels(1);
    REQUIRE CHECK_EQUAL(int(kOK), int(system->init(4, kInitNormal, nullptr)));
    Sound* sound = Load("l.wav", MakeWav(1, 48000, 16, std::vector<float>(48000, 0.1f)));
    Channel* a = nullptr;
    Channel* b = nullptr;
    system->playSound(kChannelFree, sound, false, &a);
    system->playSound(kChannelFree, sound, false, &b);
    b->setPriority(0); // the more important one stays real
    system->stepOutput(1);
    // Preset to the opposite of the expected answers, so a query that failed to write would be
    // caught.
    bool va = false, vb = true;
    a->isVirtual(&va);
    b->isVirtual(&vb);
    CHECK(va);
    CHECK(!vb);
    // Virtual channels still occupy their place: a, b and two more fill the four, so the fifth
    // sound is refused even though a single channel is mixed.
    Channel* more[3] = {};
    CHECK_EQUAL(int(kOK), int(system->playSound(kChannelFree, sound, false, &more[0])));
    CHECK_EQUAL(int(kOK), int(system->playSound(kChannelFree, sound, false, &more[1])));
    CHECK_EQUAL(int(kErrChannelAlloc), int(system->playSound(kChannelFree, sound, false, &more[2])));
}

TEST_FIXTURE(KitFixture, RampDriver_RecordsIntoAUserSound)
{
    // The two drivers share a name on purpose of telling them apart by index. Index 1 must report
    // the 8-bit format and the 44100 maximum of the second entry.
    TestRecordDriver drivers[] = {{"Mic", kCapsOutputFormatPCM16, 8000, 48000}, {"Mic", kCapsOutputFormatPCM8, 8000, 44100}};
    setTestRecordDrivers(drivers, 2);
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    int n = 0;
    system->getRecordNumDrivers(&n);
    REQUIRE CHECK_EQUAL(2, n);
    char name[32];
    Caps caps = 0;
    int maxf = 0;
    system->getRecordDriverInfo(1, name, sizeof(name), nullptr);
    system->getRecordDriverCaps(1, &caps, nullptr, &maxf);
    CHECK_EQUAL("Mic", name);
    CHECK_EQUAL(kCapsOutputFormatPCM8, caps);
    CHECK_EQUAL(44100, maxf);
    CreateSoundExInfo ex{};
    ex.cbsize = kCreateSoundExInfoSize;
    // One second of 16-bit mono at 24 kHz, in bytes. The 5120 frames recorded below do not fill
    // it, so the recording is still running when it is queried.
    ex.length = 24000 * 2;
    ex.numchannels = 1;
    ex.defaultfrequency = 24000;
    ex.format = kSoundFormatPCM16;
    Sound* sound = nullptr;
    REQUIRE CHECK_EQUAL(int(kOK), int(system->createSound(nullptr, kModeOpenUser | kModeSoftware, &ex, &sound)));
    REQUIRE CHECK_EQUAL(int(kOK), int(system->recordStart(0, sound, false)));
    system->stepOutput(10); // 10240 output frames at 48 kHz: 5120 at 24 kHz
    unsigned int pos = 0;
    system->getRecordPosition(0, &pos);
    CHECK_EQUAL(5120u, pos);
    void* p1 = nullptr;
    void* p2 = nullptr;
    unsigned int l1 = 0, l2 = 0;
    sound->lock(0, 5120 * 2, &p1, &p2, &l1, &l2);
    const int16_t* s = static_cast<const int16_t*>(p1);
    int mismatches = 0;
    // The driver's float ramp is rounded the same way as the recorder is expected to do it, so the
    // 16-bit values can be compared exactly.
    for (unsigned i = 0; i < 5120; ++i)
        if (s[i] != int16_t(std::lrint(rampRecordSample(i) * 32768.0f)))
            ++mismatches;
    CHECK_EQUAL(0, mismatches);
    sound->unlock(p1, p2, l1, l2);
    bool recording = false;
    system->isRecording(0, &recording);
    CHECK(recording);
    system->recordStop(0);
    system->isRecording(0, &recording);
    CHECK(!recording);
    // An empty list is itself a test setting, meaning a machine without a microphone. The separate
    // restore call that follows is what ends the override.
    setTestRecordDrivers(nullptr, 0);
    system->getRecordNumDrivers(&n);
    CHECK_EQUAL(0, n);
    restoreRecordDrivers();
}

TEST_FIXTURE(KitFixture, NoOutputDevice_FallsBackToNoSoundAndTheClockRuns)
{
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // The text is copied at once, because a later setenv may invalidate the pointer that getenv
    // returned. From here on, old just tells whether the variable was set.
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    systemCreate(&system);
    // Starts at -1, so the 0 that is expected has to be written by the call.
    int drivers = -1;
    system->getNumDrivers(&drivers);
    CHECK_EQUAL(0, drivers);
    REQUIRE CHECK_EQUAL(int(kOK), int(system->init(8, kInitNormal, nullptr)));
    OutputType output = kOutputUnknown;
    system->getOutput(&output);
    CHECK_EQUAL(int(kOutputNoSound), int(output));
    unsigned int lo = 0;
    // Nothing calls stepOutput here, so the clock can reach two default blocks, 2048 frames, only
    // if the fallback output drives the mixer by itself.
    testwait::Until([&] {
        system->getDSPClock(nullptr, &lo);
        return lo >= 2048;
    });
    CHECK(lo >= 2048);
    // The environment belongs to the whole process. A variable that was not set before is removed
    // instead of being left empty.
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

TEST_FIXTURE(KitFixture, WavFileFromTheEnvironment_TakesTheRealTimeMix)
{
    std::string path = Path("player.wav");
    setenv("NORVO_AUDIOKIT_WAV_FILE", path.c_str(), 1);
    systemCreate(&system);
    Result r = system->init(8, kInitNormal, nullptr);
    // The result of init is kept and checked after this line. A REQUIRE that failed earlier would
    // leave the variable set for the tests that follow.
    unsetenv("NORVO_AUDIOKIT_WAV_FILE");
    REQUIRE CHECK_EQUAL(int(kOK), int(r));
    Sound* sound = Load("c.wav", MakeWav(2, 48000, 32, std::vector<float>(96000, 0.25f)));
    Channel* ch = nullptr;
    system->playSound(kChannelFree, sound, false, &ch);
    std::vector<float> out;
    // The file is read again and again while the mixer is still adding to it. Counting the values
    // equal to 0.25 ignores the silence written before the sound started; 4096 of them are 2048
    // stereo frames.
    CHECK(testwait::Until([&] {
        out = ReadFloatWav(path);
        return std::count(out.begin(), out.end(), 0.25f) >= 4096;
    }));
}

TEST_FIXTURE(KitFixture, ReleaseWhileTheMixerRuns_NeverFreesWhatABlockStillUses)
{
    systemCreate(&system);
    // This output runs the mixer without being stepped, so the releases below happen while blocks
    // are being mixed.
    system->setOutput(kOutputNoSound);
    system->setDSPBufferSize(64, 2); // short blocks: many of them meet the releases
    REQUIRE CHECK_EQUAL(int(kOK), int(system->init(16, kInitNormal, nullptr)));
    WriteFileBytes(Path("s.wav"), MakeWav(2, 48000, 16, SineFrames(2, 48000, 4000, 440, 0.5f)));
    WriteFileBytes(Path("st.wav"), MakeWav(1, 48000, 16, SineFrames(1, 48000, 40000, 440, 0.5f)));
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    DSPDescription desc = MakeDescription("count", CountingRead);
    // The loop runs for at least 300 ms and at least 20 rounds, whichever takes longer.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    int rounds = 0;
    // A slow or busy machine still gets enough rounds for releases to meet blocks.
    while (rounds < 20 || std::chrono::steady_clock::now() < until)
    {
        Sound* sample = nullptr;
        Sound* stream = nullptr;
        system->createSound(Path("s.wav").c_str(), kModeSoftware | kModeLoopNormal, nullptr, &sample);
        system->createSound(Path("st.wav").c_str(), kModeSoftware | kModeCreateStream, nullptr, &stream);
        ChannelGroup* group = nullptr;
        system->createChannelGroup("g", &group);
        DSP* dsp = nullptr;
        system->createDSP(&desc, &dsp);
        group->addDSP(dsp, nullptr);
        Channel* a = nullptr;
        Channel* b = nullptr;
        system->playSound(kChannelFree, sample, false, &a);
        system->playSound(kChannelFree, stream, false, &b);
        a->setChannelGroup(group);
        b->setChannelGroup(group);
        // Gives the mixer time to pick up the new channels. A block of 64 frames lasts about 1.33
        // ms at 48 kHz, so over many rounds the releases fall at different points of a block.
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        // Odd rounds release the unit while its group and the playing channels still use it. Even
        // rounds release it after the group and the sounds are gone, so both orders are covered.
        if (rounds % 2)
            dsp->release();
        group->release();
        sample->release();
        stream->release();
        if (rounds % 2 == 0)
            dsp->release();
        system->update();
        ++rounds;
    }
    CHECK(rounds > 10);
    int playing = -1;
    system->getChannelsPlaying(&playing);
    // No channel is stopped explicitly, so a count of zero shows that releasing the sounds ended
    // their channels.
    CHECK_EQUAL(0, playing);
}

TEST_FIXTURE(KitFixture, SdlDummyDriver_MixesThroughTheDevice)
{
    const char* old = std::getenv("SDL_AUDIODRIVER");
    std::string saved = old ? old : "";
    // SDL's dummy driver opens like a real device and discards the audio, so the device path can
    // run on a machine without sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    systemCreate(&system);
    int drivers = 0;
    system->getNumDrivers(&drivers);
    CHECK(drivers >= 1);
    // The output is named explicitly, so init cannot settle for another type without a device.
    system->setOutput(kOutputSDL2);
    REQUIRE CHECK_EQUAL(int(kOK), int(system->init(8, kInitNormal, nullptr)));
    DSPDescription desc = MakeDescription("count", CountingRead);
    DSP* dsp = nullptr;
    system->createDSP(&desc, &dsp);
    ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    master->addDSP(dsp, nullptr);
    s_CountedSamples = 0;
    // The total comes from the device's own requests for audio, as nothing steps the mix here. The
    // check that follows repeats the condition because the wait may also end without it.
    testwait::Until([] { return s_CountedSamples >= 4096; });
    CHECK(s_CountedSamples >= 4096);
    // Released while the device mixes: returns once the mixer is done with it.
    CHECK_EQUAL(int(kOK), int(dsp->release()));
    // The system is released before the environment is restored, so it lives entirely under the
    // dummy driver.
    system->release();
    system = nullptr;
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

// A module larger than the kit reads is refused as too large, before any of
// it is read, not as a damaged file.
TEST_FIXTURE(KitFixture, TrackerModuleOverTheLimit_IsRefusedAsTooLarge)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    // The module itself is a well-formed one, so its size is the one reason left for refusing it.
    REQUIRE CHECK(WriteFileBytes(Path("huge.xm"), MakeXm(SimpleTrackerSong(2))));
    // Sparse: the file takes no disk past its module.
    REQUIRE CHECK_EQUAL(0, truncate(Path("huge.xm").c_str(), off_t(64ull << 20) + 1));
    CreateSoundExInfo info{};
    info.cbsize = kCreateSoundExInfoSize;
    info.suggestedsoundtype = kSoundTypeXM;
    Sound* sound = nullptr;
    const Result r = system->createSound(Path("huge.xm").c_str(), kModeSoftware | kModeCreateSample, &info, &sound);
    // The specific code matters here, because a format or damage error would mean that the
    // contents had been looked at first.
    CHECK_EQUAL(int(kErrFileTooLarge), int(r));
    CHECK(sound == nullptr);
    CHECK_EQUAL("The file is larger than the kit reads.", std::string(errorString(r)));
}
}
