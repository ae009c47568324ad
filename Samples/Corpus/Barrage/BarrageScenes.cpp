// The bullet-hell game: an orthographic camera over the field, the ship on a
// kinematic 2-D body with a small hit circle and a wider graze circle, the
// boss at the top, and the inactive templates of a drone and of a bullet
// that the game's script clones into its pools (the bullet's sprite is made
// by the script at run time).
#include "Runtime/Camera/Camera.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace BarrageScenesDetail
{
    // The layers the script looks up by name.
    const int kShipLayer = 8, kEnemiesLayer = 9, kEnemyBulletsLayer = 10;

    // A wedge pointing up, for the ship.
    ColorRGBA32 ShipPixel(int x, int y, int size)
    {
        const float half = (size - y) * 0.5f;
        const float dx = x + 0.5f - size / 2.0f;
        return dx > -half && dx < half ? ColorRGBA32(255, 255, 255, 255) : ColorRGBA32(0, 0, 0, 0);
    }

    Rigidbody2D& Kinematic(CorpusObject& object)
    {
        Rigidbody2D& body = object.Add<Rigidbody2D>();
        body.SetIsKinematic(true);
        body.SetGravityScale(0.0f);
        return body;
    }

    CircleCollider2D& Circle(CorpusObject& object, float radius, bool trigger)
    {
        CircleCollider2D& circle = object.Add<CircleCollider2D>();
        circle.SetRadius(radius);
        circle.SetIsTrigger(trigger);
        return circle;
    }

    bool WriteBarrage(CorpusGameWriter& game)
    {
        Sprite& disc = game.MakeSprite("Disc", 32, 32, 32.0f, [](int x, int y) { return CorpusDiscPixel(x, y, 32); });
        Sprite& wedge = game.MakeSprite("Wedge", 32, 32, 64.0f, [](int x, int y) { return ShipPixel(x, y, 32); });

        CorpusFile& scene = game.Scene();
        Camera& camera = scene.MainCamera(Vector3f(0, 0, -10), Vector3f(0, 0, 0), ColorRGBAf(0.03f, 0.02f, 0.08f, 1));
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(5);

        CorpusObject ship = scene.Object("Ship", Vector3f(0, -3, 0));
        ship.DrawSprite(wedge, ColorRGBAf(0.2f, 1, 0.4f, 1));
        Kinematic(ship);
        Circle(ship, 0.12f, false);
        ship.Layer(kShipLayer).Script("Ship");
        // The graze circle is a child's collider on the ship's body.
        CorpusObject graze = scene.Object("Graze");
        Circle(graze, 0.6f, true);
        graze.Parent(ship).Layer(kShipLayer);

        CorpusObject boss = scene.Object("Boss", Vector3f(0, 2.5f, 0), Vector3f(0, 0, 0), Vector3f(1.6f, 1.6f, 1));
        boss.DrawSprite(disc, ColorRGBAf(0.9f, 0.3f, 0.9f, 1));
        boss.Script("Boss");

        CorpusObject drone = scene.Object("Drone", Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0.6f, 0.6f, 1));
        drone.DrawSprite(disc, ColorRGBAf(1, 0.6f, 0.1f, 1));
        Kinematic(drone);
        Circle(drone, 0.5f, true);
        drone.Layer(kEnemiesLayer).Script("Drone");
        drone.Inactive();

        CorpusObject bullet = scene.Object("Bullet", Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0.2f, 0.2f, 1));
        // The script gives the template a sprite of its own before cloning it.
        bullet.DrawSprite(disc);
        Kinematic(bullet);
        Circle(bullet, 0.4f, true);
        bullet.Layer(kEnemyBulletsLayer).Script("Bullet");
        bullet.Inactive();

        scene.Object("Game").Script("Barrage",
                                    CorpusFields().Reference(&drone.gameObject()).Reference(&bullet.gameObject()));
        return true;
    }
}

CorpusGame BarrageGame()
{
    return {"Barrage",
            {"Barrage"},
            &BarrageScenesDetail::WriteBarrage,
            {{BarrageScenesDetail::kShipLayer, "Ship"},
             {BarrageScenesDetail::kEnemiesLayer, "Enemies"},
             {BarrageScenesDetail::kEnemyBulletsLayer, "EnemyBullets"}}};
}
