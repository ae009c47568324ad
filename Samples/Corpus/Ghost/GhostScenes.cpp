// The ghost run: a ship over a walled field seen from above, three coins on
// its way round the walls, three rocks to shoot, the pooled bolt and the
// ghost that flies a recorded run's path.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Transform.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace ghostscene
{
    bool WriteGhost(CorpusGameWriter& game)
    {
        CorpusFile& scene = game.Scene();
        // 60 pixels a unit in the 640 x 480 window: a point (x, y) of the
        // field shows at (320 + 60 x, 240 - 60 y) from the window's top left.
        Camera& camera = scene.MainCamera(Vector3f(0, 0, -10), Vector3f(0, 0, 0), ColorRGBAf(0.05f, 0.05f, 0.08f, 1));
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(4.0f);
        scene.Sun(Vector3f(0, 0, 0));
        scene.Object("Field", Vector3f(0, 0, 1), Vector3f(0, 0, 0), Vector3f(8.6f, 6.6f, 0.2f))
            .Draw(game.Cube(), game.Material("Field", ColorRGBAf(0.15f, 0.3f, 0.35f, 1)));

        CorpusObject bolt = scene.Object("Bolt", Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0.2f, 0.2f, 0.2f));
        bolt.Draw(game.Cube(), game.Material("Bolt", ColorRGBAf(1, 0.95f, 0.6f, 1))).Script("Bolt").Inactive();
        CorpusObject ship = scene.Object("Ship", Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0.6f, 0.6f, 0.6f));
        ship.Draw(game.Cube(), game.Material("Ship", ColorRGBAf(0.25f, 0.45f, 1, 1)))
            .Script("Ship", CorpusFields().Float(3.0f).Reference(&bolt.gameObject()));
        // Behind the ship and larger, so that its rim shows round it.
        CorpusObject ghost = scene.Object("Ghost", Vector3f(0, 0, 0.4f), Vector3f(0, 0, 0), Vector3f(0.9f, 0.9f, 0.1f));
        ghost.Draw(game.Cube(), game.Material("Ghost", ColorRGBAf(0.85f, 0.9f, 0.95f, 1)));

        const Vector3f kRocks[] = {Vector3f(-2, -1.5f, 0), Vector3f(1, -2, 0), Vector3f(3, -2.5f, 0)};
        std::vector<const Object*> rocks;
        for (int i = 0; i < 3; i++)
        {
            const std::string name = "Rock " + std::to_string(i + 1);
            CorpusObject rock = scene.Object(name.c_str(), kRocks[i], Vector3f(0, 0, 0), Vector3f(0.9f, 0.9f, 0.9f));
            rock.Draw(game.Sphere(), game.Material("Rock", ColorRGBAf(0.6f, 0.4f, 0.25f, 1)));
            rocks.push_back(rock.gameObject().GetTransformPtr());
        }
        // On the ship's way: right along the middle, up the right wall and
        // left along the top.
        const Vector3f kCoins[] = {Vector3f(2, 0, 0), Vector3f(4, 1.5f, 0), Vector3f(0, 3, 0)};
        std::vector<const Object*> coins;
        for (int i = 0; i < 3; i++)
        {
            const std::string name = "Coin " + std::to_string(i + 1);
            CorpusObject coin = scene.Object(name.c_str(), kCoins[i], Vector3f(0, 0, 0), Vector3f(0.4f, 0.4f, 0.4f));
            coin.Draw(game.Sphere(), game.Material("Coin", ColorRGBAf(1, 0.85f, 0.2f, 1)));
            coins.push_back(coin.gameObject().GetTransformPtr());
        }

        scene.Object("Ghost Run")
            .Script("GhostGame", CorpusFields()
                                     .Reference(&ship.Behaviour("Ship"))
                                     .Reference(ghost.gameObject().GetTransformPtr())
                                     .References(rocks)
                                     .References(coins));
        return true;
    }
}

CorpusGame GhostGame()
{
    return {"Ghost", {"Ghost"}, &ghostscene::WriteGhost};
}
