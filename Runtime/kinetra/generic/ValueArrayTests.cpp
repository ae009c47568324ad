/*
 * Checks the value array functions with small arrays whose results can be worked out by hand.
 * ValueArrayTestSet builds a constant with its array, mask and weight from a list of kinds, and
 * its destructor also verifies that the allocator has nothing left. The tests cover slot
 * numbering, blending, layering, difference and loop, masks and mapped copies, dampers, mismatched
 * or damaged layouts, and the blob form. Anything a test allocates from a set's allocator has to
 * be destroyed before that set goes out of scope.
 */
#include "Runtime/Math/Simd/QuaternionFunctions.h"
#include "Runtime/Serialize/Blobification/BlobSize.h"
#include "Runtime/Serialize/Blobification/BlobWrite.h"
#include "Runtime/Serialize/SerializeTraitsSimd.h"
#include "Runtime/kinetra/generic/ValueArray.h"
#include "Runtime/kinetra/skeleton/SkeletonTestUtilities.h"
#include <UnitTest++/UnitTest++.h>
#include <cmath>
#include <limits>

using namespace kinetra;
using kinetratest::SkeletonTestNear;

namespace
{
// One constant of every kind with its array, mask and weight.
struct ValueArrayTestSet
{
    // Counts live allocations, so that the destructor can detect a block that was not returned.
    kinetratest::SkeletonCountingAllocator alloc;
    ValueArrayConstant* constant = nullptr;
    ValueArray* values = nullptr;
    ValueArrayMask* mask = nullptr;
    ValueArrayWeight* weight = nullptr;

    explicit ValueArrayTestSet(std::initializer_list<std::uint32_t> kinds)
    {
        std::vector<std::uint32_t> k(kinds);
        // The constant has to come first, because the array, mask and weight are created from its
        // layout.
        constant = CreateValueArrayConstant(k.data(), std::uint32_t(k.size()), alloc);
        values = CreateValueArray(constant, alloc);
        mask = CreateValueArrayMask(constant, alloc);
        weight = CreateValueArrayWeight(constant, alloc);
    }
    // One slot of each of five kinds and no bool, so slot 0 is valid in every kind the tests
    // index, while the bool count stays 0.
    ValueArrayTestSet() : ValueArrayTestSet({kValueFloat, kValueInt, kValuePosition, kValueQuaternion, kValueScale}) {}
    ~ValueArrayTestSet()
    {
        DestroyValueArrayWeight(weight, alloc);
        DestroyValueArrayMask(mask, alloc);
        DestroyValueArray(values, alloc);
        DestroyValueArrayConstant(constant, alloc);
        // Runs at the end of each test using a set, so a leak in any create and destroy pair fails
        // that test without a check of its own.
        CHECK_EQUAL(0, alloc.live);
    }
};

// The four components are nonzero and differ from each other, so swapped components or a flipped
// sign show up in the comparisons.
const math::float4 kValueTestRotation = math::normalize(math::float4(0.2f, -0.4f, 0.1f, 0.9f));
} // namespace

