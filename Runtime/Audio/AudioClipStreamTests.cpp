// Clips that play a download, a movie's PCM queue or generated samples.
#include <UnitTest++/UnitTest++.h>
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"
#include "Runtime/AssetBundles/WWW.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioClipLegacyData.h"
#include "Runtime/Audio/AudioTestFixtures.h"
#include "Runtime/Audio/MovieAudioHooks.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstring>
#include <string>
#include <vector>

namespace
{
    // A download whose bytes arrive when the test says so.
    class ArrivingDownload : public WWW
    {
    public:
        // All the bytes are held from the start; m_Arrived alone decides how many of them count as
        // downloaded.
        ArrivingDownload(const char* url, std::vector<std::uint8_t> bytes) : WWW(Hash128(), 0), m_URL(url), m_Bytes(std::move(bytes)) {}

        // Changes the count and the progress together under the lock the clip's download callbacks
        // take, so none of them pairs a new count with an old progress. The two are independent,
        // which lets a test pose any size estimate. A count above the real size is cut to it.
        void Arrive(size_t count, float progress)
        {
            LockPartialData();
            m_Arrived = std::min(count, m_Bytes.size());
            m_Progress = progress;
            UnlockPartialData();
        }
        // Passes exactly 1.0f, the value IsDownloadingDone compares against and the one a download
        // that is not streamed waits for.
        void Finish() { Arrive(m_Bytes.size(), 1.0f); }

        const std::uint8_t* GetData() override { return m_Bytes.data(); }
        size_t GetSize() override { return m_Bytes.size(); }
        void Cancel() override {}
        float GetProgress() override { return m_Progress; }
        const char* GetUrl() override { return m_URL.c_str(); }
        bool HasDownloadedOrMayBlock() override { return IsDownloadingDone(); }
        void BlockUntilDone() override {}
        bool IsDownloadingDone() override { return m_Progress == 1.0f; }
        // Hands out the whole buffer whatever has arrived, so a reader must keep to
        // GetPartialSize.
        const std::uint8_t* GetPartialData() override { return m_Bytes.data(); }
        size_t GetPartialSize() override { return m_Arrived; }

    private:
        // Private, so that a test cannot delete a download or put it on the stack: it goes through
        // Release, once the clips that retained it have let go.
        ~ArrivingDownload() override = default;
        std::string m_URL;
        std::vector<std::uint8_t> m_Bytes;
        size_t m_Arrived = 0;
        float m_Progress = 0.0f;
    };

    // A movie of two seconds of 22050 Hz stereo; remembers the clips it was told to forget.
    AudioClip* s_ForgottenClip = nullptr;
    // A variable, because the hooks are lambdas without captures and cannot hold a count
    // themselves. A test that changes it must set it back to 2 for the tests that follow.
    int s_FakeMovieChannels = 2;
    const MovieAudioHooks kFakeMovie = {
        [](const MoviePlayback*) { return 22050; },
        [](const MoviePlayback*) { return s_FakeMovieChannels; },
        [](const MoviePlayback*) { return 2.0; },
        [](MoviePlayback*, AudioClip* clip) { s_ForgottenClip = clip; },
        nullptr,
    };

    struct ClipStreamFixture : audiotest::AudioManagerFixture
    {
        ClipStreamFixture() { manager = Start(1024); }
        // Gives back the fixture's own reference to each download. A clip that plays one has
        // retained it separately.
        ~ClipStreamFixture() override
        {
            for (ArrivingDownload* download : downloads)
                download->Release();
        }

        AudioClip& NewClip() { return *NewTestObject<AudioClip>(true); }

        // The fixture keeps the reference, so a test must not release the pointer it gets.
        ArrivingDownload* NewDownload(const char* url, std::vector<std::uint8_t> bytes = {})
        {
            downloads.push_back(new ArrivingDownload(url, std::move(bytes)));
            return downloads.back();
        }

