#pragma once
// Keyframed curves evaluated by cubic Hermite interpolation, for float,
// Vector3f and Quaternionf values. Each curve caches the polynomial of the
// segment it last evaluated, so that sampling at nearby times costs a range
// test and a cubic.
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/RotationOrder.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <limits>
#include <utility>

// Component count and component access of a curve value type, so that curve
// templates can work per component.
template<class T>
struct TToArray;

template<>
struct TToArray<float>
{
    static const int CoordinateCount = 1;
    static float& Index(float& value, int) { return value; }
    static float Index(const float& value, int) { return value; }
};

template<>
struct TToArray<Vector3f>
{
    static const int CoordinateCount = 3;
    static float& Index(Vector3f& value, int component) { return value[component]; }
    static float Index(const Vector3f& value, int component) { return value[component]; }
};

template<>
struct TToArray<Quaternionf>
{
    static const int CoordinateCount = 4;
    static float& Index(Quaternionf& value, int component) { return value[component]; }
    static float Index(const Quaternionf& value, int component) { return value[component]; }
};

// All components zero; for quaternions that is not the identity.
template<class T>
inline T ZeroCurveValue()
{
    T value;
    for (int c = 0; c < TToArray<T>::CoordinateCount; ++c)
        TToArray<T>::Index(value, c) = 0.0F;
    return value;
}

// Only +infinity marks a stepped segment; -infinity and NaN do not.
inline bool IsSteppedSlope(float slope) { return slope >= std::numeric_limits<float>::infinity(); }

template<class T>
struct KeyframeTpl
{
    float time;
    T value;
    T inSlope;
    T outSlope;

    KeyframeTpl() : time(0.0F), value(ZeroCurveValue<T>()), inSlope(ZeroCurveValue<T>()), outSlope(ZeroCurveValue<T>()) {}
    KeyframeTpl(float inTime, const T& inValue)
        : time(inTime), value(inValue), inSlope(ZeroCurveValue<T>()), outSlope(ZeroCurveValue<T>()) {}

    static const char* GetTypeString() { return "Keyframe"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
        transfer.Transfer(inSlope, "inSlope");
        transfer.Transfer(outSlope, "outSlope");
    }
};

// The wrap codes a curve stores. Setters and getters speak the public codes
// of the script API; see ToInternalInfinity and FromInternalInfinity.
enum InternalWrapMode
{
    kInternalPingPong = 0,
    kInternalRepeat = 1,
    kInternalClamp = 2,
    // Repeats outside the keys through the uncached path; exactly at the last
    // key's time it yields the last key's value.
    kInternalDefault = 3
};

// Public 0 -> 3, 2 -> 1, 4 -> 0; everything else clamps.
inline int ToInternalInfinity(int publicCode)
{
    switch (publicCode)
    {
        case 0: return kInternalDefault;
        case 2: return kInternalRepeat;
        case 4: return kInternalPingPong;
        default: return kInternalClamp;
    }
}

// Internal 0 -> 4, 1 -> 2, 3 -> 0; clamp and unknown codes read as 8.
inline int FromInternalInfinity(int internalCode)
{
    switch (internalCode)
    {
        case kInternalPingPong: return 4;
        case kInternalRepeat: return 2;
        case kInternalDefault: return 0;
        default: return 8;
    }
}

// The stepped rules per value type: a float or vector component is stepped
// when its slope pair is; a quaternion value steps as a whole when any
// component pair does, since stepping only some components would produce a
// rotation that is neither key.
void SetupStepped(float coeff[4], const KeyframeTpl<float>& lhs, const KeyframeTpl<float>& rhs);
void SetupStepped(Vector3f coeff[4], const KeyframeTpl<Vector3f>& lhs, const KeyframeTpl<Vector3f>& rhs);
void SetupStepped(Quaternionf coeff[4], const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs);
void HandleSteppedCurve(const KeyframeTpl<float>& lhs, const KeyframeTpl<float>& rhs, float& value);
void HandleSteppedCurve(const KeyframeTpl<Vector3f>& lhs, const KeyframeTpl<Vector3f>& rhs, Vector3f& value);
void HandleSteppedCurve(const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs, Quaternionf& value);
// Tangents are stepped per component for every value type.
template<class T>
void HandleSteppedTangent(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, T& tangent)
{
    for (int c = 0; c < TToArray<T>::CoordinateCount; ++c)
    {
        if (IsSteppedSlope(TToArray<T>::Index(lhs.outSlope, c)) || IsSteppedSlope(TToArray<T>::Index(rhs.inSlope, c)))
            TToArray<T>::Index(tangent, c) = std::numeric_limits<float>::infinity();
    }
}

template<class T>
class AnimationCurveTpl
{
public:
    typedef KeyframeTpl<T> Keyframe;
    typedef dynamic_array<Keyframe, 4> KeyframeContainer;
    typedef typename KeyframeContainer::iterator iterator;
    typedef typename KeyframeContainer::const_iterator const_iterator;

