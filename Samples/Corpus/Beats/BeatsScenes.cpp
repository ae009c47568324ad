// The rhythm game: five lanes (the arrows and Space) under a judgement
// line, notes falling down them, a metronome of two sources taken in turn
// and a backing loop, all scheduled on the audio clock by the conductor.
#include "Runtime/Audio/AudioSource.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

#include <string>

namespace
{
    // A source a script plays, as a 2-D sound.
    void AddBeatsSource(CorpusObject& object)
    {
        AudioSource& source = object.Add<AudioSource>();
        // Otherwise the source would start with the scene instead of when a script schedules it.
        source.SetPlayOnAwake(false);
        // A blend of 0 keeps volume and panning independent of the camera's distance.
        source.SetSpatialBlendMix(0.0f);
    }

    bool WriteBeats(CorpusGameWriter& game)
    {
        Mesh& cube = game.Cube();
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0, 0, -10), Vector3f(0, 0, 0), ColorRGBAf(0.08f, 0.05f, 0.15f, 1));
        scene.Sun(Vector3f(30, 20, 0));
        // The row number sets the lane's place from left to right, and the name serves both the
        // lane object and its material.
        const struct
        {
            const char* name;
            ColorRGBAf colour;
        } kLanes[] = {{"Left", ColorRGBAf(0.85f, 0.25f, 0.3f, 1)},
                      {"Down", ColorRGBAf(0.25f, 0.5f, 0.9f, 1)},
                      {"Up", ColorRGBAf(0.3f, 0.8f, 0.35f, 1)},
                      {"Right", ColorRGBAf(0.9f, 0.6f, 0.2f, 1)},
                      {"Space", ColorRGBAf(0.7f, 0.35f, 0.85f, 1)}};
        // Centres fall at x -4, -2, 0, 2 and 4; a width of 1.4 leaves gaps of 0.6. Each lane
        // reaches from y -3.5 to 4.5, so the line at -3 crosses near the bottom.
        for (int lane = 0; lane < 5; ++lane)
            scene
                .Object((std::string(kLanes[lane].name) + " Lane").c_str(), Vector3f(-4.0f + 2.0f * lane, 0.5f, 1.0f),
                        Vector3f(0, 0, 0), Vector3f(1.4f, 8.0f, 0.1f))
                .Draw(cube, game.Material(kLanes[lane].name, kLanes[lane].colour));
        scene.Object("Judgement Line", Vector3f(0, -3.0f, 0.5f), Vector3f(0, 0, 0), Vector3f(10.0f, 0.15f, 0.1f))
            .Draw(cube, game.Material("Line", ColorRGBAf(0.95f, 0.95f, 0.95f, 1)));
        // An inactive template for the spawner, kept above the lanes' top and slightly narrower
        // than a lane.
        CorpusObject note = scene.Object("Note", Vector3f(0, 10, 0), Vector3f(0, 0, 0), Vector3f(1.2f, 0.4f, 0.4f));
        note.Draw(cube, game.Material("Note", ColorRGBAf(1.0f, 0.95f, 0.5f, 1))).Inactive();

        CorpusObject conductor = scene.Object("Conductor");
        AddBeatsSource(conductor);
        conductor.Script("Conductor", CorpusFields().Float(240.0f));
        CorpusObject metronome = scene.Object("Metronome");
        // The metronome's only field is a number, so its two sources are attached as children
        // instead of being passed as references.
        for (const char* name : {"Tick A", "Tick B"})
        {
            CorpusObject tick = scene.Object(name);
            tick.Parent(metronome);
            AddBeatsSource(tick);
        }
        metronome.Script("Metronome", CorpusFields().Float(0.1f));
        CorpusObject judge = scene.Object("Judge");
        judge.Script("Judge");
        // The note must already exist here, since the spawner's field refers to it.
        judge.Script("NoteSpawner", CorpusFields().Reference(&note.gameObject()).Float(2.0f));
        judge.Script("Autoplay");
        CorpusObject flow = scene.Object("Game");
        flow.Script("BeatsGame");
        flow.Script("PauseMenu");
        return true;
    }
}

CorpusGame BeatsGame()
{
    return {"Beats", {"Beats"}, &WriteBeats};
}
