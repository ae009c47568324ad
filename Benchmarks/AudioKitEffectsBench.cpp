// Every built-in effect type the kit makes (all of 1 to 18 but the plug-in
// hosts 13 and 14) on one channel group, a stereo tone playing through it,
// mixed by the stepped WAV writer in 1,024-frame blocks. Rounds with the
// chain running and with every unit bypassed alternate, so both see the same
// machine load; each figure is the median round's time per block.
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/MedianTiming.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// At 48,000 Hz a block lasts about 21.3 ms, so a figure near 21,333 us/block would mean the mix
// only just keeps up with real time.
constexpr unsigned int kBlockFrames = 1024;
// 48 blocks are 49,152 frames, about one second of sound per timed round.
constexpr unsigned int kBlocksPerRound = 48;
constexpr int kRounds = 15;
const audiokit::DSPType kChainTypes[] = {
    audiokit::kDSPTypeMixer,      audiokit::kDSPTypeOscillator, audiokit::kDSPTypeLowPass,      audiokit::kDSPTypeITLowPass,
    audiokit::kDSPTypeHighPass,   audiokit::kDSPTypeEcho,       audiokit::kDSPTypeFlange,       audiokit::kDSPTypeDistortion,
    audiokit::kDSPTypeNormalize,  audiokit::kDSPTypeParamEQ,    audiokit::kDSPTypePitchShift,   audiokit::kDSPTypeChorus,
    audiokit::kDSPTypeITEcho,     audiokit::kDSPTypeCompressor, audiokit::kDSPTypeSFXReverb,    audiokit::kDSPTypeLowPassSimple};
} // namespace

// The chain is built once and only its bypass flags change between rounds, so both figures come
// from the same units, channel and sound.
int main()
{
    const char* name = "audiokit-effects-chain";
    const std::string stem = "/tmp/norvo-bench-effects-" + std::to_string(getpid());
    const std::string tonePath = stem + ".wav", mixPath = stem + "-mix.wav";
    // One second of 440 Hz holds 440 whole cycles, so the tone loops without a jump. It has to
    // loop: the warm-up and the 30 rounds mix nearly 32 seconds.
    if (!audiokit_testing::WriteFileBytes(
            tonePath, audiokit_testing::MakeWav(2, 48000, 32, audiokit_testing::SineFrames(2, 48000, 48000, 440.0f, 0.5f))))
    {
        PrintBenchFailure(name, "cannot write %s", tonePath.c_str());
        return 1;
    }
    audiokit::System* system = nullptr;
    audiokit::systemCreate(&system);
    system->setOutput(audiokit::kOutputWavWriter);
    system->setSoftwareFormat(48000, audiokit::kSoundFormatPCMFloat, 0, 0, audiokit::kResampleLinear);
    system->setDSPBufferSize(kBlockFrames, 4);
    // The last argument names the file the WAV writer fills, which is removed at the end.
    if (system->init(8, audiokit::kInitNormal, const_cast<char*>(mixPath.c_str())) != audiokit::kOK)
    {
        PrintBenchFailure(name, "the kit did not start");
        return 1;
    }
    audiokit::ChannelGroup* group = nullptr;
    audiokit::Sound* sound = nullptr;
    audiokit::Channel* channel = nullptr;
    system->createChannelGroup("chain", &group);
    std::vector<audiokit::DSP*> units;
    for (audiokit::DSPType type : kChainTypes)
    {
        audiokit::DSP* dsp = nullptr;
        // One missing type ends the run, as a shorter chain would give a figure that looks better
        // but measures less.
        if (system->createDSPByType(type, &dsp) != audiokit::kOK || group->addDSP(dsp, nullptr) != audiokit::kOK)
        {
            PrintBenchFailure(name, "type %d was not made", int(type));
            return 1;
        }
        units.push_back(dsp);
    }
    // The sound is played only if it was created, since the second call is not reached after a
    // failure of the first.
    if (system->createSound(tonePath.c_str(), audiokit::kModeSoftware | audiokit::kModeCreateSample | audiokit::kModeLoopNormal,
                            nullptr, &sound) != audiokit::kOK ||
        system->playSound(audiokit::kChannelFree, sound, false, &channel) != audiokit::kOK)
    {
        PrintBenchFailure(name, "the tone did not play");
        return 1;
    }
    // Sends the tone through the group that holds the units; without this it would not pass
    // through the chain.
    channel->setChannelGroup(group);
    system->stepOutput(kBlocksPerRound); // first blocks build the units' state

    std::vector<double> chain, bypassed;
    for (int round = 0; round < kRounds; ++round)
        for (int bypass = 0; bypass < 2; ++bypass)
        {
            // Switched before the clock starts, so the calls themselves are not timed.
            for (audiokit::DSP* dsp : units)
                dsp->setBypass(bypass != 0);
            const auto start = std::chrono::steady_clock::now();
            system->stepOutput(kBlocksPerRound);
            // Seconds for the round become microseconds per block: 0.0048 s over 48 blocks is 100
            // us.
            const double perBlock = SecondsSince(start) * 1e6 / kBlocksPerRound;
            (bypass ? bypassed : chain).push_back(perBlock);
        }
    for (audiokit::DSP* dsp : units)
        dsp->release();
    sound->release();
    group->release();
    // Goes after the units, sound and group made from it, and before the removal of the mix file
    // it writes.
    system->release();
    std::remove(tonePath.c_str());
    std::remove(mixPath.c_str());
    PrintBenchFigure(name, MedianOf(chain), "us/block");
    // This is the cost of the mix with the units idle; subtracting it from the first figure leaves
    // what the effects' own processing adds.
    PrintBenchFigure("audiokit-effects-chain-bypassed", MedianOf(bypassed), "us/block");
    return 0;
}
