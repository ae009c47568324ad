// NetworkTransport's calls: the thread check, the library (raising while it
// is not started), then the library manager with the script's arguments.
// Byte arrays are used in place and checked against their sizes first; a
// raise never returns, so every check that raises comes before any string is
// converted.
#include "Runtime/Networking/Bindings/LanvoBindings.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Networking/Bindings/LanvoManager.h"
#include "Runtime/Networking/LanvoConnectionConfig.h"
#include "Runtime/Networking/LanvoUtilities.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <string>
#include <sys/socket.h>

using namespace bindings;

namespace
{
    int32_t s_NextSceneId = 1;

    constexpr int kAddressBufferSize = 255;

    Lanvo::NetLibraryManager& Library() { return LanvoManager::Get().manager; }

    // The array's storage when it holds size bytes; otherwise error 8 after
    // logging, and null.
    uint8_t* ArrayBytes(MonoArray* array, int size, uint8_t* error, const char* method)
    {
        if (array == nullptr || size < 0 || uint32_t(size) > scripting_array_length(array))
        {
            ErrorString(Format("%s: the byte array is missing or shorter than the size {%d}", method, size));
            *error = Lanvo::kNetErrWrongOperation;
            return nullptr;
        }
        return static_cast<uint8_t*>(scripting_array_element_ptr(array, 0, 1));
    }

    std::string Utf8(MonoString* text) { return text ? scripting_cpp_string_for(text) : std::string(); }

    const LanvoHostTopology* TopologyOrRaise(MonoObject* topology)
    {
        const LanvoHostTopology* native = IntPtrFieldOf<LanvoHostTopology>(topology);
        if (native == nullptr)
            Scripting::RaiseNullException("topology is not defined");
        return native;
    }

    void NT_InitWithNoParameters()
    {
        CheckMainThread("InitWithNoParameters");
        LanvoManager::InitializeClass(nullptr);
    }

    void NT_InitWithParameters(MonoObject* config)
    {
        CheckMainThread("InitWithParameters");
        LanvoManager::InitializeClass(IntPtrFieldOf<LanvoGlobalProfile>(config));
    }

    void NT_Shutdown()
    {
        CheckMainThread("Shutdown");
        LanvoManager::Cleanup();
    }

    MonoString* NT_GetAssetId(MonoObject* gameObject)
    {
        CheckMainThread("GetAssetId");
        return scripting_string_new(Lanvo::LanvoAsset::GetAssetId(NativeOf<Norvo::GameObject>(gameObject)).c_str());
    }

    void NT_AddSceneId(int id)
    {
        CheckMainThread("AddSceneId");
        if (s_NextSceneId < id)
            s_NextSceneId = id + 1;
    }

    int NT_GetNextSceneId()
    {
        CheckMainThread("GetNextSceneId");
        return s_NextSceneId++;
    }

    void NT_ConnectAsNetworkHost(int hostId, MonoString* address, int port, uint64_t network, uint64_t source, uint16_t node,
                                 uint8_t* error)
    {
        CheckMainThread("ConnectAsNetworkHost");
        Lanvo::NetLibraryManager& library = Library();
        library.ConnectAsNetworkHost(hostId, Utf8(address).c_str(), port, network, source, node, *error);
    }

    bool NT_DisconnectNetworkHost(int hostId, uint8_t* error)
    {
        CheckMainThread("DisconnectNetworkHost");
        return Library().DisconnectNetworkHost(hostId, *error);
    }

    int NT_ReceiveRelayEventFromHost(int hostId, uint8_t* error)
    {
        CheckMainThread("ReceiveRelayEventFromHost");
        return Library().PopRelayHostData(hostId, *error);
    }

    int NT_ConnectToNetworkPeer(int hostId, MonoString* address, int port, int exceptionConnectionId, int relaySlotId,
                                uint64_t network, uint64_t source, uint16_t node, int bytesPerSecond, float bucketSizeFactor,
                                uint8_t* error)
    {
        CheckMainThread("ConnectToNetworkPeer");
        Lanvo::NetLibraryManager& library = Library();
        return library.ConnectToNetworkPeer(hostId, Utf8(address).c_str(), port, exceptionConnectionId, relaySlotId, network,
                                            source, node, bytesPerSecond, bucketSizeFactor, *error);
    }

