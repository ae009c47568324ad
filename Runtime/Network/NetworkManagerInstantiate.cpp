// Network instantiation and destruction: a prefab cloned on every peer with
// the same view IDs, the server's replay of those records to late joiners,
// and the destruction of networked objects everywhere.
#include "Runtime/Network/NetworkManager.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Platform/LegacyNetKit/KitTime.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkHandshakeMessages.h"
#include "Runtime/Network/NetworkInstantiateRecord.h"
#include "Runtime/Network/NetworkInternalCall.h"
#include "Runtime/Network/NetworkRPCArguments.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Scripting/ScriptingObjectLifetime.h"
#include "Runtime/Utilities/LogAssert.h"
#include <array>

using namespace legacynet;

namespace
{
// Clones a prefab here and has the same record build it on other peers. Instantiate packs the
// asset's GUID, the placement and one new view ID per network view; a server broadcasts and
// buffers that record, while a client sends it to the server, whose RPCNetworkInstantiate checks,
// builds, relays and buffers it. The local and the received path both end in
// NetworkInstantiateImpl, which hands out the IDs in hierarchy order. For destruction the local
// object goes first, then its view ID is sent. A record is read in several passes, so its read
// pointer has to be reset between them.
ProfilerInformation gNetworkInstantiateMarker("Network.Instantiate", kGroupNetwork);


// The IDs of one instantiation: on the stack while they take under 2000
// bytes, else on the heap.
class ViewIDArray
{
public:
    explicit ViewIDArray(size_t count) : m_Count(count)
    {
        // The heap takes over as a whole, never as an overflow: with room for 165 IDs locally, 165
        // stay in m_Local and 166 put the full set in m_Heap. An empty m_Heap is what tells data()
        // to use m_Local, so a count of zero still yields a usable pointer.
        if (count > m_Local.size())
            m_Heap.resize(count);
    }
    NetworkViewID* data() { return m_Heap.empty() ? m_Local.data() : m_Heap.data(); }
    NetworkViewID& operator[](size_t index) { return data()[index]; }
    size_t size() const { return m_Count; }

private:
    // 1985 / 12 rounds down to 165.
    enum { kLocalCount = (2000 - 15) / 12 };
    std::array<NetworkViewID, kLocalCount> m_Local;
    std::vector<NetworkViewID> m_Heap;
    size_t m_Count;
};

// Depth first from the root: each game object's views in component order,
// then its children.
template<class Visit>
void ForEachViewInHierarchy(Transform& transform, Visit& visit)
{
    // A transform without a game object adds no views, but its children are still walked.
    if (Norvo::GameObject* gameObject = transform.GetGameObjectPtr())
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Norvo::Component* component = gameObject->GetComponentPtrAtIndex(i);
            // A component slot can hold null, so the pointer is tested before its class.
            if (component != nullptr && component->IsDerivedFrom(NetworkView::kClassID))
                visit(static_cast<NetworkView&>(*component));
        }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        ForEachViewInHierarchy(*transform.GetChild(i), visit);
}

// Instantiate sizes the record with this count. It uses the same walk as AssignNetworkViewIDs, so
// the n-th ID belongs to the n-th view.
int CountNetworkViews(Transform& root)
{
    int count = 0;
    auto visit = [&](NetworkView&) { ++count; };
    ForEachViewInHierarchy(root, visit);
    return count;
}

// Gives the IDs out in hierarchy order; false when the counts differ. Views
// beyond the IDs keep theirs.
bool AssignNetworkViewIDs(Transform& root, NetworkManager& manager, const NetworkViewID* ids, int count)
{
    int next = 0;
    bool ranOut = false;
    auto visit = [&](NetworkView& view) {
        if (next >= count)
        {
            // The walk can't be stopped from here, so the remaining views are visited too and left
            // as they are.
            ranOut = true;
            return;
        }
        view.SetManager(&manager);
        view.SetViewID(ids[next++]);
    };
    ForEachViewInHierarchy(root, visit);
    // Both kinds of mismatch count. With 2 IDs for 3 views, ranOut is set; with 3 IDs for 2 views,
    // next stops at 2 and differs from count.
    return !ranOut && next == count;
}

