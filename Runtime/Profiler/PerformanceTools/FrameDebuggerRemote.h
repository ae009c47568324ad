#pragma once
// The host link of the frame debugger: commands in message 203, the frame
// events, the selected event's data and refusals out in message 204.
#include "Runtime/Core/Hook.h"
#include <cstdint>
#include <vector>

namespace FrameDebugger
{
    struct FrameDebuggerData;

    enum
    {
        kVersion = 3,
        kMessageFrameEvents = 5,
        kMessageFrameEventData = 6,
        kMessageUnsupported = 7
    };

    void InitializeRemote();
    void CleanupRemote();
    // At most one message a frame: a changed event list, else a changed selection.
    void FrameRenderingDoneOnPlayer(FrameDebuggerData& data);

    void WriteFrameEvents(const FrameDebuggerData& data, uint32_t hash, std::vector<uint8_t>& out);
    void WriteFrameEventData(const FrameDebuggerData& data, std::vector<uint8_t>& out);
    void WriteUnsupported(uint32_t version, const char* reason, std::vector<uint8_t>& out);

    // Where messages 204 go; null: the player connection. Tests replace it.
    typedef void (*MessageSender)(unsigned guid, const std::vector<uint8_t>& body);
    extern HookSlot<MessageSender> gFrameDebuggerSenderHook;
    // Whether any host is connected; null: the player connection's answer.
    typedef bool (*PeerCheck)();
    extern HookSlot<PeerCheck> gFrameDebuggerPeerCheckHook;
}
