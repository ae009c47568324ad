// A view's script RPCs: the header (view ID, 3 mode bits, for one player a
// relay bit), the packed arguments, the route through the manager, and the
// receiving end that relays, buffers and invokes.
#include "Runtime/Network/NetworkView.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitRPC.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkRPCArguments.h"
#include "Runtime/Utilities/LogAssert.h"

using legacynet::BitStream;

namespace
{
// Both constants are compared with the low two bits of a mode only. The third bit travels along
// unchanged, so mode 6 is still handled as kModeAll.
const int kModeSpecificTarget = 3;
const int kModeAll = 2;

void WriteMode(BitStream& stream, int mode)
{
    const unsigned char bits = (unsigned char)(mode & 7);
    stream.WriteBits(&bits, 3);
}

// Gives false when fewer than 3 bits are left, and then leaves mode as it was.
bool ReadMode(BitStream& stream, int& mode)
{
    unsigned char bits = 0;
    if (!stream.ReadBits(&bits, 3))
        return false;
    mode = bits & 7;
    return true;
}

// The bits the reader has not taken yet, as they are.
void CopyUnreadBits(BitStream& from, BitStream& to)
{
    bool bit = false;
    // The arguments begin wherever the header ended, seldom on a byte border, and the new header
    // has another length. Copying single bits keeps them intact at any offset.
    while (from.GetNumberOfUnreadBits() > 0 && from.ReadBit(bit))
        to.WriteBit(bit);
}
}

void NetworkView::InitializeClass()
{
    gRegisterMonoRPCHook.Install(&NetworkView::RegisterRPC);
}

// All script RPCs share one handler, which learns from the incoming parameters which name was
// called. A null name is ignored without a message.
void NetworkView::RegisterRPC(const char* name)
{
    if (name != nullptr && !NetworkManager::RegisterRPC(name, &NetworkView::NetworkViewRPCCallScript))
        ErrorString(std::string("The RPC name '") + name + "' is empty or longer than 255 bytes and cannot be called");
}

// Runs the checks common to both kinds of call and writes the view ID and mode. On null the stream
// is still empty and the caller must stop. A non-null result also guarantees a game object, which
// is why the callers use theirs without testing it.
NetworkManager* NetworkView::StartRPC(const std::string& name, int mode, BitStream& stream)
{
    NetworkManager* manager = GetManager();
    if (manager == nullptr || manager->GetPeerType() == NetworkManager::kDisconnected)
    {
        ErrorStringObject("Can't send RPC function since no connection was started.", this);
        return nullptr;
    }
    if (!manager->MaySend(int(m_Group)))
    {
        manager->NetworkInfo("RPC " + name + " is ignored since the group of its network view is disabled.");
        return nullptr;
    }
    if (GetGameObjectPtr() == nullptr)
        return nullptr;
    m_ViewID.Write(stream);
    WriteMode(stream, mode);
    return manager;
}

void NetworkView::RPCCall(const std::string& name, int mode, MonoArray* args)
{
    BitStream stream;
    NetworkManager* manager = StartRPC(name, mode, stream);
    if (manager == nullptr)
        return;
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    // Marks where the arguments start, so the local call below can skip the header.
    const size_t headerBits = stream.GetNumberOfBitsUsed();
    // Packing comes before both the local call and the send, so arguments that cannot be packed
    // reach nobody.
    if (!PackRPCParameters(*gameObject, name.c_str(), stream, args, this))
        return;
    // The local call may destroy this view; the send needs only these.
    const NetworkViewID viewID = m_ViewID;
    const unsigned group = m_Group;
    if ((mode & 3) == kModeAll)
    {
        // The local call reads the same packed bits as a remote receiver would. Reading starts
        // again at the front and steps over the view ID and mode to the first argument.
        stream.ResetReadPointer();
        stream.IgnoreBits(headerBits);
        UnpackAndInvokeRPCMethod(*gameObject, name.c_str(), stream, manager->GetPlayerID(), viewID,
                                 double(NetworkManager::GetTimestamp()) / 1000.0, this);
    }
    manager->PerformRPC(name, mode, stream, viewID, group);
}

void NetworkView::RPCCallSpecificTarget(const std::string& name, int playerNumber, MonoArray* args)
{
    BitStream stream;
    NetworkManager* manager = StartRPC(name, kModeSpecificTarget, stream);
    if (manager == nullptr)
        return;
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    const NetworkManager::PlayerTable* target = manager->FindPlayer(playerNumber);
    // The relay bit must directly follow the mode, ahead of the arguments. Client 1 calling player
    // 3 writes a 1 and the number 3 and sends to the server; a call to a player in its own table
    // writes just a 0.
    if (target != nullptr)
        stream.Write0();
    else if (manager->IsClient())
    {
        // Only the server knows the other clients: it passes the call on.
        stream.Write1();
        stream.Write(int32_t(playerNumber));
        target = manager->FindPlayer(0);
    }
    else
    {
        manager->NetworkError("Can't send RPC function because the target is not connected to the server.");
        return;
    }
    if (!PackRPCParameters(*gameObject, name.c_str(), stream, args, this))
        return;
    // Only the client branch can get here with null, when its table has no entry for player 0.
    if (target == nullptr)
    {
        manager->NetworkInfo("NetworkPlayer instance not found for player " + std::to_string(playerNumber) + ", probably not connected");
        return;
    }
    manager->PerformRPCSpecificTarget(name, *target, stream, m_Group);
}

