// The bowling alley: a lane of one box with low kerbs along it, a pit
// behind it walled at the back, ten pins of boxes on rigidbodies racked in
// the triangle, a ball on a rigidbody at the foul line and the scoreboard's
// text over the pit.
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

#include <string>

namespace AlleySceneDetail
{
    const float kLaneHalfWidth = 0.55f;
    const float kLaneLength = 6.0f;
    const float kLaneThickness = 0.1f;
    const float kKerbHeight = 0.06f, kKerbWidth = 0.05f;
    const float kPitDepth = 0.3f, kPitLength = 1.2f;
    // The pins' triangle: the head pin's spot, the rows' spacing down the
    // lane and the pins' spacing across it.
    const float kHeadPin = 4.8f, kRowSpacing = 0.19f, kPinSpacing = 0.22f;
    const float kPinWidth = 0.12f, kPinHeight = 0.38f;
    const float kBallRadius = 0.11f;

    void Box(CorpusGameWriter& game, CorpusFile& scene, const char* name, const Vector3f& centre, const Vector3f& size,
             Norvo::Material& material)
    {
        scene.Object(name, centre, Vector3f(0, 0, 0), size).Draw(game.Cube(), material).Add<BoxCollider>();
    }

    void AddLaneAndPit(CorpusGameWriter& game, CorpusFile& scene)
    {
        Norvo::Material& wood = game.Material("Lane", ColorRGBAf(0.8f, 0.6f, 0.35f, 1));
        Norvo::Material& kerb = game.Material("Kerb", ColorRGBAf(0.3f, 0.3f, 0.35f, 1));
        Norvo::Material& pit = game.Material("Pit", ColorRGBAf(0.12f, 0.12f, 0.14f, 1));
        // The hall's floor, under the lane and the pit, catching what flies
        // over the kerbs.
        Box(game, scene, "Floor", Vector3f(0, -kPitDepth - 0.15f, kLaneLength * 0.5f + 0.5f),
            Vector3f(8, 0.1f, kLaneLength + 3), pit);
        Box(game, scene, "Lane", Vector3f(0, -kLaneThickness * 0.5f, kLaneLength * 0.5f),
            Vector3f(2 * kLaneHalfWidth, kLaneThickness, kLaneLength), wood);
        const float kerbX = kLaneHalfWidth + kKerbWidth * 0.5f;
        Box(game, scene, "Kerb Left", Vector3f(-kerbX, kKerbHeight * 0.5f, kLaneLength * 0.5f),
            Vector3f(kKerbWidth, kKerbHeight, kLaneLength), kerb);
        Box(game, scene, "Kerb Right", Vector3f(kerbX, kKerbHeight * 0.5f, kLaneLength * 0.5f),
            Vector3f(kKerbWidth, kKerbHeight, kLaneLength), kerb);
        const float pitMiddle = kLaneLength + kPitLength * 0.5f, pitWidth = 2 * (kLaneHalfWidth + kKerbWidth);
        Box(game, scene, "Pit Floor", Vector3f(0, -kPitDepth - 0.05f, pitMiddle), Vector3f(pitWidth, 0.1f, kPitLength),
            pit);
        Box(game, scene, "Pit Back", Vector3f(0, 0.1f - kPitDepth * 0.5f, kLaneLength + kPitLength + 0.05f),
            Vector3f(pitWidth, kPitDepth + 0.2f, 0.1f), pit);
        Box(game, scene, "Pit Left", Vector3f(-pitWidth * 0.5f - 0.05f, 0.1f - kPitDepth * 0.5f, pitMiddle),
            Vector3f(0.1f, kPitDepth + 0.2f, kPitLength), pit);
        Box(game, scene, "Pit Right", Vector3f(pitWidth * 0.5f + 0.05f, 0.1f - kPitDepth * 0.5f, pitMiddle),
            Vector3f(0.1f, kPitDepth + 0.2f, kPitLength), pit);
    }

    // Pins 1 to 10 row by row, each row's pins from the left.
    void AddPins(CorpusGameWriter& game, CorpusFile& scene)
    {
        Norvo::Material& white = game.Material("Pin", ColorRGBAf(0.95f, 0.95f, 0.92f, 1));
        int number = 1;
        for (int row = 0; row < 4; row++)
            for (int i = 0; i <= row; i++, number++)
            {
                const std::string name = "Pin " + std::to_string(number);
                const Vector3f spot((i - row * 0.5f) * kPinSpacing, kPinHeight * 0.5f, kHeadPin + row * kRowSpacing);
                CorpusObject pin = scene.Object(name.c_str(), spot, Vector3f(0, 0, 0),
                                                Vector3f(kPinWidth, kPinHeight, kPinWidth));
                pin.Draw(game.Cube(), white).Add<BoxCollider>();
                Rigidbody& body = pin.Add<Rigidbody>();
                body.SetMass(0.6f);
                body.SetDrag(0.0f);
                body.SetAngularDrag(0.05f);
            }
    }

    bool WriteAlley(CorpusGameWriter& game)
    {
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0, 1.5f, -1.2f), Vector3f(16, 0, 0), ColorRGBAf(0.08f, 0.08f, 0.12f, 1));
        scene.Sun(Vector3f(50, 30, 0));
        AddLaneAndPit(game, scene);
        AddPins(game, scene);

        CorpusObject ball = scene.Object("Ball", Vector3f(0, kBallRadius, 0.4f), Vector3f(0, 0, 0),
                                         Vector3f(2 * kBallRadius, 2 * kBallRadius, 2 * kBallRadius));
        ball.Draw(game.Sphere(), game.Material("Ball", ColorRGBAf(0.1f, 0.2f, 0.85f, 1)));
        ball.Add<SphereCollider>();
        Rigidbody& body = ball.Add<Rigidbody>();
        body.SetMass(6.0f);
        body.SetDrag(0.1f);
        body.SetAngularDrag(0.5f);

        // The scoreboard's text over the pit, facing the camera.
        CorpusObject board = scene.Object("Scoreboard", Vector3f(0, 0.95f, kLaneLength + 0.4f), Vector3f(16, 0, 0));
        // Empty until the game sets the scores.
        board.DrawText("", 64, 0.05f, ColorRGBA32(255, 230, 40, 255));

        scene.Object("Game").Script("Alley");
        return true;
    }
}

CorpusGame AlleyGame()
{
    return {"Alley", {"Alley"}, &AlleySceneDetail::WriteAlley};
}
