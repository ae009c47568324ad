#include "Runtime/CloudWebServices/Container/SessionEventQueue.h"

#include "Runtime/VirtualFileSystem/FileAccessor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace NorvoEngine
{
namespace CloudWebService
{
    namespace
    {
        // "(digits)" at the start of the line: the flags and where the data
        // begins. Anything else (no digits, a sign, a blank, an overflow) is
        // not a flagged record.
        bool ParseFlagsPrefix(const NorvoStr& line, uint32_t& flags, size_t& dataStart)
        {
            if (line.size() < 3 || line[0] != '(')
                return false;
            uint64_t value = 0;
            size_t i = 1;
            for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
            {
                value = value * 10 + uint64_t(line[i] - '0');
                if (value > 0xFFFFFFFFull)
                    return false;
            }
            if (i == 1 || i >= line.size() || line[i] != ')')
                return false;
            flags = uint32_t(value);
            dataStart = i + 1;
            return true;
        }
    }

    SessionEventQueue::SessionEventQueue() : m_Events(kMemCloudService) {}

    SessionEventQueue::~SessionEventQueue() { PurgeQueue(); }

    bool SessionEventQueue::AddEvent(CloudEventInfo* event)
    {
        event->Retain();
        InternalAddEvent(event);
        return true;
    }

    void SessionEventQueue::InternalAddEvent(CloudEventInfo* event)
    {
        m_Events.push_back(event);
    }

    uint32_t SessionEventQueue::GetFlaggedCount() const
    {
        return uint32_t(std::count_if(m_Events.begin(), m_Events.end(),
                                      [](const CloudEventInfo* event) { return (event->m_Flags & kCloseContainer) != 0; }));
    }

    void SessionEventQueue::PurgeQueue()
    {
        for (CloudEventInfo* event : m_Events)
            event->Release();
        m_Events.clear();
    }

    void SessionEventQueue::PurgeItems(size_t count)
    {
        const size_t dropped = std::min(count, m_Events.size());
        for (size_t i = 0; i < dropped; ++i)
            m_Events[i]->Release();
        m_Events.erase(m_Events.begin(), m_Events.begin() + dropped);
    }

    bool SessionEventQueue::SaveToFile(FileAccessor& file) const
    {
        NorvoStr text;
        char prefix[16];
        for (const CloudEventInfo* event : m_Events)
        {
            if (event->m_Flags != kCloudEventFlagsNone)
            {
                const int length = snprintf(prefix, sizeof(prefix), "(%u)", unsigned(event->m_Flags));
                text.append(prefix, size_t(length));
            }
            text.append(event->m_EventData);
            text.push_back('\n');
        }
        uint64_t written = 0;
        const bool wrote = file.Write(text.size(), text.data(), &written) && written == text.size();
        return wrote && !m_Events.empty();
    }

    bool SessionEventQueue::RestoreFromFile(FileAccessor& file, void* buffer, uint64_t bufferSize)
    {
        if (buffer == nullptr || bufferSize == 0)
            return false;
        PurgeQueue();
        m_SkippingLine = false;
        uint64_t left = file.Size();
        if (left == 0)
            return false;
        NorvoStr carry;
        while (left > 0)
        {
            uint64_t read = 0;
            if (!file.Read(std::min(bufferSize, left), buffer, &read) || read == 0)
                return false;
            ExtractEventData(static_cast<const char*>(buffer), read, carry);
            left -= std::min(read, left);
        }
        // A last piece without its newline is not an event.
        m_SkippingLine = false;
        return true;
    }

    void SessionEventQueue::ExtractEventData(const char* data, uint64_t size, NorvoStr& carry)
    {
        const char* cursor = data;
        const char* const end = data + size;
        while (cursor < end)
        {
            const char* newline = static_cast<const char*>(memchr(cursor, '\n', size_t(end - cursor)));
            const char* pieceEnd = newline != nullptr ? newline : end;
            const size_t pieceSize = size_t(pieceEnd - cursor);
            if (!m_SkippingLine)
            {
                if (carry.size() + pieceSize > kMaxRestoredLineSize)
                {
                    // Too long to be an event we wrote: drop it up to its newline.
                    carry.clear();
                    m_SkippingLine = true;
                }
                else
                {
                    carry.append(cursor, pieceSize);
                }
            }
            if (newline == nullptr)
                break;
            if (!m_SkippingLine)
                ParseEventData(carry);
            carry.clear();
            m_SkippingLine = false;
            cursor = newline + 1;
        }
    }

    bool SessionEventQueue::ParseEventData(const NorvoStr& line)
    {
        if (line.empty())
            return false;
        uint32_t flags = 0;
        size_t dataStart = 0;
        CloudEventInfo* event = nullptr;
        if (ParseFlagsPrefix(line, flags, dataStart))
            event = CloudEventInfo::Create(line.data() + dataStart, line.size() - dataStart, CloudEventFlags(flags));
        else
            event = CloudEventInfo::Create(line.data(), line.size(), kCloudEventFlagsNone);
        InternalAddEvent(event);
        return true;
    }

    size_t SessionEventQueue::GetJsonArraySize(uint32_t maxCount) const
    {
        const size_t selected = std::min<size_t>(m_Events.size(), maxCount);
        size_t total = 2;
        for (size_t i = 0; i < selected; ++i)
            total += m_Events[i]->m_EventData.size() + 1;
        return total;
    }

    uint32_t SessionEventQueue::GetEventsJsonArray(uint32_t maxCount, NorvoStr& out, uint32_t& flaggedCount) const
    {
        out.clear();
        out.reserve(GetJsonArraySize(maxCount));
        return AppendEventsJsonArray(maxCount, out, flaggedCount);
    }

    uint32_t SessionEventQueue::AppendEventsJsonArray(uint32_t maxCount, NorvoStr& out, uint32_t& flaggedCount) const
    {
        flaggedCount = 0;
        const size_t selected = std::min<size_t>(m_Events.size(), maxCount);
        out.push_back('[');
        uint32_t written = 0;
        for (size_t i = 0; i < selected; ++i)
        {
            const CloudEventInfo& event = *m_Events[i];
            if (event.m_EventData.empty())
                continue;
            if (written != 0)
                out.push_back(',');
            out.append(event.m_EventData);
            ++written;
            if (event.m_Flags & kCloseContainer)
                ++flaggedCount;
        }
        out.push_back(']');
        return written;
    }
}
}
