#include "Runtime/Profiler/ProfilerConnection.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Network/PlayerCommunicator/PlayerConnection.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerFrameData.h"
#include "Runtime/Profiler/ProfilerWordStream.h"
#include <cstring>

namespace
{
    ProfilerConnection* s_Instance = nullptr;

    // A function name ended by a zero byte inside the payload, else null.
    const char* NameInPayload(const void* data, unsigned size)
    {
        const char* text = static_cast<const char*>(data);
        return text != nullptr && size > 0 && std::memchr(text, 0, size) != nullptr ? text : nullptr;
    }

    void SendFunctionList(const std::vector<int32_t>& words)
    {
        ProfilerConnection* link = ProfilerConnection::Get();
        PlayerConnection::Get().SendMessage(link->GetTarget(), GeneralConnection::kInstrumentationFunctionListMessage, words.data(),
                                            unsigned(words.size() * sizeof(int32_t)));
    }

    void SendFrame(const ProfilerFrameData& frame)
    {
        if (s_Instance != nullptr)
            s_Instance->SendFrameDataToEditor(frame);
    }

    // What earns a host its slot: a request that changed something or was
    // answered to it.
    void NoteTookEffect()
    {
        if (PlayerConnection::IsInitialized())
            PlayerConnection::Get().NoteMessageTookEffect();
    }

    bool IsConnected(unsigned guid)
    {
        return guid != ProfilerConnection::kNoTarget && PlayerConnection::IsInitialized() &&
               PlayerConnection::Get().GetConnection(guid) != nullptr;
    }
}

ProfilerConnection* ProfilerConnection::Get() { return s_Instance; }

constinit HookSlot<ProfilerConnection::MemoryReportProviders> gProfilerMemoryReportHooks;
constinit HookSlot<ProfilerConnection::InstrumentationProviders> gProfilerInstrumentationHooks;

void ProfilerConnection::Initialize()
{
    if (s_Instance != nullptr || !PlayerConnection::IsInitialized())
        return;
    s_Instance = NORVO_NEW(ProfilerConnection, kMemProfiler)();
    s_Instance->PrepareConnections();
    gProfilerFrameSenderHook.Install(SendFrame);
}

void ProfilerConnection::Cleanup()
{
    if (s_Instance == nullptr)
        return;
    gProfilerFrameSenderHook.Install(nullptr);
    s_Instance->RemoveConnections();
    NORVO_DELETE(s_Instance, kMemProfiler);
    s_Instance = nullptr;
}

namespace
{
    struct MessageRoute
    {
        GeneralConnection::MessageID id;
        GeneralConnection::MessageHandler handler;
        GeneralConnection::PayloadShape shape;
    };
    const MessageRoute kRoutes[] = {
        {GeneralConnection::kEnableProfilerMessage, ProfilerConnection::EnableProfilerMessage,
         GeneralConnection::IsOneWordPayload},
        {GeneralConnection::kGetMemorySnapshotMessage, ProfilerConnection::GetMemorySnapshot,
         GeneralConnection::IsEmptyPayload},
        {GeneralConnection::kGetObjectMemoryProfileMessage, ProfilerConnection::GetObjectMemoryProfile,
         GeneralConnection::IsEmptyPayload},
        // Ignored: it earns nothing.
        {GeneralConnection::kCaptureHeapshotMessage, ProfilerConnection::HandleCaptureHeapshotMessage, nullptr},
        {GeneralConnection::kQueryInstrumentableFunctionsMessage,
         ProfilerConnection::HandleQueryInstrumentableFunctionsMessage, GeneralConnection::IsEmptyPayload},
        {GeneralConnection::kQueryFunctionCalleesMessage, ProfilerConnection::HandleQueryFunctionCalleesMessage,
         GeneralConnection::IsZeroEndedNamePayload},
        {GeneralConnection::kBeginInstrumentFunctionMessage, ProfilerConnection::HandleBeginInstrumentFunctionMessage,
         GeneralConnection::IsZeroEndedNamePayload},
        {GeneralConnection::kEndInstrumentFunctionMessage, ProfilerConnection::HandleEndInstrumentFunctionMessage,
         GeneralConnection::IsZeroEndedNamePayload},
        {GeneralConnection::kSetAutoInstrumentedAssembliesMessage,
         ProfilerConnection::HandleSetAutoInstrumentedAssembliesMessage, GeneralConnection::IsOneWordPayload},
    };
}

void ProfilerConnection::PrepareConnections()
{
    if (!PlayerConnection::IsInitialized())
        return;
    PlayerConnection& connection = PlayerConnection::Get();
    connection.RegisterConnectionHandler(HandleConnectionMessage);
    connection.RegisterDisconnectionHandler(HandleDisconnectionMessage);
    for (const MessageRoute& route : kRoutes)
        connection.RegisterMessageHandler(route.id, route.handler, route.shape);
}

