// The pinball table: a playfield of boxes walled round, a plunger's lane
// parted from the field by a thin rail, deflectors in the top corners, two
// flippers on hinge joints with limits over the drain, round bumpers, and
// the score's text on the board; the ball waits in the lane.
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

#include <cmath>

namespace FlipperScenesDetail
{
    // The inside of the walls; the lane runs up the right of the field.
    const float kLeft = -0.35f, kRight = 0.45f, kBottom = -0.9f, kTop = 0.7f;
    const float kLaneRail = 0.36f, kLaneRailTop = 0.5f;
    const float kWall = 0.02f, kHeight = 0.1f;
    const float kBallRadius = 0.03f;
    const float kFlipperLength = 0.18f, kFlipperWidth = 0.03f, kFlipperRest = 25;
    const float kPivotX = 0.22f, kPivotZ = -0.7f;
    const float kDegrees = 3.14159265f / 180.0f;

    void Box(CorpusGameWriter& game, CorpusFile& scene, const char* name, const Vector3f& centre, float turn,
             const Vector3f& size, Norvo::Material& material)
    {
        scene.Object(name, centre, Vector3f(0, turn, 0), size).Draw(game.Cube(), material).Add<BoxCollider>();
    }

    // A rail from one point of the field to another, kWall thick.
    void Rail(CorpusGameWriter& game, CorpusFile& scene, const char* name, float x0, float z0, float x1, float z1,
              Norvo::Material& material)
    {
        const float dx = x1 - x0, dz = z1 - z0;
        const float length = std::sqrt(dx * dx + dz * dz);
        // A turn about y takes the box's x axis to (cos, 0, -sin).
        const float turn = -std::atan2(dz, dx) / kDegrees;
        Box(game, scene, name, Vector3f((x0 + x1) * 0.5f, kHeight * 0.5f, (z0 + z1) * 0.5f), turn,
            Vector3f(length, kHeight, kWall), material);
    }

    void AddWalls(CorpusGameWriter& game, CorpusFile& scene)
    {
        Norvo::Material& wood = game.Material("Cabinet", ColorRGBAf(0.45f, 0.28f, 0.12f, 1));
        Norvo::Material& steel = game.Material("Rail", ColorRGBAf(0.75f, 0.75f, 0.8f, 1));
        const float y = kHeight * 0.5f, w = kWall * 0.5f;
        const float across = kRight - kLeft + 2 * kWall, along = kTop - kBottom;
        Box(game, scene, "Playfield", Vector3f((kLeft + kRight) * 0.5f, -0.025f, (kBottom + kTop) * 0.5f), 0,
            Vector3f(across, 0.05f, along + 2 * kWall), game.Material("Playfield", ColorRGBAf(0.1f, 0.5f, 0.25f, 1)));
        Box(game, scene, "Wall Left", Vector3f(kLeft - w, y, (kBottom + kTop) * 0.5f), 0,
            Vector3f(kWall, kHeight, along), wood);
        Box(game, scene, "Wall Right", Vector3f(kRight + w, y, (kBottom + kTop) * 0.5f), 0,
            Vector3f(kWall, kHeight, along), wood);
        Box(game, scene, "Wall Top", Vector3f((kLeft + kRight) * 0.5f, y, kTop + w), 0,
            Vector3f(across, kHeight, kWall), wood);
        Box(game, scene, "Wall Bottom", Vector3f((kLeft + kRight) * 0.5f, y, kBottom - w), 0,
            Vector3f(across, kHeight, kWall), wood);
        // The lane's rail, and the corners that turn the launched ball into
        // the field.
        Rail(game, scene, "Lane Rail", kLaneRail + w, kBottom, kLaneRail + w, kLaneRailTop, steel);
        Rail(game, scene, "Deflector Right", kRight - 0.16f, kTop, kRight, kTop - 0.16f, steel);
        Rail(game, scene, "Deflector Left", kLeft, kTop - 0.16f, kLeft + 0.16f, kTop, steel);
        // The gate over the lane's top, which the game opens until the ball
        // is out; sloping, so that a ball on it rolls off into the field.
        Rail(game, scene, "Lane Gate", kLaneRail, kLaneRailTop, kRight, kLaneRailTop + 0.07f, steel);
        // The inlane guides down to the flippers' pivots.
        Rail(game, scene, "Guide Left", kLeft, -0.5f, -kPivotX, kPivotZ + 0.03f, steel);
        Rail(game, scene, "Guide Right", kPivotX, kPivotZ + 0.03f, kLaneRail, -0.5f, steel);
        // Under the pivots down to the bottom: the only way out is the drain.
        Rail(game, scene, "Apron Left", -kPivotX - kWall * 0.5f, kPivotZ - 0.04f, -kPivotX - kWall * 0.5f, kBottom,
             steel);
        Rail(game, scene, "Apron Right", kPivotX + kWall * 0.5f, kPivotZ - 0.04f, kPivotX + kWall * 0.5f, kBottom,
             steel);
    }

