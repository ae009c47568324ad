/*
 * Chooses a velocity on the ground plane by testing candidates against the obstacles gathered for
 * one agent. Callers reset the query with the agent's position and size first, because the add
 * methods grow, clip and cull obstacles by those values, then add obstacles and sample. Sampling
 * prepares the capsules and the scaling factors, builds a pattern of rings, and scores each
 * candidate by its earliest hit and its distance from the desired and current velocity. Each pass
 * searches a smaller area around the best candidate of the previous one.
 */
#include "Runtime/AI/Internal/Crowd/ObstacleAvoidance.h"

#include "Runtime/AI/Internal/NavMesh/NavMeshAlloc.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"
#include "Runtime/AI/Internal/Obstacles/HullAvoidance.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
    // The square of 0.05, compared with squared distances to walls and box edges.
    const float kTouchDistanceSqr = 0.0025F;
    const float kTiny = 0.000001F;
    const float kPi = 3.14159265F;

    float Length2(float x, float z)
    {
        return std::sqrt(x * x + z * z);
    }

    float SquaredDistanceToSegment(float px, float pz, float ax, float az, float bx, float bz)
    {
        const float ex = bx - ax, ez = bz - az;
        const float lengthSqr = ex * ex + ez * ez;
        // A segment of zero length gives t = 0, so the distance is measured to its start point
        // instead of dividing by zero.
        float t = lengthSqr > 0.0F ? ((px - ax) * ex + (pz - az) * ez) / lengthSqr : 0.0F;
        t = dtClamp(t, 0.0F, 1.0F);
        const float dx = ax + ex * t - px, dz = az + ez * t - pz;
        return dx * dx + dz * dz;
    }

    // Entry and exit times of a relative motion from p with velocity rv into
    // a circle; false when it misses or barely moves.
    bool SweepCircle(const float* p, const float* rv, const float* center, float radius, float& entry, float& exit)
    {
        // Solves a t^2 - 2 b t + c = 0 for the moments at distance radius from the centre. From
        // (0, 0) at (1, 0) towards a circle at (5, 0) of radius 1: a = 1, b = 5, c = 24, the root
        // is 1, so entry is 4 and exit 6. Times may be negative when the circle was entered in the
        // past.
        const float a = rv[0] * rv[0] + rv[1] * rv[1];
        // Relative speeds below 0.01 count as a miss, which also keeps the division by a well away
        // from zero.
        if (a < 0.0001F)
            return false;
        const float dx = center[0] - p[0], dz = center[1] - p[1];
        const float b = rv[0] * dx + rv[1] * dz;
        const float c = dx * dx + dz * dz - radius * radius;
        const float disc = b * b - a * c;
        if (disc < 0.0F)
            return false;
        const float root = std::sqrt(disc);
        entry = (b - root) / a;
        exit = (b + root) / a;
        return true;
    }

    // The range of t where |offset + rate t| <= half; false when the rate
    // is too small to limit anything.
    bool SlabRange(float offset, float rate, float half, float& lo, float& hi)
    {
        if (std::fabs(rate) <= kTiny)
            return false;
        // An offset of -5 closing at rate 1 on a half width of 1 gives the range 4 to 6. A
        // negative rate swaps the two times, so min and max put them in order.
        const float t0 = (-half - offset) / rate;
        const float t1 = (half - offset) / rate;
        lo = std::min(t0, t1);
        hi = std::max(t0, t1);
        return true;
    }
}

// The obstacle arrays are left unset; the zero counts keep the loops from reading them.
dtObstacleAvoidanceQuery::dtObstacleAvoidanceQuery()
    : m_params{}, m_agentPosition{0, 0, 0}, m_agentRadius(0), m_agentHeight(0), m_horizonTime(0), m_invHorizonTime(0),
      m_invMaxSpeed(0), m_circleCount(0), m_segmentCount(0), m_capsuleCount(0)
{
}

