#pragma once
// The timing wheel of the network half: connect retries, pings and resends
// each sit in one intrusive list of the slot they fall due in, so arming and
// firing cost a constant-time list operation.
#include "Runtime/Networking/LanvoBusRecords.h"
#include <cstdint>

namespace Lanvo
{
    // What a connection carries to sit in a ping or connecting list.
    struct TimedConnection
    {
        TimedConnection* timerNext = nullptr;
        TimedConnection* timerPrevious = nullptr;
        uint16_t id = 0;
        uint32_t pingDeadline = 0;

        bool IsInTimerList() const { return timerNext != nullptr; }
        void LeaveTimerList();
    };

    // Leaves the resend list the event is in; harmless when in none.
    void LeaveResendList(UserMessageEvent& event);

    struct TimerSlot
    {
        TimerSlot();
        TimerSlot(const TimerSlot&) = delete;
        TimerSlot& operator=(const TimerSlot&) = delete;
        // Each takes the front member out of its list; null when empty.
        UserMessageEvent* PopResend();
        TimedConnection* PopPing();
        TimedConnection* PopConnecting();
        // Unlinks every member.
        void Cleanup();

        // Sentinels of the three circular lists.
        UserMessageEvent resendHead;
        TimedConnection pingHead;
        TimedConnection connectingHead;
    };

    // min(resendTimeout, 2 * interval + 1.5 * ackDelay + 1.14 * rtt), or the
    // all-cost time-out on channels of that kind.
    uint32_t ComputeRTO(uint32_t resendTimeout, uint32_t sendInterval, uint32_t ackDelay, uint32_t rtt,
                        bool allCostDelivery = false, uint32_t allCostTimeout = 0);

    class Timer
    {
    public:
        Timer(uint32_t tick, uint32_t maxTimeout, uint32_t now);
        ~Timer();
        Timer(const Timer&) = delete;
        Timer& operator=(const Timer&) = delete;

        // False when already listed (nothing changes) or when the time-out is
        // beyond the wheel (then it lands in the farthest slot).
        bool AddPingTimer(TimedConnection& connection, uint32_t timeout, uint32_t now);
        bool AddConnectingTimer(TimedConnection& connection, uint32_t timeout, uint32_t now);
        bool AddRTOTimer(UserMessageEvent& event, uint32_t timeout);

        // The slot that fell due by now, advancing the wheel by one tick;
        // null once the wheel has caught up. Callers loop until null.
        TimerSlot* NextDueSlot(uint32_t now);

        uint32_t SlotCount() const { return m_SlotCount; }
        uint32_t Tick() const { return m_Tick; }
        uint32_t Current() const { return m_Current; }
        // Which slot a member sits in; -1 when in none (for tests).
        int SlotOf(const TimedConnection& connection) const;
        int SlotOf(const UserMessageEvent& event) const;

    private:
        // The slot index for a time-out, and whether it fitted.
        uint32_t SlotFor(uint32_t timeout, bool& fitted) const;

        TimerSlot* m_Slots = nullptr;
        uint32_t m_SlotCount = 0;
        uint32_t m_Tick = 1;
        uint32_t m_Current = 0;
        uint32_t m_WheelTime = 0;
    };
}
