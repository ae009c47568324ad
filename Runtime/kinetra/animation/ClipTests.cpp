/*
 * Exercises clip sampling, seeking, validation and blob writing on small clips built in place.
 * Most checks go through one fixture that owns a clip with its memory and output: a test installs
 * curves, calls Start, then evaluates. Single-curve reads and a blob read in place are compared
 * bit for bit with the fixture's results. Damaged clips must be reported invalid and still be
 * sampled without the read position passing the data.
 */
#include "Runtime/Serialize/Blobification/BlobSize.h"
#include "Runtime/Serialize/Blobification/BlobWrite.h"
#include "Runtime/kinetra/animation/Clip.h"
#include "Runtime/kinetra/animation/Tests/StreamedClipWriter.h"
#include "Runtime/kinetra/skeleton/SkeletonTestUtilities.h"
#include <UnitTest++/UnitTest++.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace kinetra;
using namespace kinetra::animation;
using kinetratest::HermiteKey;
using kinetratest::StreamedClipWriter;

namespace
{
// A clip owning its parts and the memory and output for one instance.
struct ClipTestInstance
{
    // Counts what the fixture and the tests allocate. Tests that create extra memories or outputs
    // with it must destroy them before the fixture ends, or the live check in the destructor
    // fails.
    kinetratest::SkeletonCountingAllocator alloc;
    Clip* clip = nullptr;
    ClipMemory* memory = nullptr;
    ClipOutput* output = nullptr;

    ClipTestInstance() { clip = CreateClipSimple(0, alloc); }
    ~ClipTestInstance()
    {
        // Memory and output are still null here when a REQUIRE stops a test before Start.
        DestroyClipOutput(output, alloc);
        DestroyClipMemory(memory, alloc);
        DestroyClip(clip, alloc);
        CHECK_EQUAL(0, alloc.live);
    }
    // Call once, after the curves are installed: memory and output are created from the clip as it
    // stands, and a second call would drop the first pointers. A negative total picks the overload
    // that takes no total.
    void Start(std::int32_t total = -1)
    {
        memory = total < 0 ? CreateClipMemory(clip, alloc) : CreateClipMemory(clip, total, alloc);
        output = CreateClipOutput(clip, alloc);
    }
    // Returns the output's own storage, so the next call overwrites the values; copy them to keep
    // them.
    const float* Evaluate(float time)
    {
        ClipInput input;
        input.m_Time = time;
        EvaluateClip(clip, &input, memory, output);
        return output->m_Values;
    }
    // The sample count comes from the vector and is not checked against frames times curves, which
    // lets tests build clips whose numbers disagree.
    void SetDense(std::int32_t frames, std::uint32_t curves, float begin, float rate, const std::vector<float>& samples)
    {
        DenseClip& dense = clip->m_DenseClip;
        dense.m_FrameCount = frames;
        dense.m_CurveCount = curves;
        dense.m_BeginTime = begin;
        dense.m_SampleRate = rate;
        // With no samples the array pointer is left as it was, so a clip without frames gets no
        // allocation.
        if (!samples.empty())
        {
            float* data = static_cast<float*>(alloc.Allocate(samples.size() * sizeof(float), 16));
            std::memcpy(data, samples.data(), samples.size() * sizeof(float));
            dense.m_SampleArray = data;
        }
        dense.m_SampleArraySize = std::uint32_t(samples.size());
    }
    void SetConstants(const std::vector<float>& values)
    {
        CreateConstantClip(clip->m_ConstantClip, std::uint32_t(values.size()), alloc);
        for (std::size_t i = 0; i < values.size(); ++i)
            clip->m_ConstantClip.data[i] = values[i];
    }
};

// Seven curves, so that evaluation runs one four-lane block and three single lanes.
StreamedClipWriter ClipTestSevenCurves()
{
    StreamedClipWriter writer(7);
    for (std::uint32_t c = 0; c < 7; ++c)
    {
        // k runs from 1 to 7, so second keys fall between 0.5 and 1.1 and last keys between 2.55
        // and 2.85. Lanes of one block therefore change cubics at different frames, while the keys
        // of each curve stay in rising order.
        const float k = float(c) + 1.0f;
        const HermiteKey keys[] = {{0.0f, k, 0.0f, 1.5f * k},
                                   {0.4f + 0.1f * k, -k, -0.3f, 0.7f},
                                   {1.3f, 0.5f * k, 2.0f, -1.0f},
                                   {2.5f + 0.05f * k, 2.0f, 0.0f, 0.0f}};
        writer.AddCurve(c, keys, 4);
    }
    return writer;
}

// Stricter than ==: it tells 0 from -0 and accepts a NaN only with the same bits.
bool ClipTestSameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}
} // namespace

