// The radio: two stations (an MP3 and an Ogg Vorbis tone of the game's
// sound bank) and a tracker song on a mixer's music group, a synthesiser
// on its own group with a script filter, a blip for the echo, and the
// mixer's Day and Night snapshots with the groups' volumes exposed.
#include "Platform/AudioKit/testing/AudioKitMpegBuilder.h"
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"
#include "Platform/AudioKit/testing/AudioKitTrackerBuilder.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioMixerGroup.h"
#include "Runtime/Audio/AudioSource.h"
#include "Samples/Corpus/Kit/CorpusAudioMixer.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace
{
    // Makes the radio's sounds in memory, builds the mixer and then wires a scene of audio sources
    // to both. Clips and mixer groups come first because the sources refer to them. The two tones
    // and the measuring of the song share this one rate, so a frame count means the same time
    // throughout.
    const int kRadioRate = 48000;

    // A source a script plays, as a 2-D sound, into the group (none: the
    // output's own).
    AudioSource& AddRadioSource(CorpusObject& object, AudioClip* clip, const AudioMixerGroup* group)
    {
        AudioSource& source = object.Add<AudioSource>();
        // Stays silent until a script starts it.
        source.SetPlayOnAwake(false);
        source.SetSpatialBlendMix(0.0f);
        source.SetLoop(true);
        // The synthesiser and the blip pass no clip.
        if (clip != nullptr)
            source.SetAudioClip(clip);
        if (group != nullptr)
            source.SetOutputAudioMixerGroupInstanceID(group->GetInstanceID());
        // Handing the source back lets a caller override these defaults, as the deck and the blip
        // do to turn looping off.
        return source;
    }

    bool WriteRadio(CorpusGameWriter& game)
    {
        // A second of each station's tone: whole periods, so the loop is seamless.
        const std::vector<float> a = audiokit_testing::SineFrames(1, kRadioRate, kRadioRate, 440.0f, 0.4f);
        // At 1320 Hz one second holds 1320 full periods, three for each one of the first
        // station's.
        const std::vector<float> b = audiokit_testing::SineFrames(1, kRadioRate, kRadioRate, 1320.0f, 0.4f);
        AudioClip& tone = game.Sound("Tone", audiokit::kSoundTypeMPEG, audiokit_testing::MakeMp3(1, kRadioRate, a), 1,
                                     kRadioRate, kRadioRate);
        AudioClip& chime = game.Sound("Chime", audiokit::kSoundTypeOggVorbis,
                                      audiokit_testing::MakeOggVorbis(1, kRadioRate, b), 1, kRadioRate, kRadioRate);
        const std::vector<std::uint8_t> module = audiokit_testing::MakeXm(audiokit_testing::SimpleTrackerSong(4));
        // The song's length is measured from the built module, not assumed. An empty module skips
        // the measuring and counts as zero frames.
        const std::uint64_t songFrames = module.empty() ? 0
                                                        : audiokit_testing::ModuleFramesWithLibrary(module, kRadioRate);
        // Either failure ends the writing here, after the two tones are added but before the song,
        // the mixer or any scene object.
        if (songFrames == 0)
            return false;
        AudioClip& song = game.Sound("Song", audiokit::kSoundTypeXM, module, 2, kRadioRate, songFrames);

        // The number beside each group is its parent's place in the list, -1 for the root.
        // Snapshot volumes follow the same order, so Night puts Music at -80 and leaves Master and
        // Synth at 0. The exposed names also point by place: MusicVolume is 1, Music. Reordering
        // the groups means changing all three lists.
        CorpusAudioMixer mixer(game, "RadioMixer", {{"Master", -1}, {"Music", 0}, {"Synth", 0}},
                               {{"Day", {0, 0, 0}}, {"Night", {0, -80, 0}}}, {{"MusicVolume", 1}, {"SynthVolume", 2}});
        const AudioMixerGroup& music = mixer.Group("Music");

        Mesh& cube = game.Cube();
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0, 0, -6), Vector3f(0, 0, 0), ColorRGBAf(0.12f, 0.1f, 0.08f, 1));
        scene.Sun(Vector3f(40, -30, 0));
        scene.Object("Cabinet", Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(6, 3, 1.5f))
            .Draw(cube, game.Material("Walnut", ColorRGBAf(0.45f, 0.28f, 0.15f, 1)));
        // The cabinet's front face is at z = -0.75, and a plate 0.1 thick centred at -0.8 sits
        // flush against it, as the speakers do too.
        scene.Object("Dial", Vector3f(0, 0.6f, -0.8f), Vector3f(0, 0, 0), Vector3f(4, 0.8f, 0.1f))
            .Draw(cube, game.Material("Dial", ColorRGBAf(0.95f, 0.85f, 0.55f, 1)));
        for (int speaker = 0; speaker < 2; ++speaker)
            scene
                .Object(speaker == 0 ? "Left Speaker" : "Right Speaker",
                        Vector3f(speaker == 0 ? -2.0f : 2.0f, -0.6f, -0.8f), Vector3f(0, 0, 0),
                        Vector3f(1.2f, 1.2f, 0.1f))
                .Draw(cube, game.Material("Cloth", ColorRGBAf(0.2f, 0.2f, 0.22f, 1)));

        CorpusObject stationA = scene.Object("Station A");
        AddRadioSource(stationA, &tone, &music);
        CorpusObject stationB = scene.Object("Station B");
        AddRadioSource(stationB, &chime, &music);
        CorpusObject deck = scene.Object("Deck");
        AddRadioSource(deck, &song, &music).SetLoop(false);
        CorpusObject synth = scene.Object("Synth");
        // No clip here: the sound comes from the script on the same object, and having its own
        // group keeps it at full volume when Night lowers Music.
        AddRadioSource(synth, nullptr, &mixer.Group("Synth"));
        synth.Script("Synthesizer", CorpusFields().Float(660).Float(990).Float(2000).Float(3000));
        synth.Script("Knob", CorpusFields().Float(1));
        CorpusObject blip = scene.Object("Blip");
        // Without a group the blip bypasses the mixer, so neither snapshots nor exposed volumes
        // change it.
        AddRadioSource(blip, nullptr, nullptr).SetLoop(false);
        scene.Object("Radio").Script("Radio", CorpusFields().Reference(&mixer.Mixer()));
        return true;
    }
}

CorpusGame RadioGame()
{
    return {"Radio", {"Radio"}, &WriteRadio};
}
