// The potter's wheel: a slab of clay the script builds as a mesh and
// sculpts under the pointer, seen from above and in front.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace
{
    bool WritePotter(CorpusGameWriter& game)
    {
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0, 9, -9), Vector3f(45, 0, 0), ColorRGBAf(0.2f, 0.25f, 0.3f, 1));
        scene.Sun(Vector3f(50, -30, 0));
        // The script gives the slab its mesh; the cube stands in until it does.
        CorpusObject slab = scene.Object("Clay");
        slab.Draw(game.Cube(), game.Material("Clay", ColorRGBAf(0.75f, 0.45f, 0.3f, 1)));
        slab.Script("ClayMesh", CorpusFields().Int(16).Float(8.0f).Colour(ColorRGBAf(0.75f, 0.45f, 0.3f, 1)));
        // The handle's strip, skinned by script, off the slab's left.
        scene.Object("Handle", Vector3f(-7.5f, 0.5f, -1.0f))
            .Script("Handle", CorpusFields().Reference(&game.Material("Handle", ColorRGBAf(0.6f, 0.35f, 0.25f, 1))));
        scene.Object("Potter").Script("Potter");
        return true;
    }
}

CorpusGame PotterGame()
{
    return {"Potter", {"Potter"}, &WritePotter};
}
