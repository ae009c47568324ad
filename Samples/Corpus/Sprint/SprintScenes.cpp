// The two-player race over the transport: a track of two lanes with the
// host's red runner and the guest's blue one, and the race script that
// carries their moves between the peers.
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace sprint
{
    bool WriteSprint(CorpusGameWriter& game)
    {
        Mesh& cube = game.Cube();
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(4, 9, -9), Vector3f(45, 0, 0), ColorRGBAf(0.3f, 0.6f, 0.45f, 1));
        scene.Sun(Vector3f(50, 30, 0));
        scene.Object("Track", Vector3f(0, -0.5f, 0), Vector3f(0, 0, 0), Vector3f(24, 1, 5))
            .Draw(cube, game.Material("Clay", ColorRGBAf(0.6f, 0.35f, 0.25f, 1)));
        scene.Object("Finish", Vector3f(8, 0.01f, 0), Vector3f(0, 0, 0), Vector3f(0.4f, 0.02f, 5))
            .Draw(cube, game.Material("Chalk", ColorRGBAf(0.95f, 0.95f, 0.95f, 1)));
        CorpusObject red = scene.Object("Red", Vector3f(-8, 0.4f, 1), Vector3f(0, 0, 0), Vector3f(0.6f, 0.8f, 0.6f));
        red.Draw(cube, game.Material("Red", ColorRGBAf(0.85f, 0.15f, 0.1f, 1)));
        CorpusObject blue = scene.Object("Blue", Vector3f(-8, 0.4f, -1), Vector3f(0, 0, 0), Vector3f(0.6f, 0.8f, 0.6f));
        blue.Draw(cube, game.Material("Blue", ColorRGBAf(0.1f, 0.3f, 0.9f, 1)));
        scene.Object("Race").Script(
            "Sprint", CorpusFields().Reference(&red.gameObject()).Reference(&blue.gameObject()).Float(16.0f));
        return true;
    }
}

CorpusGame SprintGame()
{
    return {"Sprint", {"Sprint"}, &sprint::WriteSprint};
}
