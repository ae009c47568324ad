// The physics puzzle: a ball on the tee at the top of a hill, a gap the
// player bridges with a plank from the tray, a belt that carries the ball
// over a cart's bucket, and the track the cart drives along to its station
// (24 pixels a unit in the 640 x 480 window, y up from its middle). The
// hill's and the pieces' shapes are the scripts' own; the joints between
// the cart's parts are stored here and tuned by the scripts.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/ConstantForce2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/FixedJoint2D.h"
#include "Runtime/Physics2D/FrictionJoint2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/RelativeJoint2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/SurfaceEffector2D.h"
#include "Runtime/Physics2D/WheelJoint2D.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace tumblescene
{
    const int kGroundLayer = 8;
    const int kBallLayer = 9;
    const int kDroneLayer = 10;

    struct Sprites
    {
        Sprite& block;
        Sprite& disc;
    };

    // A block drawn at its scale (the sprite is one unit), collided when asked.
    CorpusObject Block(CorpusFile& scene, const Sprites& sprites, const char* name, const Vector2f& at,
                       const Vector2f& size, const ColorRGBAf& colour, bool collide = true, float degrees = 0,
                       BoxCollider2D** shape = nullptr)
    {
        CorpusObject object = scene.Object(name, Vector3f(at.x, at.y, 0), Vector3f(0, 0, degrees),
                                           Vector3f(size.x, size.y, 1));
        object.DrawSprite(sprites.block, colour);
        if (collide)
        {
            BoxCollider2D& box = object.Add<BoxCollider2D>();
            box.SetSize(Vector2f(1, 1));
            if (shape != nullptr)
                *shape = &box;
        }
        return object;
    }

    CorpusObject Disc(CorpusFile& scene, const Sprites& sprites, const char* name, const Vector2f& at, float diameter,
                      const ColorRGBAf& colour)
    {
        CorpusObject object = scene.Object(name, Vector3f(at.x, at.y, 0), Vector3f(0, 0, 0),
                                           Vector3f(diameter, diameter, 1));
        object.DrawSprite(sprites.disc, colour).Add<CircleCollider2D>().SetRadius(0.5f);
        return object;
    }

    void WriteGround(CorpusFile& scene, const Sprites& sprites)
    {
        const ColorRGBAf earth(0.45f, 0.6f, 0.3f, 1), stone(0.55f, 0.55f, 0.6f, 1);
        Block(scene, sprites, "Pit Floor", Vector2f(-6.7f, -9.5f), Vector2f(13.4f, 1), earth).Layer(kGroundLayer);
        Block(scene, sprites, "Track", Vector2f(6.7f, -8), Vector2f(13.4f, 1), stone).Layer(kGroundLayer);
        // The hill collides through the edge its script lays; these draw it.
        scene.Object("Hill").Layer(kGroundLayer).Add<EdgeCollider2D>();
        Block(scene, sprites, "Tee", Vector2f(-12.8f, 2.9f), Vector2f(1, 0.2f), earth, false);
        Block(scene, sprites, "Slope", Vector2f(-9.72f, 0.67f), Vector2f(6.95f, 0.2f), earth, false, -40.3f);
        Block(scene, sprites, "Ledge", Vector2f(-6, -1.6f), Vector2f(2, 0.2f), earth, false);

        BoxCollider2D* shape = nullptr;
        CorpusObject belt = Block(scene, sprites, "Belt", Vector2f(0.5f, -3.75f), Vector2f(5, 0.5f),
                                  ColorRGBAf(0.3f, 0.3f, 0.3f, 1), true, 0, &shape);
        belt.Layer(kGroundLayer);
        shape->SetUsedByEffector(true);
        belt.Add<SurfaceEffector2D>();
        Block(scene, sprites, "Stopper", Vector2f(4.1f, -3), Vector2f(0.4f, 2), stone).Layer(kGroundLayer);
        Block(scene, sprites, "Buffer", Vector2f(12.8f, -6.5f), Vector2f(0.4f, 2), stone)
            .Layer(kGroundLayer)
            .Script("Bump");
        // The station's zone is drawn behind the cart that stops in it.
        CorpusObject station = scene.Object("Station", Vector3f(10, -6.5f, 1), Vector3f(0, 0, 0), Vector3f(2, 2, 1));
        station.DrawSprite(sprites.block, ColorRGBAf(0.95f, 0.9f, 0.5f, 0.5f));
        BoxCollider2D& zone = station.Add<BoxCollider2D>();
        zone.SetSize(Vector2f(1, 1));
        zone.SetIsTrigger(true);
        station.Script("Station");
        Block(scene, sprites, "Post", Vector2f(11.5f, -2.5f), Vector2f(0.3f, 3), stone).Layer(kGroundLayer);
    }

    void WriteCart(CorpusFile& scene, const Sprites& sprites)
    {
        const float x = 3.45f;
        CorpusObject cart = Block(scene, sprites, "Cart", Vector2f(x, -6.6f), Vector2f(2.2f, 0.4f),
                                  ColorRGBAf(0.85f, 0.3f, 0.2f, 1));
        Rigidbody2D& chassis = cart.Add<Rigidbody2D>();
        for (const auto& [name, dx] : {std::pair{"Back Wheel", -0.8f}, {"Front Wheel", 0.8f}})
        {
            CorpusObject wheel = Disc(scene, sprites, name, Vector2f(x + dx, -7.1f), 0.8f,
                                      ColorRGBAf(0.15f, 0.15f, 0.15f, 1));
            Rigidbody2D& body = wheel.Add<Rigidbody2D>();
            WheelJoint2D& axle = cart.Add<WheelJoint2D>();
            axle.SetConnectedBody(PPtr<Rigidbody2D>(&body));
            // The chassis's own frame is scaled: (dx, -0.5) from its middle.
            axle.SetAnchor(Vector2f(dx / 2.2f, -0.5f / 0.4f));
            axle.SetConnectedAnchor(Vector2f(0, 0));
        }
        // The brake: held against the world until the ball is in.
        cart.Add<FrictionJoint2D>();

        // The bucket collides through the path its script lays; its sides
        // are drawn by pieces of their own.
        CorpusObject bucket = scene.Object("Bucket", Vector3f(x, -5.9f, 0));
        bucket.Add<Rigidbody2D>();
        bucket.Add<PolygonCollider2D>();
        bucket.Add<FixedJoint2D>().SetConnectedBody(PPtr<Rigidbody2D>(&chassis));
        const ColorRGBAf tin(0.75f, 0.75f, 0.8f, 1);
        for (const auto& [name, at, size] : {std::tuple{"Bucket Floor", Vector2f(0, -0.2f), Vector2f(2, 0.2f)},
                                             std::tuple{"Bucket Back", Vector2f(-0.9f, 0.3f), Vector2f(0.2f, 0.8f)},
                                             std::tuple{"Bucket Front", Vector2f(0.9f, 0.3f), Vector2f(0.2f, 0.8f)}})
            Block(scene, sprites, name, at, size, tin, false).Parent(bucket);

        CorpusObject drone = Block(scene, sprites, "Drone", Vector2f(x, -4.1f), Vector2f(0.8f, 0.4f),
                                   ColorRGBAf(0.3f, 0.8f, 0.9f, 1));
        drone.Layer(kDroneLayer).Script("Bump");
        // The drone's script hovers it and tethers it to the cart.
        drone.Add<Rigidbody2D>();
        drone.Add<RelativeJoint2D>();
    }

    void WritePieces(CorpusFile& scene, const Sprites& sprites)
    {
        CorpusObject ball = Disc(scene, sprites, "Ball", Vector2f(-12.8f, 3.35f), 0.7f,
                                 ColorRGBAf(0.95f, 0.2f, 0.2f, 1));
        ball.Layer(kBallLayer);
        ball.Add<Rigidbody2D>();
        // The player's plank waits in the tray, a piece moved by the script.
        CorpusObject plank = Block(scene, sprites, "Plank", Vector2f(-10, 8.5f), Vector2f(3.6f, 0.2f),
                                   ColorRGBAf(0.8f, 0.6f, 0.3f, 1), false);
        plank.Add<PolygonCollider2D>();
        plank.Add<Rigidbody2D>().SetIsKinematic(true);
        CorpusObject balloon = Disc(scene, sprites, "Balloon", Vector2f(11.5f, -0.6f), 0.8f,
                                    ColorRGBAf(0.95f, 0.85f, 0.2f, 1));
        // Tied to its post until the puzzle is solved.
        balloon.Add<Rigidbody2D>().SetIsKinematic(true);
        balloon.Add<ConstantForce2D>();
    }

    bool WriteTumble(CorpusGameWriter& game)
    {
        const Sprites sprites{
            game.MakeSprite(
                "Block", 16, 16, 16.0f,
                [](int x, int y) { return CorpusBlockPixel(x, y, 16, 16, 1, ColorRGBA32(40, 35, 30, 255)); }),
            game.MakeSprite("Disc", 16, 16, 16.0f, [](int x, int y) { return CorpusDiscPixel(x, y, 16); })};
        CorpusFile& scene = game.Scene();
        Camera& camera = scene.MainCamera(Vector3f(0, 0, -10), Vector3f(0, 0, 0), ColorRGBAf(0.6f, 0.75f, 0.9f, 1));
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(10.0f);
        WriteGround(scene, sprites);
        WriteCart(scene, sprites);
        WritePieces(scene, sprites);
        scene.Object("Tumble").Script("Tumble").Script("Hand");
        return true;
    }
}

CorpusGame TumbleGame()
{
    return {"Tumble",
            {"Tumble"},
            &tumblescene::WriteTumble,
            {{tumblescene::kGroundLayer, "Ground"},
             {tumblescene::kBallLayer, "Ball"},
             {tumblescene::kDroneLayer, "Drone"}}};
}