void NetworkView::NetworkViewRPCCallScript(const legacynet::RPCParameters& parameters)
{
    NetworkManager* manager = static_cast<NetworkManager*>(parameters.recipient);
    if (manager == nullptr)
        return;
    const std::string name = parameters.functionName;
    const std::string sender = parameters.sender.ToString(true);
    // The byte count is rounded up, so 37 bits take 5 bytes. Setting the bit count afterwards
    // keeps the 3 padding bits from being read as data.
    BitStream stream(parameters.input, (parameters.numberOfBitsOfData + 7) / 8);
    stream.SetNumberOfBitsUsed(parameters.numberOfBitsOfData);
    NetworkViewID viewID;
    int mode = 0;
    // Reads in the order StartRPC writes. Nothing behind a cut header can be placed, so the call
    // is dropped as a whole.
    if (!viewID.Read(stream) || !ReadMode(stream, mode))
    {
        manager->NetworkError("Dropped the RPC '" + name + "' from " + sender + ": its view ID and mode are cut short");
        return;
    }
    manager->NetworkLog("Received RPC '" + name + "'- mode " + std::to_string(mode & 3) + " - sender " + sender);
    if ((mode & 3) == kModeSpecificTarget)
    {
        bool relay = false;
        if (!stream.ReadBit(relay))
        {
            manager->NetworkError("Dropped the RPC '" + name + "' from " + sender + ": its relay bit is missing");
            return;
        }
        if (relay)
        {
            // Only a server relays, and only for its own players.
            int32_t target = 0;
            // The order matters: the target number is taken from the stream only after the role
            // and the sender have passed, and the first condition that fails supplies the message.
            const char* refusal = !manager->IsServer()                             ? ": only a server relays calls"
                                  : manager->FindPlayer(parameters.sender) == nullptr ? ": the sender is not a connected player"
                                  : !stream.Read(target)                           ? ": its target is missing"
                                                                                   : nullptr;
            if (refusal != nullptr)
            {
                manager->NetworkError("Dropped the relayed RPC '" + name + "' from " + sender + refusal);
                return;
            }
            manager->NetworkLog("Relaying RPC '" + name + "' to player " + std::to_string(target));
            // The header is rebuilt with a relay bit of 0 and without the target number, so the
            // final receiver treats the call as meant for itself and does not pass it on again.
            BitStream relayed;
            viewID.Write(relayed);
            WriteMode(relayed, mode);
            relayed.Write0();
            CopyUnreadBits(stream, relayed);
            manager->PerformRPCRelaySpecific(name, relayed, target);
            // The server neither invokes a relayed call nor looks up its view, so the view need
            // not exist here.
            return;
        }
    }
    NetworkView* view = FindNetworkView(*manager, viewID);
    if (view == nullptr)
    {
        manager->NetworkWarning("Could't invoke RPC function '" + name + "' because the networkView '" + viewID.ToString() +
                                "' doesn't exist");
        return;
    }
    // A disabled group stops the call before the relay below, so it is neither passed on nor
    // invoked.
    if (!manager->MayReceiveFromPlayer(parameters.sender, int(view->GetGroup())))
    {
        manager->NetworkInfo("RPC " + name + " is ignored since the group of the network view is disabled.");
        return;
    }
    const uint64_t* timestamp = parameters.hasTimestamp ? &parameters.remoteTimestamp : nullptr;
    // The first stream has already been read past its header. The relay gets a second one over the
    // same input, positioned at the first bit, so the header goes along.
    BitStream whole(parameters.input, (parameters.numberOfBitsOfData + 7) / 8);
    whole.SetNumberOfBitsUsed(parameters.numberOfBitsOfData);
    // Relaying comes before the local invoke, because the script may destroy the view whose group
    // is needed here. It also happens when the view has no game object.
    manager->PerformRPCRelayAll(name, mode, viewID, view->GetGroup(), timestamp, parameters.sender, whole);
    Norvo::GameObject* gameObject = view->GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    // Milliseconds become seconds, 2500 giving 2.5; -1.0 tells the invoked side that the call
    // carried no timestamp.
    const double seconds = timestamp != nullptr ? double(*timestamp) / 1000.0 : -1.0;
    UnpackAndInvokeRPCMethod(*gameObject, name.c_str(), stream, manager->GetIndexFromSystemAddress(parameters.sender), viewID, seconds, view);
}
