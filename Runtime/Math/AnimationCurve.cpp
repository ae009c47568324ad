#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/AnimationCurveUtility.h"
#include <algorithm>
#include <cmath>

namespace
{
const float kInfinity = std::numeric_limits<float>::infinity();
// Clamped regions are cached this far before the first key.
const float kClampCacheLead = 1000.0F;
// Segments shorter than this are built as if they had this length.
const float kMinSegmentLength = 0.0001F;

bool IsSteppedPair(float lhsOutSlope, float rhsInSlope)
{
    return IsSteppedSlope(lhsOutSlope) || IsSteppedSlope(rhsInSlope);
}

template<class T>
bool IsAnyComponentStepped(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs)
{
    for (int c = 0; c < TToArray<T>::CoordinateCount; ++c)
        if (IsSteppedPair(TToArray<T>::Index(lhs.outSlope, c), TToArray<T>::Index(rhs.inSlope, c)))
            return true;
    return false;
}

template<class T>
void SetupSteppedPerComponent(T coeff[4], const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs)
{
    typedef TToArray<T> A;
    for (int c = 0; c < A::CoordinateCount; ++c)
    {
        if (!IsSteppedPair(A::Index(lhs.outSlope, c), A::Index(rhs.inSlope, c)))
            continue;
        A::Index(coeff[0], c) = 0.0F;
        A::Index(coeff[1], c) = 0.0F;
        A::Index(coeff[2], c) = 0.0F;
        A::Index(coeff[3], c) = A::Index(lhs.value, c);
    }
}

template<class T>
void HandleSteppedCurvePerComponent(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, T& value)
{
    typedef TToArray<T> A;
    for (int c = 0; c < A::CoordinateCount; ++c)
        if (IsSteppedPair(A::Index(lhs.outSlope, c), A::Index(rhs.inSlope, c)))
            A::Index(value, c) = A::Index(lhs.value, c);
}

template<class T>
T EvaluateCache(const typename AnimationCurveTpl<T>::Cache& cache, float time)
{
    const float t = time - cache.time;
    return ((cache.coeff[0] * t + cache.coeff[1]) * t + cache.coeff[2]) * t + cache.coeff[3];
}

template<class T>
void SetConstantCache(typename AnimationCurveTpl<T>::Cache& cache, float time, float timeEnd, const T& value)
{
    cache.time = time;
    cache.timeEnd = timeEnd;
    cache.coeff[0] = ZeroCurveValue<T>();
    cache.coeff[1] = ZeroCurveValue<T>();
    cache.coeff[2] = ZeroCurveValue<T>();
    cache.coeff[3] = value;
}

// Also brings a NaN into the range, so that the key search can rely on it.
float ClampIntoRange(float time, float first, float last)
{
    if (!(time >= first))
        return first;
    if (time > last)
        return last;
    return time;
}
} // namespace

void SetupStepped(float coeff[4], const KeyframeTpl<float>& lhs, const KeyframeTpl<float>& rhs)
{
    SetupSteppedPerComponent(coeff, lhs, rhs);
}

void SetupStepped(Vector3f coeff[4], const KeyframeTpl<Vector3f>& lhs, const KeyframeTpl<Vector3f>& rhs)
{
    SetupSteppedPerComponent(coeff, lhs, rhs);
}

void SetupStepped(Quaternionf coeff[4], const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs)
{
    if (!IsAnyComponentStepped(lhs, rhs))
        return;
    coeff[0] = ZeroCurveValue<Quaternionf>();
    coeff[1] = ZeroCurveValue<Quaternionf>();
    coeff[2] = ZeroCurveValue<Quaternionf>();
    coeff[3] = lhs.value;
}

void HandleSteppedCurve(const KeyframeTpl<float>& lhs, const KeyframeTpl<float>& rhs, float& value)
{
    HandleSteppedCurvePerComponent(lhs, rhs, value);
}

