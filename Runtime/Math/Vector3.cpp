/*
 * Holds the longer Vector3f routines: building perpendicular unit vectors, stepping or
 * interpolating between two vectors, and normalising without overflow. RotateTowards and Slerp
 * share one plan: split the input into length and direction, turn the direction about an axis with
 * a Matrix3x3f, then scale by a separately computed length. Where the directions nearly agree, or
 * a length is close to zero, they blend in a straight line instead. OrthoNormalVectorFast supplies
 * a perpendicular wherever the input does not determine one.
 */
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Matrix3x3.h"

void OrthoNormalizeFast(Vector3f* u, Vector3f* v, Vector3f* w)
{
    *u = Normalize(*u);

    *v = *v - *u * Dot(*u, *v);
    *v = Normalize(*v);

    // Both projections are taken from w as it is here.
    const Vector3f w0 = *w;
    *w = w0 - *v * Dot(*v, w0) - *u * Dot(*u, w0);
    *w = Normalize(*w);
}

// u keeps its direction and v loses its part along u. For u = (2, 0, 0) and v = (3, 4, 0), u
// becomes (1, 0, 0), v drops to (0, 4, 0) and ends as (0, 1, 0). u has to be unit length first, or
// the projection would take away the wrong amount.
void OrthoNormalize(Vector3f* u, Vector3f* v)
{
    const float uLength = Magnitude(*u);
    if (uLength > Vector3f::epsilon)
        *u /= uLength;
    else
        *u = Vector3f::xAxis;

    *v = *v - *u * Dot(*u, *v);
    // Measured after the projection, so a v parallel to u is caught here as well as a zero v.
    const float vLength = Magnitude(*v);
    if (vLength < Vector3f::epsilon)
        *v = OrthoNormalVectorFast(*u);
    else
        *v /= vLength;
}

void OrthoNormalize(Vector3f* u, Vector3f* v, Vector3f* w)
{
    const float uLength = Magnitude(*u);
    if (uLength > Vector3f::epsilon)
        *u /= uLength;
    else
        *u = Vector3f::xAxis;

    *v = *v - *u * Dot(*u, *v);
    const float vLength = Magnitude(*v);
    if (vLength > Vector3f::epsilon)
        *v /= vLength;
    else
        *v = OrthoNormalVectorFast(*u);

    const Vector3f w0 = *w;
    *w = w0 - *v * Dot(*v, w0) - *u * Dot(*u, w0);
    // Close to zero when w lies in the plane of u and v. Those are perpendicular unit vectors by
    // now, so their cross product already has unit length.
    const float wLength = Magnitude(*w);
    if (wLength > Vector3f::epsilon)
        *w /= wLength;
    else
        *w = Cross(*u, *v);
}

Vector3f OrthoNormalVectorFast(const Vector3f& n)
{
    // 1/sqrt(2). For a unit n, whichever plane is chosen holds at least half of the squared
    // length, which keeps the root below well away from zero.
    const float kHalfSqrt2 = 0.70710677F;
    if (std::fabs(n.z) > kHalfSqrt2)
    {
        // Perpendicular in the y-z plane.
        const float k = 1.0F / std::sqrt(n.y * n.y + n.z * n.z);
        return Vector3f(0.0F, -n.z * k, n.y * k);
    }
    // Perpendicular in the x-y plane.
    const float k = 1.0F / std::sqrt(n.x * n.x + n.y * n.y);
    return Vector3f(-n.y * k, n.x * k, 0.0F);
}

Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDelta)
{
    const Vector3f delta = target - current;
    const float sqrDistance = SqrMagnitude(delta);
    // Compares squares, so the root is taken just when a partial step is needed. From (0, 0, 0) to
    // (10, 0, 0) with maxDelta 3, 100 > 9 gives (3, 0, 0); with maxDelta 12 the target itself is
    // returned, without rounding drift.
    if (sqrDistance > maxDelta * maxDelta)
    {
        const float distance = std::sqrt(sqrDistance);
        if (distance > Vector3f::epsilon)
            return current + delta / distance * maxDelta;
        return current;
    }
    return target;
}

