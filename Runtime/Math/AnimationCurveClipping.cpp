#include "Runtime/Math/AnimationCurveClipping.h"
#include "Runtime/Math/AnimationCurveUtility.h"
#include <algorithm>
#include <cmath>

namespace
{
// Window ends this close to a key use the key itself.
const float kClipKeySnapDistance = 0.001F;
// A combined key this close to an existing key time is that key.
const float kCombineKeySnapDistance = 0.000002F;

template<class T>
int LowerBoundIndex(const AnimationCurveTpl<T>& curve, float time)
{
    const KeyframeTpl<T>* it = std::lower_bound(curve.begin(), curve.end(), time,
                                                [](const KeyframeTpl<T>& key, float t) { return key.time < t; });
    return (int)(it - curve.begin());
}

// The nearer of the first key at or after the time and the key before it,
// the earlier one on a tie.
template<class T>
int NearestKeyIndex(const AnimationCurveTpl<T>& curve, float time)
{
    const int after = LowerBoundIndex(curve, time);
    if (after == curve.GetKeyCount())
        return after - 1;
    if (after == 0)
        return 0;
    const int before = after - 1;
    return std::fabs(curve.GetKey(after).time - time) < std::fabs(curve.GetKey(before).time - time) ? after : before;
}

template<class T>
float ClampToRange(float time, const AnimationCurveTpl<T>& curve)
{
    const std::pair<float, float> range = curve.GetRange();
    return std::clamp(time, range.first, range.second);
}

// FindIndex answers -1 at and beyond the end keys; there the first or the
// last segment is extended instead. The curve has at least two keys.
template<class T>
int SegmentOrOuterSegment(const AnimationCurveTpl<T>& curve, int segment, float time)
{
    if (segment >= 0)
        return segment;
    const int count = curve.GetKeyCount();
    return time >= curve.GetKey(count - 1).time ? count - 2 : 0;
}

bool IsNearTime(float a, float b) { return std::fabs(a - b) <= kCombineKeySnapDistance; }

template<class T>
typename AnimationCurveTpl<T>::Cache SearchCacheWithoutHint()
{
    typename AnimationCurveTpl<T>::Cache cache;
    cache.index = -1;
    return cache;
}

template<class T, int N>
void ExpandCurve(const AnimationCurveTpl<T>& src, AnimationCurveTpl<float>* const out[N])
{
    typedef TToArray<T> A;
    const int count = src.GetKeyCount();
    for (int c = 0; c < N; ++c)
    {
        AnimationCurveTpl<float>* curve = out[c];
        if (curve == nullptr)
            continue;
        curve->GetKeys().resize_uninitialized(count);
        for (int i = 0; i < count; ++i)
        {
            const KeyframeTpl<T>& from = src.GetKey(i);
            KeyframeTpl<float>& to = curve->GetKey(i);
            to.time = from.time;
            to.value = A::Index(from.value, c);
            to.inSlope = A::Index(from.inSlope, c);
            to.outSlope = A::Index(from.outSlope, c);
        }
        curve->SetPreInfinity(src.GetPreInfinity());
        curve->SetPostInfinity(src.GetPostInfinity());
        curve->InvalidateCache();
        curve->SetRotationOrder(src.GetRotationOrder());
    }
}

// Adds in-between keys to dst at src's key times that dst lacks.
template<class T>
void MergeKeyTimes(const AnimationCurveTpl<float>& src, AnimationCurveTpl<T>& dst)
{
    typename AnimationCurveTpl<T>::Cache search = SearchCacheWithoutHint<T>();
    for (const KeyframeTpl<float>& srcKey : src)
    {
        const float t = srcKey.time;
        if (dst.GetKeyCount() == 1)
        {
            KeyframeTpl<T> copy = dst.GetKey(0);
            copy.time = t;
            dst.AddKey(copy);
            search.index = -1;
            continue;
        }
        const int i = SegmentOrOuterSegment(dst, dst.FindIndex(search, t), t);
        search.index = i;
        if (IsNearTime(t, dst.GetKey(i).time) || IsNearTime(t, dst.GetKey(i + 1).time))
            continue;
        dst.AddKey(CalculateInbetweenKey(dst.GetKey(i), dst.GetKey(i + 1), t));
        search.index = -1;
    }
}

// src's value and slopes at the time: a key when one is that close,
// otherwise the in-between key.
KeyframeTpl<float> SampleForCombine(const AnimationCurveTpl<float>& src, AnimationCurveTpl<float>::Cache& search, float t)
{
    const int count = src.GetKeyCount();
    if (count == 0)
        return KeyframeTpl<float>(t, 0.0F);
    if (count == 1)
        return KeyframeTpl<float>(t, src.GetKey(0).value);
    const int i = SegmentOrOuterSegment(src, src.FindIndex(search, t), t);
    search.index = i;
    if (IsNearTime(t, src.GetKey(i).time))
        return src.GetKey(i);
    if (IsNearTime(t, src.GetKey(i + 1).time))
        return src.GetKey(i + 1);
    return CalculateInbetweenKey(src.GetKey(i), src.GetKey(i + 1), t);
}

template<class T>
void SetComponent(KeyframeTpl<T>& key, int component, const KeyframeTpl<float>& from)
{
    TToArray<T>::Index(key.value, component) = from.value;
    TToArray<T>::Index(key.inSlope, component) = from.inSlope;
    TToArray<T>::Index(key.outSlope, component) = from.outSlope;
}
} // namespace

