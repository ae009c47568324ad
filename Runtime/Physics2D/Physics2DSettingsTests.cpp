/*
 * Checks how stored, assigned and reset values pass through a Physics2DSettings object into the
 * Box2D world and its global tuning variables. StoredSettings2D writes a small stored form and
 * ReadStoredFormSafely feeds it to the fixture's settings. From there a test looks at the getters,
 * calls AwakeFromLoad to push the values to the solver, or calls CheckConsistency to repair them.
 * Setters need no awake: gravity and the polygon radius are expected in the solver right after the
 * call. The b2_ variables are globals, so the tests lean on the fixture to put them back.
 */
#include <UnitTest++/UnitTest++.h>
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"
#include "Runtime/Physics2D/Physics2DTestFixture.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
    // The settings as an older file stores them: version 1 names the query
    // switches after ray casts, and an old editor names the callback switch
    // "m_DeleteStopsCallbacks". The matrix may be short.
    struct StoredSettings2D
    {
        // Gravity, both iteration counts, the velocity threshold, the trigger switch and the
        // callback switch differ from what Reset gives, so a check on one of them cannot pass on a
        // value that was never read.
        int version = 2;
        bool oldCallbackName = false;
        Vector2f m_Gravity = Vector2f(1.0f, 2.0f);
        int m_VelocityIterations = 5;
        int m_PositionIterations = 4;
        float m_VelocityThreshold = 2.0f;
        float m_MaxAngularCorrection = 8.0f;
        float m_MaxRotationSpeed = 360.0f;
        bool queriesHitTriggers = false;
        bool queriesStartInColliders = false;
        bool changeStopsCallbacks = true;
        dynamic_array<uint32_t> m_LayerCollisionMatrix = dynamic_array<uint32_t>(kMemTempAlloc);

        static const char* GetTypeString() { return "Physics2DSettings"; }

        // TRANSFER uses the variable's own name as the stored name, which is why those fields
        // carry the m_ prefix. The three switches have names that depend on version and
        // oldCallbackName, so they pass theirs explicitly.
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(version);
            TRANSFER(m_Gravity);
            TRANSFER(m_VelocityIterations);
            TRANSFER(m_PositionIterations);
            TRANSFER(m_VelocityThreshold);
            TRANSFER(m_MaxAngularCorrection);
            TRANSFER(m_MaxRotationSpeed);
            transfer.Transfer(queriesHitTriggers, version == 1 ? "m_RaycastsHitTriggers" : "m_QueriesHitTriggers");
            transfer.Transfer(queriesStartInColliders, version == 1 ? "m_RaycastsStartInColliders" : "m_QueriesStartInColliders");
            transfer.Transfer(changeStopsCallbacks, oldCallbackName ? "m_DeleteStopsCallbacks" : "m_ChangeStopsCallbacks");
            // The three switches take one byte each; the padding brings the matrix that follows
            // back to an aligned offset.
            transfer.Align();
            TRANSFER(m_LayerCollisionMatrix);
        }
    };

    // 360 degrees in radians: 2 pi as a float.
    const float kRotation360 = 6.2831855f;
}

