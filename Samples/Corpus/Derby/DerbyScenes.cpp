// The two-player race over the legacy network layer: a lobby holding the
// race's manager with a network view of the scene, a track of two lanes
// both peers load from the lobby, and the car prefab
// of the Resources file that each peer instantiates over the network: one
// view syncing its transform reliably and by deltas, another its script's
// state unreliably.
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace derby
{
    NetworkView& AddView(CorpusObject& object, Norvo::Component& observed, int synchronization)
    {
        NetworkView& view = object.Add<NetworkView>();
        view.SetObserved(&observed);
        view.SetStateSynchronization(synchronization);
        return view;
    }

    bool WriteDerby(CorpusGameWriter& game)
    {
        Mesh& cube = game.Cube();
        CorpusFile& resources = game.Resources();
        CorpusObject car = resources.Object("Car", Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(1.2f, 0.6f, 0.8f));
        car.Draw(cube, game.Material("Paint", ColorRGBAf(0.8f, 0.8f, 0.8f, 1))).Script("Car");
        AddView(car, *car.gameObject().GetTransformPtr(), NetworkView::kReliableDeltaCompressed);
        AddView(car, const_cast<Norvo::Component&>(static_cast<const Norvo::Component&>(car.Behaviour("Car"))),
                NetworkView::kUnreliable);
        game.ListResource("Car", car);

        // The lobby, where the race's kept manager starts the network.
        CorpusFile& lobby = game.Scene();
        lobby.MainCamera(Vector3f(0, 1, -10), Vector3f(0, 0, 0), ColorRGBAf(0.1f, 0.1f, 0.12f, 1));
        CorpusObject race = lobby.Object("Race");
        race.Script("RaceManager", CorpusFields().Reference(&car.gameObject()).Float(16.0f));
        NetworkView& view = race.Add<NetworkView>();
        view.SetStateSynchronization(NetworkView::kStateSyncOff);
        NetworkViewID sceneID;
        sceneID.SetSceneID(1);
        view.SetViewID(sceneID);

        // The track, which both peers load when the host says so.
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(4, 9, -9), Vector3f(45, 0, 0), ColorRGBAf(0.35f, 0.55f, 0.8f, 1));
        scene.Sun(Vector3f(50, 30, 0));
        scene.Object("Track", Vector3f(0, -0.5f, 0), Vector3f(0, 0, 0), Vector3f(24, 1, 5))
            .Draw(cube, game.Material("Asphalt", ColorRGBAf(0.3f, 0.3f, 0.32f, 1)));
        scene.Object("Finish", Vector3f(8, 0.01f, 0), Vector3f(0, 0, 0), Vector3f(0.4f, 0.02f, 5))
            .Draw(cube, game.Material("Chalk", ColorRGBAf(0.95f, 0.95f, 0.95f, 1)));
        return true;
    }
}

CorpusGame DerbyGame()
{
    return {"Derby", {"Lobby", "Derby"}, &derby::WriteDerby};
}
