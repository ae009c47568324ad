// Four in a line: an orthographic camera over the board of seven columns by
// six rows, whose cells and discs the game's script makes, and the tally's
// text standing behind the board's top row (the script's sorting order draws
// it over the cells).
#include "Runtime/Camera/Camera.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace FourlineScenesDetail
{
    bool WriteFourline(CorpusGameWriter& game)
    {
        CorpusFile& scene = game.Scene();
        Camera& camera = scene.MainCamera(Vector3f(3, 3, -10), Vector3f(0, 0, 0), ColorRGBAf(0.06f, 0.06f, 0.08f, 1));
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(4.2f);

        CorpusObject tally = scene.Object("Tally", Vector3f(3, 5, 1));
        tally.DrawText("Tally", 64, 0.1f, ColorRGBA32(120, 255, 120, 255));

        scene.Object("Game").Script("Fourline");
        return true;
    }
}

CorpusGame FourlineGame()
{
    return {"Fourline", {"Fourline"}, &FourlineScenesDetail::WriteFourline};
}
