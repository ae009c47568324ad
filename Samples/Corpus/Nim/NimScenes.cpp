// Nim of two peers over the legacy network layer: three heaps of stones on
// a table, the table's script with a network view of the scene for the
// moves, and a chat beside it with a view of its own, whose group the chat
// script sets.
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace NimScenesDetail
{
    NetworkView& AddSceneView(CorpusObject& object, int sceneID)
    {
        NetworkView& view = object.Add<NetworkView>();
        view.SetStateSynchronization(NetworkView::kStateSyncOff);
        NetworkViewID id;
        id.SetSceneID(sceneID);
        view.SetViewID(id);
        return view;
    }

    bool WriteNim(CorpusGameWriter& game)
    {
        Mesh& cube = game.Cube();
        CorpusFile& scene = game.Scene();
        scene.MainCamera(Vector3f(0, 8, -5), Vector3f(58, 0, 0), ColorRGBAf(0.15f, 0.2f, 0.15f, 1));
        scene.Sun(Vector3f(55, 20, 0));
        scene.Object("Table", Vector3f(0, -0.3f, 0), Vector3f(0, 0, 0), Vector3f(7, 0.2f, 4))
            .Draw(cube, game.Material("Felt", ColorRGBAf(0.1f, 0.45f, 0.2f, 1)));
        Norvo::Material& stone = game.Material("Stone", ColorRGBAf(0.85f, 0.85f, 0.8f, 1));
        const int heaps[] = {3, 4, 5};
        std::vector<const Object*> stones;
        for (int heap = 0; heap < 3; heap++)
            for (int i = 0; i < heaps[heap]; i++)
            {
                CorpusObject piece = scene.Object("Stone", Vector3f(float(i) * 1.1f - 2.2f, 0, float(1 - heap) * 1.2f),
                                                  Vector3f(0, 0, 0), Vector3f(0.7f, 0.3f, 0.7f));
                piece.Draw(cube, stone);
                stones.push_back(&piece.gameObject());
            }
        CorpusObject chat = scene.Object("Chat");
        chat.Script("Chatter");
        AddSceneView(chat, 2);
        CorpusObject match = scene.Object("Match");
        match.Script("Nim", CorpusFields().References(stones).Reference(&chat.Behaviour("Chatter")));
        AddSceneView(match, 1);
        return true;
    }
}

CorpusGame NimGame()
{
    return {"Nim", {"Nim"}, &NimScenesDetail::WriteNim};
}
