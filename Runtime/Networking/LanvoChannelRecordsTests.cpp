/*
 * Checks that binding makes both channel halves work on the same state slots, and that Init
 * returns a used channel to its starting counters and an empty reorder buffer.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Networking/LanvoBusRecords.h"
#include "Runtime/Networking/LanvoChannelRecords.h"
#include "Runtime/Networking/LanvoUtilities.h"

using namespace Lanvo;

SUITE(LanvoChannelRecordsTests)
{
    TEST(Bind_SharesStateSlotsWithUserHalf)
    {
        UsrChannel user;
        NetChannel net;
        net.Bind(3, user, uint32_t(LanvoQosType::ReliableStateUpdate));
        CHECK_EQUAL(3, int(user.index));
        CHECK_EQUAL(0x05u, net.qos->flags);
        CHECK_EQUAL(net.qos, user.qos);
        UserMessageEvent event = {};
        // The event goes in through the network half's pointer and comes out of the user half's
        // own slot, which works only if both are one atomic. The second exchange also leaves the
        // slot empty.
        CHECK(LanvoAtomicExchangePointer(*net.receivedStateSlot, &event) == nullptr);
        CHECK_EQUAL(&event, LanvoAtomicExchangePointer(user.receivedStateSlot, static_cast<UserMessageEvent*>(nullptr)));
        // Bind alone allocates no reorder buffer; that takes InitSequencedAbility.
        CHECK(net.reorderBuffer == nullptr);
    }

    TEST(ReorderBuffer_CreatedAndClearedByInit)
    {
        NetChannel net;
        CHECK(net.InitSequencedAbility());
        REQUIRE CHECK(net.reorderBuffer != nullptr);
        CHECK_EQUAL(64, int(net.reorderBuffer->windowSize));
        CHECK_EQUAL(0, int(net.reorderBuffer->expected));
        UserMessageEvent event = {};
        // Every value checked after Init is first made non-zero, as a fresh channel would pass
        // those checks even if Init did nothing.
        net.reorderBuffer->slots[10] = &event;
        net.reorderBuffer->head = 5;
        net.reorderBuffer->expected = 9;
        net.sendSequence = 200;
        net.lastReceivedSequence = 100;
        net.Init();
        CHECK(net.reorderBuffer->slots[10] == nullptr);
        CHECK_EQUAL(0, int(net.reorderBuffer->head));
        CHECK_EQUAL(0, int(net.reorderBuffer->expected));
        CHECK_EQUAL(0, int(net.sendSequence));
        CHECK_EQUAL(0, int(net.lastReceivedSequence));
    }
}