void HandleSteppedCurve(const KeyframeTpl<Vector3f>& lhs, const KeyframeTpl<Vector3f>& rhs, Vector3f& value)
{
    HandleSteppedCurvePerComponent(lhs, rhs, value);
}

void HandleSteppedCurve(const KeyframeTpl<Quaternionf>& lhs, const KeyframeTpl<Quaternionf>& rhs, Quaternionf& value)
{
    if (IsAnyComponentStepped(lhs, rhs))
        value = lhs.value;
}

template<class T>
AnimationCurveTpl<T>::AnimationCurveTpl()
    : m_PreInfinity(kInternalClamp), m_PostInfinity(kInternalClamp), m_RotationOrder(math::kRotationOrderDefault)
{
}

template<class T>
void AnimationCurveTpl<T>::InvalidateCache()
{
    m_Cache.Invalidate();
    m_ClampCache.Invalidate();
}

template<class T>
int AnimationCurveTpl<T>::LowerBound(float time) const
{
    const Keyframe* it = std::lower_bound(m_Curve.begin(), m_Curve.end(), time,
                                          [](const Keyframe& key, float t) { return key.time < t; });
    return (int)(it - m_Curve.begin());
}

template<class T>
int AnimationCurveTpl<T>::AddKey(const Keyframe& key)
{
    InvalidateCache();
    const int index = LowerBound(key.time);
    if (index < (int)m_Curve.size() && m_Curve[index].time == key.time)
        return -1;
    m_Curve.insert(m_Curve.begin() + index, &key, &key + 1);
    return index;
}

template<class T>
void AnimationCurveTpl<T>::RemoveKeys(iterator first, iterator last)
{
    InvalidateCache();
    m_Curve.erase(first, last);
}

template<class T>
void AnimationCurveTpl<T>::Assign(const Keyframe* first, const Keyframe* last)
{
    m_Curve.assign(first, last);
    StripInvalidKeys();
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::StripInvalidKeys()
{
    Keyframe* kept = std::remove_if(m_Curve.begin(), m_Curve.end(), [](const Keyframe& key) {
        if (!IsFinite(key.time))
            return true;
        for (int c = 0; c < TToArray<T>::CoordinateCount; ++c)
            if (!IsFinite(TToArray<T>::Index(key.value, c)))
                return true;
        return false;
    });
    m_Curve.erase(kept, m_Curve.end());
}

template<class T>
std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    if (m_Curve.empty())
        return std::make_pair(kInfinity, -kInfinity);
    return std::make_pair(m_Curve.front().time, m_Curve.back().time);
}

template<class T>
int AnimationCurveTpl<T>::FindIndex(float time) const
{
    const int count = (int)m_Curve.size();
    if (count < 2 || time <= m_Curve[0].time || time >= m_Curve[count - 1].time)
        return -1;
    return std::clamp(LowerBound(time) - 1, 0, count - 2);
}

template<class T>
int AnimationCurveTpl<T>::FindIndex(const Cache& cache, float time) const
{
    const int count = (int)m_Curve.size();
    const int c = cache.index;
    if (IsValidHint(c))
    {
        if (time > m_Curve[c].time && c + 3 < count)
        {
            if (time < m_Curve[c + 1].time)
                return c;
            if (time < m_Curve[c + 2].time)
                return c + 1;
            if (time < m_Curve[c + 3].time)
                return c + 2;
        }
        if (time <= m_Curve[c].time && c - 3 >= 0)
        {
            if (time > m_Curve[c - 1].time)
                return c - 1;
            if (time > m_Curve[c - 2].time)
                return c - 2;
            if (time > m_Curve[c - 3].time)
                return c - 3;
        }
    }
    return FindIndex(time);
}

