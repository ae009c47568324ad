/*
 * Gives a test a folder of its own and, once StartWavWriter has run, a system whose output is
 * out.wav in that folder. Load writes bytes there and opens them as a sound through that system,
 * so it must come after the start. The destructor releases the system before it clears the folder.
 */
#pragma once
// Tests only: a kit system on the stepped WAV writer in a scratch folder.
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace audiokit_testing
{
struct KitFixture
{
    audiokit::System* system = nullptr;
    std::string dir;
    KitFixture()
    {
        // mkdtemp writes the unique name over the X's, so the template must be a writable array.
        // If it fails, the shared /tmp is used, which the destructor must not delete.
        char tmpl[] = "/tmp/audiokit-test-XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    }
    ~KitFixture()
    {
        if (system)
            system->release();
        std::string cmd = "rm -rf '" + dir + "'";
        if (dir != "/tmp")
            (void)std::system(cmd.c_str());
    }
    std::string Path(const char* name) const { return dir + "/" + name; }
    audiokit::Result StartWavWriter(int rate = 48000)
    {
        audiokit::systemCreate(&system);
        system->setOutput(audiokit::kOutputWavWriter);
        system->setSoftwareFormat(rate, audiokit::kSoundFormatPCMFloat, 0, 8, audiokit::kResampleLinear);
        wavPath = Path("out.wav");
        return system->init(32, audiokit::kInitNormal, const_cast<char*>(wavPath.c_str()));
    }
    audiokit::Sound* Load(const std::string& name, const std::vector<uint8_t>& bytes,
                          audiokit::Mode mode = audiokit::kModeSoftware | audiokit::kModeCreateSample)
    {
        WriteFileBytes(Path(name.c_str()), bytes);
        audiokit::Sound* sound = nullptr;
        lastResult = system->createSound(Path(name.c_str()).c_str(), mode, nullptr, &sound);
        return sound;
    }
    // A member because init gets a pointer to its characters, which stay valid until after the
    // destructor body has released the system.
    std::string wavPath;
    audiokit::Result lastResult = audiokit::kOK;
};

// A custom unit's description with only a name and a read callback.
inline audiokit::DSPDescription MakeDescription(const char* name, audiokit::DSPReadCallback read)
{
    audiokit::DSPDescription d{};
    // The struct starts zeroed and the last byte is left out, so a name that is too long is cut
    // but still ends in a null.
    std::strncpy(d.name, name, sizeof(d.name) - 1);
    d.read = read;
    return d;
}
} // namespace audiokit_testing
