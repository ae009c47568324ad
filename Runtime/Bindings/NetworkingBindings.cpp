// The internal calls of the legacy network classes: Network, NetworkPlayer,
// NetworkViewID, Ping, NetworkView, MasterServer and NetworkMessageInfo. Each call checks
// the thread, converts, and hands over to the network manager, the view-ID
// allocator, the ping or the master-server client; none keeps state.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkPing.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Scripting/ScriptingIntPtrField.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace bindings;
using legacynet::SystemAddress;

namespace
{
    // The script struct holds the level prefix, the ID and the type.
    struct ScriptViewID
    {
        int values[3];
    };

    NetworkViewID FromScript(const ScriptViewID* id)
    {
        return id != nullptr ? NetworkViewID::FromFields(unsigned(id->values[0]), unsigned(id->values[1]), unsigned(id->values[2]))
                             : NetworkViewID();
    }

    void ToScript(const NetworkViewID& native, ScriptViewID* out)
    {
        if (out == nullptr)
            return;
        out->values[0] = int(native.GetLevelPrefix());
        out->values[1] = int(native.GetIDValue());
        out->values[2] = int(native.GetType());
    }

    std::string Text(MonoString* value) { return ICallString(value).AsUTF8(); }
    MonoString* NewString(const std::string& text) { return scripting_string_new(text.c_str(), uint32_t(text.size())); }
    bool Flag(unsigned char value) { return value != 0; }

    // Sets the address part from dotted text, keeping the port; text that does
    // not parse leaves the address as it was, and the error says so (no name
    // is looked up here).
    SystemAddress WithAddressText(SystemAddress address, MonoString* text, const char* property)
    {
        const std::string dotted = Text(text);
        if (!address.SetFromText(dotted.c_str(), address.port))
            ErrorString(Format("%s: \"%s\" is not an IPv4 address in dotted form; the address stays %s", property,
                               dotted.c_str(), address.ToString(false).c_str()));
        return address;
    }

    SystemAddress WithPort(SystemAddress address, int port)
    {
        address.port = uint16_t(port);
        return address;
    }

    // ---- Network: server, connections and security

    int Network_CUSTOM_Internal_InitializeServerDeprecated(int connections, int listenPort)
    {
        CheckMainThread("Internal_InitializeServerDeprecated");
        return GetNetworkManager().InitializeServer(connections, listenPort, false);
    }

    // ---- Network: view IDs, instantiation and destruction

    void Network_CUSTOM_Internal_AllocateViewID(ScriptViewID* out)
    {
        CheckMainThread("Internal_AllocateViewID");
        ToScript(GetNetworkManager().AllocateViewID(), out);
    }

    MonoObject* Network_CUSTOM_INTERNAL_CALL_Instantiate(MonoObject* prefab, const Vector3f* position, const Quaternionf* rotation,
                                                         int group)
    {
        CheckMainThread("INTERNAL_CALL_Instantiate");
        Object& native = InstanceOrRaise<Object>(prefab);
        const Vector3f at = position != nullptr ? *position : Vector3f(0, 0, 0);
        const Quaternionf turned = rotation != nullptr ? *rotation : Quaternionf::identity();
        return Scripting::ScriptingWrapperFor(GetNetworkManager().Instantiate(native, at, turned, group));
    }

    void Network_CUSTOM_INTERNAL_CALL_Destroy(const ScriptViewID* id)
    {
        CheckMainThread("INTERNAL_CALL_Destroy");
        GetNetworkManager().DestroyDelayed(FromScript(id));
    }

    MonoString* Network_Get_Custom_PropIncomingPassword()
    {
        CheckMainThread("get_incomingPassword");
        return NewString(GetNetworkManager().GetIncomingPassword());
    }

    void Network_Set_Custom_PropIncomingPassword(MonoString* value)
    {
        CheckMainThread("set_incomingPassword");
        GetNetworkManager().SetIncomingPassword(Text(value));
    }

    int Network_CUSTOM_Internal_ConnectToSingleIP(MonoString* ip, int remotePort, int localPort, MonoString* password)
    {
        CheckMainThread("Internal_ConnectToSingleIP");
        return GetNetworkManager().Connect(Text(ip), remotePort, localPort, Text(password));
    }

    int Network_CUSTOM_Internal_ConnectToIPs(MonoArray* ips, int remotePort, int localPort, MonoString* password)
    {
        CheckMainThread("Internal_ConnectToIPs");
        std::vector<std::string> hosts;
        const uint32_t count = ips != nullptr ? scripting_array_length_safe(ips) : 0;
        hosts.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            hosts.push_back(Text(*Scripting::GetScriptingArrayStringElementImpl(ips, i)));
        return GetNetworkManager().Connect(hosts, remotePort, localPort, Text(password));
    }

    int Network_CUSTOM_Internal_ConnectToGuid(MonoString* guid, MonoString* password)
    {
        CheckMainThread("Internal_ConnectToGuid");
        // A GUID is its decimal text; anything else reads as the unassigned 0.
        const std::string text = Text(guid);
        char* end = nullptr;
        uint64_t value = std::strtoull(text.c_str(), &end, 10);
        if (text.empty() || end == nullptr || *end != '\0')
            value = 0;
        return GetNetworkManager().ConnectByGuid(value, 0, Text(password));
    }

    void Network_CUSTOM_Disconnect(int timeout)
    {
        CheckMainThread("Disconnect");
        GetNetworkManager().Disconnect(unsigned(timeout), true);
    }

