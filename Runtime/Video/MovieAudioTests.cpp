// Movies whose sound plays through an audio source on the kit's stepped
// WAV writer: the movie decodes only what the channel takes, in whole
// sample frames, and ends when its data is played.
#include <UnitTest++/UnitTest++.h>
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"
#include "Runtime/Audio/AudioSourceTestFixture.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Video/MovieTexture.h"
#include "Runtime/Video/Testing/MovieTestEncoder.h"
#include "Runtime/Video/VideoModuleHooks.h"
#include <cmath>

namespace
{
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
            MovieTexture* texture = NewTestObject<MovieTexture>(false);
            movies.push_back(texture);
            texture->SetMovieData(bytes.data(), bytes.size());
            texture->AwakeFromLoad(kAwakeDefault);
            clip = NewTestObject<AudioClip>(false);
            clips.push_back(clip);
            texture->SetMovieAudioClip(clip);
            return *texture;
        }

        // Frames of the player: video textures, one mixed block, audio update.
        int RunUntilTheMovieEnds(MovieTexture& texture, AudioManager& manager, int limit)
        {
            audiokit::System* system = manager.GetFMODSystem();
            int frames = 0;
            for (; frames < limit && texture.IsMoviePlaying(); ++frames)
            {
                BaseVideoTexture::UpdateVideoTextures();
                system->stepOutput(1);
                manager.Update();
                manager.UpdateSoundManager();
            }
            return frames;
        }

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
        movietest::MovieSpec spec;
        spec.width = 0;
        spec.height = 0;
        spec.channels = 6;
        spec.rate = 48000;
        spec.sampleFrames = 24000;
        AudioClip* clip = nullptr;
        MovieTexture& texture = NewMovie(movietest::EncodeMovie(spec), clip);
        REQUIRE CHECK(texture.IsLoaded());
        CHECK_EQUAL(6, texture.GetMoviePlayback().GetMovieAudioChannelCount());
        AudioSource& source = NewSource();
        source.SetAudioClip(clip);
        source.Play();
        CHECK(texture.GetMoviePlayback().IsAudioChannelLive());
        texture.Play();
        const int frames = RunUntilTheMovieEnds(texture, *manager, 500);
        CHECK(!texture.IsMoviePlaying());
        CHECK(frames < 500);
        // Whole blocks of 1365 frames reached the clip; the last, partial
        // block goes when the movie ends.
        const std::int64_t queued = texture.GetMoviePlayback().GetQueuedSampleFrames();
        CHECK_EQUAL(0, int(queued % 1365));
        CHECK(queued > 24000 - 1365 && queued <= 24000);
    }

    // The source's channel drives the movie's clock; Stop detaches it.
    TEST_FIXTURE(MovieAudioFixture, StereoSound_ClockFollowsTheChannel_StopDetachesIt)
    {
        AudioManager* manager = StartKit(1024);
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        movietest::MovieSpec spec;
        spec.width = 32;
        spec.height = 32;
        spec.frames = 10;
        spec.fps = 10;
        spec.channels = 2;
        spec.rate = 48000;
        AudioClip* clip = nullptr;
        MovieTexture& texture = NewMovie(movietest::EncodeMovie(spec), clip);
        REQUIRE CHECK(texture.IsLoaded());
        AudioSource& source = NewSource();
        source.SetAudioClip(clip);
        source.Play();
        texture.Play();
        const int frames = RunUntilTheMovieEnds(texture, *manager, 1000);
        CHECK(frames < 1000);
        CHECK(texture.GetMoviePlayback().IsPlaybackStarted());
        // One second of sound in blocks of 4096 frames.
        CHECK_EQUAL(4096 * 11, int(texture.GetMoviePlayback().GetQueuedSampleFrames()));
        texture.Stop();
        CHECK(!texture.GetMoviePlayback().IsAudioChannelLive());
        CHECK(!texture.GetMoviePlayback().IsPlaybackStarted());
    }
}
