// The breakout game: a field of sprite walls on 2-D physics, fifteen bricks
// that flash through a property block, a ball, the computer's paddle, a pit
// below it and a pooled spark.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Physics2DMaterial.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace
{
    // Builds the playfield in one pass: two sprites and a bouncing material first, then walls,
    // ball, paddle, bricks and the scripts that link them. AddBlock makes the walls, paddle and
    // bricks alike, so a drawn block and its collider keep the same size. Objects are created
    // before whatever refers to them, which fixes the order: ball, paddle, spark, controller, and
    // last the pit's script.
    const int kBrickColumns = 5;
    const int kBrickRows = 3;

    // A white block with a dark two-pixel border, so a drawing without the
    // sprite's texture shows as a flat box.
    // A static sprite block of the given size in units with a box collider.
    CorpusObject AddBlock(CorpusFile& scene, Sprite& block, const char* name, const Vector3f& at, const Vector2f& size,
                          const ColorRGBAf& colour)
    {
        // The 32 by 16 pixel sprite at 32 pixels a unit is 1 by 0.5, hence the doubled height: a
        // wall of 0.5 by 10 gets scale 0.5 by 20, and 0.5 * 20 = 10. The collider below is sized
        // before scaling, so it follows.
        CorpusObject object = scene.Object(name, at, Vector3f(0, 0, 0), Vector3f(size.x, size.y * 2.0f, 1));
        object.DrawSprite(block, colour);
        // The sprite is one unit by half a unit.
        object.Add<BoxCollider2D>().SetSize(Vector2f(1.0f, 0.5f));
        return object;
    }

    bool WriteBreakout(CorpusGameWriter& game)
    {
        Sprite& block = game.MakeSprite("Block", 32, 16, 32.0f, [](int x, int y) {
            return CorpusBlockPixel(x, y, 32, 16, 2, ColorRGBA32(40, 40, 40, 255));
        });
        // 16 pixels at 32 a unit make a disc half a unit across, which the ball's collider radius
        // of 0.25 matches.
        Sprite& disc = game.MakeSprite("Ball", 16, 16, 32.0f, [](int x, int y) {
            return CorpusDiscPixel(x, y, 16, ColorRGBA32(250, 250, 250, 255));
        });
        PhysicsMaterial2D* bouncy = CreateObjectFromCode<PhysicsMaterial2D>();
        bouncy->SetName("Bouncy");
        // Full bounce without friction, so a hit on a still wall turns the ball without slowing
        // it.
        bouncy->SetBounciness(1.0f);
        bouncy->SetFriction(0.0f);
        game.AddAsset(*bouncy);

        CorpusFile& scene = game.Scene();
        Camera& camera = scene.MainCamera(Vector3f(0, 0, -10), Vector3f(0, 0, 0), ColorRGBAf(0.08f, 0.08f, 0.12f, 1));
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(5.0f);

        const ColorRGBAf wall(0.5f, 0.5f, 0.55f, 1);
        AddBlock(scene, block, "Left Wall", Vector3f(-4.25f, 0, 0), Vector2f(0.5f, 10.0f), wall);
        AddBlock(scene, block, "Right Wall", Vector3f(4.25f, 0, 0), Vector2f(0.5f, 10.0f), wall);
        AddBlock(scene, block, "Top Wall", Vector3f(0, 4.75f, 0), Vector2f(9.0f, 0.5f), wall);
        // A trigger, so the ball passes into it rather than bouncing. Its script is added at the
        // end, once the controller it refers to exists.
        CorpusObject pit = scene.Object("Pit", Vector3f(0, -5.25f, 0), Vector3f(0, 0, 0), Vector3f(9, 1, 1));
        pit.Add<BoxCollider2D>().SetIsTrigger(true);

        CorpusObject ball = scene.Object("Ball", Vector3f(0, -3.4f, 0));
        ball.DrawSprite(disc);
        Rigidbody2D& ballBody = ball.Add<Rigidbody2D>();
        ballBody.SetGravityScale(0.0f);
        ballBody.SetFreezeRotation(true);
        ballBody.SetCollisionDetectionMode(kCollisionDetection2DContinuous);
        CircleCollider2D& ballShape = ball.Add<CircleCollider2D>();
        ballShape.SetRadius(0.25f);
        ballShape.SetMaterial(bouncy);
        ball.Script("Ball", CorpusFields().Float(8.0f));

        CorpusObject paddle = AddBlock(scene, block, "Paddle", Vector3f(0, -4.0f, 0), Vector2f(1.6f, 0.3f),
                                       ColorRGBAf(0.4f, 0.7f, 1.0f, 1));
        Rigidbody2D& paddleBody = paddle.Add<Rigidbody2D>();
        paddleBody.SetIsKinematic(true);
        paddle.Script("Paddle", CorpusFields().Reference(ball.gameObject().GetTransformPtr()).Bool(false));

        for (int row = 0; row < kBrickRows; ++row)
            for (int column = 0; column < kBrickColumns; ++column)
            {
                // Numbers run from 1 along each row: row 2, column 4 gives 2 * 5 + 4 + 1 = 15.
                const std::string name = "Brick " + std::to_string(row * kBrickColumns + column + 1);
                // Centres run from x -3.2 to 3.2, so with a width of 1.4 the bricks sit 0.2 apart
                // and end 0.1 short of the side walls' inner faces at -4 and 4. The top row's
                // script starts with 2 where the others have 1.
                AddBlock(scene, block, name.c_str(), Vector3f(-3.2f + 1.6f * column, 3.5f - 0.6f * row, 0),
                         Vector2f(1.4f, 0.5f), ColorRGBAf(1, 1, 1, 1))
                    .Script("Brick", CorpusFields().Int(row == 0 ? 2 : 1).Int(10));
            }

        CorpusObject spark = scene.Object("Spark", Vector3f(0, 0, -1), Vector3f(0, 0, 45), Vector3f(0.6f, 0.6f, 1));
        spark.DrawSprite(disc, ColorRGBAf(1.0f, 0.9f, 0.3f, 1)).Script("Spark").Inactive();

        CorpusObject controller = scene.Object("Game");
        controller.Script("GameController", CorpusFields()
                                                .Reference(&ball.Behaviour("Ball"))
                                                .Reference(&paddle.Behaviour("Paddle"))
                                                .Reference(&spark.gameObject())
                                                .Int(3));
        pit.Script("Pit", CorpusFields().Reference(&controller.Behaviour("GameController")));
        return true;
    }
}

CorpusGame BreakoutGame()
{
    return {"Breakout", {"Breakout"}, &WriteBreakout};
}