    MonoArray* Network_Get_Custom_PropConnections()
    {
        CheckMainThread("get_connections");
        const std::vector<int> players = GetNetworkManager().GetConnections();
        MonoArray* array = scripting_array_new(GetCoreScriptingClasses().networkPlayer, sizeof(int), uint32_t(players.size()));
        for (uint32_t i = 0; i < players.size(); ++i)
            *static_cast<int*>(scripting_array_element_ptr(array, i, sizeof(int))) = players[i];
        return array;
    }

    unsigned char Network_CUSTOM_HavePublicAddress()
    {
        CheckMainThread("HavePublicAddress");
        return ToBool(CheckForPublicAddress());
    }

    // ---- Network: players, time and pings

    void Network_CUSTOM_Internal_GetTime(double* time)
    {
        CheckMainThread("Internal_GetTime");
        if (time != nullptr)
            *time = GetNetworkManager().GetTime();
    }

    // ---- Network: groups and the message queue

    void Network_CUSTOM_Internal_SetSendingGlobal(int group, unsigned char enabled)
    {
        CheckMainThread("Internal_SetSendingGlobal");
        GetNetworkManager().SetSendingGroupEnabled(group, Flag(enabled));
    }

    void Network_CUSTOM_Internal_SetSendingSpecific(int player, int group, unsigned char enabled)
    {
        CheckMainThread("Internal_SetSendingSpecific");
        GetNetworkManager().SetSendingGroupEnabled(player, group, Flag(enabled));
    }

    void Network_CUSTOM_INTERNAL_CALL_Internal_RemoveRPCs(int player, ScriptViewID* viewID, unsigned groupMask)
    {
        CheckMainThread("INTERNAL_CALL_Internal_RemoveRPCs");
        GetNetworkManager().RemoveRPCs(player, FromScript(viewID), groupMask);
    }

    // ---- Network: facilitator, connection tester and proxy

    MonoString* Network_Get_Custom_PropNatFacilitatorIP()
    {
        CheckMainThread("get_natFacilitatorIP");
        return NewString(GetNetworkManager().GetFacilitatorAddress(true).ToString(true));
    }

    void Network_Set_Custom_PropNatFacilitatorIP(MonoString* value)
    {
        CheckMainThread("set_natFacilitatorIP");
        NetworkManager& manager = GetNetworkManager();
        manager.SetFacilitatorAddress(
            WithAddressText(manager.GetFacilitatorAddress(false), value, "Network.natFacilitatorIP"));
    }

    int Network_Get_Custom_PropNatFacilitatorPort()
    {
        CheckMainThread("get_natFacilitatorPort");
        return GetNetworkManager().GetFacilitatorAddress(true).port;
    }

    void Network_Set_Custom_PropNatFacilitatorPort(int value)
    {
        CheckMainThread("set_natFacilitatorPort");
        NetworkManager& manager = GetNetworkManager();
        manager.SetFacilitatorAddress(WithPort(manager.GetFacilitatorAddress(false), value));
    }

    int Network_CUSTOM_TestConnection(unsigned char forceTest)
    {
        CheckMainThread("TestConnection");
        return GetNetworkManager().TestConnection(false, Flag(forceTest));
    }

    int Network_CUSTOM_TestConnectionNAT(unsigned char forceTest)
    {
        CheckMainThread("TestConnectionNAT");
        return GetNetworkManager().TestConnection(true, Flag(forceTest));
    }

    MonoString* Network_Get_Custom_PropConnectionTesterIP()
    {
        CheckMainThread("get_connectionTesterIP");
        return NewString(GetNetworkManager().GetConnTesterAddress().ToString(false));
    }

    void Network_Set_Custom_PropConnectionTesterIP(MonoString* value)
    {
        CheckMainThread("set_connectionTesterIP");
        NetworkManager& manager = GetNetworkManager();
        manager.SetConnTesterAddress(
            WithAddressText(manager.GetConnTesterAddress(), value, "Network.connectionTesterIP"));
    }

    int Network_Get_Custom_PropConnectionTesterPort()
    {
        CheckMainThread("get_connectionTesterPort");
        return GetNetworkManager().GetConnTesterAddress().port;
    }

    void Network_Set_Custom_PropConnectionTesterPort(int value)
    {
        CheckMainThread("set_connectionTesterPort");
        NetworkManager& manager = GetNetworkManager();
        manager.SetConnTesterAddress(WithPort(manager.GetConnTesterAddress(), value));
    }

    MonoString* Network_Get_Custom_PropProxyIP()
    {
        CheckMainThread("get_proxyIP");
        return NewString(GetNetworkManager().GetProxyAddress().ToString(false));
    }

    void Network_Set_Custom_PropProxyIP(MonoString* value)
    {
        CheckMainThread("set_proxyIP");
        NetworkManager& manager = GetNetworkManager();
        manager.SetProxyAddress(WithAddressText(manager.GetProxyAddress(), value, "Network.proxyIP"));
    }

    int Network_Get_Custom_PropProxyPort()
    {
        CheckMainThread("get_proxyPort");
        return GetNetworkManager().GetProxyAddress().port;
    }

    void Network_Set_Custom_PropProxyPort(int value)
    {
        CheckMainThread("set_proxyPort");
        NetworkManager& manager = GetNetworkManager();
        manager.SetProxyAddress(WithPort(manager.GetProxyAddress(), value));
    }

    MonoString* Network_Get_Custom_PropProxyPassword()
    {
        CheckMainThread("get_proxyPassword");
        return NewString(GetNetworkManager().GetProxyPassword());
    }

