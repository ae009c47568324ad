#pragma once
// Möller's fast triangle-triangle test (1997), in the form that also gives
// the segment where the triangles cross.
#include "Runtime/Math/Vector3.h"

// Returns whether the triangles meet. outCoplanar is set in every case; the
// segment is written only for crossing, non-coplanar triangles, start being
// the end lower along the dominant axis of the planes' line of intersection.
bool TriTriIntersectWithSegment(const Vector3f& v0, const Vector3f& v1, const Vector3f& v2,
                                const Vector3f& u0, const Vector3f& u1, const Vector3f& u2,
                                bool& outCoplanar, Vector3f& outSegmentStart, Vector3f& outSegmentEnd);
