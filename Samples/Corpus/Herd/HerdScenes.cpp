// The herding field: a ten-metre meadow seen from above, a pen of fences in
// its north-east corner with a gate on its south side, a patch of mud in the
// middle baked as an area of its own, a rock and a hay cart the flock must
// walk round, a trough and a water barrel that carve the mesh, five sheep
// and the dog.
#include "Runtime/AI/Internal/Components/NavMeshAgent.h"
#include "Runtime/AI/Internal/Components/NavMeshObstacle.h"
#include "Runtime/AI/Internal/NavMesh/testing/NavTileBuilder.h"
#include "Runtime/AI/Internal/NavMeshData.h"
#include "Runtime/AI/Internal/NavMeshParams.h"
#include "Runtime/AI/Internal/NavMeshSettings.h"
#include "Samples/Corpus/Kit/CorpusGames.h"
#include "Samples/Shared/SampleSceneWriting.h"

namespace HerdScenesDetail
{
    // This index is also shifted into a 32-bit flag, so it must stay below 32: area 3 gives flag
    // 8, the plain ground's area 0 gives flag 1.
    const std::uint8_t kMudArea = 3;

    // The fence: the pen's west side on column 6 and its south side on row 6,
    // the gate at cell (8, 6).
    bool IsFence(int x, int z)
    {
        // Six cells are fenced: (6, 6) to (6, 9), then (7, 6) and (9, 6). The field's own edge
        // closes the north and east sides. Both the bake and the visible fences ask this test, so
        // they can't drift apart.
        return (x == 6 && z >= 6) || (z == 6 && x >= 6 && x != 8);
    }

    // Nine cells, x 3 to 6 and z 2 to 5 in metres. The "Mud" block in WriteHerd repeats these
    // bounds by hand, so a change here needs one there.
    bool IsMud(int x, int z)
    {
        return x >= 3 && x <= 5 && z >= 2 && z <= 4;
    }

    // Bakes the field as a single tile of one-metre square polygons; a fenced cell gets no
    // polygon, which leaves a hole that paths must go round.
    NavMeshData* BakeField()
    {
        const NavMeshParams params{10.0f, 2.0f, 0.5f, 0.5f, 0.2f};
        NavTileBuilder tile(0, 0, params.tileSize);
        // Matches the order in which the vertices are added below, z running fastest with 11 to
        // each x: corner(1, 0) is 11, the first vertex of the second column. Swapping the loops
        // would scramble the polygons.
        auto corner = [](int x, int z) { return x * 11 + z; };
        for (int x = 0; x <= 10; ++x)
            for (int z = 0; z <= 10; ++z)
                tile.AddVertex(float(x), 0.0f, float(z));
        for (int x = 0; x < 10; ++x)
            for (int z = 0; z < 10; ++z)
                if (!IsFence(x, z))
                {
                    // A polygon's flags are its area's bit, which area masks pick.
                    const std::uint8_t area = IsMud(x, z) ? kMudArea : 0;
                    // Neighbouring cells name the same corner indices, so they share whole edges.
                    // The corners run clockwise seen from above, and each polygon must keep that
                    // order.
                    tile.AddPolygon({corner(x, z), corner(x, z + 1), corner(x + 1, z + 1), corner(x + 1, z)},
                                    1u << area, area);
                }
        // Linking comes after the last polygon is added, since it works on those the tile already
        // holds.
        tile.ConnectPolygons(false);
        return MakeSampleNavMeshData("HerdField", params, {tile.Build()});
    }

    // The name serves for the object and its material alike, so blocks sharing a name should share
    // a colour, as the fences do.
    CorpusObject Block(CorpusGameWriter& game, CorpusFile& scene, const char* name, const Vector3f& at,
                       const Vector3f& size, const ColorRGBAf& colour)
    {
        CorpusObject block = scene.Object(name, at, Vector3f(0, 0, 0), size);
        block.Draw(game.Cube(), game.Material(name, colour));
        return block;
    }

    NavMeshObstacle& AddObstacle(CorpusObject& object, int shape, bool carving)
    {
        NavMeshObstacle& obstacle = object.Add<NavMeshObstacle>();
        obstacle.SetShape(shape);
        obstacle.SetCarving(carving);
        // Lets a carving obstacle cut the mesh while it moves too; it has no effect where carving
        // is off.
        obstacle.SetCarveOnlyStationary(false);
        return obstacle;
    }