    void Network_Set_Custom_PropProxyPassword(MonoString* value)
    {
        CheckMainThread("set_proxyPassword");
        GetNetworkManager().SetProxyPassword(Text(value));
    }

    // ---- NetworkPlayer

    MonoString* NetworkPlayer_CUSTOM_Internal_GetIPAddress(int player)
    {
        CheckMainThread("Internal_GetIPAddress");
        return NewString(GetNetworkManager().GetIPAddress(player));
    }

    int NetworkPlayer_CUSTOM_Internal_GetPort(int player)
    {
        CheckMainThread("Internal_GetPort");
        return GetNetworkManager().GetPort(player);
    }

    MonoString* NetworkPlayer_CUSTOM_Internal_GetGUID(int player)
    {
        CheckMainThread("Internal_GetGUID");
        return NewString(GetNetworkManager().GetGUID(player));
    }

    MonoString* NetworkPlayer_CUSTOM_Internal_GetExternalIP()
    {
        CheckMainThread("Internal_GetExternalIP");
        return NewString(GetNetworkManager().GetExternalIP());
    }

    MonoString* NetworkPlayer_CUSTOM_Internal_GetLocalIP()
    {
        CheckMainThread("Internal_GetLocalIP");
        return NewString(GetLocalIP());
    }

    int NetworkPlayer_CUSTOM_Internal_GetLocalPort()
    {
        CheckMainThread("Internal_GetLocalPort");
        return GetNetworkManager().GetPort();
    }

    MonoString* NetworkPlayer_CUSTOM_Internal_GetLocalGUID()
    {
        CheckMainThread("Internal_GetLocalGUID");
        return NewString(GetNetworkManager().GetGUID());
    }

    // ---- NetworkViewID

    void NetworkViewID_CUSTOM_INTERNAL_get_unassigned(ScriptViewID* out)
    {
        CheckMainThread("INTERNAL_get_unassigned");
        ToScript(NetworkViewID::GetUnassignedViewID(), out);
    }

    unsigned char NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_IsMine(const ScriptViewID* id)
    {
        CheckMainThread("INTERNAL_CALL_Internal_IsMine");
        const NetworkManager& manager = GetNetworkManager();
        return ToBool(manager.GetViewIDAllocator().FindOwner(FromScript(id)) == manager.GetPlayerID());
    }

    void NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_GetOwner(const ScriptViewID* id, int* player)
    {
        CheckMainThread("INTERNAL_CALL_Internal_GetOwner");
        if (player != nullptr)
            *player = GetNetworkManager().GetViewIDAllocator().FindOwner(FromScript(id));
    }

    MonoString* NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_GetString(const ScriptViewID* id)
    {
        CheckMainThread("INTERNAL_CALL_Internal_GetString");
        return NewString(FromScript(id).ToString());
    }

    unsigned char NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_Compare(const ScriptViewID* one, const ScriptViewID* two)
    {
        CheckMainThread("INTERNAL_CALL_Internal_Compare");
        return ToBool(FromScript(one) == FromScript(two));
    }

    // ---- Ping: the script object owns one reference through its first field.

    Ping* PingOf(MonoObject* self) { return IntPtrFieldOf<Ping>(self); }

    void Ping_CUSTOM__ctor(MonoObject* self, MonoString* address)
    {
        CheckMainThread(".ctor");
        if (self == nullptr)
            Scripting::RaiseNullExceptionObject(self);
        Ping* ping = new Ping(Text(address));
        Ping* previous = static_cast<Ping*>(Scripting::ExchangeIntPtrField(Scripting::IntPtrFieldSlot(self), ping));
        if (previous != nullptr)
            previous->Release();
        GetNetworkManager().PingWrapper(ping);
    }

    // No thread check: the finalizer calls it on its own thread.
    void Ping_CUSTOM_DestroyPing(MonoObject* self)
    {
        if (Ping* ping = TakeIntPtrField<Ping>(self))
            ping->Release();
    }

    unsigned char Ping_Get_Custom_PropIsDone(MonoObject* self)
    {
        CheckMainThread("get_isDone");
        Ping* ping = PingOf(self);
        return ToBool(ping != nullptr && ping->GetIsDone());
    }

    // A destroyed ping has no result: -1 and "" as a running one would say.
    int Ping_Get_Custom_PropTime(MonoObject* self)
    {
        CheckMainThread("get_time");
        Ping* ping = PingOf(self);
        return ping != nullptr ? ping->GetTime() : -1;
    }

    MonoString* Ping_Get_Custom_PropIp(MonoObject* self)
    {
        CheckMainThread("get_ip");
        Ping* ping = PingOf(self);
        return NewString(ping != nullptr ? ping->GetIP() : std::string());
    }

    // ---- NetworkView: a null or destroyed view raises an empty
    // NullReferenceException.

    void NetworkView_CUSTOM_Internal_RPC(MonoObject* view, MonoString* name, int mode, MonoArray* args)
    {
        CheckMainThread("Internal_RPC");
        InstanceOrRaise<NetworkView>(view).RPCCall(Text(name), mode, args);
    }

    void NetworkView_CUSTOM_Internal_RPC_Target(MonoObject* view, MonoString* name, int target, MonoArray* args)
    {
        CheckMainThread("Internal_RPC_Target");
        InstanceOrRaise<NetworkView>(view).RPCCallSpecificTarget(Text(name), target, args);
    }

    void NetworkView_CUSTOM_Internal_GetViewID(MonoObject* self, ScriptViewID* out)
    {
        CheckMainThread("Internal_GetViewID");
        ToScript(InstanceOrRaise<NetworkView>(self).GetViewID(), out);
    }

