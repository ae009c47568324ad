/*
 * Checks the pair filter by calling the shader directly with hand-built filter words, so no
 * simulation step is needed. One test walks a table of pairs, one passes a layer number out of
 * range, and one follows an ignored collider pair until one of the two is forgotten. The manager
 * and the collider access table are shared with the rest of the engine, so what a test changes
 * there has to be put back before it ends.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Dynamics/PhysicsFilter.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsReports.h"
#include "Runtime/Testing/NativeTestReporter.h"

namespace
{
    using physicssdk::FilterData;

    // The engine's manager with layers 3 and 4 kept apart for the test.
    struct PhysicsFilterFixture
    {
        // Layers 3 and 4 are expected to collide outside these tests, since the destructor sets
        // them to colliding without having saved their former state.
        PhysicsFilterFixture() : manager(GetPhysicsManager()) { manager.IgnoreCollision(3, 4, true); }
        ~PhysicsFilterFixture() { manager.IgnoreCollision(3, 4, false); }
        PhysicsManager& manager;
    };

    const uint32_t kFilterTestDynamic = physicssdk::kFilterObjectRigidDynamic;
    const uint32_t kFilterTestTrigger = physicssdk::kFilterObjectTrigger | physicssdk::kFilterObjectRigidStatic;
    const uint32_t kFilterTestStatic = physicssdk::kFilterObjectRigidStatic;
}

SUITE(PhysicsFilterTests)
{
    TEST_FIXTURE(PhysicsFilterFixture, Shader_DecidesPairsFromLayersDetectionBitsAndReportRequests)
    {
        const uint32_t kSuppress = physicssdk::kFilterSuppress;
        const uint32_t kContact = physicssdk::kPairContactDefault;
        const uint32_t kTriggerPair = physicssdk::kPairNotifyTouchFound | physicssdk::kPairNotifyTouchLost;
        const uint32_t kSwept = physicssdk::kPairResolveContacts | physicssdk::kPairDetectCcdContact;
        // Each row holds the attributes and filter words of both shapes, then the expected return
        // value, where 0 is a pair that is kept, and the expected pair flags.
        const struct
        {
            uint32_t attributes0;
            FilterData data0;
            uint32_t attributes1;
            FilterData data1;
            uint32_t result;
            uint32_t pairFlags;
        } kCases[] = {
            // Layers that collide get the default contact flags.
            {kFilterTestDynamic, FilterData(0, 0, kFilterDynamicActor, 0), kFilterTestStatic, FilterData(1, 0, kFilterStaticActor, 0), 0, kContact},
            // Layers 3 and 4 ignore each other, in either order.
            {kFilterTestDynamic, FilterData(3, 0, 0, 0), kFilterTestStatic, FilterData(4, 0, 0, 0), kSuppress, 0},
            {kFilterTestDynamic, FilterData(4, 0, 0, 0), kFilterTestStatic, FilterData(3, 0, 0, 0), kSuppress, 0},
            // A shape with detection switched off.
            {kFilterTestDynamic, FilterData(0, 0, kFilterDisabled, 0), kFilterTestStatic, FilterData(0, 0, 0, 0), kSuppress, 0},
            // Triggers report touches only; receivers' requests ride along.
            {kFilterTestTrigger, FilterData(0, 0, 0, 0), kFilterTestDynamic, FilterData(kFilterReportEnterExit, 0, 0, 0), 0, kTriggerPair | 0x214},
            {kFilterTestDynamic, FilterData(kFilterReportWithStay, 0, 0, 0), kFilterTestStatic, FilterData(0, 0, 0, 0), 0, kContact | 0x21C},
            // Continuous detection against static, and mode 2 against dynamic.
            {kFilterTestDynamic, FilterData(0, 0, kFilterDynamicActor | kFilterContinuous, 0), kFilterTestStatic, FilterData(0, 0, kFilterStaticActor, 0), 0,
             kContact | kSwept},
            {kFilterTestDynamic, FilterData(0, 0, kFilterDynamicActor | kFilterContinuous, 0), kFilterTestDynamic, FilterData(0, 0, kFilterDynamicActor, 0), 0,
             kContact},
            {kFilterTestDynamic, FilterData(0, 0, kFilterDynamicActor | kFilterContinuous | kFilterContinuousDynamic, 0), kFilterTestDynamic,
             FilterData(0, 0, kFilterDynamicActor, 0), 0, kContact | kSwept},
        };
        // In the last three rows the first shape's word 2 is 6, 6 and 14. Moved down two places
        // that is 1, 1 and 3, and against the other shape's 1, 2 and 2 it leaves 1, 0 and 2, so
        // the middle one gets no sweep flags.
        for (const auto& row : kCases)
        {
            // Set to 0 for each row, because the shader returns before writing the flags of a
            // suppressed pair and those rows expect 0.
            uint32_t pairFlags = 0;
            CHECK_EQUAL(row.result, PhysicsFilterShader(row.attributes0, row.data0, row.attributes1, row.data1, pairFlags, nullptr, 0));
            CHECK_EQUAL(row.pairFlags, pairFlags);
        }
    }

    TEST_FIXTURE(PhysicsFilterFixture, Shader_LogsLayersBeyond31AndLetsThePairCollide)
    {
        uint32_t pairFlags = 0;
        // 40 is 0x28, so bit 5 is set and the shader takes the error branch without looking into
        // the layer matrix.
        ExpectLogMessageTriggeredByTest(LogType_Error, "layer numbers must be between 0 and 31");
        CHECK_EQUAL(0u, PhysicsFilterShader(kFilterTestDynamic, FilterData(40, 0, 0, 0), kFilterTestStatic, FilterData(4, 0, 0, 0), pairFlags, nullptr, 0));
        CHECK_EQUAL(uint32_t(physicssdk::kPairContactDefault), pairFlags);
    }

    TEST_FIXTURE(PhysicsFilterFixture, Shader_SuppressesIgnoredColliderPairsUntilTheColliderIsForgotten)
    {
        // Colliders are only addresses here: the lists never follow them,
        // and nothing may ask them for their shapes.
        static const PhysicsReportColliderAccess kAddressesOnly = {
            [](Collider&) -> Norvo::Component* { return nullptr; },
            [](const Collider&) -> physicssdk::Shape* { return nullptr; },
            [](const Collider&) -> Norvo::Component* { return nullptr; },
            [](const Collider&) { return false; }};
        const PhysicsReportColliderAccess* previousAccess = GetPhysicsReportColliderAccess();
        // IgnoreCollision asks this table for each collider's shape; the null answer makes it skip
        // the world and change only the lists.
        SetPhysicsReportColliderAccess(&kAddressesOnly);
        // Three separate blocks give three distinct addresses; no Collider is built in them.
        alignas(16) char storage[3][16];
        Collider* a = reinterpret_cast<Collider*>(storage[0]);
        Collider* b = reinterpret_cast<Collider*>(storage[1]);
        Collider* c = reinterpret_cast<Collider*>(storage[2]);
        FilterData dataA, dataB;
        ColliderToFilterWords(a, dataA.word1, dataA.word3);
        ColliderToFilterWords(b, dataB.word1, dataB.word3);
        CHECK(FilterDataCollider(dataA) == a);

        manager.IgnoreCollision(*a, *b, true);
        manager.IgnoreCollision(*a, *c, true);
        uint32_t pairFlags = 0;
        // The pair was ignored as a, b and is passed here as b, a, which shows that both
        // colliders' lists were filled.
        CHECK_EQUAL(uint32_t(physicssdk::kFilterSuppress), PhysicsFilterShader(kFilterTestDynamic, dataB, kFilterTestStatic, dataA, pairFlags, nullptr, 0));
        CHECK(manager.ShouldIgnoreCollision(c, a));

        // A destroyed collider leaves every list it was in.
        manager.ForgetCollider(*a);
        CHECK(!manager.ShouldIgnoreCollision(b, a));
        CHECK(!manager.ShouldIgnoreCollision(c, a));
        // The same filter words as above now pass, so the suppression came from the lists alone.
        CHECK_EQUAL(0u, PhysicsFilterShader(kFilterTestDynamic, dataB, kFilterTestStatic, dataA, pairFlags, nullptr, 0));
        // A failed CHECK does not leave the test, so the former table comes back in that case too.
        SetPhysicsReportColliderAccess(previousAccess);
    }
}
