/*
 * Measures GPU time either on the real device's query directly or, while the client serializes,
 * through commands that carry a shared record. The record lives from constructor to destructor and
 * brings the result back, so a reader may get kInvalidTime first and the time on a later call.
 */
#include "Runtime/GfxDevice/threaded/ThreadedTimerQuery.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"

ThreadedTimerQuery::ThreadedTimerQuery(GfxDeviceClient& client)
    : m_Client(client), m_Record(NORVO_NEW(ClientDeviceTimerQuery, kMemGfxThread)())
{
    if (!m_Client.IsSerializing())
        m_Record->realQuery = m_Client.GetRealDevice()->CreateTimerQuery();
    else
        m_Client.SendTimerQueryCommand(kGfxCmd_CreateTimerQuery, m_Record);
}

ThreadedTimerQuery::~ThreadedTimerQuery()
{
    // Serialized, the worker deletes the real query and frees the record.
    if (m_Client.IsSerializing() && m_Client.SendTimerQueryCommand(kGfxCmd_DeleteTimerQuery, m_Record))
        return;
    // Also reached when the delete command could not be sent, so the record is still freed on this
    // side.
    if (m_Record->realQuery != nullptr)
        m_Client.GetRealDevice()->DeleteTimerQuery(m_Record->realQuery);
    NORVO_DELETE(m_Record, kMemGfxThread);
}

void ThreadedTimerQuery::Measure()
{
    if (m_Client.IsSerializing())
        m_Client.SendTimerQueryCommand(kGfxCmd_MeasureTimerQuery, m_Record);
    else if (m_Record->realQuery != nullptr)
        m_Record->realQuery->Measure();
}

uint64_t ThreadedTimerQuery::GetElapsedIfReady() const
{
    if (m_Record->pending.load() != 0)
        return kInvalidTime;
    return m_Record->elapsed.load();
}

uint64_t ThreadedTimerQuery::GetElapsed(uint32_t flags)
{
    if (!m_Client.IsSerializing())
        return m_Record->realQuery != nullptr ? m_Record->realQuery->GetElapsed(flags) : m_Record->elapsed.load();
    if (m_Record->pending.load() == 0)
    {
        const uint64_t elapsed = m_Record->elapsed.load();
        // An invalid stored time is no answer, so the render thread is asked again instead of
        // returning it.
        if (elapsed != kInvalidTime)
            return elapsed;
    }
    if (!m_Client.SendTimerQueryCommand(kGfxCmd_GetTimerQueryElapsed, m_Record, flags))
        return kInvalidTime;
    return GetElapsedIfReady();
}
