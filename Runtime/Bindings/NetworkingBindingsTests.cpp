// The legacy network classes from script: a server and a client started
// by scripts over 127.0.0.1, the service addresses, view IDs, pings, the
// master server's host list, and the main-thread checks.
#include "Platform/LegacyNetKit/KitTime.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/MasterServerTestSupport.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkManagerTestSupport.h"
#include "Runtime/Network/NetworkRPCTestSupport.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingIntPtrField.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>

using namespace runtimebindingstest;

namespace
{
    // The tests put "ArgumentException: " and the member's name in front of this and compare the
    // whole text, so the line breaks and the leading space are part of what is checked.
    const char* const kMainThreadOnly =
        " can only be called from the main thread.\nConstructors and field initializers will be executed from the "
        "loading thread when loading a scene.\nDon't use this function in the constructor or field initializers, "
        "instead move initialization code to the Awake or Start function.";

    // Fixes the probe class, so a test names only the scenario and its arguments. Scenarios of
    // NetworkInstantiateBindingProbe go through ProbeOf directly.
    template<class... Adders>
    std::string Net(const char* scenario, Adders... adders)
    {
        return ProbeOf("NetworkingBindingProbe", scenario, adders...);
    }

    // A fresh network manager and master-server client in their slots, the
    // ones before put back after.
    struct NetworkingFixture : scriptframetest::ScriptFrameFixture
    {
        // The old slot contents are read before the new objects replace them. The manager and the
        // master client are linked to each other before either goes into its slot, so code that
        // finds one through the context also finds its partner. Both message sinks capture this
        // fixture and append to the same list, so a recorded name does not tell which of the two
        // sent it.
        NetworkingFixture()
        {
            ExportNetworkingBindings();
            scope.Reload();
            savedManager = GetManagerPtrFromContext(ManagerContext::kNetworkManager);
            savedMaster = GetManagerPtrFromContext(ManagerContext::kMasterServerInterface);
            manager = NewTestObject<NetworkManager>(true);
            manager->SetEngineMessageSink([this](const char* name, const int*) { messages.push_back(name); });
            master = NewTestObject<MasterServerInterface>(true);
            master->SetNetworkManager(manager);
            master->SetEngineMessageSink([this](const char* name, int) { messages.push_back(name); });
            manager->SetMasterServerLink(master);
            SetManagerPtrInContext(ManagerContext::kNetworkManager, manager);
            SetManagerPtrInContext(ManagerContext::kMasterServerInterface, master);
        }

        // Both objects disconnect while they still sit in their slots, and only then do the old
        // ones return. Messages sent during the disconnect can still be recorded, because the
        // members of the fixture live until this body has ended.
        ~NetworkingFixture() override
        {
            manager->Disconnect(0, true);
            master->Disconnect();
            SetManagerPtrInContext(ManagerContext::kNetworkManager, savedManager);
            SetManagerPtrInContext(ManagerContext::kMasterServerInterface, savedMaster);
        }

        // Runs everything on the calling thread: the other side's work, then both fixture objects,
        // then the question whether to stop. done is asked once a round and after the updates, so
        // it may drain a log or keep a value as it looks. With a timeout of 0 no round runs and
        // the answer is false without done being asked.
        bool Pump(const std::function<void()>& also, const std::function<bool()>& done, unsigned timeoutMs = 5000)
        {
            const uint64_t end = legacynet::GetTime() + timeoutMs;
            while (legacynet::GetTime() < end)
            {
                also();
                manager->NetworkUpdate();
                master->NetworkUpdate();
                if (done())
                    return true;
                legacynet::Sleep(2);
            }
            return false;
        }

        // Matches the whole name against everything recorded since the fixture was built. The list
        // is not cleared between steps, so a message from earlier in the test counts as heard.
        bool Heard(const std::string& name) const
        {
            for (const std::string& message : messages)
                if (message == name)
                    return true;
            return false;
        }

        // A script stream over the packer for the length of one probe, as
        // the engine hands it to a serialization callback.
        std::string WithStream(BitstreamPacker& packer, const char* scenario, int value = 0)
        {
            // The script object holds the bare address of the packer, so the packer has to outlive
            // the probe call made here.
            MonoObject* stream = scripting_object_new(GetCoreScriptingClasses().bitStream);
            *Scripting::IntPtrFieldSlot(stream) = &packer;
            // A value of 0 means that there is no value: the scenario then gets the stream alone.
            // A test therefore cannot hand a scenario the number 0 this way.
            const std::string result = value != 0 ? Net(scenario, Obj(stream), Int(value)) : Net(scenario, Obj(stream));
            *Scripting::IntPtrFieldSlot(stream) = nullptr;
            return result;
        }

        // Which callbacks make the SelfDestroyingPeer scripts destroy their object.
        static void ArmSelfDestroying(const char* callbacks)
        {
            // Arm is invoked on the class, with no instance, so one call governs the peers on both
            // the server's and the client's side. The setting stays until the next call, which is
            // why each step arms again before it acts.
            ScriptingInvocation invocation(scriptmanagertest::GameClass("", "SelfDestroyingPeer"), "Arm");
            invocation.arguments.AddString(callbacks);
            invocation.Invoke();
        }

