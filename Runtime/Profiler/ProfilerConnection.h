#pragma once
// Wires the profiler to the player connection: one host is the profiler's
// target; it switches profiling on and off and receives every finished
// frame. A host that connects while no connected host is the target becomes
// it; otherwise only switching profiling on moves the target.
#include "Runtime/Core/Hook.h"
#include "Runtime/Network/PlayerCommunicator/GeneralConnection.h"
#include "Runtime/Profiler/ProfilerWordStream.h"
#include <cstdint>
#include <map>
#include <vector>

class ProfilerFrameData;

class ProfilerConnection
{
public:
    // No host has this GUID: nothing is addressed until one connects.
    static constexpr unsigned kNoTarget = 0xFFFFFFFFu;

    // The memory snapshot (bytes) and the object memory report (words) come
    // from above the profiler (gProfilerMemoryReportHooks); without them the
    // requests go unanswered.
    struct MemoryReportProviders
    {
        void (*snapshot)(std::vector<unsigned char>& out) = nullptr;
        void (*objectReport)(std::vector<int32_t>& out) = nullptr;
    };

    // What the script instrumentation offers the host
    // (gProfilerInstrumentationHooks); a missing entry leaves its requests
    // unanswered. The changes say whether they changed anything: only what
    // changes earns the target's slot.
    struct InstrumentationProviders
    {
        void (*getSerializedProfilerFunctions)(std::vector<int32_t>& out) = nullptr;
        void (*getSerializedCalleeFunctions)(const char* name, std::vector<int32_t>& out) = nullptr;
        bool (*beginInstrumentFunction)(const char* name) = nullptr;
        bool (*endInstrumentFunction)(const char* name) = nullptr;
        bool (*setAutoInstrumentedAssemblies)(int32_t assemblyTypes) = nullptr;
    };

    // Needs the player connection; without one there is nothing to wire.
    static void Initialize();
    static void Cleanup();
    static ProfilerConnection* Get();

    unsigned GetTarget() const { return m_Target; }
    // Serialises the frame and sends it to the target; nothing without hosts.
    void SendFrameDataToEditor(const ProfilerFrameData& frame);

    // The handlers, public for the tests' sake.
    static void HandleConnectionMessage(unsigned guid);
    static void HandleDisconnectionMessage(unsigned guid);
    static void EnableProfilerMessage(const void* data, unsigned size, unsigned guid);
    static void HandleCaptureHeapshotMessage(const void* data, unsigned size, unsigned guid);
    static void GetMemorySnapshot(const void* data, unsigned size, unsigned guid);
    static void GetObjectMemoryProfile(const void* data, unsigned size, unsigned guid);
    static void HandleQueryInstrumentableFunctionsMessage(const void* data, unsigned size, unsigned guid);
    static void HandleQueryFunctionCalleesMessage(const void* data, unsigned size, unsigned guid);
    static void HandleBeginInstrumentFunctionMessage(const void* data, unsigned size, unsigned guid);
    static void HandleEndInstrumentFunctionMessage(const void* data, unsigned size, unsigned guid);
    static void HandleSetAutoInstrumentedAssembliesMessage(const void* data, unsigned size, unsigned guid);

private:
    ProfilerConnection() = default;
    void PrepareConnections();
    void RemoveConnections();
    // What the profiler's host asks earns its slot only from a target that
    // did not take the profiler from a connected host.
    static bool EarnsAsTheProfilersHost(unsigned guid);

    unsigned m_Target = kNoTarget;
    // The target took the profiler from another connected host: what it asks
    // as the profiler's host is served but earns it nothing, so hosts taking
    // it in turn never rank above the host that held it.
    bool m_TargetTookItOver = false;
    // The mode each connected host's last switch that took effect set.
    std::map<unsigned, int> m_LastModeOf;
    // The words of the frame sent last, kept for their room: a frame of
    // thousands of samples grew a new stream by doubling every frame. Frames
    // are sent from the main thread only.
    ProfilerWordStream m_FrameWords;
};

extern HookSlot<ProfilerConnection::MemoryReportProviders> gProfilerMemoryReportHooks;
extern HookSlot<ProfilerConnection::InstrumentationProviders> gProfilerInstrumentationHooks;