    int NT_GetCurrentRtt(int hostId, int connectionId, uint8_t* error)
    {
        CheckMainThread("GetCurrentRtt");
        return Library().GetCurrentRtt(hostId, connectionId, *error);
    }
    int NT_GetNetworkLostPacketNum(int hostId, int connectionId, uint8_t* error)
    {
        CheckMainThread("GetNetworkLostPacketNum");
        return Library().GetNetworkLostPacketNum(hostId, connectionId, *error);
    }
    int NT_GetPacketSentRate(int hostId, int connectionId, uint8_t* error)
    {
        CheckMainThread("GetPacketSentRate");
        return Library().GetPacketSentRate(hostId, connectionId, *error);
    }
    int NT_GetPacketReceivedRate(int hostId, int connectionId, uint8_t* error)
    {
        CheckMainThread("GetPacketReceivedRate");
        return Library().GetPacketReceivedRate(hostId, connectionId, *error);
    }
    int NT_GetRemotePacketReceivedRate(int hostId, int connectionId, uint8_t* error)
    {
        CheckMainThread("GetRemotePacketReceivedRate");
        return Library().GetRemotePacketReceivedRate(hostId, connectionId, *error);
    }

    MonoString* NT_GetConnectionInfo(int hostId, int connectionId, int* port, uint64_t* network, uint16_t* node, uint8_t* error)
    {
        CheckMainThread("GetConnectionInfo");
        Lanvo::NetLibraryManager& library = Library();
        char address[kAddressBufferSize] = "";
        library.GetConnectionInfo(hostId, connectionId, address, kAddressBufferSize, *port, *network, *node, *error);
        address[kAddressBufferSize - 1] = '\0';
        return scripting_string_new(address);
    }

    int NT_GetNetworkTimestamp()
    {
        CheckMainThread("GetNetworkTimestamp");
        LanvoManager::Get();
        return Lanvo::NetLibraryManager::GetNetworkTimestamp();
    }

    int NT_GetRemoteDelayTimeMS(int hostId, int connectionId, int remoteTime, uint8_t* error)
    {
        CheckMainThread("GetRemoteDelayTimeMS");
        return Library().GetRemoteDelayTimeMS(hostId, connectionId, remoteTime, *error);
    }

    bool NT_StartSendMulticast(int hostId, int channelId, MonoArray* buffer, int size, uint8_t* error)
    {
        CheckMainThread("StartSendMulticast");
        Lanvo::NetLibraryManager& library = Library();
        const uint8_t* bytes = ArrayBytes(buffer, size, error, "StartSendMulticast");
        return bytes && library.StartSendMulticast(hostId, channelId, bytes, size, *error);
    }

    bool NT_SendMulticast(int hostId, int connectionId, uint8_t* error)
    {
        CheckMainThread("SendMulticast");
        return Library().SendMulticast(hostId, connectionId, *error);
    }

    bool NT_FinishSendMulticast(int hostId, uint8_t* error)
    {
        CheckMainThread("FinishSendMulticast");
        return Library().FinishSendMulticast(hostId, *error);
    }

    int NT_GetMaxPacketSize()
    {
        CheckMainThread("GetMaxPacketSize");
        return Library().GetConfig().MaxPacketSize;
    }

    int NT_AddWsHostWrapper(MonoObject* topology, MonoString* address, int port)
    {
        CheckMainThread("AddWsHostWrapper");
        Lanvo::NetLibraryManager& library = Library();
        const LanvoHostTopology* native = TopologyOrRaise(topology);
        return library.AddWsHost(native, Utf8(address).c_str(), port);
    }

    int NT_AddWsHostWrapperWithoutIp(MonoObject* topology, int port)
    {
        CheckMainThread("AddWsHostWrapperWithoutIp");
        Lanvo::NetLibraryManager& library = Library();
        return library.AddWsHost(TopologyOrRaise(topology), nullptr, port);
    }

    int NT_AddHostWrapper(MonoObject* topology, MonoString* address, int port, int minTimeout, int maxTimeout)
    {
        CheckMainThread("AddHostWrapper");
        Lanvo::NetLibraryManager& library = Library();
        const LanvoHostTopology* native = TopologyOrRaise(topology);
        return library.AddHost(native, Utf8(address).c_str(), port, uint32_t(minTimeout), uint32_t(maxTimeout));
    }

    int NT_AddHostWrapperWithoutIp(MonoObject* topology, int port, int minTimeout, int maxTimeout)
    {
        CheckMainThread("AddHostWrapperWithoutIp");
        Lanvo::NetLibraryManager& library = Library();
        return library.AddHost(TopologyOrRaise(topology), nullptr, port, uint32_t(minTimeout), uint32_t(maxTimeout));
    }

    bool NT_GetIsStarted()
    {
        CheckMainThread("get_IsStarted");
        return LanvoManager::IsStarted();
    }

    int NT_Connect(int hostId, MonoString* address, int port, int exceptionConnectionId, uint8_t* error)
    {
        CheckMainThread("Connect");
        Lanvo::NetLibraryManager& library = Library();
        return library.Connect(hostId, Utf8(address).c_str(), port, exceptionConnectionId, *error);
    }

