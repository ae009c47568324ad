// The box-pushing puzzle: its levels are text files of the streaming
// assets, and its pieces the scene's templates the script copies.
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace
{
    // Stores two puzzle levels as text and lays out the scene that plays them. The writer saves
    // the level files and their index, then places one model of each kind of piece and an object
    // holding the script. PorterGame hands out a pointer to the writer, so nothing is written
    // until a caller runs it.
    const char kLevelOne[] = "#######\n"
                             "#@ $ .#\n"
                             "#  $  #\n"
                             "#   . #\n"
                             "#######\n";
    const char kLevelTwo[] = "########\n"
                             "#.     #\n"
                             "# $ $  #\n"
                             "#   @ .#\n"
                             "########\n";

    bool WritePorter(CorpusGameWriter& game)
    {
        // The index names the level files one per line, so a new level needs both its line here
        // and its own file under Levels.
        game.StreamingAsset("Levels/levels.txt", "yard.txt\nstore.txt\n");
        game.StreamingAsset("Levels/yard.txt", kLevelOne);
        game.StreamingAsset("Levels/store.txt", kLevelTwo);
        Mesh& cube = game.Cube();
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(3, 9, -2), Vector3f(90, 0, 0), ColorRGBAf(0.1f, 0.1f, 0.12f, 1));
        scene.Sun(Vector3f(60, 30, 0));
        // The templates share one spot 59 units below the camera, which looks straight down from y
        // = 9.
        const Vector3f away(0, -50, 0);
        scene.Object("WallTemplate", away, Vector3f(0, 0, 0), Vector3f(1, 1, 1))
            .Draw(cube, game.Material("Brick", ColorRGBAf(0.55f, 0.25f, 0.2f, 1)));
        scene.Object("FloorTemplate", away, Vector3f(0, 0, 0), Vector3f(1, 0.1f, 1))
            .Draw(cube, game.Material("Boards", ColorRGBAf(0.6f, 0.55f, 0.45f, 1)));
        scene.Object("GoalTemplate", away, Vector3f(0, 0, 0), Vector3f(0.7f, 0.1f, 0.7f))
            .Draw(cube, game.Material("Mark", ColorRGBAf(0.2f, 0.7f, 0.3f, 1)));
        // At 0.8 wide, a crate leaves 0.1 free on each side of a one-unit square, where a wall
        // fills it.
        scene.Object("CrateTemplate", away, Vector3f(0, 0, 0), Vector3f(0.8f, 0.8f, 0.8f))
            .Draw(cube, game.Material("Crate", ColorRGBAf(0.8f, 0.6f, 0.25f, 1)));
        scene.Object("PorterTemplate", away, Vector3f(0, 0, 0), Vector3f(0.6f, 1, 0.6f))
            .Draw(cube, game.Material("Overalls", ColorRGBAf(0.2f, 0.35f, 0.85f, 1)));
        scene.Object("Game").Script("Porter");
        return true;
    }
}

CorpusGame PorterGame()
{
    return {"Porter", {"Porter"}, &WritePorter};
}
