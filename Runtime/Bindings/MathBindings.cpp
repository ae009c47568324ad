// The internal calls of the script value types Vector3, Quaternion,
// Matrix4x4 and Bounds and of Mathf. They touch no engine state, so they
// have no main-thread check: the script runtime calls some from
// constructors on the loading thread. Built without fused multiply-adds so
// results are the same bits on every target.
#include "Runtime/Bindings/AnimationCurveBindings.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/HalfConversion.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Terrain/PerlinNoise/PerlinNoise.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <cstdint>

namespace
{
    // The Euler order of the script API: Z, then X, then Y.
    const math::RotationOrder kScriptEulerOrder = math::RotationOrder(4);

    // NaN fails both comparisons and comes back unchanged; -0.5 gives 0 and 1.5 gives 1.
    float Clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }
    // Script booleans cross the boundary as one byte, so the result is pinned to exactly 0 or 1.
    unsigned char ToBool(bool value) { return value ? 1 : 0; }

    // ---- Vector3

    void Vector3_CUSTOM_INTERNAL_CALL_Slerp(const Vector3f& a, const Vector3f& b, float t, Vector3f* value) { *value = Slerp(a, b, Clamp01(t)); }
    // Without the clamp, t outside 0 to 1 carries on along the arc: from +X to +Y with t = 2 ends
    // at -X.
    void Vector3_CUSTOM_INTERNAL_CALL_SlerpUnclamped(const Vector3f& a, const Vector3f& b, float t, Vector3f* value) { *value = Slerp(a, b, t); }
    // Both vectors are input and output: the results overwrite the caller's values. The
    // three-vector form works the same way.
    void Vector3_CUSTOM_INTERNAL_CALL_Internal_OrthoNormalize2(Vector3f* a, Vector3f* b) { OrthoNormalize(a, b); }
    void Vector3_CUSTOM_INTERNAL_CALL_Internal_OrthoNormalize3(Vector3f* a, Vector3f* b, Vector3f* c) { OrthoNormalize(a, b, c); }
    void Vector3_CUSTOM_INTERNAL_CALL_RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadiansDelta, float maxMagnitudeDelta,
                                                    Vector3f* value)
    {
        *value = RotateTowards(current, target, maxRadiansDelta, maxMagnitudeDelta);
    }

    // ---- Quaternion

    Quaternionf FromAxisAndHalfAngle(const Vector3f& axis, float halfAngle)
    {
        // The axis may have any length, because dividing the sine by the length normalises it. For
        // axis (0, 2, 0) and a half angle of 45 degrees, s is 0.7071 / 2 = 0.3536, so y = 2 *
        // 0.3536 = 0.7071 and w = 0.7071.
        const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
        // A zero axis has no direction and would divide by zero below, so it means no rotation.
        if (length <= 0.000001f)
            return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        const float s = sinf(halfAngle) / length;
        return Quaternionf(axis.x * s, axis.y * s, axis.z * s, cosf(halfAngle));
    }

    // Too short to normalise: the identity.
    Quaternionf NormalizedOrIdentity(const Quaternionf& q)
    {
        // The Euler and axis-angle getters pass script quaternions through here first, since their
        // formulas hold only for unit length.
        const float length = std::sqrt(SqrMagnitude(q));
        if (length < Vector3f::epsilon)
            return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        return q / length;
    }

    // The shorter way round; no guard for a zero-length blend.
    Quaternionf LerpShortest(const Quaternionf& a, const Quaternionf& b, float t)
    {
        // q and -q are the same rotation, and a negative dot product means b lies on the far side
        // of a. From (0, 0, 0, 1) to (0, -0.6, 0, -0.8) the dot product is -0.8, so the blend aims
        // at (0, 0.6, 0, 0.8) instead.
        const Quaternionf target = Dot(a, b) >= 0.0f ? b : -b;
        // t is not limited here; the clamped entry point does that before calling. With b = (0,
        // 0.6, 0, 0.8) and t = 2 this gives (0, 1.2, 0, 0.6), which the division by its length
        // 1.3416 turns into (0, 0.8944, 0, 0.4472).
        const Quaternionf r = a + t * (target - a);
        return r / std::sqrt(SqrMagnitude(r));
    }

    // Takes degrees, unlike AxisAngle below, and folds the conversion to radians and the halving
    // into one expression: 90 becomes 0.7854. Regrouping the factors could change the last bits of
    // the result, which the tests compare exactly.
    void Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis(float angle, const Vector3f& axis, Quaternionf* value)
    {
        *value = FromAxisAndHalfAngle(axis, angle / 360.0f * 2.0f * 3.1415927f * 0.5f);
    }

    void Quaternion_CUSTOM_INTERNAL_CALL_FromToRotation(const Vector3f& from, const Vector3f& to, Quaternionf* value)
    {
        *value = FromToQuaternionSafe(from, to);
    }

    // Tries three answers in turn: the rotation built from both vectors, then one from the forward
    // vector alone, then the identity. Script always receives a value; no exception is raised here
    // for bad input.
    void Quaternion_CUSTOM_INTERNAL_CALL_LookRotation(const Vector3f& forward, const Vector3f& upwards, Quaternionf* value)
    {
        Quaternionf result(0.0f, 0.0f, 0.0f, 1.0f);
        if (!LookRotationToQuaternion(forward, upwards, &result))
        {
            const float length = Magnitude(forward);
            // The forward vector is usable but the pair was not, as when it runs along the up
            // hint. The hint is then ignored and +Z is turned straight onto forward: (0, 3, 0) is
            // scaled to (0, 1, 0) and gives about (-0.7071, 0, 0, 0.7071).
            if (length > Vector3f::epsilon)
            {
                Matrix3x3f m;
                m.SetFromToRotation(Vector3f::zAxis, forward / length);
                MatrixToQuaternion(m, result);
            }
            else
            {
                LogString("Look rotation viewing vector is zero");
                // Set again so that the answer doesn't depend on what the failed call may have
                // written to result.
                result = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
            }
        }
        *value = result;
    }

    void Quaternion_CUSTOM_INTERNAL_CALL_Slerp(const Quaternionf& a, const Quaternionf& b, float t, Quaternionf* value) { *value = Slerp(a, b, Clamp01(t)); }
    void Quaternion_CUSTOM_INTERNAL_CALL_SlerpUnclamped(const Quaternionf& a, const Quaternionf& b, float t, Quaternionf* value) { *value = Slerp(a, b, t); }
    void Quaternion_CUSTOM_INTERNAL_CALL_Lerp(const Quaternionf& a, const Quaternionf& b, float t, Quaternionf* value) { *value = LerpShortest(a, b, Clamp01(t)); }
    void Quaternion_CUSTOM_INTERNAL_CALL_LerpUnclamped(const Quaternionf& a, const Quaternionf& b, float t, Quaternionf* value) { *value = LerpShortest(a, b, t); }

    // The conjugate: exact for unit quaternions, which is all scripts should pass.
    void Quaternion_CUSTOM_INTERNAL_CALL_Inverse(const Quaternionf& q, Quaternionf* value) { *value = Quaternionf(-q.x, -q.y, -q.z, q.w); }

    // Works in radians. A zero quaternion is read as the identity rather than divided by its
    // length.
    void Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToEulerRad(const Quaternionf& q, Vector3f* value)
    {
        *value = QuaternionToEuler(NormalizedOrIdentity(q), kScriptEulerOrder);
    }

    // Must use the same order constant as the getter above, or angles would not survive a round
    // trip through a quaternion.
    void Quaternion_CUSTOM_INTERNAL_CALL_Internal_FromEulerRad(const Vector3f& euler, Quaternionf* value) { *value = EulerToQuaternion(euler, kScriptEulerOrder); }

    void Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToAxisAngleRad(const Quaternionf& rotation, Vector3f* axis, float* angle)
    {
        // acosf accepts only -1 to 1, and an unnormalised quaternion such as (0, 0, 0, 2) would be
        // far outside that.
        const Quaternionf q = NormalizedOrIdentity(rotation);
        *angle = 2.0f * acosf(q.w);
        // At angle zero 1 - w * w is zero too and the axis is undefined, so X stands in. Otherwise
        // the root is the length of (x, y, z) in a unit quaternion: y = 0.4794 with w = 0.8776
        // gives a root of 0.4794, hence axis (0, 1, 0) and an angle of 1 radian.
        if (std::fabs(*angle) <= 0.000001f)
            *axis = Vector3f::xAxis;
        else
            *axis = Vector3f(q.x, q.y, q.z) * (1.0f / std::sqrt(1.0f - q.w * q.w));
    }

    // The angle is in radians here, so it only needs halving.
    void Quaternion_CUSTOM_INTERNAL_CALL_AxisAngle(const Vector3f& axis, float angle, Quaternionf* value) { *value = FromAxisAndHalfAngle(axis, angle * 0.5f); }

    // ---- Matrix4x4

    Matrix4x4f Zero()
    {
        // Every element is written, so nothing depends on what the default constructor leaves in
        // the matrix.
        Matrix4x4f m;
        for (float& element : m.m_Data)
            element = 0.0f;
        return m;
    }

    // A singular matrix leaves all zeros.
    bool Invert(const Matrix4x4f& m, Matrix4x4f* result)
    {
        // The copy lets m and result be the same matrix: the inverse can be written without
        // destroying the input it is computed from.
        const Matrix4x4f copy = m;
        if (InvertMatrix4x4_Full(copy.GetPtr(), result->GetPtr()))
            return true;
        *result = Zero();
        return false;
    }

    // The success flag is dropped, so a script calling this can recognise a singular matrix only
    // by the all-zero result. The Invert entry below returns the flag as well.
    void Matrix4x4_CUSTOM_INTERNAL_CALL_Inverse(const Matrix4x4f& m, Matrix4x4f* value) { Invert(m, value); }

    void Matrix4x4_CUSTOM_INTERNAL_CALL_Transpose(const Matrix4x4f& m, Matrix4x4f* value)
    {
        // The transpose is taken on a copy, so the caller's matrix keeps its values.
        Matrix4x4f copy = m;
        *value = copy.Transpose();
    }

    unsigned char Matrix4x4_CUSTOM_INTERNAL_CALL_Invert(const Matrix4x4f& m, Matrix4x4f* result) { return ToBool(Invert(m, result)); }

    // An instance getter of a value type: the runtime passes the address of
    // the struct, not its 64 bytes.
    unsigned char Matrix4x4_Get_Custom_PropIsIdentity(const Matrix4x4f* self) { return ToBool(self->IsIdentity(Vector3f::epsilon)); }

    float Matrix4x4_CUSTOM_INTERNAL_CALL_Determinant(const Matrix4x4f& m) { return m.GetDeterminant(); }

    void Matrix4x4_CUSTOM_INTERNAL_CALL_TRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale, Matrix4x4f* value)
    {
        // Built directly in the caller's struct, as are the two projections below.
        value->SetTRS(position, rotation, scale);
    }

    void Matrix4x4_CUSTOM_INTERNAL_CALL_Ortho(float left, float right, float bottom, float top, float zNear, float zFar, Matrix4x4f* value)
    {
        value->SetOrtho(left, right, bottom, top, zNear, zFar);
    }

    void Matrix4x4_CUSTOM_INTERNAL_CALL_Perspective(float fov, float aspect, float zNear, float zFar, Matrix4x4f* value)
    {
        value->SetPerspective(fov, aspect, zNear, zFar);
    }

    // ---- Bounds

    unsigned char Bounds_CUSTOM_INTERNAL_CALL_Internal_Contains(const AABB& bounds, const Vector3f& point) { return ToBool(bounds.IsInside(point)); }
    // The helper takes the point first, the reverse of the script order. The result stays squared:
    // a point 2 units outside the box gives 4.
    float Bounds_CUSTOM_INTERNAL_CALL_Internal_SqrDistance(const AABB& bounds, const Vector3f& point) { return CalculateSqrDistance(point, bounds); }

    // The distance is signed and measured to where the ray's line enters the box, so a start
    // inside gives a negative one: from x = 0.5 along +X, a box reaching from -1 to 1 gives -1.5.
    // Use it only when the return value is 1.
    unsigned char Bounds_CUSTOM_INTERNAL_CALL_Internal_IntersectRay(const Ray& ray, const AABB& bounds, float* distance)
    {
        return ToBool(IntersectRayAABB(ray, bounds, distance));
    }

    void Bounds_CUSTOM_INTERNAL_CALL_Internal_GetClosestPoint(const AABB& bounds, const Vector3f& point, Vector3f* value)
    {
        // The helper insists on returning this too; it is dropped, as scripts have a separate call
        // for the distance.
        float squaredDistance = 0.0f;
        CalculateClosestPoint(point, bounds, *value, squaredDistance);
    }

    // ---- Mathf

    uint32_t FillBelowHighestBit(uint32_t value)
    {
        // Subtracting first keeps exact powers where they are: 8 becomes 7, and the caller's + 1
        // restores 8. Zero wraps to all ones, which the same + 1 turns back into 0; unsigned
        // arithmetic makes both wraps well defined.
        uint32_t c = value - 1u;
        // Each step copies the set bits further down until everything below the highest one is
        // set. The shifts add up to 31, enough for the whole word. For an input of 5, c starts as
        // binary 100 and ends as 111, so the next power is 8.
        c |= c >> 16;
        c |= c >> 8;
        c |= c >> 4;
        c |= c >> 2;
        c |= c >> 1;
        return c;
    }

    // Inputs from 1 to 2^30 give the smallest power of two not below them. Zero gives 0, and so
    // does a negative value such as -5, whose unsigned form has the top bit set.
    int Mathf_CUSTOM_NextPowerOfTwo(int value) { return (int)(FillBelowHighestBit((uint32_t)value) + 1u); }

    // A tie goes to the larger power.
    int Mathf_CUSTOM_ClosestPowerOfTwo(int value)
    {
        const uint32_t v = (uint32_t)value;
        const uint32_t next = FillBelowHighestBit(v) + 1u;
        // The power below next. For an exact power it is still half of it: 8 has next 8 and half
        // 4, and the distance of 0 to next wins.
        const uint32_t half = next / 2u;
        // For 5 the distances are 1 and 3, so 4 is chosen. For 6 both are 2, the strict comparison
        // fails and 8 is chosen.
        return (int)((v - half) < (next - v) ? half : next);
    }

    // v & (v - 1) clears the lowest set bit, so zero is left when at most one bit was set: 8 & 7
    // is 0, 12 & 11 is 8. Zero therefore counts as a power of two, and the tests expect that.
    unsigned char Mathf_CUSTOM_IsPowerOfTwo(int value) { return ToBool(((uint32_t)value & ((uint32_t)value - 1u)) == 0u); }

    // The sRGB curve up to 1 and a plain 2.2 power above it, so 2 gives about 4.59.
    float Mathf_CUSTOM_GammaToLinearSpace(float value)
    {
        // Negative values take this straight segment too and keep their sign: -1 gives about
        // -0.0774.
        if (value <= 0.04045f)
            return value / 12.92f;
        if (value < 1.0f)
            return powf((value + 0.055f) / 1.055f, 2.4f);
        if (value == 1.0f)
            return 1.0f;
        return powf(value, 2.2f);
    }

    float Mathf_CUSTOM_LinearToGammaSpace(float value)
    {
        // Not the mirror of the function above: negative input is cut to 0, so negative values do
        // not survive a round trip.
        if (value <= 0.0f)
            return 0.0f;
        if (value <= 0.0031308f)
            return value * 12.92f;
        if (value < 1.0f)
            return 1.055f * powf(value, 0.4166667f) - 0.055f;
        if (value == 1.0f)
            return 1.0f;
        // The exponent is 1 / 2.2, undoing the power that the other direction uses above 1.
        return powf(value, 0.45454547f);
    }

    // Shifts and scales the raw noise so that -0.69 maps to 0 and 0.793 to 1, with no clamp. A raw
    // value of -0.25 gives 0.44 / 1.483, about 0.297.
    float Mathf_CUSTOM_PerlinNoise(float x, float y) { return (PerlinNoise::Noise(x, y) + 0.69f) / 1.483f; }

    // The conversion tables are constant data, complete before any thread
    // can call in.
    uint16_t Mathf_CUSTOM_FloatToHalf(float value) { return FloatToHalf(value); }
    // The argument is the raw 16-bit pattern, not a number to convert: 0xBC00 gives -1.
    float Mathf_CUSTOM_HalfToFloat(uint16_t value) { return HalfToFloat(value); }

    // Ties each full script name to its function. Structs come in by address and struct results
    // leave through a trailing pointer, while scalars travel by value; a function's parameters
    // have to agree with the script declaration.
    const bindings::ICallEntry s_Math_Icalls[] = {
        NORVO_ICALL("NorvoEngine.Vector3::INTERNAL_CALL_Slerp", Vector3_CUSTOM_INTERNAL_CALL_Slerp),
        NORVO_ICALL("NorvoEngine.Vector3::INTERNAL_CALL_SlerpUnclamped", Vector3_CUSTOM_INTERNAL_CALL_SlerpUnclamped),
        NORVO_ICALL("NorvoEngine.Vector3::INTERNAL_CALL_Internal_OrthoNormalize2",
                    Vector3_CUSTOM_INTERNAL_CALL_Internal_OrthoNormalize2),
        NORVO_ICALL("NorvoEngine.Vector3::INTERNAL_CALL_Internal_OrthoNormalize3",
                    Vector3_CUSTOM_INTERNAL_CALL_Internal_OrthoNormalize3),
        NORVO_ICALL("NorvoEngine.Vector3::INTERNAL_CALL_RotateTowards", Vector3_CUSTOM_INTERNAL_CALL_RotateTowards),
        NORVO_ICALL("NorvoEngine.Quaternion::INTERNAL_CALL_AngleAxis", Quaternion_CUSTOM_INTERNAL_CALL_AngleAxis),
        NORVO_ICALL("NorvoEngine.Quaternion::INTERNAL_CALL_FromToRotation",
                    Quaternion_CUSTOM_INTERNAL_CALL_FromToRotation),
        NORVO_ICALL("NorvoEngine.Quaternion::INTERNAL_CALL_LookRotation", Quaternion_CUSTOM_INTERNAL_CALL_LookRotation),
        NORVO_ICALL("NorvoEngine.Quaternion::INTERNAL_CALL_Slerp", Quaternion_CUSTOM_INTERNAL_CALL_Slerp),
        NORVO_ICALL("NorvoEngine.Quaternion::INTERNAL_CALL_SlerpUnclamped",
                    Quaternion_CUSTOM_INTERNAL_CALL_SlerpUnclamped),
        NORVO_ICALL("NorvoEngine.Quaternion::INTERNAL_CALL_Lerp", Quaternion_CUSTOM_INTERNAL_CALL_Lerp),
        NORVO_ICALL("NorvoEngine.Quaternion::INTERNAL_CALL_LerpUnclamped",
                    Quaternion_CUSTOM_INTERNAL_CALL_LerpUnclamped),
        NORVO_ICALL("NorvoEngine.Quaternion::INTERNAL_CALL_Inverse", Quaternion_CUSTOM_INTERNAL_CALL_Inverse),
        NORVO_ICALL("NorvoEngine.Quaternion::INTERNAL_CALL_Internal_ToEulerRad",
                    Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToEulerRad),
        NORVO_ICALL("NorvoEngine.Quaternion::INTERNAL_CALL_Internal_FromEulerRad",
                    Quaternion_CUSTOM_INTERNAL_CALL_Internal_FromEulerRad),
        NORVO_ICALL("NorvoEngine.Quaternion::INTERNAL_CALL_Internal_ToAxisAngleRad",
                    Quaternion_CUSTOM_INTERNAL_CALL_Internal_ToAxisAngleRad),
        NORVO_ICALL("NorvoEngine.Quaternion::INTERNAL_CALL_AxisAngle", Quaternion_CUSTOM_INTERNAL_CALL_AxisAngle),
        NORVO_ICALL("NorvoEngine.Matrix4x4::INTERNAL_CALL_Inverse", Matrix4x4_CUSTOM_INTERNAL_CALL_Inverse),
        NORVO_ICALL("NorvoEngine.Matrix4x4::INTERNAL_CALL_Transpose", Matrix4x4_CUSTOM_INTERNAL_CALL_Transpose),
        NORVO_ICALL("NorvoEngine.Matrix4x4::INTERNAL_CALL_Invert", Matrix4x4_CUSTOM_INTERNAL_CALL_Invert),
        NORVO_ICALL("NorvoEngine.Matrix4x4::get_isIdentity", Matrix4x4_Get_Custom_PropIsIdentity),
        NORVO_ICALL("NorvoEngine.Matrix4x4::INTERNAL_CALL_Determinant", Matrix4x4_CUSTOM_INTERNAL_CALL_Determinant),
        NORVO_ICALL("NorvoEngine.Matrix4x4::INTERNAL_CALL_TRS", Matrix4x4_CUSTOM_INTERNAL_CALL_TRS),
        NORVO_ICALL("NorvoEngine.Matrix4x4::INTERNAL_CALL_Ortho", Matrix4x4_CUSTOM_INTERNAL_CALL_Ortho),
        NORVO_ICALL("NorvoEngine.Matrix4x4::INTERNAL_CALL_Perspective", Matrix4x4_CUSTOM_INTERNAL_CALL_Perspective),
        NORVO_ICALL("NorvoEngine.Bounds::INTERNAL_CALL_Internal_Contains",
                    Bounds_CUSTOM_INTERNAL_CALL_Internal_Contains),
        NORVO_ICALL("NorvoEngine.Bounds::INTERNAL_CALL_Internal_SqrDistance",
                    Bounds_CUSTOM_INTERNAL_CALL_Internal_SqrDistance),
        NORVO_ICALL("NorvoEngine.Bounds::INTERNAL_CALL_Internal_IntersectRay",
                    Bounds_CUSTOM_INTERNAL_CALL_Internal_IntersectRay),
        NORVO_ICALL("NorvoEngine.Bounds::INTERNAL_CALL_Internal_GetClosestPoint",
                    Bounds_CUSTOM_INTERNAL_CALL_Internal_GetClosestPoint),
        NORVO_ICALL("NorvoEngine.Mathf::ClosestPowerOfTwo", Mathf_CUSTOM_ClosestPowerOfTwo),
        NORVO_ICALL("NorvoEngine.Mathf::GammaToLinearSpace", Mathf_CUSTOM_GammaToLinearSpace),
        NORVO_ICALL("NorvoEngine.Mathf::LinearToGammaSpace", Mathf_CUSTOM_LinearToGammaSpace),
        NORVO_ICALL("NorvoEngine.Mathf::IsPowerOfTwo", Mathf_CUSTOM_IsPowerOfTwo),
        NORVO_ICALL("NorvoEngine.Mathf::NextPowerOfTwo", Mathf_CUSTOM_NextPowerOfTwo),
        NORVO_ICALL("NorvoEngine.Mathf::PerlinNoise", Mathf_CUSTOM_PerlinNoise),
        NORVO_ICALL("NorvoEngine.Mathf::FloatToHalf", Mathf_CUSTOM_FloatToHalf),
        NORVO_ICALL("NorvoEngine.Mathf::HalfToFloat", Mathf_CUSTOM_HalfToFloat),
    };
    // Adding or removing an entry stops the build until this number is changed as well.
    static_assert(sizeof(s_Math_Icalls) / sizeof(s_Math_Icalls[0]) == 37, "the value-type entries");
}

// Also registers the animation curve calls, so one call from startup code covers both sets.
void ExportMathBindings()
{
    bindings::RegisterICalls(s_Math_Icalls);
    RegisterAnimationCurveBindings();
}