SUITE(KinetraValueArray)
{
// Slots are numbered within a kind, not across the whole list, and a new array starts from default
// values.
TEST(Constant_NumbersSlotsPerKind_ArrayHoldsDefaults)
{
    // Bool and trigger draw from the same counter: the trigger gets slot 1 after the bool's 0. The
    // second float gets 1, and the lone quaternion gets 0.
    ValueArrayTestSet set({kValueFloat, kValueBool, kValueTrigger, kValueFloat, kValueQuaternion});
    const std::uint32_t slots[] = {0, 0, 1, 1, 0};
    for (std::uint32_t i = 0; i < 5; ++i)
        CHECK_EQUAL(slots[i], set.constant->m_ValueArray[i].m_Index);
    CHECK_EQUAL(2u, set.values->m_BoolCount);
    CHECK_EQUAL(2u, set.values->m_FloatCount);
    CHECK_EQUAL(0u, set.values->m_IntCount);
    // REQUIRE ends the test if the count is wrong, so the next line cannot index an empty array.
    REQUIRE CHECK_EQUAL(1u, set.values->m_QuaternionCount);
    CHECK(SkeletonTestNear(set.values->m_QuaternionValues[0], math::float4(0, 0, 0, 1), 0.0f));
    // Masks carry no bool slots even though the array has two, so masked operations have no flag
    // for bools.
    CHECK_EQUAL(0u, set.mask->m_BoolCount);
    CHECK_EQUAL(2u, set.mask->m_FloatCount);
    CHECK(IsValidValueArrayConstant(set.constant));

    // Two entries share ID 9 to show that the search returns the first, entry 0 and not entry 3.
    // An unknown ID, a null constant and an empty constant each give -1.
    set.constant->m_ValueArray[0].m_ID = 9;
    set.constant->m_ValueArray[3].m_ID = 9;
    CHECK_EQUAL(0, FindValueIndex(set.constant, 9));
    CHECK_EQUAL(-1, FindValueIndex(set.constant, 8));
    CHECK_EQUAL(-1, FindValueIndex(nullptr, 9));
    ValueArrayConstant empty;
    CHECK_EQUAL(-1, FindValueIndex(&empty, 0));
}

// Follows the full order of begin, node and end. First, one input at partial weight is completed
// from the defaults; then two inputs compete for an integer slot.
TEST(Blend_OneInputOverDefaults_AndIntegerWeights)
{
    ValueArrayTestSet out, in, defaults;
    in.values->m_FloatValues[0] = 4.0f;
    defaults.values->m_FloatValues[0] = 8.0f;
    in.values->m_QuaternionValues[0] = kValueTestRotation;
    defaults.values->m_QuaternionValues[0] = kValueTestRotation;
    SetValueMask(in.mask, true);
    ValueArrayBlendBegin(*out.mask);
    ValueArrayBlendNode(*out.values, *out.weight, *out.mask, *in.values, *in.mask, 0.25f);
    ValueArrayBlendEnd(*out.values, *out.mask, *out.weight, defaults.values);
    // The input supplies 1 and the defaults supply the missing 0.75 of 8, which is 6, so the blend
    // comes to 7.
    CHECK_CLOSE(0.25f * 4.0f + 0.75f * 8.0f, out.values->m_FloatValues[0], 1e-6f);
    CHECK(SkeletonTestNear(out.values->m_QuaternionValues[0], kValueTestRotation, 1e-3f));

    // Covers a tie, a stronger second input and a stronger first one. In the tie the second weight
    // of 0.5 is not greater than the stored 0.5, so the first input's value 1 stays.
    const struct { float first, second; std::int32_t winner; } rows[] = {{0.5f, 0.5f, 1}, {0.4f, 0.6f, 2}, {0.7f, 0.3f, 1}};
    for (const auto& row : rows)
    {
        ValueArrayTestSet a, b;
        a.values->m_IntValues[0] = 1;
        b.values->m_IntValues[0] = 2;
        SetValueMask(a.mask, true);
        SetValueMask(b.mask, true);
        // The output set is reused across rows, so this reset is what keeps one row's values and
        // weights out of the next.
        ValueArrayBlendBegin(*out.mask);
        ValueArrayBlendNode(*out.values, *out.weight, *out.mask, *a.values, *a.mask, row.first);
        ValueArrayBlendNode(*out.values, *out.weight, *out.mask, *b.values, *b.mask, row.second);
        ValueArrayBlendEnd(*out.values, *out.mask, *out.weight, nullptr);
        CHECK_EQUAL(row.winner, out.values->m_IntValues[0]);
    }
}

// Gives the same rotation twice with opposite signs. A plain weighted sum would be 0.5q - 0.5q =
// 0, leaving no direction to normalise; with sign alignment the sum keeps the rotation.
TEST(Blend_OppositeQuaternionSignsAddAsOneRotation)
{
    ValueArrayTestSet out, a, b;
    a.values->m_QuaternionValues[0] = kValueTestRotation;
    b.values->m_QuaternionValues[0] = -kValueTestRotation;
    SetValueMask(a.mask, true);
    SetValueMask(b.mask, true);
    ValueArrayBlendBegin(*out.mask);
    ValueArrayBlendNode(*out.values, *out.weight, *out.mask, *a.values, *a.mask, 0.5f);
    ValueArrayBlendNode(*out.values, *out.weight, *out.mask, *b.values, *b.mask, 0.5f);
    ValueArrayBlendEnd(*out.values, *out.mask, *out.weight, nullptr);
    CHECK(SkeletonTestNear(out.values->m_QuaternionValues[0], kValueTestRotation, 1e-3f));
}

// Each row is one layer over the float default 1 and the integer default 3, with layer values 5
// and 7.
TEST(Layers_OverrideAdditiveAndTheMaskTheyClear)
{
    // Override gives 1 + 4 * weight, hence 5, 3 and 4; additive gives 1 + 5 * weight, hence 3.5
    // and 1. The integer changes to 7 for weights above 0.5, so both the override and the additive
    // row at exactly 0.5 keep 3.
    const struct { bool additive; float weight; float floatOut; std::int32_t intOut; } rows[] = {
        {false, 1.0f, 5.0f, 7},  {false, 0.5f, 3.0f, 3}, {false, 0.75f, 4.0f, 7},
        {true, 0.5f, 3.5f, 3},   {true, 0.0f, 1.0f, 3}};
    for (const auto& row : rows)
    {
        // Fresh sets for each row are needed because ValueArrayAdd clears the flags in the output
        // mask.
        ValueArrayTestSet defaults, layer, out;
        defaults.values->m_FloatValues[0] = 1.0f;
        defaults.values->m_IntValues[0] = 3;
        defaults.values->m_QuaternionValues[0] = kValueTestRotation;
        layer.values->m_FloatValues[0] = 5.0f;
        layer.values->m_IntValues[0] = 7;
        SetValueMask(layer.mask, true);
        // Set flags make the layer start from defaults. Starting from the output's own 0 would
        // give 2.5 instead of 3.5 in the first additive row.
        SetValueMask(out.mask, true);
        ValueArrayAdd(defaults.values, layer.values, layer.mask, row.weight, row.additive, out.values, out.mask);
        CHECK_CLOSE(row.floatOut, out.values->m_FloatValues[0], 1e-6f);
        CHECK_EQUAL(row.intOut, out.values->m_IntValues[0]);
        // A cleared flag tells a following layer to build on this result.
        CHECK(!out.mask->m_FloatValues[0]);
        if (row.additive) // an identity layer rotation leaves the source
            CHECK(SkeletonTestNear(out.values->m_QuaternionValues[0], kValueTestRotation, 1e-5f));
    }
}

// Subtracts an array from a copy of itself, then applies a loop correction with t = 0 to see what
// still changes.
TEST(SubAndLoop)
{
    ValueArrayTestSet a;
    SetValueMask(a.mask, true);
    a.values->m_PositionValues[0] = math::float4(1, 2, 3, 0);
    a.values->m_QuaternionValues[0] = kValueTestRotation;
    // Taken from the set's allocator, so it must be destroyed before the set's own leak check
    // runs.
    ValueArray* copy = CreateValueArray(a.constant, a.alloc);
    ValueArrayCopy(a.values, copy);
    ValueArraySub(*a.values, *copy, a.mask);
    CHECK(SkeletonTestNear(copy->m_PositionValues[0], math::float4(0.0f), 0.0f));
    // The difference of a rotation from itself is conj(q) * q, the identity, here within rounding,
    // while the position difference is exactly zero.
    CHECK(SkeletonTestNear(copy->m_QuaternionValues[0], math::float4(0, 0, 0, 1), 1e-5f));

    // t = 0 keeps linear values; the rotation comes out normalised, negated when the
    // correction's w is negative.
    ValueArrayTestSet start, stop;
    // With start at identity, the correction conj(stop) * start is (0, 0, 0, -1). Scaling its xyz
    // by 0 leaves w at -1.
    stop.values->m_QuaternionValues[0] = math::float4(0, 0, 0, -1);
    a.values->m_FloatValues[0] = 2.5f;
    // Length 2 shows the normalising: (0, 0, 0, 2) times the correction is (0, 0, 0, -2), which
    // comes out as (0, 0, 0, -1).
    a.values->m_QuaternionValues[0] = math::float4(0, 0, 0, 2);
    ValueArrayLoop(*start.values, *stop.values, *a.values, 0.0f, *a.mask);
    CHECK_EQUAL(2.5f, a.values->m_FloatValues[0]);
    CHECK(SkeletonTestNear(a.values->m_PositionValues[0], math::float4(1, 2, 3, 0), 0.0f));
    CHECK(SkeletonTestNear(a.values->m_QuaternionValues[0], math::float4(0, 0, 0, -1), 1e-5f));
    DestroyValueArray(copy, a.alloc);
}

// Walks the masked copies, the mask operators and the copies that use an index map between
// different layouts. Later steps build on the state left by earlier ones, so their order matters.
TEST(MasksAndCopies)
{
    ValueArrayTestSet a({kValueFloat, kValueFloat, kValueQuaternion}), b({kValueFloat, kValueFloat, kValueQuaternion});
    a.values->m_FloatValues[0] = 1.0f;
    a.values->m_FloatValues[1] = 2.0f;
    a.values->m_QuaternionValues[0] = kValueTestRotation;
    SetValueMask(a.mask, false);
    a.mask->m_FloatValues[1] = true;
    // Only the second float is flagged, so it alone is copied and the first float in b keeps its
    // default 0. The inverse copy then brings over the rest, including the quaternion.
    ValueArrayCopy(a.values, b.values, a.mask);
    CHECK_EQUAL(0.0f, b.values->m_FloatValues[0]);
    CHECK_EQUAL(2.0f, b.values->m_FloatValues[1]);
    ValueArrayCopyInverseMask(a.values, b.values, a.mask);
    CHECK_EQUAL(1.0f, b.values->m_FloatValues[0]);
    CHECK(SkeletonTestNear(b.values->m_QuaternionValues[0], kValueTestRotation, 0.0f));

    // The float flags go from (false, true) to (true, false), and the quaternion flag becomes
    // true.
    InvertValueMask(a.mask);
    CHECK(a.mask->m_FloatValues[0] && !a.mask->m_FloatValues[1] && a.mask->m_QuaternionValues[0]);
    SetValueMask(b.mask, false);
    b.mask->m_FloatValues[1] = true;
    // The float flags (false, true) or (true, false) give both set; the and with the same mask
    // then leaves just the first.
    OrValueMask(b.mask, a.mask);
    CHECK(b.mask->m_FloatValues[0] && b.mask->m_FloatValues[1]);
    AndValueMask(b.mask, a.mask);
    CHECK(b.mask->m_FloatValues[0] && !b.mask->m_FloatValues[1]);
    CopyValueMask(b.mask, a.mask);
    CHECK(!b.mask->m_FloatValues[1]);
    SetValueWeight(a.weight, 0.5f);
    CHECK_EQUAL(0.5f, a.weight->m_QuaternionValues[0]);

    // Mapped copies by destination and by source; a kind mismatch is skipped.
    ValueArrayTestSet c({kValueQuaternion, kValueFloat});
    const std::int32_t map[] = {0, 0}; // c's quaternion from a's float: skipped; c's float from a's first float
    ValueArrayCopy(a.constant, a.values, c.constant, c.values, map);
    CHECK(SkeletonTestNear(c.values->m_QuaternionValues[0], math::float4(0, 0, 0, 1), 0.0f));
    CHECK_EQUAL(1.0f, c.values->m_FloatValues[0]);
    // The map has one source entry for each destination entry: c's quaternion reads a's entry 2
    // and c's float reads a's entry 1. These are positions in the constant, not slots within a
    // kind.
    const std::int32_t byDestination[] = {2, 1};
    ValueArrayCopy(a.constant, a.values, c.constant, c.values, byDestination);
    CHECK(SkeletonTestNear(c.values->m_QuaternionValues[0], kValueTestRotation, 0.0f));
    CHECK_EQUAL(2.0f, c.values->m_FloatValues[0]);
    // A reverse map is indexed by source entry and names the destination. Entry 0 of c goes
    // nowhere because of -1, and its float at entry 1 goes to entry 1 of a, whose second float
    // turns from 2 into 9.
    const std::int32_t bySource[] = {-1, 1, 0};
    c.values->m_FloatValues[0] = 9.0f;
    ValueArrayReverseCopy(c.constant, c.values, a.constant, a.values, bySource);
    CHECK_EQUAL(9.0f, a.values->m_FloatValues[1]);

    // Asks for the first two of a's three entries; each keeps its kind and its slot number.
    ValueArrayConstant* copy = CreateValueArrayConstantCopy(a.constant, 2, a.alloc);
    REQUIRE CHECK_EQUAL(2u, copy->m_Count);
    CHECK_EQUAL(std::uint32_t(kValueFloat), copy->m_ValueArray[1].m_Type);
    CHECK_EQUAL(1u, copy->m_ValueArray[1].m_Index);
    DestroyValueArrayConstant(copy, a.alloc);
}

// Runs the scalar and vector dampers over the same table, with the vector target a multiple of the
// scalar one in each component, so both must take the same fraction of the step.
TEST(Dampers_StepAThirdOrJump)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // With a damp time of 1 the value reaches 1 for a target of 3, whether the time step is 0.5 or
    // -0.5. A damp time of zero, below zero or NaN goes straight to the target.
    const struct { float dampTime, deltaTime, expected; } rows[] = {
        {1.0f, -0.5f, 1.0f}, {1.0f, 0.5f, 1.0f}, {0.0f, 0.1f, 3.0f}, {-2.0f, 0.1f, 3.0f}, {nan, 0.1f, 3.0f}};
    for (const auto& row : rows)
    {
        dynamics::ScalDamp scalar;
        scalar.m_DampTime = row.dampTime;
        scalar.Evaluate(3.0f, row.deltaTime);
        CHECK_CLOSE(row.expected, scalar.m_Value, 1e-6f);
        dynamics::VectorDamp vector;
        vector.m_DampTime = row.dampTime;
        vector.Evaluate(math::float4(3.0f, -3.0f, 0.0f, 6.0f), row.deltaTime);
        CHECK(SkeletonTestNear(vector.m_Value, math::float4(row.expected, -row.expected, 0.0f, 2.0f * row.expected), 1e-6f));
    }
}

