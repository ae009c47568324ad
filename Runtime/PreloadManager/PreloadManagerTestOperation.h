#pragma once
// A preload operation for tests: records, in one shared log, which half ran
// on which thread and in what order, and can hold back its activation, ask
// for slices, refuse parallel execution or demand completion next frame.
#include "Runtime/PreloadManager/PreloadManagerOperation.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Mutex.h"
#include <atomic>
#include <pthread.h>
#include <string>
#include <vector>

namespace PreloadTesting
{
    struct Event
    {
        std::string operation;
        std::string step;  // "perform", "slice", "integrate", "destroyed"
        bool onMainThread;
        std::string threadName;
    };

    class EventLog
    {
    public:
        void Add(const std::string& operation, const char* step)
        {
            char threadName[32] = {};
            pthread_getname_np(pthread_self(), threadName, sizeof(threadName));
            Mutex::AutoLock lock(m_Mutex);
            m_Events.push_back(Event{operation, step, CurrentThread::IsMainThread(), threadName});
        }
        std::vector<Event> Events()
        {
            Mutex::AutoLock lock(m_Mutex);
            return m_Events;
        }
        // The operations that reached the step, in order.
        std::string Sequence(const char* step)
        {
            std::string text;
            for (const Event& event : Events())
            {
                if (event.step == step)
                    text += event.operation;
            }
            return text;
        }
        // Position of the first matching event, -1 when none.
        int IndexOf(const std::string& operation, const char* step)
        {
            std::vector<Event> events = Events();
            for (size_t i = 0; i < events.size(); ++i)
            {
                if (events[i].operation == operation && events[i].step == step)
                    return int(i);
            }
            return -1;
        }

    private:
        Mutex m_Mutex;
        std::vector<Event> m_Events;
    };

    class RecordingOperation : public PreloadManagerOperation
    {
    public:
        RecordingOperation(EventLog& log, const char* name, int priority = 0) : m_Log(log), m_Name(name)
        {
            SetPriority(priority);
        }

        void Perform() override { m_Log.Add(m_Name, "perform"); }
        bool IntegrateTimeSliced(int) override
        {
            m_Log.Add(m_Name, "slice");
            return m_SlicesLeft.fetch_sub(1) <= 0;
        }
        void IntegrateMainThread() override { m_Log.Add(m_Name, "integrate"); }
        bool MustCompleteNextFrame() override { return mustCompleteNextFrame; }
        bool GetAllowParallelExecution() const override { return allowParallelExecution; }
        bool GetAllowSceneActivation() override { return allowActivation.load(); }
        void SetAllowSceneActivation(bool allow) override { allowActivation.store(allow); }
        NorvoStr GetDebugName() override { return NorvoStr(m_Name.c_str()); }

        // Slices to report unfinished before integration can go on.
        void SetSlicesNeeded(int count) { m_SlicesLeft.store(count); }

        std::atomic<bool> allowActivation{true};
        bool allowParallelExecution = true;
        bool mustCompleteNextFrame = false;

    protected:
        ~RecordingOperation() override { m_Log.Add(m_Name, "destroyed"); }

    private:
        EventLog& m_Log;
        std::string m_Name;
        std::atomic<int> m_SlicesLeft{0};
    };
}
