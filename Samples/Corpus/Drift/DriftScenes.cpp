// The asteroids game: an orthographic camera looking down on the plane of
// play, the ship on a rigidbody without gravity, the templates of a rock
// and of a bullet that the game's script clones, and the score's text at
// the top of the view.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace DriftScenesDetail
{
    // The layers the script looks up by name.
    const int kBulletsLayer = 8, kShipLayer = 9, kRocksLayer = 10;

    Rigidbody& Body(CorpusObject& object, float mass, float drag, float angularDrag)
    {
        Rigidbody& body = object.Add<Rigidbody>();
        body.SetUseGravity(false);
        body.SetMass(mass);
        body.SetDrag(drag);
        body.SetAngularDrag(angularDrag);
        return body;
    }

    bool WriteDrift(CorpusGameWriter& game)
    {
        CorpusFile& scene = game.Scene();
        Camera& camera = scene.MainCamera(Vector3f(0, 0, -10), Vector3f(0, 0, 0), ColorRGBAf(0.02f, 0.02f, 0.06f, 1));
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(5);
        scene.Sun(Vector3f(30, 20, 0));

        CorpusObject ship = scene.Object("Ship", Vector3f(0, -1, 0), Vector3f(0, 0, 0), Vector3f(0.35f, 0.6f, 0.2f));
        ship.Draw(game.Cube(), game.Material("Ship", ColorRGBAf(0.2f, 0.9f, 1, 1)));
        ship.Add<BoxCollider>();
        Body(ship, 1, 1, 6);
        ship.Layer(kShipLayer).Script("Ship");
        ship.Script("Wrap");

        CorpusObject rock = scene.Object("Rock");
        rock.Draw(game.Sphere(), game.Material("Rock", ColorRGBAf(0.65f, 0.5f, 0.35f, 1)));
        // Rocks are triggers: nothing bounces off them, a hit is told.
        rock.Add<SphereCollider>().SetIsTrigger(true);
        Body(rock, 2, 0, 0);
        rock.Layer(kRocksLayer).Script("Rock");
        rock.Script("Wrap");
        rock.Inactive();

        CorpusObject bullet = scene.Object("Bullet", Vector3f(0, 0, 0), Vector3f(0, 0, 0),
                                           Vector3f(0.12f, 0.12f, 0.12f));
        bullet.Draw(game.Sphere(), game.Material("Bullet", ColorRGBAf(1, 1, 0.7f, 1)));
        bullet.Add<SphereCollider>().SetIsTrigger(true);
        Body(bullet, 0.05f, 0, 0);
        bullet.Layer(kBulletsLayer).Script("Bullet");
        bullet.Inactive();

        CorpusObject score = scene.Object("Score", Vector3f(0, 4.4f, -1));
        score.DrawText("", 64, 0.07f, ColorRGBA32(255, 230, 40, 255));

        scene.Object("Game").Script("Drift",
                                    CorpusFields().Reference(&rock.gameObject()).Reference(&bullet.gameObject()));
        return true;
    }
}

CorpusGame DriftGame()
{
    return {"Drift",
            {"Drift"},
            &DriftScenesDetail::WriteDrift,
            {{DriftScenesDetail::kBulletsLayer, "Bullets"},
             {DriftScenesDetail::kShipLayer, "Ship"},
             {DriftScenesDetail::kRocksLayer, "Rocks"}}};
}