// Forgets the obstacles of the previous agent by zeroing the counts. Position, radius and height
// must be set before anything is added.
void dtObstacleAvoidanceQuery::reset(const float* agentPosition, float agentRadius, float agentHeight)
{
    m_circleCount = 0;
    m_segmentCount = 0;
    m_capsuleCount = 0;
    dtVcopy(m_agentPosition, agentPosition);
    m_agentRadius = agentRadius;
    m_agentHeight = agentHeight;
}

// Takes the x and z of a 3-D velocity and drops the vertical part. Once the array is full, further
// circles are silently ignored, so the order of adding decides which ones count.
void dtObstacleAvoidanceQuery::appendCircle(float x, float z, const float* velocity, float radius, float weight)
{
    if (m_circleCount >= kMaxObstacles)
        return;
    dtObstacleCircle& circle = m_circles[m_circleCount++];
    circle.p[0] = x;
    circle.p[1] = z;
    circle.vel[0] = velocity[0];
    circle.vel[1] = velocity[2];
    circle.radius = radius;
    circle.weight = weight;
}

// The end points are x, z pairs, but velocity is 3-D, hence index 2 for its z. Centre, axis and
// half length stay zero until prepare derives them.
void dtObstacleAvoidanceQuery::appendCapsule(const float* p0, const float* p1, const float* velocity, float radius)
{
    if (m_capsuleCount >= kMaxObstacles)
        return;
    dtObstacleCapsule& capsule = m_capsules[m_capsuleCount++];
    std::memset(&capsule, 0, sizeof(capsule));
    capsule.p0[0] = p0[0];
    capsule.p0[1] = p0[1];
    capsule.p1[0] = p1[0];
    capsule.p1[1] = p1[1];
    capsule.vel[0] = velocity[0];
    capsule.vel[1] = velocity[2];
    capsule.radius = radius;
    capsule.weight = 1.0F;
}

void dtObstacleAvoidanceQuery::addCircle(const float* position, float radius, float weight, const float* velocity,
                                         const float* desiredVelocity)
{
    (void)desiredVelocity;
    // Adding the agent's radius lets the tests treat the agent as a point: radii of 0.5 and 0.4
    // become one circle of 0.9.
    appendCircle(position[0], position[2], velocity, radius + m_agentRadius, weight);
}

// Keeps a wall if the agent stands on its inner side or is within touching distance. A touching
// wall is kept from either side and is later judged by direction, not by time to impact.
void dtObstacleAvoidanceQuery::addBoundarySegment(const float* start, const float* end)
{
    if (m_segmentCount >= kMaxObstacles)
        return;
    const float ax = m_agentPosition[0], az = m_agentPosition[2];
    bool touch = SquaredDistanceToSegment(ax, az, start[0], start[2], end[0], end[2]) < kTouchDistanceSqr;
    if (!touch)
    {
        // Cross product of the agent's offset and the wall direction. For a wall from (2, 1) to
        // (2, -1) and an agent at (0, 0) it is (-2)(-2) = 4, so the wall is kept; swapping the end
        // points gives -4 and drops it.
        const float side = (ax - start[0]) * (end[2] - start[2]) - (az - start[2]) * (end[0] - start[0]);
        if (side < 0.0F)
            return;
    }
    dtObstacleSegment& segment = m_segments[m_segmentCount++];
    segment.p[0] = start[0];
    segment.p[1] = start[2];
    segment.q[0] = end[0];
    segment.q[1] = end[2];
    // processSample divides wall hit times by this, so 0.5 doubles them and a wall weighs less
    // than another obstacle hit at the same moment.
    segment.timeDivisor = 0.5F;
    segment.touch = touch;
}

