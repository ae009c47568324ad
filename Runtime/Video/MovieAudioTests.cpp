// Movies whose sound plays through an audio source on the kit's stepped
// WAV writer: the movie decodes only what the channel takes, in whole
// sample frames, and ends when its data is played.
#include <UnitTest++/UnitTest++.h>
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"
#include "Runtime/Audio/AudioSourceTestFixture.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Video/MovieTexture.h"
#include "Runtime/Video/testing/MovieTestEncoder.h"
#include "Runtime/Video/VideoModuleHooks.h"
#include "Runtime/Video/VideoTestFixture.h"
#include <algorithm>
#include <cmath>

namespace
{
    // Sound only: no picture.
    movietest::MoviePlan SoundOnlyPlan(int channels, int sampleFrames)
    {
        movietest::MoviePlan plan;
        plan.width = 0;
        plan.height = 0;
        plan.channels = channels;
        plan.rate = 48000;
        plan.sampleFrames = sampleFrames;
        return plan;
    }

    struct MovieAudioFixture : audiotest::AudioSourceFixture
    {
        MovieAudioFixture() : gfx(&device, &device) { InstallVideoModuleHooks(); }
        ~MovieAudioFixture() override
        {
            for (MovieTexture* texture : movies)
                DestroySingleObject(texture);
        }

        MovieTexture& NewMovie(const std::vector<std::uint8_t>& bytes, AudioClip*& clip)
        {
            MovieTexture* texture = videotest::NewMovieTexture(*this, false);
            movies.push_back(texture);
            texture->SetMovieData(bytes.data(), bytes.size());
            texture->AwakeFromLoad(kAwakeDefault);
            clip = NewTestObject<AudioClip>(false);
            clips.push_back(clip);
            texture->SetMovieAudioClip(clip);
            return *texture;
        }

        // A source that plays the clip, as a game's would.
        AudioSource& PlayingSource(AudioClip* clip)
        {
            AudioSource& source = NewSource();
            source.SetAudioClip(clip);
            source.Play();
            return source;
        }

        // Frames of the player: video textures, one mixed block, audio update.
        // The most sound the movie's clip held waiting is kept.
        int RunUntilTheMovieEnds(MovieTexture& texture, AudioManager& manager, int limit)
        {
            audiokit::System* system = manager.GetFMODSystem();
            AudioClip* clip = texture.GetMovieAudioClip();
            int frames = 0;
            for (; frames < limit && texture.IsMoviePlaying(); ++frames)
            {
                BaseVideoTexture::UpdateVideoTextures();
                if (clip != nullptr)
                    mostQueued = std::max(mostQueued, clip->GetQueuedAudioBytes());
                system->stepOutput(1);
                manager.Update();
                manager.UpdateSoundManager();
            }
            return frames;
        }

        size_t mostQueued = 0;

        GfxDeviceRecording device;
        ScopedGfxDeviceForTests gfx;
        std::vector<MovieTexture*> movies;
    };
}