    int NT_ConnectEndPoint(int hostId, void* address, int length, int exceptionConnectionId, uint8_t* error)
    {
        CheckMainThread("Internal_ConnectEndPoint");
        Lanvo::NetLibraryManager& library = Library();
        // Nothing is read past what an address can hold.
        if (address == nullptr || length <= 0 || size_t(length) > sizeof(sockaddr_storage))
        {
            WarningString("Invalid sockaddr object");
            *error = Lanvo::kNetErrWrongOperation;
            return 0;
        }
        return library.ConnectSockAddr(hostId, static_cast<const sockaddr*>(address), length, exceptionConnectionId, *error);
    }

    int NT_ConnectWithSimulator(int hostId, MonoString* address, int port, int exceptionConnectionId, uint8_t* error,
                                MonoObject* config)
    {
        CheckMainThread("ConnectWithSimulator");
        Lanvo::NetLibraryManager& library = Library();
        return library.ConnectWithSimulator(hostId, Utf8(address).c_str(), port, exceptionConnectionId, *error,
                                            IntPtrFieldOf<LanvoConnectionSimulatorConfig>(config));
    }

    bool NT_Disconnect(int hostId, int connectionId, uint8_t* error)
    {
        CheckMainThread("Disconnect");
        return Library().Disconnect(hostId, connectionId, *error);
    }

    bool NT_SendWrapper(int hostId, int connectionId, int channelId, MonoArray* buffer, int size, uint8_t* error)
    {
        CheckMainThread("SendWrapper");
        Lanvo::NetLibraryManager& library = Library();
        const uint8_t* bytes = ArrayBytes(buffer, size, error, "SendWrapper");
        return bytes && library.Send(hostId, connectionId, channelId, bytes, size, *error);
    }

    int NT_Receive(int* hostId, int* connectionId, int* channelId, MonoArray* buffer, int bufferSize, int* receivedSize,
                   uint8_t* error)
    {
        CheckMainThread("Receive");
        Lanvo::NetLibraryManager& library = Library();
        uint8_t* bytes = ArrayBytes(buffer, bufferSize, error, "Receive");
        if (bytes == nullptr)
            return Lanvo::kRecNothing;
        return library.PopData(*hostId, *connectionId, *channelId, bytes, bufferSize, *receivedSize, *error);
    }

    int NT_ReceiveFromHost(int hostId, int* connectionId, int* channelId, MonoArray* buffer, int bufferSize, int* receivedSize,
                           uint8_t* error)
    {
        CheckMainThread("ReceiveFromHost");
        Lanvo::NetLibraryManager& library = Library();
        uint8_t* bytes = ArrayBytes(buffer, bufferSize, error, "ReceiveFromHost");
        if (bytes == nullptr)
            return Lanvo::kRecNothing;
        return library.PopDataFromHost(hostId, *connectionId, *channelId, bytes, bufferSize, *receivedSize, *error);
    }

    bool NT_StartBroadcastDiscovery(int hostId, int broadcastPort, int key, int version, int subversion, MonoArray* buffer,
                                    int size, int timeout, uint8_t* error)
    {
        CheckMainThread("StartBroadcastDiscovery");
        Lanvo::NetLibraryManager& library = Library();
        // No array is an empty message.
        const uint8_t* bytes = buffer == nullptr && size == 0 ? nullptr : ArrayBytes(buffer, size, error, "StartBroadcastDiscovery");
        if (bytes == nullptr && !(buffer == nullptr && size == 0))
            return false;
        return library.StartBroadcastDiscovery(hostId, broadcastPort, key, version, subversion, bytes, size, timeout, *error);
    }

    void NT_SetBroadcastCredentials(int hostId, int key, int version, int subversion, uint8_t* error)
    {
        CheckMainThread("SetBroadcastCredentials");
        Library().SetBroadcastCredentials(hostId, key, version, subversion, *error);
    }

    MonoString* NT_GetBroadcastConnectionInfo(int hostId, int* port, uint8_t* error)
    {
        CheckMainThread("GetBroadcastConnectionInfo");
        Lanvo::NetLibraryManager& library = Library();
        char address[kAddressBufferSize] = "";
        library.GetBroadcastConnectionInfo(hostId, address, kAddressBufferSize, *port, *error);
        address[kAddressBufferSize - 1] = '\0';
        return scripting_string_new(address);
    }

    int NT_GetBroadcastConnectionMessage(int hostId, MonoArray* buffer, int bufferSize, int* receivedSize, uint8_t* error)
    {
        CheckMainThread("GetBroadcastConnectionMessage");
        Lanvo::NetLibraryManager& library = Library();
        uint8_t* bytes = ArrayBytes(buffer, bufferSize, error, "GetBroadcastConnectionMessage");
        return bytes ? library.GetBroadcastConnectionMessage(hostId, bytes, bufferSize, *receivedSize, *error) : 0;
    }