        Object* savedManager = nullptr;
        Object* savedMaster = nullptr;
        NetworkManager* manager = nullptr;
        MasterServerInterface* master = nullptr;
        // Filled by the sinks of both the manager and the master client, in the order the messages
        // are sent, and searched by Heard.
        std::vector<std::string> messages;
    };
}

SUITE(NetworkingBindingsTests)
{
    TEST_FIXTURE(NetworkingFixture, EveryDeclaredCallResolves)
    {
        // The number of internal calls each script class declares. A call added to or removed from
        // one of these classes has to be matched here, even when it resolves.
        const struct
        {
            const char* className;
            int calls;
        } classes[] = {{"Network", 58},     {"NetworkPlayer", 9}, {"NetworkViewID", 5},      {"Ping", 5},
                       {"NetworkView", 12}, {"MasterServer", 13}, {"NetworkMessageInfo", 1}, {"BitStream", 11}};
        for (const auto& c : classes)
        {
            // Collects the names of calls that have no native function behind them. Comparing
            // these names, and not just the two counts, makes a failure print which calls are
            // missing.
            std::string unresolved;
            int resolved = 0;
            CHECK_EQUAL(c.calls, bindingstest::CountInternalCalls("NorvoEngine", c.className, &unresolved, &resolved));
            CHECK_EQUAL(c.calls, resolved);
            CHECK_EQUAL("", unresolved);
        }
    }

    TEST_FIXTURE(NetworkingFixture, OffTheMainThread_EveryCallRaisesAndLeavesTheEngineAlone)
    {
        // call picks the branch inside the probe, member is the name the exception and the log
        // must carry. For "sendRate" the expected result starts "ArgumentException: set_sendRate
        // can only be called from the main thread."
        const struct
        {
            const char* call;
            const char* member;
        } cases[] = {
            {"isServer", "get_isServer"}, {"sendRate", "set_sendRate"},   {"connect", "Internal_ConnectToSingleIP"},
            {"ping", ".ctor"},            {"masterPort", "set_port"},      {"viewID", "INTERNAL_get_unassigned"},
            {"player", "Internal_GetPlayer"},
        };
        // Taken before the loop because one of the cases tries to set this port. The check
        // afterwards compares against whatever the master client started with.
        const int masterPort = master->GetMasterServerPort();
        for (const auto& c : cases)
        {
            logtest::LogCapture capture;
            const std::string result = Net("OffMainThread", Str(c.call));
            CHECK_EQUAL(std::string("ArgumentException: ") + c.member + kMainThreadOnly, result);
            CHECK(capture.Text().find(std::string(c.member) + " can only be called from the main thread.") != std::string::npos);
        }
        // These four checks answer the cases that would change something: the send rate, the
        // master server's port, the connection attempt and the ping constructor. An exception
        // alone would not show that the native side was left untouched.
        CHECK_EQUAL(15.0f, manager->GetSendRate());
        CHECK_EQUAL(masterPort, master->GetMasterServerPort());
        CHECK_EQUAL(int(NetworkManager::kDisconnected), manager->GetPeerType());
        CHECK_EQUAL(0u, manager->GetQueuedPingCount());
    }

    TEST_FIXTURE(NetworkingFixture, ScriptServerAcceptsAScriptClientOverLoopback)
    {
        // REQUIRE ends the test when the check fails. Without a running server the port read next
        // would be of no use and the wait below would only run into its timeout.
        REQUIRE CHECK_EQUAL("0 True False 1 0 0", Net("StartServer", Int(4)));
        // The script was given no port, so the one actually in use is asked from the manager.
        const int port = manager->GetListenPort();

        nettest::RecordingManager client;
        REQUIRE CHECK_EQUAL(0, client.manager.Connect("127.0.0.1", port, 0, ""));
        // Client and server share this thread. The client is updated by the first function and the
        // server by Pump itself, so leaving either out would stall the handshake.
        REQUIRE CHECK(Pump([&] { client.manager.NetworkUpdate(); }, [&] { return manager->GetConnectionCount() == 1; }));
        CHECK(Heard("OnPlayerConnected"));
        const int index = manager->GetConnections().at(0);
        // Only the index varies from run to run. The word "port" is literal text in the probe's
        // answer, not a number to fill in.
        CHECK_EQUAL(std::to_string(index) + "@127.0.0.1:port pinged", Net("Connections"));

        CHECK_EQUAL("0", Net("Disconnect"));
        CHECK_EQUAL("", Net("Connections"));
    }

    TEST_FIXTURE(NetworkingFixture, ScriptClientJoinsAServer_AndEmptyAddressListsAreRefused)
    {
        // The roles are turned round here: the session holds the native server, and the fixture's
        // manager is the client that the script drives.
        nettest::Session session;
        CHECK_EQUAL("0", Net("Connect", Str("127.0.0.1"), Int(session.port)));
        // The client can reach its connected state before the server has counted it, so a second
        // wait on the server's side follows before its player list is read.
        REQUIRE CHECK(Pump([&] { session.server.manager.NetworkUpdate(); }, [&] { return manager->IsClient(); }));
        CHECK(Heard("OnConnectedToServer"));
        // The address the server has for this client.
        REQUIRE CHECK(Pump([&] { session.server.manager.NetworkUpdate(); }, [&] { return session.server.manager.GetConnectionCount() == 1; }));
        // front() needs at least one player, which the wait just before guarantees. The script
        // must report the same address text as the server holds for this connection.
        CHECK_EQUAL(session.server.manager.GetPlayers().front().playerAddress.ToString(true), Net("External"));
        CHECK_EQUAL("0", Net("Disconnect"));

        // An empty or null list reaches the manager as an empty list.
        logtest::LogCapture capture;
        // The script returns the error as a number, so the enumerator is turned into text for the
        // comparison.
        CHECK_EQUAL(std::to_string(int(NetworkManager::kEmptyHostList)), Net("ConnectToNone"));
        CHECK_EQUAL(std::to_string(int(NetworkManager::kEmptyHostList)), Net("ConnectToNull"));
    }

    TEST_FIXTURE(NetworkingFixture, ServiceAddresses_OnlyTheFacilitatorShowsItsPort_AndNoAddressIsRefused)
    {
        CHECK_EQUAL("1.2.3.4:50005 50005 | 5.6.7.8 10737 | 9.10.11.12 10746",
                    Net("SetServices", Str("1.2.3.4"), Int(50005), Str("5.6.7.8"), Int(10737), Str("9.10.11.12"), Int(10746)));
        CHECK_EQUAL("5.6.7.8", manager->GetConnTesterAddress().ToString(false));
        CHECK_EQUAL(10746, int(manager->GetProxyAddress().port));
        // Text that is no address leaves the address, with an error naming the
        // text; the new port is kept.
        logtest::LogCapture log;
        // The ports change to 7, 8 and 9 although all three addresses are refused, so address and
        // port are set independently. The null string given for the proxy is reported with the
        // same empty quotes as the empty one.
        CHECK_EQUAL("1.2.3.4:7 7 | 5.6.7.8 8 | 9.10.11.12 9",
                    Net("SetServices", Str("no address"), Int(7), Str(""), Int(8), Str(nullptr), Int(9)));
        const char* const refused[] = {
            "Network.natFacilitatorIP: \"no address\" is not an IPv4 address in dotted form; the address stays 1.2.3.4",
            "Network.connectionTesterIP: \"\" is not an IPv4 address in dotted form; the address stays 5.6.7.8",
            "Network.proxyIP: \"\" is not an IPv4 address in dotted form; the address stays 9.10.11.12"};
        for (const char* text : refused)
            CHECK(log.Text().find(text) != std::string::npos);
    }

    TEST_FIXTURE(NetworkingFixture, Settings_ReachTheManager_AndTheViewIDMinimumReachesTheAllocator)
    {
        // One script call writes the settings and prints what it reads back. The checks below then
        // ask the manager itself, since a getter and setter that agreed only with each other would
        // pass this line.
        CHECK_EQUAL("7 122 secret secret! True True Informational False", Net("Settings", Int(7), Float(30.5f), Str("secret")));
        CHECK_EQUAL(30.5f, manager->GetSendRate());
        CHECK_EQUAL(7, manager->GetMinimumViewIDs());
        // The manager and its allocator each hold the minimum. Checking both shows that the
        // setting was passed on and not merely stored.
        CHECK_EQUAL(7, manager->GetViewIDAllocator().GetMinAvailableViewIDs());
        CHECK_EQUAL("secret", manager->GetIncomingPassword());
        CHECK(!manager->GetMessageQueueRunning());
        // The script sees this level as Informational, the manager holds it as 1.
        CHECK_EQUAL(1, manager->GetDebugLevel());
    }

    TEST_FIXTURE(NetworkingFixture, ScriptServer_SecuresBeforeItStartsAllocatesIDsAndRefusesWhatItCannotDo)
    {
        auto instantiate = [](const char* scenario) { return ProbeOf("NetworkInstantiateBindingProbe", scenario); };
        logtest::LogCapture capture;
        REQUIRE CHECK_EQUAL("True", instantiate("SecureServer"));
        // The log line looked for next is the refusal to secure while connected, so the scenario
        // also tries it at a moment when it is not allowed. The refused attempt must leave the
        // security already set up in place.
        CHECK(manager->IsSecurityEnabled());
        CHECK(capture.Text().find("You may not be connected when initializing security layer.") != std::string::npos);

        // A fresh allocator hands out 1 and then 2. Building the same two IDs natively keeps the
        // expected text independent of how an ID is printed.
        NetworkViewID first;
        first.SetAllocatedID(1);
        NetworkViewID second;
        second.SetAllocatedID(2);
        CHECK_EQUAL(first.ToString() + " " + second.ToString() + " True 0 " + manager->GetIPAddress() + ":True",
                    instantiate("ServerViewIDs"));

        // Destroying what does not exist raises nothing in the script: the scenario runs to its
        // end, and the two complaints appear only in the log.
        CHECK_EQUAL("done", instantiate("DestroyNothing"));
        CHECK(capture.Text().find("Couldn't destroy object because the associate network view was not found") != std::string::npos);
        CHECK(capture.Text().find("No objects for the given player ID were deleted 0") != std::string::npos);
        CHECK_EQUAL("NullReferenceException", instantiate("InstantiateNull"));
        // The exception must come before anything is recorded for players who join later. A
        // successful instantiate raises this count to 1, as the next test shows.
        CHECK_EQUAL(size_t(0), manager->GetBufferedInstantiateCount());
    }

    TEST_FIXTURE(NetworkingFixture, ScriptInstantiate_PlacesTheCloneWhereTheScriptSaid)
    {
        REQUIRE CHECK_EQUAL("0 True False 1 0 0", Net("StartServer", Int(4)));
        Norvo::GameObject& prefab = Make("Crate");
        prefab.AddComponentInternal(NewTestObject<NetworkView>(false));
        NorvoGUID guid;
        // The GUID serves only as the key under which the manager finds the prefab. The map has to
        // be set before the script instantiates, as nothing else in this test tells the manager
        // about the prefab.
        guid.data[0] = 3;
        NetworkManager::AssetToPrefab map;
        map[guid] = PPtr<Norvo::GameObject>(&prefab);
        manager->SetAssetToPrefab(map);

        // Three different numbers, one of them negative, so that swapped axes or a lost sign would
        // show in the position read below.
        CHECK_EQUAL("Crate(Clone)", ProbeOf("NetworkInstantiateBindingProbe", "InstantiateAt", Obj(Scripting::ScriptingWrapperFor(&prefab)),
                                            Float(1.0f), Float(2.0f), Float(-3.0f)));
        NetworkViewID first;
        first.SetAllocatedID(1);
        // The clone's view holds the first ID allocated on this server, so it can be found by that
        // ID without a pointer from the script.
        NetworkView* view = FindNetworkView(*manager, first);
        REQUIRE CHECK(view != nullptr);
        // This clone was created by the script's call and not by Make, so it is added to the
        // fixture's list of objects by hand.
        gameObjects.push_back(view->GetGameObjectPtr()->GetInstanceID());
        const Vector3f at = view->GetGameObjectPtr()->GetTransformPtr()->GetPosition();
        CHECK_EQUAL(1.0f, at.x);
        CHECK_EQUAL(2.0f, at.y);
        CHECK_EQUAL(-3.0f, at.z);
        CHECK_EQUAL(size_t(1), manager->GetBufferedInstantiateCount());
    }

    TEST_FIXTURE(NetworkingFixture, ScriptView_SettingsReachTheView_AndAnRPCToAllRunsOnTheCaller)
    {
        REQUIRE CHECK_EQUAL("0 True False 1 0 0", Net("StartServer", Int(4)));
        Norvo::GameObject& gameObject = Make("Viewed");
        NetworkView* view = static_cast<NetworkView*>(Object::Produce(NetworkView::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
        gameObject.AddComponentInternal(view);
        view->Reset();
        NetworkViewID id;
        // The ID is set before AwakeFromLoad, so the view already carries scene ID 4 when it
        // wakes.
        id.SetSceneID(4);
        view->SetViewID(id);
        view->AwakeFromLoad(kAwakeCreatedByCode);
        AddScript(gameObject, "RpcInfoProbe");

        logtest::LogCapture capture;
        // Sender 0 is the server itself; the second call lacks its argument.
        MonoObject* wrapper = Scripting::ScriptingWrapperFor(view);
        // Only one Seen entry may appear. The second call, short of an argument, must end in the
        // logged error below and not reach the script.
        CHECK_EQUAL("3 Unreliable True True True True True | Seen(7,0,3)", Net("ViewRpc", Obj(wrapper)));
        CHECK_EQUAL(3u, view->GetGroup());
        CHECK_EQUAL(int(NetworkView::kUnreliable), view->GetStateSynchronization());
        CHECK(view->GetObserved() == nullptr);
        CHECK(capture.Text().find("Sending RPC 'Seen' failed because the number of supplied parameters doesn't match") != std::string::npos);

        // A destroyed view raises instead of being read.
        DestroyObjectHighLevel(view);
        // The wrapper was fetched while the view lived and stays usable as a script object after
        // it. The native pointer does not: from here on view must not be touched.
        CHECK_EQUAL("NullReferenceException: ", Net("ViewGroup", Obj(wrapper)));
    }

    TEST_FIXTURE(NetworkingFixture, ScriptState_TravelsThroughOnSerializeNetworkView_AndAStillScriptSendsNothing)
    {
        REQUIRE CHECK_EQUAL(0, manager->InitializeServer(4, 0, false));
        // Only the sends of this test go out.
        manager->SetSendRate(0.001F);
        nettest::RecordingManager client;
        REQUIRE CHECK_EQUAL(0, client.manager.Connect("127.0.0.1", manager->GetListenPort(), 0, ""));
        REQUIRE CHECK(Pump([&] { client.manager.NetworkUpdate(); },
                           [&] { return client.manager.IsClient() && manager->GetConnectionCount() == 1; }));
        // The same scene view on each side, observing its script.
        auto synced = [&](NetworkManager& owner) {
            // Both sides live in one process, so each view is tied to its owner explicitly; the
            // context slot holds only the server's manager. The same scene ID 12 on both sides is
            // what pairs the two views across the connection.
            Norvo::GameObject& gameObject = Make("Synced");
            MonoBehaviour& script = AddScript(gameObject, "SyncedCounter");
            NetworkView* view = static_cast<NetworkView*>(Object::Produce(NetworkView::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
            gameObject.AddComponentInternal(view);
            view->SetManager(&owner);
            NetworkViewID id;
            id.SetSceneID(12);
            view->SetViewID(id);
            view->SetObserved(&script);
            view->AwakeFromLoad(kAwakeCreatedByCode);
            return std::make_pair(view, &script);
        };
        // Only the server's pair is kept, because its script is changed and its view sends. What
        // the client's script read is fetched through the class.
        const auto server = synced(*manager);
        synced(client.manager);
        auto set = [&](int count, float x, const char* label) {
            ScriptingInvocation invocation(server.second->GetInstance(), "Set");
            invocation.arguments.AddInt(count);
            invocation.arguments.AddFloat(x);
            invocation.arguments.AddObject(reinterpret_cast<MonoObject*>(scripting_string_new(label)));
            invocation.Invoke();
        };
        // What the client's script read after one send from the server.
        auto send = [&](bool expectSomething) {
            // Sends at once instead of waiting for the timed round, which the very low send rate
            // keeps out of the way.
            server.first->SendToAllButOwner();
            std::string read;
            // Asked once a round by Pump. Each answer is appended to read, so the text survives
            // after the wait has ended.
            auto take = [&] {
                ScriptingInvocation invocation(scriptmanagertest::GameClass("", "SyncedCounter"), "TakeRead");
                read += scripting_cpp_string_for(reinterpret_cast<MonoString*>(invocation.Invoke()));
                return !read.empty();
            };
            // The result of Pump is ignored because the text itself gives the verdict, and it is
            // empty after a timeout. Expecting nothing means waiting out the full time, hence 150
            // ms there instead of 3000.
            Pump([&] { client.manager.NetworkUpdate(); }, take, expectSomething ? 3000 : 150);
            return read;
        };

        set(5, 3.0F, "hello");
        CHECK_EQUAL("5,3,hello from 0 stamped", send(true));
        // Nothing changed since the last send, so nothing arrives. Afterwards the count alone goes
        // from 5 to 6, yet the client reads all three values again.
        CHECK_EQUAL("", send(false));
        set(6, 3.0F, "hello");
        CHECK_EQUAL("6,3,hello from 0 stamped", send(true));
        client.manager.Disconnect(0, true);
    }

    TEST_FIXTURE(NetworkingFixture, ScriptCallbacks_ThatDestroyTheirObjectLeaveNothingReadingIt)
    {
        REQUIRE CHECK_EQUAL(0, manager->InitializeServer(4, 0, false));
        // Here the timed sends drive the test, unlike in the test before, so the rate is high
        // enough for a send to be due in practically every round.
        manager->SetSendRate(1000.0F);
        nettest::RecordingManager client;
        REQUIRE CHECK_EQUAL(0, client.manager.Connect("127.0.0.1", manager->GetListenPort(), 0, ""));
        auto pump = [&](const std::function<bool()>& done, unsigned ms = 3000) {
            return Pump([&] { client.manager.NetworkUpdate(); }, done, ms);
        };
        REQUIRE CHECK(pump([&] { return client.manager.IsClient() && manager->GetConnectionCount() == 1; }));
        // A scene view observing its first script, the others added after it.
        auto view = [&](NetworkManager& owner, unsigned sceneID, std::initializer_list<const char*> scripts) {
            Norvo::GameObject& gameObject = Make("Viewed");
            MonoBehaviour* observed = nullptr;
            for (const char* script : scripts)
            {
                MonoBehaviour& added = AddScript(gameObject, script);
                // Keeps the first script as the observed one. The order in the list matters: the
                // script that destroys its object has to stand before the one that must not be
                // asked afterwards.
                observed = observed != nullptr ? observed : &added;
            }
            NetworkView* made = static_cast<NetworkView*>(Object::Produce(NetworkView::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
            gameObject.AddComponentInternal(made);
            made->SetManager(&owner);
            NetworkViewID id;
            id.SetSceneID(sceneID);
            made->SetViewID(id);
            made->SetObserved(observed);
            made->AwakeFromLoad(kAwakeCreatedByCode);
            // The ID is returned and not the pointer, because several of these views are destroyed
            // by their own scripts. FindNetworkView then tells whether a view still exists.
            return id;
        };
        auto taken = [] {
            ScriptingInvocation invocation(scriptmanagertest::GameClass("", "RpcLog"), "Take");
            return scripting_cpp_string_for(reinterpret_cast<MonoString*>(invocation.Invoke()));
        };
        auto read = [] {
            ScriptingInvocation invocation(scriptmanagertest::GameClass("", "SyncedCounter"), "TakeRead");
            return scripting_cpp_string_for(reinterpret_cast<MonoString*>(invocation.Invoke()));
        };
        logtest::LogCapture capture;
        const NetworkViewID doomed = view(*manager, 13, {"SelfDestroyingPeer", "RpcSecondTarget"});
        view(client.manager, 13, {"SelfDestroyingPeer", "RpcSecondTarget"});
        // Sent after the doomed view in every round.
        const NetworkViewID synced = view(*manager, 12, {"SyncedCounter"});
        view(client.manager, 12, {"SyncedCounter"});
        // The result is dropped on purpose: this empties the log of whatever the setup left, so
        // that the exact comparisons below see only their own step.
        taken();

        // The client's copy goes while it reads the state; the rest still arrives.
        manager->SetDebugLevel(2);
        // The higher level is there so that received updates are reported. Without it the missing
        // line checked below would prove little.
        client.manager.SetDebugLevel(2);
        ArmSelfDestroying("read");
        // Only the client reads this state, so only its copy of the view goes. The server's copy
        // with the same ID stays alive and is needed again for the "write" step.
        CHECK(pump([&] { return FindNetworkView(client.manager, doomed) == nullptr; }));
        CHECK_EQUAL("read", taken());
        // Nothing read the gone view after its script ran.
        CHECK(capture.Text().find("Received state update for view ID " + doomed.ToString()) == std::string::npos);
        // Each round drains the text and looks at that piece alone, so the whole phrase has to
        // come from reads of a single round.
        CHECK(pump([&] { return read().find(" from 0 stamped") != std::string::npos; }));

        // A call that destroys its object and then fails ends the search for
        // the method: the script after it on the gone object is not asked.
        ArmSelfDestroying("rpc");
        const NetworkViewID rpcTarget = view(*manager, 14, {"SelfDestroyingPeer", "RpcSecondTarget"});
        // The client's object carries only RpcSecondTarget, so the caller survives. The script
        // that destroys its object is on the server's side alone, under the same scene ID 14.
        NetworkView* rpcCaller = FindNetworkView(client.manager, view(client.manager, 14, {"RpcSecondTarget"}));
        REQUIRE CHECK(rpcCaller != nullptr);
        rpcCaller->RPCCall("OneInt", 0, rpctest::Args({rpctest::Int(1)}));
        CHECK(pump([&] { return FindNetworkView(*manager, rpcTarget) == nullptr; }));
        // The exact comparison is the proof: an entry from a second script would make the text
        // longer than "rpc".
        CHECK_EQUAL("rpc", taken());
        // The same when only the view goes: the script after it, which would
        // be reported against that view, is not asked.
        ArmSelfDestroying("rpc-view");
        const NetworkViewID viewTarget = view(*manager, 16, {"SelfDestroyingPeer", "RpcWithoutAttribute"});
        NetworkView* viewCaller = FindNetworkView(client.manager, view(client.manager, 16, {"RpcSecondTarget"}));
        REQUIRE CHECK(viewCaller != nullptr);
        viewCaller->RPCCall("OneInt", 0, rpctest::Args({rpctest::Int(1)}));
        CHECK(pump([&] { return FindNetworkView(*manager, viewTarget) == nullptr; }));
        CHECK_EQUAL("rpc-view", taken());
        CHECK(capture.Text().find("does not have the RPC attribute") == std::string::npos);

        // The server's view goes while it packs its state; the views after
        // it in the same round still send.
        logtest::LogCapture afterWrite;
        // A second capture has just been opened, so the check on the view's ID below sees only
        // what was logged from this step on.
        ArmSelfDestroying("write");
        CHECK(pump([&] { return FindNetworkView(*manager, doomed) == nullptr; }));
        CHECK_EQUAL("write", taken());
        CHECK(afterWrite.Text().find("view ID '" + doomed.ToString() + "'") == std::string::npos);
        read();
        NetworkView* serverSynced = FindNetworkView(*manager, synced);
        REQUIRE CHECK(serverSynced != nullptr);
        // The cast holds because view() set the SyncedCounter script as the observed one. Values
        // never used before are set, as a script that has not changed sends nothing and the wait
        // would then fail.
        ScriptingInvocation set(static_cast<MonoBehaviour*>(serverSynced->GetObserved())->GetInstance(), "Set");
        set.arguments.AddInt(7);
        set.arguments.AddFloat(1.0F);
        set.arguments.AddObject(reinterpret_cast<MonoObject*>(scripting_string_new("after")));
        set.Invoke();
        CHECK(pump([&] { return read().find("7,1,after from 0") != std::string::npos; }));
        // Losing views in the middle of reading, calling and packing must not have cost the
        // connection itself.
        CHECK(client.manager.IsClient());
        CHECK_EQUAL(1, manager->GetConnectionCount());

        // A script that ends the connection while it packs leaves the send
        // without a peer to use.
        ArmSelfDestroying("drop");
        // Only the server needs this view: the connection ends while it packs, before a client
        // could make use of the state.
        view(*manager, 15, {"SelfDestroyingPeer"});
        CHECK(pump([&] { return !manager->IsServer(); }));
        CHECK_EQUAL("drop", taken());
        ArmSelfDestroying("");
        client.manager.Disconnect(0, true);
    }

    TEST_FIXTURE(NetworkingFixture, ScriptInstantiate_ACloneItsScriptDestroysIsNotReturned)
    {
        REQUIRE CHECK_EQUAL("0 True False 1 0 0", Net("StartServer", Int(4)));
        Norvo::GameObject& prefab = Make("Doomed");
        prefab.AddComponentInternal(NewTestObject<NetworkView>(false));
        AddScript(prefab, "SelfDestroyingPeer");
        // The listener sits on a child of the prefab, so each clone brings it along. If the
        // callback went on after the parent destroyed itself, its entry would show up in the log
        // below.
        AddScript(Make("Listener", true, &prefab), "InstantiateListener");
        NorvoGUID guid;
        guid.data[0] = 5;
        NetworkManager::AssetToPrefab map;
        map[guid] = PPtr<Norvo::GameObject>(&prefab);
        manager->SetAssetToPrefab(map);
        ArmSelfDestroying("instantiate");
        // Run only to empty the log, so that the later comparison holds nothing from before the
        // instantiate.
        ScriptingInvocation(scriptmanagertest::GameClass("", "RpcLog"), "Take").Invoke();

        CHECK_EQUAL("null", ProbeOf("NetworkInstantiateBindingProbe", "InstantiateAt", Obj(Scripting::ScriptingWrapperFor(&prefab)),
                                    Float(0.0f), Float(0.0f), Float(0.0f)));
        ScriptingInvocation take(scriptmanagertest::GameClass("", "RpcLog"), "Take");
        // The child went with its parent before it heard anything.
        CHECK_EQUAL("instantiate", scripting_cpp_string_for(reinterpret_cast<MonoString*>(take.Invoke())));
        NetworkViewID first;
        first.SetAllocatedID(1);
        // ID 1 is the first one this server hands out. Finding no view under it shows that the
        // destroyed clone left no entry behind.
        CHECK(FindNetworkView(*manager, first) == nullptr);
        ArmSelfDestroying("");
    }

    TEST_FIXTURE(NetworkingFixture, UnassignedViewID_ComparesEqualAndPrintsAsTheEngineDoes)
    {
        CHECK_EQUAL(NetworkViewID::GetUnassignedViewID().ToString() + " True False True", Net("ViewIDs"));
    }

    TEST_FIXTURE(NetworkingFixture, DestroyedPing_ReportsNothingInsteadOfReadingFreedMemory)
    {
        // The address is printed while the ping lives. After its destruction the script gets not
        // done, a time of -1 and an empty address.
        CHECK_EQUAL("127.0.0.1 | False -1 []", Net("PingLifetime", Str("127.0.0.1")));
        // The measurement the constructor queued still finishes on its own.
        CHECK(Pump([] {}, [&] { return manager->GetQueuedPingCount() == 0; }));
    }

    // A script's ping of this machine ends within the reply wait whatever
    // ICMP sockets the machine allows: measured, or a time-out (-1).
    TEST_FIXTURE(NetworkingFixture, ScriptPing_AlwaysEnds_MeasuredOrTimedOut)
    {
        // Whether ICMP sockets may be opened depends on the system's settings and the user's
        // rights, so it is tried at run time. One kind that opens is enough, and the handle is
        // closed again at once.
        const bool allowed = [] {
            for (int type : {SOCK_DGRAM, SOCK_RAW})
            {
                const int handle = socket(AF_INET, type, IPPROTO_ICMP);
                if (handle >= 0)
                {
                    close(handle);
                    return true;
                }
            }
            return false;
        }();
        logtest::LogCapture capture;
        CHECK_EQUAL("127.0.0.1", Net("StartPing", Str("127.0.0.1")));
        std::string state;
        // The condition stores each answer in state, so the text that ended the wait is still
        // there for the checks below. The first four characters turn to "True" once the ping has
        // ended, with or without a measurement.
        CHECK(Pump([] {}, [&] { return (state = Net("KeptPing")).compare(0, 4, "True") == 0; }, 3000));
        if (allowed)
            CHECK(state != "True -1" && state.compare(0, 4, "True") == 0);
        else
            CHECK_EQUAL("True -1", state);
    }

    TEST_FIXTURE(NetworkingFixture, MasterServerSettings_PortKeepsItsLowSixteenBits_AndAHostNameIsRefused)
    {
        // 70000 does not fit in sixteen bits: 70000 - 65536 = 4464. The text before the bar is the
        // address from before the call, which is why the second call starts with 10.1.2.3.
        CHECK_EQUAL("0.0.0.0 | 10.1.2.3 4464 25 True", Net("MasterServerSettings", Str("10.1.2.3"), Int(70000), Int(25)));
        CHECK_EQUAL(4464, master->GetMasterServerPort());
        CHECK(master->GetDedicatedServer());
        // A host name is no address: no lookup, the address stays, and the
        // error names the text.
        logtest::LogCapture log;
        CHECK_EQUAL("10.1.2.3 | 10.1.2.3 23466 25 True",
                    Net("MasterServerSettings", Str("master.example.invalid"), Int(23466), Int(25)));
        CHECK(
            log.Text().find("MasterServer.ipAddress: \"master.example.invalid\" is not an IPv4 address in dotted form; "
                            "the address stays 10.1.2.3") != std::string::npos);
    }

    TEST_FIXTURE(NetworkingFixture, PollHostList_GivesEqualButDistinctArraysOfTheHosts)
    {
        CHECK_EQUAL("0 False", Net("PollTwice"));

        mastertest::MasterServerStandIn stand;
        REQUIRE CHECK(stand.started);
        master->SetMasterServerAddress(stand.Address());
        legacynet::KitTableRow& row = mastertest::AddHost(stand.replyTable, "Track one",
                                                          mastertest::Slot("10.1.2.3") + mastertest::Slot("10.4.5.6"), 25000, "77");
        // The row is filled in before the request is served. Cells 4, 6, 7, 8 and 11 come back in
        // that order as "True/3/8/True/night" at the end of the host's text, with the 1 in cells 4
        // and 8 read as True.
        row.cells[4].SetNumber(1);
        row.cells[6].SetNumber(3);
        row.cells[7].SetNumber(8);
        row.cells[8].SetNumber(1);
        row.cells[11].SetBytes("night");
        CHECK_EQUAL("ok", Net("RequestHostList", Str("norvo-race")));
        REQUIRE CHECK(Pump([&] { stand.Pump(); }, [&] { return !master->PollHostList().empty(); }));
        CHECK_EQUAL("1 False Track one/norvo-race/10.1.2.3,10.4.5.6/25000/77/True/3/8/True/night True False False", Net("PollTwice"));
        CHECK_EQUAL("0", Net("ClearHostList"));
    }

    TEST_FIXTURE(NetworkingFixture, BitStreamCharacters_OnlyTheLowByteTravels)
    {
        legacynet::BitStream written;
        BitstreamPacker writer(written, false);
        // 0x263A keeps only 0x3A on the wire, eight bits in all, while the script's own character
        // stays as it was.
        CHECK_EQUAL("263A True False", WithStream(writer, "WriteChar", 0x263A));
        CHECK_EQUAL(8u, written.GetNumberOfBitsUsed());
        CHECK_EQUAL(0x3A, int(written.GetData()[0]));

        legacynet::BitStream source;
        BitstreamPacker sourceWriter(source, false);
        unsigned char letter = 0x41;
        sourceWriter.Serialize(letter);
        BitstreamPacker reader(source, true);
        // The character starts as 0x2600 and the stream holds 0x41. Reading replaces the low byte
        // alone, which gives 0x2641.
        CHECK_EQUAL("2641 True", WithStream(reader, "ReadChar", 0x2600));
    }

    TEST_FIXTURE(NetworkingFixture, BitStreamValues_RoundTripThroughTheNativePacker)
    {
        legacynet::BitStream stream;
        BitstreamPacker writer(stream, false);
        // The same scenario runs twice, and the packer's flag decides whether it writes or reads.
        // The reader is made only after the writing, over the same stream.
        const std::string written = WithStream(writer, "Values");
        BitstreamPacker reader(stream, true);
        CHECK_EQUAL(written, WithStream(reader, "Values"));
        CHECK(reader.HasNoErrors());
        // Equal texts alone could also come from two runs that both went wrong, so parts of the
        // written text are checked against fixed values. Here the text must start with them. The
        // string keeps its U+263A whole, unlike a single character.
        CHECK(written.find("True -1234 -56789 ") == 0);
        CHECK(written.find("[hello \u263A]") != std::string::npos);
    }

    TEST_FIXTURE(NetworkingFixture, KeptBitStream_RaisesOnceItsCallbackIsOver)
    {
        legacynet::BitStream stream;
        BitstreamPacker writer(stream, false);
        CHECK_EQUAL("True", WithStream(writer, "Keep"));
        // The packer is still alive at this point, so the exception comes from the slot that
        // WithStream cleared and not from a packer that is gone.
        CHECK_EQUAL("System.NullReferenceException: CHECK_PTR", Net("UseKept"));
    }
}