// Works on the part of the capsule within the agent's height. One resulting point gives a single
// circle; two give a circle at each end and a body between them; none adds nothing.
void dtObstacleAvoidanceQuery::addCapsule(const float* center, const float* extents, const float* upAxis,
                                          const float* velocity)
{
    float points[4];
    float radius = 0.0F;
    const int n = CalculateClippedCapsule(points, radius, center, extents, upAxis, m_agentPosition[1],
                                          m_agentPosition[1] + m_agentHeight);
    for (int i = 0; i < n; ++i)
        appendCircle(points[i * 2], points[i * 2 + 1], velocity, radius + m_agentRadius, 1.0F);
    if (n == 2)
        appendCapsule(&points[0], &points[2], velocity, radius + m_agentRadius);
}

// Turns the box into the outline edges facing the agent, each a capsule of the agent's radius,
// with circles at their corners. Edges on the far side are left out.
void dtObstacleAvoidanceQuery::addBox(const float* center, const float* halfExtents, const float* axisX, const float* axisY,
                                      const float* axisZ, const float* velocity)
{
    float corners[8 * 3];
    CalculateOrientedBoxCorners(corners, center, halfExtents, axisX, axisY, axisZ);
    float edges[kMaxBoxHullPoints * 4];
    float hull[kMaxBoxHullPoints * 2];
    const int n = CalculateExpandedClippedBoxConvexHull(edges, hull, corners, m_agentPosition[1],
                                                        m_agentPosition[1] + m_agentHeight, m_agentRadius);
    // Fewer than three points enclose no area, so the box adds nothing.
    if (n < 3)
        return;
    const float ax = m_agentPosition[0], az = m_agentPosition[2];
    bool facing[kMaxBoxHullPoints];
    for (int j = 0; j < n; ++j)
    {
        const float* a = &hull[j * 2];
        const float* b = &hull[((j + 1) % n) * 2];
        const float cross = (b[1] - a[1]) * (ax - a[0]) - (b[0] - a[0]) * (az - a[1]);
        const float* e = &edges[j * 4];
        // The sign of the cross product tells which side of the edge the agent is on. An agent
        // within touching distance of the matching entry in edges counts as facing it too, so the
        // edge does not flicker out at the boundary.
        facing[j] = cross <= 0.0F || SquaredDistanceToSegment(ax, az, e[0], e[1], e[2], e[3]) < kTouchDistanceSqr;
    }
    // j trails k by one, so edge j runs from corner j to corner k. A corner gets a circle if
    // either edge meeting there faces the agent: with only edge 0 of four facing, that makes one
    // capsule and circles at corners 0 and 1.
    for (int k = 0, j = n - 1; k < n; j = k++)
    {
        if (facing[j])
            appendCapsule(&hull[j * 2], &hull[k * 2], velocity, m_agentRadius);
        if (facing[k] || facing[j])
            appendCircle(hull[k * 2], hull[k * 2 + 1], velocity, m_agentRadius, 1.0F);
    }
}

// Must run after the last obstacle is added and before processSample, which reads the values
// derived here. Both horizonTime and maxSpeed are divisors and must not be zero;
// sampleVelocityAdaptive checks them first.
void dtObstacleAvoidanceQuery::prepare(const float* position, const float* desiredVelocity, float unused0, float unused1,
                                       float maxSpeed, float horizonTime, const dtObstacleAvoidanceParams* params)
{
    (void)position, (void)desiredVelocity, (void)unused0, (void)unused1;
    for (int i = 0; i < m_capsuleCount; ++i)
    {
        dtObstacleCapsule& c = m_capsules[i];
        c.center[0] = (c.p0[0] + c.p1[0]) * 0.5F;
        c.center[1] = (c.p0[1] + c.p1[1]) * 0.5F;
        const float dx = c.p1[0] - c.p0[0], dz = c.p1[1] - c.p0[1];
        const float length = Length2(dx, dz);
        // A capsule with coinciding ends has no direction. Its half length of 0 makes
        // processSample sweep it as a circle.
        if (length < kTiny)
        {
            c.axis[0] = c.axis[1] = 0.0F;
            c.halfLength = 0.0F;
        }
        else
        {
            c.axis[0] = dx / length;
            c.axis[1] = dz / length;
            c.halfLength = length * 0.5F;
        }
    }
    m_params = *params;
    m_horizonTime = horizonTime;
    m_invHorizonTime = 1.0F / horizonTime;
    m_invMaxSpeed = 1.0F / maxSpeed;
}

