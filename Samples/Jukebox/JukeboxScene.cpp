/*
 * Builds the jukebox's data folder in stages that stop at the first failure: the bank and shared
 * assets, then the scene, then the stream's sound file if one is asked for. The clips and the
 * script made in the first stage are handed on through JukeboxClips, and the scene refers to them
 * by file name and path ID instead of holding copies. Both stages therefore share one set of path
 * IDs, and the shared assets have to be built first.
 */
#include "Samples/Jukebox/JukeboxScene.h"
#include "Platform/AudioKit/testing/AudioKitMpegBuilder.h"
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"
#include "Platform/AudioKit/testing/AudioKitTrackerBuilder.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Serialize/testing/ObjectFileWriter.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Samples/Shared/SampleSceneWriting.h"
#include "Samples/Shared/SampleSoundBank.h"

#include <cmath>
#include <cstdint>
#include <vector>

const char* const kJukeboxBankFile = "sharedassets0.resource";

namespace
{
    // Each name serves twice, for the clip in the bank and for the game object whose source plays
    // it.
    const char* const kJukeboxSongName = "Song";
    const char* const kJukeboxToneName = "Tone";
    const char* const kSceneFile = "level0";
    const char* const kSharedAssetsFile = "sharedassets0.assets";
    // The output's rate: the tone plays without resampling and the song is
    // rendered at it.
    const int kRate = 48000;
    // 24000 frames on each channel; the MP3 is made from this many and its clip stores the same
    // length.
    const int kToneFrames = kRate / 2;

    // Path IDs in the shared assets.
    const std::int64_t kSongClipID = 1;
    const std::int64_t kToneClipID = 2;
    const std::int64_t kScriptID = 3;

    // Path IDs in the scene file, one block of ten per game object.
    const std::int64_t kJukeboxObjectID = 10;
    // Components take offsets from their object's ID, starting here at 2: the listener is 12, the
    // script behaviour 13, the song's source 22 and the tone's 32.
    const std::int64_t kSongObjectID = 20;
    const std::int64_t kToneObjectID = 30;
    const std::int64_t kCameraObjectID = 40;

    // Null until WriteSharedAssets fills them in. WriteScene dereferences all three without a
    // check, so it may run only after that has succeeded.
    struct JukeboxClips
    {
        AudioClip* song = nullptr;
        AudioClip* tone = nullptr;
        MonoScript* script = nullptr;
    };

    // Half a second of a different cosine on each channel.
    std::vector<float> ToneFrames()
    {
        // Channels are interleaved: frame f sits at 2f and 2f + 1, so 24000 frames need 48000
        // floats.
        std::vector<float> frames(size_t(kToneFrames) * 2);
        for (size_t f = 0; f < size_t(kToneFrames); ++f)
        {
            // The step is in radians a frame: 0.05 * 48000 / (2 pi) is about 382 Hz here, and
            // 0.031 gives about 237 Hz on the other channel.
            frames[f * 2] = 0.4f * std::cos(float(f) * 0.05f);
            frames[f * 2 + 1] = 0.3f * std::cos(float(f) * 0.031f);
        }
        return frames;
    }

    // The bank of the song (entry 0) and the tone (entry 1), and the clips
    // that play them.
    bool WriteSharedAssets(const std::string& dataFolder, SampleSceneObjects& scene, JukeboxClips& clips)
    {
        const std::vector<std::uint8_t> song = audiokit_testing::MakeXm(audiokit_testing::SimpleTrackerSong(4));
        // The song's stored length is the one the library estimates, as the kit's sound's.
        const std::uint64_t songFrames = song.empty() ? 0 : audiokit_testing::ModuleFramesWithLibrary(song, kRate);
        // An empty song skips the library and counts as zero frames; zero ends the method before
        // it writes a file.
        if (songFrames == 0)
            return false;
        SampleSoundBank bank(kJukeboxBankFile);
        clips.song = &bank.Add(kJukeboxSongName, audiokit::kSoundTypeXM, song, 2, kRate, songFrames);
        // The length is the number of frames encoded, not one measured from the MP3 as the song's
        // is from its module.
        clips.tone = &bank.Add(kJukeboxToneName, audiokit::kSoundTypeMPEG,
                               audiokit_testing::MakeMp3(2, kRate, ToneFrames()), 2, kRate, kToneFrames);
        scene.assets.push_back(clips.song);
        scene.assets.push_back(clips.tone);
        if (!bank.Write(dataFolder))
            return false;

        SerializedFileBuilder builder;
        ObjectFileWriter writer(builder);
        writer.Add(kSongClipID, *clips.song);
        writer.Add(kToneClipID, *clips.tone);
        clips.script = &MakeSampleScript(scene, "Jukebox");
        writer.Add(kScriptID, *clips.script);
        writer.Write();
        return builder.WriteToFile(AppendPathName(dataFolder, kSharedAssetsFile));
    }

