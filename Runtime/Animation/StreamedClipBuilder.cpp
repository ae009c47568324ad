/*
 * Collects curves as cubic build keys and encodes them as one stream of 32-bit words. Adding a
 * curve splits it into one key per component and segment, with constant keys holding the values
 * outside the keyed range. Keys may arrive in any curve order, because encoding sorts them by time
 * and index before grouping equal times into frames. The builder lives in temporary memory while
 * the finished stream belongs to the caller's allocator, so the builder can be destroyed once
 * encoding is done.
 */
#include "Runtime/Animation/StreamedClipBuilder.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The lowest finite float: a key there holds a curve's first value from the start.
const float kStreamedBuilderStartTime = -std::numeric_limits<float>::max();

// Only the constant term is set, so the segment gives value at whatever time it is evaluated.
void AppendConstantBuildKey(StreamedClipBuilder& builder, float time, int curveIndex, float value)
{
    BuildCurveKey key;
    key.time = time;
    key.curveIndex = curveIndex;
    key.coeff[0] = 0.0f;
    key.coeff[1] = 0.0f;
    key.coeff[2] = 0.0f;
    key.coeff[3] = value;
    builder.keys.push_back(key);
}

// Time decides first, so that equal times end up side by side for the frame grouping; the curve
// index then fixes the order within a frame.
bool StreamedBuildKeyLess(const BuildCurveKey& lhs, const BuildCurveKey& rhs)
{
    if (lhs.time != rhs.time)
        return lhs.time < rhs.time;
    return lhs.curveIndex < rhs.curveIndex;
}

// Copies the bits, not the number: a float keeps its exact pattern in the integer stream.
void AppendStreamWord(dynamic_array<std::uint32_t>& words, const void* value)
{
    std::uint32_t word;
    std::memcpy(&word, value, sizeof(word));
    words.push_back(word);
}
} // namespace

StreamedClipBuilder::StreamedClipBuilder() : keys(kMemTempAlloc), curveCount(0) {}

StreamedClipBuilder* CreateStreamedClipBuilder(std::uint32_t curveCount, std::uint32_t expectedKeyCount)
{
    StreamedClipBuilder* builder = NORVO_NEW(StreamedClipBuilder, kMemTempAlloc)();
    builder->curveCount = curveCount;
    // A reservation, not a limit. A float curve with three keys makes four build keys: the leading
    // constant, two segments and the closing constant.
    builder->keys.reserve(expectedKeyCount);
    return builder;
}

void DestroyStreamedClipBuilder(StreamedClipBuilder* builder)
{
    // The key array frees its own memory when it owns it.
    NORVO_DELETE(builder, kMemTempAlloc);
}

// Turns the cache around: coeff[k] holds the k-th coefficient of all components, while a build key
// holds the four coefficients of one component.
template<class T>
void ConvertCacheToBuildKeys(const typename AnimationCurveTpl<T>::Cache& cache, int curveIndex,
                             StreamedClipBuilder& builder)
{
    typedef TToArray<T> A;
    for (int c = 0; c < A::CoordinateCount; ++c)
    {
        BuildCurveKey key;
        key.time = cache.time;
        key.curveIndex = curveIndex + c;
        for (int k = 0; k < 4; ++k)
            key.coeff[k] = A::Index(cache.coeff[k], c);
        builder.keys.push_back(key);
    }
}