SUITE(MovieAudioTests)
{
    // 16384 bytes never hold a whole number of 6-channel frames: the block
    // counts as full once no further frame fits, and the movie still ends.
    TEST_FIXTURE(MovieAudioFixture, SixChannelSound_PlaysToItsEnd)
    {
        AudioManager* manager = StartKit(1024);
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        AudioClip* clip = nullptr;
        MovieTexture& texture = NewMovie(movietest::EncodeMovie(SoundOnlyPlan(6, 24000)), clip);
        REQUIRE CHECK(texture.IsLoaded());
        CHECK_EQUAL(6, texture.GetMoviePlayback().GetMovieAudioChannelCount());
        PlayingSource(clip);
        CHECK(texture.GetMoviePlayback().IsAudioChannelLive());
        texture.Play();
        const int frames = RunUntilTheMovieEnds(texture, *manager, 500);
        CHECK(!texture.IsMoviePlaying());
        CHECK(frames < 500);
        // Blocks of 1365 whole frames reached the clip, then the last frames.
        CHECK_EQUAL(24000, int(texture.GetMoviePlayback().GetQueuedSampleFrames()));
    }

    // Every channel count the decoder gives: the movie ends, and the kit's
    // reads of 4096 frames take all of its sound, the last part included.
    TEST_FIXTURE(MovieAudioFixture, SoundOfOneToEightChannels_IsReadToItsEndAndTheMovieEnds)
    {
        AudioManager* manager = StartKit(1024);
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        audiokit::System* system = manager->GetFMODSystem();
        for (int channels = 1; channels <= 8; ++channels)
        {
            AudioClip* clip = nullptr;
            MovieTexture& texture = NewMovie(movietest::EncodeMovie(SoundOnlyPlan(channels, 10000)), clip);
            REQUIRE CHECK(texture.IsLoaded());
            AudioSource& source = PlayingSource(clip);
            texture.Play();
            const int frames = RunUntilTheMovieEnds(texture, *manager, 300);
            CHECK_EQUAL(channels, texture.GetMoviePlayback().GetMovieAudioChannelCount());
            CHECK(frames < 300);
            CHECK_EQUAL(10000, int(texture.GetMoviePlayback().GetQueuedSampleFrames()));
            // The kit's streaming thread takes the rest on its next rounds.
            for (int step = 0; step < 200 && clip->GetQueuedAudioBytes() > 0; ++step)
            {
                system->stepOutput(1);
                manager->Update();
            }
            CHECK_EQUAL(size_t(0), clip->GetQueuedAudioBytes());
            source.Stop(true);
        }
    }

    // The movie's clip holds at most 65535 bytes of sound waiting for the
    // kit; where the kit reads more at once (7 or 8 channels, 4096 frames)
    // it holds that read and all but a byte of one more block.
    TEST_FIXTURE(MovieAudioFixture, SoundWaitingForTheKit_IsBoundByTheLargestRead)
    {
        AudioManager* manager = StartKit(1024);
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        for (int channels : {2, 6, 7, 8})
        {
            AudioClip* clip = nullptr;
            MovieTexture& texture = NewMovie(movietest::EncodeMovie(SoundOnlyPlan(channels, 40000)), clip);
            REQUIRE CHECK(texture.IsLoaded());
            AudioSource& source = PlayingSource(clip);
            texture.Play();
            mostQueued = 0;
            CHECK(RunUntilTheMovieEnds(texture, *manager, 500) < 500);
            const size_t bound = channels <= 6 ? 65535 : size_t(4096) * 2 * size_t(channels) + 16383;
            CHECK(mostQueued <= bound);
            CHECK(mostQueued >= size_t(4096) * 2 * size_t(channels));
            CHECK_EQUAL(40000, int(texture.GetMoviePlayback().GetQueuedSampleFrames()));
            source.Stop(true);
        }
    }

    // Eight channels: the kit's reads of 4096 frames are the largest, and
    // each must find its sound queued while the movie plays, or the sound
    // stutters, silence between its parts, and plays on long after the
    // movie. Every channel carries the same sine, so the mix to two
    // channels cancels none of it.
    TEST_FIXTURE(MovieAudioFixture, EightChannelSound_IsHeardWithoutGapsToItsEnd)
    {
        AudioManager* manager = StartKit(1024, "movie8.wav");
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        const int kFrames = 48000;
        movietest::MoviePlan plan = SoundOnlyPlan(8, kFrames);
        plan.sample = [](int frame, int) { return 0.4F * float(std::sin(2.0 * M_PI * 200.0 * frame / 48000.0)); };
        AudioClip* clip = nullptr;
        MovieTexture& texture = NewMovie(movietest::EncodeMovie(plan), clip);
        REQUIRE CHECK(texture.IsLoaded());
        REQUIRE CHECK_EQUAL(8, texture.GetMoviePlayback().GetMovieAudioChannelCount());
        AudioSource& source = NewSource();
        source.SetAudioClip(clip);
        source.SetSpatialBlendMix(0.0f);
        source.Play();
        texture.Play();
        CHECK(RunUntilTheMovieEnds(texture, *manager, 1000) < 1000);
        CHECK_EQUAL(kFrames, int(texture.GetMoviePlayback().GetQueuedSampleFrames()));
        audiokit::System* system = manager->GetFMODSystem();
        for (int i = 0; i < 60; ++i)
        {
            system->stepOutput(1);
            manager->Update();
            manager->UpdateSoundManager();
        }
        CloseKit();

        int channels = 0;
        const std::vector<float> mixed = audiokit_testing::ReadFloatWav(output.driverData, &channels);
        REQUIRE CHECK_EQUAL(2, channels);
        // Spans of 256 frames, heard when they hold sound.
        const size_t kSpan = 256;
        std::vector<bool> heard;
        for (size_t start = 0; (start + kSpan) * 2 <= mixed.size(); start += kSpan)
        {
            float loudest = 0.0F;
            for (size_t i = start * 2; i < (start + kSpan) * 2; ++i)
                loudest = std::max(loudest, std::fabs(mixed[i]));
            heard.push_back(loudest > 0.05F);
        }
        const int movieSpans = kFrames / int(kSpan);
        const int heardSpans = int(std::count(heard.begin(), heard.end(), true));
        const auto first = std::find(heard.begin(), heard.end(), true);
        const auto last = std::find(heard.rbegin(), heard.rend(), true).base();
        const int lasting = first < last ? int(last - first) : 0;
        // A span at each end may hold only part of the sound.
        CHECK_CLOSE(movieSpans, heardSpans, 2);
        // From its first span to its last, a few silent spans at most: the
        // stepped output may mix before the kit's streaming thread has moved
        // the next block over.
        CHECK_CLOSE(movieSpans, lasting, movieSpans / 8);
    }

    // The source's channel drives the movie's clock; Stop detaches it.
    TEST_FIXTURE(MovieAudioFixture, StereoSound_ClockFollowsTheChannel_StopDetachesIt)
    {
        AudioManager* manager = StartKit(1024);
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        movietest::MoviePlan plan;
        plan.width = 32;
        plan.height = 32;
        plan.frames = 10;
        plan.fps = 10;
        plan.channels = 2;
        plan.rate = 48000;
        AudioClip* clip = nullptr;
        MovieTexture& texture = NewMovie(movietest::EncodeMovie(plan), clip);
        REQUIRE CHECK(texture.IsLoaded());
        PlayingSource(clip);
        texture.Play();
        const int frames = RunUntilTheMovieEnds(texture, *manager, 1000);
        CHECK(frames < 1000);
        CHECK(texture.GetMoviePlayback().IsPlaybackStarted());
        CHECK_EQUAL(48000, int(texture.GetMoviePlayback().GetQueuedSampleFrames()));
        texture.Stop();
        CHECK(!texture.GetMoviePlayback().IsAudioChannelLive());
        CHECK(!texture.GetMoviePlayback().IsPlaybackStarted());
    }

    // The sound heard is the sound encoded: a 2-D source passes the movie's
    // stereo sine through unchanged, up to the codec's error.
    TEST_FIXTURE(MovieAudioFixture, StereoSound_IsHeardAsEncoded)
    {
        AudioManager* manager = StartKit(1024, "movie.wav");
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        AudioClip* clip = nullptr;
        MovieTexture& texture = NewMovie(movietest::EncodeMovie(SoundOnlyPlan(2, 48000)), clip);
        REQUIRE CHECK(texture.IsLoaded());
        AudioSource& source = NewSource();
        source.SetAudioClip(clip);
        source.SetSpatialBlendMix(0.0f);
        source.Play();
        texture.Play();
        RunUntilTheMovieEnds(texture, *manager, 1000);
        audiokit::System* system = manager->GetFMODSystem();
        for (int i = 0; i < 40; ++i)
        {
            system->stepOutput(1);
            manager->Update();
            manager->UpdateSoundManager();
        }
        // Closing the kit finishes the file.
        CloseKit();

        int channels = 0, rate = 0;
        const std::vector<float> mixed = audiokit_testing::ReadFloatWav(output.driverData, &channels, &rate);
        REQUIRE CHECK_EQUAL(2, channels);
        const size_t compared = 24000;
        REQUIRE CHECK(mixed.size() >= (compared + 20000) * 2);
        auto expected = [](size_t frame, int channel) { return movietest::DefaultSample(int(frame), channel, 48000); };
        size_t bestLag = 0;
        double bestError = 1e30;
        for (size_t lag = 0; lag < 20000; ++lag)
        {
            double error = 0.0;
            for (size_t i = 0; i < 256 && error < bestError; ++i)
                error += std::fabs(mixed[(lag + i * 7) * 2] - expected(i * 7, 0));
            if (error < bestError)
            {
                bestError = error;
                bestLag = lag;
            }
        }
        // The stepped output may mix before the kit's streaming thread
        // moved the next block over: such gaps are silence and are skipped.
        double worst = 0.0;
        size_t heard = 0;
        for (size_t at = bestLag; at < mixed.size() / 2 && heard < compared; ++at)
        {
            if (mixed[at * 2] == 0.0f && mixed[at * 2 + 1] == 0.0f)
                continue;
            for (int c = 0; c < 2; ++c)
                worst = std::max(worst, double(std::fabs(mixed[at * 2 + size_t(c)] - expected(heard, c))));
            ++heard;
        }
        CHECK_EQUAL(compared, heard);
        // The end of the movie is heard too: every frame was queued.
        CHECK_EQUAL(48000, int(texture.GetMoviePlayback().GetQueuedSampleFrames()));
        CHECK(worst < 0.02);
    }
}
