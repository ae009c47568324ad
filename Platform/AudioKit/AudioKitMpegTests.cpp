// MPEG audio clips: the kit's decode against libmpg123's own, as samples,
// as streams through the mixer, after a seek, inside a bank, and damaged.
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/testing/AudioKitMpegBuilder.h"
#include "Platform/AudioKit/testing/AudioKitTestFixture.h"

#include <UnitTest++/UnitTest++.h>

#include <string>
#include <vector>

using namespace audiokit;
using namespace audiokit_testing;

namespace AudioKitMpegTestsDetail
{
// One clip to encode; the name is also the file name it is loaded under.
struct MpegCase
{
    const char* name;
    int layer;
    int channels;
    int rate;
};

std::vector<float> MpegSignal(int channels, int rate, uint64_t frames)
{
    std::vector<float> pcm = SineFrames(channels, rate, frames, 440.0f, 0.4f);
    // A different tone on the right, so swapped channels show.
    for (size_t f = 0; channels == 2 && f < frames; ++f)
        pcm[f * 2 + 1] *= 0.5f;
    return pcm;
}

std::vector<uint8_t> EncodeCase(const MpegCase& c, const std::vector<float>& pcm)
{
    // Any layer other than 3 goes to the layer 2 encoder.
    return c.layer == 3 ? MakeMp3(c.channels, c.rate, pcm) : MakeMp2(c.channels, c.rate, pcm);
}

// Samples of a loaded sound that differ from `expected` (any length difference counts all).
size_t DifferingSamples(Sound* sound, const std::vector<float>& expected)
{
    void* p1 = nullptr;
    void* p2 = nullptr;
    unsigned int l1 = 0, l2 = 0;
    // The length is in bytes, four for each float sample. A failed lock counts every sample as
    // different.
    if (sound->lock(0, unsigned(expected.size() * 4), &p1, &p2, &l1, &l2) != kOK)
        return expected.size();
    // A locked range of another size also counts as a full mismatch and keeps the loop from
    // reading past it.
    size_t differ = l1 == expected.size() * 4 ? 0 : expected.size();
    const float* ours = static_cast<const float*>(p1);
    // The loop stops at the first mismatch, so a non-zero result is not a tally; callers compare
    // it with 0.
    for (size_t i = 0; differ == 0 && i < expected.size(); ++i)
        if (ours[i] != expected[i])
            ++differ;
    sound->unlock(p1, p2, l1, l2);
    return differ;
}
} // namespace AudioKitMpegTestsDetail

SUITE(AudioKitMpegTests)
{
using namespace AudioKitMpegTestsDetail;

TEST_FIXTURE(KitFixture, MpegSamples_EqualLibmpg123sOwnDecodeOfTheFile)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    // Both layers in mono and stereo, at three sample rates.
    const MpegCase cases[] = {
        {"mono.mp3", 3, 1, 44100}, {"stereo.mp3", 3, 2, 48000}, {"stereo.mp2", 2, 2, 48000}, {"mono.mp2", 2, 1, 32000}};
    for (const MpegCase& c : cases)
    {
        // Half a second of signal: 22050 frames at 44100 Hz.
        const std::vector<uint8_t> file = EncodeCase(c, MpegSignal(c.channels, c.rate, uint64_t(c.rate) / 2));
        REQUIRE CHECK(!file.empty());
        Sound* sound = Load(c.name, file);
        REQUIRE CHECK(sound != nullptr);
        int channels = 0, rate = 0;
        // Decodes the file of the same name given to Load above, so both decoders work on the same
        // bytes.
        const std::vector<float> reference = DecodeMpegWithLibrary(Path(c.name), &channels, &rate);
        // An empty reference would make the sample comparison pass without comparing anything, so
        // the test stops here.
        REQUIRE CHECK(!reference.empty());
        CHECK_EQUAL(c.channels, channels);
        SoundType type = kSoundTypeUnknown;
        int soundChannels = 0;
        CHECK_EQUAL(int(kOK), int(sound->getFormat(&type, nullptr, &soundChannels, nullptr)));
        CHECK_EQUAL(int(kSoundTypeMPEG), int(type));
        CHECK_EQUAL(c.channels, soundChannels);
        float frequency = 0.0f;
        sound->getDefaults(&frequency, nullptr, nullptr, nullptr);
        CHECK_EQUAL(float(c.rate), frequency);
        unsigned int length = 0;
        sound->getLength(&length, kTimeUnitPCM);
        // The reference is interleaved, so its size is divided by the channel count to get frames.
        CHECK_EQUAL(reference.size() / size_t(c.channels), size_t(length));
        // The floats must be equal, with no tolerance: both sides come from the same library and
        // the kit may not alter them.
        CHECK_EQUAL(0u, DifferingSamples(sound, reference));
        sound->release();
    }
}

