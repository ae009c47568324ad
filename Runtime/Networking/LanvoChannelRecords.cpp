/*
 * Ties the network half of a channel to its user half and manages the optional reorder buffer,
 * which Init resets only if InitSequencedAbility has made it.
 */
#include "Runtime/Networking/LanvoChannelRecords.h"
#include "Runtime/Allocator/MemoryMacros.h"

namespace Lanvo
{
    NetChannel::~NetChannel()
    {
        if (reorderBuffer != nullptr)
            NORVO_DELETE(reorderBuffer, kMemLanvo);
    }

    void NetChannel::Bind(uint8_t channelIndex, UsrChannel& user, uint32_t kind)
    {
        index = channelIndex;
        user.index = channelIndex;
        // These point into the user half, which must therefore stay in place while this channel
        // uses them.
        receivedStateSlot = &user.receivedStateSlot;
        outgoingStateSlot = &user.outgoingStateSlot;
        qos = &convert_qos(kind);
        user.qos = qos;
    }

    bool NetChannel::InitSequencedAbility()
    {
        if (reorderBuffer == nullptr)
            reorderBuffer = NORVO_NEW(ReorderBuffer, kMemLanvo)();
        return reorderBuffer != nullptr;
    }

    void NetChannel::Init()
    {
        sendSequence = 0;
        lastReceivedSequence = 0;
        if (reorderBuffer == nullptr)
            return;
        reorderBuffer->head = 0;
        reorderBuffer->expected = 0;
        reorderBuffer->started = false;
        // Slots are only cleared; events still in them are not released here.
        for (UserMessageEvent*& slot : reorderBuffer->slots)
            slot = nullptr;
    }
}