// The scripts of the hierarchy that hear of the instantiation, depth first
// in component order; scripts without their class are reported instead.
void CollectInstantiateListeners(Transform& transform, std::vector<int>& listeners)
{
    if (Norvo::GameObject* gameObject = transform.GetGameObjectPtr())
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Norvo::Component* component = gameObject->GetComponentPtrAtIndex(i);
            if (component == nullptr || !component->IsDerivedFrom(MonoBehaviour::kClassID))
                continue;
            MonoBehaviour& script = static_cast<MonoBehaviour&>(*component);
            if (script.GetInstance() == nullptr)
            {
                ErrorStringObject(std::string("Network instantiated object, ") + gameObject->GetName() +
                                      ", has a missing script component attached",
                                  gameObject);
                continue;
            }
            // Taking only scripts that have the method means the lookup by name in
            // RecursiveOnNetworkInstantiate has something to find.
            if (script.HasMethod(kNetworkInstantiate))
                listeners.push_back(script.GetInstanceID());
        }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectInstantiateListeners(*transform.GetChild(i), listeners);
}

// Named before the first runs: a listener may destroy the clone, or part of it.
void RecursiveOnNetworkInstantiate(Transform& transform, double timestamp, int sender)
{
    // Instance IDs rather than pointers: an ID can be looked up again after its object is gone, a
    // pointer can't.
    std::vector<int> listeners;
    CollectInstantiateListeners(transform, listeners);
    for (int instanceID : listeners)
    {
        MonoBehaviour* script = dynamic_cast<MonoBehaviour*>(Object::IDToPointer(instanceID));
        // Checked right before each call, since an earlier listener may have removed this script
        // or its instance.
        if (script == nullptr || script->GetInstance() == nullptr)
            continue;
        BitStream empty;
        UnpackAndInvokeRPCMethod(*script, script->GetMethods()[kNetworkInstantiate], empty, sender, NetworkViewID(), timestamp,
                                 nullptr);
    }
}

// The clone has the type of its source, a game object or one of its components. Both lead to the
// transform of the game object, where the view and listener walks start.
Transform* RootTransformOf(Object* clone)
{
    if (clone == nullptr)
        return nullptr;
    if (clone->IsDerivedFrom(Norvo::GameObject::kClassID))
        return static_cast<Norvo::GameObject*>(clone)->GetTransformPtr();
    // Holds only because NetworkInstantiateImpl clones nothing but game objects and their
    // components.
    Norvo::GameObject* gameObject = static_cast<Norvo::Component*>(clone)->GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
}

std::string DamagedRecordText(const SystemAddress& sender, unsigned count)
{
    return "Network.Instantiate record from " + sender.ToString(true) + " was dropped: it ends before the " + std::to_string(count) +
           " view IDs it claims";
}
}

// Returns the local clone, or null after logging why there is none. The caller's own clone is
// built from the very record that is sent, so it passes through the same steps as the remote ones.
Object* NetworkManager::Instantiate(Object& prefab, const Vector3f& position, const Quaternionf& rotation, int group)
{
    if (m_PeerType == kDisconnected)
    {
        NetworkError("Failed Network.Instantiate because we are not connected.");
        return nullptr;
    }
    Norvo::GameObject* gameObject = nullptr;
    // Stays at this value when the prefab is given as a game object; a component replaces it with
    // its own index.
    unsigned char componentIndex = kInstantiateWholeGameObject;
    if (prefab.IsDerivedFrom(Norvo::GameObject::kClassID))
        gameObject = static_cast<Norvo::GameObject*>(&prefab);
    else if (prefab.IsDerivedFrom(Norvo::Component::kClassID))
    {
        Norvo::Component& component = static_cast<Norvo::Component&>(prefab);
        gameObject = component.GetGameObjectPtr();
        // A component without a game object gets -1. That and an index of 255 or more clear
        // gameObject, so both end in the error below; 254 is the last index a record can name.
        const int index = gameObject != nullptr ? gameObject->GetComponentIndex(&component) : -1;
        // The record's index is one byte; 255 names the game object.
        if (index < 0 || index >= kInstantiateWholeGameObject)
            gameObject = nullptr;
        else
            componentIndex = (unsigned char)index;
    }
    if (gameObject == nullptr)
    {
        NetworkError(std::string("The prefab '") + prefab.GetName() + "' reference must be a component or game object.");
        return nullptr;
    }
    // The key is the game object's instance ID, also when a component was passed in.
    const auto asset = m_PrefabToAsset.find(gameObject->GetInstanceID());
    Transform* root = gameObject->GetTransformPtr();
    if (asset == m_PrefabToAsset.end() || root == nullptr)
    {
        NetworkError(std::string("The object ") + gameObject->GetName() + " must be a prefab in the project view.");
        return nullptr;
    }

    const int count = CountNetworkViews(*root);
    // One ID per view, in walk order: a root with one view and a child with two gives ids[0] to
    // the root and ids[1] and ids[2] to the child.
    ViewIDArray ids{size_t(count)};
    for (int i = 0; i < count; ++i)
        ids[size_t(i)] = AllocateViewID();

    InstantiateRecordHeader header;
    header.group = unsigned(group);
    header.guid = asset->second;
    header.componentIndex = componentIndex;
    header.position = position;
    header.rotation = rotation;
    header.count = unsigned(count);
    BitStream record;
    WriteInstantiateRecord(record, header, ids.data(), unsigned(count));

    // One reading in milliseconds serves the sent call and the local clone, so both carry the same
    // time.
    const uint64_t now = legacynet::GetTime();
    if (m_PeerType == kServer)
    {
        BroadcastInternalCall(kRPCNetworkInstantiate, record, SystemAddress::Unassigned(), &now, unsigned(group));
        NetworkInfo(std::string("Sent RPC call '") + kRPCNetworkInstantiate + "' to all connected clients\n");
        // The record is filed under its first view ID, which RemoveRPCs can match later. A prefab
        // without views is filed under the default ID.
        BufferInstantiate(m_PlayerID, count > 0 ? ids[0] : NetworkViewID(), unsigned(group), record);
    }
    else
    {
        // A failed send is only logged. The clone is still built here, and the caller gets it.
        if (!SendInternalCallToServer(kRPCNetworkInstantiate, record, &now))
            NetworkError(std::string("Couldn't send RPC function '") + kRPCNetworkInstantiate + "' to server\n");
    }
    // NetworkInstantiateImpl reads the record from its beginning. The time is handed over in
    // seconds: 1500 ms becomes 1.5.
    record.ResetReadPointer();
    return NetworkInstantiateImpl(record, m_Peer ? m_Peer->GetInternalID() : SystemAddress::Unassigned(), double(now) / 1000.0);
}

