// The configuration wrappers' calls: each script object owns one native
// configuration through its pointer field and fills it one value at a time.
// A raise never returns, so nothing that needs destroying is alive then.
#include "Runtime/Networking/Bindings/LanvoBindings.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Networking/LanvoConnectionConfig.h"
#include "Runtime/Scripting/ScriptingUtility.h"

using namespace bindings;

namespace
{
    // Stores a freshly made native object, freeing the one it replaces.
    template<class T>
    void Replace(MonoObject* self, T* made)
    {
        if (self == nullptr)
        {
            delete made;
            Scripting::RaiseNullException("GetRef");
        }
        delete static_cast<T*>(Scripting::ExchangeIntPtrField(Scripting::IntPtrFieldSlot(self), made));
    }

    template<class T>
    void Dispose(MonoObject* self)
    {
        delete TakeIntPtrField<T>(self);
    }

    void SimulatorConfig_Ctor(MonoObject* self, int outMin, int outAvg, int inMin, int inAvg, float loss)
    {
        CheckMainThread(".ctor");
        Replace(self, new LanvoConnectionSimulatorConfig(outMin, outAvg, inMin, inAvg, loss));
    }

    void SimulatorConfig_Dispose(MonoObject* self) { Dispose<LanvoConnectionSimulatorConfig>(self); }

    LanvoConnectionConfig& ConfigOf(MonoObject* self) { return IntPtrFieldOrRaise<LanvoConnectionConfig>(self); }

    void ConnectionConfig_InitWrapper(MonoObject* self)
    {
        CheckMainThread("InitWrapper");
        Replace(self, new LanvoConnectionConfig());
    }

    uint8_t ConnectionConfig_AddChannel(MonoObject* self, uint8_t kind)
    {
        CheckMainThread("AddChannel");
        return ConfigOf(self).AddChannel(uint32_t(kind));
    }

    uint8_t ConnectionConfig_GetChannel(MonoObject* self, int index)
    {
        CheckMainThread("GetChannel");
        LanvoConnectionConfig& config = ConfigOf(self);
        if (index > int(config.GetChannelSize()))
            Scripting::RaiseOutOfRangeException("requested channel greater than channel size");
        return config.GetChannel(uint8_t(index));
    }

    int ConnectionConfig_GetChannelSize(MonoObject* self)
    {
        CheckMainThread("get_ChannelSize");
        return ConfigOf(self).GetChannelSize();
    }