    // A source that plays its clip once, as a 2-D sound at full level,
    // only when the script says.
    void AddClipSource(SampleSceneObjects& scene, ObjectFileWriter& writer, std::int64_t pathID, const char* name,
                       AudioClip& clip)
    {
        Norvo::GameObject& object = AddSampleGameObject(scene, writer, pathID, name, Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        AudioSource& source = AddSampleComponent<AudioSource>(object, writer, pathID + 2);
        source.SetPlayOnAwake(false);
        source.SetLoop(false);
        source.SetSpatialBlendMix(0.0f);
        source.SetAudioClip(&clip);
    }

    // The file the stream's server sends: the tone check-stream-sound.py looks for.
    bool WriteStreamFile(const std::string& path)
    {
        const std::vector<float> tone = audiokit_testing::SineFrames(2, kRate, 20 * kRate, 1000.0f, 0.5f);
        const std::vector<std::uint8_t> ogg = audiokit_testing::MakeOggVorbis(2, kRate, tone);
        // An empty result counts as a failure, and then no file is written.
        return !ogg.empty() && audiokit_testing::WriteFileBytes(path, ogg);
    }

    bool WriteScene(const std::string& path, SampleSceneObjects& scene, const JukeboxClips& clips,
                    const std::string& screenshotPath, const std::string& streamUrl)
    {
        SerializedFileBuilder builder;
        ObjectFileWriter writer(builder);
        // These objects live in the shared assets, so the writer is told their file and path ID
        // before the sources and the script behaviour that point to them are added.
        writer.MapToExternal(*clips.song, kSharedAssetsFile, kSongClipID);
        writer.MapToExternal(*clips.tone, kSharedAssetsFile, kToneClipID);
        writer.MapToExternal(*clips.script, kSharedAssetsFile, kScriptID);

        Norvo::GameObject& jukebox = AddSampleGameObject(scene, writer, kJukeboxObjectID, "Jukebox", Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        AddSampleComponent<AudioListener>(jukebox, writer, kJukeboxObjectID + 2);
        // The callback writes the script's own fields, in an order the script has to share. It
        // holds copies of both strings, so it does not depend on when the writer calls it.
        AddSampleScriptBehaviour(jukebox, writer, kJukeboxObjectID + 3, *clips.script, 0,
                                 [screenshotPath, streamUrl](StreamedBinaryWrite<false>& transfer) {
                                     NorvoStr storedPath(screenshotPath.c_str());
                                     transfer.Transfer(storedPath, "screenshotPath");
                                     transfer.Align();
                                     NorvoStr storedUrl(streamUrl.c_str());
                                     transfer.Transfer(storedUrl, "streamUrl");
                                     transfer.Align();
                                 });
        AddClipSource(scene, writer, kSongObjectID, kJukeboxSongName, *clips.song);
        AddClipSource(scene, writer, kToneObjectID, kJukeboxToneName, *clips.tone);
        // A camera that clears the window to a dark blue, under the
        // script's label of what plays.
        AddSampleMainCamera(scene, writer, kCameraObjectID, Vector3f(0, 0, -10), Vector3f(0, 0, 0),
                            ColorRGBAf(0.1f, 0.12f, 0.25f, 1.0f));

        return WriteSampleSceneFile(scene, writer, builder, path, {kScriptID});
    }
}

bool WriteJukeboxScene(const std::string& dataFolder, const std::string& screenshotPath, const JukeboxStream& stream)
{
    SampleSceneObjects scene;
    JukeboxClips clips;
    // An empty stream.file skips the last stage and still counts as success. The URL goes into the
    // scene either way. A late failure leaves the files of the earlier stages in place.
    return WriteSharedAssets(dataFolder, scene, clips) &&
           WriteScene(AppendPathName(dataFolder, kSceneFile), scene, clips, screenshotPath, stream.url) &&
           (stream.file.empty() || WriteStreamFile(stream.file));
}