    void NetworkView_CUSTOM_INTERNAL_CALL_Internal_SetViewID(MonoObject* view, ScriptViewID* viewID)
    {
        CheckMainThread("INTERNAL_CALL_Internal_SetViewID");
        InstanceOrRaise<NetworkView>(view).SetViewID(FromScript(viewID));
    }

    int NetworkView_Get_Custom_PropGroup(MonoObject* self)
    {
        CheckMainThread("get_group");
        return int(InstanceOrRaise<NetworkView>(self).GetGroup());
    }

    void NetworkView_Set_Custom_PropGroup(MonoObject* self, int group)
    {
        CheckMainThread("set_group");
        InstanceOrRaise<NetworkView>(self).SetGroup(unsigned(group));
    }

    MonoObject* NetworkView_CUSTOM_INTERNAL_CALL_Find(ScriptViewID* viewID)
    {
        CheckMainThread("INTERNAL_CALL_Find");
        return Scripting::ScriptingWrapperFor(FindNetworkView(GetNetworkManager(), FromScript(viewID)));
    }

    // ---- BitStream: usable only inside the serialization callback that
    // handed it over; outside it the packer pointer is null.

    BitstreamPacker& PackerOf(MonoObject* self)
    {
        BitstreamPacker* packer = IntPtrFieldOf<BitstreamPacker>(self);
        if (packer == nullptr)
            Scripting::RaiseNullException("CHECK_PTR");
        return *packer;
    }

    void BitStream_CUSTOM_Serializeb(MonoObject* self, int* value)
    {
        CheckMainThread("Serializeb");
        BitstreamPacker& packer = PackerOf(self);
        bool flag = *value != 0;
        packer.Serialize(flag);
        *value = flag ? 1 : 0;
    }

    // Only the low byte of the character travels; reading keeps the high one.
    void BitStream_CUSTOM_Serializec(MonoObject* self, uint16_t* value)
    {
        CheckMainThread("Serializec");
        BitstreamPacker& packer = PackerOf(self);
        unsigned char low = static_cast<unsigned char>(*value & 0xFF);
        packer.Serialize(low);
        *value = static_cast<uint16_t>((*value & 0xFF00) | low);
    }

    void BitStream_CUSTOM_Serializes(MonoObject* self, short* value)
    {
        CheckMainThread("Serializes");
        PackerOf(self).Serialize(*value);
    }

    void BitStream_CUSTOM_Serializei(MonoObject* self, int* value)
    {
        CheckMainThread("Serializei");
        BitstreamPacker& packer = PackerOf(self);
        unsigned int bits = static_cast<unsigned int>(*value);
        packer.Serialize(bits);
        *value = static_cast<int>(bits);
    }

    void BitStream_CUSTOM_Serializef(MonoObject* self, float* value, float maxDelta)
    {
        CheckMainThread("Serializef");
        PackerOf(self).Serialize(*value, maxDelta);
    }

    void BitStream_CUSTOM_INTERNAL_CALL_Serializeq(MonoObject* self, Quaternionf* value, float maxDelta)
    {
        CheckMainThread("INTERNAL_CALL_Serializeq");
        PackerOf(self).Serialize(*value, maxDelta);
    }

    void BitStream_CUSTOM_INTERNAL_CALL_Serializev(MonoObject* self, Vector3f* value, float maxDelta)
    {
        CheckMainThread("INTERNAL_CALL_Serializev");
        PackerOf(self).Serialize(*value, maxDelta);
    }

    void BitStream_CUSTOM_INTERNAL_CALL_Serializen(MonoObject* self, ScriptViewID* value)
    {
        CheckMainThread("INTERNAL_CALL_Serializen");
        BitstreamPacker& packer = PackerOf(self);
        NetworkViewID id = FromScript(value);
        packer.Serialize(id);
        ToScript(id, value);
    }

    unsigned char BitStream_Get_Custom_PropIsReading(MonoObject* self)
    {
        CheckMainThread("get_isReading");
        return ToBool(PackerOf(self).IsReading());
    }

    unsigned char BitStream_Get_Custom_PropIsWriting(MonoObject* self)
    {
        CheckMainThread("get_isWriting");
        return ToBool(PackerOf(self).IsWriting());
    }

    void BitStream_CUSTOM_Serialize(MonoObject* self, MonoString** value)
    {
        CheckMainThread("Serialize");
        BitstreamPacker& packer = PackerOf(self);
        if (packer.IsReading())
        {
            std::string text;
            packer.Serialize(text);
            MonoString* read = NewString(text);
            mono_gc_wbarrier_generic_store(value, reinterpret_cast<MonoObject*>(read));
            return;
        }
        std::string text = Text(*value);
        packer.Serialize(text);
    }

    // ---- MasterServer

    MonoString* MasterServer_Get_Custom_PropIpAddress()
    {
        CheckMainThread("get_ipAddress");
        return NewString(GetMasterServerInterface().GetMasterServerAddress().ToString(false));
    }

    void MasterServer_Set_Custom_PropIpAddress(MonoString* value)
    {
        CheckMainThread("set_ipAddress");
        MasterServerInterface& master = GetMasterServerInterface();
        master.SetMasterServerAddress(
            WithAddressText(master.GetMasterServerAddress(), value, "MasterServer.ipAddress"));
    }

    void MasterServer_Set_Custom_PropPort(int value)
    {
        CheckMainThread("set_port");
        GetMasterServerInterface().SetMasterServerPort(value & 0xFFFF);
    }

