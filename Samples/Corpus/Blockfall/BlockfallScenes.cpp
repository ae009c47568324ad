// The falling-block puzzle: an orthographic camera over the well, whose
// cells the game's script makes, and the score's text at the well's top,
// standing behind the cells (the script's sorting order draws it over them).
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/TextRendering/TextMesh.h"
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
        // The text mesh puts its font's material into the renderer's empty slot.
        score.Add<MeshRenderer>().SetMaterialCount(1);
        TextRenderingPrivate::TextMesh& text = score.Add<TextRenderingPrivate::TextMesh>();
        text.SetText("Score");
        text.SetFontSize(64);
        text.SetCharacterSize(0.15f);
        text.SetAnchor(4); // middle centre
        text.SetColor(ColorRGBA32(255, 230, 40, 255));

        scene.Object("Game").Script("Blockfall");
        return true;
    }
}

CorpusGame BlockfallGame()
{
    return {"Blockfall", {"Blockfall"}, &BlockfallScenesDetail::WriteBlockfall};
}