// Scalar step that does not pass the target: 5 towards 2 by at most 1 gives 4, and 2 towards 5 by
// at most 10 stops at 5.
static float MoveLengthTowards(float current, float target, float maxDelta)
{
    const float delta = target - current;
    if (delta > 0.0F)
        return current + std::min(maxDelta, delta);
    return current - std::min(maxDelta, -delta);
}

Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadiansDelta, float maxMagnitudeDelta)
{
    const float currentLength = Magnitude(current);
    const float targetLength = Magnitude(target);
    if (currentLength <= Vector3f::epsilon || targetLength <= Vector3f::epsilon)
        return MoveTowards(current, target, maxMagnitudeDelta);

    const Vector3f currentDirection = current / currentLength;
    const Vector3f targetDirection = target / targetLength;
    const float cosine = Dot(currentDirection, targetDirection);
    // Within about 0.26 degrees the cross product is too short to give a reliable axis. Leaving
    // here also keeps a cosine rounded above 1 away from acos.
    if (cosine > 0.99999F)
        return MoveTowards(current, target, maxMagnitudeDelta);

    Vector3f axis;
    float angle;
    if (cosine < -0.99999F)
    {
        // Opposite directions leave the axis open: any perpendicular will do,
        // and the turn is not limited to pi.
        axis = OrthoNormalVectorFast(currentDirection);
        angle = maxRadiansDelta;
    }
    else
    {
        // The cross product of two unit vectors is as long as the sine of their angle, so it has
        // to be normalised.
        axis = Normalize(Cross(currentDirection, targetDirection));
        angle = std::min(std::acos(cosine), maxRadiansDelta);
    }

    Matrix3x3f rotation;
    rotation.SetAxisAngle(axis, angle);
    const Vector3f rotated = rotation.MultiplyVector3(currentDirection);
    // Length and direction have separate limits, so either can arrive before the other.
    return rotated * MoveLengthTowards(currentLength, targetLength, maxMagnitudeDelta);
}

Vector3f Slerp(const Vector3f& a, const Vector3f& b, float t)
{
    const float lengthA = Magnitude(a);
    const float lengthB = Magnitude(b);
    if (lengthA < Vector3f::epsilon || lengthB < Vector3f::epsilon)
        return a * (1.0F - t) + b * t;

    const float cosine = Dot(a, b) / (lengthA * lengthB);
    if (cosine > 0.99999F)
        return a * (1.0F - t) + b * t;

    const Vector3f direction = a / lengthA;
    // From (1, 0, 0) to (0, 3, 0) at t = 0.5 the length is 2 and the turn 45 degrees, giving about
    // (1.41, 1.41, 0).
    const float length = (1.0F - t) * lengthA + t * lengthB;

    Vector3f axis;
    float angle;
    if (cosine < -0.99999F)
    {
        axis = OrthoNormalVectorFast(direction);
        // Opposite directions are half a turn apart, so t = 1 ends on the direction of b.
        angle = t * kPI;
    }
    else
    {
        axis = Normalize(Cross(a, b));
        angle = t * std::acos(cosine);
    }

    Matrix3x3f rotation;
    rotation.SetAxisAngle(axis, angle);
    return rotation.MultiplyVector3(direction) * length;
}

// Traced for (3, 4, 0): y is chosen, m = 4, the quotients are 0 and 0.75, and the sum is 1.5625.
// ratio becomes 1/1.25 = 0.8 and the result is (0.6, 0.8, 0).
Vector3f NormalizeRobust(const Vector3f& v, float& ratio, float& largest)
{
    // Components this small are noise: they would only turn into huge
    // quotients below.
    float c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = std::fabs(v[i]) <= Vector3f::epsilon ? 0.0F : v[i];
    const float ax = std::fabs(c[0]), ay = std::fabs(c[1]), az = std::fabs(c[2]);

    // Ties go to x before y before z.
    int chosen;
    if (ax < ay)
        chosen = ay >= az ? 1 : 2;
    else
        chosen = ax >= az ? 0 : 2;

    // Ties go to x, so an all-zero vector always arrives with chosen 0. largest is set to 1 so
    // that ratio / largest gives 0 and not 0/0.
    if (chosen == 0 && ax == 0.0F)
    {
        ratio = 0.0F;
        largest = 1.0F;
        return Vector3f(0.0F, 1.0F, 0.0F);
    }

    // Dividing by the largest component first keeps the squares in range.
    const int p = (chosen + 1) % 3;
    const int q = (chosen + 2) % 3;
    const float m = std::fabs(c[chosen]);
    const float pOverM = c[p] / m;
    const float qOverM = c[q] / m;
    // Between 1 and 3, as neither quotient exceeds 1 in size.
    const double sumOfSquares = (double)(pOverM * pOverM + qOverM * qOverM + 1.0F);
    ratio = (float)(1.0 / std::sqrt(sumOfSquares));
    largest = m;

    Vector3f result;
    // m has lost the sign of the chosen component, so it is put back here; the two quotients still
    // carry theirs.
    result[chosen] = c[chosen] < 0.0F ? -ratio : ratio;
    result[p] = pOverM * ratio;
    result[q] = qOverM * ratio;
    return result;
}

Vector3f NormalizeRobust(const Vector3f& v, float& invLength)
{
    float ratio, largest;
    const Vector3f result = NormalizeRobust(v, ratio, largest);
    invLength = ratio / largest;
    return result;
}

Vector3f NormalizeRobust(const Vector3f& v)
{
    float ratio, largest;
    return NormalizeRobust(v, ratio, largest);
}
