#pragma once
// Picks one agent's velocity for one step: other agents as moving circles,
// walls as segments, obstacles as capsules and box outlines; candidates are
// sampled in rings around the desired velocity, scored by how far they stray
// from the desired and current velocity and how soon they hit something,
// and refined around the best. One fixed-size block, no allocation.
#include <cstdint>

struct dtCrowdAgentDebugInfo;

struct dtObstacleAvoidanceParams
{
    float desiredVelocityBias;
    float desiredVelocityWeight;
    float currentVelocityWeight;
    float impactTimeWeight;
    uint8_t sampleDirections; // 1-7
    uint8_t sampleRings; // 1-3
    uint8_t refineIterations; // 0: no sampling
};

struct dtObstacleCircle
{
    float p[2];
    float vel[2];
    float radius; // obstacle plus agent radius
    float weight;
};

struct dtObstacleSegment
{
    float p[2];
    float q[2];
    float timeDivisor;
    bool touch;
};

struct dtObstacleCapsule
{
    float p0[2];
    float p1[2];
    float vel[2];
    float center[2];
    float axis[2];
    float halfLength;
    float radius; // cross-section plus agent radius
    float weight;
};

class dtObstacleAvoidanceQuery
{
public:
    static constexpr int kMaxObstacles = 104;
    static constexpr int kMaxPatternEntries = 1 + 7 * 3;

    dtObstacleAvoidanceQuery();

    void reset(const float* agentPosition, float agentRadius, float agentHeight);
    void addCircle(const float* position, float radius, float weight, const float* velocity, const float* desiredVelocity);
    void addBoundarySegment(const float* start, const float* end);
    void addCapsule(const float* center, const float* extents, const float* upAxis, const float* velocity);
    void addBox(const float* center, const float* halfExtents, const float* axisX, const float* axisY, const float* axisZ,
                const float* velocity);

    void prepare(const float* position, const float* desiredVelocity, float unused0, float unused1, float maxSpeed,
                 float horizonTime, const dtObstacleAvoidanceParams* params);
    // Candidate, agent position, current and desired velocity as x, z pairs.
    float processSample(const float* candidate, const float* position, const float* currentVelocity,
                        const float* desiredVelocity, float unused) const;
    int sampleVelocityAdaptive(const float* currentVelocity, const float* desiredVelocity, float radius, float height,
                               float maxSpeed, float* chosenVelocity, float horizonTime, const dtObstacleAvoidanceParams* params,
                               dtCrowdAgentDebugInfo* debug);

    int getCircleCount() const { return m_circleCount; }
    int getSegmentCount() const { return m_segmentCount; }
    int getCapsuleCount() const { return m_capsuleCount; }
    const dtObstacleCircle& getCircle(int i) const { return m_circles[i]; }
    const dtObstacleSegment& getSegment(int i) const { return m_segments[i]; }
    const dtObstacleCapsule& getCapsule(int i) const { return m_capsules[i]; }

private:
    void appendCircle(float x, float z, const float* velocity, float radius, float weight);
    void appendCapsule(const float* p0, const float* p1, const float* velocity, float radius);

    dtObstacleCircle m_circles[kMaxObstacles];
    dtObstacleSegment m_segments[kMaxObstacles];
    dtObstacleCapsule m_capsules[kMaxObstacles];
    dtObstacleAvoidanceParams m_params;
    float m_agentPosition[3];
    float m_agentRadius;
    float m_agentHeight;
    float m_horizonTime;
    float m_invHorizonTime;
    float m_invMaxSpeed;
    int m_circleCount;
    int m_segmentCount;
    int m_capsuleCount;
};

dtObstacleAvoidanceQuery* dtAllocObstacleAvoidanceQuery();
void dtFreeObstacleAvoidanceQuery(dtObstacleAvoidanceQuery* query);