        std::vector<std::uint8_t> SineWav(int frames)
        {
            // 16-bit mono: 22050 frames make one second and 44100 bytes of samples, plus the
            // header.
            return audiokit_testing::MakeWav(1, 22050, 16, audiokit_testing::SineFrames(1, 22050, std::uint64_t(frames), 440.0f, 0.5f));
        }

        AudioManager* manager = nullptr;
        std::vector<ArrivingDownload*> downloads;
    };
}

SUITE(AudioClipStreamTests)
{
    TEST_FIXTURE(ClipStreamFixture, InitStream_RefusesTypesItCannotPlayFromTheURL)
    {
        REQUIRE CHECK(manager->GetFMODSystem() != nullptr);
        struct Case
        {
            const char* url;
            bool stream;
            int type;
            bool accepted;
            const char* message;
        };
        // Type 0 means that the extension decides. "MP3" in capitals is reported as 'mp3', which
        // shows the extension is lowered first. The two tune.xm rows differ in streaming alone,
        // and the last row names its type, so the missing extension does not matter.
        const Case cases[] = {
            {"http://host/song.MP3", true, 0, false, "Streaming of 'mp3' on this platform is not supported"},
            {"http://host/song.mp2", false, 0, false, "Streaming of 'mp2' on this platform is not supported"},
            {"http://host/noextension", false, 0, false,
             "Unable to determine the audio type from the URL (http://host/noextension) . Please specify the type."},
            {"http://host/tune.xm", true, 0, false,
             "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can play."},
            {"http://host/tune.xm", false, 0, true, nullptr},
            {"http://host/noextension", true, audiokit::kSoundTypeOggVorbis, true, nullptr},
        };
        for (const Case& test : cases)
        {
            AudioClip& clip = NewClip();
            logtest::LogCapture capture;
            // These downloads hold no bytes, so the answer rests on the URL, the type and the
            // stream flag. True means accepted, not opened.
            CHECK_EQUAL(test.accepted, clip.InitStream(NewDownload(test.url), nullptr, test.stream, false, test.type));
            if (test.message != nullptr)
                CHECK(capture.Text().find(test.message) != std::string::npos);
        }
    }

    TEST_FIXTURE(ClipStreamFixture, DownloadNotStreamed_PlaysOnlyOnceItIsComplete)
    {
        AudioClip& clip = NewClip();
        ArrivingDownload* download = NewDownload("http://host/clip.wav", SineWav(22050));
        // Enough for the header and some samples, to show that a file that could be parsed still
        // waits when it is not streamed.
        download->Arrive(1000, 0.02f);
        REQUIRE CHECK(clip.InitStream(download, nullptr, false, false, 0));
        CHECK_EQUAL(static_cast<AudioClip*>(&clip), download->GetAudioClip());
        CHECK(!clip.ReadyToPlay());
        // InitStream succeeded without a sound, because CreateLegacySound gives an empty handle
        // until the progress is exactly 1.
        CHECK(!clip.GetSoundHandle().IsValid());

        download->Finish();
        // ReadyToPlay does the opening itself, so the counts below are valid only after this call.
        CHECK(clip.ReadyToPlay());
        CHECK_EQUAL(22050u, clip.GetSampleCount());
        CHECK_EQUAL(1, clip.GetChannelCount());
        CHECK_EQUAL(22050, clip.GetFrequency());
        CHECK_CLOSE(1.0f, clip.GetLengthSec(), 1e-3f);

        // The clip lets go of its download when it goes.
        clip.MainThreadCleanup();
        CHECK(download->GetAudioClip() == nullptr);
    }

    TEST_FIXTURE(ClipStreamFixture, StreamedDownload_OpensOnceDataArrives)
    {
        AudioClip& clip = NewClip();
        ArrivingDownload* download = NewDownload("http://host/clip.wav", SineWav(22050));
        REQUIRE CHECK(clip.InitStream(download, nullptr, true, false, 0));
        // Nothing has arrived: the kit's open is told "not yet".
        CHECK(!clip.ReadyToPlay());
        CHECK_EQUAL(int(audiokit::kErrNotReady), manager->GetLastFMODErrorResult());
        const size_t total = download->GetSize();
        // The progress is the true share, 30000 of a little over 44100 bytes, so the size
        // estimated on opening comes out close to the real one.
        download->Arrive(30000, float(30000.0 / double(total)));
        CHECK(clip.ReadyToPlay());
        CHECK(clip.GetSoundHandle().IsValid());
    }

    TEST_FIXTURE(ClipStreamFixture, DownloadCallbacks_EstimateReadAndSeekInsideWhatArrived)
    {
        ArrivingDownload* download = NewDownload("http://host/a.wav", std::vector<std::uint8_t>(5000, 7));
        // The callbacks cast the name straight back to WWW*. The pointer must therefore be turned
        // into a WWW* first; casting from the derived class directly would not be sure to give the
        // same address.
        const char* name = reinterpret_cast<const char*>(static_cast<WWW*>(download));
        std::uint64_t size = 0;
        void* handle = nullptr;
        void* file = nullptr;
        // Nothing yet, then data without progress: not ready (no size to estimate from).
        CHECK_EQUAL(int(audiokit::kErrNotReady), int(AudioClip::WWWOpen(name, 0, &size, &handle, &file)));
        download->Arrive(1000, 0.0f);
        CHECK_EQUAL(int(audiokit::kErrNotReady), int(AudioClip::WWWOpen(name, 0, &size, &handle, &file)));
        CHECK_EQUAL(int(audiokit::kErrInvalidParam), int(AudioClip::WWWOpen(nullptr, 0, &size, &handle, &file)));

        download->Arrive(1000, 0.25f);
        REQUIRE CHECK_EQUAL(int(audiokit::kOK), int(AudioClip::WWWOpen(name, 0, &size, &handle, &file)));
        // 1000 bytes at a quarter of the way give 1000 / 0.25 = 4000, although the download really
        // has 5000.
        CHECK_EQUAL(4000u, size);

        std::uint8_t buffer[800];
        unsigned int got = 0;
        CHECK_EQUAL(int(audiokit::kOK), int(AudioClip::WWWRead(handle, buffer, 800, &got, file)));
        CHECK_EQUAL(800u, got);
        // At the edge of what arrived, while more is coming: not yet.
        CHECK_EQUAL(int(audiokit::kErrNotReady), int(AudioClip::WWWRead(handle, buffer, 800, &got, file)));
        // The 200 bytes that were left are handed over even with the "not ready" result, and the
        // position moves on to 1000.
        CHECK_EQUAL(200u, got);
        // 1001 is one past what has arrived, while 1000, the edge itself, is allowed.
        CHECK_EQUAL(int(audiokit::kErrFileCouldNotSeek), int(AudioClip::WWWSeek(handle, 1001, file)));
        CHECK_EQUAL(int(audiokit::kOK), int(AudioClip::WWWSeek(handle, 1000, file)));

        // The estimate bounds seeks even once more has arrived.
        download->Finish();
        CHECK_EQUAL(int(audiokit::kErrFileCouldNotSeek), int(AudioClip::WWWSeek(handle, size + 1, file)));
        CHECK_EQUAL(int(audiokit::kOK), int(AudioClip::WWWSeek(handle, size, file)));
        // The estimate does not bound reads: from 4000 the full 800 bytes come, since 5000 have
        // arrived by now.
        CHECK_EQUAL(int(audiokit::kOK), int(AudioClip::WWWRead(handle, buffer, 800, &got, file)));
        CHECK_EQUAL(int(audiokit::kOK), int(AudioClip::WWWClose(handle, file)));

        // A complete download: reading past its last byte is the end of the file.
        REQUIRE CHECK_EQUAL(int(audiokit::kOK), int(AudioClip::WWWOpen(name, 0, &size, &handle, &file)));
        // With progress 1 the estimate is the exact size. Opening again made a new record that
        // starts at position 0.
        CHECK_EQUAL(5000u, size);
        CHECK_EQUAL(int(audiokit::kOK), int(AudioClip::WWWSeek(handle, 5000, file)));
        CHECK_EQUAL(int(audiokit::kErrFileEOF), int(AudioClip::WWWRead(handle, buffer, 800, &got, file)));
        CHECK_EQUAL(0u, got);
        CHECK_EQUAL(int(audiokit::kErrInvalidParam), int(AudioClip::WWWRead(nullptr, buffer, 8, &got, file)));
        CHECK_EQUAL(int(audiokit::kOK), int(AudioClip::WWWClose(handle, file)));
        CHECK_EQUAL(int(audiokit::kErrInvalidParam), int(AudioClip::WWWClose(nullptr, nullptr)));
    }

    TEST_FIXTURE(ClipStreamFixture, DownloadCallbacks_SizeEstimateIsNotCutTo32Bits)
    {
        ArrivingDownload* download = NewDownload("http://host/big.wav", std::vector<std::uint8_t>(1000000, 1));
        // 1000000 bytes at a progress of 0.0001 estimate to 10^10, more than twice what 32 bits
        // can count.
        download->Arrive(1000000, 1.0e-4f);
        std::uint64_t size = 0;
        void* handle = nullptr;
        void* file = nullptr;
        REQUIRE CHECK_EQUAL(int(audiokit::kOK),
                            int(AudioClip::WWWOpen(reinterpret_cast<const char*>(static_cast<WWW*>(download)), 0, &size, &handle, &file)));
        CHECK(size > 0xFFFFFFFFull);
        // 0.0001 is not exact as a float, so the estimate may be off by up to a thousandth.
        CHECK_CLOSE(1.0e10, double(size), 1.0e7);
        // Frees the record that WWWOpen allocated.
        AudioClip::WWWClose(handle, file);
    }

    // The kit's largest read and one more block fit; a request longer than
    // the queue waits, unless the movie queued its last sound.
    // Three of the decoder's blocks wait for the kit (a fourth would make
    // 65536 > 65535); a movie whose read of 4096 frames is larger than three
    // blocks (7 or 8 channels) gets room for the read, or it could never play.
    TEST_FIXTURE(ClipStreamFixture, MovieQueue_HoldsThreeBlocksOrTheLargestRead_AndHandsOutWholeRequests)
    {
        struct Case
        {
            int channels;
            size_t blocks;
        };
        // A read takes 4096 * 2 * channels bytes. With 6 channels that is 49152, exactly three
        // blocks, and the limit stays 65535. With 7 it is 57344 and the limit becomes 73727; with
        // 8 it is 65536 and the limit 81919, one byte short of a fifth block.
        const Case cases[] = {{1, 3}, {2, 3}, {6, 3}, {7, 4}, {8, 4}};
        // Installed before the clip gets its movie, because SetMoviePlayback and QueueAudioData
        // ask the hooks for the channel count.
        ScopedHook<const MovieAudioHooks*> fakeMovie(gMovieAudioHooks, &kFakeMovie);
        MoviePlayback* movie = reinterpret_cast<MoviePlayback*>(&s_ForgottenClip); // any address names the fake
        for (const Case& c : cases)
        {
            s_FakeMovieChannels = c.channels;
            AudioClip& clip = NewClip();
            clip.SetMoviePlayback(movie);
            std::vector<std::uint8_t> block(16384);
            for (size_t i = 0; i < c.blocks; ++i)
            {
                // Each block is filled with its own number, so that the reads below can tell which
                // block a byte came from.
                std::memset(block.data(), int(i + 1), block.size());
                CHECK(clip.QueueAudioData(block.data(), 16384));
            }
            CHECK(!clip.QueueAudioData(block.data(), 16384));
            CHECK_EQUAL(c.blocks * 16384, clip.GetQueuedAudioBytes());
            // The kit's largest read can be met.
            CHECK(clip.GetQueuedAudioBytes() >= size_t(4096) * 2 * size_t(c.channels));

            // One block larger than the full queue, so that asking for all of it asks for too
            // much.
            std::vector<std::uint8_t> out(16384 * (c.blocks + 1), 0);
            void* destination = out.data();
            // More than is queued: refused, and the queue stays as it was.
            CHECK(!clip.GetQueuedAudioData(&destination, std::uint32_t(out.size())));
            CHECK_EQUAL(0, out[0]);
            CHECK(clip.GetQueuedAudioData(&destination, 16384));
            CHECK_EQUAL(1, out[0]);
            CHECK_EQUAL(1, out[16383]);
            // After the kit took a block, a further block fits.
            CHECK(clip.QueueAudioData(block.data(), 16384));
            CHECK(!clip.QueueAudioData(block.data(), 16384));
            // Takes the first byte of block 2 and leaves the queue one byte short of full blocks.
            CHECK(clip.GetQueuedAudioData(&destination, 1));
            CHECK_EQUAL(2, out[0]);

            // The last part: the rest, then silence up to the request.
            clip.EndQueuedAudio();
            // Filled with 9 so that the zeros found below must have been written as silence.
            std::memset(out.data(), 9, out.size());
            CHECK(clip.GetQueuedAudioData(&destination, std::uint32_t(out.size())));
            CHECK_EQUAL(2, out[0]);
            // The refill above still carried the last block's number. With 3 blocks, 49151 bytes
            // were left: the last of them, at 49150, is a 3, and silence starts at 49151.
            CHECK_EQUAL(int(c.blocks), out[c.blocks * 16384 - 2]);
            CHECK_EQUAL(0, out[c.blocks * 16384 - 1]);
            CHECK_EQUAL(0, out[out.size() - 1]);
            CHECK_EQUAL(size_t(0), clip.GetQueuedAudioBytes());
            // The end is still marked, but an empty queue has no last part to play, so the request
            // is refused.
            CHECK(!clip.GetQueuedAudioData(&destination, 1));

            // New sound ends the end; clearing does too.
            CHECK(clip.QueueAudioData(block.data(), 2));
            // Two bytes cannot meet three. Had queueing not lifted the end mark, this would have
            // been padded and accepted.
            CHECK(!clip.GetQueuedAudioData(&destination, 3));
            clip.EndQueuedAudio();
            clip.ClearQueue();
            CHECK(clip.QueueAudioData(block.data(), 2));
            CHECK(!clip.GetQueuedAudioData(&destination, 3));
            // Done while the fake hooks are installed, since the cleanup tells the movie to forget
            // the clip.
            clip.MainThreadCleanup();
        }
        // The variable outlives this test, and the movie clip test expects stereo.
        s_FakeMovieChannels = 2;
    }

    TEST_FIXTURE(ClipStreamFixture, MovieClip_TheKitReadsTheQueueInWholeRequests)
    {
        ScopedHook<const MovieAudioHooks*> fakeMovie(gMovieAudioHooks, &kFakeMovie);
        // Cleared so that the check at the end cannot pass on a clip that an earlier test left
        // here.
        s_ForgottenClip = nullptr;
        AudioClip& clip = NewClip();
        MoviePlayback* movie = reinterpret_cast<MoviePlayback*>(&s_ForgottenClip); // any address names the fake
        clip.SetMoviePlayback(movie);
        CHECK(clip.GetMovie() == movie);
        // Opens the kit's sound; the instance used below does not exist before this.
        REQUIRE CHECK(clip.ReadyToPlay());
        CHECK_EQUAL(2, clip.GetChannelCount());
        CHECK_EQUAL(22050, clip.GetFrequency());
        CHECK_EQUAL(16, clip.GetBitsPerSample());
        // 88200, twice the 44100 frames that two seconds at 22050 Hz hold, while the length still
        // reads 2 seconds.
        CHECK_EQUAL(2u * 2u * 22050u, clip.GetSampleCount());
        CHECK_CLOSE(2.0f, clip.GetLengthSec(), 1e-6f);

        audiokit::Sound* sound = clip.GetSoundHandle().GetInstance()->GetSound();
        REQUIRE CHECK(sound != nullptr);
        std::vector<std::uint8_t> block(16384), read(16384, 0);
        // 7 is odd, so the bytes run through all 256 values before they repeat, and a shifted copy
        // would not match.
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = std::uint8_t(i * 7);
        // Calls the callback directly, as the kit does. An empty queue answers "not ready".
        CHECK_EQUAL(int(audiokit::kErrNotReady), int(AudioClip::moviepcmread(sound, read.data(), 16384)));
        REQUIRE CHECK(clip.QueueAudioData(block.data(), 16384));
        CHECK_EQUAL(int(audiokit::kOK), int(AudioClip::moviepcmread(sound, read.data(), 16384)));
        CHECK(read == block);
        CHECK_EQUAL(int(audiokit::kErrFileNotFound), int(AudioClip::moviepcmread(nullptr, read.data(), 4)));

        clip.MainThreadCleanup();
        CHECK_EQUAL(&clip, s_ForgottenClip);
        CHECK(clip.GetMovie() == nullptr);
    }

    TEST_FIXTURE(ClipStreamFixture, QueueOnAClipWithoutBlock_LogsAndRefuses)
    {
        // Given no download, movie or generated sound, so the clip has no LegacyData for the calls
        // below to use.
        AudioClip& clip = NewClip();
        std::uint8_t byte = 0;
        logtest::LogCapture capture;
        CHECK(!clip.QueueAudioData(&byte, 1));
        CHECK(capture.Text().find("Trying to call bool AudioClip::QueueAudioData(void *, unsigned int) on non-legacy AudioClip!") !=
              std::string::npos);
        CHECK(clip.GetMoviePlayback() == nullptr);
        CHECK(capture.Text().find("MoviePlayback *AudioClip::GetMoviePlayback() const") != std::string::npos);
    }

    TEST_FIXTURE(ClipStreamFixture, GeneratedClip_ByteLengthAndModeFollowTheStreamChoice)
    {
        struct Case
        {
            bool stream;
            std::uint32_t mode;
        };
        // The modes differ only in the choice between a stream and a whole sample; the other flags
        // are common to both.
        const Case cases[] = {{true, 0x4D2}, {false, 0x552}};
        for (const Case& test : cases)
        {
            AudioClip& clip = NewClip();
            REQUIRE CHECK(clip.CreateUserSound("generated", 44100, 2, 44100, test.stream));
            SoundHandle::Instance* instance = clip.GetSoundHandle().GetInstance();
            REQUIRE CHECK(instance != nullptr);
            CHECK_EQUAL(test.mode, instance->GetMode());
            CHECK_EQUAL(std::string("generated"), std::string(clip.GetName()));
            CHECK_EQUAL(44100u, clip.GetSampleCount());
            CHECK_EQUAL(2, clip.GetChannelCount());
            CHECK_EQUAL(32, clip.GetBitsPerSample());
            unsigned int bytes = 0;
            instance->GetSound()->getLength(&bytes, audiokit::kTimeUnitPCMBytes);
            // 44100 frames * 2 channels * 4 bytes a float = 352800.
            CHECK_EQUAL(352800u, bytes);
            CHECK(clip.ReadyToPlay());
        }
    }

    TEST_FIXTURE(ClipStreamFixture, GeneratedClip_RefusesFormatsTheKitCannotHold)
    {
        struct Case
        {
            int channels, frequency;
            std::uint32_t frames;
        };
        // Each row breaks a single rule and is otherwise valid. The order here is channels,
        // frequency, frames, while CreateUserSound takes the frames first.
        const Case cases[] = {{0, 44100, 10}, {9, 44100, 10}, {70000, 44100, 10}, {-1, 44100, 10}, {2, 0, 10}, {2, -5, 10}, {2, 44100, 0}};
        for (const Case& test : cases)
        {
            AudioClip& clip = NewClip();
            logtest::LogCapture capture;
            CHECK(!clip.CreateUserSound("bad", test.frames, test.channels, test.frequency, false));
            CHECK(capture.Text().find("AudioClip.Create failed") != std::string::npos);
            // The refusal comes before the clip is changed, so no sound was made.
            CHECK(!clip.GetSoundHandle().IsValid());
        }
    }
}