// Returns a penalty, lower being better. It finds the earliest hit over circles, capsules and
// walls, capped at the horizon, then adds the costs of straying from the desired and current
// velocity and of hitting soon.
float dtObstacleAvoidanceQuery::processSample(const float* v, const float* p, const float* vc, const float* vd,
                                              float unused) const
{
    (void)unused;
    float tmin = m_horizonTime;

    for (int i = 0; i < m_circleCount; ++i)
    {
        const dtObstacleCircle& c = m_circles[i];
        // The weight blends the obstacle's velocity with the agent's current one. At 1 the
        // obstacle is taken to keep its course. At 0.5, with the agent at (1, 0) and a neighbour
        // at (-1, 0), the blend is zero and the candidate is tested as if the circle stood still.
        const float rv[2] = {v[0] - (c.weight * c.vel[0] + (1.0F - c.weight) * vc[0]),
                             v[1] - (c.weight * c.vel[1] + (1.0F - c.weight) * vc[1])};
        float t = 0.0F, t2 = 0.0F;
        if (!SweepCircle(p, rv, c.p, c.radius, t, t2))
            continue;
        // Already inside: a small positive time that grows towards the exit.
        if (t < 0.0F && t2 > 0.0F)
            t = -2.0F * t / t2;
        if (t >= 0.0F && t < tmin)
            tmin = t;
    }

    for (int i = 0; i < m_capsuleCount; ++i)
    {
        const dtObstacleCapsule& c = m_capsules[i];
        const float rv[2] = {v[0] - (c.weight * c.vel[0] + (1.0F - c.weight) * vc[0]),
                             v[1] - (c.weight * c.vel[1] + (1.0F - c.weight) * vc[1])};
        float entry = 0.0F, exit = 0.0F;
        if (c.halfLength < kTiny)
        {
            if (!SweepCircle(p, rv, c.center, c.radius, entry, exit))
                continue;
        }
        else
        {
            // The body is a rectangle: half the length along the axis, the radius across it. The
            // time inside is the overlap of the two slab ranges, from the later entry to the
            // earlier exit. Ranges of 1 to 5 and 3 to 8 give 3 to 5. The rounded ends come from
            // the separately added circles.
            entry = -FLT_MAX;
            exit = FLT_MAX;
            bool limited = false;
            const float ox = p[0] - c.center[0], oz = p[1] - c.center[1];
            float lo = 0.0F, hi = 0.0F;
            if (SlabRange(ox * c.axis[0] + oz * c.axis[1], rv[0] * c.axis[0] + rv[1] * c.axis[1], c.halfLength, lo, hi))
            {
                entry = std::max(entry, lo);
                exit = std::min(exit, hi);
                limited = true;
            }
            const float nx = -c.axis[1], nz = c.axis[0];
            if (SlabRange(ox * nx + oz * nz, rv[0] * nx + rv[1] * nz, c.radius, lo, hi))
            {
                entry = std::max(entry, lo);
                exit = std::min(exit, hi);
                limited = true;
            }
            if (!limited || entry > exit)
                continue;
        }
        if (exit > 0.0F && entry < 0.0F)
            entry = -2.0F * entry / exit;
        // Hits in the middle of the capsule count as sooner than at its ends.
        const float ex = c.p1[0] - c.p0[0], ez = c.p1[1] - c.p0[1];
        const float lengthSqr = ex * ex + ez * ez;
        float f = 0.0F;
        if (lengthSqr > 0.0F)
        {
            const float hx = p[0] + rv[0] * entry - c.p0[0], hz = p[1] + rv[1] * entry - c.p0[1];
            f = dtClamp((hx * ex + hz * ez) / lengthSqr, 0.0F, 1.0F);
        }
        // f is where along the capsule the hit falls. At the middle, f = 0.5, the factor is 0.5
        // and a hit at 2 counts as 1; at either end the factor is 1. This favours candidates that
        // go round the nearer end.
        entry *= (1.0F - 2.0F * f) * (1.0F - 2.0F * f) * 0.5F + 0.5F;
        if (entry >= 0.0F && entry < tmin)
            tmin = entry;
    }

    for (int i = 0; i < m_segmentCount; ++i)
    {
        const dtObstacleSegment& s = m_segments[i];
        const float ex = s.q[0] - s.p[0], ez = s.q[1] - s.p[1];
        if (s.touch)
        {
            // A positive value means the candidate moves off the touching wall and is free. Moving
            // into it, along it or not at all counts as an immediate hit, and no later wall can
            // lower the time below 0, so the loop ends.
            if (v[0] * ez - v[1] * ex > 0.0F)
                continue;
            tmin = 0.0F;
            break;
        }
        float time = FLT_MAX;
        // Intersects the candidate's path with the wall: t is the time, u the position along the
        // wall. From (0, 0) at (1, 0), a wall from (2, 1) to (2, -1) gives den = 2, t = 2 and u =
        // 0.5. A den near zero means parallel and no hit.
        const float den = v[1] * ex - v[0] * ez;
        if (std::fabs(den) >= kTiny)
        {
            const float dx = p[0] - s.p[0], dz = p[1] - s.p[1];
            const float t = (ez * dx - ex * dz) / den;
            const float u = (dx * v[1] - dz * v[0]) / den;
            if (t >= 0.0F && u >= 0.0F && u <= 1.0F)
                time = t;
        }
        tmin = std::min(tmin, time / s.timeDivisor);
    }

    const float vpen = m_params.desiredVelocityWeight * Length2(v[0] - vd[0], v[1] - vd[1]) * m_invMaxSpeed;
    const float vcpen = m_params.currentVelocityWeight * Length2(v[0] - vc[0], v[1] - vc[1]) * m_invMaxSpeed;
    // The 0.1 keeps the cost finite. With no hit before the horizon the weight is divided by 1.1;
    // an immediate hit multiplies it by 10.
    const float tpen = m_params.impactTimeWeight / (tmin * m_invHorizonTime + 0.1F);
    return vpen + vcpen + tpen;
}

