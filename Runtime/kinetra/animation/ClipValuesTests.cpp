/*
 * Checks the conversions between a clip's flat float curves, typed value arrays and skeleton poses
 * on small hand-filled inputs. A shared fixture owns the value arrays and the binding tables.
 * Apart from the plain Euler test, the tests fill in curve offsets, curve values or mapped values,
 * run a conversion and read back the typed result. Binding offsets start at -1, meaning unbound,
 * so a test sets just the ones it exercises. Defaults and sentinel values differ from the
 * converted ones, which shows where a result came from.
 */
#include "Runtime/kinetra/animation/Clip.h"
#include "Runtime/kinetra/animation/ClipMuscle.h"
#include "Runtime/kinetra/animation/ClipValues.h"
#include "Runtime/Math/Simd/Trigonometry.h"
#include "Runtime/kinetra/memory/KinetraAllocator.h"

#include <UnitTest++/UnitTest++.h>
#include <cmath>
#include <limits>

using namespace kinetra;
using namespace kinetra::animation;

namespace
{
// One value of each kind but bools, two rotations; bindings over a 16-curve clip output.
struct ClipValuesRig
{
    memory::KinetraAllocator alloc{kMemAnimation};
    ValueArrayConstant* constant = nullptr;
    ValueArray* defaults = nullptr;
    ValueArray* values = nullptr;
    ValueArrayMask* mask = nullptr;
    // A binding holds the offset of a value's first float here: positions and Euler angles take
    // three consecutive floats, quaternions four, floats and ints one.
    float curves[16] = {};
    ClipOutput output;
    // One entry per value of that kind, so the lengths must match the types listed in the
    // constructor. The order entries are rotation orders rather than offsets, hence 0 and not -1.
    std::int16_t position[1] = {-1}, quaternion[2] = {-1, -1}, euler[2] = {-1, -1}, order[2] = {0, 0}, scale[1] = {-1}, floats[1] = {-1},
                 ints[1] = {-1};
    // An int curve selects an entry of this table instead of giving the value itself: selector 2
    // yields 30.
    std::int32_t remap[4] = {10, 20, 30, 40};
    ClipBindings bindings;
    ClipMuscleConstant muscle;

    ClipValuesRig()
    {
        // Slots are counted per kind, so the second quaternion is m_QuaternionValues[1] although
        // it is the third entry here.
        const std::uint32_t types[6] = {kValuePosition, kValueQuaternion, kValueQuaternion, kValueScale, kValueFloat, kValueInt};
        constant = CreateValueArrayConstant(types, 6, alloc);
        defaults = CreateValueArray(constant, alloc);
        values = CreateValueArray(constant, alloc);
        mask = CreateValueArrayMask(constant, alloc);
        defaults->m_PositionValues[0] = math::float4(7, 7, 7, 0);
        defaults->m_QuaternionValues[0] = math::float4(0, 0, 0, 1);
        defaults->m_QuaternionValues[1] = math::float4(0, 0, 0, 1);
        defaults->m_FloatValues[0] = 5.0f;
        defaults->m_IntValues[0] = -3;
        // The output and the bindings point at this object's own arrays, so a rig has to be used
        // where it was built and not copied.
        output.m_Values = curves;
        bindings.m_PositionIndex = position;
        bindings.m_QuaternionIndex = quaternion;
        bindings.m_EulerIndex = euler;
        bindings.m_EulerRotationOrder = order;
        bindings.m_ScaleIndex = scale;
        bindings.m_FloatIndex = floats;
        bindings.m_IntIndex = ints;
        bindings.m_IntegerRemap = remap;
        bindings.m_IntegerRemapCount = 4;
    }
    ~ClipValuesRig()
    {
        // The arrays go before the constant they were created from.
        DestroyValueArrayMask(mask, alloc);
        DestroyValueArray(values, alloc);
        DestroyValueArray(defaults, alloc);
        DestroyValueArrayConstant(constant, alloc);
    }
    // The stride of 4 equals the table length, so the single int binding can select any of the
    // four entries.
    void Run(bool markDefaults) { ValuesFromClip(*defaults, muscle, output, bindings, 4, *values, *mask, markDefaults); }
};

float ClipValuesHalfSine(float degrees)
{
    // The factor turns degrees into radians, and a quaternion uses half the angle: 90 degrees
    // gives the sine of a quarter pi, about 0.7071.
    return float(math::sin(math::_float1(degrees * 0.0174532924f / 2.0f)));
}
float ClipValuesHalfCosine(float degrees)
{
    return float(math::cos(math::_float1(degrees * 0.0174532924f / 2.0f)));
}

// Compares component by component, so a quaternion and its negation count as different even though
// they are the same rotation.
void CheckClipValuesQuaternion(const math::float4& expected, const math::float4& actual)
{
    CHECK_CLOSE(float(expected.x), float(actual.x), 1e-5f);
    CHECK_CLOSE(float(expected.y), float(actual.y), 1e-5f);
    CHECK_CLOSE(float(expected.z), float(actual.z), 1e-5f);
    CHECK_CLOSE(float(expected.w), float(actual.w), 1e-5f);
}
} // namespace

