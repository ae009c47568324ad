/*
 * Runs network instantiation, destruction and the buffer for late joiners between real managers
 * that share one process. A fixture builds a prefab with a network view on each of its three
 * levels and lists it under a GUID, because peers send that GUID and the view IDs, not the object.
 * A test then acts on one peer, pumps until the effect or a log line shows up on another, and
 * checks view IDs, owners and the buffered count. Raw messages are used where a client has to send
 * what its own manager would not. As the view lists are global to the process, lookups have to
 * name the manager they mean.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ScriptFrameFixture.h"
#include "Runtime/Network/NetworkInstantiateRecord.h"
#include "Runtime/Network/NetworkInternalCall.h"
#include "Runtime/Network/NetworkManagerTestSupport.h"
#include "Runtime/Network/NetworkMessageInfo.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstring>
#include <set>
#include <string>

using namespace nettest;

namespace instantiatetest
{
bool HasLogged(logtest::LogCapture& capture, const std::string& text)
{
    return capture.Text().find(text) != std::string::npos;
}

NetworkViewID AllocatedID(unsigned id)
{
    NetworkViewID result;
    result.SetAllocatedID(id);
    return result;
}

NetworkViewID SceneID(unsigned id)
{
    NetworkViewID result;
    result.SetSceneID(id);
    return result;
}

// A prefab hierarchy root > child > grandchild, one network view on each
// (and a second on the root when asked), listed under one asset GUID.
struct PrefabFixture : TestFixtureBase
{
    // Read before the constructor body switches the world to playing, so the destructor can put
    // the earlier state back.
    bool wasPlaying = IsWorldPlaying();
    Norvo::GameObject* prefab = nullptr;
    std::vector<Norvo::GameObject*> levels;
    NorvoGUID guid;

    explicit PrefabFixture(int extraRootViews = 0)
    {
        SetIsWorldPlaying(true);
        // The value is free, as long as it differs from the GUID that the bad-record test uses for
        // an unknown asset.
        guid.data[0] = 0x11;
        guid.data[3] = 0x44;
        Norvo::GameObject* parent = nullptr;
        // Each object becomes the parent of the next, which gives a single chain. The view is
        // added after the Transform, so it is component 1 on each level.
        for (const char* name : {"Root", "Child", "Grandchild"})
        {
            Norvo::GameObject& level = CreateGameObject(name, "Transform", nullptr);
            if (parent != nullptr)
                level.GetTransformPtr()->SetParent(parent->GetTransformPtr(), kLocalPositionStays);
            AddView(level);
            levels.push_back(&level);
            parent = &level;
        }
        prefab = levels.front();
        for (int i = 0; i < extraRootViews; ++i)
            AddView(*prefab);
    }
    // Members of a derived fixture, such as its session and client, are already gone when this
    // runs. What remains are the clones in the global view list.
    ~PrefabFixture() override
    {
        // The clones of every peer, then the prefab.
        std::set<Norvo::GameObject*> roots;
        // The roots are gathered first and destroyed in a second loop, since destroying objects
        // while walking the list would change it underfoot. The set keeps a clone with three views
        // from being destroyed three times.
        for (ListNode<NetworkView>& node : GetAllNetworkViews())
            if (Norvo::GameObject* gameObject = node.GetData()->GetGameObjectPtr())
            {
                Transform* transform = gameObject->GetTransformPtr();
                // Climbs to the top of the hierarchy, so that a view on a grandchild leads to the
                // same root as one on the root itself.
                while (transform != nullptr && transform->GetParent() != nullptr)
                    transform = transform->GetParent();
                if (transform != nullptr && transform->GetGameObjectPtr() != prefab)
                    roots.insert(transform->GetGameObjectPtr());
            }
        for (Norvo::GameObject* root : roots)
            DestroyObjectHighLevel(root, true);
        DestroyObjectHighLevel(prefab, true);
        SetIsWorldPlaying(wasPlaying);
    }
    void AddView(Norvo::GameObject& gameObject)
    {
        NetworkView* view = NewTestObject<NetworkView>(false);
        gameObject.AddComponentInternal(view);
    }
    // Each manager has its own table. A sender needs the entry to turn the prefab into a GUID, and
    // a receiver needs it to find the prefab again.
    void ListPrefab(NetworkManager& manager)
    {
        NetworkManager::AssetToPrefab map;
        map[guid] = PPtr<Norvo::GameObject>(prefab);
        manager.SetAssetToPrefab(map);
    }
    // The view IDs of a clone's hierarchy in hierarchy order.
    static std::vector<NetworkViewID> IDsOf(Norvo::GameObject& root)
    {
        std::vector<NetworkViewID> ids;
        // Goes down by the first child, which reaches each level because the prefab is a single
        // chain. Siblings would not be visited.
        for (Transform* transform = root.GetTransformPtr(); transform != nullptr;
             transform = transform->GetChildrenCount() > 0 ? transform->GetChild(0) : nullptr)
        {
            Norvo::GameObject& gameObject = *transform->GetGameObjectPtr();
            // Views on one object are collected in component order, the order in which the tests
            // expect their IDs to be handed out.
            for (int i = 0; i < gameObject.GetComponentCount(); ++i)
                if (gameObject.GetComponentPtrAtIndex(i)->IsDerivedFrom(NetworkView::kClassID))
                    ids.push_back(static_cast<NetworkView*>(gameObject.GetComponentPtrAtIndex(i))->GetViewID());
        }
        return ids;
    }
};

// A server and one client over 127.0.0.1, both listing the prefab.
struct TwoPeerPrefabFixture : PrefabFixture
{
    // Comes before the session and the client, so it already captures while they connect and still
    // does while they are torn down.
    logtest::LogCapture quiet;
    Session session;
    RecordingManager client;

    TwoPeerPrefabFixture()
    {
        REQUIRE CHECK(session.Register(client));
        ListPrefab(session.server.manager);
        ListPrefab(client.manager);
    }
    bool PumpUntil(const std::function<bool()>& done, unsigned ms = nettest::kNetEventWaitMs)
    {
        return session.Pump(client, done, ms);
    }
    // The condition never holds, so the full time passes. It is used before checks that something
    // did not arrive.
    void PumpFor(unsigned ms) { session.Pump(client, [] { return false; }, ms); }
    NetworkView* On(NetworkManager& manager, const NetworkViewID& id) { return FindNetworkView(manager, id); }
    // Looks through both the synchronizing and the non-synchronizing views, since a view may sit
    // in either list. The manager is compared too, because the clones of different peers carry
    // equal IDs in the same lists.
    bool Listed(NetworkManager& manager, const NetworkViewID& id)
    {
        for (List<ListNode<NetworkView>>* list : {&GetNetworkViewSources(), &GetNetworkViewNonSyncSources()})
            for (ListNode<NetworkView>& node : *list)
                if (node.GetData()->GetManager() == &manager && node.GetData()->GetViewID() == id)
                    return true;
        return false;
    }
    // Sends raw bytes from the client as the server will receive them.
    void SendFromClient(const legacynet::BitStream& out)
    {
        // Goes straight to the peer and past the manager's own calls. The messages are reliable
        // and ordered, so a reaction to a later one shows that an earlier one has been handled.
        REQUIRE CHECK(client.manager.GetPeer()->Send(out.GetData(), out.GetNumberOfBytesUsed(), legacynet::RELIABLE_ORDERED,
                                                     client.manager.GetServerAddress(), false));
    }
    // Asks both ends: the client must still see itself as a client, and the server must still hold
    // exactly one player.
    bool StillConnected()
    {
        return client.manager.GetPeerType() == NetworkManager::kClient && session.server.manager.GetPlayers().size() == 1;
    }
};

struct InstantiateScriptFixture : scriptframetest::ScriptFrameFixture
{
};

// An instantiate record as the wire carries it.
legacynet::BitStream InstantiateRecord(const NorvoGUID& guid, unsigned char component, unsigned count, const std::vector<NetworkViewID>& ids)
{
    // The claimed count and the IDs written are separate inputs, so a record can promise more than
    // it holds. Group and rotation keep their defaults, group 0 and no turn.
    InstantiateRecordHeader header;
    header.guid = guid;
    header.componentIndex = component;
    header.position = Vector3f(1, 2, 3);
    header.count = count;
    legacynet::BitStream record;
    WriteInstantiateRecord(record, header, ids.data(), unsigned(ids.size()));
    return record;
}
}

using namespace instantiatetest;

SUITE(NetworkInstantiateTests)
{
    TEST_FIXTURE(TwoPeerPrefabFixture, Instantiate_ThreeViewsGetConsecutiveIDsOnEveryPeerAndALateJoinerGetsThemBuffered)
    {
        Object* clone = session.server.manager.Instantiate(*prefab, Vector3f(5, 0, 0), Quaternionf::identity(), 0);
        REQUIRE CHECK(clone != nullptr && clone->IsDerivedFrom(Norvo::GameObject::kClassID));
        // The server hands out IDs from 1 in hierarchy order, three to a clone. A second clone
        // would therefore start at 4, which later tests rely on.
        const std::vector<NetworkViewID> expected = {AllocatedID(1), AllocatedID(2), AllocatedID(3)};
        CHECK(IDsOf(*static_cast<Norvo::GameObject*>(clone)) == expected);
        CHECK_EQUAL(5.0F, static_cast<Norvo::GameObject*>(clone)->GetTransformPtr()->GetPosition().x);
        // The server keeps one record for the whole object, not one for each view.
        CHECK_EQUAL(size_t(1), session.server.manager.GetBufferedInstantiateCount());

        // Waits for the last ID in the hierarchy, so that the complete clone is there when its IDs
        // are compared.
        REQUIRE CHECK(PumpUntil([&] { return On(client.manager, AllocatedID(3)) != nullptr; }));
        NetworkView* clientRoot = On(client.manager, AllocatedID(1));
        REQUIRE CHECK(clientRoot != nullptr);
        CHECK(IDsOf(*clientRoot->GetGameObjectPtr()) == expected);
        CHECK_EQUAL(5.0F, clientRoot->GetGameObjectPtr()->GetTransformPtr()->GetPosition().x);
        CHECK(Listed(client.manager, AllocatedID(2)));

        // Joins later, and builds the same object from the buffer before
        // the server's scripts hear of it.
        RecordingManager late;
        // Listed before joining, because the buffered record reaches the newcomer as part of the
        // join and needs the prefab then.
        ListPrefab(late.manager);
        REQUIRE CHECK(session.Join(late));
        // The session pumps the server and the first client, so the late manager is updated from
        // inside the condition.
        REQUIRE CHECK(PumpUntil([&] {
            late.manager.NetworkUpdate();
            // The first client accounts for one of the two connection events and the late one for
            // the other.
            return On(late.manager, AllocatedID(3)) != nullptr && session.server.Count("OnPlayerConnected") == 2;
        }));
        CHECK(IDsOf(*On(late.manager, AllocatedID(1))->GetGameObjectPtr()) == expected);
        // The first client did not get a second copy.
        PumpFor(100);
        int copies = 0;
        for (ListNode<NetworkView>& node : GetAllNetworkViews())
            copies += node.GetData()->GetManager() == &client.manager && node.GetData()->GetViewID() == AllocatedID(1);
        CHECK_EQUAL(1, copies);
        CHECK_EQUAL(size_t(1), session.server.manager.GetBufferedInstantiateCount());
    }

    TEST_FIXTURE(TwoPeerPrefabFixture, Instantiate_FromAClientReachesTheServerWithTheClientsIDs)
    {
        // Passes the prefab's Transform, and the result is the clone's Transform: the caller gets
        // back the same kind of object it handed in.
        Object* clone = client.manager.Instantiate(*prefab->GetTransformPtr(), Vector3f(0, 7, 0), Quaternionf::identity(), 0);
        REQUIRE CHECK(clone != nullptr && clone->IsDerivedFrom(Transform::kClassID));
        const std::vector<NetworkViewID> ids = IDsOf(*static_cast<Transform*>(clone)->GetGameObjectPtr());
        REQUIRE CHECK_EQUAL(size_t(3), ids.size());
        // The client's first batch is 1: IDs 50 and on.
        CHECK_EQUAL(50u, ids[0].GetIDValue());
        const int clientPlayer = client.manager.GetPlayerID();
        REQUIRE CHECK(PumpUntil([&] { return On(session.server.manager, ids[2]) != nullptr; }));
        NetworkView* serverRoot = On(session.server.manager, ids[0]);
        CHECK(IDsOf(*serverRoot->GetGameObjectPtr()) == ids);
        // The owner follows from the batch the ID lies in, which the server had assigned to this
        // player when it joined.
        CHECK_EQUAL(clientPlayer, session.server.manager.GetNetworkViewIDOwner(ids[0]));
        // The server keeps it for later players; the client owns its views.
        CHECK_EQUAL(size_t(1), session.server.manager.GetBufferedInstantiateCount());
        // The same view has a different owner address on each side: the client sees its own peer's
        // ID, the server the address of the player's connection.
        CHECK(On(client.manager, ids[0])->GetOwnerAddress() == client.manager.GetPeer()->GetInternalID());
        CHECK(serverRoot->GetOwnerAddress() == session.server.manager.GetPlayers().front().playerAddress);
    }

    TEST_FIXTURE(TwoPeerPrefabFixture, Destroy_RemovesTheObjectOnEveryPeer)
    {
        Object* clone = session.server.manager.Instantiate(*prefab, Vector3f(), Quaternionf::identity(), 0);
        REQUIRE CHECK(clone != nullptr);
        REQUIRE CHECK(PumpUntil([&] { return On(client.manager, AllocatedID(1)) != nullptr; }));

        session.server.manager.DestroyDelayed(AllocatedID(1));
        // Checked without pumping, since the view has to leave the local lists during the call
        // itself. The client follows once the message has arrived.
        CHECK(!Listed(session.server.manager, AllocatedID(1)));
        REQUIRE CHECK(PumpUntil([&] { return !Listed(client.manager, AllocatedID(1)); }));
        // The whole object goes: its children's views stop too.
        CHECK(!Listed(client.manager, AllocatedID(2)));

        // A client's own object: destroyed through the server.
        Object* own = client.manager.Instantiate(*prefab, Vector3f(), Quaternionf::identity(), 0);
        REQUIRE CHECK(own != nullptr);
        // The ID is copied while the object exists, because the object is gone when the lists are
        // searched for it later.
        const NetworkViewID ownID = IDsOf(*static_cast<Norvo::GameObject*>(own))[0];
        REQUIRE CHECK(PumpUntil([&] { return Listed(session.server.manager, ownID); }));
        logtest::LogCapture capture;
        // Names a player and not a view, so the manager has to find that player's objects itself.
        // The missing log line at the end shows that it found one.
        client.manager.DestroyPlayerObjects(client.manager.GetPlayerID());
        CHECK(!Listed(client.manager, ownID));
        REQUIRE CHECK(PumpUntil([&] { return !Listed(session.server.manager, ownID); }));
        CHECK(!HasLogged(capture, "No objects for the given player ID were deleted"));
    }

    // A destroy of a view the client does not own changes nothing anywhere;
    // its own still goes everywhere.
    TEST_FIXTURE(TwoPeerPrefabFixture, HostileClient_DestroysOnlyItsOwnViews)
    {
        REQUIRE CHECK(session.server.manager.Instantiate(*prefab, Vector3f(), Quaternionf::identity(), 0) != nullptr);
        REQUIRE CHECK(PumpUntil([&] { return On(client.manager, AllocatedID(1)) != nullptr; }));
        Object* own = client.manager.Instantiate(*prefab, Vector3f(), Quaternionf::identity(), 0);
        REQUIRE CHECK(own != nullptr);
        const NetworkViewID ownID = IDsOf(*static_cast<Norvo::GameObject*>(own))[0];
        REQUIRE CHECK(PumpUntil([&] { return Listed(session.server.manager, ownID); }));

        logtest::LogCapture capture;
        // One ID is the root of the server's clone, the other a scene ID. Neither comes from a
        // batch of the client's.
        for (const NetworkViewID& foreign : {AllocatedID(1), SceneID(3)})
        {
            legacynet::BitStream parameters;
            foreign.Write(parameters);
            legacynet::BitStream out;
            WriteInternalCall(out, kRPCNetworkDestroy, parameters, nullptr);
            SendFromClient(out);
            // The text includes the ID, so each of the two requests has to be refused on its own.
            CHECK(PumpUntil([&] { return HasLogged(capture, "Dropped a network destroy of view ID " + foreign.ToString()); }));
        }
        CHECK(HasLogged(capture, "from player " + std::to_string(client.manager.GetPlayerID()) + ", which does not own it"));
        // A refused call that was passed on by mistake would reach the client in this time.
        PumpFor(100);
        CHECK(Listed(session.server.manager, AllocatedID(1)));
        CHECK(Listed(client.manager, AllocatedID(1)));
        CHECK(StillConnected());

        // The same kind of raw message with the client's own ID goes through, so the refusals
        // above depend on the owner and not on how the message was built.
        legacynet::BitStream parameters;
        ownID.Write(parameters);
        legacynet::BitStream out;
        WriteInternalCall(out, kRPCNetworkDestroy, parameters, nullptr);
        SendFromClient(out);
        CHECK(PumpUntil([&] { return !Listed(session.server.manager, ownID); }));
    }

    // A client's instantiations past the server's limit are built and passed
    // on, but not kept for later players.
    TEST_FIXTURE(TwoPeerPrefabFixture, ClientInstantiateFlood_IsKeptOnlyUpToTheLimit)
    {
        CHECK_EQUAL(NetworkManager::kDefaultMaxBufferedCalls, session.server.manager.GetBufferedInstantiateLimit().GetMaxCalls());
        // The byte limit stays at its default, so that the count of two calls is the limit that is
        // reached.
        session.server.manager.SetBufferedInstantiateLimit(2, NetworkManager::kDefaultMaxBufferedBytes);
        logtest::LogCapture capture;
        std::vector<NetworkViewID> roots;
        for (int i = 0; i < 5; ++i)
        {
            Object* clone = client.manager.Instantiate(*prefab, Vector3f(), Quaternionf::identity(), 0);
            REQUIRE CHECK(clone != nullptr);
            roots.push_back(IDsOf(*static_cast<Norvo::GameObject*>(clone))[0]);
        }
        // The fifth clone is built on the server although the buffer was full after the second.
        CHECK(PumpUntil([&] { return Listed(session.server.manager, roots.back()); }));
        CHECK_EQUAL(size_t(2), session.server.manager.GetBufferedInstantiateCount());
        const std::string text = capture.Text();
        const std::string line = "The instantiation buffer reached its limit of 2 calls";
        // Three of the five records exceed the limit, yet the line may appear just once.
        const size_t first = text.find(line);
        CHECK(first != std::string::npos);
        CHECK(first == std::string::npos || text.find(line, first + 1) == std::string::npos);
    }

    TEST_FIXTURE(TwoPeerPrefabFixture, HostileClient_BadRecordsAreRefusedAndTheConnectionKept)
    {
        // Has a nonzero word where the fixture's GUID has none, so the server cannot find it in
        // its table.
        NorvoGUID unknown;
        unknown.data[1] = 0xBAD;
        // Damaged records go nowhere; whole ones the server cannot build are
        // still passed on, since other peers may hold the asset.
        struct Case { const char* what; legacynet::BitStream parameters; std::string text; size_t buffered; };
        // The last column is the total kept so far, not the number added by the row, so the order
        // of the rows matters: the last three are each kept and raise it from 0 to 3. In the row
        // with another's IDs, 50 and 51 are the client's own, but the single 2 between them has
        // the whole record dropped.
        const Case cases[] = {
            {"a billion IDs", InstantiateRecord(guid, 255, 1000000000u, {AllocatedID(50)}), "it ends before the 1000000000 view IDs it claims", 0},
            {"all-ones count", InstantiateRecord(guid, 255, 0xFFFFFFFFu, {}), "it ends before the 4294967295 view IDs it claims", 0},
            {"cut short", InstantiateRecord(guid, 255, 2, {AllocatedID(50)}), "it ends before the 2 view IDs it claims", 0},
            // IDs of the server's own batch, and a scene ID: not the client's to give.
            {"another's IDs", InstantiateRecord(guid, 255, 3, {AllocatedID(50), AllocatedID(2), AllocatedID(51)}),
             "Network.Instantiate from player 1 was dropped: view ID " + AllocatedID(2).ToString() + " is not one of its own", 0},
            {"a scene ID", InstantiateRecord(guid, 255, 1, {SceneID(4)}), "is not one of its own", 0},
            {"unknown asset", InstantiateRecord(unknown, 255, 0, {}),
             "Network.Instantiate on the receiving client failed because the asset couldn't be found in the project", 1},
            {"component index out of bounds", InstantiateRecord(guid, 9, 0, {}), "Network.Instantiate component index is out of bounds.", 2},
            // A pool that ran dry names nothing: built and passed on.
            {"unassigned IDs", InstantiateRecord(guid, 255, 3, {NetworkViewID(), NetworkViewID(), NetworkViewID()}),
             "Relay RPC - name: __RPCNetworkInstantiate", 3},
        };
        // Set before the loop, whose last case waits for a line about relaying the call.
        session.server.manager.SetDebugLevel(2);
        for (const Case& c : cases)
        {
            // A new capture for each case, so that a line from an earlier one cannot satisfy the
            // wait.
            logtest::LogCapture capture;
            legacynet::BitStream out;
            WriteInternalCall(out, kRPCNetworkInstantiate, c.parameters, nullptr);
            SendFromClient(out);
            CHECK(PumpUntil([&] { return HasLogged(capture, c.text); }));
            CHECK(StillConnected());
            CHECK_EQUAL(c.buffered, session.server.manager.GetBufferedInstantiateCount());
        }

        // Damaged framing: parameters claiming more than the message holds,
        // and an unknown call name.
        logtest::LogCapture capture;
        legacynet::BitStream longer;
        longer.Write<unsigned char>(kMsgInternalCall);
        // The length of the name, followed by its three letters. After that comes a parameter size
        // of 1 << 30 bits, though a single byte follows it.
        longer.Write<unsigned char>(3);
        longer.WriteBytes("abc", 3);
        longer.Write(uint32_t(1u << 30));
        longer.Write<unsigned char>(0);
        SendFromClient(longer);
        legacynet::BitStream unknownCall;
        // Sent second on the ordered channel. Once its log line is there, the damaged message
        // before it has been handled too, so that one's line can be checked without waiting.
        WriteInternalCall(unknownCall, "__Nothing", legacynet::BitStream(), nullptr);
        SendFromClient(unknownCall);
        CHECK(PumpUntil([&] { return HasLogged(capture, "Dropped the unknown internal call '__Nothing'"); }));
        CHECK(HasLogged(capture, "parameters claim more bits than the message holds"));
        CHECK(StillConnected());

        // Still usable afterwards.
        CHECK(session.server.manager.Instantiate(*prefab, Vector3f(), Quaternionf::identity(), 0) != nullptr);
        // ID 1 is still the first one the server gives out, so none of the records above took an
        // ID from its pool.
        CHECK(PumpUntil([&] { return On(client.manager, AllocatedID(1)) != nullptr; }));
    }

    TEST_FIXTURE(TwoPeerPrefabFixture, Instantiate_InAGroupTheServerDoesNotReceiveIsIgnoredThere)
    {
        session.server.manager.SetDebugLevel(1);
        const int clientPlayer = client.manager.GetPlayerID();
        // Switches off group 3 for this one player, on the server's side only. The client is not
        // told, so its own call still returns a clone.
        session.server.manager.SetReceivingGroupEnabled(clientPlayer, 3, false);
        Object* muted = client.manager.Instantiate(*prefab, Vector3f(), Quaternionf::identity(), 3);
        REQUIRE CHECK(muted != nullptr);
        // Waits for the log line, because the missing view and the empty buffer checked below
        // would look the same before the message had arrived.
        REQUIRE CHECK(PumpUntil([&] { return HasLogged(quiet, "Network.Instantiate was ignored since the group of the network view is disabled."); }));
        const NetworkViewID mutedID = IDsOf(*static_cast<Norvo::GameObject*>(muted))[0];
        CHECK(!Listed(session.server.manager, mutedID));
        CHECK_EQUAL(size_t(0), session.server.manager.GetBufferedInstantiateCount());

        // Another group goes through.
        Object* heard = client.manager.Instantiate(*prefab, Vector3f(), Quaternionf::identity(), 4);
        REQUIRE CHECK(heard != nullptr);
        const NetworkViewID heardID = IDsOf(*static_cast<Norvo::GameObject*>(heard))[0];
        CHECK(PumpUntil([&] { return Listed(session.server.manager, heardID); }));
        CHECK_EQUAL(size_t(1), session.server.manager.GetBufferedInstantiateCount());
    }

    TEST_FIXTURE(TwoPeerPrefabFixture, BufferedInstantiates_AreRemovedByPlayerViewAndGroupAndLateJoinersGetTheRest)
    {
        NetworkManager& server = session.server.manager;
        REQUIRE CHECK(server.Instantiate(*prefab, Vector3f(), Quaternionf::identity(), 0) != nullptr);
        REQUIRE CHECK(server.Instantiate(*prefab, Vector3f(), Quaternionf::identity(), 1) != nullptr);
        Object* own = client.manager.Instantiate(*prefab, Vector3f(), Quaternionf::identity(), 0);
        REQUIRE CHECK(own != nullptr);
        const NetworkViewID clientID = IDsOf(*static_cast<Norvo::GameObject*>(own))[0];
        // The three records are the server's in group 0 with IDs 1 to 3, the server's in group 1
        // with IDs 4 to 6, and the client's in group 0. All must be there before the removals are
        // counted.
        REQUIRE CHECK(PumpUntil([&] { return server.GetBufferedInstantiateCount() == 3; }));

        // A player of -1 and an unset view ID match anything, and the mask holds one bit for each
        // group. A record has to pass all three filters to be removed.
        struct Case { int player; NetworkViewID viewID; unsigned mask; int removed; };
        // Applied in order to the same buffer. Group 5 holds nothing, the second row takes the
        // client's record, and the third the server's record in group 1. The last finds nothing,
        // since ID 2 belongs to a child and a record is matched by the ID of its root.
        const Case cases[] = {
            {-1, NetworkViewID(), 1u << 5, 0},
            {client.manager.GetPlayerID(), NetworkViewID(), ~0u, 1},
            {-1, NetworkViewID(), 1u << 1, 1},
            {-1, AllocatedID(2), ~0u, 0},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.removed, server.RemoveBufferedInstantiates(c.player, c.viewID, c.mask));
        REQUIRE CHECK_EQUAL(size_t(1), server.GetBufferedInstantiateCount());

        RecordingManager late;
        ListPrefab(late.manager);
        REQUIRE CHECK(session.Join(late));
        REQUIRE CHECK(PumpUntil([&] {
            late.manager.NetworkUpdate();
            return On(late.manager, AllocatedID(3)) != nullptr;
        }));
        // The remaining clone is already there; the extra time would let a removed record show up
        // if it had been sent after all.
        PumpFor(100);
        late.manager.NetworkUpdate();
        CHECK(On(late.manager, AllocatedID(4)) == nullptr);
        CHECK(On(late.manager, clientID) == nullptr);

        // Player 0 is the server. With the root's ID the record is found that ID 2 did not match.
        CHECK_EQUAL(1, server.RemoveBufferedInstantiates(0, AllocatedID(1), ~0u));
        CHECK_EQUAL(size_t(0), server.GetBufferedInstantiateCount());
    }

    TEST_FIXTURE(TwoPeerPrefabFixture, HostileClient_ForeignBatchAnswerIsIgnored)
    {
        // Only the server hands out batches; a client sending one to the
        // server gets an error there and nothing changes.
        legacynet::BitStream parameters;
        // The number of a batch, not an ID.
        parameters.Write(uint32_t(7));
        legacynet::BitStream out;
        WriteInternalCall(out, kRPCReceiveViewIDBatch, parameters, nullptr);
        SendFromClient(out);
        // Searches the fixture's own capture, which has been open since before the connection was
        // made.
        CHECK(PumpUntil([&] { return HasLogged(quiet, "Failed receiving RPC batch index"); }));
        CHECK(StillConnected());
        // 350 is the first ID of batch 7. An owner of -1 means that nobody holds it, so the batch
        // was not recorded.
        CHECK_EQUAL(-1, session.server.manager.GetNetworkViewIDOwner(AllocatedID(7 * 50)));
    }

    TEST_FIXTURE(PrefabFixture, NetworkInstantiate_FewerIDsThanViewsLogsTheMismatchAndKeepsThePrefabsID)
    {
        // Gives the grandchild a second view, the fourth in the hierarchy, against the three IDs
        // in the record.
        AddView(*levels.back());
        // Component 0 is the Transform and 1 the first view, so 2 is the one just added. The ID is
        // set on the prefab itself, and the clone inherits it.
        static_cast<NetworkView*>(levels.back()->GetComponentPtrAtIndex(2))->SetViewID(AllocatedID(999));
        RecordingManager peer;
        ListPrefab(peer.manager);
        legacynet::BitStream record = InstantiateRecord(guid, 255, 3, {AllocatedID(60), AllocatedID(61), AllocatedID(62)});
        logtest::LogCapture capture;
        // Called directly and without a connection, so the unassigned address stands in for the
        // sender.
        Object* clone = peer.manager.NetworkInstantiateImpl(record, legacynet::SystemAddress::Unassigned(), 1.0);
        REQUIRE CHECK(clone != nullptr);
        CHECK(HasLogged(capture, "Network.Instantiate received non-matching number of view id's as contained in prefab"));
        // The IDs are handed out in hierarchy order until they run out. The fourth view gets none
        // and keeps the 999 copied from the prefab.
        const std::vector<NetworkViewID> expected = {AllocatedID(60), AllocatedID(61), AllocatedID(62), AllocatedID(999)};
        CHECK(IDsOf(*static_cast<Norvo::GameObject*>(clone)) == expected);

        // More IDs than views: the same text, every view served.
        logtest::LogCapture again;
        legacynet::BitStream extra = InstantiateRecord(guid, 255, 5, {AllocatedID(70), AllocatedID(71), AllocatedID(72), AllocatedID(73), AllocatedID(74)});
        Object* second = peer.manager.NetworkInstantiateImpl(extra, legacynet::SystemAddress::Unassigned(), 1.0);
        REQUIRE CHECK(second != nullptr);
        CHECK(HasLogged(again, "non-matching number of view id's"));
        // With five IDs for four views the fourth gets 73, which replaces the inherited 999, and
        // 74 is left over.
        CHECK_EQUAL(73u, IDsOf(*static_cast<Norvo::GameObject*>(second))[3].GetIDValue());
    }

    TEST_FIXTURE(PrefabFixture, NetworkInstantiate_AComponentRecordClonesItsGameObjectAndReturnsTheComponent)
    {
        RecordingManager peer;
        ListPrefab(peer.manager);
        // Component 1 is the root's view, whose index the record carries in place of 255, the
        // value for the whole game object.
        const int viewIndex = prefab->GetComponentIndex(prefab->GetComponentPtrAtIndex(1));
        legacynet::BitStream record = InstantiateRecord(guid, (unsigned char)viewIndex, 3, {AllocatedID(5), AllocatedID(6), AllocatedID(7)});
        Object* clone = peer.manager.NetworkInstantiateImpl(record, legacynet::SystemAddress::Unassigned(), 1.0);
        REQUIRE CHECK(clone != nullptr && clone->IsDerivedFrom(NetworkView::kClassID));
        NetworkView& view = *static_cast<NetworkView*>(clone);
        // The component returned is the one at the index in the record. As the root's view it
        // takes the first ID.
        CHECK(view.GetViewID() == AllocatedID(5));
        CHECK(view.GetGameObjectPtr() != prefab);
        // The child shows that the whole hierarchy was cloned, although the record names a single
        // component.
        CHECK_EQUAL(1, view.GetGameObjectPtr()->GetTransformPtr()->GetChildrenCount());
    }

    TEST_FIXTURE(PrefabFixture, Instantiate_RefusesWhatCannotBeSent)
    {
        RecordingManager disconnected;
        ListPrefab(disconnected.manager);
        {
            logtest::LogCapture capture;
            // Refused before the prefab matters: this manager has it listed but has neither
            // started a server nor connected to one.
            CHECK(disconnected.manager.Instantiate(*prefab, Vector3f(), Quaternionf::identity(), 0) == nullptr);
            CHECK(HasLogged(capture, "Failed Network.Instantiate because we are not connected."));
        }
        logtest::LogCapture quiet;
        Session session;
        ListPrefab(session.server.manager);
        NetworkManager& server = session.server.manager;
        // Has no entry in the server's table, so there is no GUID to send for it.
        Norvo::GameObject& unlisted = CreateGameObject("Unlisted", "Transform", nullptr);
        {
            logtest::LogCapture capture;
            CHECK(server.Instantiate(unlisted, Vector3f(), Quaternionf::identity(), 0) == nullptr);
            CHECK(HasLogged(capture, "The object Unlisted must be a prefab in the project view."));
        }
        {
            logtest::LogCapture capture;
            // The manager itself serves as an object that is neither a game object nor a
            // component.
            CHECK(server.Instantiate(server, Vector3f(), Quaternionf::identity(), 0) == nullptr);
            CHECK(HasLogged(capture, "' reference must be a component or game object."));
        }
        // It has no network view, so the fixture's destructor, which finds objects by their views,
        // would not clean it up.
        DestroyObjectHighLevel(&unlisted, true);
        // A refused call must leave nothing behind for later players.
        CHECK_EQUAL(size_t(0), server.GetBufferedInstantiateCount());
    }

    TEST_FIXTURE(InstantiateScriptFixture, NetworkInstantiate_ScriptsHearOfItWithTheSenderAndTime)
    {
        logtest::LogCapture capture;
        Norvo::GameObject& root = Make("Root");
        Norvo::GameObject& child = Make("Child", true, &root);
        AddScript(root, "InstantiateListener");
        // A script whose class is gone, then a listener after it.
        MonoBehaviour* broken =
            static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
        // No script is ever assigned to it, so it stands for a component whose class cannot be
        // found.
        broken->Reset();
        child.AddComponentInternal(broken);
        AddScript(child, "InstantiateListener");
        // The result is dropped, so that calls logged before this point do not count in the check
        // below.
        ScriptingInvocation(scriptmanagertest::GameClass("", "RpcLog"), "Take").Invoke();

        NorvoGUID guid;
        guid.data[2] = 7;
        RecordingManager peer;
        NetworkManager::AssetToPrefab map;
        map[guid] = PPtr<Norvo::GameObject>(&root);
        peer.manager.SetAssetToPrefab(map);
        // Neither object has a network view, so a record without IDs matches the prefab.
        legacynet::BitStream record = InstantiateRecord(guid, 255, 0, {});
        Object* clone = peer.manager.NetworkInstantiateImpl(record, legacynet::SystemAddress::Unassigned(), 2.5);
        REQUIRE CHECK(clone != nullptr);
        gameObjects.push_back(clone->GetInstanceID());

        ScriptingInvocation take(scriptmanagertest::GameClass("", "RpcLog"), "Take");
        // One call for the root's listener and one for the child's. The broken component sits
        // before the second listener and must not keep the call from reaching it.
        CHECK_EQUAL("OnNetworkInstantiate OnNetworkInstantiate",
                    scripting_cpp_string_for(reinterpret_cast<MonoString*>(take.Invoke())));
        ScriptingInvocation last(scriptmanagertest::GameClass("", "RpcLog"), "TakeLast");
        MonoArray* values = reinterpret_cast<MonoArray*>(last.Invoke());
        // The callback is given exactly one argument, the message info.
        REQUIRE CHECK(values != nullptr && scripting_array_length_safe(values) == 1u);
        NetworkMessageInfo info;
        // The boxed managed value is copied byte for byte, which works as long as the managed and
        // native structs have the same layout.
        std::memcpy(&info, scripting_object_unbox(*static_cast<MonoObject**>(scripting_array_element_ptr(values, 0, sizeof(MonoObject*)))),
                    sizeof(info));
        // The time passed to the instantiation arrives unchanged, and the unassigned address is
        // reported as sender -1.
        CHECK_EQUAL(2.5, info.timestamp);
        CHECK_EQUAL(-1, info.sender);
        CHECK(HasLogged(capture, "Network instantiated object, Child, has a missing script component attached"));
    }

    TEST_FIXTURE(TwoPeerPrefabFixture, RemoveRPCs_TakesBufferedInstantiationsByGroupAndFromAClientsRequest)
    {
        NetworkManager& server = session.server.manager;
        server.SetDebugLevel(1);
        // Gets IDs 1 to 3 and the next clone 4 to 6, which is why the late player is searched for
        // roots 1 and 4 at the end.
        REQUIRE CHECK(server.Instantiate(*prefab, Vector3f(), Quaternionf::identity(), 0) != nullptr);
        REQUIRE CHECK(server.Instantiate(*prefab, Vector3f(), Quaternionf::identity(), 2) != nullptr);
        REQUIRE CHECK_EQUAL(size_t(2), server.GetBufferedInstantiateCount());

        // A client's request names group 2 only.
        client.manager.RemoveRPCs(-1, NetworkViewID(), 1u << 2);
        // The removal happens on the server, so it shows only after the request has travelled
        // there. The record goes although the server made the object itself, since the request
        // names no player.
        REQUIRE CHECK(PumpUntil([&] { return server.GetBufferedInstantiateCount() == 1; }));
        CHECK(HasLogged(quiet, "1 RPC function were removed with RemoveRPC"));

        logtest::LogCapture capture;
        // On the server the call works at once, without pumping. A mask with all bits set covers
        // the one record left in group 0.
        server.RemoveRPCs(-1, NetworkViewID(), ~0u);
        CHECK_EQUAL(size_t(0), server.GetBufferedInstantiateCount());
        CHECK(HasLogged(capture, "1 RPC function were removed with RemoveRPC"));

        // A later player builds neither.
        RecordingManager late;
        ListPrefab(late.manager);
        REQUIRE CHECK(session.Join(late));
        PumpFor(150);
        // The session's pump does not drive this manager, so one update of its own takes in
        // whatever arrived meanwhile.
        late.manager.NetworkUpdate();
        CHECK(On(late.manager, AllocatedID(1)) == nullptr);
        CHECK(On(late.manager, AllocatedID(4)) == nullptr);
    }

    TEST_FIXTURE(PrefabFixture, ProxiedClient_ItsOwnCallsGoToThePeerWrappedForItsServer)
    {
        logtest::LogCapture quiet;
        ProxiedClient session;
        NetworkManager& client = session.client.manager;
        ListPrefab(client);
        // Three IDs out of the 100 given: the pool falls below its minimum
        // and a batch is asked for, then the instantiation and destruction.
        Object* clone = client.Instantiate(*prefab, Vector3f(), Quaternionf::identity(), 0);
        REQUIRE CHECK(clone != nullptr);
        client.DestroyDelayed(IDsOf(*static_cast<Norvo::GameObject*>(clone))[0]);

        // Each arrives as 133, the server as this client sees it, then the call.
        legacynet::BitStream header;
        header.Write((unsigned char)kMsgProxyToServer);
        client.GetServerAddress().Write(header);
        // Built with the same calls that write an address elsewhere, so wrapped messages can be
        // recognized by comparing their first bytes.
        const std::vector<unsigned char> prefix(header.GetData(), header.GetData() + header.GetNumberOfBytesUsed());
        // A multiset keeps repeats, so a call sent twice makes the comparison fail, while the
        // order of arrival is left open.
        std::multiset<std::string> calls;
        std::string unwrapped;
        // Runs many times over the same growing list of packets, so both results are emptied first
        // and built anew.
        auto collect = [&] {
            calls.clear();
            unwrapped.clear();
            for (const legacynet::Packet& packet : session.proxy.received)
            {
                // Messages only, not the kit's connection events.
                const unsigned char first = packet.data.empty() ? 0 : packet.data[0];
                // Lets through timestamped messages, RPCs and identifiers from 127 up; an empty
                // packet counts as 0 and is skipped. In a state message behind the proxy's marker
                // the timestamp marker is byte 1 and its value takes bytes 2 to 9, which puts the
                // state identifier at index 10.
                if (first != legacynet::ID_TIMESTAMP && first != legacynet::ID_RPC && first < kMsgStateDelta)
                    continue;
                // The views' state carries only the proxy's marker.
                if (packet.data.size() > 10 && first == kMsgProxyToServer && packet.data[1] == legacynet::ID_TIMESTAMP &&
                    (packet.data[10] == kMsgStateDelta || packet.data[10] == kMsgStateInitial))
                    continue;
                InternalCallMessage message;
                std::string error;
                // The length is tested first, because the comparison reads as many bytes as the
                // prefix has. What follows the prefix must parse as an internal call; if not, the
                // packet's first byte is noted as unwrapped.
                if (packet.data.size() > prefix.size() && std::equal(prefix.begin(), prefix.end(), packet.data.begin()) &&
                    ReadInternalCall(packet.data.data() + prefix.size(), packet.data.size() - prefix.size(), message, error))
                    calls.insert(message.name);
                else
                    unwrapped += std::to_string(first) + " ";
            }
            return calls.size() >= 3;
        };
        PumpWith({&client}, {&session.proxy}, collect, nettest::kNetEventWaitMs);
        // The first pump stops at three calls. This one goes on collecting for another 100 ms, so
        // that a surplus or unwrapped message is still caught.
        PumpWith({&client}, {&session.proxy}, [&] { collect(); return false; }, 100);
        const std::multiset<std::string> expected = {kRPCNetworkInstantiate, kRPCRequestViewIDBatch, kRPCNetworkDestroy};
        CHECK(calls == expected);
        CHECK_EQUAL("", unwrapped);
    }
}
