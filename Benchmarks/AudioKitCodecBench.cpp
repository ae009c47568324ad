// Two codecs of the audio kit against plain loops over their libraries, on
// files the kit's test builders write: a 20 s stereo MP3 decoded into memory
// through createSound against a plain mpg123_read loop (float output, as
// ours), and an XM module rendered whole at 48 kHz through createSound and a
// lock of all its samples against an openmpt_module_read_interleaved_float_stereo
// loop. Peer time / our time; both keep every frame in memory, as a sample
// does. Then the open of a 4 KB module whose song lasts 29 minutes (a tracker
// sample keeps its module and renders as it plays) against libopenmpt
// opening the same bytes.
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/testing/AudioKitMpegBuilder.h"
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"
#include "Platform/AudioKit/testing/AudioKitTrackerBuilder.h"

#include <libopenmpt/libopenmpt.h>
#include <mpg123.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
    // Frames of a sample sound the kit opens from `path` as `type`, its samples
    // locked whole when asked (a tracker sample renders then); 0 on failure.
    unsigned int KitSampleFrames(audiokit::System* system, const std::string& path, audiokit::SoundType type,
                                 bool lockSamples = false)
    {
        audiokit::CreateSoundExInfo info{};
        info.cbsize = audiokit::kCreateSoundExInfoSize;
        info.suggestedsoundtype = type;
        audiokit::Sound* sound = nullptr;
        if (system->createSound(path.c_str(), audiokit::kModeSoftware | audiokit::kModeCreateSample, &info, &sound) !=
            audiokit::kOK)
            return 0;
        unsigned int frames = 0;
        sound->getLength(&frames, audiokit::kTimeUnitPCM);
        if (lockSamples)
        {
            void* p1 = nullptr;
            void* p2 = nullptr;
            unsigned int l1 = 0, l2 = 0;
            if (sound->lock(0, frames * 8, &p1, &p2, &l1, &l2) != audiokit::kOK || l1 != frames * 8)
                frames = 0;
            else
                sound->unlock(p1, p2, l1, l2);
        }
        sound->release();
        return frames;
}

// libopenmpt's module of `module`, to play its song once; null when it does not read it.
openmpt_module* OpenModuleWithLibrary(const std::vector<uint8_t>& module)
{
    openmpt_module* mod = openmpt_module_create_from_memory2(module.data(), module.size(), openmpt_log_func_silent,
                                                             nullptr, openmpt_error_func_ignore, nullptr, nullptr,
                                                             nullptr, nullptr);
    if (mod != nullptr)
        openmpt_module_set_repeat_count(mod, 0);
    return mod;
}

bool BenchMpegDecode(audiokit::System* system, const std::string& folder)
{
    const int rate = 44100;
    std::vector<float> pcm = audiokit_testing::SineFrames(2, rate, uint64_t(rate) * 20, 440.0f, 0.5f);
    for (size_t i = 0; i < pcm.size(); i += 5)
        pcm[i] += 0.05f * float((i * 2654435761u) % 1000) / 1000.0f;
    const std::string path = folder + ".mp3";
    if (!audiokit_testing::WriteFileBytes(path, audiokit_testing::MakeMp3(2, rate, pcm)))
        return false;
    unsigned int oursFrames = 0;
    BenchCandidate ours;
    ours.run = [&]() { oursFrames = KitSampleFrames(system, path, audiokit::kSoundTypeMPEG); };
    size_t peerFrames = 0;
    std::vector<float> peerSamples(pcm.size() + 8192);
    BenchCandidate peer;
    peer.run = [&]() {
        peerFrames = 0;
        mpg123_handle* handle = mpg123_new(nullptr, nullptr);
        mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT, 0.0);
        if (mpg123_open(handle, path.c_str()) == MPG123_OK)
        {
            size_t filled = 0;
            for (;;)
            {
                size_t done = 0;
                const size_t room = std::min<size_t>(peerSamples.size() - filled, 8192) * sizeof(float);
                int r = mpg123_read(handle, reinterpret_cast<unsigned char*>(peerSamples.data() + filled), room, &done);
                filled += done / sizeof(float);
                if ((r != MPG123_OK && r != MPG123_NEW_FORMAT) || room == 0)
                    break;
            }
            peerFrames = filled / 2;
        }
        mpg123_close(handle);
        mpg123_delete(handle);
    };
    mpg123_init();
    ours.run();
    peer.run();
    MeasureRounds(9, ours, peer);
    std::remove(path.c_str());
    if (oursFrames == 0 || oursFrames != peerFrames)
    {
        PrintBenchFailure("audiokit-mpeg-decode", "frames %u, peer %zu", oursFrames, peerFrames);
        return false;
    }
    ReportRounds("audiokit-mpeg-decode", ours, "mpg123_read", peer);
    return true;
}

