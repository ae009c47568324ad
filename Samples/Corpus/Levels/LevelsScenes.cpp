// The menu-and-levels game: a title scene with the kept managers, two
// levels (each with its own copy of the game manager and a bootstrap that
// adds the audio manager again) and a HUD scene loaded over a level.
#include "Runtime/Math/Color.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace
{
    // What both levels share; the caller adds what sets its level apart. The level number reaches
    // the game only through the LevelController field.
    void AddLevelBasics(CorpusGameWriter& game, CorpusFile& scene, int levelNumber, const ColorRGBAf& sky)
    {
        scene.MainCamera(Vector3f(0, 3, -8), Vector3f(15, 0, 0), sky);
        scene.Sun(Vector3f(50, 30, 0));
        scene.Object("Floor", Vector3f(0, -0.5f, 0), Vector3f(0, 0, 0), Vector3f(8, 1, 8))
            .Draw(game.Cube(), game.Material("Grass", ColorRGBAf(0.35f, 0.6f, 0.3f, 1)));
        scene.Object("GameManager").Script("GameManager", CorpusFields().Ints({}));
        scene.Object("Bootstrap").Script("LevelBootstrap");
        scene.Object("Level").Script("LevelController", CorpusFields().Int(levelNumber));
    }

    // Makes its scenes in the order menu, first level, second level, HUD, which is the order of
    // the names in LevelsGame; keep the two in step when adding or moving a scene.
    bool WriteLevels(CorpusGameWriter& game)
    {
        // The level names here are spelled as in LevelsGame, so renaming a level means changing
        // both.
        game.StreamingAsset("levels.json", "{\"names\":[\"Level1\",\"Level2\"]}\n");

        CorpusFile& menu = game.Scene();
        menu.MainCamera(Vector3f(0, 0, -6), Vector3f(0, 0, 0), ColorRGBAf(0.1f, 0.1f, 0.2f, 1));
        menu.Sun(Vector3f(40, -30, 0));
        menu.Object("Logo", Vector3f(0, 0, 0), Vector3f(20, 30, 0), Vector3f(2, 1, 1))
            .Draw(game.Cube(), game.Material("Gold", ColorRGBAf(0.9f, 0.75f, 0.2f, 1)));
        menu.Object("GameManager").Script("GameManager", CorpusFields().Ints({}));
        // The menu alone holds an AudioManager object; the levels carry a Bootstrap in its place.
        menu.Object("AudioManager").Script("AudioManager", CorpusFields().Float(0));
        menu.Object("Menu").Script("MenuController");

        CorpusFile& level1 = game.Scene();
        AddLevelBasics(game, level1, 1, ColorRGBAf(0.5f, 0.7f, 0.9f, 1));
        CorpusObject coins = level1.Object("Coins");
        Norvo::Material& gold = game.Material("Gold", ColorRGBAf(0.9f, 0.75f, 0.2f, 1));
        // Three coins in a row along x: i = 0, 1, 2 gives "Coin 1" at -2, "Coin 2" at 0 and "Coin
        // 3" at 2, all children of the Coins object made before the loop.
        for (int i = 0; i < 3; ++i)
        {
            const std::string name = "Coin " + std::to_string(i + 1);
            level1
                .Object(name.c_str(), Vector3f(-2.0f + 2.0f * i, 0.6f, 0), Vector3f(0, 0, 0),
                        Vector3f(0.5f, 0.5f, 0.1f))
                .Draw(game.Cube(), gold)
                .Script("Coin")
                .Parent(coins);
        }

        CorpusFile& level2 = game.Scene();
        AddLevelBasics(game, level2, 2, ColorRGBAf(0.9f, 0.6f, 0.4f, 1));
        level2.Object("Goal", Vector3f(0, 1, 2), Vector3f(0, 45, 0), Vector3f(1, 2, 1))
            .Draw(game.Cube(), game.Material("Flag", ColorRGBAf(0.8f, 0.15f, 0.15f, 1)));

        // This scene has no camera, sun or floor of its own, since it is loaded over a level that
        // brings them.
        CorpusFile& hud = game.Scene();
        hud.Object("HUD").Script("HudOverlay");
        return true;
    }
}

CorpusGame LevelsGame()
{
    // Only describes the game: no scene is made until WriteLevels is called through this pointer
    // with a writer.
    return {"Levels", {"Menu", "Level1", "Level2", "HUD"}, &WriteLevels};
}
