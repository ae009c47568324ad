// The puppet show: two puppets of a body and an arm on a stage, which the
// show's script animates with clips of the old animation kit it makes.
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace puppets_scenes
{
    // Builds a stage and two puppets, each a chain of an undrawn root, a body and an arm. Both
    // puppets use the same child names, so the path Body/Arm below either root finds the matching
    // part. The puppet's name also names its body material, which keeps the two colours apart.
    void AddPuppet(CorpusGameWriter& game, CorpusFile& scene, const char* name, float x, const ColorRGBAf& colour)
    {
        Mesh& cube = game.Cube();
        CorpusObject puppet = scene.Object(name, Vector3f(x, 0, 0));
        CorpusObject body = scene.Object("Body", Vector3f(0, 1, 0), Vector3f(0, 0, 0), Vector3f(0.6f, 1, 0.4f));
        body.Draw(cube, game.Material(name, colour)).Parent(puppet);
        scene.Object("Arm", Vector3f(0.6f, 0.2f, 0), Vector3f(0, 0, 0), Vector3f(0.5f, 0.2f, 0.2f))
            .Draw(cube, game.Material("Felt", ColorRGBAf(0.95f, 0.85f, 0.7f, 1)))
            .Parent(body);
    }

    bool WritePuppets(CorpusGameWriter& game)
    {
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(1, 1.5f, -7), Vector3f(5, 0, 0), ColorRGBAf(0.15f, 0.05f, 0.1f, 1));
        scene.Sun(Vector3f(40, 20, 0));
        // With a unit cube the top lies at -0.25 + 0.25 = 0, the height of the puppets' roots, and
        // the width runs from x = -4 to 6, under both puppets at 0 and 3.
        scene.Object("Stage", Vector3f(1, -0.25f, 0), Vector3f(0, 0, 0), Vector3f(10, 0.5f, 4))
            .Draw(game.Cube(), game.Material("Boards", ColorRGBAf(0.5f, 0.35f, 0.2f, 1)));
        AddPuppet(game, scene, "Puppet", 0, ColorRGBAf(0.2f, 0.5f, 0.9f, 1));
        AddPuppet(game, scene, "Understudy", 3, ColorRGBAf(0.9f, 0.4f, 0.2f, 1));
        scene.Object("Stage Manager").Script("Show");
        return true;
    }
}

CorpusGame PuppetsGame()
{
    return {"Puppets", {"Puppets"}, &puppets_scenes::WritePuppets};
}
