/*
 * Interpolates and compares unit quaternions and converts them to and from Euler angles, matrices
 * and direction vectors. The 3x3 matrix is the hub: the 4x4 overloads, the look rotation and the
 * from-to rotation go through it and share MatrixToQuaternion for the way back. EulerToQuaternion
 * and QuaternionToEuler bypass it and must stay paired, order by order. Nothing here keeps state
 * between calls.
 */
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/EulerAngles.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"

Quaternionf Slerp(const Quaternionf& q1, const Quaternionf& q2, float t)
{
    float cosine = Dot(q1, q2);
    Quaternionf target = q2;
    // q2 and -q2 are the same rotation: take the short way round.
    if (cosine < 0.0F)
    {
        cosine = -cosine;
        target = -q2;
    }

    if (cosine < 0.95F)
    {
        // For unit inputs the cosine is now in 0 to 0.95, so the angle is about 18 to 90 degrees
        // and its sine at least 0.31: the division cannot blow up. At 90 degrees and t = 0.5 both
        // weights are 0.707.
        const float angle = std::acos(cosine);
        const float inverseSine = 1.0F / std::sin(angle);
        const float weight1 = std::sin((1.0F - t) * angle);
        const float weight2 = std::sin(t * angle);
        return (q1 * weight1 + target * weight2) * inverseSine;
    }

    // Close inputs: the sine ratio loses precision, a normalised lerp does not.
    return Normalize(q1 + (target - q1) * t);
}

float AngularDistance(const Quaternionf& q1, const Quaternionf& q2)
{
    // Rounding can make the dot of a unit quaternion with itself exceed 1.
    const float cosine = std::min(std::fabs(Dot(q1, q2)), 1.0F);
    // The dot is the cosine of half the turn, hence the doubling; its absolute value limits the
    // result to 0..pi. A quarter turn from the identity has dot 0.7071, acos 0.7854, result
    // 1.5708.
    return 2.0F * std::acos(cosine);
}

// q3 acts first. out may point at one of the inputs, since the product is complete before it is
// stored.
void CreateQuaternionFromAxisQuaternions(const Quaternionf& q1, const Quaternionf& q2, const Quaternionf& q3, Quaternionf* out)
{
    *out = (q1 * q2) * q3;
}

Quaternionf EulerToQuaternion(const Vector3f& euler, math::RotationOrder order)
{
    // Half angles, because q·v·q⁻¹ applies q twice. An order's name lists the axes as they are
    // applied, so XYZ has qX on the right.
    const Quaternionf qX(std::sin(euler.x * 0.5F), 0.0F, 0.0F, std::cos(euler.x * 0.5F));
    const Quaternionf qY(0.0F, std::sin(euler.y * 0.5F), 0.0F, std::cos(euler.y * 0.5F));
    const Quaternionf qZ(0.0F, 0.0F, std::sin(euler.z * 0.5F), std::cos(euler.z * 0.5F));

    // The right-most factor is applied first.
    switch (math::ValidateRotationOrder(order))
    {
        case math::kRotationOrderXYZ: return (qZ * qY) * qX;
        case math::kRotationOrderXZY: return (qY * qZ) * qX;
        case math::kRotationOrderYZX: return (qX * qZ) * qY;
        case math::kRotationOrderYXZ: return (qZ * qX) * qY;
        case math::kRotationOrderZYX: return (qX * qY) * qZ;
        case math::kRotationOrderZXY:
        default: return (qY * qX) * qZ;
    }
}

namespace
{
// The angle of the axis applied second: its sine is 2s, clamped in double
// because rounding can push 2s just past 1.
float SignedArcSine(float sign, float s)
{
    double sine = (double)(2.0F * s);
    sine = sine < -1.0 ? -1.0 : (sine > 1.0 ? 1.0 : sine);
    return sign * (float)std::asin(sine);
}

// At gimbal lock only the sum of the outer angles is defined: the first one
// is 0 and the last one carries the whole turn. c is the last axis's
// component and S the sum of the squares of the other two.
float GimbalLockAngle(float c, float w, float S)
{
    // For S above 0 the common factor does not alter the angle, which is 2·atan2(c, w) up to a
    // full turn: c = w gives atan2(positive, 0) = pi/2.
    return std::atan2(2.0F * S * c * w, S * (w * w - c * c));
}

// Compared with s, half the sine, so it is reached at a sine of 0.999998, about 0.11 degrees short
// of 90. Closer in, both arguments of the ordinary atan2 calls shrink towards zero and rounding
// would decide the outer angles.
const float kGimbalLockThreshold = 0.499999F;
} // namespace

