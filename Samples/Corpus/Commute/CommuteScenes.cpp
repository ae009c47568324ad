// The navigation game: a floor cut by a wall with one way round it at the
// far end, baked as a navigation mesh, and four commuters whose homes and
// work places face each other across the wall; a stile over the wall near
// its foot, an off-mesh link shut until the rush is over, and a rambler who
// climbs it then.
#include "Runtime/AI/Internal/Components/NavMeshAgent.h"
#include "Runtime/AI/Internal/Components/OffMeshLink.h"
#include "Runtime/AI/Internal/NavMeshData.h"
#include "Runtime/AI/Internal/NavMeshSettings.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace
{
    // The wall stands on the cells from x 4 to 6, z 0 to 7.
    bool IsWall(int x, int z)
    {
        return x >= 4 && x < 6 && z < 7;
    }

    NavMeshData* BakeFloor()
    {
        return CorpusGridFloor("CommuteFloor", IsWall);
    }

    bool WriteCommute(CorpusGameWriter& game)
    {
        Mesh& cube = game.Cube();
        NavMeshData* navigation = BakeFloor();
        game.AddAsset(*navigation);

        CorpusFile& scene = game.Scene();
        NavMeshSettings* settings = CreateObjectFromCode<NavMeshSettings>();
        settings->SetNavMeshData(navigation);
        scene.AddSettings(*settings);
        scene.MainCamera(Vector3f(5, 12, -4), Vector3f(60, 0, 0), ColorRGBAf(0.2f, 0.22f, 0.25f, 1));
        scene.Sun(Vector3f(60, 20, 0));
        scene.Object("Floor", Vector3f(5, -0.05f, 5), Vector3f(0, 0, 0), Vector3f(10, 0.1f, 10))
            .Draw(cube, game.Material("Floor", ColorRGBAf(0.6f, 0.6f, 0.55f, 1)));
        scene.Object("Wall", Vector3f(5, 0.75f, 3.5f), Vector3f(0, 0, 0), Vector3f(2, 1.5f, 7))
            .Draw(cube, game.Material("Wall", ColorRGBAf(0.5f, 0.3f, 0.25f, 1)));

        const ColorRGBAf colours[4] = {
            {0.9f, 0.3f, 0.3f, 1}, {0.3f, 0.8f, 0.35f, 1}, {0.3f, 0.5f, 0.95f, 1}, {0.95f, 0.8f, 0.3f, 1}};
        for (int i = 0; i < 4; ++i)
        {
            const std::string name = "Commuter " + std::to_string(i + 1);
            const float homeZ = 1.0f + 1.5f * i, workZ = 5.5f - 1.5f * i;
            CorpusObject commuter = scene.Object(name.c_str(), Vector3f(1.0f, 0.0f, homeZ));
            NavMeshAgent& agent = commuter.Add<NavMeshAgent>();
            agent.SetRadius(0.25f);
            agent.SetHeight(1.0f);
            agent.SetSpeed(3.5f);
            agent.SetAcceleration(8.0f);
            agent.SetStoppingDistance(0.2f);
            scene.Object("Body", Vector3f(0, 0.5f, 0), Vector3f(0, 0, 0), Vector3f(0.4f, 1.0f, 0.4f))
                .Draw(cube, game.Material(name.c_str(), colours[i]))
                .Parent(commuter);
            commuter.Script("Commuter", CorpusFields().Float(9.0f).Float(0.0f).Float(workZ));
        }
        // The stile: its steps either side of the wall (placed from its
        // middle), joined by the link.
        CorpusObject stile = scene.Object("Stile", Vector3f(5, 0, 1.5f));
        CorpusObject west = scene.Object("Stile West", Vector3f(-1.5f, 0, 0)).Parent(stile);
        CorpusObject east = scene.Object("Stile East", Vector3f(1.5f, 0, 0)).Parent(stile);
        OffMeshLink& link = stile.Add<OffMeshLink>();
        link.SetStartTransform(west.gameObject().GetTransformPtr());
        link.SetEndTransform(east.gameObject().GetTransformPtr());
        link.SetActivated(false);
        CorpusObject rambler = scene.Object("Rambler", Vector3f(2.5f, 0, 0.5f));
        NavMeshAgent& legs = rambler.Add<NavMeshAgent>();
        legs.SetRadius(0.25f);
        legs.SetHeight(1.0f);
        legs.SetSpeed(2.0f);
        legs.SetAcceleration(8.0f);
        legs.SetStoppingDistance(0.2f);
        legs.SetAutoTraverseOffMeshLink(false);
        scene.Object("Body", Vector3f(0, 0.5f, 0), Vector3f(0, 0, 0), Vector3f(0.4f, 1.0f, 0.4f))
            .Draw(cube, game.Material("Rambler", ColorRGBAf(0.8f, 0.4f, 0.9f, 1)))
            .Parent(rambler);
        rambler.Script("Rambler");
        scene.Object("Rush").Script("Rush").Script("Roadworks");
        return true;
    }
}

CorpusGame CommuteGame()
{
    return {"Commute", {"Commute"}, &WriteCommute};
}
