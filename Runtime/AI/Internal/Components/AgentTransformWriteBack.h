#pragma once
// After the crowd update, every registered agent writes its transform. The
// agents are cut into consecutive runs, one job each: min(n / 10 + 1, 16)
// runs for agents that stand alone, later runs one larger. An agent whose
// transform lies under another agent's reads that agent's world matrix
// while it is written, so every such hierarchy becomes one run of its own,
// parents before children.
#include "Runtime/Utilities/dynamic_array.h"

class NavMeshAgent;
class Transform;

struct AgentTransformRun
{
    int first;
    int count;
};

// Run sizes for count agents standing alone; returns the run count.
int SplitAgentTransformRuns(int count, int* sizes, int capacity);

// Orders the agents' list indices into runs as above; ordered and runs are
// replaced. Agents must be registered (their manager index is their slot).
void PlanAgentTransformRuns(const dynamic_array<NavMeshAgent*>& agents, dynamic_array<int>& ordered,
                            dynamic_array<AgentTransformRun>& runs);

// Writes every agent's transform in jobs and then sends each moved
// transform one change notice, in list order, with the agents' own
// handler off.
void WriteBackAgentTransforms(const dynamic_array<NavMeshAgent*>& agents, float deltaTime);

// For tests: the job count of the last write-back (0 before any) and how
// many write-backs ran.
int GetLastAgentTransformJobCount();
int GetAgentTransformWriteBackCount();