    const ICallEntry kTransportCalls[] = {
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::InitWithNoParameters", NT_InitWithNoParameters),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::InitWithParameters", NT_InitWithParameters),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::Shutdown", NT_Shutdown),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::GetAssetId", NT_GetAssetId),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::AddSceneId", NT_AddSceneId),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::GetNextSceneId", NT_GetNextSceneId),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::ConnectAsNetworkHost", NT_ConnectAsNetworkHost),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::DisconnectNetworkHost", NT_DisconnectNetworkHost),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::ReceiveRelayEventFromHost", NT_ReceiveRelayEventFromHost),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::ConnectToNetworkPeer", NT_ConnectToNetworkPeer),
        NORVO_ICALL_OF("NorvoEngine.Networking.NetworkTransport::GetCurrentIncomingMessageAmount",
                       Invoke<&Lanvo::NetLibraryManager::GetCurrentIncomingMessageAmount, &Library>),
        NORVO_ICALL_OF("NorvoEngine.Networking.NetworkTransport::GetCurrentOutgoingMessageAmount",
                       Invoke<&Lanvo::NetLibraryManager::GetCurrentOutgoingMessageAmount, &Library>),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::GetCurrentRtt", NT_GetCurrentRtt),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::GetNetworkLostPacketNum", NT_GetNetworkLostPacketNum),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::GetPacketSentRate", NT_GetPacketSentRate),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::GetPacketReceivedRate", NT_GetPacketReceivedRate),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::GetRemotePacketReceivedRate",
                    NT_GetRemotePacketReceivedRate),
        NORVO_ICALL_OF("NorvoEngine.Networking.NetworkTransport::GetNetIOTimeuS",
                       Invoke<&Lanvo::NetLibraryManager::GetNetIOTimeuS, &Library>),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::GetConnectionInfo", NT_GetConnectionInfo),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::GetNetworkTimestamp", NT_GetNetworkTimestamp),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::GetRemoteDelayTimeMS", NT_GetRemoteDelayTimeMS),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::StartSendMulticast", NT_StartSendMulticast),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::SendMulticast", NT_SendMulticast),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::FinishSendMulticast", NT_FinishSendMulticast),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::GetMaxPacketSize", NT_GetMaxPacketSize),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::AddWsHostWrapper", NT_AddWsHostWrapper),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::AddWsHostWrapperWithoutIp", NT_AddWsHostWrapperWithoutIp),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::AddHostWrapper", NT_AddHostWrapper),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::AddHostWrapperWithoutIp", NT_AddHostWrapperWithoutIp),
        NORVO_ICALL_OF("NorvoEngine.Networking.NetworkTransport::RemoveHost",
                       Invoke<&Lanvo::NetLibraryManager::RemoveHost, &Library>),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::get_IsStarted", NT_GetIsStarted),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::Connect", NT_Connect),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::Internal_ConnectEndPoint", NT_ConnectEndPoint),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::ConnectWithSimulator", NT_ConnectWithSimulator),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::Disconnect", NT_Disconnect),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::SendWrapper", NT_SendWrapper),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::Receive", NT_Receive),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::ReceiveFromHost", NT_ReceiveFromHost),
        NORVO_ICALL_OF("NorvoEngine.Networking.NetworkTransport::SetPacketStat",
                       Invoke<&Lanvo::NetLibraryManager::SetPacketStat, &Library>),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::StartBroadcastDiscovery", NT_StartBroadcastDiscovery),
        NORVO_ICALL_OF("NorvoEngine.Networking.NetworkTransport::StopBroadcastDiscovery",
                       Invoke<&Lanvo::NetLibraryManager::StopBroadcastDiscovery, &Library>),
        NORVO_ICALL_OF("NorvoEngine.Networking.NetworkTransport::IsBroadcastDiscoveryRunning",
                       Invoke<&Lanvo::NetLibraryManager::IsBroadcastDiscoveryRunning, &Library>),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::SetBroadcastCredentials", NT_SetBroadcastCredentials),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::GetBroadcastConnectionInfo",
                    NT_GetBroadcastConnectionInfo),
        NORVO_ICALL("NorvoEngine.Networking.NetworkTransport::GetBroadcastConnectionMessage",
                    NT_GetBroadcastConnectionMessage),
    };
}

namespace lanvobindings
{
    const ICallEntry* TransportCalls(size_t& count)
    {
        count = sizeof(kTransportCalls) / sizeof(kTransportCalls[0]);
        return kTransportCalls;
    }
}

void ExportLanvoworkingBindings()
{
    size_t count = 0;
    const ICallEntry* configCalls = lanvobindings::ConfigCalls(count);
    for (size_t i = 0; i < count; ++i)
        RegisterICall(configCalls[i]);
    const ICallEntry* transportCalls = lanvobindings::TransportCalls(count);
    for (size_t i = 0; i < count; ++i)
        RegisterICall(transportCalls[i]);
}
