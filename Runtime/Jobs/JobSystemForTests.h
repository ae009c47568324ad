#pragma once
// For tests: the job system for the scope of one test, as the player brings
// it up with its graphics. The test host starts none, so a forked child
// never inherits worker threads it does not have.
#include "Runtime/Jobs/Internal/JobQueue.h"
#include "Runtime/Jobs/Jobs.h"

class JobSystemForTests
{
public:
    // A negative count gives the player's worker count.
    explicit JobSystemForTests(int workerCount = -1)
    {
        if (JobQueueCreated())
            DestroyJobSystem();
        if (workerCount < 0)
            CreateJobSystem();
        else
            CreateJobQueue("Norvo Job System", "Worker Thread", unsigned(workerCount));
    }
    ~JobSystemForTests() { DestroyJobSystem(); }
    JobSystemForTests(const JobSystemForTests&) = delete;
    JobSystemForTests& operator=(const JobSystemForTests&) = delete;
};
