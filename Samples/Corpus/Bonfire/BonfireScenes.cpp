// A night at a camp fire in the woods: the fire's crackle, three wolves in
// the dark heard by their own rolloffs, the wind in the pines at the
// camper's right, a ranger's walkie-talkie through a high pass and a
// distortion, a cave up the hill whose reverb zone the camper shelters in,
// and the camper's own heartbeat that a rest does not pause.
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"
#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioDistortionFilter.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioHighPassFilter.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace
{
    // Writes the camp's scene through CorpusGameWriter: clips are synthesised as sine tones and
    // encoded first, then objects are placed and given sources, filters and scripts.
    // AddBonfireSource sets the defaults shared by the sources, and callers adjust the one it
    // returns. None plays on awake, so sound waits until something starts it. BonfireGame only
    // hands out a pointer to WriteBonfire. The rate below doubles as the frame count of a
    // one-second clip.
    const int kBonfireRate = 48000;
    // The reverb zone's preset of a cave.
    const int kCavePreset = 9;

    // Gives the object a looping source that does not start by itself. A null clip leaves the
    // source without one. A spatialBlend of 0 is heard alike from everywhere, and 1 is placed in
    // the world. The reference returned lets a caller undo a default, as the filtered sounds do
    // with SetLoop(false).
    AudioSource& AddBonfireSource(CorpusObject& object, AudioClip* clip, float spatialBlend)
    {
        AudioSource& source = object.Add<AudioSource>();
        source.SetPlayOnAwake(false);
        source.SetSpatialBlendMix(spatialBlend);
        source.SetLoop(true);
        if (clip != nullptr)
            source.SetAudioClip(clip);
        return source;
    }

    // A wolf out in the dark, heard by its rolloff between the two distances.
    void AddWolf(CorpusFile& scene, const char* name, AudioClip* clip, int rolloff, float minDistance,
                 float maxDistance)
    {
        // The three wolves share one spot, 50 units from the camera's start at z -10, so what
        // differs is the clip and the rolloff: 50 lies inside the grey wolf's range of 2 to 100
        // but past the black wolf's end at 22.
        CorpusObject wolf = scene.Object(name, Vector3f(0, 1.5f, 40));
        AudioSource& source = AddBonfireSource(wolf, clip, 1.0f);
        source.SetRolloffMode(rolloff);
        source.SetMinDistance(minDistance);
        source.SetMaxDistance(maxDistance);
        source.SetDopplerLevel(0.0f);
    }

    bool WriteBonfire(CorpusGameWriter& game)
    {
        // A second of each tone: whole periods, so every loop is seamless.
        const auto tone = [](float hz, float amplitude) {
            // One channel, one second of frames. A pitch in whole hertz ends on a full cycle: at
            // 250 Hz a period is 192 frames, and 48000 holds exactly 250 of them. A fractional
            // pitch would click at the loop point.
            return audiokit_testing::SineFrames(1, kBonfireRate, kBonfireRate, hz, amplitude);
        };
        // The trailing channel count, rate and frame count repeat what the encoder was given, and
        // must change together with it.
        AudioClip& crackle = game.Sound("Crackle", audiokit::kSoundTypeWAV,
                                        audiokit_testing::MakeWav(1, kBonfireRate, 16, tone(250, 0.4f)), 1,
                                        kBonfireRate, kBonfireRate);
        AudioClip& howl = game.Sound("Howl", audiokit::kSoundTypeOggVorbis,
                                     audiokit_testing::MakeOggVorbis(1, kBonfireRate, tone(500, 0.4f)), 1, kBonfireRate,
                                     kBonfireRate);
        AudioClip& growl = game.Sound("Growl", audiokit::kSoundTypeWAV,
                                      audiokit_testing::MakeWav(1, kBonfireRate, 24, tone(650, 0.4f)), 1, kBonfireRate,
                                      kBonfireRate);
        AudioClip& wind = game.Sound("Wind", audiokit::kSoundTypeWAV,
                                     audiokit_testing::MakeWav(1, kBonfireRate, 32, tone(950, 0.4f)), 1, kBonfireRate,
                                     kBonfireRate);
        // The owl's hoot lasts two seconds.
        AudioClip& hoot = game.Sound(
            "Hoot", audiokit::kSoundTypeOggVorbis,
            audiokit_testing::MakeOggVorbis(1, kBonfireRate,
                                            audiokit_testing::SineFrames(1, kBonfireRate, 2 * kBonfireRate, 350, 0.4f)),
            1, kBonfireRate, 2 * kBonfireRate);

        // The howl stays compressed in memory, the owl's long call streams.
        howl.SetLoadType(SampleClip::kCompressedInMemory);
        // At 350 Hz two seconds hold 700 whole cycles. No source here is given this clip; the
        // Bonfire script receives it by reference below.
        hoot.SetLoadType(SampleClip::kStreaming);

        Mesh& cube = game.Cube();
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0, 1.5f, -10), Vector3f(0, 0, 0), ColorRGBAf(0.02f, 0.03f, 0.08f, 1));
        scene.Sun(Vector3f(50, -30, 0));
        scene.Object("Ground", Vector3f(0, -0.5f, 10), Vector3f(0, 0, 0), Vector3f(60, 1, 60))
            .Draw(cube, game.Material("Earth", ColorRGBAf(0.2f, 0.16f, 0.1f, 1)));
        scene.Object("Log", Vector3f(0, 0.15f, 0), Vector3f(0, 30, 0), Vector3f(2.4f, 0.3f, 0.3f))
            .Draw(cube, game.Material("Bark", ColorRGBAf(0.35f, 0.2f, 0.1f, 1)));
        for (int pine = 0; pine < 2; ++pine)
            scene
                .Object(pine == 0 ? "Left Pine" : "Right Pine", Vector3f(pine == 0 ? -5.0f : 5.0f, 2.5f, 4),
                        Vector3f(0, 0, 0), Vector3f(1.2f, 6, 1.2f))
                .Draw(cube, game.Material("Pine", ColorRGBAf(0.1f, 0.35f, 0.15f, 1)));
        scene.Object("Cave", Vector3f(0, 2, 60), Vector3f(0, 0, 0), Vector3f(12, 6, 2))
            .Draw(cube, game.Material("Rock", ColorRGBAf(0.5f, 0.5f, 0.52f, 1)));

        CorpusObject fire = scene.Object("Fire", Vector3f(0, 0.6f, 0), Vector3f(0, 45, 0), Vector3f(1, 1, 1));
        fire.Draw(cube, game.Material("Flame", ColorRGBAf(1.0f, 0.55f, 0.1f, 1)));
        AddBonfireSource(fire, &crackle, 0.0f);
        fire.Script("Campfire", CorpusFields().Float(1).Int(0));

        AddWolf(scene, "Grey Wolf", &howl, AudioSource::kRolloffLogarithmic, 2, 100);
        AddWolf(scene, "Black Wolf", &growl, AudioSource::kRolloffLinear, 2, 22);
        AddWolf(scene, "White Wolf", nullptr, AudioSource::kRolloffCustom, 1, 20);

        // Same height and depth as the camera, five units along x, so the wind comes squarely from
        // the right while the camera faces ahead.
        CorpusObject pines = scene.Object("Wind", Vector3f(5, 1.5f, -10));
        AddBonfireSource(pines, &wind, 1.0f).SetDopplerLevel(0.0f);

        CorpusObject walkie = scene.Object("Walkie");
        AddBonfireSource(walkie, nullptr, 0.0f);
        walkie.Add<AudioHighPassFilter>().SetCutoffFrequency(1000);
        walkie.Add<AudioDistortionFilter>().SetDistortionLevel(0.8f);

        // The valley's sounds, each heard through its filter by a recorder.
        CorpusObject cliff = scene.Object("Cliff");
        // Looping is turned off so that the sound ends and the echo's tail can be heard by itself.
        AddBonfireSource(cliff, nullptr, 0.0f).SetLoop(false);
        AudioEchoFilter& echo = cliff.Add<AudioEchoFilter>();
        echo.SetDelay(100);
        echo.SetDecayRatio(0.5f);
        echo.SetWetMix(0.6f);
        echo.SetDryMix(1);
        cliff.Script("Recorder");
        CorpusObject pack = scene.Object("Pack");
        AddBonfireSource(pack, nullptr, 0.0f).SetLoop(false);
        AudioChorusFilter& chorus = pack.Add<AudioChorusFilter>();
        chorus.SetDryMix(0.5f);
        chorus.SetWetMix1(0.5f);
        chorus.SetWetMix2(0.25f);
        chorus.SetWetMix3(0.25f);
        chorus.SetDelay(20);
        // With no depth the delay does not sweep, so the three wet copies stay at fixed offsets
        // instead of wavering in pitch.
        chorus.SetDepth(0);
        pack.Script("Recorder");
        CorpusObject log = scene.Object("Hollow Log");
        AddBonfireSource(log, nullptr, 0.0f).SetLoop(false);
        log.Add<AudioReverbFilter>().SetReverbPreset(kCavePreset);
        log.Script("Recorder");

        CorpusObject zone = scene.Object("Cave Echo", Vector3f(0, 1.5f, 56));
        // Centred four units before the rock at z 60, the zone is at full strength within 4 units
        // and fades out by 8, so it spans z 48 to 64. The camera starts 66 units away, well
        // outside.
        AudioReverbZone& reverb = zone.Add<AudioReverbZone>();
        reverb.SetMinDistance(4);
        reverb.SetMaxDistance(8);
        reverb.SetReverbPreset(kCavePreset);

        CorpusObject twig = scene.Object("Twig");
        AddBonfireSource(twig, nullptr, 1.0f).SetLoop(false);
        CorpusObject heart = scene.Object("Heartbeat");
        AddBonfireSource(heart, nullptr, 0.0f);

        CorpusObject bat = scene.Object("Bat", Vector3f(0, 1.5f, 3000));
        AudioSource& squeak = AddBonfireSource(bat, nullptr, 1.0f);
        squeak.SetRolloffMode(AudioSource::kRolloffCustom);
        squeak.SetMaxDistance(10000);
        CorpusObject farOwl = scene.Object("Far Owl");
        AddBonfireSource(farOwl, nullptr, 0.0f).SetLoop(false);
        // A bare point in space: nothing is drawn and no source is attached.
        scene.Object("Owl Tree", Vector3f(-6, 4, 6));
        scene.Object("Camp").Script("Bonfire", CorpusFields().Reference(&hoot));
        return true;
    }
}

CorpusGame BonfireGame()
{
    return {"Bonfire", {"Bonfire"}, &WriteBonfire};
}