SUITE(ClipValues)
{
    TEST(EulerAnglesBecomeQuaternionsInTheirRotationOrder)
    {
        struct Case
        {
            float x, y, z;
            std::int32_t order;
            math::float4 expected;
        };
        // Half angles through the math library's polynomial sine and cosine.
        const float s45 = ClipValuesHalfSine(90.0f), c45 = ClipValuesHalfCosine(90.0f);
        const float s90 = ClipValuesHalfSine(180.0f), c90 = ClipValuesHalfCosine(180.0f);
        // At most one angle is non-zero in a case, so the rotation order cannot change the
        // expected result; the cases pin down which axis and sign each angle maps to.
        const Case cases[] = {
            {90, 0, 0, 0, math::float4(s45, 0, 0, c45)},  {0, 0, 0, 3, math::float4(0, 0, 0, 1)},
            {0, 0, 0, 5, math::float4(0, 0, 0, 1)},       {0, 90, 0, 0, math::float4(0, s45, 0, c45)},
            {0, 0, 180, 1, math::float4(0, 0, s90, c90)},
        };
        for (const Case& c : cases)
            CheckClipValuesQuaternion(c.expected, EulerToQuaternion(c.x, c.y, c.z, c.order));
    }

    TEST(BoundValuesComeFromTheCurvesAndOthersFromTheDefaults)
    {
        ClipValuesRig rig;
        rig.position[0] = 0;
        rig.curves[0] = 1;
        rig.curves[1] = 2;
        rig.curves[2] = 3;
        // Rotation 0 bound both ways: the quaternion wins. Rotation 1 only by Euler angles.
        rig.quaternion[0] = 3;
        // The curves 3 to 6 hold (0, 1, 0, 0), a half turn about y.
        rig.curves[3] = 0;
        rig.curves[4] = 1;
        rig.curves[5] = 0;
        rig.curves[6] = 0;
        // Both rotations share the Euler curves 7 to 9, a quarter turn about x. If the Euler
        // binding won for rotation 0, its result would visibly differ from the half turn.
        rig.euler[0] = 7;
        rig.euler[1] = 7;
        rig.curves[7] = 90;
        rig.floats[0] = 10;
        rig.curves[10] = 0.5f;
        rig.ints[0] = 11;
        // The selector is truncated, not rounded: 2.9 becomes 2 and picks 30, where rounding would
        // pick 40.
        rig.curves[11] = 2.9f;
        rig.Run(false);
        CHECK_EQUAL(1.0f, float(rig.values->m_PositionValues[0].x));
        CHECK_EQUAL(0.0f, float(rig.values->m_PositionValues[0].w));
        CheckClipValuesQuaternion(math::float4(0, 1, 0, 0), rig.values->m_QuaternionValues[0]);
        CheckClipValuesQuaternion(math::float4(ClipValuesHalfSine(90.0f), 0, 0, ClipValuesHalfCosine(90.0f)),
                                  rig.values->m_QuaternionValues[1]);
        CHECK_EQUAL(0.5f, rig.values->m_FloatValues[0]);
        CHECK_EQUAL(30, rig.values->m_IntValues[0]);
        CHECK(rig.mask->m_PositionValues[0] && rig.mask->m_QuaternionValues[1] && rig.mask->m_IntValues[0]);
        // The unbound scale keeps its default; its mask entry follows markDefaults.
        CHECK(!rig.mask->m_ScaleValues[0]);
        rig.Run(true);
        CHECK(rig.mask->m_ScaleValues[0]);
    }

    TEST(IntegerSelectorsOutsideTheRemapTableKeepTheDefault)
    {
        // The first two lie just outside the valid 0 to 3. NaN and infinity have no defined
        // conversion to an integer, so the range has to be tested while the selector is still a
        // float.
        const float cases[] = {-1.0f, 4.0f, 1e9f, -1e9f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()};
        for (float selector : cases)
        {
            // A new rig per selector keeps a value or mask bit from an earlier case from hiding a
            // failure.
            ClipValuesRig rig;
            rig.ints[0] = 0;
            rig.curves[0] = selector;
            rig.Run(false);
            CHECK_EQUAL(-3, rig.values->m_IntValues[0]);
            CHECK(!rig.mask->m_IntValues[0]);
        }
        ClipValuesRig last;
        last.ints[0] = 0;
        // The upper edge: 3.99 truncates to 3, the last entry, while rounding would give 4 and
        // fall outside.
        last.curves[0] = 3.99f;
        last.Run(false);
        CHECK_EQUAL(40, last.values->m_IntValues[0]);
    }

    TEST(DeltasUseTheReferencePoseOrTheStartsAndConvertEulerCurves)
    {
        ClipValuesRig rig;
        // Each pair is a start and a stop. Entries 0 to 2 are the position, going from (1, 3, 5)
        // to (2, 4, 6); 3 to 5 are Euler degrees, from 90 about x to none; 6 is the float.
        ValueDelta deltas[8] = {{1, 2}, {3, 4}, {5, 6}, {90, 0}, {0, 0}, {0, 0}, {8, 9}, {0, 0}};
        float reference[8] = {-1, -2, -3, 0, 0, 0, -8, 0};
        rig.muscle.m_ValueArrayDeltaCount = 8;
        rig.muscle.m_ValueArrayDelta = deltas;
        rig.position[0] = 0;
        rig.euler[0] = 3;
        rig.floats[0] = 6;
        // Bound past the deltas: skipped, not read.
        rig.scale[0] = 7;
        ValueArray* starts = CreateValueArray(rig.constant, rig.alloc);
        ValueArray* stops = CreateValueArray(rig.constant, rig.alloc);
        ValueArray* references = CreateValueArray(rig.constant, rig.alloc);
        // With every mask entry on, the scale can be skipped only because its offset is out of
        // range: it needs entries 7 to 9 and the last one is 7.
        SetValueMask(rig.mask, true);
        // A sentinel that must survive the call.
        references->m_ScaleValues[0] = math::float4(4, 4, 4, 4);
        // No reference pose is set yet, so the references repeat the starts: 5 for the position's
        // z and 8 for the float.
        DeltasFromClip(rig.muscle, rig.bindings, *rig.mask, *starts, *stops, *references);
        CHECK_EQUAL(5.0f, float(starts->m_PositionValues[0].z));
        CHECK_EQUAL(6.0f, float(stops->m_PositionValues[0].z));
        CHECK_EQUAL(5.0f, float(references->m_PositionValues[0].z));
        CheckClipValuesQuaternion(math::float4(ClipValuesHalfSine(90.0f), 0, 0, ClipValuesHalfCosine(90.0f)),
                                  starts->m_QuaternionValues[0]);
        CheckClipValuesQuaternion(math::float4(0, 0, 0, 1), stops->m_QuaternionValues[0]);
        CHECK_EQUAL(8.0f, references->m_FloatValues[0]);
        CHECK_EQUAL(4.0f, float(references->m_ScaleValues[0].x));

        rig.muscle.m_ValueArrayReferencePoseCount = 8;
        rig.muscle.m_ValueArrayReferencePose = reference;
        DeltasFromClip(rig.muscle, rig.bindings, *rig.mask, *starts, *stops, *references);
        CHECK_EQUAL(-3.0f, float(references->m_PositionValues[0].z));
        CHECK_EQUAL(-8.0f, references->m_FloatValues[0]);
        DestroyValueArray(starts, rig.alloc);
        DestroyValueArray(stops, rig.alloc);
        DestroyValueArray(references, rig.alloc);
    }

    TEST(SkeletonPosesTakeMappedValuesAndFallBackToTheDefaultPose)
    {
        ClipValuesRig rig;
        // Chain 0 <- 1 <- 2; node 1 animates nothing.
        skeleton::Node nodes[3] = {{-1, -1}, {0, -1}, {1, -1}};
        skeleton::Skeleton bones{};
        bones.m_Count = 3;
        bones.m_Node = nodes;
        math::trsX defaults[3], posed[3];
        // Nines mark components taken from the default pose, and the zeros below mark components
        // nobody wrote.
        for (math::trsX& x : defaults)
            x = math::trsX(math::float4(9, 9, 9, 0), math::float4(0, 0, 0, 1), math::float4(1, 1, 1, 1));
        for (math::trsX& x : posed)
            x = math::trsX(math::float4(0.0f), math::float4(0.0f), math::float4(0.0f));
        skeleton::SkeletonPose defaultPose{3, {}};
        defaultPose.m_X = defaults;
        skeleton::SkeletonPose pose{3, {}};
        pose.m_X = posed;
        // Node 0 takes its translation from position slot 0 and node 2 its rotation from
        // quaternion slot 0; the other components are unmapped.
        const SkeletonTQSMap map[3] = {{0, -1, -1}, {-1, -1, -1}, {-1, 0, -1}};
        const std::int32_t identity[3] = {0, 1, 2};
        rig.values->m_PositionValues[0] = math::float4(1, 2, 3, 0);
        rig.values->m_QuaternionValues[0] = math::float4(0, 0, 1, 0);

        // The walk goes from index towards the root and excludes stopIndex, so equal arguments
        // write nothing and node 2 keeps its zeros.
        SkeletonPoseFromValue(bones, defaultPose, *rig.values, map, identity, pose, 2, 2);
        CHECK_EQUAL(0.0f, float(posed[2].t.x));
        // A stop of -1 is the root's parent, so this walk covers nodes 2, 1 and 0.
        SkeletonPoseFromValue(bones, defaultPose, *rig.values, map, identity, pose, 2, -1);
        CHECK_EQUAL(2.0f, float(posed[0].t.y));
        CHECK_EQUAL(1.0f, float(posed[0].q.w));
        CHECK_EQUAL(9.0f, float(posed[1].t.x));
        CHECK_EQUAL(1.0f, float(posed[2].q.z));
        CHECK_EQUAL(9.0f, float(posed[2].t.z));

        // Back into the values, and a parent loop in damaged data ends.
        posed[0].t = math::float4(5, 5, 5, 0);
        ValueFromSkeletonPose(bones, pose, map, *rig.values);
        CHECK_EQUAL(5.0f, float(rig.values->m_PositionValues[0].x));
        // The parents now run 2, 1, 0, 2 and so on without meeting -1, so the calls return only if
        // the walk is bounded by something other than the stop index. The 5 goes into the pose and
        // back unchanged.
        nodes[0].m_ParentId = 2;
        SkeletonPoseFromValue(bones, defaultPose, *rig.values, map, identity, pose, 2, -1);
        ValueFromSkeletonPose(bones, pose, map, identity, *rig.values, 2, -1);
        CHECK_EQUAL(5.0f, float(rig.values->m_PositionValues[0].x));
    }
}
