// The tower defence: three creeps walk a square path round a tower that
// turns to the nearest, under a camera rig that follows them; the wave's
// object also carries the tables of the value types the scripts use.
#include "Runtime/Camera/Camera.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace
{
    bool WriteTowers(CorpusGameWriter& game)
    {
        Mesh& cube = game.Cube();
        Mesh& sphere = game.Sphere();
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0, 12.5f, -10), Vector3f(50, 0, 0), ColorRGBAf(0.5f, 0.6f, 0.75f, 1));
        scene.Sun(Vector3f(50, 30, 0));
        scene.Object("Ground", Vector3f(0, -0.5f, 0), Vector3f(0, 0, 0), Vector3f(12, 1, 12))
            .Draw(cube, game.Material("Grass", ColorRGBAf(0.35f, 0.6f, 0.3f, 1)));

        // Each creep starts at a corner of its own, at a speed of its own,
        // so that one is always nearest.
        Norvo::Material& creepMaterial = game.Material("Creep", ColorRGBAf(0.8f, 0.2f, 0.2f, 1));
        const float speeds[] = {6.0f, 5.0f, 4.0f};
        for (int i = 0; i < 3; ++i)
        {
            const std::string name = "Creep " + std::to_string(i + 1);
            scene.Object(name.c_str(), Vector3f(0, 0.5f, 0))
                .Draw(sphere, creepMaterial)
                .Script("Walker", CorpusFields().Float(speeds[i]).Int(i).Int(0));
        }
        CorpusObject tower = scene.Object("Tower", Vector3f(0, 0.75f, 0), Vector3f(0, 0, 0),
                                          Vector3f(0.8f, 1.5f, 2.0f));
        tower.Draw(cube, game.Material("Stone", ColorRGBAf(0.6f, 0.6f, 0.65f, 1)))
            .Script("Turret", CorpusFields().Float(240.0f));
        CorpusObject rig = scene.Object("Camera Rig");
        rig.Script("TowerCamera", CorpusFields().Float(0.3f).Float(20.0f));
        scene.Object("Wave")
            .Script("Wave",
                    CorpusFields().Reference(&tower.Behaviour("Turret")).Reference(&rig.Behaviour("TowerCamera")))
            .Script("ValueTypeCases");
        return true;
    }
}

CorpusGame TowersGame()
{
    return {"Towers", {"Towers"}, &WriteTowers};
}