template<class T>
void AnimationCurveTpl<T>::SetPreInfinity(int publicCode)
{
    m_PreInfinity = ToInternalInfinity(publicCode);
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::SetPostInfinity(int publicCode)
{
    m_PostInfinity = ToInternalInfinity(publicCode);
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::FindIndexForSampling(const Cache& cache, float time, int& lhs, int& rhs) const
{
    const int count = (int)m_Curve.size();
    const int c = cache.index;
    int found = -1;
    if (IsValidHint(c))
    {
        if (time > m_Curve[c].time)
        {
            if (c + 1 < count && time < m_Curve[c + 1].time)
                found = c;
            else if (c + 2 < count && time < m_Curve[c + 2].time)
                found = c + 1;
            else if (c + 3 < count && time < m_Curve[c + 3].time)
                found = c + 2;
        }
        else
        {
            // Also taken for a NaN time, which no test below accepts.
            if (time >= m_Curve[c].time)
                found = c;
            else if (c >= 1 && time >= m_Curve[c - 1].time)
                found = c - 1;
            else if (c >= 2 && time >= m_Curve[c - 2].time)
                found = c - 2;
        }
    }
    if (found < 0)
    {
        const Keyframe* it = std::upper_bound(m_Curve.begin(), m_Curve.end(), time,
                                              [](float t, const Keyframe& key) { return t < key.time; });
        found = std::max((int)(it - m_Curve.begin()) - 1, 0);
    }
    lhs = found;
    rhs = std::min(found + 1, count - 1);
}

template<class T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const
{
    typedef TToArray<T> A;
    const Keyframe& l = m_Curve[lhs];
    const Keyframe& r = m_Curve[rhs];
    cache.index = lhs;
    cache.time = l.time + timeOffset;
    cache.timeEnd = r.time + timeOffset;

    // std::max keeps a NaN length NaN.
    const float dx = std::max(r.time - l.time, kMinSegmentLength);
    const float invLengthSquared = 1.0F / (dx * dx);
    for (int c = 0; c < A::CoordinateCount; ++c)
    {
        const float dy = A::Index(r.value, c) - A::Index(l.value, c);
        const float m1 = A::Index(l.outSlope, c);
        const float m2 = A::Index(r.inSlope, c);
        const float d1 = m1 * dx;
        const float d2 = m2 * dx;
        A::Index(cache.coeff[0], c) = (d1 + d2 - dy - dy) * invLengthSquared / dx;
        A::Index(cache.coeff[1], c) = (dy + dy + dy - d1 - d1 - d2) * invLengthSquared;
        A::Index(cache.coeff[2], c) = m1;
        A::Index(cache.coeff[3], c) = A::Index(l.value, c);
    }
    SetupStepped(cache.coeff, l, r);
}

template<class T>
T AnimationCurveTpl<T>::EvaluateRepeated(Cache& cache, float time) const
{
    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    const float range = last - first;
    const float wrapped = ClampIntoRange((time - first) - range * std::floor((time - first) / range) + first, first, last);
    int lhs, rhs;
    FindIndexForSampling(cache, wrapped, lhs, rhs);
    CalculateCacheData(cache, lhs, rhs, time - wrapped);
    return EvaluateCache<T>(cache, time);
}

template<class T>
T AnimationCurveTpl<T>::Evaluate(float time) const
{
    const int count = (int)m_Curve.size();
    if (count == 1)
        return m_Curve[0].value;
    if (time >= m_Cache.time && time < m_Cache.timeEnd)
        return EvaluateCache<T>(m_Cache, time);
    if (count == 0)
        return ZeroCurveValue<T>();

    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    if (time >= last)
    {
        if (m_PostInfinity == kInternalRepeat)
            return EvaluateRepeated(m_Cache, time);
        if (m_PostInfinity == kInternalClamp)
        {
            SetConstantCache<T>(m_Cache, last, kInfinity, m_Curve.back().value);
            return m_Curve.back().value;
        }
        T output;
        EvaluateWithoutCache(time, output);
        return output;
    }
    if (time < first)
    {
        if (m_PreInfinity == kInternalRepeat)
            return EvaluateRepeated(m_Cache, time);
        if (m_PreInfinity == kInternalClamp)
        {
            SetConstantCache<T>(m_Cache, time - kClampCacheLead, first, m_Curve.front().value);
            return m_Curve.front().value;
        }
        T output;
        EvaluateWithoutCache(time, output);
        return output;
    }

    int lhs, rhs;
    FindIndexForSampling(m_Cache, ClampIntoRange(time, first, last), lhs, rhs);
    CalculateCacheData(m_Cache, lhs, rhs, 0.0F);
    return EvaluateCache<T>(m_Cache, time);
}

template<class T>
T AnimationCurveTpl<T>::EvaluateClamp(float time) const
{
    const int count = (int)m_Curve.size();
    if (count == 1)
        return m_Curve[0].value;
    if (time >= m_ClampCache.time && time < m_ClampCache.timeEnd)
        return EvaluateCache<T>(m_ClampCache, time);
    if (count == 0)
        return ZeroCurveValue<T>();

    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    if (time > last)
    {
        SetConstantCache<T>(m_ClampCache, last, kInfinity, m_Curve.back().value);
        return m_Curve.back().value;
    }
    if (time < first)
    {
        SetConstantCache<T>(m_ClampCache, time - kClampCacheLead, first, m_Curve.front().value);
        return m_Curve.front().value;
    }

    int lhs, rhs;
    FindIndexForSampling(m_ClampCache, ClampIntoRange(time, first, last), lhs, rhs);
    CalculateCacheData(m_ClampCache, lhs, rhs, 0.0F);
    return EvaluateCache<T>(m_ClampCache, time);
}

template<class T>
float AnimationCurveTpl<T>::WrapTime(float time) const
{
    if (m_Curve.empty())
        return time;
    const float first = m_Curve.front().time;
    const float last = m_Curve.back().time;
    int mode;
    if (time < first)
        mode = m_PreInfinity;
    else if (time > last)
        mode = m_PostInfinity;
    else
        return time;

    const float range = last - first;
    if (mode == kInternalClamp)
        return time < first ? first : last;
    if (mode == kInternalPingPong)
    {
        float a = time - first;
        a = a - 2.0F * range * std::floor(a / (2.0F * range));
        a = a - range;
        return first + (range - std::fabs(a));
    }
    const float a = time - first;
    return a - range * std::floor(a / range) + first;
}

template<class T>
void AnimationCurveTpl<T>::EvaluateWithoutCache(float time, T& output) const
{
    const int count = (int)m_Curve.size();
    if (count == 0)
    {
        output = ZeroCurveValue<T>();
        return;
    }
    if (count == 1)
    {
        output = m_Curve[0].value;
        return;
    }

    const float wrapped = ClampIntoRange(WrapTime(time), m_Curve.front().time, m_Curve.back().time);
    int lhs, rhs;
    FindIndexForSampling(m_Cache, wrapped, lhs, rhs);
    output = InterpolateKeyframe(m_Curve[lhs], m_Curve[rhs], wrapped);
    HandleSteppedCurve(m_Curve[lhs], m_Curve[rhs], output);
}

template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;

void ScaleCurveValue(AnimationCurveTpl<float>& curve, float factor)
{
    for (KeyframeTpl<float>& key : curve)
    {
        key.value *= factor;
        key.inSlope *= factor;
        key.outSlope *= factor;
    }
    curve.InvalidateCache();
}

void OffsetCurveValue(AnimationCurveTpl<float>& curve, float offset)
{
    for (KeyframeTpl<float>& key : curve)
        key.value += offset;
    curve.InvalidateCache();
}

void ScaleCurveTime(AnimationCurveTpl<float>& curve, float factor)
{
    for (KeyframeTpl<float>& key : curve)
    {
        key.time *= factor;
        key.inSlope /= factor;
        key.outSlope /= factor;
    }
    curve.InvalidateCache();
}

void OffsetCurveTime(AnimationCurveTpl<float>& curve, float offset)
{
    for (KeyframeTpl<float>& key : curve)
        key.time += offset;
    curve.InvalidateCache();
}