// Builds the clone a record describes, for Instantiate as well as for RPCNetworkInstantiate. The
// order matters: clone, assign view IDs, awaken, then notify the scripts, so that a script finds
// its network views already named when it first runs.
Object* NetworkManager::NetworkInstantiateImpl(BitStream& record, const SystemAddress& sender, double timestamp)
{
    PROFILER_AUTO(gNetworkInstantiateMarker);
    BitstreamPacker packer(record, true);
    InstantiateRecordHeader header;
    if (!ReadInstantiateRecordHeader(packer, header))
    {
        NetworkError(DamagedRecordText(sender, header.count));
        return nullptr;
    }
    ViewIDArray ids{header.count};
    for (unsigned i = 0; i < header.count; ++i)
        packer.Serialize(ids[i]);
    // Asked once for the whole run of IDs and before anything is cloned, so a record that ends
    // early leaves no half-named object behind.
    if (!packer.HasNoErrors())
    {
        NetworkError(DamagedRecordText(sender, header.count));
        return nullptr;
    }
    const NorvoGUID& guid = header.guid;
    const unsigned char componentIndex = header.componentIndex;
    const unsigned count = header.count;
    // The GUID is looked up in this peer's own table; a peer that lacks the asset logs it and
    // builds nothing.
    const auto prefab = m_AssetToPrefab.find(guid);
    if (prefab == m_AssetToPrefab.end())
    {
        NetworkError("Network.Instantiate on the receiving client failed because the asset couldn't be found in the project");
        return nullptr;
    }
    // An entry with instance ID 0 refers to no object and is reported as not being a prefab.
    Norvo::GameObject* gameObject = prefab->second.GetInstanceID() != 0 ? static_cast<Norvo::GameObject*>(prefab->second) : nullptr;
    if (gameObject == nullptr)
    {
        NetworkError("Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* source = gameObject;
    if (componentIndex != kInstantiateWholeGameObject)
    {
        // The index was chosen by the sending peer, so it is held against the component count of
        // the prefab found here. A prefab with 4 components accepts 0 to 3.
        if (int(componentIndex) >= gameObject->GetComponentCount())
        {
            NetworkError("Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        source = gameObject->GetComponentPtrAtIndex(componentIndex);
    }

    TempRemapTable clones;
    // InstantiateObject notes the copies in clones; they are awakened further down from that
    // table.
    Object* clone = source != nullptr ? InstantiateObject(*source, header.position, header.rotation, clones) : nullptr;
    Transform* root = RootTransformOf(clone);
    if (root == nullptr)
        return clone;
    // A mismatch is reported but does not stop the clone: it is activated with as many IDs as
    // could be matched.
    if (!AssignNetworkViewIDs(*root, *this, ids.data(), int(count)))
        NetworkError("Network.Instantiate received non-matching number of view id's as contained in prefab");
    // The clone's scripts run from here on and may destroy it.
    const int cloneID = clone->GetInstanceID();
    // Two IDs are kept because the objects can differ: for a component prefab the clone is the
    // component, while the root is the transform of its game object.
    const int rootID = root->GetInstanceID();
    AwakeAndActivateClonedObjects(clones);
    // The old pointer may dangle after the scripts ran, so the root is looked up again. If it is
    // gone, there is nobody left to notify.
    root = dynamic_cast<Transform*>(Object::IDToPointer(rootID));
    if (root == nullptr)
        return nullptr;
    // A clone of our own reports m_PlayerID as its sender; for others the index comes from the
    // sender's address.
    const bool fromSelf = m_Peer && sender == m_Peer->GetInternalID();
    RecursiveOnNetworkInstantiate(*root, timestamp, fromSelf ? m_PlayerID : GetIndexFromSystemAddress(sender));
    // Looked up once more, since a listener may have destroyed the clone; the pointer from before
    // the calls must not be returned.
    return Object::IDToPointer(cloneID);
}

// Receives a record from another peer. The checks come before the build, and the build before the
// relay, so a record refused by a check here reaches neither the other players nor the buffer.
void NetworkManager::RPCNetworkInstantiate(BitStream& parameters, const SystemAddress& sender, double timestamp)
{
    // The group is read ahead of the rest just to decide whether this sender is heard at all.
    uint32_t group = 0;
    parameters.Read(group);
    if (!MayReceiveFromPlayer(sender, int(group)))
    {
        NetworkInfo("Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    // Back to the start, because the full read below expects the group again.
    parameters.ResetReadPointer();
    // A damaged record is nobody's: it is neither built nor passed on.
    InstantiateRecordHeader header;
    std::vector<NetworkViewID> ids;
    if (!ReadWholeInstantiateRecord(parameters, header, ids))
    {
        NetworkError(DamagedRecordText(sender, header.count));
        return;
    }
    // A player names its clones with IDs of its own batches (none when its
    // pool ran dry), or it could take over the names of others' objects.
    if (m_PeerType == kServer)
    {
        // Only the server makes this check. One foreign ID drops the whole record: if player 2
        // sends three IDs and the last belongs to player 3, nothing is built.
        const int player = GetIndexFromSystemAddress(sender);
        for (const NetworkViewID& id : ids)
            if (id != NetworkViewID() && m_Allocator.FindOwner(id) != player)
            {
                NetworkError("Network.Instantiate from player " + std::to_string(player) + " was dropped: view ID " + id.ToString() +
                             " is not one of its own");
                return;
            }
    }
    // The validation consumed the stream, and NetworkInstantiateImpl reads it again from the first
    // field.
    parameters.ResetReadPointer();
    NetworkInstantiateImpl(parameters, sender, timestamp);
    if (m_PeerType != kServer)
        return;
    // Passed on to the others and kept for those who join later.
    parameters.ResetReadPointer();
    NetworkLog(std::string("Relay RPC - name: ") + kRPCNetworkInstantiate + " - mode 2 - sender " + sender.ToString(true));
    // Seconds back to milliseconds. Adding 0.5 rounds to the nearest value: if 1.234 * 1000.0 came
    // out a hair below 1234, plain truncation would send 1233.
    const uint64_t stamp = uint64_t(timestamp * 1000.0 + 0.5);
    // The sender is left out, as it built its own clone when it called Instantiate.
    BroadcastInternalCall(kRPCNetworkInstantiate, parameters, sender, &stamp, group);
    BufferInstantiate(GetIndexFromSystemAddress(sender), NetworkViewID(), group, parameters);
}

// Keeps a copy of the record's bytes for SendBuffers, since the stream belongs to the caller.
void NetworkManager::BufferInstantiate(int sender, const NetworkViewID& viewID, unsigned group, const BitStream& record)
{
    // The order number comes from the counter that AddRPC also uses, which lets SendBuffers
    // interleave the two buffers.
    BufferedInstantiate entry{
        sender, viewID, group,
        std::vector<unsigned char>(record.GetData(), record.GetData() + record.GetNumberOfBytesUsed()),
        m_BufferedOrder + 1};
    // A refused record is not stored and does not advance the counter, so the next admitted entry
    // takes the number it would have had.
    if (!m_InstantiateBufferLimit.Admit(m_InstantiateBuffer.size(), BufferedBytes(entry)))
        return;
    m_InstantiateBuffer.push_back(std::move(entry));
    ++m_BufferedOrder;
}

// Destroys the object of a view here and then tells the others: a client tells the server, which
// relays it from RPCNetworkDestroy, and otherwise it is broadcast. An ID without a view ends with
// an error and nothing is sent.
void NetworkManager::DestroyDelayed(const NetworkViewID& id)
{
    if (m_DebugLevel > 0)
        LogString("Destroying object with view ID '" + id.ToString() + "'");
    NetworkView* view = ViewIDToNetworkView(id);
    if (view == nullptr)
    {
        ErrorString("Couldn't destroy object because the associate network view was not found");
        return;
    }
    // Read before the destroy, since the view goes with its game object and the group is still
    // needed for sending.
    const unsigned group = view->GetGroup();
    Scripting::DestroyObjectFromScripting(PPtr<Object>(view->GetGameObjectPtr()), 0.0F);
    BitStream parameters;
    id.Write(parameters);
    if (m_PeerType == kClient)
    {
        const PlayerTable* server = FindPlayer(0);
        // A group the server's entry does not allow is skipped silently; only a send that was
        // tried and failed is logged. The local object is gone in both cases.
        if (server != nullptr && (server->maySendGroups & NetworkGroupBit(int(group))) != 0 &&
            !SendInternalCall(kRPCNetworkDestroy, parameters, *server, nullptr))
            NetworkError(std::string("Couldn't send RPC function '") + kRPCNetworkDestroy + "'\n");
    }
    else
        BroadcastInternalCall(kRPCNetworkDestroy, parameters, SystemAddress::Unassigned(), nullptr, group);
}

void NetworkManager::RPCNetworkDestroy(BitStream& parameters, const SystemAddress& sender)
{
    // The sender has to be a known player before its bytes are read.
    if (FindPlayer(sender) == nullptr)
    {
        NetworkError("Dropped a network destroy from " + sender.ToString(true) + ", which is not a connected player");
        return;
    }
    NetworkViewID id;
    if (!id.Read(parameters))
    {
        NetworkError("Dropped a network destroy of " + std::to_string(parameters.GetNumberOfBytesUsed()) + " bytes from " +
                     sender.ToString(true));
        return;
    }
    // A client destroys only its own views, and only the server relays
    // the destroys of others.
    if (m_PeerType == kServer && m_Allocator.FindOwner(id) != GetIndexFromSystemAddress(sender))
    {
        NetworkError("Dropped a network destroy of view ID " + id.ToString() + " from player " +
                     std::to_string(GetIndexFromSystemAddress(sender)) + ", which does not own it");
        return;
    }
    if (m_PeerType == kClient && sender != m_ServerAddress)
    {
        NetworkError("Dropped a network destroy of view ID " + id.ToString() + " from " + sender.ToString(true) +
                     ", which is not the server");
        return;
    }
    NetworkLog("Network destroying view ID '" + id.ToString() + "'");
    // Stays 0 when no view is found here. The server then still relays the destroy, under group 0.
    unsigned group = 0;
    if (NetworkView* view = ViewIDToNetworkView(id))
    {
        group = view->GetGroup();
        Scripting::DestroyObjectFromScripting(PPtr<Object>(view->GetGameObjectPtr()), 0.0F);
    }
    else
        NetworkError("Couldn't perform remote Network.Destroy because the network view '" + id.ToString() + "' could not be located.");
    parameters.ResetReadPointer();
    if (m_PeerType == kServer)
        BroadcastInternalCall(kRPCNetworkDestroy, parameters, sender, nullptr, group);
}

void NetworkManager::DestroyPlayerObjects(int player)
{
    // A client may name only itself, because the server refuses destroys of views the sender does
    // not own. A peer that is not a client may name another player.
    if (m_PeerType == kClient && player != m_PlayerID)
    {
        NetworkError("A client can only destroy his own player objects, " + std::to_string(player) + " is a remote player");
        return;
    }
    NetworkInfo("Destroying objects belonging to player " + std::to_string(player));
    // Collected first: destroying takes views out of the lists.
    std::vector<NetworkViewID> owned;
    ForEachNetworkViewSource(*this, [&](const NetworkView& view) {
        // Ownership is decided by who was given the view's ID.
        if (m_Allocator.FindOwner(view.GetViewID()) == player)
            owned.push_back(view.GetViewID());
        return true;
    });
    for (const NetworkViewID& id : owned)
    {
        // A game object of several views leaves with the first one's
        // destroy: its other views are out of the lists by then.
        bool listed = false;
        ForEachNetworkViewSource(*this, [&](const NetworkView& view) {
            listed = view.GetViewID() == id;
            // Returning false ends the walk at the match; going on would let the next view
            // overwrite listed.
            return !listed;
        });
        if (listed)
            DestroyDelayed(id);
    }
    if (owned.empty())
        LogString("No objects for the given player ID were deleted " + std::to_string(player));
}
