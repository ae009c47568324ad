// The air hockey table seen from straight above: a floor, thin walls of box
// colliders round it with a goal's mouth in each end and a pocket behind it
// holding the goal's trigger, the walls and the puck sharing a bouncy,
// frictionless physics material; a flat puck on a rigidbody held to the
// table's plane, two kinematic mallets and the scoreboard's text over the
// rival's half.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace RinkScenesDetail
{
    // The playing surface's half width and half length, the walls'
    // thickness and height, the goal's half mouth and its pocket's depth.
    const float kHalfWidth = 0.8f, kHalfLength = 1.4f;
    const float kWall = 0.05f, kWallHeight = 0.2f;
    const float kMouth = 0.3f, kPocket = 0.25f;
    // The puck and the mallets float a little over the floor, held there.
    const float kPlay = 0.08f;
    const float kPuckRadius = 0.07f, kMalletRadius = 0.1f;

    // Stored as the editor stores them: a frozen Y position and X and Z
    // rotations, and continuous dynamic detection.
    const int kFreezePositionY = 4, kFreezeRotationX = 16, kFreezeRotationZ = 64;
    const int kContinuousDynamic = 2;

    void Wall(CorpusGameWriter& game, CorpusFile& scene, const char* name, const Vector3f& centre, const Vector3f& size,
              PhysicMaterial& bouncy)
    {
        Norvo::Material& rail = game.Material("Wall", ColorRGBAf(0.2f, 0.25f, 0.3f, 1));
        CorpusObject wall = scene.Object(name, centre, Vector3f(0, 0, 0), size);
        wall.Draw(game.Cube(), rail).Add<BoxCollider>().SetMaterial(PPtr<PhysicMaterial>(&bouncy));
    }

    // One end's wall either side of the mouth, the pocket's three walls
    // and the goal's trigger inside it; side is +1 for the rival's end.
    void AddEnd(CorpusGameWriter& game, CorpusFile& scene, float side, PhysicMaterial& bouncy)
    {
        const float y = kWallHeight * 0.5f;
        const float line = side * (kHalfLength + kWall * 0.5f);
        const float piece = kHalfWidth + kWall - kMouth;
        const float pieceX = (kMouth + kHalfWidth + kWall) * 0.5f;
        const bool rival = side > 0;
        Wall(game, scene, rival ? "Wall Far Left" : "Wall Near Left", Vector3f(-pieceX, y, line),
             Vector3f(piece, kWallHeight, kWall), bouncy);
        Wall(game, scene, rival ? "Wall Far Right" : "Wall Near Right", Vector3f(pieceX, y, line),
             Vector3f(piece, kWallHeight, kWall), bouncy);
        const float pocketMiddle = side * (kHalfLength + kWall + kPocket * 0.5f);
        const float sideX = kMouth + kWall * 0.5f;
        Wall(game, scene, rival ? "Wall Far Pocket Left" : "Wall Near Pocket Left", Vector3f(-sideX, y, pocketMiddle),
             Vector3f(kWall, kWallHeight, kPocket + kWall), bouncy);
        Wall(game, scene, rival ? "Wall Far Pocket Right" : "Wall Near Pocket Right", Vector3f(sideX, y, pocketMiddle),
             Vector3f(kWall, kWallHeight, kPocket + kWall), bouncy);
        Wall(game, scene, rival ? "Wall Far Pocket Back" : "Wall Near Pocket Back",
             Vector3f(0, y, side * (kHalfLength + kWall + kPocket + kWall * 0.5f)),
             Vector3f(2 * (kMouth + kWall), kWallHeight, kWall), bouncy);
        // The trigger fills the pocket: a puck in the mouth is a goal.
        CorpusObject goal = scene.Object(rival ? "Goal Rival" : "Goal Player", Vector3f(0, y, pocketMiddle),
                                         Vector3f(0, 0, 0), Vector3f(2 * kMouth, kWallHeight, kPocket));
        goal.Add<BoxCollider>().SetIsTrigger(true);
        goal.Script("Goal");
    }

    CorpusObject Mallet(CorpusGameWriter& game, CorpusFile& scene, const char* name, float z, const ColorRGBAf& colour)
    {
        CorpusObject mallet = scene.Object(name, Vector3f(0, kPlay, z), Vector3f(0, 0, 0),
                                           Vector3f(2 * kMalletRadius, 0.06f, 2 * kMalletRadius));
        mallet.Draw(game.Sphere(), game.Material(name, colour));
        mallet.Add<SphereCollider>();
        Rigidbody& body = mallet.Add<Rigidbody>();
        body.SetIsKinematic(true);
        body.SetUseGravity(false);
        return mallet;
    }

    bool WriteRink(CorpusGameWriter& game)
    {
        CorpusFile& scene = game.Scene();
        // Straight down on the table, its far end at the window's top.
        Camera& camera = scene.MainCamera(Vector3f(0, 5, 0), Vector3f(90, 0, 0), ColorRGBAf(0.08f, 0.08f, 0.1f, 1));
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(1.85f);
        scene.Sun(Vector3f(70, 30, 0));

        PhysicMaterial& bouncy = *CreateObjectFromCode<PhysicMaterial>();
        bouncy.SetName("Bouncy");
        bouncy.SetBounciness(1);
        bouncy.SetDynamicFriction(0);
        bouncy.SetStaticFriction(0);
        bouncy.SetBounceCombine(3);   // maximum
        bouncy.SetFrictionCombine(2); // minimum
        game.AddAsset(bouncy);

        const float depth = kHalfLength + kWall + kPocket + kWall;
        scene
            .Object("Table", Vector3f(0, -0.05f, 0), Vector3f(0, 0, 0),
                    Vector3f(2 * (kHalfWidth + kWall), 0.1f, 2 * depth))
            .Draw(game.Cube(), game.Material("Table", ColorRGBAf(0.75f, 0.85f, 0.95f, 1)))
            .Add<BoxCollider>();
        // The centre line.
        scene.Object("Centre Line", Vector3f(0, 0.001f, 0), Vector3f(0, 0, 0), Vector3f(2 * kHalfWidth, 0.001f, 0.02f))
            .Draw(game.Cube(), game.Material("Line", ColorRGBAf(0.8f, 0.1f, 0.1f, 1)));
        const float sideX = kHalfWidth + kWall * 0.5f;
        const float sideLength = 2 * (kHalfLength + kWall);
        Wall(game, scene, "Wall Left", Vector3f(-sideX, kWallHeight * 0.5f, 0),
             Vector3f(kWall, kWallHeight, sideLength), bouncy);
        Wall(game, scene, "Wall Right", Vector3f(sideX, kWallHeight * 0.5f, 0),
             Vector3f(kWall, kWallHeight, sideLength), bouncy);
        AddEnd(game, scene, -1, bouncy);
        AddEnd(game, scene, 1, bouncy);

        CorpusObject puck = scene.Object("Puck", Vector3f(0, kPlay, 0), Vector3f(0, 0, 0),
                                         Vector3f(2 * kPuckRadius, 0.03f, 2 * kPuckRadius));
        puck.Draw(game.Sphere(), game.Material("Puck", ColorRGBAf(0.1f, 0.1f, 0.1f, 1)));
        puck.Add<SphereCollider>().SetMaterial(PPtr<PhysicMaterial>(&bouncy));
        Rigidbody& body = puck.Add<Rigidbody>();
        body.SetMass(0.1f);
        body.SetDrag(0);
        body.SetAngularDrag(0);
        body.SetUseGravity(false);
        body.SetConstraints(kFreezePositionY | kFreezeRotationX | kFreezeRotationZ);
        body.SetCollisionDetectionMode(kContinuousDynamic);
        puck.Script("Puck");

        Mallet(game, scene, "Player Mallet", -1.0f, ColorRGBAf(0.9f, 0.15f, 0.1f, 1)).Script("PlayerMallet");
        Mallet(game, scene, "Rival Mallet", 1.15f, ColorRGBAf(0.1f, 0.3f, 0.9f, 1)).Script("RivalMallet");

        // The scoreboard's text lies over the rival's half, facing the camera.
        CorpusObject board = scene.Object("Scoreboard", Vector3f(0, 0.25f, 0.6f), Vector3f(90, 0, 0));
        // Empty until the game sets the score.
        board.DrawText("", 64, 0.03f, ColorRGBA32(255, 140, 0, 255));

        scene.Object("Game").Script("Rink");
        return true;
    }
}

CorpusGame RinkGame()
{
    return {"Rink", {"Rink"}, &RinkScenesDetail::WriteRink};
}