    void MasterServer_CUSTOM_RequestHostList(MonoString* gameType)
    {
        CheckMainThread("RequestHostList");
        GetMasterServerInterface().QueryHostList(Text(gameType));
    }

    // The HostData fields by name: the layout is the managed class's.
    struct HostDataFields
    {
        uint32_t nat, gameType, gameName, connectedPlayers, playerLimit, ip, port, passwordProtected, comment, guid;
    };

    uint32_t OffsetOf(MonoClass* klass, const char* name)
    {
        MonoClassField* field = scripting_class_get_field_from_name(klass, name);
        return field != nullptr ? scripting_field_get_offset(field) : 0;
    }

    HostDataFields HostDataLayout(MonoClass* klass)
    {
        return HostDataFields{OffsetOf(klass, "m_Nat"),          OffsetOf(klass, "m_GameType"), OffsetOf(klass, "m_GameName"),
                              OffsetOf(klass, "m_ConnectedPlayers"), OffsetOf(klass, "m_PlayerLimit"), OffsetOf(klass, "m_IP"),
                              OffsetOf(klass, "m_Port"),         OffsetOf(klass, "m_PasswordProtected"),
                              OffsetOf(klass, "m_Comment"),      OffsetOf(klass, "m_GUID")};
    }

    void SetInt(MonoObject* object, uint32_t offset, int value)
    {
        if (offset != 0)
            std::memcpy(reinterpret_cast<char*>(object) + offset, &value, sizeof(value));
    }

    void SetReference(MonoObject* object, uint32_t offset, void* value)
    {
        if (offset != 0)
            scripting_gc_wbarrier_set_field(object, reinterpret_cast<char*>(object) + offset, static_cast<MonoObject*>(value));
    }

    MonoObject* NewHostData(MonoClass* klass, const HostDataFields& fields, const HostData& host)
    {
        MonoObject* object = scripting_object_new(klass);
        SetInt(object, fields.nat, host.useNat);
        SetReference(object, fields.gameType, NewString(host.gameType));
        SetReference(object, fields.gameName, NewString(host.gameName));
        SetInt(object, fields.connectedPlayers, host.connectedPlayers);
        SetInt(object, fields.playerLimit, host.playerLimit);
        MonoArray* ips = scripting_array_new(mono_get_string_class(), sizeof(MonoString*), uint32_t(host.ip.size()));
        for (uint32_t i = 0; i < host.ip.size(); ++i)
            mono_array_setref(ips, i, NewString(host.ip[i]));
        SetReference(object, fields.ip, ips);
        SetInt(object, fields.port, host.port);
        SetInt(object, fields.passwordProtected, host.passwordProtected ? 1 : 0);
        SetReference(object, fields.comment, NewString(host.comment));
        SetReference(object, fields.guid, NewString(host.guid));
        return object;
    }

    MonoArray* MasterServer_CUSTOM_PollHostList()
    {
        CheckMainThread("PollHostList");
        const std::vector<HostData> hosts = GetMasterServerInterface().PollHostList();
        MonoClass* klass = GetCoreScriptingClasses().hostData;
        const HostDataFields fields = HostDataLayout(klass);
        MonoArray* array = scripting_array_new(klass, sizeof(MonoObject*), uint32_t(hosts.size()));
        for (uint32_t i = 0; i < hosts.size(); ++i)
            Scripting::SetScriptingArrayObjectElementImpl(array, i, NewHostData(klass, fields, hosts[i]));
        return array;
    }

    void MasterServer_CUSTOM_RegisterHost(MonoString* gameType, MonoString* gameName, MonoString* comment)
    {
        CheckMainThread("RegisterHost");
        GetMasterServerInterface().RegisterHost(Text(gameType), Text(gameName), Text(comment));
    }

    // ---- NetworkMessageInfo

    MonoObject* NetworkMessageInfo_CUSTOM_NullNetworkView(void*)
    {
        CheckMainThread("NullNetworkView");
        return nullptr;
    }

