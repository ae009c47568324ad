#pragma once
// Wires the profiler to the player connection: one host is the profiler's
// target; it switches profiling on and off and receives every finished
// frame. The newest host becomes the target, as does one that switches
// profiling on.
#include "Runtime/Network/PlayerCommunicator/GeneralConnection.h"
#include <cstdint>

struct ProfilerFrameData;

class ProfilerConnection
{
public:
    // No host has this GUID: nothing is addressed until one connects.
    static constexpr unsigned kNoTarget = 0xFFFFFFFFu;

    // Needs the player connection; without one there is nothing to wire.
    static void Initialize();
    static void Cleanup();
    static ProfilerConnection* Get();

    unsigned GetTarget() const { return m_Target; }
    // Serialises the frame and sends it to the target; nothing without hosts.
    void SendFrameDataToEditor(const ProfilerFrameData& frame);

    // The handlers, public for the tests' sake.
    static void HandleConnectionMessage(unsigned guid);
    static void EnableProfilerMessage(const void* data, unsigned size, unsigned guid);
    static void HandleCaptureHeapshotMessage(const void* data, unsigned size, unsigned guid);

private:
    ProfilerConnection() = default;
    void PrepareConnections();
    void RemoveConnections();

    unsigned m_Target = kNoTarget;
};
