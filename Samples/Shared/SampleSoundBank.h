#pragma once
// A sample game's sound bank, as a build stores its clips' sounds: one
// ".resource" file of the data folder holding every sound, and a clip asset
// per sound naming the file and its entry. The sounds are files of the kit's
// decoders (MP3, Ogg Vorbis, a tracker module, WAV) made by its test writers.
#include "Platform/AudioKit/AudioKitTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class AudioClip;

class SampleSoundBank
{
public:
    explicit SampleSoundBank(std::string fileName) : m_FileName(std::move(fileName)) {}

    // A clip playing the sound: a file of the kit's type, of that many
    // channels at that rate, lasting that many frames. The clip is made
    // now and owned by the caller; it names the bank's size once the bank
    // is written.
    AudioClip& Add(const char* name, audiokit::SoundType type, std::vector<std::uint8_t> file, int channels, int rate,
                   std::uint64_t frames);

    // Writes the bank into the data folder and sets each clip's stored
    // resource; false, the clips unset, when a sound is empty or the file
    // could not be written.
    bool Write(const std::string& dataFolder);

    const std::string& FileName() const { return m_FileName; }
    bool Empty() const { return m_Clips.empty(); }

private:
    struct Sound
    {
        AudioClip* clip;
        audiokit::SoundType type;
        std::vector<std::uint8_t> file;
    };
    std::string m_FileName;
    std::vector<Sound> m_Clips;
};
