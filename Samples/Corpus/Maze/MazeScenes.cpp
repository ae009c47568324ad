// The maze: a rover a player drives with the arrow keys over a floor, a
// pause menu on Escape, Return to go on and F1 for the help line.
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace
{
    bool WriteMaze(CorpusGameWriter& game)
    {
        Mesh& cube = game.Cube();
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0, 10, -6), Vector3f(60, 0, 0), ColorRGBAf(0.15f, 0.15f, 0.2f, 1));
        scene.Sun(Vector3f(50, 30, 0));
        scene.Object("Floor", Vector3f(0, -0.5f, 0), Vector3f(0, 0, 0), Vector3f(10, 1, 10))
            .Draw(cube, game.Material("Floor", ColorRGBAf(0.55f, 0.5f, 0.4f, 1)));
        scene.Object("Rover", Vector3f(0, 0.5f, 0))
            .Draw(cube, game.Material("Rover", ColorRGBAf(0.2f, 0.4f, 0.9f, 1)))
            .Script("Rover", CorpusFields().Float(3.0f));
        return true;
    }
}

CorpusGame MazeGame()
{
    return {"Maze", {"Maze"}, &WriteMaze};
}