TEST_FIXTURE(KitFixture, MpegStream_PlaysTheDecodeThroughTheMixer_AndSeeksToTheSample)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    WriteFileBytes(Path("stream.mp3"), MakeMp3(2, 48000, MpegSignal(2, 48000, 48000)));
    const std::vector<float> reference = DecodeMpegWithLibrary(Path("stream.mp3"));
    // The check below reads frames 30000 to 38191 of the reference; 40000 leaves some room and
    // keeps the indexing in bounds.
    REQUIRE CHECK(reference.size() > 40000u * 2);
    Sound* sound = nullptr;
    REQUIRE CHECK_EQUAL(int(kOK), int(system->createSound(Path("stream.mp3").c_str(), kModeSoftware | kModeCreateStream,
                                                          nullptr, &sound)));
    Channel* channel = nullptr;
    // Started paused, so that nothing is mixed before the seek below.
    REQUIRE CHECK_EQUAL(int(kOK), int(system->playSound(kChannelFree, sound, true, &channel)));
    // From the 30000th frame on: the stream restarts its decoder there.
    const size_t seekFrame = 30000;
    CHECK_EQUAL(int(kOK), int(channel->setPosition(unsigned(seekFrame), kTimeUnitPCM)));
    channel->setPaused(false);
    system->stepOutput(8);
    // Closed before the WAV is read back, so that the output file is finished.
    system->close();
    const std::vector<float> out = ReadFloatWav(wavPath);
    // Eight blocks of 1024 stereo frames: 16384 samples.
    REQUIRE CHECK_EQUAL(8u * 1024 * 2, out.size());
    int mismatches = 0;
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i] != reference[seekFrame * 2 + i])
            ++mismatches;
    CHECK_EQUAL(0, mismatches);
}

TEST_FIXTURE(KitFixture, MpegInABank_OpensAsItsSubSound)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    BankEntry entry;
    entry.type = kSoundTypeMPEG;
    entry.data = MakeMp3(1, 48000, MpegSignal(1, 48000, 9000));
    // The same bytes are also written as a plain file, so the library can decode them without the
    // bank around them.
    WriteFileBytes(Path("alone.mp3"), entry.data);
    const std::vector<float> reference = DecodeMpegWithLibrary(Path("alone.mp3"));
    Sound* bank = Load("clip.resource", MakeBank({entry}));
    REQUIRE CHECK(bank != nullptr);
    Sound* sub = nullptr;
    REQUIRE CHECK_EQUAL(int(kOK), int(bank->getSubSound(0, &sub)));
    // Shows that the sub-sound yields the clip's own samples, with nothing of the surrounding bank
    // read as audio.
    CHECK_EQUAL(0u, DifferingSamples(sub, reference));
}

TEST_FIXTURE(KitFixture, DamagedMpeg_FailsTheOpenWithAnError)
{
    REQUIRE CHECK_EQUAL(int(kOK), int(StartWavWriter()));
    const std::vector<uint8_t> good = MakeMp3(2, 44100, MpegSignal(2, 44100, 22050));
    std::vector<uint8_t> noise(4000);
    // A fixed formula instead of a random generator, so each run tests the same bytes.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t((i * 2654435761u) >> 13);
    // A frame header and nothing after it.
    const std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 4);
    // Pointers avoid copying the two buffers into the list.
    for (const std::vector<uint8_t>* bytes : std::vector<const std::vector<uint8_t>*>{&noise, &headerOnly})
    {
        CreateSoundExInfo info{};
        info.cbsize = kCreateSoundExInfoSize;
        // Names the type up front, as neither input is a proper MPEG file that could be recognised
        // as a whole.
        info.suggestedsoundtype = kSoundTypeMPEG;
        WriteFileBytes(Path("bad.mp3"), *bytes);
        Sound* sound = nullptr;
        Result r = system->createSound(Path("bad.mp3").c_str(), kModeSoftware | kModeCreateSample, &info, &sound);
        // Either code will do: MakeMpegDecoder returns kErrFormat when no format can be read and
        // kErrFileBad when opening, scanning or measuring the file fails.
        CHECK(r == kErrFormat || r == kErrFileBad);
        // A failed open must leave no sound behind for the caller to release.
        CHECK(sound == nullptr);
    }
}
}