SUITE(KinetraClip)
{
TEST(OneKeyCurve_HoldsItsValueOnBothSides)
{
    ClipTestInstance instance;
    StreamedClipWriter writer(1);
    const HermiteKey key = {1.0f, 5.0f, 0.0f, 0.0f};
    writer.AddCurve(0, &key, 1);
    writer.Install(instance.clip->m_StreamedClip, instance.alloc);
    REQUIRE CHECK(IsValidClip(*instance.clip));
    instance.Start();
    // The last step goes back from 100 to -100, so the value before the key is also checked after
    // a restart.
    const float times[] = {-100.0f, 1.0f, 100.0f, -100.0f};
    for (float t : times)
        CHECK_EQUAL(5.0f, instance.Evaluate(t)[0]);
}

TEST(StreamedCurves_FollowTheirCubics_FourLanesMatchOneByOne)
{
    ClipTestInstance instance;
    const StreamedClipWriter writer = ClipTestSevenCurves();
    writer.Install(instance.clip->m_StreamedClip, instance.alloc);
    REQUIRE CHECK(IsValidClip(*instance.clip));
    instance.Start();
    // Curve 0 passes through its keys: 1 at 0, -1 at 0.5, 0.5 at 1.3, 2 after its last key.
    const struct { float time, value; } keyed[] = {{0.0f, 1.0f}, {0.5f, -1.0f}, {1.3f, 0.5f}, {2.55f, 2.0f}, {9.0f, 2.0f}};
    // Time 9 lies far past the last key at 2.55 and must still give that key's value.
    for (const auto& row : keyed)
        CHECK_CLOSE(row.value, instance.Evaluate(row.time)[0], 1e-5f);

    // A memory of its own makes the single-curve path do its own seeks instead of reading cubics
    // that the full evaluation has already loaded.
    ClipMemory* single = CreateClipMemory(instance.clip, instance.alloc);
    // Starts before the first key and ends after the last one; the odd step makes samples fall
    // between keys.
    for (float t = -0.5f; t < 3.0f; t += 0.0371f)
    {
        const float* all = instance.Evaluate(t);
        ClipInput input;
        input.m_Time = t;
        // The first curve's call moves the single memory to t; the other six find the same time
        // and only evaluate.
        for (std::uint32_t c = 0; c < 7; ++c)
            CHECK(ClipTestSameBits(all[c], EvaluateClipAtIndex(instance.clip, &input, single, c)));
    }
    DestroyClipMemory(single, instance.alloc);
}

TEST(Seek_RepeatedTimeStays_EarlierTimeRestartsLikeAFreshMemory)
{
    ClipTestInstance instance;
    ClipTestSevenCurves().Install(instance.clip->m_StreamedClip, instance.alloc);
    instance.Start();
    instance.Evaluate(2.0f);
    // Saved to show that evaluating the same time again reads no further frame.
    const std::uint32_t position = instance.memory->m_StreamedClipCache.readByteOffset;
    CHECK(position > 0);
    instance.Evaluate(2.0f);
    CHECK_EQUAL(position, instance.memory->m_StreamedClipCache.readByteOffset);

    // Both arguments evaluate the same time and return the same pointer, so the order in which
    // they run does not matter. The seven values are copied out of the output.
    const std::vector<float> back(instance.Evaluate(1.0f), instance.Evaluate(1.0f) + 7);
    ClipMemory* fresh = CreateClipMemory(instance.clip, instance.alloc);
    ClipOutput* freshOut = CreateClipOutput(instance.clip, instance.alloc);
    ClipInput input;
    input.m_Time = 1.0f;
    EvaluateClip(instance.clip, &input, fresh, freshOut);
    // Going back from 2 to 1 must give the same bits as a memory that has only ever seen 1.
    for (std::uint32_t c = 0; c < 7; ++c)
        CHECK(ClipTestSameBits(freshOut->m_Values[c], back[c]));

    // A NaN time consumes nothing; the next time continues from the same frame.
    const std::uint32_t before = fresh->m_StreamedClipCache.readByteOffset;
    input.m_Time = std::numeric_limits<float>::quiet_NaN();
    EvaluateClip(instance.clip, &input, fresh, freshOut);
    CHECK_EQUAL(before, fresh->m_StreamedClipCache.readByteOffset);
    DestroyClipOutput(freshOut, instance.alloc);
    DestroyClipMemory(fresh, instance.alloc);
}

TEST(Dense_LinearBetweenFrames_ClampedAndExtrapolatedWithinAFrame)
{
    ClipTestInstance instance;
    instance.SetDense(3, 1, 0.0f, 10.0f, {0.0f, 10.0f, 20.0f});
    REQUIRE CHECK(IsValidClip(*instance.clip));
    instance.Start();
    // At rate 10, time 0.15 is position 1.5, halfway from 10 to 20. Time -0.05 is position -0.5
    // and extrapolates to -5, whereas -1 is position -10, where both frames are the first and the
    // value stays 0.
    const struct { float time, value; } rows[] = {{0.15f, 15.0f}, {1.0f, 20.0f}, {5.0f, 20.0f}, {-1.0f, 0.0f}, {-0.05f, -5.0f}};
    for (const auto& row : rows)
    {
        CHECK_CLOSE(row.value, instance.Evaluate(row.time)[0], 1e-4f);
        CHECK_CLOSE(row.value, SampleClipAtIndex(instance.clip->m_DenseClip, 0, row.time), 1e-4f);
    }
}

TEST(Evaluate_StreamedThenDenseThenTheMemorysConstants)
{
    ClipTestInstance instance;
    StreamedClipWriter writer(1);
    const HermiteKey key = {0.0f, 7.0f, 0.0f, 0.0f};
    writer.AddCurve(0, &key, 1);
    writer.Install(instance.clip->m_StreamedClip, instance.alloc);
    // Two equal frames, so halfway between them the value is still exactly 3.
    instance.SetDense(2, 1, 0.0f, 1.0f, {3.0f, 3.0f});
    instance.SetConstants({10.0f, 11.0f, 12.0f});
    instance.Start(3); // binds one of the three constants
    // A total of 3 less one streamed and one dense curve leaves room for one constant.
    CHECK_EQUAL(1u, instance.memory->m_ConstantClipValueCount);
    const float* out = instance.Evaluate(0.5f);
    CHECK_EQUAL(7.0f, out[0]);
    CHECK_EQUAL(3.0f, out[1]);
    CHECK_EQUAL(10.0f, out[2]);
    // The second constant, 11, lies past the bound count and must not appear in the output.
    CHECK_EQUAL(0.0f, out[3]);
    ClipInput input;
    input.m_Time = 0.5f;
    // Index 4 gives 12 although only one constant is bound, because reading by index goes to the
    // clip's constants. Index 5 is past the last one and gives 0.
    const struct { std::uint32_t index; float value; } rows[] = {{0, 7.0f}, {1, 3.0f}, {2, 10.0f}, {4, 12.0f}, {5, 0.0f}};
    for (const auto& row : rows)
        CHECK_EQUAL(row.value, EvaluateClipAtIndex(instance.clip, &input, instance.memory, row.index));

    // Without streamed and dense curves only the constants are written.
    ClipTestInstance constantsOnly;
    constantsOnly.SetConstants({1.0f, 2.0f});
    constantsOnly.Start();
    CHECK_EQUAL(2.0f, constantsOnly.Evaluate(3.0f)[1]);
    // A larger total than the clip holds never reads past its constants.
    ClipMemory* wide = CreateClipMemory(constantsOnly.clip, 50, constantsOnly.alloc);
    CHECK_EQUAL(2u, wide->m_ConstantClipValueCount);
    DestroyClipMemory(wide, constantsOnly.alloc);
}

TEST(DamagedClips_AreInvalid_AndSampleWithoutReadingOutside)
{
    enum Damage { kKeyForCurve7Of3, kCutMidFrame, kNoClosingFrame, kDenseNoFrames, kIndex500Of10, kTimesFall, kCurveCountPastData };
    const struct { Damage damage; const char* name; } rows[] = {
        {kKeyForCurve7Of3, "key for curve 7 of 3"}, {kCutMidFrame, "stream cut mid-frame"},
        {kNoClosingFrame, "no closing frame"},      {kDenseNoFrames, "dense clip without frames"},
        {kIndex500Of10, "index 500 of 10"},         {kTimesFall, "frame times fall"},
        {kCurveCountPastData, "curve count past the data"}};
    for (const auto& row : rows)
    {
        // A new fixture for each row, so every damaged clip also goes through the leak check when
        // it is destroyed.
        ClipTestInstance instance;
        StreamedClipWriter writer(3);
        for (std::uint32_t c = 0; c < 3; ++c)
        {
            const HermiteKey keys[] = {{0.0f, float(c), 0.0f, 0.0f}, {1.0f, float(c) + 1.0f, 0.0f, 0.0f}};
            writer.AddCurve(c, keys, 2);
        }
        std::vector<std::uint32_t> words;
        switch (row.damage)
        {
            case kKeyForCurve7Of3:
                writer.AddKey(0.5f, 7, 1.0f, 1.0f, 1.0f, 1.0f);
                words = writer.Words();
                break;
            case kCutMidFrame:
                words = writer.Words(false);
                // A key takes five words, so dropping three leaves the last key with two.
                words.resize(words.size() - 3);
                break;
            case kNoClosingFrame: words = writer.Words(false); break;
            case kDenseNoFrames:
                words = writer.Words();
                instance.SetDense(0, 2, 0.0f, 30.0f, {});
                break;
            case kIndex500Of10:
                writer.AddKey(0.25f, 500, 1.0f, 1.0f, 1.0f, 1.0f);
                words = writer.Words();
                break;
            case kTimesFall:
                words = writer.Words();
                // Two header words and three keys of five words come first, which puts the second
                // frame's time at word 17.
                std::swap(words[0], words[2 + 3 * 5]); // first frame's time with the second's
                break;
            // A single frame header with no keys, installed below with a curve count of 200.
            case kCurveCountPastData: words = {0x7F800000u, 0}; break;
        }
        StreamedClipWriter::InstallWords(instance.clip->m_StreamedClip, words,
                                         row.damage == kIndex500Of10 ? 10 : row.damage == kCurveCountPastData ? 200 : 3, instance.alloc);
        // On failure the message names the damage that passed.
        CHECK_EQUAL(std::string(row.name) + ": invalid", std::string(row.name) + (IsValidClip(*instance.clip) ? ": valid" : ": invalid"));
        instance.Start();
        // The last time is earlier than the one before, so the damaged stream is also replayed
        // from a reset.
        const float times[] = {-1.0f, 0.5f, 2.0f, 1e30f, std::numeric_limits<float>::infinity(), 0.25f};
        for (float t : times)
            instance.Evaluate(t);
        // Equality is allowed: at an infinite time even the closing frame counts as reached and is
        // consumed.
        CHECK(instance.memory->m_StreamedClipCache.readByteOffset <= instance.clip->m_StreamedClip.dataSize * 4);
    }
}

TEST(WrittenClips_AreValid_AndTheReadPositionStopsBeforeTheClosingFrame)
{
    ClipTestInstance instance;
    ClipTestSevenCurves().Install(instance.clip->m_StreamedClip, instance.alloc);
    instance.SetDense(3, 2, 0.0f, 10.0f, {0, 1, 2, 3, 4, 5});
    REQUIRE CHECK(IsValidClip(*instance.clip));
    instance.Start();
    // Large but finite, so every keyed frame is consumed and the infinite closing frame is not;
    // the position rests one header before the end.
    instance.Evaluate(1e30f);
    CHECK_EQUAL(instance.clip->m_StreamedClip.dataSize * 4 - kStreamedFrameHeaderBytes,
                instance.memory->m_StreamedClipCache.readByteOffset);
    // Frames times curves must match the sample count, counted wide.
    instance.clip->m_DenseClip.m_FrameCount = 0x40000001;
    instance.clip->m_DenseClip.m_CurveCount = 4;
    CHECK(!IsValidClip(*instance.clip));
}

TEST(Blob_RecordSizes_AndAnInPlaceReadSamplesAlike)
{
    ClipTestInstance instance;
    ClipTestSevenCurves().Install(instance.clip->m_StreamedClip, instance.alloc);
    instance.SetDense(3, 1, 0.0f, 10.0f, {0.0f, 10.0f, 20.0f});
    instance.SetConstants({4.0f, 5.0f});
    // Streamed 12, dense 24, constant 8 and the binding 4 with 4-byte offsets; each offset 4 more with 8.
    CHECK_EQUAL(48u, BlobSize::CalculateSize(*instance.clip, false, false));
    // The 16 extra bytes are four offsets growing by 4 bytes each.
    CHECK_EQUAL(64u, BlobSize::CalculateSize(*instance.clip, true, false));

    BlobBytes blob(kMemTempAlloc);
    BlobWrite write(blob, kNoTransferInstructionFlags, BuildTargetPlatform(-2));
    write.Transfer(*instance.clip, "Base");
    // Points into the blob's bytes, so the blob must outlive it, and it is not passed to
    // DestroyClip.
    const Clip* read = reinterpret_cast<const Clip*>(blob.data());
    REQUIRE CHECK(IsValidClip(*read));
    instance.Start();
    // The blob clip gets its own memory and output, so both clips seek independently through the
    // same times.
    ClipMemory* memory = CreateClipMemory(read, instance.alloc);
    ClipOutput* output = CreateClipOutput(read, instance.alloc);
    ClipInput input;
    for (float t = -0.2f; t < 3.0f; t += 0.25f)
    {
        input.m_Time = t;
        EvaluateClip(read, &input, memory, output);
        const float* expected = instance.Evaluate(t);
        for (std::uint32_t c = 0; c < GetClipCurveCount(*read); ++c)
            CHECK(ClipTestSameBits(expected[c], output->m_Values[c]));
    }
    DestroyClipOutput(output, instance.alloc);
    DestroyClipMemory(memory, instance.alloc);
}
}