SUITE(Physics2DSettingsTests)
{
    TEST_FIXTURE(Physics2DTestFixture, NewWorld_HasDefaultGravityUntilTheSettingsLoad)
    {
        const b2Vec2 before = GetPhysicsWorld2D()->GetGravity();
        CHECK_EQUAL(0.0f, before.x);
        CHECK_EQUAL(-9.81f, before.y);

        StoredSettings2D stored;
        ReadStoredFormSafely(stored, "Physics2DSettings", *settings);
        // Reading alone leaves the world as it is; the awake pushes.
        CHECK_EQUAL(-9.81f, GetPhysicsWorld2D()->GetGravity().y);
        settings->AwakeFromLoad(kAwakeLoadedFromFile);
        CHECK_EQUAL(1.0f, GetPhysicsWorld2D()->GetGravity().x);
        CHECK_EQUAL(2.0f, GetPhysicsWorld2D()->GetGravity().y);
        CHECK_EQUAL(5, settings->GetVelocityIterations());
        CHECK_EQUAL(4, settings->GetPositionIterations());
    }

    // The two angles are stored in degrees and arrive in radians: 360 becomes 6.2831855 and 8
    // becomes 0.13962634. The squared rotation is a separate global that has to follow the first,
    // 6.2831855 * 6.2831855 = 39.47842. The velocity threshold is no angle and arrives unchanged
    // as 2.
    TEST_FIXTURE(Physics2DTestFixture, Load_PushesDegreesAsRadiansIntoTheSolver)
    {
        StoredSettings2D stored;
        ReadStoredFormSafely(stored, "Physics2DSettings", *settings);
        settings->AwakeFromLoad(kAwakeLoadedFromFile);
        CHECK_CLOSE(kRotation360, b2_maxRotation, 1e-6f);
        CHECK_CLOSE(39.47842f, b2_maxRotationSquared, 1e-4f);
        CHECK_CLOSE(0.13962634f, b2_maxAngularCorrection, 1e-7f);
        CHECK_EQUAL(2.0f, b2_velocityThreshold);
    }

    TEST_FIXTURE(Physics2DTestFixture, OlderData_ReadsRenamedSwitches)
    {
        struct Case
        {
            int version;
            bool oldCallbackName;
        };
        // The version and the callback name vary independently, so each old spelling is tried
        // alone and then both together. Version 2 with the current callback name is the default
        // that the other tests load.
        const Case cases[] = {{1, false}, {2, true}, {1, true}};
        for (const Case& c : cases)
        {
            // Reset turns the trigger switch on and the callback switch off, the opposite of the
            // stored values. Without it, a name that failed to match would go unnoticed, because
            // the values of the previous case would still be there.
            settings->Reset();
            StoredSettings2D stored;
            stored.version = c.version;
            stored.oldCallbackName = c.oldCallbackName;
            ReadStoredFormSafely(stored, "Physics2DSettings", *settings);
            CHECK(!settings->GetQueriesHitTriggers());
            CHECK(!settings->GetQueriesStartInColliders());
            CHECK(settings->GetChangeStopsCallbacks());
        }
    }

    TEST_FIXTURE(Physics2DTestFixture, ShortLayerMatrix_IsPaddedWithTouchingLayers)
    {
        StoredSettings2D stored;
        // Row 0 has only bit 3 clear, so layer 0 ignores layer 3 and touches the rest. Row 1 has
        // only bit 0 set, so layer 1 touches layer 0 alone.
        stored.m_LayerCollisionMatrix.push_back(0xFFFFFFF7u);
        stored.m_LayerCollisionMatrix.push_back(0x1u);
        ReadStoredFormSafely(stored, "Physics2DSettings", *settings);
        CHECK_EQUAL(0xFFFFFFF7u, settings->GetLayerCollisionMask(0));
        CHECK_EQUAL(0x1u, settings->GetLayerCollisionMask(1));
        // Rows 2 to 31 were not stored and must come out full. Loading does not mirror bits
        // either: row 3 keeps bit 0 set although row 0 has bit 3 clear.
        for (int layer = 2; layer < Physics2DSettings::kLayerCount; ++layer)
            CHECK_EQUAL(0xFFFFFFFFu, settings->GetLayerCollisionMask(layer));
        CHECK(settings->GetIgnoreLayerCollision(0, 3));
        CHECK(!settings->GetIgnoreLayerCollision(31, 31));
    }

    TEST_FIXTURE(Physics2DTestFixture, Setters_ClampAndIgnoreNonFiniteValues)
    {
        // Lambdas that capture nothing convert to plain function pointers, which lets one table
        // drive setters and getters of different settings.
        typedef void (*Setter)(Physics2DSettings&, float);
        typedef float (*Getter)(const Physics2DSettings&);
        struct Case
        {
            Setter set;
            Getter get;
            float given;
            float stored;
        };
        const Setter setThreshold = [](Physics2DSettings& s, float v) { s.SetVelocityThreshold(v); };
        const Getter getThreshold = [](const Physics2DSettings& s) { return s.GetVelocityThreshold(); };
        const Setter setPenetration = [](Physics2DSettings& s, float v) { s.SetMinPenetrationForPenalty(v); };
        const Getter getPenetration = [](const Physics2DSettings& s) { return s.GetMinPenetrationForPenalty(); };
        const Setter setRotation = [](Physics2DSettings& s, float v) { s.SetMaxRotationSpeed(v); };
        const Getter getRotation = [](const Physics2DSettings& s) { return s.GetMaxRotationSpeed(); };
        const Setter setSleep = [](Physics2DSettings& s, float v) { s.SetTimeToSleep(v); };
        const Getter getSleep = [](const Physics2DSettings& s) { return s.GetTimeToSleep(); };
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        // Finite values are clamped: a threshold of 0 rises to 0.0001, 2e9 drops to 1000000, and a
        // penetration of 5 drops to 1. Values that are not finite are ignored, so the default
        // stays: 1 for the threshold and 360 for the rotation speed. Minus infinity tells the two
        // rules apart, since clamping would have given the lower limit instead of 360.
        const Case cases[] = {
            {setThreshold, getThreshold, 0.0f, 0.0001f},
            {setThreshold, getThreshold, 2e9f, 1000000.0f},
            {setThreshold, getThreshold, nan, 1.0f},
            {setPenetration, getPenetration, 5.0f, 1.0f},
            {setRotation, getRotation, -inf, 360.0f},
            {setSleep, getSleep, 3.0f, 3.0f},
        };
        for (const Case& c : cases)
        {
            // The rows for ignored values expect the default; without the reset the NaN row would
            // find the 1000000 left by the row before it.
            settings->Reset();
            c.set(*settings, c.given);
            CHECK_EQUAL(c.stored, c.get(*settings));
        }
        // This setter writes the solver's global directly, with no AwakeFromLoad in between.
        settings->SetMinPenetrationForPenalty(0.5f);
        CHECK_EQUAL(0.5f, b2_polygonRadius);

        // Both counts have a lower limit of 1, for negative input as well as for zero.
        settings->SetVelocityIterations(-3);
        CHECK_EQUAL(1, settings->GetVelocityIterations());
        settings->SetPositionIterations(0);
        CHECK_EQUAL(1, settings->GetPositionIterations());
    }

    TEST_FIXTURE(Physics2DTestFixture, CheckConsistency_ResetsNonFiniteValuesAndClampsTheRest)
    {
        StoredSettings2D stored;
        stored.m_VelocityThreshold = std::numeric_limits<float>::quiet_NaN();
        stored.m_MaxRotationSpeed = 5e7f;
        stored.m_VelocityIterations = -2;
        // Only x is infinite, yet y is expected at -9.81 and not at the stored 0: one bad
        // component resets the whole vector.
        stored.m_Gravity = Vector2f(std::numeric_limits<float>::infinity(), 0.0f);
        ReadStoredFormSafely(stored, "Physics2DSettings", *settings);
        settings->CheckConsistency();
        CHECK_EQUAL(1.0f, settings->GetVelocityThreshold());
        CHECK_EQUAL(1000000.0f, settings->GetMaxRotationSpeed());
        CHECK_EQUAL(1, settings->GetVelocityIterations());
        CHECK_EQUAL(-9.81f, settings->GetGravity().y);
    }

    TEST_FIXTURE(Physics2DTestFixture, SetGravity_WakesSleepingDynamicBodiesUnlessZero)
    {
        b2World* world = GetPhysicsWorld2D();
        struct BodyCase
        {
            b2BodyType type;
            float gravityScale;
            bool wakes;
        };
        // Only a dynamic body that gravity can move is woken. One with a gravity scale of 0 and a
        // kinematic one sleep on, because the new gravity changes nothing for them. The index of a
        // case is also the index of its body in the vector below.
        const BodyCase cases[] = {{b2_dynamicBody, 1.0f, true}, {b2_dynamicBody, 0.0f, false}, {b2_kinematicBody, 1.0f, false}};
        std::vector<b2Body*> bodies;
        for (const BodyCase& c : cases)
        {
            b2BodyDef def;
            def.type = c.type;
            def.awake = false;
            def.gravityScale = c.gravityScale;
            bodies.push_back(world->CreateBody(&def));
        }
        settings->SetGravity(Vector2f(0.0f, 0.0f));
        for (b2Body* body : bodies)
            CHECK(!body->IsAwake());
        // A NaN in x refuses the whole vector, so y stays at the 0 set before and does not become
        // -1.
        settings->SetGravity(Vector2f(std::numeric_limits<float>::quiet_NaN(), -1.0f));
        CHECK_EQUAL(0.0f, settings->GetGravity().y);
        settings->SetGravity(Vector2f(0.0f, -1.0f));
        CHECK_EQUAL(-1.0f, world->GetGravity().y);
        for (size_t i = 0; i < bodies.size(); ++i)
            CHECK_EQUAL(cases[i].wakes, bodies[i]->IsAwake());
        // These bodies were created straight on the world and belong to no test object, so the
        // test destroys them itself.
        for (b2Body* body : bodies)
            world->DestroyBody(body);
    }

    TEST_FIXTURE(Physics2DTestFixture, LayerNumbersOutsideTheMatrix_AreRefusedWithAnError)
    {
        logtest::LogCapture log;
        // One valid number does not help: layer 40 has no bit in a 32-bit mask, so the call must
        // log and leave each row full, row 3 included.
        settings->IgnoreLayerCollision(3, 40, true);
        CHECK(log.Text().find("Failed IgnoreLayerCollision : layer numbers must be between 0 and 31") != std::string::npos);
        for (int layer = 0; layer < Physics2DSettings::kLayerCount; ++layer)
            CHECK_EQUAL(0xFFFFFFFFu, settings->GetLayerCollisionMask(layer));
        log.Clear();
        // A refused query answers false, meaning the layers are not ignored, besides logging its
        // own message.
        CHECK(!settings->GetIgnoreLayerCollision(-1, 0));
        CHECK(log.Text().find("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31") != std::string::npos);

        // A pair is symmetric: set as (3, 5), it reads back as (5, 3) and can be undone in either
        // order. Row 3 loses bit 5 only and becomes 0xFFFFFFDF.
        settings->IgnoreLayerCollision(3, 5, true);
        CHECK(settings->GetIgnoreLayerCollision(5, 3));
        CHECK_EQUAL(0xFFFFFFFFu & ~(1u << 5), settings->GetLayerCollisionMask(3));
        settings->IgnoreLayerCollision(5, 3, false);
        CHECK(!settings->GetIgnoreLayerCollision(3, 5));
    }

    TEST_FIXTURE(Physics2DTestFixture, Reset_RestoresAFullMatrixAndTheDefaults)
    {
        StoredSettings2D stored;
        // 40 empty rows are more than the matrix holds, and each would make its layer ignore
        // everything. After Reset there must be exactly 32 rows, and layers 7 and 30 must touch
        // again.
        for (int i = 0; i < 40; ++i)
            stored.m_LayerCollisionMatrix.push_back(0u);
        ReadStoredFormSafely(stored, "Physics2DSettings", *settings);
        settings->Reset();
        CHECK_EQUAL(32u, settings->GetLayerCollisionMatrix().size());
        CHECK_EQUAL(8, settings->GetVelocityIterations());
        CHECK_EQUAL(3, settings->GetPositionIterations());
        CHECK(settings->GetQueriesHitTriggers());
        CHECK(!settings->GetChangeStopsCallbacks());
        CHECK_EQUAL(0.01f, b2_polygonRadius);
        CHECK_EQUAL(0.0f, settings->GetGravity().x);
        CHECK(!settings->GetIgnoreLayerCollision(7, 30));
    }
}
