// The falling-block puzzle: an orthographic camera over the well, whose
// cells the game's script makes, and the score's text at the well's top,
// standing behind the cells (the script's sorting order draws it over them).
#include "Runtime/Camera/Camera.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace BlockfallScenesDetail
{
    bool WriteBlockfall(CorpusGameWriter& game)
    {
        CorpusFile& scene = game.Scene();
        Camera& camera = scene.MainCamera(Vector3f(4.5f, 9.5f, -10), Vector3f(0, 0, 0),
                                          ColorRGBAf(0.05f, 0.05f, 0.08f, 1));
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(10.5f);

        CorpusObject score = scene.Object("Score", Vector3f(4.5f, 17.5f, 1));
        score.DrawText("Score", 64, 0.15f, ColorRGBA32(255, 230, 40, 255));

        scene.Object("Game").Script("Blockfall");
        return true;
    }
}

CorpusGame BlockfallGame()
{
    return {"Blockfall", {"Blockfall"}, &BlockfallScenesDetail::WriteBlockfall};
}