template<class T>
bool AddCurveToStreamedClip(StreamedClipBuilder& builder, int firstCurveIndex, const AnimationCurveTpl<T>& curve)
{
    typedef TToArray<T> A;
    const int keyCount = curve.GetKeyCount();
    // All checks come before the first append, so a refused curve leaves the builder untouched.
    // The sum is 64-bit so a large index cannot overflow. With a curve count of 4, a Vector3f fits
    // at index 1 (1 + 3 = 4) but not at 2.
    if (keyCount == 0 || firstCurveIndex < 0 ||
        std::int64_t(firstCurveIndex) + A::CoordinateCount > std::int64_t(builder.curveCount))
        return false;
    // A NaN time has no place in the stream's order.
    for (int i = 0; i < keyCount; ++i)
        if (std::isnan(curve.GetKey(i).time))
            return false;

    const KeyframeTpl<T>& first = curve.GetKey(0);
    // A first key already at the start time supplies its own key there; another would give the
    // curve two keys in one frame.
    if (first.time != kStreamedBuilderStartTime)
    {
        for (int c = 0; c < A::CoordinateCount; ++c)
            AppendConstantBuildKey(builder, kStreamedBuilderStartTime, firstCurveIndex + c, A::Index(first.value, c));
    }
    // Starts at 1 because each segment joins a key to the one before it; a one-key curve has no
    // segments.
    for (int i = 1; i < keyCount; ++i)
    {
        typename AnimationCurveTpl<T>::Cache cache;
        curve.CalculateCacheData(cache, i - 1, i, 0.0f);
        ConvertCacheToBuildKeys<T>(cache, firstCurveIndex, builder);
    }
    // Without this key the last cubic would go on past the final key instead of holding its value.
    const KeyframeTpl<T>& last = curve.GetKey(keyCount - 1);
    for (int c = 0; c < A::CoordinateCount; ++c)
        AppendConstantBuildKey(builder, last.time, firstCurveIndex + c, A::Index(last.value, c));
    return true;
}

// Each value holds until the next entry's time. The first entry's time is not used, and a count of
// zero adds nothing.
void AddIntegerCurveToStreamedClip(StreamedClipBuilder& builder, int curveIndex, const float* times,
                                   const std::int32_t* values, int count)
{
    for (int i = 0; i < count; ++i)
        AppendConstantBuildKey(builder, i == 0 ? kStreamedBuilderStartTime : times[i], curveIndex, float(values[i]));
}

void CreateStreamClipConstant(StreamedClipBuilder& builder, kinetra::animation::StreamedClip& clip,
                              kinetra::memory::Allocator& allocator)
{
    std::sort(builder.keys.begin(), builder.keys.end(), &StreamedBuildKeyLess);

    dynamic_array<std::uint32_t> words(kMemTempAlloc);
    // Room for the worst case, where no two keys share a frame: two header words and five key
    // words make 28 bytes. The extra 28 cover the two-word terminator.
    words.reserve((builder.keys.size() * 28 + 28) / sizeof(std::uint32_t));
    const size_t keyCount = builder.keys.size();
    for (size_t first = 0; first < keyCount;)
    {
        size_t end = first + 1;
        // Only exactly equal times share a frame.
        while (end < keyCount && builder.keys[end].time == builder.keys[first].time)
            ++end;
        // A frame is its time, its key count, then for each key the curve index and four
        // coefficients.
        AppendStreamWord(words, &builder.keys[first].time);
        words.push_back(std::uint32_t(end - first));
        for (size_t k = first; k < end; ++k)
        {
            const BuildCurveKey& key = builder.keys[k];
            words.push_back(std::uint32_t(key.curveIndex));
            for (int c = 0; c < 4; ++c)
                AppendStreamWord(words, &key.coeff[c]);
        }
        first = end;
    }
    // Infinity lies after every finite time, so the closing frame sorts last; it has no keys.
    const float terminator = std::numeric_limits<float>::infinity();
    AppendStreamWord(words, &terminator);
    words.push_back(0);

    // Emptied first, so a failed allocation leaves a clip without data and not one with a stale
    // size. The size counts words, not bytes.
    clip.data.Reset();
    clip.dataSize = 0;
    std::uint32_t* data = static_cast<std::uint32_t*>(allocator.Allocate(words.size() * sizeof(std::uint32_t), 4));
    if (data != nullptr)
    {
        std::memcpy(data, words.data(), words.size() * sizeof(std::uint32_t));
        clip.data = data;
        clip.dataSize = std::uint32_t(words.size());
    }
    clip.curveCount = builder.curveCount;
}

// The template bodies are in this source file, so a further curve type needs its own line here to
// link from elsewhere.
template bool AddCurveToStreamedClip<float>(StreamedClipBuilder&, int, const AnimationCurveTpl<float>&);
template bool AddCurveToStreamedClip<Vector3f>(StreamedClipBuilder&, int, const AnimationCurveTpl<Vector3f>&);
template bool AddCurveToStreamedClip<Quaternionf>(StreamedClipBuilder&, int, const AnimationCurveTpl<Quaternionf>&);
template void ConvertCacheToBuildKeys<float>(const AnimationCurveTpl<float>::Cache&, int, StreamedClipBuilder&);
