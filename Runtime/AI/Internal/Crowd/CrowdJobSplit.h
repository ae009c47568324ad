#pragma once
// How the crowd update cuts its active agents into job slices: one job for
// small crowds or a single thread, else about 50 agents a job, at most four
// jobs a thread and 16 in all. Slices are cut from the front of the active
// list and later ones take the remainder.
struct dtCrowdAgent;
struct dtCrowdAgentAnimation;

struct UpdateCrowdInfo
{
    dtCrowdAgent* agents = nullptr;
    dtCrowdAgentAnimation* agentAnims = nullptr;
    // Into the active agent index list.
    const int* activeAgents = nullptr;
    int activeAgentCount = 0;
};

// threads counts the job queue's workers and the main thread.
int CalculateNumberOfJobs(int activeAgents, int threads);
// With the job queue's workers and the main thread.
int CalculateNumberOfJobs(const UpdateCrowdInfo& all);
// Fills slices[0 .. jobs - 1]; jobs is clamped to 1 .. 16.
void PrepareJobData(const UpdateCrowdInfo& all, UpdateCrowdInfo* slices, int jobs);