TEST(MismatchedArraysAndDamagedConstants_StayInBounds)
{
    // Arrays of a larger constant against those of a smaller one: every operation
    // walks the smaller counts.
    ValueArrayTestSet big({kValueFloat, kValueFloat, kValueFloat, kValueQuaternion, kValueQuaternion, kValueInt, kValueInt});
    // Holds no integer, so its integer count of 0 stops the integer loops, while floats and
    // quaternions run for one slot each.
    ValueArrayTestSet small({kValueFloat, kValueQuaternion});
    SetValueMask(big.mask, true);
    SetValueMask(small.mask, true);
    ValueArrayBlendBegin(*big.mask);
    ValueArrayBlendNode(*big.values, *big.weight, *big.mask, *small.values, *small.mask, 1.0f);
    ValueArrayBlendEnd(*big.values, *big.mask, *big.weight, small.values);
    // The defaults and the output are deliberately the same array here.
    ValueArrayAdd(small.values, big.values, big.mask, 0.5f, false, small.values, small.mask);
    ValueArraySub(*big.values, *small.values, big.mask);
    ValueArrayLoop(*small.values, *big.values, *big.values, 0.5f, *small.mask);
    ValueArrayCopy(big.values, small.values);
    ValueArrayCopy(small.values, big.values, big.mask);
    OrValueMask(small.mask, big.mask);
    AndValueMask(big.mask, small.mask);

    // A slot past its kind's count fails the check; map entries outside the source are skipped.
    ValueArrayTestSet ten({kValueFloat, kValueFloat, kValueFloat, kValueFloat, kValueFloat, kValueFloat, kValueFloat,
                           kValueFloat, kValueFloat, kValueFloat});
    // The constant has ten float slots, numbered 0 to 9, so slot 500 is outside them. The entry's
    // kind stays valid and just its slot is wrong.
    ten.constant->m_ValueArray[9].m_Index = 500;
    CHECK(!IsValidValueArrayConstant(ten.constant));
    ten.values->m_FloatValues[0] = 4.0f;
    ValueArrayTestSet target({kValueFloat, kValueFloat});
    // Source entry 500 does not exist, so the first target float keeps 0; the second takes 4 from
    // source entry 0.
    const std::int32_t map[] = {500, 0};
    ValueArrayCopy(ten.constant, ten.values, target.constant, target.values, map);
    CHECK_EQUAL(0.0f, target.values->m_FloatValues[0]);
    CHECK_EQUAL(4.0f, target.values->m_FloatValues[1]);
    // Source entry 0 goes to target entry 1. The -1 and the 7, which is past the two target
    // entries, are both to be skipped.
    const std::int32_t reverse[] = {1, -1, 7, 0, 0, 0, 0, 0, 0, 0};
    ValueArrayReverseCopy(ten.constant, ten.values, target.constant, target.values, reverse);
    CHECK_EQUAL(4.0f, target.values->m_FloatValues[1]);
    // Entry 9 names slot 500 of 10: skipped, nothing read or written outside.
    const std::int32_t toNine[] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, 1};
    ValueArrayCopy(target.constant, target.values, ten.constant, ten.values, toNine);
    CHECK_EQUAL(0.0f, ten.values->m_FloatValues[9]);
}

