// The mini golf green: two lanes of boxes, each railed round, with a hole
// left open in its floor over a cup that holds a trigger, the second with
// a low hump across it; a small ball on a
// rigidbody with a game's drag, and the scoreboard's text over the far end.
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

#include <cmath>

namespace PuttingScenesDetail
{
    const float kLaneHalfWidth = 0.3f;
    const float kLaneNear = 0.4f, kLaneFar = 2.8f;
    const float kHoleHalf = 0.06f;
    const float kFloor = 0.1f;
    const float kRailHeight = 0.08f, kRailWidth = 0.04f;

    void Box(CorpusGameWriter& game, CorpusFile& scene, const char* name, const Vector3f& centre, const Vector3f& size,
             Norvo::Material& material)
    {
        scene.Object(name, centre, Vector3f(0, 0, 0), size).Draw(game.Cube(), material).Add<BoxCollider>();
    }

    // A lane centred on x = lane, its cup's hole at (cupX, cupZ): the floor
    // in four boxes round the hole, the cup under it with its trigger, and
    // the rails.
    void AddLane(CorpusGameWriter& game, CorpusFile& scene, int number, float lane, float cupX, float cupZ)
    {
        Norvo::Material& turf = game.Material("Turf", ColorRGBAf(0.15f, 0.55f, 0.2f, 1));
        Norvo::Material& rail = game.Material("Rail", ColorRGBAf(0.5f, 0.3f, 0.15f, 1));
        const float y = -kFloor * 0.5f;
        const float left = lane - kLaneHalfWidth, right = lane + kLaneHalfWidth;
        const float holeNear = cupZ - kHoleHalf, holeFar = cupZ + kHoleHalf;
        const float holeLeft = cupX - kHoleHalf, holeRight = cupX + kHoleHalf;
        Box(game, scene, "Turf Near", Vector3f(lane, y, (kLaneNear + holeNear) * 0.5f),
            Vector3f(right - left, kFloor, holeNear - kLaneNear), turf);
        Box(game, scene, "Turf Far", Vector3f(lane, y, (holeFar + kLaneFar) * 0.5f),
            Vector3f(right - left, kFloor, kLaneFar - holeFar), turf);
        Box(game, scene, "Turf Left", Vector3f((left + holeLeft) * 0.5f, y, cupZ),
            Vector3f(holeLeft - left, kFloor, 2 * kHoleHalf), turf);
        Box(game, scene, "Turf Right", Vector3f((holeRight + right) * 0.5f, y, cupZ),
            Vector3f(right - holeRight, kFloor, 2 * kHoleHalf), turf);
        Box(game, scene, "Cup", Vector3f(cupX, -kFloor - 0.05f, cupZ), Vector3f(0.2f, 0.1f, 0.2f),
            game.Material("Cup", ColorRGBAf(0.05f, 0.05f, 0.05f, 1)));
        const std::string cupName = "Cup " + std::to_string(number);
        CorpusObject inside = scene.Object(cupName.c_str(), Vector3f(cupX, -0.06f, cupZ), Vector3f(0, 0, 0),
                                           Vector3f(2 * kHoleHalf - 0.02f, 0.04f, 2 * kHoleHalf - 0.02f));
        inside.Add<BoxCollider>().SetIsTrigger(true);
        inside.Script("Cup");
        const float railY = kRailHeight * 0.5f, length = kLaneFar - kLaneNear, middle = (kLaneNear + kLaneFar) * 0.5f;
        const float across = 2 * kLaneHalfWidth + 2 * kRailWidth;
        Box(game, scene, "Rail Left", Vector3f(left - kRailWidth * 0.5f, railY, middle),
            Vector3f(kRailWidth, kRailHeight, length), rail);
        Box(game, scene, "Rail Right", Vector3f(right + kRailWidth * 0.5f, railY, middle),
            Vector3f(kRailWidth, kRailHeight, length), rail);
        Box(game, scene, "Rail Near", Vector3f(lane, railY, kLaneNear - kRailWidth * 0.5f),
            Vector3f(across, kRailHeight, kRailWidth), rail);
        Box(game, scene, "Rail Far", Vector3f(lane, railY, kLaneFar + kRailWidth * 0.5f),
            Vector3f(across, kRailHeight, kRailWidth), rail);
    }

    // A low hump across a lane: two boxes tilted by the angle, rising from
    // the turf at near, meeting over middle and down to the turf at far.
    void AddHump(CorpusGameWriter& game, CorpusFile& scene, float lane, float near, float far, float degrees)
    {
        Norvo::Material& turf = game.Material("Turf", ColorRGBAf(0.15f, 0.55f, 0.2f, 1));
        const float radians = degrees * 3.14159265f / 180.0f;
        const float half = (far - near) * 0.5f;
        const float top = half * std::tan(radians) * 0.5f;
        const float across = 2 * kLaneHalfWidth;
        const float length = half / std::cos(radians);
        // The centre sits half the thickness under the top face's middle.
        const float down = kFloor * 0.5f * std::cos(radians), along = kFloor * 0.5f * std::sin(radians);
        scene
            .Object("Hump Rise", Vector3f(lane, top - down, near + half * 0.5f + along), Vector3f(-degrees, 0, 0),
                    Vector3f(across, kFloor, length))
            .Draw(game.Cube(), turf)
            .Add<BoxCollider>();
        scene
            .Object("Hump Fall", Vector3f(lane, top - down, far - half * 0.5f - along), Vector3f(degrees, 0, 0),
                    Vector3f(across, kFloor, length))
            .Draw(game.Cube(), turf)
            .Add<BoxCollider>();
    }

    bool WritePutting(CorpusGameWriter& game)
    {
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0, 2.2f, -0.3f), Vector3f(55, 0, 0), ColorRGBAf(0.1f, 0.12f, 0.2f, 1));
        scene.Sun(Vector3f(60, 20, 0));
        AddLane(game, scene, 1, -0.45f, -0.45f, 2.4f);
        AddLane(game, scene, 2, 0.45f, 0.6f, 2.3f);
        AddHump(game, scene, 0.45f, 1.1f, 1.7f, 3);

        // The ball: a sphere of radius 0.04 on its first tee.
        CorpusObject ball = scene.Object("Ball", Vector3f(-0.45f, 0.04f, 0.6f), Vector3f(0, 0, 0),
                                         Vector3f(0.08f, 0.08f, 0.08f));
        ball.Draw(game.Sphere(), game.Material("Ball", ColorRGBAf(1, 1, 1, 1)));
        ball.Add<SphereCollider>();
        Rigidbody& body = ball.Add<Rigidbody>();
        body.SetMass(0.05f);
        body.SetDrag(0.3f);
        body.SetAngularDrag(1.5f);

        // The scoreboard's text over the far end of the lanes, facing the camera.
        CorpusObject board = scene.Object("Scoreboard", Vector3f(0, 0.1f, 2.55f), Vector3f(55, 0, 0));
        // Empty until the game sets the scores.
        board.DrawText("", 64, 0.025f, ColorRGBA32(255, 230, 40, 255));

        scene.Object("Game").Script("Putting");
        return true;
    }
}

CorpusGame PuttingGame()
{
    return {"Putting", {"Putting"}, &PuttingScenesDetail::WritePutting};
}
