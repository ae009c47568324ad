#include <UnitTest++/UnitTest++.h>
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Serialize/TestSupport/ReadStoredFormSafely.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <vector>

namespace
{
    struct PhysicsManagerFixture : TestFixtureBase
    {
        PhysicsManagerFixture() { manager = NewTestObject<PhysicsManager>(true); }
        PhysicsManager* manager;
    };

    // An older stored form: the bounce threshold under its misspelt name
    // and a matrix of only five words.
    struct StoredOldPhysicsSettings
    {
        Vector3f m_Gravity = Vector3f(0, -3, 0);
        float m_BounceTreshold = 4.5f;
        float m_SleepThreshold = 0.25f;
        float m_DefaultContactOffset = 0.0f;
        int m_SolverIterationCount = 101;
        bool m_RaycastsHitTriggers = false;
        bool m_EnableAdaptiveForce = true;
        std::vector<uint32_t> m_LayerCollisionMatrix = {1, 2, 3, 4, 5};

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(1);
            transfer.Transfer(m_Gravity, "m_Gravity");
            transfer.Transfer(m_BounceTreshold, "m_BounceTreshold");
            transfer.Transfer(m_SleepThreshold, "m_SleepThreshold");
            transfer.Transfer(m_DefaultContactOffset, "m_DefaultContactOffset");
            transfer.Transfer(m_SolverIterationCount, "m_SolverIterationCount");
            transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
            transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
            transfer.Align();
            transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
        }
    };
}

SUITE(PhysicsManagerTests)
{
    TEST_FIXTURE(PhysicsManagerFixture, NewManager_HasTheProjectDefaults)
    {
        CHECK(manager->GetGravity() == Vector3f(0, -9.81f, 0));
        CHECK_EQUAL(2.0f, manager->GetBounceThreshold());
        CHECK_EQUAL(0.005f, manager->GetSleepThreshold());
        CHECK_EQUAL(0.01f, manager->GetDefaultContactOffset());
        CHECK_EQUAL(6, manager->GetSolverIterationCount());
        CHECK(manager->GetQueriesHitTriggers());
        CHECK(!manager->GetEnableAdaptiveForce());
        CHECK(manager->GetLayerCollisionMatrix() == std::vector<uint32_t>(32, 0xFFFFFFFFu));
    }

    TEST_FIXTURE(PhysicsManagerFixture, OldStoredForm_ReadsRenamedFieldsClampsAndFillsTheMatrixTo32Words)
    {
        StoredOldPhysicsSettings stored;
        ExpectLogMessageTriggeredByTest(LogType_Error, "The default contact offset must be greater than zero");
        ReadStoredFormSafely(stored, "PhysicsManager", *manager);

        CHECK_EQUAL(4.5f, manager->GetBounceThreshold());
        CHECK_EQUAL(0.25f, manager->GetSleepThreshold());
        CHECK_EQUAL(0.01f, manager->GetDefaultContactOffset());
        CHECK_EQUAL(100, manager->GetSolverIterationCount());
        CHECK(!manager->GetQueriesHitTriggers());
        std::vector<uint32_t> expected = {1, 2, 3, 4, 5};
        expected.resize(32, 0xFFFFFFFFu);
        CHECK(manager->GetLayerCollisionMatrix() == expected);
    }

    TEST_FIXTURE(PhysicsManagerFixture, SolverIterations_AreClampedTo1Through100)
    {
        const struct
        {
            int set;
            int expected;
        } kCases[] = {{0, 1}, {-5, 1}, {1, 1}, {50, 50}, {100, 100}, {101, 100}};
        for (const auto& row : kCases)
        {
            manager->SetSolverIterationCount(row.set);
            CHECK_EQUAL(row.expected, manager->GetSolverIterationCount());
        }
    }

    TEST_FIXTURE(PhysicsManagerFixture, LayerIgnore_IsSymmetricAndOutOfRangeLayersAreRefused)
    {
        manager->IgnoreCollision(3, 7, true);
        CHECK(manager->GetIgnoreCollision(3, 7));
        CHECK(manager->GetIgnoreCollision(7, 3));
        CHECK_EQUAL(~(1u << 7), manager->GetLayerCollisionMask(3));
        manager->IgnoreCollision(7, 3, false);
        CHECK(!manager->GetIgnoreCollision(3, 7));

        const int kBadLayers[][2] = {{32, 0}, {0, 32}, {-1, 4}};
        for (const auto& pair : kBadLayers)
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, "layer numbers must be between 0 and 31");
            CHECK(!manager->GetIgnoreCollision(pair[0], pair[1]));
        }
        ExpectLogMessageTriggeredByTest(LogType_Error, "layer numbers must be between 0 and 31");
        manager->IgnoreCollision(32, 1, true);
        CHECK(manager->GetLayerCollisionMatrix() == std::vector<uint32_t>(32, 0xFFFFFFFFu));
    }
}
