/*
 * Gathers sounds together with their audio clips and packs them into a single bank file in the
 * data folder. A sound's place in the list is its subsound index, and Write stores the files in
 * that same order, so the list must not be reordered. Clips get their resource only in Write,
 * which therefore follows the last Add.
 */
#include "Samples/Shared/SampleSoundBank.h"
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Utilities/PathNameUtility.h"

AudioClip& SampleSoundBank::Add(const char* name, audiokit::SoundType type, std::vector<std::uint8_t> file,
                                int channels, int rate, std::uint64_t frames)
{
    AudioClip* clip = CreateObjectFromCode<AudioClip>();
    clip->SetName(name);
    // The length is in seconds: 88200 frames at a rate of 44100 give 2.
    clip->SetFormat(channels, rate, 16, float(frames) / float(rate));
    clip->SetTrackerFormat(type == audiokit::kSoundTypeXM || type == audiokit::kSoundTypeMOD ||
                           type == audiokit::kSoundTypeS3M || type == audiokit::kSoundTypeIT);
    clip->SetSubsoundIndex(int(m_Clips.size()));
    m_Clips.push_back({clip, type, std::move(file)});
    return *clip;
}

bool SampleSoundBank::Write(const std::string& dataFolder)
{
    std::vector<audiokit_testing::BankEntry> entries;
    for (const Sound& sound : m_Clips)
    {
        // One empty sound fails the whole bank, before a file is written or a clip changed.
        if (sound.file.empty())
            return false;
        audiokit_testing::BankEntry entry;
        entry.type = sound.type;
        entry.data = sound.file;
        entries.push_back(std::move(entry));
    }
    const std::vector<std::uint8_t> bank = audiokit_testing::MakeBank(entries);
    if (!audiokit_testing::WriteFileBytes(AppendPathName(dataFolder, m_FileName), bank))
        return false;
    for (const Sound& sound : m_Clips)
    {
        StreamedResource resource;
        resource.m_Source = m_FileName.c_str();
        // Every clip is given the size of the whole bank, and its subsound index picks out its own
        // sound.
        resource.m_Size = bank.size();
        sound.clip->SetResource(resource);
    }
    return true;
}