void ProfilerConnection::RemoveConnections()
{
    if (!PlayerConnection::IsInitialized())
        return;
    PlayerConnection& connection = PlayerConnection::Get();
    connection.UnregisterConnectionHandler(HandleConnectionMessage);
    connection.UnregisterDisconnectionHandler(HandleDisconnectionMessage);
    for (const MessageRoute& route : kRoutes)
        connection.UnregisterMessageHandler(route.id, route.handler);
}

void ProfilerConnection::HandleConnectionMessage(unsigned guid)
{
    if (s_Instance == nullptr)
        return;
    // A host that connects takes the profiler only when no connected host
    // has it; taking it from one needs the enable message.
    const unsigned target = s_Instance->m_Target;
    if (target != guid && IsConnected(target))
        return;
    s_Instance->m_Target = guid;
    s_Instance->m_TargetTookItOver = false;
}

bool ProfilerConnection::EarnsAsTheProfilersHost(unsigned guid)
{
    return s_Instance != nullptr && guid == s_Instance->m_Target && !s_Instance->m_TargetTookItOver;
}

void ProfilerConnection::HandleDisconnectionMessage(unsigned guid)
{
    if (s_Instance != nullptr)
        s_Instance->m_LastModeOf.erase(guid);
}

namespace
{
    // The modes the profiler has; a host's word sets no other bit.
    constexpr uint32_t kModesAHostSets = kModeEnabled | kModePlaying | kModeDeepScripts | kModeEditing | kModeGPU;

    // The mode a switch word sets. A player is always playing, and its loop
    // records only in playing mode: a word without that bit would switch the
    // profiler on and record nothing.
    int ModeSetBy(uint32_t word)
    {
        return int(word & kModesAHostSets) | kModePlaying;
    }

    // What of a mode the player acts on: nothing reads the editing bit, and
    // the GPU bit only where the device times its frames. Words are judged
    // by this, so flipping a bit that changes nothing earns nothing.
    int ModeActedOn(int mode)
    {
        int acted = mode & ~kModeEditing;
        GPUProfilerDevice* const device = gGPUProfilerDeviceHook.Get();
        if (device == nullptr || !device->HasTimerQueries())
            acted &= ~kModeGPU;
        return acted;
    }
}

void ProfilerConnection::EnableProfilerMessage(const void* data, unsigned size, unsigned guid)
{
    // Shorter than its word: nothing to read.
    if (s_Instance == nullptr || data == nullptr || size < sizeof(uint32_t))
        return;
    uint32_t word = 0;
    std::memcpy(&word, data, sizeof(word));
    const int mode = ModeSetBy(word);
    const bool enable = (mode & kModeEnabled) != 0;
    const unsigned targetBefore = s_Instance->m_Target;
    // Taken from a host still connected: the sender gets the profiler and
    // its frames, and earns nothing by it.
    const bool takesItOver = enable && targetBefore != guid && IsConnected(targetBefore);
    if (enable)
    {
        if (targetBefore != guid)
            s_Instance->m_TargetTookItOver = takesItOver;
        s_Instance->m_Target = guid;
    }
    else if (guid != s_Instance->m_Target)
        return;
    NorvoProfiler& profiler = NorvoProfiler::Get();
    const int modeBefore = ModeActedOn(profiler.GetModeFlags());
    profiler.SetModeFlags(mode);
    profiler.SetEnabled(enable);
    // Switching on takes the profiler for the sender, however it stood;
    // switching off what is off changes nothing. A host earns by the mode
    // the player acts on, not by its word: words that set the mode it set
    // last (1 and 3, 1 and 9, or bits of no mode) earn nothing, however the
    // target moved in between, or sending them in turn would hold a slot.
    const int acted = ModeActedOn(mode);
    if (!enable && s_Instance->m_Target == targetBefore && acted == modeBefore)
        return;
    const auto last = s_Instance->m_LastModeOf.find(guid);
    const bool repeated = last != s_Instance->m_LastModeOf.end() && last->second == acted;
    s_Instance->m_LastModeOf[guid] = acted;
    if (!repeated && !takesItOver && !s_Instance->m_TargetTookItOver)
        NoteTookEffect();
}

void ProfilerConnection::HandleCaptureHeapshotMessage(const void*, unsigned, unsigned) {}