template<class T>
bool ClipAnimationCurve(const AnimationCurveTpl<T>& src, AnimationCurveTpl<T>& dst, float start, float end)
{
    if (src.GetKeyCount() == 0 || IsNAN(start) || IsNAN(end))
        return false;

    const float s = ClampToRange(start, src);
    const float e = ClampToRange(end, src);
    int p = NearestKeyIndex(src, s);
    int q = NearestKeyIndex(src, e);
    if (std::fabs(s - e) <= kClipKeySnapDistance)
        return false;

    dynamic_array<KeyframeTpl<T> > keys;
    keys.reserve(std::max(q - p + 3, 3));

    if (std::fabs(s - src.GetKey(p).time) <= kClipKeySnapDistance)
    {
        keys.push_back(src.GetKey(p));
        ++p;
    }
    else
    {
        // s lies strictly inside the key range here, so the segment exists.
        const int segment = src.FindIndex(s);
        keys.push_back(CalculateInbetweenKey(src.GetKey(segment), src.GetKey(segment + 1), s));
        if (s > src.GetKey(p).time)
            ++p;
    }

    KeyframeTpl<T> lastKey;
    if (std::fabs(e - src.GetKey(q).time) <= kClipKeySnapDistance)
    {
        lastKey = src.GetKey(q);
    }
    else
    {
        const int segment = src.FindIndex(e);
        lastKey = CalculateInbetweenKey(src.GetKey(segment), src.GetKey(segment + 1), e);
        if (e > src.GetKey(q).time)
            ++q;
    }

    for (int i = p; i < q; ++i)
        keys.push_back(src.GetKey(i));
    keys.push_back(lastKey);

    for (KeyframeTpl<T>& key : keys)
        key.time -= start;
    dst.Assign(keys.begin(), keys.end());
    dst.InvalidateCache();
    return true;
}

void ExpandVector3Curve(const AnimationCurveTpl<Vector3f>& src, AnimationCurveTpl<float>* const out[3])
{
    ExpandCurve<Vector3f, 3>(src, out);
}

void ExpandQuaternionCurve(const AnimationCurveTpl<Quaternionf>& src, AnimationCurveTpl<float>* const out[4])
{
    ExpandCurve<Quaternionf, 4>(src, out);
}

template<class T>
void CombineCurve(const AnimationCurveTpl<float>& src, int component, AnimationCurveTpl<T>& dst)
{
    if (component == 0)
    {
        dst.SetPreInfinity(src.GetPreInfinity());
        dst.SetPostInfinity(src.GetPostInfinity());
    }

    if (dst.GetKeyCount() == 0)
    {
        const int count = src.GetKeyCount();
        dst.GetKeys().resize_uninitialized(count);
        for (int i = 0; i < count; ++i)
        {
            KeyframeTpl<T> key;
            key.time = src.GetKey(i).time;
            SetComponent(key, component, src.GetKey(i));
            dst.GetKey(i) = key;
        }
        dst.InvalidateCache();
        dst.SetRotationOrder(src.GetRotationOrder());
        return;
    }

    MergeKeyTimes(src, dst);

    AnimationCurveTpl<float>::Cache search = SearchCacheWithoutHint<float>();
    for (KeyframeTpl<T>& key : dst)
        SetComponent(key, component, SampleForCombine(src, search, key.time));
    dst.InvalidateCache();
}

template bool ClipAnimationCurve<float>(const AnimationCurveTpl<float>&, AnimationCurveTpl<float>&, float, float);
template bool ClipAnimationCurve<Vector3f>(const AnimationCurveTpl<Vector3f>&, AnimationCurveTpl<Vector3f>&, float, float);
template bool ClipAnimationCurve<Quaternionf>(const AnimationCurveTpl<Quaternionf>&, AnimationCurveTpl<Quaternionf>&, float, float);
template void CombineCurve<Vector3f>(const AnimationCurveTpl<float>&, int, AnimationCurveTpl<Vector3f>&);
template void CombineCurve<Quaternionf>(const AnimationCurveTpl<float>&, int, AnimationCurveTpl<Quaternionf>&);
