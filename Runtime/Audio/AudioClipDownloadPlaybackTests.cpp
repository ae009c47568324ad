// A clip streamed from a real download (libcurl's transport, a local
// server): it plays what has arrived while the rest is still on its way.
#include <UnitTest++/UnitTest++.h>
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"
#include "Platform/AudioKit/testing/AudioKitToneMeter.h"
#include "Runtime/AssetBundles/WWW.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioSourceTestFixture.h"
#include "Runtime/WebRequest/testing/LocalHttpServer.h"
#include "Runtime/Testing/EventWait.h"
#include <chrono>
#include <thread>

namespace audioclipdownloadtest
{
    using audiotest::AudioSourceFixture;

    const int kRate = 48000;
    const float kToneHz = 1000.0f;
    // A tenth of a second: whole cycles of the tone, so its bin is exact.
    const size_t kSpan = 4800;

    // Ten seconds of the tone in stereo as Ogg Vorbis (a 2-D source mixes
    // it unchanged); the server sends the first third, trickled, and holds
    // the rest until the test lets it go.
    LocalHttpServer::Response HeldOggTone()
    {
        const std::vector<std::uint8_t> ogg = audiokit_testing::MakeOggVorbis(
            2, kRate, audiokit_testing::SineFrames(2, kRate, 10 * kRate, kToneHz, 0.5f));
        LocalHttpServer::Response response;
        response.body.assign(ogg.begin(), ogg.end());
        response.holdBodyAfter = ogg.size() / 3;
        response.trickleChunk = 2048;
        response.trickleDelayMs = 2;
        return response;
    }

    // The left channel of the stereo mix.
    std::vector<float> LeftChannel(const std::vector<float>& mixed, size_t frames)
    {
        std::vector<float> left;
        for (size_t frame = 0; frame < frames && frame * 2 < mixed.size(); ++frame)
            left.push_back(mixed[frame * 2]);
        return left;
    }

    // Whether a span of the signal holds the tone at its amplitude.
    bool HoldsTheTone(const std::vector<float>& signal)
    {
        for (size_t from = 0; from + kSpan <= signal.size(); from += kSpan / 4)
        {
            if (audiokit_testing::LoudestFrequency(signal, from, kSpan, kRate) == double(kToneHz) &&
                audiokit_testing::ToneAmplitude(signal, from, kSpan, kToneHz, kRate) > 0.4)
                return true;
        }
        return false;
    }
}

SUITE(AudioClipDownloadPlaybackTests)
{
    using namespace audioclipdownloadtest;

    TEST_FIXTURE(AudioSourceFixture, StreamedClipOfADownload_IsHeardBeforeTheBodyHasArrived)
    {
        AudioManager* manager = StartKit(1024, "download.wav");
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        LocalHttpServer server;
        server.SetResponse("/tone.ogg", HeldOggTone());
        WWW* download = WWW::Create(server.Url("/tone.ogg").c_str(), nullptr, -1, WWW::Headers(), Hash128(), 0);

        // As a script's GetAudioClip(false, true) makes it.
        AudioModule module;
        AudioClip* clip = static_cast<AudioClip*>(module.CreateAudioClipFromWWW(*download, false, true, 0));
        REQUIRE CHECK(clip != nullptr);
        clips.push_back(clip);
        REQUIRE CHECK(testwait::Until([&] { return clip->ReadyToPlay(); }));

        AudioSource& source = NewSource();
        source.SetSpatialBlendMix(0.0f);
        source.SetAudioClip(clip);
        source.Play();
        // Two seconds of frames while the server still holds the body's end.
        const unsigned kBlocksHeld = 2 * kRate / 1024;
        for (unsigned block = 0; block < kBlocksHeld; ++block)
        {
            Frame(*manager);
            // The kit's streaming thread decodes beside the stepped mixer.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        CHECK(!download->IsDone());
        CHECK(source.IsPlaying());

        server.ReleaseHeld();
        CloseKit();
        const std::vector<float> mixed = audiokit_testing::ReadFloatWav(output.driverData);
        CHECK(HoldsTheTone(LeftChannel(mixed, size_t(kBlocksHeld) * 1024)));
        download->Release();
    }

    // A whole download made into a clip: the kit's memory of its sound is
    // the clip's, as the profiler's GetRuntimeMemorySize counts it.
    TEST_FIXTURE(AudioSourceFixture, ClipOfAWholeDownload_CountsItsSoundsMemory)
    {
        AudioManager* manager = StartKit(1024, "downloadmemory.wav");
        REQUIRE CHECK(manager != nullptr && manager->GetFMODSystem() != nullptr);
        const int frames = 2 * kRate;
        const std::vector<std::uint8_t> wav = audiokit_testing::MakeWav(
            2, kRate, 16, audiokit_testing::SineFrames(2, kRate, size_t(frames), kToneHz, 0.5f));
        LocalHttpServer server;
        LocalHttpServer::Response whole;
        whole.body.assign(wav.begin(), wav.end());
        server.SetResponse("/tone.wav", whole);
        WWW* download = WWW::Create(server.Url("/tone.wav").c_str(), nullptr, -1, WWW::Headers(), Hash128(), 0);
        REQUIRE CHECK(testwait::Until([&] { return download->IsDone(); }));

        // As a script's GetAudioClip(false, false) makes it.
        AudioModule module;
        AudioClip* clip = static_cast<AudioClip*>(module.CreateAudioClipFromWWW(*download, false, false, 0));
        REQUIRE CHECK(clip != nullptr);
        clips.push_back(clip);
        REQUIRE CHECK(clip->ReadyToPlay());
        CHECK(clip->GetRuntimeMemorySize() >= size_t(frames) * 2u * sizeof(std::int16_t));
        download->Release();
    }
}
