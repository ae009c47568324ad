// One Ogg Vorbis file (10 s of stereo at 44.1 kHz, written by the test
// builder) decoded into memory through the kit's createSound against a plain
// ov_read_float loop over the same file: peer time / our time. The kit
// decodes a long sample as two halves at once (a second decoder seeks to the
// middle), so on two cores it beats the single loop.
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <string>
#include <unistd.h>

int main()
{
    const int rate = 44100;
    std::vector<float> pcm = audiokit_testing::SineFrames(2, rate, uint64_t(rate) * 10, 440.0f, 0.5f);
    for (size_t i = 0; i < pcm.size(); i += 7)
        pcm[i] += 0.05f * float((i * 2654435761u) % 1000) / 1000.0f; // some noise, so it is not trivial to code
    std::string path = "/tmp/norvo-bench-audiokit-" + std::to_string(getpid()) + ".ogg";
    if (!audiokit_testing::WriteFileBytes(path, audiokit_testing::MakeOggVorbis(2, rate, pcm, 0.4f)))
        return 1;

    audiokit::System* system = nullptr;
    audiokit::systemCreate(&system);
    system->setOutput(audiokit::kOutputWavWriter);
    if (system->init(8, audiokit::kInitNormal, nullptr) != audiokit::kOK)
        return 1;

    unsigned int oursFrames = 0;
    BenchCandidate ours;
    ours.run = [&]() {
        audiokit::Sound* sound = nullptr;
        if (system->createSound(path.c_str(), audiokit::kModeSoftware | audiokit::kModeCreateSample, nullptr, &sound) !=
            audiokit::kOK)
            return;
        sound->getLength(&oursFrames, audiokit::kTimeUnitPCM);
        sound->release();
    };
    long peerFrames = 0;
    BenchCandidate peer;
    peer.run = [&]() {
        OggVorbis_File vf;
        if (ov_fopen(path.c_str(), &vf) != 0)
            return;
        peerFrames = 0;
        for (;;)
        {
            float** out = nullptr;
            int section = 0;
            long n = ov_read_float(&vf, &out, 4096, &section);
            if (n <= 0)
                break;
            peerFrames += n;
        }
        ov_clear(&vf);
    };
    ours.run();
    peer.run();
    MeasureRounds(7, ours, peer);
    system->release();
    std::remove(path.c_str());
    if (oursFrames != unsigned(rate * 10) || peerFrames != rate * 10)
    {
        PrintBenchFailure("audiokit-vorbis-decode", "frames %u, peer %ld", oursFrames, peerFrames);
        return 1;
    }
    ReportRounds("audiokit-vorbis-decode", ours, "ov_read_float", peer);
    return 0;
}
