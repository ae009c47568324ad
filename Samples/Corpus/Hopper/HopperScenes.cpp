// The platformer: ground on a layer of its own, a gap that a kinematic
// platform shuttles over, gems and a flag as triggers, and a player on a
// dynamic 2-D body.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace
{
    // AddBlock's callers put the ground, the step and the platform on this layer, and HopperGame
    // names the same index "Ground", so both must change together.
    const int kGroundLayer = 8;

    // The border is one pixel wide: with a size of 16, x or y at 0 or 15 is brown. The inside is
    // white so that the sprite's tint shows there unchanged.
    ColorRGBA32 SolidPixel(int x, int y, int size)
    {
        const bool edge = x == 0 || y == 0 || x == size - 1 || y == size - 1;
        return edge ? ColorRGBA32(60, 40, 20, 255) : ColorRGBA32(255, 255, 255, 255);
    }

    // A sprite block of a size in units with a box collider of that size.
    CorpusObject AddBlock(CorpusFile& scene, Sprite& block, const char* name, const Vector2f& at, const Vector2f& size,
                          const ColorRGBAf& colour)
    {
        // The size goes into the object's scale. The collider stays one unit square in local space
        // and grows with it, so a 9 by 1 block collides as 9 by 1.
        CorpusObject object = scene.Object(name, Vector3f(at.x, at.y, 0), Vector3f(0, 0, 0),
                                           Vector3f(size.x, size.y, 1));
        object.DrawSprite(block, colour).Add<BoxCollider2D>().SetSize(Vector2f(1, 1));
        return object;
    }

    bool WriteHopper(CorpusGameWriter& game)
    {
        Sprite& block = game.MakeSprite("Block", 16, 16, 16.0f, [](int x, int y) { return SolidPixel(x, y, 16); });
        CorpusFile& scene = game.Scene();
        Camera& camera = scene.MainCamera(Vector3f(5.5f, 1.5f, -10), Vector3f(0, 0, 0),
                                          ColorRGBAf(0.45f, 0.7f, 0.95f, 1));
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(4.0f);

        const ColorRGBAf earth(0.45f, 0.75f, 0.35f, 1);
        // The tops lie at y -0.5. The left ground spans x -3 to 6 and the right one 9 to 13, which
        // leaves a gap of 3 units.
        AddBlock(scene, block, "Ground Left", Vector2f(1.5f, -1.0f), Vector2f(9, 1), earth).Layer(kGroundLayer);
        AddBlock(scene, block, "Ground Right", Vector2f(11.0f, -1.0f), Vector2f(4, 1), earth).Layer(kGroundLayer);
        AddBlock(scene, block, "Step", Vector2f(3.0f, 0.0f), Vector2f(1, 1), earth).Layer(kGroundLayer);
        // Centred at -0.75 and half a unit high, its top is at -0.5 too, level with the ground on
        // both sides.
        CorpusObject platform = AddBlock(scene, block, "Platform", Vector2f(5.5f, -0.75f), Vector2f(1.5f, 0.5f),
                                         ColorRGBAf(0.8f, 0.55f, 0.3f, 1));
        platform.Layer(kGroundLayer);
        // Kinematic, so gravity and the player's weight do not move it.
        platform.Add<Rigidbody2D>().SetIsKinematic(true);
        platform.Script("Platform", CorpusFields().Float(5.5f).Float(8.5f).Float(1.5f));

        const float gems[3][2] = {{2.0f, 1.5f}, {4.5f, 2.0f}, {10.0f, 0.0f}};
        for (int i = 0; i < 3; ++i)
        {
            const std::string name = "Gem " + std::to_string(i + 1);
            // The 45 degree turn stands the square block on its corner, as a diamond.
            CorpusObject gem = scene.Object(name.c_str(), Vector3f(gems[i][0], gems[i][1], 0), Vector3f(0, 0, 45),
                                            Vector3f(0.35f, 0.35f, 1));
            gem.DrawSprite(block, ColorRGBAf(0.3f, 0.85f, 0.95f, 1));
            CircleCollider2D& shape = gem.Add<CircleCollider2D>();
            // The radius is scaled with the gem: 0.6 of 0.35 is 0.21 units, a little more than
            // half the gem's side.
            shape.SetRadius(0.6f);
            shape.SetIsTrigger(true);
        }
        CorpusObject flag = scene.Object("Flag", Vector3f(12.0f, 0.5f, 0), Vector3f(0, 0, 0), Vector3f(0.2f, 2, 1));
        flag.DrawSprite(block, ColorRGBAf(0.9f, 0.2f, 0.2f, 1));
        flag.Add<BoxCollider2D>().SetIsTrigger(true);

        CorpusObject player = scene.Object("Player", Vector3f(-2.0f, 0.0f, 0), Vector3f(0, 0, 0), Vector3f(0.6f, 1, 1));
        player.DrawSprite(block, ColorRGBAf(0.95f, 0.85f, 0.3f, 1));
        Rigidbody2D& body = player.Add<Rigidbody2D>();
        // Without this the box could tip over at a ledge.
        body.SetFreezeRotation(true);
        // Continuous detection keeps a fast fall from passing through the thin platform between
        // two steps.
        body.SetCollisionDetectionMode(kCollisionDetection2DContinuous);
        player.Add<BoxCollider2D>().SetSize(Vector2f(1, 1));
        // The reference is looked up by script name, so the platform's script has to be added
        // before this.
        player.Script("Hopper", CorpusFields().Float(3.0f).Float(7.0f).Reference(&platform.Behaviour("Platform")));
        return true;
    }
}

CorpusGame HopperGame()
{
    return {"Hopper", {"Hopper"}, &WriteHopper, {{kGroundLayer, "Ground"}}};
}
