#pragma once
// The two halves of one channel: the user half owns the state-update slots
// that both threads exchange atomically; the network half points at them and
// keeps the sequence counters and, for sequenced reliable kinds, the reorder
// buffer.
#include "Runtime/Networking/LanvoQos.h"
#include <atomic>
#include <cstdint>

namespace Lanvo
{
    struct UserMessageEvent;
    struct FragmentedMessageContext;

    struct UsrChannel
    {
        uint8_t index = 0;
        std::atomic<UserMessageEvent*> receivedStateSlot{nullptr};
        std::atomic<UserMessageEvent*> outgoingStateSlot{nullptr};
        const QosRow* qos = nullptr;
        // Fragmented kinds only; owned by the user host.
        FragmentedMessageContext* fragments = nullptr;
    };

    struct ReorderBuffer
    {
        static constexpr uint8_t kWindowSize = 64;
        uint8_t head = 0;
        // 0 while nothing has been received.
        uint8_t expected = 0;
        // Set by the first message: the sender numbers from 1, and a message
        // that overtook lost ones must not move the start past them.
        bool started = false;
        uint8_t windowSize = kWindowSize;
        UserMessageEvent* slots[kWindowSize] = {};
    };

    class NetChannel
    {
    public:
        NetChannel() = default;
        ~NetChannel();
        NetChannel(const NetChannel&) = delete;
        NetChannel& operator=(const NetChannel&) = delete;

        // Points at the user half and takes its kind's row.
        void Bind(uint8_t channelIndex, UsrChannel& user, uint32_t kind);
        // False when the reorder buffer cannot be allocated.
        bool InitSequencedAbility();
        // Zeroes the sequence counters and empties the reorder buffer.
        void Init();

        uint8_t index = 0;
        std::atomic<UserMessageEvent*>* receivedStateSlot = nullptr;
        std::atomic<UserMessageEvent*>* outgoingStateSlot = nullptr;
        ReorderBuffer* reorderBuffer = nullptr;
        uint8_t sendSequence = 0;
        uint8_t lastReceivedSequence = 0;
        const QosRow* qos = nullptr;
    };
}