    void AddSheep(CorpusGameWriter& game, CorpusFile& scene, int index, const Vector3f& at)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "Sheep %d", index + 1);
        CorpusObject sheep = scene.Object(name, at);
        NavMeshAgent& agent = sheep.Add<NavMeshAgent>();
        agent.SetRadius(0.3f);
        agent.SetHeight(0.8f);
        agent.SetSpeed(1.6f);
        agent.SetAcceleration(6.0f);
        agent.SetAngularSpeed(360.0f);
        agent.SetStoppingDistance(0.05f);
        // Each sheep a different avoidance kind, the leaders giving way least.
        agent.SetObstacleAvoidanceType(4 - index % 5);
        // A lower number is the more important agent: the five sheep get 30, 40, 50, 60 and 70.
        // The range ends at 99, so this formula serves seven sheep at most.
        agent.SetAvoidancePriority(30 + index * 10);
        // The scaled sphere is a child, so the agent's own object keeps a scale of one. It spans
        // heights 0.1 to 0.7, within the agent's 0.8.
        scene.Object("Fleece", Vector3f(0, 0.4f, 0), Vector3f(0, 0, 0), Vector3f(0.6f, 0.6f, 0.6f))
            .Draw(game.Sphere(), game.Material("Fleece", ColorRGBAf(0.95f, 0.95f, 0.9f, 1)))
            .Parent(sheep);
        sheep.Script("Sheep");
    }

    bool WriteHerd(CorpusGameWriter& game)
    {
        NavMeshData* navigation = BakeField();
        game.AddAsset(*navigation);
        CorpusFile& scene = game.Scene();
        NavMeshSettings* settings = CreateObjectFromCode<NavMeshSettings>();
        settings->SetNavMeshData(navigation);
        scene.AddSettings(*settings);
        scene.MainCamera(Vector3f(5, 14, 5), Vector3f(90, 0, 0), ColorRGBAf(0.3f, 0.5f, 0.8f, 1));
        scene.Sun(Vector3f(60, 30, 0));

        // The block's top lies at y = 0, the height of the baked vertices.
        Block(game, scene, "Meadow", Vector3f(5, -0.5f, 5), Vector3f(10, 1, 10), ColorRGBAf(0.3f, 0.65f, 0.25f, 1));
        // Its top at 0.02 stands just clear of the meadow's, as two faces at one height would
        // flicker.
        Block(game, scene, "Mud", Vector3f(4.5f, 0.01f, 3.5f), Vector3f(3, 0.02f, 3),
              ColorRGBAf(0.4f, 0.26f, 0.12f, 1));
        for (int x = 0; x < 10; ++x)
            for (int z = 0; z < 10; ++z)
                if (IsFence(x, z))
                    Block(game, scene, "Fence", Vector3f(x + 0.5f, 0.5f, z + 0.5f), Vector3f(0.9f, 1, 0.9f),
                          ColorRGBAf(0.55f, 0.4f, 0.25f, 1));

        CorpusObject rock = Block(game, scene, "Rock", Vector3f(6.6f, 0.4f, 5.3f), Vector3f(0.8f, 0.8f, 0.8f),
                                  ColorRGBAf(0.5f, 0.5f, 0.5f, 1));
        // Without carving the mesh stays whole here, so agents steer round the rock by local
        // avoidance and their paths ignore it.
        AddObstacle(rock, kNavMeshObstacleCapsule, false);
        CorpusObject cart = Block(game, scene, "Cart", Vector3f(1.5f, 0.5f, 5.5f), Vector3f(1.2f, 1, 0.8f),
                                  ColorRGBAf(0.8f, 0.7f, 0.2f, 1));
        AddObstacle(cart, kNavMeshObstacleBox, false);
        cart.Script("Cart");
        CorpusObject trough = Block(game, scene, "Trough", Vector3f(3.5f, 0.3f, 8.5f), Vector3f(0.6f, 0.6f, 1.6f),
                                    ColorRGBAf(0.35f, 0.35f, 0.45f, 1));
        AddObstacle(trough, kNavMeshObstacleBox, true);
        CorpusObject barrel = scene.Object("Barrel", Vector3f(4.5f, 0.4f, 7.0f), Vector3f(0, 0, 0),
                                           Vector3f(0.6f, 0.8f, 0.6f));
        barrel.Draw(game.Sphere(), game.Material("Barrel", ColorRGBAf(0.45f, 0.25f, 0.15f, 1)));
        AddObstacle(barrel, kNavMeshObstacleCapsule, true);

        // Three sheep start in the south-west and two in the south-east, all on unfenced cells,
        // since an agent needs mesh under it to start.
        const Vector3f flock[] = {Vector3f(1.6f, 0, 1.2f), Vector3f(2.4f, 0, 1.5f), Vector3f(1.8f, 0, 2.3f),
                                  Vector3f(8.5f, 0, 1.5f), Vector3f(9.2f, 0, 2.4f)};
        for (int i = 0; i < 5; ++i)
            AddSheep(game, scene, i, flock[i]);

        CorpusObject dog = scene.Object("Dog", Vector3f(0.5f, 0, 8.0f));
        NavMeshAgent& legs = dog.Add<NavMeshAgent>();
        legs.SetRadius(0.25f);
        legs.SetHeight(0.6f);
        // Nearly twice the sheep's 1.6, so the dog can overtake them.
        legs.SetSpeed(3.0f);
        legs.SetAcceleration(12.0f);
        legs.SetStoppingDistance(0.1f);
        scene.Object("Coat", Vector3f(0, 0.3f, 0), Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f))
            .Draw(game.Sphere(), game.Material("Coat", ColorRGBAf(0.1f, 0.1f, 0.1f, 1)))
            .Parent(dog);
        dog.Script("Dog");
        scene.Object("Shepherd").Script("Herd");
        return true;
    }
}

CorpusGame HerdGame()
{
    return {"Herd", {"Herd"}, &HerdScenesDetail::WriteHerd};
}
