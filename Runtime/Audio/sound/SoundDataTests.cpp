/*
 * Exercises sample access through SoundHandleAPI on sounds built from known integers. RawSound
 * packs the integers into a one-entry bank, writes it as a resource and has the manager open it.
 * From there the tests go two ways: GetData results are compared with expected floats, and SetData
 * results are compared with the bytes the kit itself holds, read by locking the sound. Refusals
 * and truncation are checked through the captured log text as well as the return value.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/sound/SoundTestFixture.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Utilities/Word.h"
#include <cstring>
#include <string>
#include <vector>

namespace
{
    // Little-endian raw samples of a PCM format.
    std::vector<std::uint8_t> RawSamples(audiokit::SoundFormat format, const std::vector<std::int32_t>& values)
    {
        std::vector<std::uint8_t> bytes;
        // Just the low bytes of a value are kept, so a negative number comes out in two's
        // complement at the format's width: -32 becomes E0 in 8 bits, and -1 becomes FF FF FF in
        // 24 bits.
        int width = audiokit::bytesPerSample(format);
        for (std::int32_t value : values)
            for (int b = 0; b < width; ++b)
                bytes.push_back(std::uint8_t((std::uint32_t(value) >> (8 * b)) & 0xFF));
        return bytes;
    }

    // Adds to the base fixture a named clip and helpers that make a sound from integers and read
    // its bytes back.
    struct SoundDataFixture : SoundKitFixture
    {
        SoundDataFixture()
        {
            // The clip must exist before RawSound runs, since it is passed to the manager as the
            // sound's clip. Its name is quoted in the warnings that the tests search for.
            clip = NewTestObject<AudioClip>(true);
            clip->SetName("beep");
        }

        // The values are interleaved, so the frame count is the number of values divided by the
        // channels: 10 values in stereo make 5 frames.
        SoundHandle RawSound(audiokit::SoundFormat format, int channels, const std::vector<std::int32_t>& values,
                             std::uint32_t mode = kSampleMode, std::uint32_t flags = 0)
        {
            audiokit_testing::BankEntry entry;
            entry.type = audiokit::kSoundTypeRaw;
            entry.format = format;
            entry.channels = channels;
            entry.rate = 8000;
            entry.data = RawSamples(format, values);
            // The counter gives each sound of a test its own resource name (raw1, raw2 and so on),
            // so a test can hold several sounds at once.
            StreamedResource resource = WriteResource(Format("raw%d", ++count), audiokit_testing::MakeBank({entry}));
            return manager->GetHandle(resource, 0, mode, flags, clip, false);
        }

        // The sound's bytes as the kit holds them.
        std::vector<std::uint8_t> Bytes(const SoundHandle& handle)
        {
            // The handle must be valid here, because its instance is dereferenced without a check.
            audiokit::Sound* sound = handle.GetInstance()->GetSound();
            unsigned int length = 0;
            sound->getLength(&length, audiokit::kTimeUnitPCMBytes);
            void* p1 = nullptr;
            void* p2 = nullptr;
            unsigned int l1 = 0, l2 = 0;
            std::vector<std::uint8_t> bytes;
            // A sound that cannot be locked yields an empty vector.
            if (sound->lock(0, length, &p1, &p2, &l1, &l2) != audiokit::kOK)
                return bytes;
            // The locked range starts at 0 and ends at the sound's length, so it does not wrap and
            // the first region is the one copied.
            bytes.assign(static_cast<std::uint8_t*>(p1), static_cast<std::uint8_t*>(p1) + l1);
            sound->unlock(p1, p2, l1, l2);
            return bytes;
        }

        AudioClip* clip = nullptr;
        int count = 0;
    };
}

SUITE(SoundDataTests)
{
    // Integer samples are divided by half their range, which is why the lowest value gives exactly
    // -1 while the highest stays just under 1: 127 / 128 in 8 bits.
    TEST_FIXTURE(SoundDataFixture, Reading_ConvertsEachPcmFormatToFloats)
    {
        struct Case
        {
            audiokit::SoundFormat format;
            std::vector<std::int32_t> stored;
            std::vector<float> expected;
        };
        float half;
        std::memcpy(&half, "\x00\x00\x00\x3f", 4);
        // A float sample travels through RawSamples as its 32-bit pattern, so the float case can
        // share the integer vector of the others.
        std::int32_t halfBits;
        std::memcpy(&halfBits, &half, 4);
        const Case cases[] = {
            {audiokit::kSoundFormatPCM8, {-128, 127, 0}, {-1.0f, 127.0f / 128.0f, 0.0f}},
            {audiokit::kSoundFormatPCM16, {-32768, 32767, 16384}, {-1.0f, 32767.0f / 32768.0f, 0.5f}},
            {audiokit::kSoundFormatPCM24, {-8388608, 8388607, -1}, {-1.0f, 8388607.0f / 8388608.0f, -1.0f / 8388608.0f}},
            {audiokit::kSoundFormatPCMFloat, {halfBits, halfBits, 0}, {0.5f, 0.5f, 0.0f}},
        };
        for (const Case& test : cases)
        {
            SoundHandle handle = RawSound(test.format, 1, test.stored);
            REQUIRE CHECK(handle.IsValid());
            // 9 lies outside the range of the expected samples, so a slot that GetData leaves
            // unwritten fails the comparison.
            float out[3] = {9, 9, 9};
            CHECK(SoundHandleAPI::GetData(handle, out, 3, 0));
            // The tolerance is smaller than one 24-bit step (1 / 8388608, about 1.19e-7), so a
            // result that is off by a single step is still caught.
            CHECK_ARRAY_CLOSE(test.expected.data(), out, 3, 1e-7f);
        }
    }

    // Writing multiplies by half the range and clamps. In 8 bits 0.5 gives 64 and -0.25 gives -32,
    // while 1.0 would give 128 and is held at 127, the same as 2.0.
    TEST_FIXTURE(SoundDataFixture, Writing_ScalesAndSaturates_InEveryPcmFormat)
    {
        const float written[] = {0.5f, 1.0f, -1.0f, 2.0f, -0.25f};
        struct Case
        {
            audiokit::SoundFormat format;
            std::vector<std::int32_t> expected;
        };
        const Case cases[] = {
            {audiokit::kSoundFormatPCM8, {64, 127, -128, 127, -32}},
            {audiokit::kSoundFormatPCM16, {16384, 32767, -32768, 32767, -8192}},
            {audiokit::kSoundFormatPCM24, {4194304, 8388607, -8388608, 8388607, -2097152}},
        };
        for (const Case& test : cases)
        {
            SoundHandle handle = RawSound(test.format, 1, std::vector<std::int32_t>(5, 0));
            REQUIRE CHECK(handle.IsValid());
            CHECK(SoundHandleAPI::SetData(handle, written, 5, 0));
            // Compares stored bytes instead of reading back with GetData, so equal and opposite
            // errors in the two conversions cannot cancel out.
            CHECK(Bytes(handle) == RawSamples(test.format, test.expected));
        }
    }

    TEST_FIXTURE(SoundDataFixture, PastTheEnd_WrapsToTheStartInOrder_ForReadingAndWriting)
    {
        // Stereo, 5 frames.
        SoundHandle handle = RawSound(audiokit::kSoundFormatPCM16, 2, std::vector<std::int32_t>(10, 0));
        REQUIRE CHECK(handle.IsValid());
        const float frames[] = {0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f};
        // Three frames from frame 3 of 5 fill frames 3 and 4, then frame 0. The last pair, 0.625
        // and 0.75, therefore lands at the front as 20480 and 24576.
        CHECK(SoundHandleAPI::SetData(handle, frames, 3, 3));
        CHECK(Bytes(handle) == RawSamples(audiokit::kSoundFormatPCM16, {20480, 24576, 0, 0, 0, 0, 4096, 8192, 12288, 16384}));
        float out[6] = {};
        // Reading over the same range has to wrap the same way and return the frames in the order
        // they were written.
        CHECK(SoundHandleAPI::GetData(handle, out, 3, 3));
        CHECK_ARRAY_CLOSE(frames, out, 6, 1e-7f);
    }

    TEST_FIXTURE(SoundDataFixture, TooManyFrames_AreCutToTheSoundWithAWarning)
    {
        SoundHandle handle = RawSound(audiokit::kSoundFormatPCM16, 1, std::vector<std::int32_t>(4, 0));
        REQUIRE CHECK(handle.IsValid());
        const float in[6] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
        {
            // The inner block ends this capture before the read below starts its own.
            logtest::LogCapture log;
            CHECK(SoundHandleAPI::SetData(handle, in, 6, 0));
            CHECK(log.Text().find("Data too long to fit the audioclip: beep. 2 sample(s) discarded") != std::string::npos);
        }
        float out[6] = {9, 9, 9, 9, 9, 9};
        logtest::LogCapture log;
        CHECK(SoundHandleAPI::GetData(handle, out, 6, 0));
        // The two warnings count different things: the write reports the 2 samples it dropped, the
        // read the 4 it delivered. Both calls still succeed.
        CHECK(log.Text().find("Data longer than the AudioClip: beep. 4 sample(s) copied") != std::string::npos);
        CHECK_EQUAL(0.5f, out[3]);
        // Index 3 is the last sample of the sound; from index 4 on the caller's buffer must stay
        // untouched.
        CHECK_EQUAL(9.0f, out[4]);
    }

    TEST_FIXTURE(SoundDataFixture, RefusedSounds_NameWhyAndChangeNothing)
    {
        SoundHandle shared = RawSound(audiokit::kSoundFormatPCM16, 1, {1, 2, 3, 4}, kSampleMode, kSoundShareable);
        SoundHandle pcm32 = RawSound(audiokit::kSoundFormatPCM32, 1, {1, 2, 3, 4});
        SoundHandle plain = RawSound(audiokit::kSoundFormatPCM16, 1, {1, 2, 3, 4});
        struct Case
        {
            const SoundHandle* handle;
            bool write;
            std::uint32_t offset;
            const char* message;
        };
        // Offset 4 equals the length of the 4-frame sound and is the first one refused. 0xFFFFFFF0
        // doubled for 16-bit samples is 0x1FFFFFFE0, which no longer fits 32 bits, so the check
        // must not rely on a wrapped byte position. PCM32 is refused under the message for
        // compressed samples.
        const Case cases[] = {
            {&shared, true, 0, "Cannot set data on shared sample"},
            {&pcm32, false, 0, "Cannot get data on compressed samples."},
            {&pcm32, true, 0, "Cannot set data on compressed samples."},
            {&plain, true, 4, "is past the end of the AudioClip: beep"},
            {&plain, false, 0xFFFFFFF0u, "is past the end of the AudioClip: beep"},
        };
        for (const Case& test : cases)
        {
            REQUIRE CHECK(test.handle->IsValid());
            // Taken before the call so that a refused write can be shown to leave the samples as
            // they were.
            std::vector<std::uint8_t> before = Bytes(*test.handle);
            float data[2] = {0.5f, 0.5f};
            logtest::LogCapture log;
            bool done = test.write ? SoundHandleAPI::SetData(*test.handle, data, 2, test.offset)
                                   : SoundHandleAPI::GetData(*test.handle, data, 2, test.offset);
            CHECK(!done);
            CHECK(log.Text().find(test.message) != std::string::npos);
            CHECK(Bytes(*test.handle) == before);
        }
    }

    TEST_FIXTURE(SoundDataFixture, StreamedSounds_CannotBeReadOrWritten)
    {
        // The mode replaces the default sample mode, which makes this a stream; the frame count
        // and offset used below would otherwise be in range.
        SoundHandle stream = RawSound(audiokit::kSoundFormatPCM16, 1, std::vector<std::int32_t>(64, 0),
                                      audiokit::kModeSoftware | audiokit::kModeCreateStream);
        REQUIRE CHECK(stream.IsValid());
        float data[2] = {};
        logtest::LogCapture log;
        CHECK(!SoundHandleAPI::GetData(stream, data, 2, 0));
        CHECK(!SoundHandleAPI::SetData(stream, data, 2, 0));
        CHECK(log.Text().find("Cannot get data from streamed samples.") != std::string::npos);
        CHECK(log.Text().find("Cannot set data on streamed samples.") != std::string::npos);
    }

    TEST_FIXTURE(SoundDataFixture, Properties_AnswerOnlyForLoadedSounds)
    {
        // 16 values in 2 channels are 8 frames, and 8 frames at 8000 per second last 1 ms.
        SoundHandle handle = RawSound(audiokit::kSoundFormatPCM16, 2, std::vector<std::int32_t>(16, 0));
        CHECK_EQUAL(8u, SoundHandleAPI::GetLengthPCM(handle));
        CHECK_EQUAL(2, SoundHandleAPI::GetNumChannels(handle));
        CHECK_EQUAL(16, SoundHandleAPI::GetBitsPerSample(handle));
        CHECK_EQUAL(8000.0f, SoundHandleAPI::GetFrequency(handle));
        CHECK_EQUAL(1.0f, SoundHandleAPI::GetLengthMS(handle));
        // A default handle has no record, so the queries must answer zero without reaching for an
        // instance, also when asked for the whole ring.
        SoundHandle empty;
        CHECK_EQUAL(0u, SoundHandleAPI::GetLengthPCM(empty));
        CHECK_EQUAL(0.0f, SoundHandleAPI::GetFrequency(empty));
        CHECK_EQUAL(0u, SoundHandleAPI::GetMemoryInfo(empty, true));
    }
}