bool BenchTrackerRender(audiokit::System* system, const std::string& folder)
{
    audiokit_testing::TrackerSong song = audiokit_testing::SimpleTrackerSong(8);
    song.rows = 64;
    song.speed = 6;
    for (int row = 8; row < 64; row += 8)
        for (int c = 0; c < 8; ++c)
            song.notes.push_back(audiokit_testing::TrackerNote{row, c, (row + c * 5) % 36});
    const std::vector<uint8_t> module = audiokit_testing::MakeXm(song);
    const std::string path = folder + ".xm";
    if (!audiokit_testing::WriteFileBytes(path, module))
        return false;
    const int rate = 48000;
    unsigned int oursFrames = 0;
    BenchCandidate ours;
    ours.run = [&]() { oursFrames = KitSampleFrames(system, path, audiokit::kSoundTypeXM, true); };
    size_t peerFrames = 0;
    std::vector<float> peerSamples(size_t(rate) * 2 * 20);
    BenchCandidate peer;
    peer.run = [&]() {
        peerFrames = 0;
        openmpt_module* mod = OpenModuleWithLibrary(module);
        if (mod == nullptr)
            return;
        for (;;)
        {
            const size_t room = std::min<size_t>(peerSamples.size() / 2 - peerFrames, 4096);
            size_t got = room ? openmpt_module_read_interleaved_float_stereo(mod, rate, room,
                                                                             peerSamples.data() + peerFrames * 2)
                              : 0;
            if (got == 0)
                break;
            peerFrames += got;
        }
        openmpt_module_destroy(mod);
    };
    ours.run();
    peer.run();
    MeasureRounds(9, ours, peer);
    std::remove(path.c_str());
    // The kit stops at the song's length; the library may render a short tail beyond it.
    if (oursFrames == 0 || oursFrames > peerFrames || peerFrames - oursFrames > size_t(rate) / 10)
    {
        PrintBenchFailure("audiokit-tracker-render", "frames %u, peer %zu", oursFrames, peerFrames);
        return false;
    }
    ReportRounds("audiokit-tracker-render", ours, "openmpt_module_read_interleaved_float_stereo", peer);
    return true;
}

bool BenchLongSongOpen(audiokit::System* system, const std::string& folder)
{
    // One 60-row pattern played 12 times at speed 31 and 32 BPM: 29 minutes.
    audiokit_testing::TrackerSong song = audiokit_testing::SimpleTrackerSong(4);
    song.rows = 60;
    song.speed = 31;
    song.bpm = 32;
    song.orders = 12;
    const std::vector<uint8_t> module = audiokit_testing::MakeXm(song);
    const std::string path = folder + "-long.xm";
    if (!audiokit_testing::WriteFileBytes(path, module))
        return false;
    unsigned int oursFrames = 0;
    BenchCandidate ours;
    ours.run = [&]() { oursFrames = KitSampleFrames(system, path, audiokit::kSoundTypeXM); };
    double peerSeconds = 0.0;
    BenchCandidate peer;
    peer.run = [&]() {
        openmpt_module* mod = OpenModuleWithLibrary(module);
        if (mod == nullptr)
            return;
        peerSeconds = openmpt_module_get_duration_seconds(mod);
        openmpt_module_destroy(mod);
    };
    ours.run();
    peer.run();
    MeasureRounds(9, ours, peer);
    std::remove(path.c_str());
    if (oursFrames == 0 || peerSeconds < 28 * 60)
    {
        PrintBenchFailure("audiokit-tracker-open", "frames %u, song %.0f s", oursFrames, peerSeconds);
        return false;
    }
    ReportRounds("audiokit-tracker-open", ours, "openmpt_module_create_from_memory2", peer);
    return true;
}
} // namespace

int main()
{
    const std::string folder = "/tmp/norvo-bench-audiokit-codecs-" + std::to_string(getpid());
    audiokit::System* system = nullptr;
    audiokit::systemCreate(&system);
    system->setOutput(audiokit::kOutputWavWriter);
    system->setSoftwareFormat(48000, audiokit::kSoundFormatPCMFloat, 0, 8, audiokit::kResampleLinear);
    if (system->init(8, audiokit::kInitNormal, nullptr) != audiokit::kOK)
        return 1;
    const bool mpeg = BenchMpegDecode(system, folder);
    const bool tracker = BenchTrackerRender(system, folder);
    const bool longSong = BenchLongSongOpen(system, folder);
    system->release();
    return mpeg && tracker && longSong ? 0 : 1;
}
