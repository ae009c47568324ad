/*
 * Checks how an animation curve is stored: the exact bytes it streams, in native and swapped byte
 * order, and the type tree it describes. The byte tests build the expected words by hand, while
 * the round trips send float, vector and quaternion curves through a writer and back through a
 * reader. The tree tests run Transfer against a recorder and compare its nodes by position. The
 * hand-built layouts pin the format, which a round trip alone cannot do, since a mistake made
 * alike in both directions would cancel out.
 */
#include "Runtime/Math/AnimationCurve.h"
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Math/Tests/AnimationCurveTestHelpers.h"
#include "Runtime/Math/Tests/TestStreamedTransfer.h"
#include <cstring>

namespace
{
void AppendWord(dynamic_array<uint8_t>& bytes, uint32_t word)
{
    uint8_t b[4];
    std::memcpy(b, &word, 4);
    bytes.insert(bytes.end(), b, b + 4);
}

void AppendFloat(dynamic_array<uint8_t>& bytes, float value) { AppendWord(bytes, FloatAsBits(value)); }

// Takes the bytes out by shifting, so the result is most significant byte first on any machine: 1
// becomes 0, 0, 0, 1.
void AppendBigEndian(dynamic_array<uint8_t>& bytes, uint32_t word)
{
    const uint8_t b[4] = {(uint8_t)(word >> 24), (uint8_t)(word >> 16), (uint8_t)(word >> 8), (uint8_t)word};
    bytes.insert(bytes.end(), b, b + 4);
}

// Compares bit patterns, not numbers, so that 0 and -0 count as different and a NaN equals an
// identical NaN. TToArray lets one loop serve float, vector and quaternion values.
template<class T>
bool SameBits(const T& a, const T& b)
{
    for (int c = 0; c < TToArray<T>::CoordinateCount; ++c)
        if (FloatAsBits(TToArray<T>::Index(a, c)) != FloatAsBits(TToArray<T>::Index(b, c)))
            return false;
    return true;
}

template<class T>
bool SameKeys(const AnimationCurveTpl<T>& a, const AnimationCurveTpl<T>& b)
{
    if (a.GetKeyCount() != b.GetKeyCount())
        return false;
    for (int i = 0; i < a.GetKeyCount(); ++i)
    {
        const KeyframeTpl<T>& x = a.GetKey(i);
        const KeyframeTpl<T>& y = b.GetKey(i);
        if (FloatAsBits(x.time) != FloatAsBits(y.time) || !SameBits(x.value, y.value) || !SameBits(x.inSlope, y.inSlope) ||
            !SameBits(x.outSlope, y.outSlope))
            return false;
    }
    return true;
}

// Writes the curve, reads it into a curve that held other keys and had
// evaluated them, and checks that everything came back.
template<bool kSwap, class T>
void CheckRoundTrip(const AnimationCurveTpl<T>& curve)
{
    TestStreamedWrite<kSwap> writer;
    // The same Transfer also loads, so it can change the curve it is called on; the const argument
    // is copied first.
    AnimationCurveTpl<T> written = curve;
    written.Transfer(writer);
    // A key is its time, then a value and two slopes of type T. Around the keys stand a 4-byte
    // count and three 4-byte integers, so two float keys take 4 + 2 * 16 + 12 = 48 bytes.
    const size_t keyBytes = 4 + 3 * sizeof(T);
    CHECK_EQUAL(4 + curve.GetKeyCount() * keyBytes + 12, writer.GetBytes().size());

    AnimationCurveTpl<T> loaded = MakeCurve<T>({KeyframeTpl<T>(5.0F, ZeroCurveValue<T>()), KeyframeTpl<T>(6.0F, ZeroCurveValue<T>())});
    // Evaluate and EvaluateClamp work with separate caches. Without these calls the two cache
    // checks at the end could pass even if loading left stale segments behind.
    loaded.Evaluate(5.5F);
    loaded.EvaluateClamp(5.5F);
    TestStreamedRead<kSwap> reader(writer.GetBytes());
    loaded.Transfer(reader);
    CHECK(!reader.DidReadPastEnd());
    CHECK_EQUAL(writer.GetBytes().size(), reader.GetPosition());
    CHECK(SameKeys(curve, loaded));
    CHECK_EQUAL(curve.GetInternalPreInfinity(), loaded.GetInternalPreInfinity());
    CHECK_EQUAL(curve.GetInternalPostInfinity(), loaded.GetInternalPostInfinity());
    CHECK_EQUAL((int)curve.GetRotationOrder(), (int)loaded.GetRotationOrder());
    CHECK(IsCacheEmpty(loaded.GetCache()));
    CHECK(IsCacheEmpty(loaded.GetClampCache()));
}

template<class T>
AnimationCurveTpl<T> MakeRoundTripCurve(const T& a, const T& b)
{
    // The second key's inSlope is a signed infinity in each component. For that, a must have no
    // zero component, since zero times infinity is NaN.
    AnimationCurveTpl<T> curve = MakeCurve<T>({MakeKey<T>(0.25F, a, b, a), MakeKey<T>(1.5F, b, a * kTestInfinity, b)});
    curve.SetPreInfinity(4);
    curve.SetPostInfinity(0);
    curve.SetRotationOrder(math::kRotationOrderYZX);
    return curve;
}

struct ExpectedNode
{
    int depth;
    const char* name;
    const char* type;
    int metaFlags;
    int version;
};

void CheckNodes(const TestTypeTreeRecorder& recorder, const ExpectedNode* expected, int count)
{
    // A failed CHECK is recorded and the test goes on, so the loop is bounded by both counts to
    // stay inside the recorded nodes.
    CHECK_EQUAL(count, (int)recorder.GetNodes().size());
    for (int i = 0; i < count && i < (int)recorder.GetNodes().size(); ++i)
    {
        const TestTypeTreeNode& node = recorder.GetNodes()[i];
        CHECK_EQUAL(expected[i].depth, node.depth);
        CHECK_EQUAL(expected[i].name, node.name);
        CHECK_EQUAL(expected[i].type, node.type);
        CHECK_EQUAL(expected[i].metaFlags, node.metaFlags);
        CHECK_EQUAL(expected[i].version, node.version);
        CHECK(!node.alignAfter);
    }
}
} // namespace

