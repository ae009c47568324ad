// The physics sandbox: a yard of 2-D contraptions under one orthographic
// camera (24 pixels a unit in the 640 x 480 window, y up from its middle).
// Along the ground: a cart on motor-driven wheels towards a wall, crates
// left to sleep, a conveyor belt and a pool; above them a fan, a magnet and
// a one-way platform; higher up two motor-driven gates on breakable hinges,
// the hooks the scripts hang a spring and two ropes from, an elevator's
// car, a toy on a shelf for the pointer, and a bin that pooled balls drop
// into.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Physics2D/AreaEffector2D.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/BuoyancyEffector2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/HingeJoint2D.h"
#include "Runtime/Physics2D/PlatformEffector2D.h"
#include "Runtime/Physics2D/PointEffector2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/SurfaceEffector2D.h"
#include "Runtime/Physics2D/WheelJoint2D.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace sandboxscene
{
    // Each layer's number is used twice, on the objects placed in it and in the table of layer
    // names that SandboxGame returns, so both uses go through these constants.
    const int kGroundLayer = 8;
    const int kBallsLayer = 9;

    // Holds references, so both sprites have to be made before a Sprites exists; WriteSandbox
    // builds one and passes it to every Write function.
    struct Sprites
    {
        Sprite& block;
        Sprite& disc;
    };

    // A block drawn and collided at its scale (the sprite is one unit).
    CorpusObject Block(CorpusFile& scene, const Sprites& sprites, const char* name, const Vector3f& at,
                       const Vector2f& size, const ColorRGBAf& colour, BoxCollider2D** shape = nullptr)
    {
        // The size goes in as the object's scale, so whatever is later set in the object's own
        // frame, such as a joint's anchor, is multiplied by it.
        CorpusObject object = scene.Object(name, at, Vector3f(0, 0, 0), Vector3f(size.x, size.y, 1));
        BoxCollider2D& box = object.DrawSprite(sprites.block, colour).Add<BoxCollider2D>();
        // The collider's size is local: one unit times the scale gives the drawn size, so the
        // Ground's box comes out 26 by 1.
        box.SetSize(Vector2f(1, 1));
        // Hands the collider back to a caller that still has to flag it for an effector; the
        // others leave the argument out.
        if (shape != nullptr)
            *shape = &box;
        return object;
    }

    // The round counterpart of Block. The radius is local too: 0.5 times a diameter of 0.8 gives a
    // wheel a world radius of 0.4, which matches its sprite.
    CorpusObject Disc(CorpusFile& scene, const Sprites& sprites, const char* name, const Vector3f& at, float diameter,
                      const ColorRGBAf& colour)
    {
        CorpusObject object = scene.Object(name, at, Vector3f(0, 0, 0), Vector3f(diameter, diameter, 1));
        object.DrawSprite(sprites.disc, colour).Add<CircleCollider2D>().SetRadius(0.5f);
        return object;
    }

    // A trigger zone an effector acts through, drawn behind the bodies.
    CorpusObject Zone(CorpusFile& scene, const Sprites& sprites, const char* name, const Vector2f& at,
                      const Vector2f& size, const ColorRGBAf& colour, bool round)
    {
        // The camera looks along +z from -10, so z = 1 lies behind the bodies at z = 0. 2-D
        // physics ignores z, and the zone still overlaps them.
        CorpusObject object = scene.Object(name, Vector3f(at.x, at.y, 1), Vector3f(0, 0, 0),
                                           Vector3f(size.x, size.y, 1));
        object.DrawSprite(round ? sprites.disc : sprites.block, colour);
        // The base pointer lets the two flags below be set once for either shape.
        Collider2D* shape = nullptr;
        if (round)
        {
            CircleCollider2D& circle = object.Add<CircleCollider2D>();
            circle.SetRadius(0.5f);
            shape = &circle;
        }
        else
        {
            BoxCollider2D& box = object.Add<BoxCollider2D>();
            box.SetSize(Vector2f(1, 1));
            shape = &box;
        }
        // As a trigger the zone lets bodies pass through it, and the second flag gives its
        // contacts to an effector on the same object. The zone does nothing by itself: the caller
        // has to add that effector.
        shape->SetIsTrigger(true);
        shape->SetUsedByEffector(true);
        return object;
    }

    // Gives an object a rigidbody and returns it for further settings. A Block or Disc that never
    // comes through here keeps a collider without a body, which makes it static.
    Rigidbody2D& Body(CorpusObject& object)
    {
        return object.Add<Rigidbody2D>();
    }

    // Places the static parts, whose heights the other functions rely on. The Ground's top is at
    // -9 + 0.5 = -8.5, and the cart's wheels, two of the crates and the belt start exactly on it.
    void WriteGround(CorpusFile& scene, const Sprites& sprites)
    {
        const ColorRGBAf earth(0.45f, 0.6f, 0.3f, 1), stone(0.55f, 0.55f, 0.6f, 1);
        Block(scene, sprites, "Ground", Vector3f(0, -9, 0), Vector2f(26, 1), earth).Layer(kGroundLayer);
        Block(scene, sprites, "Wall", Vector3f(-6, -7.25f, 0), Vector2f(0.4f, 2.5f), stone).Layer(kGroundLayer);
        // The pool's inner faces are at 4.8 + 0.2 = 5 and 12.2 - 0.2 = 12, which leaves the 7
        // units the Water zone fills. Move a wall and the zone has to follow.
        Block(scene, sprites, "Pool Left", Vector3f(4.8f, -7, 0), Vector2f(0.4f, 3), stone).Layer(kGroundLayer);
        Block(scene, sprites, "Pool Right", Vector3f(12.2f, -7, 0), Vector2f(0.4f, 3), stone).Layer(kGroundLayer);
        Block(scene, sprites, "Gate Shelf", Vector3f(9.75f, 2.5f, 0), Vector2f(5.5f, 0.3f), stone);
        Block(scene, sprites, "Rope Shelf", Vector3f(5, 4, 0), Vector2f(3, 0.3f), stone);
        Block(scene, sprites, "Toy Shelf", Vector3f(-7, 3, 0), Vector2f(4, 0.3f), stone);
        const ColorRGBAf dark(0.2f, 0.2f, 0.25f, 1);
        // The hooks are sprites without collider or body, so nothing collides with them. Their x
        // values are those of the three weights in WriteBodies, which start two units lower; keep
        // the two lists in step.
        for (const auto& [name, x] : {std::pair{"Spring Hook", -10.0f}, {"Light Hook", 4.0f}, {"Heavy Hook", 6.0f}})
            scene.Object(name, Vector3f(x, 8.5f, 0), Vector3f(0, 0, 0), Vector3f(0.6f, 0.3f, 1))
                .DrawSprite(sprites.block, dark);
    }

    // Builds the cart as one body carrying two wheel joints, one to the body of each wheel. The
    // wheels' centres are at y = -8.1 and their radius is 0.4, so they start touching the ground
    // at -8.5.
    void WriteCart(CorpusFile& scene, const Sprites& sprites)
    {
        CorpusObject cart = Block(scene, sprites, "Cart", Vector3f(-11.5f, -7.6f, 0), Vector2f(1.6f, 0.4f),
                                  ColorRGBAf(0.85f, 0.3f, 0.2f, 1));
        Body(cart);
        for (const auto& [name, x] : {std::pair{"Back Wheel", -0.6f}, {"Front Wheel", 0.6f}})
        {
            CorpusObject wheel = Disc(scene, sprites, name, Vector3f(-11.5f + x, -8.1f, 0), 0.8f,
                                      ColorRGBAf(0.15f, 0.15f, 0.15f, 1));
            // The wheel needs its body before the joint can name it as the connected one.
            Rigidbody2D& body = Body(wheel);
            WheelJoint2D& axle = cart.Add<WheelJoint2D>();
            axle.SetConnectedBody(PPtr<Rigidbody2D>(&body));
            // The cart's own frame is scaled: (x, -0.5) from its middle.
            axle.SetAnchor(Vector2f(x / 1.6f, -0.5f / 0.4f));
            // The wheel's own centre. With the anchor above, both ends of the joint start at the
            // same point: for the back wheel (-0.375, -1.25) times the cart's scale is (-0.6,
            // -0.5), exactly where the wheel was placed.
            axle.SetConnectedAnchor(Vector2f(0, 0));
            JointMotor2D motor;
            motor.m_MotorSpeed = -150.0f;
            motor.m_MaximumMotorForce = 50.0f;
            axle.SetMotor(motor);
        }
    }

    // Writes four crates that differ in how their bodies sleep, then two for the pool.
    void WriteCrates(CorpusFile& scene, const Sprites& sprites)
    {
        const ColorRGBAf wood(0.8f, 0.6f, 0.35f, 1);
        const struct
        {
            const char* name;
            Vector3f at;
            // Sleeper's bottom is at -6.4, well above the ground, so it hangs there until
            // something wakes it. Parcel's bottom is at -8.2, the top of the belt, near the belt's
            // left end.
            RigidbodySleepMode2D sleep;
        } kCrates[] = {{"Resting Crate", Vector3f(-4.5f, -8.1f, 0), kSleepMode2DStartAwake},
                       {"Restless Crate", Vector3f(-3.3f, -8.1f, 0), kSleepMode2DNeverSleep},
                       {"Sleeper", Vector3f(-2.2f, -6, 0), kSleepMode2DStartAsleep},
                       {"Parcel", Vector3f(-1, -7.8f, 0), kSleepMode2DStartAwake}};
        for (const auto& crate : kCrates)
        {
            CorpusObject object = Block(scene, sprites, crate.name, crate.at, Vector2f(0.8f, 0.8f), wood);
            Body(object).SetSleepMode(crate.sleep);
        }
        // The pool's crates weigh what their colliders' densities say (the
        // rigging sets them).
        for (const auto& [name, x] : {std::pair{"Float Crate", 7.0f}, {"Heavy Crate", 10.0f}})
        {
            CorpusObject object = Block(scene, sprites, name, Vector3f(x, -4, 0), Vector2f(0.8f, 0.8f),
                                        ColorRGBAf(0.6f, 0.4f, 0.2f, 1));
            // With automatic mass the body's mass is its colliders' area times their density. Both
            // crates cover 0.8 x 0.8 = 0.64, so their density alone sets them apart.
            Body(object).SetUseAutoMass(true);
        }
    }

    // Writes the five effectors. The belt and the platform are solid blocks whose collider is
    // flagged here; the water, the fan and the magnet are trigger zones that Zone has flagged
    // already.
    void WriteEffectors(CorpusFile& scene, const Sprites& sprites)
    {
        BoxCollider2D* shape = nullptr;
        CorpusObject belt = Block(scene, sprites, "Belt", Vector3f(1, -8.35f, 0), Vector2f(5, 0.3f),
                                  ColorRGBAf(0.3f, 0.3f, 0.3f, 1), &shape);
        shape->SetUsedByEffector(true);
        SurfaceEffector2D& conveyor = belt.Add<SurfaceEffector2D>();
        conveyor.SetSpeed(2.0f);
        // A belt without friction carries at its own speed.
        conveyor.SetUseFriction(false);

        // The zone reaches from -8.5 to -6, half a unit below the tops of the pool's walls at
        // -5.5.
        CorpusObject water = Zone(scene, sprites, "Water", Vector2f(8.5f, -7.25f), Vector2f(7, 2.5f),
                                  ColorRGBAf(0.2f, 0.45f, 0.9f, 0.6f), false);
        // The surface is the top of the zone: half its local height up.
        water.Add<BuoyancyEffector2D>().SetSurfaceLevel(0.5f);

        CorpusObject fan = Zone(scene, sprites, "Fan", Vector2f(-11, -2), Vector2f(2, 4),
                                ColorRGBAf(0.85f, 0.95f, 1, 0.5f), false);
        AreaEffector2D& blow = fan.Add<AreaEffector2D>();
        // Ninety degrees is straight up. The Balloon of WriteBodies starts inside this zone, near
        // its lower edge, so it is lifted from the start.
        blow.SetForceAngle(90.0f);
        blow.SetForceMagnitude(20.0f);
        blow.SetDrag(1.0f);

        CorpusObject magnet = Zone(scene, sprites, "Magnet", Vector2f(-6, -2), Vector2f(5, 5),
                                   ColorRGBAf(1, 0.7f, 0.7f, 0.5f), true);
        PointEffector2D& pull = magnet.Add<PointEffector2D>();
        // A negative magnitude pulls towards the centre. The Steel Ball starts two units from it,
        // inside the zone's radius of 2.5.
        pull.SetForceMagnitude(-30.0f);
        pull.SetDrag(2.0f);
        // Just a sprite, so the pulled ball can reach the centre; z = 0.5 shows it over the zone
        // and behind the bodies.
        scene.Object("Magnet Core", Vector3f(-6, -2, 0.5f), Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 1))
            .DrawSprite(sprites.disc, ColorRGBAf(0.5f, 0.1f, 0.1f, 1));

        CorpusObject platform = Block(scene, sprites, "Platform", Vector3f(0, -2, 0), Vector2f(3, 0.3f),
                                      ColorRGBAf(0.6f, 0.4f, 0.8f, 1), &shape);
        // Block has overwritten the pointer, so this flags the platform's box and no longer the
        // belt's.
        shape->SetUsedByEffector(true);
        platform.Add<PlatformEffector2D>();
    }

    void WriteBodies(CorpusFile& scene, const Sprites& sprites)
    {
        CorpusObject balloon = Disc(scene, sprites, "Balloon", Vector3f(-11, -3.5f, 0), 0.6f,
                                    ColorRGBAf(0.95f, 0.4f, 0.6f, 1));
        Body(balloon);
        CorpusObject steel = Disc(scene, sprites, "Steel Ball", Vector3f(-4, -2, 0), 0.5f,
                                  ColorRGBAf(0.5f, 0.55f, 0.6f, 1));
        // Without gravity the ball is left to the magnet's pull.
        Body(steel).SetGravityScale(0.0f);
        CorpusObject jumper = Disc(scene, sprites, "Jumper", Vector3f(0, -5, 0), 0.6f,
                                   ColorRGBAf(0.95f, 0.85f, 0.2f, 1));
        Body(jumper);

        // Gates hung from their tops, driven into their stops either way.
        for (const auto& [name, x, speed] :
             {std::tuple{"Left Gate", 8.0f, 90.0f}, std::tuple{"Right Gate", 11.0f, -90.0f}})
        {
            // The two gates have opposite motor speeds, so they swing to opposite stops of the
            // same range of 30 degrees either way.
            CorpusObject gate = Block(scene, sprites, name, Vector3f(x, 5, 0), Vector2f(0.3f, 2),
                                      ColorRGBAf(0.35f, 0.25f, 0.6f, 1));
            Body(gate);
            HingeJoint2D& hinge = gate.Add<HingeJoint2D>();
            // Half the local height up: 0.5 times the scale of 2 is one unit above the middle, at
            // y = 6. No connected body is set, so the gate hangs from that fixed point in the
            // world.
            hinge.SetAnchor(Vector2f(0, 0.5f));
            JointAngleLimits2D limits;
            limits.m_LowerAngle = -30.0f;
            limits.m_UpperAngle = 30.0f;
            hinge.SetLimits(limits);
            JointMotor2D motor;
            motor.m_MotorSpeed = speed;
            motor.m_MaximumMotorForce = 500.0f;
            hinge.SetMotor(motor);
            hinge.SetBreakTorque(50.0f);
            gate.Script("Breakable");
        }

        const ColorRGBAf iron(0.3f, 0.3f, 0.35f, 1);
        for (const auto& [name, x] :
             {std::pair{"Spring Weight", -10.0f}, {"Light Weight", 4.0f}, {"Heavy Weight", 6.0f}})
        {
            // No joint is made here: a weight falls freely until a script ties it to its hook.
            CorpusObject weight = Block(scene, sprites, name, Vector3f(x, 6.5f, 0), Vector2f(0.6f, 0.6f), iron);
            Body(weight);
            weight.Script("Breakable");
        }
        CorpusObject car = Block(scene, sprites, "Elevator", Vector3f(0, 3, 0), Vector2f(2, 0.3f),
                                 ColorRGBAf(0.3f, 0.6f, 0.6f, 1));
        Body(car);
        // The toy's bottom, 3.65 - 0.5, meets the Toy Shelf's top, 3 + 0.15, so it starts at rest.
        CorpusObject toy = Block(scene, sprites, "Toy", Vector3f(-7, 3.65f, 0), Vector2f(1, 1),
                                 ColorRGBAf(0.2f, 0.75f, 0.3f, 1));
        Body(toy);
    }

    void WriteBin(CorpusFile& scene, const Sprites& sprites)
    {
        // The two bins meet at x = 2, right under the point where the ball and the dropper are
        // placed, so a ball comes down on the seam between them.
        for (const auto& [name, x] : {std::pair{"Bin Left", 1.5f}, {"Bin Right", 2.5f}})
            Block(scene, sprites, name, Vector3f(x, 7.5f, 0), Vector2f(1, 1), ColorRGBAf(0.7f, 0.7f, 0.75f, 1))
                .Script("Bin");
        // The pool's template: the dropper clones it, inactive until used.
        CorpusObject ball = Disc(scene, sprites, "Ball", Vector3f(2, 8.3f, 0), 0.4f, ColorRGBAf(0.9f, 0.2f, 0.2f, 1));
        ball.Layer(kBallsLayer).Inactive();
        Body(ball);
        ball.Script("PooledBall");
        // The dropper refers to the ball's game object, so the ball has to be written first.
        scene.Object("Dropper", Vector3f(2, 8.3f, 0))
            .Script("Dropper", CorpusFields().Reference(&ball.gameObject()).Int(4).Int(20));
    }

    bool WriteSandbox(CorpusGameWriter& game)
    {
        // Sixteen pixels at sixteen to the unit make each sprite one unit wide, which is why Block
        // and Disc can use a size directly as a scale. Another resolution needs both numbers
        // changed together.
        const Sprites sprites{
            game.MakeSprite(
                "Block", 16, 16, 16.0f,
                [](int x, int y) { return CorpusBlockPixel(x, y, 16, 16, 1, ColorRGBA32(50, 40, 30, 255)); }),
            game.MakeSprite("Disc", 16, 16, 16.0f, [](int x, int y) { return CorpusDiscPixel(x, y, 16); })};
        CorpusFile& scene = game.Scene();
        Camera& camera = scene.MainCamera(Vector3f(0, 0, -10), Vector3f(0, 0, 0), ColorRGBAf(0.55f, 0.72f, 0.9f, 1));
        camera.SetOrthographic(true);
        // Half the view's height: 20 units over 480 pixels gives 24 pixels a unit, and 640 / 24 is
        // about 26.7 units across, just enough for the ground's 26.
        camera.SetOrthographicSize(10.0f);
        WriteGround(scene, sprites);
        WriteCart(scene, sprites);
        WriteCrates(scene, sprites);
        WriteEffectors(scene, sprites);
        WriteBodies(scene, sprites);
        WriteBin(scene, sprites);
        scene.Object("Sandbox").Script("Rigging").Script("Sandbox").Script("Grabber");
        return true;
    }
}

CorpusGame SandboxGame()
{
    return {"Sandbox",
            {"Sandbox"},
            &sandboxscene::WriteSandbox,
            {{sandboxscene::kGroundLayer, "Ground"}, {sandboxscene::kBallsLayer, "Balls"}}};
}
