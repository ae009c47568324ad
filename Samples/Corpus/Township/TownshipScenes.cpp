// The town builder: a field of sand under a sun, the camera looking down on
// its near plots, and a house prefab in the Resources file that the script
// clones for every building of the town.
#include "Runtime/Dynamics/BoxCollider.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace TownshipScenesDetail
{
    bool WriteTownship(CorpusGameWriter& game)
    {
        Mesh& cube = game.Cube();
        CorpusFile& resources = game.Resources();
        CorpusObject house = resources.Object("House", Vector3f(0, 0, 0), Vector3f(0, 0, 0),
                                              Vector3f(0.8f, 0.8f, 0.8f));
        house.Draw(cube, game.Material("Brick", ColorRGBAf(0.7f, 0.3f, 0.2f, 1)))
            .Script("House", CorpusFields().Int(0).Int(0).Int(0));
        game.ListResource("Buildings/House", house);

        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0, 9, -17), Vector3f(45, 0, 0), ColorRGBAf(0.55f, 0.7f, 0.9f, 1));
        scene.Sun(Vector3f(50, 30, 0));
        // The field's top is the plane y = 0 the pointer's ray meets, and its
        // collider's.
        scene.Object("Field", Vector3f(0, -0.5f, 0), Vector3f(0, 0, 0), Vector3f(26, 1, 22))
            .Draw(cube, game.Material("Sand", ColorRGBAf(0.75f, 0.65f, 0.45f, 1)))
            .Add<BoxCollider>();
        scene.Object("Town").Script("Town");
        return true;
    }
}

CorpusGame TownshipGame()
{
    return {"Township", {"Township"}, &TownshipScenesDetail::WriteTownship};
}
