#pragma once
// Makes a game object take part in the legacy multiplayer layer: names it on
// every peer by its view ID, observes one component of the object and sends
// that component's state from the owner to the other peers. Per player it
// remembers, by initial-state index, who already holds the initial state and
// who has the view in scope. Main thread only.
#include "Platform/LegacyNetKit/SystemAddress.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"
#include "Runtime/Utilities/LinkedList.h"
#include <initializer_list>
#include <string>
#include <vector>

namespace legacynet { class BitStream; struct RPCParameters; }
class NetworkManager;
struct NetworkMessageInfo;

class NetworkView : public Behaviour
{
    DECLARE_OBJECT_CLASS(NetworkView, Behaviour, 148)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum StateSynchronization { kStateSyncOff = 0, kReliableDeltaCompressed = 1, kUnreliable = 2 };
    enum { kGroupCount = 32 };

    NetworkView(MemLabelId label, ObjectCreationMode mode);
    // Installs RegisterRPC as the script runtime's RPC registration.
    static void InitializeClass();
    ~NetworkView() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    Norvo::Component* GetObserved() const;
    void SetObserved(Norvo::Component* component) { m_Observed = component; }
    int GetStateSynchronization() const { return m_StateSynchronization; }
    void SetStateSynchronization(int mode) { m_StateSynchronization = mode; }
    unsigned GetGroup() const { return m_Group; }
    void SetGroup(unsigned group);
    const NetworkViewID& GetViewID() const { return m_ViewID; }
    void SetViewID(const NetworkViewID& id);
    // Outside play only (a player always plays): a new view gets a fresh
    // scene ID and a duplicate or zero one is replaced.
    void SetupSceneViewID();
    const legacynet::SystemAddress& GetOwnerAddress() const { return m_OwnerAddress; }

    bool CheckScope(int initIndex);
    void SetScope(int initIndex, bool inScope);
    bool SetPlayerScope(int playerIndex, bool inScope);
    bool GetInitStateStatus(int initIndex) const;
    void SetInitState(int initIndex, bool value);
    void ClearInitStateAndOwner();
    void ClearOwner() { m_OwnerAddress = legacynet::SystemAddress::Unassigned(); }
    bool HasReceivedInitialState() const { return m_HasReceivedInitialState; }

    // Writes the state message (header, then the observed component's state)
    // and answers whether anything changed; false sends nothing.
    bool Pack(legacynet::BitStream& stream, std::vector<unsigned char>* newState, const unsigned char* previousState,
              int previousSize, int messageType);
    // The stream stands after the view ID.
    void Unpack(legacynet::BitStream& stream, const NetworkMessageInfo& info, int messageType);
    // Deltas to the players that hold the initial state, the full state to
    // the others; with broadcast to every player but that address.
    void Send(const legacynet::SystemAddress& address, bool broadcast);
    void SendToAllButOwner() { Send(m_OwnerAddress, true); }

    // Script RPCs on this view's game object; `args` is the script's array
    // of argument objects. A call whose arguments do not match the method
    // is neither run nor sent.
    void RPCCall(const std::string& name, int mode, MonoArray* args);
    void RPCCallSpecificTarget(const std::string& name, int playerNumber, MonoArray* args);
    // Names a script RPC for every manager; the script runtime calls it for
    // each method with the RPC attribute.
    static void RegisterRPC(const char* name);
    // The receiving end of every script RPC; the recipient is the manager.
    static void NetworkViewRPCCallScript(const legacynet::RPCParameters& parameters);

    // The global manager unless another is named (a second peer in the same
    // process).
    NetworkManager* GetManager() const;
    void SetManager(NetworkManager* manager) { m_Manager = manager; }

private:
    // The checks every script RPC passes, then the view ID and mode; null
    // (logged) when the call stops there.
    NetworkManager* StartRPC(const std::string& name, int mode, legacynet::BitStream& stream);

    NetworkManager* m_Manager = nullptr;
    PPtr<Norvo::Component> m_Observed;
    NetworkViewID m_ViewID;
    legacynet::SystemAddress m_OwnerAddress;
    unsigned m_Group = 0;
    int m_StateSynchronization = kReliableDeltaCompressed;
    std::vector<unsigned char> m_LastPackState;
    std::vector<unsigned char> m_LastUnpackState;
    std::vector<bool> m_InitState;
    std::vector<bool> m_Scope;
    ListNode<NetworkView> m_Node;
    ListNode<NetworkView> m_AllNode;
    bool m_HasReceivedInitialState = false;
};

// Views that synchronize state, views that do not, and every awake view.
List<ListNode<NetworkView>>& GetNetworkViewSources();
List<ListNode<NetworkView>>& GetNetworkViewNonSyncSources();
List<ListNode<NetworkView>>& GetAllNetworkViews();

// Views of that manager in the synchronising list, then the other, until
// the visit returns false.
template<class Visit>
void ForEachNetworkViewSource(const NetworkManager& manager, Visit visit)
{
    for (List<ListNode<NetworkView>>* list : {&GetNetworkViewSources(), &GetNetworkViewNonSyncSources()})
        for (ListNode<NetworkView>& node : *list)
            if (node.GetData()->GetManager() == &manager && !visit(*node.GetData()))
                return;
}

// The awake view of that manager with that ID, or null.
NetworkView* FindNetworkView(const NetworkManager& manager, const NetworkViewID& id);

void RegisterClass_NetworkView();