    // In the registration order of the classes.
    const ICallEntry s_Networking_Icalls[] = {
        NORVO_ICALL("NorvoEngine.NetworkPlayer::Internal_GetIPAddress", NetworkPlayer_CUSTOM_Internal_GetIPAddress),
        NORVO_ICALL("NorvoEngine.NetworkPlayer::Internal_GetPort", NetworkPlayer_CUSTOM_Internal_GetPort),
        NORVO_ICALL("NorvoEngine.NetworkPlayer::Internal_GetGUID", NetworkPlayer_CUSTOM_Internal_GetGUID),
        NORVO_ICALL("NorvoEngine.NetworkPlayer::Internal_GetExternalIP", NetworkPlayer_CUSTOM_Internal_GetExternalIP),
        NORVO_ICALL_OF("NorvoEngine.NetworkPlayer::Internal_GetExternalPort",
                       bindings::Invoke<&NetworkManager::GetExternalPort, &GetNetworkManager>),
        NORVO_ICALL("NorvoEngine.NetworkPlayer::Internal_GetLocalIP", NetworkPlayer_CUSTOM_Internal_GetLocalIP),
        NORVO_ICALL("NorvoEngine.NetworkPlayer::Internal_GetLocalPort", NetworkPlayer_CUSTOM_Internal_GetLocalPort),
        NORVO_ICALL_OF("NorvoEngine.NetworkPlayer::Internal_GetPlayerIndex",
                       bindings::Invoke<&NetworkManager::GetPlayerID, &GetNetworkManager>),
        NORVO_ICALL("NorvoEngine.NetworkPlayer::Internal_GetLocalGUID", NetworkPlayer_CUSTOM_Internal_GetLocalGUID),
        NORVO_ICALL("NorvoEngine.NetworkViewID::INTERNAL_get_unassigned", NetworkViewID_CUSTOM_INTERNAL_get_unassigned),
        NORVO_ICALL("NorvoEngine.NetworkViewID::INTERNAL_CALL_Internal_IsMine",
                    NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_IsMine),
        NORVO_ICALL("NorvoEngine.NetworkViewID::INTERNAL_CALL_Internal_GetOwner",
                    NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_GetOwner),
        NORVO_ICALL("NorvoEngine.NetworkViewID::INTERNAL_CALL_Internal_GetString",
                    NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_GetString),
        NORVO_ICALL("NorvoEngine.NetworkViewID::INTERNAL_CALL_Internal_Compare",
                    NetworkViewID_CUSTOM_INTERNAL_CALL_Internal_Compare),
        NORVO_ICALL("NorvoEngine.Ping::.ctor", Ping_CUSTOM__ctor),
        NORVO_ICALL("NorvoEngine.Ping::DestroyPing", Ping_CUSTOM_DestroyPing),
        NORVO_ICALL("NorvoEngine.Ping::get_isDone", Ping_Get_Custom_PropIsDone),
        NORVO_ICALL("NorvoEngine.Ping::get_time", Ping_Get_Custom_PropTime),
        NORVO_ICALL("NorvoEngine.Ping::get_ip", Ping_Get_Custom_PropIp),
        NORVO_ICALL("NorvoEngine.NetworkView::Internal_RPC", NetworkView_CUSTOM_Internal_RPC),
        NORVO_ICALL("NorvoEngine.NetworkView::Internal_RPC_Target", NetworkView_CUSTOM_Internal_RPC_Target),
        NORVO_ICALL_OF("NorvoEngine.NetworkView::get_observed", Get<&NetworkView::GetObserved>),
        NORVO_ICALL_OF("NorvoEngine.NetworkView::set_observed", Set<&NetworkView::SetObserved>),
        NORVO_ICALL_OF("NorvoEngine.NetworkView::get_stateSynchronization", Get<&NetworkView::GetStateSynchronization>),
        NORVO_ICALL_OF("NorvoEngine.NetworkView::set_stateSynchronization", Set<&NetworkView::SetStateSynchronization>),
        NORVO_ICALL("NorvoEngine.NetworkView::Internal_GetViewID", NetworkView_CUSTOM_Internal_GetViewID),
        NORVO_ICALL("NorvoEngine.NetworkView::INTERNAL_CALL_Internal_SetViewID",
                    NetworkView_CUSTOM_INTERNAL_CALL_Internal_SetViewID),
        NORVO_ICALL("NorvoEngine.NetworkView::get_group", NetworkView_Get_Custom_PropGroup),
        NORVO_ICALL("NorvoEngine.NetworkView::set_group", NetworkView_Set_Custom_PropGroup),
        NORVO_ICALL_OF("NorvoEngine.NetworkView::SetScope", Invoke<&NetworkView::SetPlayerScope>),
        NORVO_ICALL("NorvoEngine.NetworkView::INTERNAL_CALL_Find", NetworkView_CUSTOM_INTERNAL_CALL_Find),
        NORVO_ICALL_OF("NorvoEngine.Network::InitializeServer",
                       bindings::Invoke<&NetworkManager::InitializeServer, &GetNetworkManager>),
        NORVO_ICALL("NorvoEngine.Network::Internal_InitializeServerDeprecated",
                    Network_CUSTOM_Internal_InitializeServerDeprecated),
        NORVO_ICALL_OF("NorvoEngine.Network::InitializeSecurity",
                       bindings::Invoke<&NetworkManager::InitializeSecurity, &GetNetworkManager>),
        NORVO_ICALL("NorvoEngine.Network::get_incomingPassword", Network_Get_Custom_PropIncomingPassword),
        NORVO_ICALL("NorvoEngine.Network::set_incomingPassword", Network_Set_Custom_PropIncomingPassword),
        NORVO_ICALL("NorvoEngine.Network::Internal_ConnectToSingleIP", Network_CUSTOM_Internal_ConnectToSingleIP),
        NORVO_ICALL("NorvoEngine.Network::Internal_ConnectToIPs", Network_CUSTOM_Internal_ConnectToIPs),
        NORVO_ICALL("NorvoEngine.Network::Internal_ConnectToGuid", Network_CUSTOM_Internal_ConnectToGuid),
        NORVO_ICALL("NorvoEngine.Network::Disconnect", Network_CUSTOM_Disconnect),
        NORVO_ICALL_OF("NorvoEngine.Network::CloseConnection",
                       bindings::Invoke<&NetworkManager::CloseConnection, &GetNetworkManager>),
        NORVO_ICALL("NorvoEngine.Network::get_connections", Network_Get_Custom_PropConnections),
        NORVO_ICALL_OF("NorvoEngine.Network::get_maxConnections",
                       bindings::Get<&NetworkManager::GetMaxConnections, &GetNetworkManager>),
        NORVO_ICALL_OF("NorvoEngine.Network::set_maxConnections",
                       bindings::Set<&NetworkManager::SetMaxConnections, &GetNetworkManager>),
        NORVO_ICALL_OF("NorvoEngine.Network::get_isClient",
                       bindings::Get<&NetworkManager::IsClient, &GetNetworkManager>),
        NORVO_ICALL_OF("NorvoEngine.Network::get_isServer",
                       bindings::Get<&NetworkManager::IsServer, &GetNetworkManager>),
        NORVO_ICALL_OF("NorvoEngine.Network::get_peerType",
                       bindings::Get<&NetworkManager::GetPeerType, &GetNetworkManager>),
        NORVO_ICALL_OF("NorvoEngine.Network::get_logLevel",
                       bindings::Get<&NetworkManager::GetDebugLevel, &GetNetworkManager>),
        NORVO_ICALL_OF("NorvoEngine.Network::set_logLevel",
                       bindings::Set<&NetworkManager::SetDebugLevel, &GetNetworkManager>),
        NORVO_ICALL("NorvoEngine.Network::HavePublicAddress", Network_CUSTOM_HavePublicAddress),
        NORVO_ICALL_OF("NorvoEngine.Network::Internal_GetPlayer",
                       bindings::Invoke<&NetworkManager::GetPlayerID, &GetNetworkManager>),
        NORVO_ICALL_OF("NorvoEngine.Network::GetLastPing",
                       bindings::Invoke<&NetworkManager::GetLastPing, &GetNetworkManager>),
        NORVO_ICALL_OF("NorvoEngine.Network::GetAveragePing",
                       bindings::Invoke<&NetworkManager::GetAveragePing, &GetNetworkManager>),
        NORVO_ICALL("NorvoEngine.Network::Internal_GetTime", Network_CUSTOM_Internal_GetTime),
        NORVO_ICALL_OF("NorvoEngine.Network::get_sendRate",
                       bindings::Get<&NetworkManager::GetSendRate, &GetNetworkManager>),
        NORVO_ICALL_OF("NorvoEngine.Network::set_sendRate",
                       bindings::Set<&NetworkManager::SetSendRate, &GetNetworkManager>),
        NORVO_ICALL_OF("NorvoEngine.Network::get_isMessageQueueRunning",
                       bindings::Get<&NetworkManager::GetMessageQueueRunning, &GetNetworkManager>),
        NORVO_ICALL_OF("NorvoEngine.Network::set_isMessageQueueRunning",
                       bindings::Set<&NetworkManager::SetMessageQueueRunning, &GetNetworkManager>),
        NORVO_ICALL_OF("NorvoEngine.Network::SetReceivingEnabled",
                       bindings::Invoke<&NetworkManager::SetReceivingGroupEnabled, &GetNetworkManager>),
        NORVO_ICALL("NorvoEngine.Network::Internal_SetSendingGlobal", Network_CUSTOM_Internal_SetSendingGlobal),
        NORVO_ICALL("NorvoEngine.Network::Internal_SetSendingSpecific", Network_CUSTOM_Internal_SetSendingSpecific),
        NORVO_ICALL("NorvoEngine.Network::Internal_AllocateViewID", Network_CUSTOM_Internal_AllocateViewID),
        NORVO_ICALL("NorvoEngine.Network::INTERNAL_CALL_Internal_RemoveRPCs",
                    Network_CUSTOM_INTERNAL_CALL_Internal_RemoveRPCs),
        NORVO_ICALL_OF("NorvoEngine.Network::get_minimumAllocatableViewIDs",
                       bindings::Get<&NetworkManager::GetMinimumViewIDs, &GetNetworkManager>),
        NORVO_ICALL_OF("NorvoEngine.Network::set_minimumAllocatableViewIDs",
                       bindings::Set<&NetworkManager::SetMinimumAllocatableViewIDs, &GetNetworkManager>),
        NORVO_ICALL("NorvoEngine.Network::INTERNAL_CALL_Instantiate", Network_CUSTOM_INTERNAL_CALL_Instantiate),
        NORVO_ICALL("NorvoEngine.Network::INTERNAL_CALL_Destroy", Network_CUSTOM_INTERNAL_CALL_Destroy),
        NORVO_ICALL_OF("NorvoEngine.Network::DestroyPlayerObjects",
                       bindings::Invoke<&NetworkManager::DestroyPlayerObjects, &GetNetworkManager>),
        NORVO_ICALL_OF("NorvoEngine.Network::SetLevelPrefix",
                       bindings::Invoke<&NetworkManager::SetLevelPrefix, &GetNetworkManager>),
        NORVO_ICALL_OF("NorvoEngine.Network::get_useNat",
                       bindings::Get<&NetworkManager::GetUseNat, &GetNetworkManager>),
        NORVO_ICALL_OF("NorvoEngine.Network::set_useNat",
                       bindings::Set<&NetworkManager::SetUseNat, &GetNetworkManager>),
        NORVO_ICALL("NorvoEngine.Network::get_natFacilitatorIP", Network_Get_Custom_PropNatFacilitatorIP),
        NORVO_ICALL("NorvoEngine.Network::set_natFacilitatorIP", Network_Set_Custom_PropNatFacilitatorIP),
        NORVO_ICALL("NorvoEngine.Network::get_natFacilitatorPort", Network_Get_Custom_PropNatFacilitatorPort),
        NORVO_ICALL("NorvoEngine.Network::set_natFacilitatorPort", Network_Set_Custom_PropNatFacilitatorPort),
        NORVO_ICALL("NorvoEngine.Network::TestConnection", Network_CUSTOM_TestConnection),
        NORVO_ICALL("NorvoEngine.Network::TestConnectionNAT", Network_CUSTOM_TestConnectionNAT),
        NORVO_ICALL("NorvoEngine.Network::get_connectionTesterIP", Network_Get_Custom_PropConnectionTesterIP),
        NORVO_ICALL("NorvoEngine.Network::set_connectionTesterIP", Network_Set_Custom_PropConnectionTesterIP),
        NORVO_ICALL("NorvoEngine.Network::get_connectionTesterPort", Network_Get_Custom_PropConnectionTesterPort),
        NORVO_ICALL("NorvoEngine.Network::set_connectionTesterPort", Network_Set_Custom_PropConnectionTesterPort),
        NORVO_ICALL("NorvoEngine.Network::get_proxyIP", Network_Get_Custom_PropProxyIP),
        NORVO_ICALL("NorvoEngine.Network::set_proxyIP", Network_Set_Custom_PropProxyIP),
        NORVO_ICALL("NorvoEngine.Network::get_proxyPort", Network_Get_Custom_PropProxyPort),
        NORVO_ICALL("NorvoEngine.Network::set_proxyPort", Network_Set_Custom_PropProxyPort),
        NORVO_ICALL_OF("NorvoEngine.Network::get_useProxy",
                       bindings::Get<&NetworkManager::GetUseProxy, &GetNetworkManager>),
        NORVO_ICALL_OF("NorvoEngine.Network::set_useProxy",
                       bindings::Set<&NetworkManager::SetUseProxy, &GetNetworkManager>),
        NORVO_ICALL("NorvoEngine.Network::get_proxyPassword", Network_Get_Custom_PropProxyPassword),
        NORVO_ICALL("NorvoEngine.Network::set_proxyPassword", Network_Set_Custom_PropProxyPassword),
        NORVO_ICALL("NorvoEngine.BitStream::Serializeb", BitStream_CUSTOM_Serializeb),
        NORVO_ICALL("NorvoEngine.BitStream::Serializec", BitStream_CUSTOM_Serializec),
        NORVO_ICALL("NorvoEngine.BitStream::Serializes", BitStream_CUSTOM_Serializes),
        NORVO_ICALL("NorvoEngine.BitStream::Serializei", BitStream_CUSTOM_Serializei),
        NORVO_ICALL("NorvoEngine.BitStream::Serializef", BitStream_CUSTOM_Serializef),
        NORVO_ICALL("NorvoEngine.BitStream::INTERNAL_CALL_Serializeq", BitStream_CUSTOM_INTERNAL_CALL_Serializeq),
        NORVO_ICALL("NorvoEngine.BitStream::INTERNAL_CALL_Serializev", BitStream_CUSTOM_INTERNAL_CALL_Serializev),
        NORVO_ICALL("NorvoEngine.BitStream::INTERNAL_CALL_Serializen", BitStream_CUSTOM_INTERNAL_CALL_Serializen),
        NORVO_ICALL("NorvoEngine.BitStream::get_isReading", BitStream_Get_Custom_PropIsReading),
        NORVO_ICALL("NorvoEngine.BitStream::get_isWriting", BitStream_Get_Custom_PropIsWriting),
        NORVO_ICALL("NorvoEngine.BitStream::Serialize", BitStream_CUSTOM_Serialize),
        NORVO_ICALL("NorvoEngine.MasterServer::get_ipAddress", MasterServer_Get_Custom_PropIpAddress),
        NORVO_ICALL("NorvoEngine.MasterServer::set_ipAddress", MasterServer_Set_Custom_PropIpAddress),
        NORVO_ICALL_OF("NorvoEngine.MasterServer::get_port",
                       bindings::Get<&MasterServerInterface::GetMasterServerPort, &GetMasterServerInterface>),
        NORVO_ICALL("NorvoEngine.MasterServer::set_port", MasterServer_Set_Custom_PropPort),
        NORVO_ICALL("NorvoEngine.MasterServer::RequestHostList", MasterServer_CUSTOM_RequestHostList),
        NORVO_ICALL("NorvoEngine.MasterServer::PollHostList", MasterServer_CUSTOM_PollHostList),
        NORVO_ICALL("NorvoEngine.MasterServer::RegisterHost", MasterServer_CUSTOM_RegisterHost),
        NORVO_ICALL_OF("NorvoEngine.MasterServer::UnregisterHost",
                       bindings::Invoke<&MasterServerInterface::UnregisterHost, &GetMasterServerInterface>),
        NORVO_ICALL_OF("NorvoEngine.MasterServer::ClearHostList",
                       bindings::Invoke<&MasterServerInterface::ClearHostList, &GetMasterServerInterface>),
        NORVO_ICALL_OF("NorvoEngine.MasterServer::get_updateRate",
                       bindings::Get<&MasterServerInterface::GetUpdateRate, &GetMasterServerInterface>),
        NORVO_ICALL_OF("NorvoEngine.MasterServer::set_updateRate",
                       bindings::Set<&MasterServerInterface::SetUpdateRate, &GetMasterServerInterface>),
        NORVO_ICALL_OF("NorvoEngine.MasterServer::get_dedicatedServer",
                       bindings::Get<&MasterServerInterface::GetDedicatedServer, &GetMasterServerInterface>),
        NORVO_ICALL_OF("NorvoEngine.MasterServer::set_dedicatedServer",
                       bindings::Set<&MasterServerInterface::SetDedicatedServer, &GetMasterServerInterface>),
        NORVO_ICALL("NorvoEngine.NetworkMessageInfo::NullNetworkView", NetworkMessageInfo_CUSTOM_NullNetworkView),
    };
}

void ExportNetworkingBindings()
{
    RegisterICalls(s_Networking_Icalls);
}
