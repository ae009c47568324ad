#pragma once
// The main thread's message loop: any thread posts a job, and the main thread
// runs it during its next frame (the player loop calls ExecuteQueuedJobs once
// per frame). Jobs run in the order they were posted.
struct AtomicNode;
class AtomicQueue;
class AtomicStack;

namespace MessageLoopJobTypes
{
    // Posters allocate jobs with NORVO_NEW(..., kMemMessageLoop); the loop
    // runs, destroys and frees them.
    class MessageLoopJob
    {
    public:
        virtual ~MessageLoopJob() {}
        virtual void Execute() = 0;
    };
}

class MessageLoop
{
public:
    MessageLoop();
    // Jobs still queued are destroyed without running.
    ~MessageLoop();
    MessageLoop(const MessageLoop&) = delete;
    MessageLoop& operator=(const MessageLoop&) = delete;

    // Any thread, any time. Takes ownership of the job.
    void Enqueue(MessageLoopJobTypes::MessageLoopJob* job);
    // Main thread only: runs every queued job, including those posted while
    // it runs.
    void ExecuteQueuedJobs();

private:
    AtomicNode* TakeFreeNode();

    AtomicQueue* m_Queue;
    AtomicStack* m_FreeNodes;
};

// The global loop: null before the ordered runtime initialisation and after
// its clean-up.
MessageLoop& GetMessageLoop();
MessageLoop* GetMessageLoopPtr();