void ProfilerConnection::GetMemorySnapshot(const void*, unsigned, unsigned guid)
{
    const auto snapshot = gProfilerMemoryReportHooks.Get().snapshot;
    if (s_Instance == nullptr || guid != s_Instance->m_Target || snapshot == nullptr)
        return;
    std::vector<unsigned char> bytes;
    snapshot(bytes);
    if (EarnsAsTheProfilersHost(guid))
        NoteTookEffect();
    PlayerConnection::Get().SendMessage(guid, GeneralConnection::kMemorySnapshotDataMessage, bytes.data(), unsigned(bytes.size()));
}

void ProfilerConnection::GetObjectMemoryProfile(const void*, unsigned, unsigned guid)
{
    const auto objectReport = gProfilerMemoryReportHooks.Get().objectReport;
    if (s_Instance == nullptr || guid != s_Instance->m_Target || objectReport == nullptr)
        return;
    std::vector<int32_t> words;
    objectReport(words);
    if (EarnsAsTheProfilersHost(guid))
        NoteTookEffect();
    PlayerConnection::Get().SendMessage(guid, GeneralConnection::kObjectMemoryProfileDataMessage, words.data(),
                                        unsigned(words.size() * sizeof(int32_t)));
}

void ProfilerConnection::HandleQueryInstrumentableFunctionsMessage(const void*, unsigned, unsigned guid)
{
    const auto getSerializedProfilerFunctions = gProfilerInstrumentationHooks.Get().getSerializedProfilerFunctions;
    if (s_Instance == nullptr || guid != s_Instance->m_Target || getSerializedProfilerFunctions == nullptr)
        return;
    std::vector<int32_t> words;
    getSerializedProfilerFunctions(words);
    if (EarnsAsTheProfilersHost(guid))
        NoteTookEffect();
    SendFunctionList(words);
}

void ProfilerConnection::HandleQueryFunctionCalleesMessage(const void* data, unsigned size, unsigned guid)
{
    const char* name = NameInPayload(data, size);
    const auto getSerializedCalleeFunctions = gProfilerInstrumentationHooks.Get().getSerializedCalleeFunctions;
    if (s_Instance == nullptr || name == nullptr || getSerializedCalleeFunctions == nullptr)
        return;
    std::vector<int32_t> words;
    getSerializedCalleeFunctions(name, words);
    // Answered to the target, whoever asked: only the target so gets something,
    // and earns by it unless it took the profiler from a connected host.
    if (EarnsAsTheProfilersHost(guid))
        NoteTookEffect();
    SendFunctionList(words);
}

// The instrumentation serves the profiler's host: from any other host these
// take effect but earn nothing, or any host could keep its slot with them;
// from the target that did not take the profiler from a connected host only
// what they change earns (the same function again, or
// the same assemblies, changes nothing).
void ProfilerConnection::HandleBeginInstrumentFunctionMessage(const void* data, unsigned size, unsigned guid)
{
    const char* name = NameInPayload(data, size);
    const auto beginInstrumentFunction = gProfilerInstrumentationHooks.Get().beginInstrumentFunction;
    if (name == nullptr || beginInstrumentFunction == nullptr)
        return;
    if (beginInstrumentFunction(name) && EarnsAsTheProfilersHost(guid))
        NoteTookEffect();
}

void ProfilerConnection::HandleEndInstrumentFunctionMessage(const void* data, unsigned size, unsigned guid)
{
    const char* name = NameInPayload(data, size);
    const auto endInstrumentFunction = gProfilerInstrumentationHooks.Get().endInstrumentFunction;
    if (name == nullptr || endInstrumentFunction == nullptr)
        return;
    if (endInstrumentFunction(name) && EarnsAsTheProfilersHost(guid))
        NoteTookEffect();
}

void ProfilerConnection::HandleSetAutoInstrumentedAssembliesMessage(const void* data, unsigned size, unsigned guid)
{
    const auto setAutoInstrumentedAssemblies = gProfilerInstrumentationHooks.Get().setAutoInstrumentedAssemblies;
    if (data == nullptr || size < sizeof(int32_t) || setAutoInstrumentedAssemblies == nullptr)
        return;
    int32_t assemblyTypes = 0;
    std::memcpy(&assemblyTypes, data, sizeof(assemblyTypes));
    if (setAutoInstrumentedAssemblies(assemblyTypes) && EarnsAsTheProfilersHost(guid))
        NoteTookEffect();
}

void ProfilerConnection::SendFrameDataToEditor(const ProfilerFrameData& frame)
{
    if (!PlayerConnection::IsInitialized() || !PlayerConnection::Get().HasConnections())
        return;
    m_FrameWords.clear();
    SerializeFrameData(frame, m_FrameWords);
    PlayerConnection::Get().SendMessage(m_Target, GeneralConnection::kProfilerFrameDataMessage, m_FrameWords.data(),
                                        unsigned(m_FrameWords.size() * sizeof(int32_t)));
}
