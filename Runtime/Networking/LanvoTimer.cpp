#include "Runtime/Networking/LanvoTimer.h"
#include "Runtime/Networking/LanvoUtilities.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cstring>

namespace Lanvo
{
    namespace
    {
        template<class T, class Next, class Previous>
        void InsertFront(T& head, T& member, Next next, Previous previous)
        {
            T* first = head.*next;
            member.*next = first;
            member.*previous = &head;
            first->*previous = &member;
            head.*next = &member;
        }

        template<class T, class Next, class Previous>
        void Unlink(T& member, Next next, Previous previous)
        {
            if (!(member.*next))
                return;
            (member.*previous)->*next = member.*next;
            (member.*next)->*previous = member.*previous;
            member.*next = nullptr;
            member.*previous = nullptr;
        }

        template<class T, class Next, class Previous>
        T* PopFront(T& head, Next next, Previous previous)
        {
            T* first = head.*next;
            if (first == &head)
                return nullptr;
            Unlink(*first, next, previous);
            return first;
        }

        template<class T, class Next>
        bool Contains(const T& head, const T& member, Next next)
        {
            for (const T* node = head.*next; node != &head; node = node->*next)
                if (node == &member)
                    return true;
            return false;
        }
    }

    void TimedConnection::LeaveTimerList()
    {
        Unlink(*this, &TimedConnection::timerNext, &TimedConnection::timerPrevious);
    }

    void LeaveResendList(UserMessageEvent& event)
    {
        Unlink(event, &UserMessageEvent::next, &UserMessageEvent::previous);
    }

    TimerSlot::TimerSlot()
    {
        memset(&resendHead, 0, sizeof(resendHead));
        resendHead.next = resendHead.previous = &resendHead;
        pingHead.timerNext = pingHead.timerPrevious = &pingHead;
        connectingHead.timerNext = connectingHead.timerPrevious = &connectingHead;
    }

    UserMessageEvent* TimerSlot::PopResend()
    {
        return PopFront(resendHead, &UserMessageEvent::next, &UserMessageEvent::previous);
    }

    TimedConnection* TimerSlot::PopPing()
    {
        return PopFront(pingHead, &TimedConnection::timerNext, &TimedConnection::timerPrevious);
    }

    TimedConnection* TimerSlot::PopConnecting()
    {
        return PopFront(connectingHead, &TimedConnection::timerNext, &TimedConnection::timerPrevious);
    }

    void TimerSlot::Cleanup()
    {
        while (PopResend()) {}
        while (PopPing()) {}
        while (PopConnecting()) {}
    }

    uint32_t ComputeRTO(uint32_t resendTimeout, uint32_t sendInterval, uint32_t ackDelay, uint32_t rtt,
                        bool allCostDelivery, uint32_t allCostTimeout)
    {
        if (allCostDelivery)
            return allCostTimeout;
        double timeout = 2.0 * sendInterval + 1.5 * ackDelay + 1.14 * rtt;
        if (timeout >= double(resendTimeout))
            return resendTimeout;
        return uint32_t(timeout);
    }

    Timer::Timer(uint32_t tick, uint32_t maxTimeout, uint32_t now)
        : m_Tick(std::max<uint32_t>(tick, 1)), m_WheelTime(now)
    {
        m_SlotCount = maxTimeout / m_Tick + 1;
        m_Slots = new TimerSlot[m_SlotCount];
    }

    Timer::~Timer()
    {
        for (uint32_t i = 0; i < m_SlotCount; ++i)
            m_Slots[i].Cleanup();
        delete[] m_Slots;
    }

    uint32_t Timer::SlotFor(uint32_t timeout, bool& fitted) const
    {
        uint32_t ticks = std::max<uint32_t>(timeout / m_Tick, 1);
        fitted = ticks < m_SlotCount;
        if (fitted)
            return (m_Current + ticks) % m_SlotCount;
        return (m_Current + m_SlotCount - 1) % m_SlotCount;
    }

    bool Timer::AddPingTimer(TimedConnection& connection, uint32_t timeout, uint32_t now)
    {
        if (connection.IsInTimerList())
        {
            ErrorString(Format("AddPing: Connection {%d} has already in the list", int(connection.id)));
            return false;
        }
        bool fitted;
        uint32_t slot = SlotFor(timeout, fitted);
        if (!fitted)
            ErrorString(Format("Requested timeout for ping is to big: {%u}", timeout));
        InsertFront(m_Slots[slot].pingHead, connection, &TimedConnection::timerNext, &TimedConnection::timerPrevious);
        connection.pingDeadline = now + timeout;
        return fitted;
    }

    bool Timer::AddConnectingTimer(TimedConnection& connection, uint32_t timeout, uint32_t now)
    {
        if (connection.IsInTimerList())
        {
            ErrorString(Format("AddConnection: Connection {%d} has already in the list", int(connection.id)));
            return false;
        }
        bool fitted;
        uint32_t slot = SlotFor(timeout, fitted);
        if (!fitted)
            ErrorString(Format("Requested timeout for connecting request is to big: {%u}", timeout));
        InsertFront(m_Slots[slot].connectingHead, connection, &TimedConnection::timerNext, &TimedConnection::timerPrevious);
        connection.pingDeadline = now + timeout;
        return fitted;
    }

    bool Timer::AddRTOTimer(UserMessageEvent& event, uint32_t timeout)
    {
        if (event.next)
        {
            ErrorString("Event has already in the list");
            return false;
        }
        bool fitted;
        uint32_t slot = SlotFor(timeout, fitted);
        if (!fitted)
            ErrorString(Format("Requested timeout for RTO timer is too big: {%u}", timeout));
        InsertFront(m_Slots[slot].resendHead, event, &UserMessageEvent::next, &UserMessageEvent::previous);
        return fitted;
    }

    TimerSlot* Timer::NextDueSlot(uint32_t now)
    {
        if (!LanvoGtrThen32(now, m_WheelTime))
            return nullptr;
        TimerSlot* slot = &m_Slots[m_Current];
        m_Current = (m_Current + 1) % m_SlotCount;
        m_WheelTime += m_Tick;
        return slot;
    }

    int Timer::SlotOf(const TimedConnection& connection) const
    {
        for (uint32_t i = 0; i < m_SlotCount; ++i)
            if (Contains(m_Slots[i].pingHead, connection, &TimedConnection::timerNext)
                || Contains(m_Slots[i].connectingHead, connection, &TimedConnection::timerNext))
                return int(i);
        return -1;
    }

    int Timer::SlotOf(const UserMessageEvent& event) const
    {
        for (uint32_t i = 0; i < m_SlotCount; ++i)
            if (Contains(m_Slots[i].resendHead, event, &UserMessageEvent::next))
                return int(i);
        return -1;
    }
}