// Checks the record's size for different pointer layouts, then writes a blob and reads it back
// without a loading step.
TEST(BlobLayout_FourAndEightByteOffsets)
{
    ValueArrayTestSet set;
    set.values->m_FloatValues[0] = 2.5f;
    set.values->m_PositionValues[0] = math::float4(1, 2, 3, 4);
    // Six count and offset pairs of 8 bytes, or 12 with 8-byte offsets; debug pointers add 4 each.
    const struct { bool wide, debug; std::size_t size; } rows[] = {{false, false, 48}, {true, false, 72}, {false, true, 72}};
    // The size covers the record alone: six kinds at 8 bytes are 48, and at 12 bytes 72. The set's
    // array contents are not part of it.
    for (const auto& row : rows)
        CHECK_EQUAL(row.size, BlobSize::CalculateSize(*set.values, row.wide, row.debug));

    // A blob for the running program reads in place as the live record.
    BlobBytes blob(kMemTempAlloc);
    BlobWrite write(blob, kNoTransferInstructionFlags, BuildTargetPlatform(-2));
    write.Transfer(*set.values, "Base");
    // This is a view into the blob's bytes and not a copy, so the blob must stay alive and
    // unchanged while it is read.
    const ValueArray* live = reinterpret_cast<const ValueArray*>(blob.data());
    REQUIRE CHECK_EQUAL(1u, live->m_FloatCount);
    CHECK_EQUAL(2.5f, live->m_FloatValues[0]);
    CHECK(SkeletonTestNear(live->m_PositionValues[0], math::float4(1, 2, 3, 4), 0.0f));
    CHECK(SkeletonTestNear(live->m_QuaternionValues[0], math::float4(0, 0, 0, 1), 0.0f));
    CHECK_EQUAL(0u, live->m_BoolCount);
}
}