// Each case takes s from one element of q's rotation matrix and the outer angles from ratios of
// other elements, as the product for that order in EulerToQuaternion dictates. The diagonal terms
// are sums of squares, so a scale on q cancels in atan2 but not in s: a length of 1.1 multiplies s
// by 1.21.
Vector3f QuaternionToEuler(const Quaternionf& q, math::RotationOrder order)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float xx = x * x, yy = y * y, zz = z * z, ww = w * w;
    Vector3f e;

    switch (math::ValidateRotationOrder(order))
    {
        case math::kRotationOrderXYZ:
        {
            const float s = x * z - y * w;
            e.y = SignedArcSine(-1.0F, s);
            if (std::fabs(s) >= kGimbalLockThreshold)
            {
                e.x = 0.0F;
                e.z = GimbalLockAngle(z, w, xx + yy);
            }
            else
            {
                e.x = std::atan2(2.0F * (x * w + y * z), ww - xx - yy + zz);
                e.z = std::atan2(2.0F * (x * y + z * w), ww + xx - yy - zz);
            }
            break;
        }
        case math::kRotationOrderXZY:
        {
            const float s = x * y + z * w;
            e.z = SignedArcSine(1.0F, s);
            if (std::fabs(s) >= kGimbalLockThreshold)
            {
                e.x = 0.0F;
                e.y = GimbalLockAngle(y, w, xx + zz);
            }
            else
            {
                e.x = std::atan2(2.0F * (x * w - y * z), ww - xx + yy - zz);
                e.y = std::atan2(2.0F * (y * w - x * z), ww + xx - yy - zz);
            }
            break;
        }
        case math::kRotationOrderYZX:
        {
            const float s = x * y - z * w;
            e.z = SignedArcSine(-1.0F, s);
            if (std::fabs(s) >= kGimbalLockThreshold)
            {
                e.y = 0.0F;
                e.x = GimbalLockAngle(x, w, yy + zz);
            }
            else
            {
                e.x = std::atan2(2.0F * (x * w + y * z), ww - xx + yy - zz);
                e.y = std::atan2(2.0F * (x * z + y * w), ww + xx - yy - zz);
            }
            break;
        }
        case math::kRotationOrderYXZ:
        {
            const float s = x * w + y * z;
            e.x = SignedArcSine(1.0F, s);
            if (std::fabs(s) >= kGimbalLockThreshold)
            {
                e.y = 0.0F;
                e.z = GimbalLockAngle(z, w, xx + yy);
            }
            else
            {
                e.y = std::atan2(2.0F * (y * w - x * z), ww - xx - yy + zz);
                e.z = std::atan2(2.0F * (z * w - x * y), ww - xx + yy - zz);
            }
            break;
        }
        case math::kRotationOrderZYX:
        {
            const float s = x * z + y * w;
            e.y = SignedArcSine(1.0F, s);
            if (std::fabs(s) >= kGimbalLockThreshold)
            {
                e.z = 0.0F;
                e.x = GimbalLockAngle(x, w, yy + zz);
            }
            else
            {
                e.x = std::atan2(2.0F * (x * w - y * z), ww - xx - yy + zz);
                e.z = std::atan2(2.0F * (z * w - x * y), ww + xx - yy - zz);
            }
            break;
        }
        case math::kRotationOrderZXY:
        default:
        {
            const float s = y * z - x * w;
            e.x = SignedArcSine(-1.0F, s);
            if (std::fabs(s) >= kGimbalLockThreshold)
            {
                e.z = 0.0F;
                e.y = GimbalLockAngle(y, w, xx + zz);
            }
            else
            {
                // A quarter turn about Y has y = w = 0.7071 and s = 0, so e.y is atan2(1, 0) =
                // pi/2 and e.z is atan2(0, 1) = 0.
                e.y = std::atan2(2.0F * (x * z + y * w), ww - xx - yy + zz);
                e.z = std::atan2(2.0F * (x * y + z * w), ww - xx + yy - zz);
            }
            break;
        }
    }
    return WrapEulerAngles(e);
}

