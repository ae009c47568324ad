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

#define LANVO_CALL(Class, Method, Function) NORVO_ICALL("NorvoEngine.Networking." #Class "::" Method, Function)

    const ICallEntry kConfigCalls[] = {
        LANVO_CALL(ConnectionSimulatorConfig, ".ctor", SimulatorConfig_Ctor),
        LANVO_CALL(ConnectionSimulatorConfig, "Dispose", SimulatorConfig_Dispose),
        LANVO_CALL(ConnectionConfigInternal, "InitWrapper", ConnectionConfig_InitWrapper),
        LANVO_CALL(ConnectionConfigInternal, "AddChannel", ConnectionConfig_AddChannel),
        LANVO_CALL(ConnectionConfigInternal, "GetChannel", ConnectionConfig_GetChannel),
        LANVO_CALL(ConnectionConfigInternal, "get_ChannelSize", ConnectionConfig_GetChannelSize),
        LANVO_CALL(ConnectionConfigInternal, "InitPacketSize", ConnectionConfig_InitPacketSize),
        LANVO_CALL(ConnectionConfigInternal, "InitFragmentSize", ConnectionConfig_InitFragmentSize),
        LANVO_CALL(ConnectionConfigInternal, "InitResendTimeout", ConnectionConfig_InitResendTimeout),
        LANVO_CALL(ConnectionConfigInternal, "InitDisconnectTimeout", ConnectionConfig_InitDisconnectTimeout),
        LANVO_CALL(ConnectionConfigInternal, "InitConnectTimeout", ConnectionConfig_InitConnectTimeout),
        LANVO_CALL(ConnectionConfigInternal, "InitMinUpdateTimeout", ConnectionConfig_InitMinUpdateTimeout),
        LANVO_CALL(ConnectionConfigInternal, "InitPingTimeout", ConnectionConfig_InitPingTimeout),
        LANVO_CALL(ConnectionConfigInternal, "InitReducedPingTimeout", ConnectionConfig_InitReducedPingTimeout),
        LANVO_CALL(ConnectionConfigInternal, "InitAllCostTimeout", ConnectionConfig_InitAllCostTimeout),
        LANVO_CALL(ConnectionConfigInternal, "InitNetworkDropThreshold", ConnectionConfig_InitNetworkDropThreshold),
        LANVO_CALL(ConnectionConfigInternal, "InitOverflowDropThreshold", ConnectionConfig_InitOverflowDropThreshold),
        LANVO_CALL(ConnectionConfigInternal, "InitMaxConnectionAttempt", ConnectionConfig_InitMaxConnectionAttempt),
        LANVO_CALL(ConnectionConfigInternal, "InitAckDelay", ConnectionConfig_InitAckDelay),
        LANVO_CALL(ConnectionConfigInternal, "InitMaxCombinedReliableMessageSize", ConnectionConfig_InitMaxCombinedReliableMessageSize),
        LANVO_CALL(ConnectionConfigInternal, "InitMaxCombinedReliableMessageCount", ConnectionConfig_InitMaxCombinedReliableMessageCount),
        LANVO_CALL(ConnectionConfigInternal, "InitMaxSentMessageQueueSize", ConnectionConfig_InitMaxSentMessageQueueSize),
        LANVO_CALL(ConnectionConfigInternal, "InitIsAcksLong", ConnectionConfig_InitIsAcksLong),
        LANVO_CALL(ConnectionConfigInternal, "InitUsePlatformSpecificProtocols", ConnectionConfig_InitUsePlatformSpecificProtocols),
        LANVO_CALL(ConnectionConfigInternal, "Dispose", ConnectionConfig_Dispose),
        LANVO_CALL(HostTopologyInternal, "InitWrapper", HostTopology_InitWrapper),
        LANVO_CALL(HostTopologyInternal, "AddSpecialConnectionConfigWrapper", HostTopology_AddSpecialConnectionConfigWrapper),
        LANVO_CALL(HostTopologyInternal, "InitReceivedPoolSize", HostTopology_InitReceivedPoolSize),
        LANVO_CALL(HostTopologyInternal, "InitSentMessagePoolSize", HostTopology_InitSentMessagePoolSize),
        LANVO_CALL(HostTopologyInternal, "InitMessagePoolSizeGrowthFactor", HostTopology_InitMessagePoolSizeGrowthFactor),
        LANVO_CALL(HostTopologyInternal, "Dispose", HostTopology_Dispose),
        LANVO_CALL(GlobalConfigInternal, "InitWrapper", GlobalConfig_InitWrapper),
        LANVO_CALL(GlobalConfigInternal, "InitThreadAwakeTimeout", GlobalConfig_InitThreadAwakeTimeout),
        LANVO_CALL(GlobalConfigInternal, "InitReactorModel", GlobalConfig_InitReactorModel),
        LANVO_CALL(GlobalConfigInternal, "InitReactorMaximumReceivedMessages", GlobalConfig_InitReactorMaximumReceivedMessages),
        LANVO_CALL(GlobalConfigInternal, "InitReactorMaximumSentMessages", GlobalConfig_InitReactorMaximumSentMessages),
        LANVO_CALL(GlobalConfigInternal, "InitMaxPacketSize", GlobalConfig_InitMaxPacketSize),
        LANVO_CALL(GlobalConfigInternal, "Dispose", GlobalConfig_Dispose),
    };
#undef LANVO_CALL
}

namespace lanvobindings
{
    const ICallEntry* ConfigCalls(size_t& count)
    {
        count = sizeof(kConfigCalls) / sizeof(kConfigCalls[0]);
        return kConfigCalls;
    }
}
