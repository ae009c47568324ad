// The word game: a camera over a felt board and the game's script, which
// draws its letters with the immediate GUI.
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace
{
    bool WriteJumble(CorpusGameWriter& game)
    {
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0, 0, -6), Vector3f(0, 0, 0), ColorRGBAf(0.1f, 0.25f, 0.15f, 1));
        scene.Sun(Vector3f(40, 20, 0));
        scene.Object("Board", Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(6, 3, 0.2f))
            .Draw(game.Cube(), game.Material("Felt", ColorRGBAf(0.15f, 0.4f, 0.2f, 1)));
        scene.Object("Game").Script("Jumble");
        return true;
    }
}

CorpusGame JumbleGame()
{
    return {"Jumble", {"Jumble"}, &WriteJumble};
}
