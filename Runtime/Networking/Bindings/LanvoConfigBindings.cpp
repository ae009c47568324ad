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

    // The configuration's plain fields are SetField rows; a flag is stored
    // as 0 or 1.
    void StoreFlag(uint8_t& field, uint8_t value)
    {
        field = value != 0 ? 1 : 0;
    }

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

    void GlobalConfig_InitWrapper(MonoObject* self)
    {
        CheckMainThread("InitWrapper");
        Replace(self, new LanvoGlobalProfile());
    }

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
        NORVO_ICALL_OF("NorvoEngine.Networking.ConnectionConfigInternal::InitFragmentSize",
                       SetField<&LanvoConnectionConfig::FragmentSize, kIntPtrField>),
        NORVO_ICALL_OF("NorvoEngine.Networking.ConnectionConfigInternal::InitResendTimeout",
                       SetField<&LanvoConnectionConfig::ResendTimeout, kIntPtrField>),
        NORVO_ICALL_OF("NorvoEngine.Networking.ConnectionConfigInternal::InitDisconnectTimeout",
                       SetField<&LanvoConnectionConfig::DisconnectTimeout, kIntPtrField>),
        NORVO_ICALL_OF("NorvoEngine.Networking.ConnectionConfigInternal::InitConnectTimeout",
                       SetField<&LanvoConnectionConfig::ConnectTimeout, kIntPtrField>),
        NORVO_ICALL_OF("NorvoEngine.Networking.ConnectionConfigInternal::InitMinUpdateTimeout",
                       SetField<&LanvoConnectionConfig::MinUpdateTimeout, kIntPtrField>),
        NORVO_ICALL_OF("NorvoEngine.Networking.ConnectionConfigInternal::InitPingTimeout",
                       SetField<&LanvoConnectionConfig::PingTimeout, kIntPtrField>),
        NORVO_ICALL_OF("NorvoEngine.Networking.ConnectionConfigInternal::InitReducedPingTimeout",
                       SetField<&LanvoConnectionConfig::ReducedPingTimeout, kIntPtrField>),
        NORVO_ICALL_OF("NorvoEngine.Networking.ConnectionConfigInternal::InitAllCostTimeout",
                       SetField<&LanvoConnectionConfig::AllCostTimeout, kIntPtrField>),
        NORVO_ICALL_OF("NorvoEngine.Networking.ConnectionConfigInternal::InitNetworkDropThreshold",
                       SetField<&LanvoConnectionConfig::NetworkDropThreshold, kIntPtrField>),
        NORVO_ICALL_OF("NorvoEngine.Networking.ConnectionConfigInternal::InitOverflowDropThreshold",
                       SetField<&LanvoConnectionConfig::OverflowDropThreshold, kIntPtrField>),
        NORVO_ICALL_OF("NorvoEngine.Networking.ConnectionConfigInternal::InitMaxConnectionAttempt",
                       SetField<&LanvoConnectionConfig::MaxConnectionAttempt, kIntPtrField>),
        NORVO_ICALL_OF("NorvoEngine.Networking.ConnectionConfigInternal::InitAckDelay",
                       SetField<&LanvoConnectionConfig::AckDelay, kIntPtrField>),
        NORVO_ICALL_OF("NorvoEngine.Networking.ConnectionConfigInternal::InitMaxCombinedReliableMessageSize",
                       SetField<&LanvoConnectionConfig::MaxCombinedReliableMessageSize, kIntPtrField>),
        NORVO_ICALL_OF("NorvoEngine.Networking.ConnectionConfigInternal::InitMaxCombinedReliableMessageCount",
                       SetField<&LanvoConnectionConfig::MaxCombinedReliableMessageCount, kIntPtrField>),
        NORVO_ICALL_OF("NorvoEngine.Networking.ConnectionConfigInternal::InitMaxSentMessageQueueSize",
                       SetField<&LanvoConnectionConfig::MaxSentMessageQueueSize, kIntPtrField>),
        NORVO_ICALL_OF("NorvoEngine.Networking.ConnectionConfigInternal::InitIsAcksLong",
                       Set<&LanvoConnectionConfig::SetAcks, kIntPtrField>),
        NORVO_ICALL_OF("NorvoEngine.Networking.ConnectionConfigInternal::InitUsePlatformSpecificProtocols",
                       SetField<&LanvoConnectionConfig::UsePlatformSpecificProtocols, kIntPtrField, &StoreFlag>),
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
        NORVO_ICALL_OF("NorvoEngine.Networking.GlobalConfigInternal::InitThreadAwakeTimeout",
                       SetField<&LanvoGlobalProfile::ThreadAwakeTimeout, kIntPtrField>),
        NORVO_ICALL_OF("NorvoEngine.Networking.GlobalConfigInternal::InitReactorModel",
                       SetField<&LanvoGlobalProfile::ReactorModel, kIntPtrField>),
        NORVO_ICALL_OF("NorvoEngine.Networking.GlobalConfigInternal::InitReactorMaximumReceivedMessages",
                       SetField<&LanvoGlobalProfile::ReactorMaximumReceivedMessages, kIntPtrField>),
        NORVO_ICALL_OF("NorvoEngine.Networking.GlobalConfigInternal::InitReactorMaximumSentMessages",
                       SetField<&LanvoGlobalProfile::ReactorMaximumSentMessages, kIntPtrField>),
        NORVO_ICALL_OF("NorvoEngine.Networking.GlobalConfigInternal::InitMaxPacketSize",
                       SetField<&LanvoGlobalProfile::MaxPacketSize, kIntPtrField>),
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
