// The cinema: a screen in a dark hall, and the intro reel in the game's
// streaming assets, a movie of pictures and sound the game loads and plays.
#include "Runtime/Video/testing/MovieTestEncoder.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace cinema_scenes
{
    // The reel: its top half red, its bottom half blue, three seconds of
    // pictures at ten a second with a tone beside them.
    std::vector<std::uint8_t> IntroReel()
    {
        movietest::MoviePlan plan;
        plan.width = 64;
        plan.height = 64;
        plan.frames = 30;
        plan.fps = 10;
        plan.bands = {{81, 90, 240}, {41, 240, 110}};
        plan.bandRows = 32;
        plan.channels = 2;
        plan.rate = 22050;
        // A movie's importer writes its length beside its title.
        plan.theoraComments = {{"TITLE", "Intro Reel"}, {"DURATION", "3.0"}};
        return movietest::EncodeMovie(plan);
    }

    bool WriteCinema(CorpusGameWriter& game)
    {
        const std::int64_t screenShader = game.GameShader("Screen", {{}});
        if (screenShader == 0)
            return false;
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0, 1.5f, -6), Vector3f(0, 0, 0), ColorRGBAf(0.05f, 0.04f, 0.06f, 1));
        scene.Sun(Vector3f(50, 30, 0));
        scene.Object("Floor", Vector3f(0, -0.5f, 0), Vector3f(0, 0, 0), Vector3f(20, 1, 20))
            .Draw(game.Cube(), game.Material("Carpet", ColorRGBAf(0.35f, 0.1f, 0.12f, 1)));
        // The screen is four by three, its picture the movie's.
        scene.Object("Screen", Vector3f(0, 1.8f, 0), Vector3f(0, 0, 0), Vector3f(4, 3, 0.05f))
            .Draw(game.Cube(), game.Material("Screen", ColorRGBAf(1, 1, 1, 1), screenShader));
        scene.Object("Projector").Script("Projector", CorpusFields().String("Intro Reel.ogv").Float(3.0f));
        game.StreamingAsset("Intro Reel.ogv", IntroReel());
        return true;
    }
}

CorpusGame CinemaGame()
{
    return {"Cinema", {"Cinema"}, &cinema_scenes::WriteCinema};
}
