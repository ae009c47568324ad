#pragma once
// The events of one session container, oldest first; the queue holds one
// reference to each. On disk one record per line: the text, or "(flags)text"
// when the flags are not 0.
#include "Runtime/CloudWebServices/Session/CloudEventInfo.h"
#include "Runtime/Utilities/dynamic_array.h"

class FileAccessor;

namespace NorvoEngine
{
namespace CloudWebService
{
    class SessionEventQueue
    {
    public:
        // A line longer than this without its newline is dropped on restore.
        static constexpr uint64_t kMaxRestoredLineSize = 1024 * 1024;

        SessionEventQueue();
        ~SessionEventQueue();
        SessionEventQueue(const SessionEventQueue&) = delete;
        SessionEventQueue& operator=(const SessionEventQueue&) = delete;

        // Takes a reference. Always true.
        bool AddEvent(CloudEventInfo* event);
        // For records the queue made itself: takes over the caller's reference.
        void InternalAddEvent(CloudEventInfo* event);
        void PurgeQueue();
        // Drops the min(count, size) oldest events.
        void PurgeItems(size_t count);

        size_t GetSize() const { return m_Events.size(); }
        bool IsEmpty() const { return m_Events.empty(); }
        CloudEventInfo* GetEvent(size_t index) const { return m_Events[index]; }
        uint32_t GetFlaggedCount() const;

        // True when at least one record was written (and every write worked).
        bool SaveToFile(FileAccessor& file) const;
        // Replaces the queue with the file's records, read in chunks through
        // the buffer; false for a null or empty buffer, an empty file or a
        // failed read.
        bool RestoreFromFile(FileAccessor& file, void* buffer, uint64_t bufferSize);
        // Cuts a chunk into lines, continuing the partial line in carry.
        void ExtractEventData(const char* data, uint64_t size, NorvoStr& carry);
        // One line into one event; false only for an empty line.
        bool ParseEventData(const NorvoStr& line);

        // "[a,b,...]" of the first maxCount events with non-empty data;
        // returns how many were written and counts the flagged ones.
        uint32_t GetEventsJsonArray(uint32_t maxCount, NorvoStr& out, uint32_t& flaggedCount) const;
        // The same appended to out, and an upper bound of its length.
        uint32_t AppendEventsJsonArray(uint32_t maxCount, NorvoStr& out, uint32_t& flaggedCount) const;
        size_t GetJsonArraySize(uint32_t maxCount) const;

    private:
        dynamic_array<CloudEventInfo*> m_Events;
        // Set while the rest of an overlong line is skipped.
        bool m_SkippingLine = false;
    };
}
}
