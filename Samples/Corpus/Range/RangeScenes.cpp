// The shooting range: a player looking round with the mouse, the cursor
// locked, at three targets down the range, with a pause menu on Escape.
#include "Runtime/Dynamics/BoxCollider.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace
{
    bool WriteRange(CorpusGameWriter& game)
    {
        Mesh& cube = game.Cube();
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0, 1.5f, 0), Vector3f(0, 0, 0), ColorRGBAf(0.45f, 0.6f, 0.8f, 1));
        scene.Sun(Vector3f(50, 30, 0));
        scene.Object("Floor", Vector3f(0, -0.5f, 10), Vector3f(0, 0, 0), Vector3f(20, 1, 30))
            .Draw(cube, game.Material("Floor", ColorRGBAf(0.45f, 0.4f, 0.3f, 1)));
        // Targets 10 units down the range, at the sight line's height.
        const struct
        {
            const char* name;
            float x;
        } kTargets[] = {{"Left Target", -4.0f}, {"Middle Target", 0.0f}, {"Right Target", 4.0f}};
        for (const auto& target : kTargets)
        {
            CorpusObject object = scene.Object(target.name, Vector3f(target.x, 1.5f, 10), Vector3f(0, 0, 0),
                                               Vector3f(2, 2, 0.5f));
            object.Draw(cube, game.Material("Target", ColorRGBAf(0.9f, 0.9f, 0.85f, 1)));
            object.Add<BoxCollider>();
        }
        scene.Object("Shooter").Script("Shooter", CorpusFields().Float(10.0f));
        return true;
    }
}

CorpusGame RangeGame()
{
    return {"Range", {"Range"}, &WriteRange};
}