    // A flipper turning about its pivot's upright axis, resting with its
    // tip down towards the drain; turned up it swings towards the top.
    void AddFlipper(CorpusGameWriter& game, CorpusFile& scene, const char* name, float side)
    {
        const float c = std::cos(kFlipperRest * kDegrees), s = std::sin(kFlipperRest * kDegrees);
        const float pivotX = side * kPivotX;
        const Vector3f centre(pivotX - side * c * kFlipperLength * 0.5f, 0.03f, kPivotZ - s * kFlipperLength * 0.5f);
        CorpusObject flipper = scene.Object(name, centre, Vector3f(0, -side * kFlipperRest, 0),
                                            Vector3f(kFlipperLength, 0.03f, kFlipperWidth));
        flipper.Draw(game.Cube(), game.Material("Flipper", ColorRGBAf(0.9f, 0.15f, 0.1f, 1)));
        flipper.Add<BoxCollider>();
        Rigidbody& body = flipper.Add<Rigidbody>();
        body.SetMass(1);
        body.SetUseGravity(false);
        HingeJoint& hinge = flipper.Add<HingeJoint>();
        hinge.SetAutoConfigureConnectedAnchor(false);
        hinge.SetAnchor(Vector3f(side * 0.5f, 0, 0));
        hinge.SetConnectedAnchor(Vector3f(pivotX, 0.03f, kPivotZ));
        // Each flipper's angle grows as it turns up.
        hinge.SetAxis(Vector3f(0, side, 0));
        JointLimits limits;
        limits.min = 0;
        limits.max = 50;
        hinge.SetLimits(limits);
        hinge.SetUseLimits(true);
        flipper.Script("FlipperBat");
    }

    void AddBumper(CorpusGameWriter& game, CorpusFile& scene, const char* name, float x, float z)
    {
        CorpusObject bumper = scene.Object(name, Vector3f(x, 0.04f, z), Vector3f(0, 0, 0), Vector3f(0.1f, 0.1f, 0.1f));
        bumper.Draw(game.Sphere(), game.Material("Bumper", ColorRGBAf(0.2f, 0.4f, 1, 1)));
        bumper.Add<SphereCollider>();
        bumper.Script("Bumper");
    }

    bool WriteFlipper(CorpusGameWriter& game)
    {
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0.05f, 1.6f, -0.1f), Vector3f(90, 0, 0), ColorRGBAf(0.08f, 0.08f, 0.12f, 1));
        scene.Sun(Vector3f(70, 30, 0));
        AddWalls(game, scene);
        AddFlipper(game, scene, "Left Flipper", -1);
        AddFlipper(game, scene, "Right Flipper", 1);
        AddBumper(game, scene, "Bumper 1", -0.09f, 0.3f);
        AddBumper(game, scene, "Bumper 2", 0.15f, 0.3f);
        AddBumper(game, scene, "Bumper 3", 0.2f, -0.1f);

        // The drain across the gap under the flippers.
        CorpusObject drain = scene.Object("Drain", Vector3f(0, 0.03f, kBottom + 0.06f), Vector3f(0, 0, 0),
                                          Vector3f(0.5f, 0.06f, 0.1f));
        drain.Add<BoxCollider>().SetIsTrigger(true);
        drain.Script("Drain");

        // The ball, at rest in the plunger's lane.
        CorpusObject ball = scene.Object(
            "Ball", Vector3f((kLaneRail + kWall + kRight) * 0.5f, kBallRadius, kBottom + kBallRadius),
            Vector3f(0, 0, 0), Vector3f(2 * kBallRadius, 2 * kBallRadius, 2 * kBallRadius));
        ball.Draw(game.Sphere(), game.Material("Ball", ColorRGBAf(1, 1, 1, 1)));
        ball.Add<SphereCollider>();
        ball.Add<Rigidbody>().SetMass(0.08f);

        // The score and the balls left, printed on the board under the top.
        CorpusObject board = scene.Object("Scoreboard", Vector3f(0, 0.005f, 0.52f), Vector3f(90, 0, 0));
        // Empty until the game sets the score.
        board.DrawText("", 64, 0.012f, ColorRGBA32(255, 230, 40, 255));

        scene.Object("Game").Script("Table");
        return true;
    }
}

CorpusGame FlipperGame()
{
    return {"Flipper", {"Flipper"}, &FlipperScenesDetail::WriteFlipper};
}