    // One segment's polynomial in powers of (t - time), valid for
    // time <= t < timeEnd. A time of +infinity never matches.
    struct Cache
    {
        int index;
        float time;
        float timeEnd;
        T coeff[4];

        Cache() : index(0), time(std::numeric_limits<float>::infinity()), timeEnd(0.0F)
        {
            for (T& c : coeff)
                c = ZeroCurveValue<T>();
        }
        void Invalidate()
        {
            index = 0;
            time = std::numeric_limits<float>::infinity();
        }
    };

    // Internal fields, kept in the type tree but not meant to be shown.
    static const TransferMetaFlags kHiddenFieldMetaFlags = kMetaHidden;

    AnimationCurveTpl();

    static const char* GetTypeString() { return "AnimationCurve"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Curve, "m_Curve", kHiddenFieldMetaFlags);
        transfer.Transfer(m_PreInfinity, "m_PreInfinity", kHiddenFieldMetaFlags);
        transfer.Transfer(m_PostInfinity, "m_PostInfinity", kHiddenFieldMetaFlags);
        int32_t rotationOrder = m_RotationOrder;
        transfer.Transfer(rotationOrder, "m_RotationOrder", kHiddenFieldMetaFlags);
        m_RotationOrder = (math::RotationOrder)rotationOrder;
        if (transfer.IsReading())
            InvalidateCache();
    }

    // Wrap-aware, through m_Cache.
    T Evaluate(float time) const;
    // Holds the first and last values outside the keys whatever the wrap
    // modes, through m_ClampCache.
    T EvaluateClamp(float time) const;
    // Wrap-aware without writing a cache; m_Cache's index is only a search hint.
    void EvaluateWithoutCache(float time, T& output) const;

    float WrapTime(float time) const;
    // lhs is the last key at or before the time, rhs the next one (or lhs at
    // the last key). The time must lie within the key range.
    void FindIndexForSampling(const Cache& cache, float time, int& lhs, int& rhs) const;
    void CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const;

    // The new key's index, or -1 when a key has that time already.
    int AddKey(const Keyframe& key);
    void RemoveKeys(iterator first, iterator last);
    // Copies the keys as given (no sorting) and drops the non-finite ones.
    void Assign(const Keyframe* first, const Keyframe* last);
    // Removes keys with a non-finite time or value; +infinity slopes are kept
    // because they mark stepped segments.
    void StripInvalidKeys();
    void InvalidateCache();

    // (first time, last time); (+infinity, -infinity) without keys.
    std::pair<float, float> GetRange() const;
    // The segment i with key i < time <= key i + 1, or -1 at or outside the
    // key range.
    int FindIndex(float time) const;
    // The same, trying the keys around cache.index first. At a key's time the
    // hint may answer with the segment starting there instead of the one
    // ending there.
    int FindIndex(const Cache& cache, float time) const;

    void SetPreInfinity(int publicCode);
    void SetPostInfinity(int publicCode);
    int GetPreInfinity() const { return FromInternalInfinity(m_PreInfinity); }
    int GetPostInfinity() const { return FromInternalInfinity(m_PostInfinity); }
    int GetInternalPreInfinity() const { return m_PreInfinity; }
    int GetInternalPostInfinity() const { return m_PostInfinity; }

    math::RotationOrder GetRotationOrder() const { return m_RotationOrder; }
    void SetRotationOrder(math::RotationOrder order) { m_RotationOrder = order; }

    int GetKeyCount() const { return (int)m_Curve.size(); }
    const Keyframe& GetKey(int index) const { return m_Curve[index]; }
    // Callers that change keys through these invalidate the caches themselves.
    Keyframe& GetKey(int index) { return m_Curve[index]; }
    KeyframeContainer& GetKeys() { return m_Curve; }
    const KeyframeContainer& GetKeys() const { return m_Curve; }
    iterator begin() { return m_Curve.begin(); }
    iterator end() { return m_Curve.end(); }
    const_iterator begin() const { return m_Curve.begin(); }
    const_iterator end() const { return m_Curve.end(); }

    const Cache& GetCache() const { return m_Cache; }
    const Cache& GetClampCache() const { return m_ClampCache; }

private:
    T EvaluateRepeated(Cache& cache, float time) const;
    // The first key at or after the time, or the key count.
    int LowerBound(float time) const;
    bool IsValidHint(int index) const { return index >= 0 && index < (int)m_Curve.size(); }

    mutable Cache m_Cache;
    mutable Cache m_ClampCache;
    KeyframeContainer m_Curve;
    int32_t m_PreInfinity;
    int32_t m_PostInfinity;
    math::RotationOrder m_RotationOrder;
};

extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;

// Float curves only; each invalidates the caches.
void ScaleCurveValue(AnimationCurveTpl<float>& curve, float factor);
void OffsetCurveValue(AnimationCurveTpl<float>& curve, float offset);
// Slopes are divided by the factor so that the shape stretches with the time.
void ScaleCurveTime(AnimationCurveTpl<float>& curve, float factor);
void OffsetCurveTime(AnimationCurveTpl<float>& curve, float offset);