Vector3f QuaternionToEulerOld(const Quaternionf& q)
{
    Matrix3x3f m;
    QuaternionToMatrix(q, m);
    Vector3f euler;
    MatrixToEuler(m, euler);
    return euler;
}

void QuaternionToMatrix(const Quaternionf& q, Matrix3x3f& m)
{
    const float x2 = q.x * 2.0F, y2 = q.y * 2.0F, z2 = q.z * 2.0F;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;

    // Get takes row, then column; column 0 is the image of the X axis. A quarter turn about Z has
    // zz = wz = 1, which makes that column (0, 1, 0). The 1 on the diagonal stands for the squared
    // length of q, so the formulas assume a unit quaternion.
    m.Get(0, 0) = 1.0F - (yy + zz);
    m.Get(1, 0) = xy + wz;
    m.Get(2, 0) = xz - wy;
    m.Get(0, 1) = xy - wz;
    m.Get(1, 1) = 1.0F - (zz + xx);
    m.Get(2, 1) = yz + wx;
    m.Get(0, 2) = wy + xz;
    m.Get(1, 2) = yz - wx;
    m.Get(2, 2) = 1.0F - (yy + xx);
}

void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m)
{
    Matrix3x3f rotation;
    QuaternionToMatrix(q, rotation);
    m = rotation;
}

void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& q)
{
    const float trace = m.Get(0, 0) + m.Get(1, 1) + m.Get(2, 2);
    if (trace > 0.0F)
    {
        // For a rotation matrix the trace is 4w² - 1, so here w is above 0.5. The root is 2w, and
        // 0.5 / root = 1 / (4w) turns differences such as 4wx into components.
        float root = std::sqrt(trace + 1.0F);
        q.w = root * 0.5F;
        root = 0.5F / root;
        q.x = (m.Get(2, 1) - m.Get(1, 2)) * root;
        q.y = (m.Get(0, 2) - m.Get(2, 0)) * root;
        q.z = (m.Get(1, 0) - m.Get(0, 1)) * root;
    }
    else
    {
        // Start from the largest diagonal element so the root stays well away from zero.
        static const int kNext[3] = {1, 2, 0};
        int i = m.Get(1, 1) > m.Get(0, 0) ? 1 : 0;
        if (m.Get(2, 2) > m.Get(i, i))
            i = 2;
        const int j = kNext[i];
        const int k = kNext[j];

        // With w² at most 0.25, the largest of x², y², z² is at least 0.25, so the root, twice
        // that component, is at least 1. A half turn about Z has the diagonal (-1, -1, 1): i = 2,
        // root 2, z = 1, w = 0. Taking i, j, k in cyclic order keeps the sign of w right for each
        // start.
        float root = std::sqrt(m.Get(i, i) - m.Get(j, j) - m.Get(k, k) + 1.0F);
        float* components[3] = {&q.x, &q.y, &q.z};
        *components[i] = root * 0.5F;
        root = 0.5F / root;
        q.w = (m.Get(k, j) - m.Get(j, k)) * root;
        *components[j] = (m.Get(j, i) + m.Get(i, j)) * root;
        *components[k] = (m.Get(k, i) + m.Get(i, k)) * root;
    }
    // Takes out the length error that rounding in m leaves behind.
    q = Normalize(q);
}

void MatrixToQuaternion(const Matrix4x4f& m, Quaternionf& q)
{
    MatrixToQuaternion(Matrix3x3f(m), q);
}

bool LookRotationToQuaternion(const Vector3f& view, const Vector3f& up, Quaternionf* q)
{
    Matrix3x3f m;
    if (!LookRotationToMatrix(view, up, &m))
        return false;
    MatrixToQuaternion(m, *q);
    return true;
}

Quaternionf FromToQuaternion(const Vector3f& from, const Vector3f& to)
{
    Matrix3x3f m;
    m.SetFromToRotation(from, to);
    Quaternionf q;
    MatrixToQuaternion(m, q);
    return q;
}

Quaternionf FromToQuaternionSafe(const Vector3f& from, const Vector3f& to)
{
    const float fromLength = Magnitude(from);
    const float toLength = Magnitude(to);
    // Tested before the divisions below. The cut-off is epsilon, not exact zero, and one input
    // shorter than that is enough.
    if (fromLength < Vector3f::epsilon || toLength < Vector3f::epsilon)
        return Quaternionf::identity();
    return FromToQuaternion(from / fromLength, to / toLength);
}