// Writes the chosen velocity with y = 0 after a search and returns the number of candidates
// scored, 0 when no search was made.
int dtObstacleAvoidanceQuery::sampleVelocityAdaptive(const float* currentVelocity, const float* desiredVelocity, float radius,
                                                     float height, float maxSpeed, float* chosenVelocity, float horizonTime,
                                                     const dtObstacleAvoidanceParams* params, dtCrowdAgentDebugInfo* debug)
{
    (void)radius, (void)height, (void)debug;
    // Capsules need no check of their own: adding one also adds circles, so the circle count
    // cannot be zero while capsules exist. With nothing to avoid, the desired velocity is passed
    // through unchanged.
    if (horizonTime < 0.00001F || (m_segmentCount == 0 && m_circleCount == 0))
    {
        dtVcopy(chosenVelocity, desiredVelocity);
        return 0;
    }
    dtVset(chosenVelocity, 0.0F, 0.0F, 0.0F);
    if (maxSpeed < 0.00001F)
        return 0;
    prepare(m_agentPosition, desiredVelocity, 0.0F, 0.0F, maxSpeed, horizonTime, params);

    const float vd[2] = {desiredVelocity[0], desiredVelocity[2]};
    const float vc[2] = {currentVelocity[0], currentVelocity[2]};
    const float p[2] = {m_agentPosition[0], m_agentPosition[2]};

    // The clamps keep the pattern within its array: at most 7 directions in 3 rings plus the
    // centre is 22 entries, which is kMaxPatternEntries.
    const int directions = std::min(std::max((int)params->sampleDirections, 1), 7);
    const int rings = std::min(std::max((int)params->sampleRings, 1), 3);
    float pattern[kMaxPatternEntries * 2];
    int patternCount = 0;
    pattern[patternCount * 2] = 0.0F;
    pattern[patternCount * 2 + 1] = 0.0F;
    ++patternCount;
    const float da = 2.0F * kPi / (float)directions;
    const float ddir = std::atan2(vd[1], vd[0]);
    for (int j = 0; j < rings; ++j)
    {
        // Rings run from the outside in; three rings have factors 1, 2/3 and 1/3. Every second
        // ring is turned by half a step, so its samples fall between the directions of its
        // neighbours.
        const float factor = (float)(rings - j) / (float)rings;
        float a = ddir + ((j & 1) != 0 ? da * 0.5F : 0.0F);
        for (int i = 0; i < directions; ++i)
        {
            pattern[patternCount * 2] = std::cos(a) * factor;
            pattern[patternCount * 2 + 1] = std::sin(a) * factor;
            ++patternCount;
            a += da;
        }
    }

    const float bias = params->desiredVelocityBias;
    // The search starts at a share of the desired velocity, shifted sideways by 4 percent of it. A
    // desired (2, 0) with bias 0.5 starts at (1, -0.08). The shift breaks the tie between left and
    // right.
    float res[2] = {bias * vd[0] + 0.04F * vd[1], bias * vd[1] - 0.04F * vd[0]};
    // The first search radius. A maximum speed of 4 with bias 0.5 gives 2, halved after each pass
    // to 1, then 0.5.
    float cr = maxSpeed * (1.0F - bias);
    if (params->refineIterations == 0)
    {
        dtVset(chosenVelocity, res[0], 0.0F, res[1]);
        return 0;
    }

    // The small slack keeps candidates at full speed from being lost to rounding.
    const float speedLimitSqr = (maxSpeed + 0.001F) * (maxSpeed + 0.001F);
    int scored = 0;
    for (int pass = 0; pass < params->refineIterations; ++pass)
    {
        float bestPenalty = FLT_MAX;
        float best[2] = {0.0F, 0.0F};
        for (int k = 0; k < patternCount; ++k)
        {
            float candidate[2];
            // The first candidate of the first pass is the desired velocity itself, exempt from
            // the speed limit. In later passes entry 0 is the previous best, so a pass can keep it
            // if nothing scores lower.
            if (pass == 0 && k == 0)
            {
                candidate[0] = vd[0];
                candidate[1] = vd[1];
            }
            else
            {
                candidate[0] = res[0] + pattern[k * 2] * cr;
                candidate[1] = res[1] + pattern[k * 2 + 1] * cr;
                if (candidate[0] * candidate[0] + candidate[1] * candidate[1] > speedLimitSqr)
                    continue;
            }
            const float penalty = processSample(candidate, p, vc, vd, 0.0F);
            ++scored;
            if (penalty < bestPenalty)
            {
                bestPenalty = penalty;
                best[0] = candidate[0];
                best[1] = candidate[1];
            }
        }
        res[0] = best[0];
        res[1] = best[1];
        cr *= 0.5F;
    }
    dtVset(chosenVelocity, res[0], 0.0F, res[1]);
    return scored;
}

// Constructs the query in memory from dtAlloc and returns null if that fails. Release it with
// dtFreeObstacleAvoidanceQuery, not delete, so memory goes back to the allocator it came from.
dtObstacleAvoidanceQuery* dtAllocObstacleAvoidanceQuery()
{
    void* memory = dtAlloc((int)sizeof(dtObstacleAvoidanceQuery));
    return memory != nullptr ? new (memory) dtObstacleAvoidanceQuery() : nullptr;
}

void dtFreeObstacleAvoidanceQuery(dtObstacleAvoidanceQuery* query)
{
    if (query == nullptr)
        return;
    // Placement new needs an explicit destructor call before the memory is freed.
    query->~dtObstacleAvoidanceQuery();
    dtFree(query);
}