SUITE(AnimationCurveTransferTests)
{
    TEST(StreamedForm_IsKeyCountKeysThenInternalWrapCodesAndRotationOrder)
    {
        // The numbers 0 to 7 run through time, value, inSlope and outSlope of the first key and
        // then of the second, so the comparison also pins the order of the fields in a key.
        FloatCurve curve = MakeFloatCurve({MakeKey(0.0F, 1.0F, 2.0F, 3.0F), MakeKey(4.0F, 5.0F, 6.0F, 7.0F)});
        curve.SetPreInfinity(4);
        curve.SetPostInfinity(2);
        TestStreamedWrite<false> writer;
        curve.Transfer(writer);

        dynamic_array<uint8_t> expected;
        AppendWord(expected, 2);
        for (int i = 0; i < 8; ++i)
            AppendFloat(expected, (float)i);
        AppendWord(expected, 0); // public 4, ping-pong
        AppendWord(expected, 1); // public 2, repeat
        AppendWord(expected, 4);
        CHECK_EQUAL(expected.size(), writer.GetBytes().size());
        CHECK_ARRAY_EQUAL(expected.data(), writer.GetBytes().data(), (int)expected.size());
    }

    TEST(SwappedStreamedForm_ReversesEveryWord)
    {
        FloatCurve curve = MakeRoundTripCurve(1.5F, -2.25F);
        TestStreamedWrite<false> native;
        TestStreamedWrite<true> swapped;
        curve.Transfer(native);
        curve.Transfer(swapped);
        CHECK_EQUAL(native.GetBytes().size(), swapped.GetBytes().size());
        // Within each group of four the index is mirrored: byte 5 is in the group starting at 4
        // and is matched with byte 4 + 3 - 1 = 6.
        for (size_t i = 0; i < native.GetBytes().size(); ++i)
            CHECK_EQUAL((int)native.GetBytes()[i], (int)swapped.GetBytes()[(i & ~(size_t)3) + 3 - (i & 3)]);
    }

    TEST(SwappedReader_ReadsABigEndianCurve)
    {
        dynamic_array<uint8_t> bytes;
        AppendBigEndian(bytes, 1);
        AppendBigEndian(bytes, FloatAsBits(1.0F));
        AppendBigEndian(bytes, FloatAsBits(-2.0F));
        AppendBigEndian(bytes, FloatAsBits(0.5F));
        AppendBigEndian(bytes, FloatAsBits(kTestInfinity));
        AppendBigEndian(bytes, 3);
        AppendBigEndian(bytes, 7); // not a known code: kept as stored
        AppendBigEndian(bytes, 1);

        FloatCurve curve;
        TestStreamedRead<true> reader(bytes);
        curve.Transfer(reader);
        CHECK_EQUAL(bytes.size(), reader.GetPosition());
        CHECK_EQUAL(1, curve.GetKeyCount());
        CHECK_EQUAL(1.0F, curve.GetKey(0).time);
        CHECK_EQUAL(-2.0F, curve.GetKey(0).value);
        CHECK_EQUAL(0.5F, curve.GetKey(0).inSlope);
        CHECK_EQUAL(kTestInfinity, curve.GetKey(0).outSlope);
        // The public getters translate the stored codes: 3 reads as 0, and the unknown 7 reads as
        // 8 while staying 7 internally.
        CHECK_EQUAL(0, curve.GetPreInfinity());
        CHECK_EQUAL(7, curve.GetInternalPostInfinity());
        CHECK_EQUAL(8, curve.GetPostInfinity());
        CHECK_EQUAL(1, (int)curve.GetRotationOrder());
    }

    TEST(StreamedRoundTrip_RestoresEveryValueType_InBothByteOrders)
    {
        CheckRoundTrip<false>(MakeRoundTripCurve(1.5F, -2.25F));
        CheckRoundTrip<true>(MakeRoundTripCurve(1.5F, -2.25F));
        const Vector3f a(1.0F, -2.0F, 3.5F), b(0.25F, 8.0F, -1.0F);
        CheckRoundTrip<false>(MakeRoundTripCurve(a, b));
        CheckRoundTrip<true>(MakeRoundTripCurve(a, b));
        const Quaternionf p(0.5F, -0.5F, 0.25F, 0.75F), q(-1.0F, 2.0F, 0.125F, 4.0F);
        CheckRoundTrip<false>(MakeRoundTripCurve(p, q));
        CheckRoundTrip<true>(MakeRoundTripCurve(p, q));
        // An empty curve is 4 + 12 = 16 bytes, and loading it must drop the two keys the target
        // held.
        CheckRoundTrip<true>(FloatCurve());
    }

    TEST(TypeTree_FloatCurve_NamesTypesMetaFlagsAndVersion)
    {
        FloatCurve curve;
        // Public 2 is stored as 1, the value the m_PostInfinity node is checked for below: the
        // tree sees wrap codes in their internal form.
        curve.SetPostInfinity(2);
        TestTypeTreeRecorder recorder;
        recorder.TransferRoot(curve);
        // The nodes come depth first in the order Transfer visits the fields. The key's layout is
        // described once under data, although this curve has no keys.
        const ExpectedNode expected[] = {
            {0, "Base", "AnimationCurve", 0, 2},
            {1, "m_Curve", "vector", 1, 1},
            {2, "Array", "Array", 0, 1},
            {3, "size", "int", 0, 1},
            {3, "data", "Keyframe", 0, 1},
            {4, "time", "float", 0, 1},
            {4, "value", "float", 0, 1},
            {4, "inSlope", "float", 0, 1},
            {4, "outSlope", "float", 0, 1},
            {1, "m_PreInfinity", "int", 1, 1},
            {1, "m_PostInfinity", "int", 1, 1},
            {1, "m_RotationOrder", "int", 1, 1},
        };
        CheckNodes(recorder, expected, 12);
        CHECK(recorder.GetNodes()[2].isArray);
        CHECK_EQUAL(1.0, recorder.Find("m_PostInfinity")->value);
        CHECK_EQUAL(4.0, recorder.Find("m_RotationOrder")->value);
    }

    TEST(TypeTree_VectorAndQuaternionKeys_NestTheirValueTypes)
    {
        Vector3Curve vectors;
        TestTypeTreeRecorder vectorTree;
        vectorTree.TransferRoot(vectors);
        const ExpectedNode vectorValue[] = {
            {4, "value", "Vector3f", 0, 1}, {5, "x", "float", 0, 1}, {5, "y", "float", 0, 1}, {5, "z", "float", 0, 1},
            {4, "inSlope", "Vector3f", 0, 1},
        };
        // Six nodes come before the first value (Base, m_Curve, Array, size, data, time), each of
        // the three vector fields takes itself plus x, y and z, and three settings follow: 6 + 12
        // + 3 = 21.
        CHECK_EQUAL(6 + 3 * 4 + 3, (int)vectorTree.GetNodes().size());
        for (int i = 0; i < 5; ++i)
        {
            const TestTypeTreeNode& node = vectorTree.GetNodes()[6 + i];
            CHECK_EQUAL(vectorValue[i].depth, node.depth);
            CHECK_EQUAL(vectorValue[i].name, node.name);
            CHECK_EQUAL(vectorValue[i].type, node.type);
        }

        QuaternionCurve rotations;
        TestTypeTreeRecorder rotationTree;
        rotationTree.TransferRoot(rotations);
        CHECK_EQUAL(6 + 3 * 5 + 3, (int)rotationTree.GetNodes().size());
        CHECK_EQUAL("Quaternionf", rotationTree.Find("outSlope")->type);
        // The value node is at index 6 and its x, y, z and w follow at 7 to 10.
        CHECK_EQUAL("w", rotationTree.GetNodes()[10].name);
        CHECK_EQUAL("AnimationCurve", rotationTree.GetNodes()[0].type);
        CHECK_EQUAL(2, rotationTree.GetNodes()[0].version);
    }
}