    void ConnectionConfig_InitPacketSize(MonoObject* self, uint16_t size)
    {
        CheckMainThread("InitPacketSize");
        if (!ConfigOf(self).SetPacketSize(size))
            Scripting::RaiseOutOfRangeException("PacketSize is too small");
    }

#define LANVO_CONFIG_SETTER(Name, Type, statement)                   \
    void ConnectionConfig_##Name(MonoObject* self, Type value)       \
    {                                                                \
        CheckMainThread(#Name);                                      \
        LanvoConnectionConfig& config = ConfigOf(self);              \
        statement;                                                   \
    }

    LANVO_CONFIG_SETTER(InitFragmentSize, uint16_t, config.FragmentSize = value)
    LANVO_CONFIG_SETTER(InitResendTimeout, uint32_t, config.ResendTimeout = value)
    LANVO_CONFIG_SETTER(InitDisconnectTimeout, uint32_t, config.DisconnectTimeout = value)
    LANVO_CONFIG_SETTER(InitConnectTimeout, uint32_t, config.ConnectTimeout = value)
    LANVO_CONFIG_SETTER(InitMinUpdateTimeout, uint32_t, config.MinUpdateTimeout = value)
    LANVO_CONFIG_SETTER(InitPingTimeout, uint32_t, config.PingTimeout = value)
    LANVO_CONFIG_SETTER(InitReducedPingTimeout, uint32_t, config.ReducedPingTimeout = value)
    LANVO_CONFIG_SETTER(InitAllCostTimeout, uint32_t, config.AllCostTimeout = value)
    LANVO_CONFIG_SETTER(InitNetworkDropThreshold, uint8_t, config.NetworkDropThreshold = value)
    LANVO_CONFIG_SETTER(InitOverflowDropThreshold, uint8_t, config.OverflowDropThreshold = value)
    LANVO_CONFIG_SETTER(InitMaxConnectionAttempt, uint8_t, config.MaxConnectionAttempt = value)
    LANVO_CONFIG_SETTER(InitAckDelay, uint32_t, config.AckDelay = value)
    LANVO_CONFIG_SETTER(InitMaxCombinedReliableMessageSize, uint16_t, config.MaxCombinedReliableMessageSize = value)
    LANVO_CONFIG_SETTER(InitMaxCombinedReliableMessageCount, uint16_t, config.MaxCombinedReliableMessageCount = value)
    LANVO_CONFIG_SETTER(InitMaxSentMessageQueueSize, uint16_t, config.MaxSentMessageQueueSize = value)
    LANVO_CONFIG_SETTER(InitIsAcksLong, uint8_t, config.SetAcks(value != 0))
    LANVO_CONFIG_SETTER(InitUsePlatformSpecificProtocols, uint8_t, config.UsePlatformSpecificProtocols = value != 0 ? 1 : 0)
#undef LANVO_CONFIG_SETTER

    void ConnectionConfig_Dispose(MonoObject* self) { Dispose<LanvoConnectionConfig>(self); }

    LanvoHostTopology& TopologyOf(MonoObject* self) { return IntPtrFieldOrRaise<LanvoHostTopology>(self); }

    void HostTopology_InitWrapper(MonoObject* self, MonoObject* config, int maxDefaultConnections)
    {
        CheckMainThread("InitWrapper");
        // A missing or disposed configuration must not reach the copy.
        LanvoConnectionConfig& defaultConfig = ConfigOf(config);
        Replace(self, new LanvoHostTopology(defaultConfig, uint16_t(maxDefaultConnections)));
    }

    int HostTopology_AddSpecialConnectionConfigWrapper(MonoObject* self, MonoObject* config)
    {
        CheckMainThread("AddSpecialConnectionConfigWrapper");
        LanvoHostTopology& topology = TopologyOf(self);
        return int(topology.AddSpecialConnectionConfig(ConfigOf(config)));
    }

    void HostTopology_InitReceivedPoolSize(MonoObject* self, uint16_t pool)
    {
        CheckMainThread("InitReceivedPoolSize");
        TopologyOf(self).ReceivedPoolSize = pool;
    }

    void HostTopology_InitSentMessagePoolSize(MonoObject* self, uint16_t pool)
    {
        CheckMainThread("InitSentMessagePoolSize");
        TopologyOf(self).SentMessagePoolSize = pool;
    }

    void HostTopology_InitMessagePoolSizeGrowthFactor(MonoObject* self, float factor)
    {
        CheckMainThread("InitMessagePoolSizeGrowthFactor");
        TopologyOf(self).MessagePoolSizeGrowthFactor = factor;
    }

    void HostTopology_Dispose(MonoObject* self) { Dispose<LanvoHostTopology>(self); }

    LanvoGlobalProfile& ProfileOf(MonoObject* self) { return IntPtrFieldOrRaise<LanvoGlobalProfile>(self); }

    void GlobalConfig_InitWrapper(MonoObject* self)
    {
        CheckMainThread("InitWrapper");
        Replace(self, new LanvoGlobalProfile());
    }

#define LANVO_PROFILE_SETTER(Name, Type, Field)                  \
    void GlobalConfig_##Name(MonoObject* self, Type value)       \
    {                                                            \
        CheckMainThread(#Name);                                  \
        ProfileOf(self).Field = value;                           \
    }

    LANVO_PROFILE_SETTER(InitThreadAwakeTimeout, uint32_t, ThreadAwakeTimeout)
    LANVO_PROFILE_SETTER(InitReactorModel, uint8_t, ReactorModel)
    LANVO_PROFILE_SETTER(InitReactorMaximumReceivedMessages, uint16_t, ReactorMaximumReceivedMessages)
    LANVO_PROFILE_SETTER(InitReactorMaximumSentMessages, uint16_t, ReactorMaximumSentMessages)
    LANVO_PROFILE_SETTER(InitMaxPacketSize, uint16_t, MaxPacketSize)
#undef LANVO_PROFILE_SETTER

    void GlobalConfig_Dispose(MonoObject* self) { Dispose<LanvoGlobalProfile>(self); }

    const ICallEntry kConfigCalls[] = {
        NORVO_ICALL("NorvoEngine.Networking.ConnectionSimulatorConfig::.ctor", SimulatorConfig_Ctor),
        NORVO_ICALL("NorvoEngine.Networking.ConnectionSimulatorConfig::Dispose", SimulatorConfig_Dispose),
        NORVO_ICALL("NorvoEngine.Networking.ConnectionConfigInternal::InitWrapper", ConnectionConfig_InitWrapper),
        NORVO_ICALL("NorvoEngine.Networking.ConnectionConfigInternal::AddChannel", ConnectionConfig_AddChannel),
        NORVO_ICALL("NorvoEngine.Networking.ConnectionConfigInternal::GetChannel", ConnectionConfig_GetChannel),
        NORVO_ICALL("NorvoEngine.Networking.ConnectionConfigInternal::get_ChannelSize",
                    ConnectionConfig_GetChannelSize),
        NORVO_ICALL("NorvoEngine.Networking.ConnectionConfigInternal::InitPacketSize", ConnectionConfig_InitPacketSize),
        NORVO_ICALL("NorvoEngine.Networking.ConnectionConfigInternal::InitFragmentSize",
                    ConnectionConfig_InitFragmentSize),
        NORVO_ICALL("NorvoEngine.Networking.ConnectionConfigInternal::InitResendTimeout",
                    ConnectionConfig_InitResendTimeout),
        NORVO_ICALL("NorvoEngine.Networking.ConnectionConfigInternal::InitDisconnectTimeout",
                    ConnectionConfig_InitDisconnectTimeout),
        NORVO_ICALL("NorvoEngine.Networking.ConnectionConfigInternal::InitConnectTimeout",
                    ConnectionConfig_InitConnectTimeout),
        NORVO_ICALL("NorvoEngine.Networking.ConnectionConfigInternal::InitMinUpdateTimeout",
                    ConnectionConfig_InitMinUpdateTimeout),
        NORVO_ICALL("NorvoEngine.Networking.ConnectionConfigInternal::InitPingTimeout",
                    ConnectionConfig_InitPingTimeout),
        NORVO_ICALL("NorvoEngine.Networking.ConnectionConfigInternal::InitReducedPingTimeout",
                    ConnectionConfig_InitReducedPingTimeout),
        NORVO_ICALL("NorvoEngine.Networking.ConnectionConfigInternal::InitAllCostTimeout",
                    ConnectionConfig_InitAllCostTimeout),
        NORVO_ICALL("NorvoEngine.Networking.ConnectionConfigInternal::InitNetworkDropThreshold",
                    ConnectionConfig_InitNetworkDropThreshold),
        NORVO_ICALL("NorvoEngine.Networking.ConnectionConfigInternal::InitOverflowDropThreshold",
                    ConnectionConfig_InitOverflowDropThreshold),
        NORVO_ICALL("NorvoEngine.Networking.ConnectionConfigInternal::InitMaxConnectionAttempt",
                    ConnectionConfig_InitMaxConnectionAttempt),
        NORVO_ICALL("NorvoEngine.Networking.ConnectionConfigInternal::InitAckDelay", ConnectionConfig_InitAckDelay),
        NORVO_ICALL("NorvoEngine.Networking.ConnectionConfigInternal::InitMaxCombinedReliableMessageSize",
                    ConnectionConfig_InitMaxCombinedReliableMessageSize),
        NORVO_ICALL("NorvoEngine.Networking.ConnectionConfigInternal::InitMaxCombinedReliableMessageCount",
                    ConnectionConfig_InitMaxCombinedReliableMessageCount),
        NORVO_ICALL("NorvoEngine.Networking.ConnectionConfigInternal::InitMaxSentMessageQueueSize",
                    ConnectionConfig_InitMaxSentMessageQueueSize),
        NORVO_ICALL("NorvoEngine.Networking.ConnectionConfigInternal::InitIsAcksLong", ConnectionConfig_InitIsAcksLong),
        NORVO_ICALL("NorvoEngine.Networking.ConnectionConfigInternal::InitUsePlatformSpecificProtocols",
                    ConnectionConfig_InitUsePlatformSpecificProtocols),
        NORVO_ICALL("NorvoEngine.Networking.ConnectionConfigInternal::Dispose", ConnectionConfig_Dispose),
        NORVO_ICALL("NorvoEngine.Networking.HostTopologyInternal::InitWrapper", HostTopology_InitWrapper),
        NORVO_ICALL("NorvoEngine.Networking.HostTopologyInternal::AddSpecialConnectionConfigWrapper",
                    HostTopology_AddSpecialConnectionConfigWrapper),
        NORVO_ICALL("NorvoEngine.Networking.HostTopologyInternal::InitReceivedPoolSize",
                    HostTopology_InitReceivedPoolSize),
        NORVO_ICALL("NorvoEngine.Networking.HostTopologyInternal::InitSentMessagePoolSize",
                    HostTopology_InitSentMessagePoolSize),
        NORVO_ICALL("NorvoEngine.Networking.HostTopologyInternal::InitMessagePoolSizeGrowthFactor",
                    HostTopology_InitMessagePoolSizeGrowthFactor),
        NORVO_ICALL("NorvoEngine.Networking.HostTopologyInternal::Dispose", HostTopology_Dispose),
        NORVO_ICALL("NorvoEngine.Networking.GlobalConfigInternal::InitWrapper", GlobalConfig_InitWrapper),
        NORVO_ICALL("NorvoEngine.Networking.GlobalConfigInternal::InitThreadAwakeTimeout",
                    GlobalConfig_InitThreadAwakeTimeout),
        NORVO_ICALL("NorvoEngine.Networking.GlobalConfigInternal::InitReactorModel", GlobalConfig_InitReactorModel),
        NORVO_ICALL("NorvoEngine.Networking.GlobalConfigInternal::InitReactorMaximumReceivedMessages",
                    GlobalConfig_InitReactorMaximumReceivedMessages),
        NORVO_ICALL("NorvoEngine.Networking.GlobalConfigInternal::InitReactorMaximumSentMessages",
                    GlobalConfig_InitReactorMaximumSentMessages),
        NORVO_ICALL("NorvoEngine.Networking.GlobalConfigInternal::InitMaxPacketSize", GlobalConfig_InitMaxPacketSize),
        NORVO_ICALL("NorvoEngine.Networking.GlobalConfigInternal::Dispose", GlobalConfig_Dispose),
    };
}

namespace lanvobindings
{
    const ICallEntry* ConfigCalls(size_t& count)
    {
        count = sizeof(kConfigCalls) / sizeof(kConfigCalls[0]);
        return kConfigCalls;
    }
}
