// The ballad: a bard's hall of a camera, a lamp and a cellar door on its
// frame, and the game's scripts: the dialogue's backlog of the immediate
// GUI and the door a clip of the script's own opens.
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace
{
    bool WriteBallad(CorpusGameWriter& game)
    {
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0, 1.5f, -7), Vector3f(0, 0, 0), ColorRGBAf(0.12f, 0.08f, 0.06f, 1));
        scene.Sun(Vector3f(30, 20, 0));
        scene.Object("Wall", Vector3f(0, 1.5f, 1), Vector3f(0, 0, 0), Vector3f(10, 5, 0.2f))
            .Draw(game.Cube(), game.Material("Stone", ColorRGBAf(0.35f, 0.3f, 0.28f, 1)));
        scene.Object("Door", Vector3f(2.5f, 1, 0.8f), Vector3f(0, 0, 0), Vector3f(1.4f, 2, 0.2f))
            .Draw(game.Cube(), game.Material("Oak", ColorRGBAf(0.45f, 0.25f, 0.1f, 1)))
            .Script("CellarDoor");
        scene.Object("Bard").Script("Ballad");
        return true;
    }
}

CorpusGame BalladGame()
{
    return {"Ballad", {"Ballad", "CellarDoor"}, &WriteBallad};
}
