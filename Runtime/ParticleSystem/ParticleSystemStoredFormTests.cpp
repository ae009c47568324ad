/*
 * Checks what happens to stored particle system data on its way into a live ParticleSystem and
 * back out. The loading tests fill a record struct by hand, read it into a fresh object and
 * compare the fields. Records of older layouts go through ReadStoredFormSafely, while current ones
 * use ReadStoredFormStreamed, in some tests in both byte orders. The local V1 structs rebuild old
 * module layouts under version 1. Other tests cover writing, a full round trip and the class ID.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRecordWriter.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

namespace
{
    // An emission record of the first layout: no maximum burst counts.
    struct StoredEmissionModuleV1 : EmissionModule
    {
        // Field order, names and version together form the old layout, so they must stay fixed
        // even when EmissionModule changes. With no maximum counts in the data, the reader has to
        // fill burstParticleMaxCount itself.
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            static const char* const kCountNames[4] = {"cnt0", "cnt1", "cnt2", "cnt3"};
            static const char* const kTimeNames[4] = {"time0", "time1", "time2", "time3"};
            ParticleSystemEmissionData& data = GetEmissionData();
            transfer.SetVersion(1);
            ParticleSystemModule::Transfer(transfer);
            transfer.Transfer(data.type, "m_Type");
            transfer.Transfer(data.rate, "rate");
            for (int i = 0; i < 4; ++i)
                transfer.Transfer(data.burstParticleCount[i], kCountNames[i]);
            for (int i = 0; i < 4; ++i)
                transfer.Transfer(data.burstTime[i], kTimeNames[i]);
            transfer.Transfer(data.burstCount, "m_BurstCount");
            transfer.Align();
        }
    };

    // A shape record of the first layout: the same fields, version 1.
    struct StoredShapeModuleV1 : ShapeModule
    {
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            ShapeModule::Transfer(transfer);
            // Set after the base transfer, so that 1 is the last version given, whatever the base
            // set.
            transfer.SetVersion(1);
        }
    };

    // A whole record in which the shape module alone is old. oldShape is what gets stored under
    // the name ShapeModule; the inherited shape member is not transferred, so a test must set
    // oldShape.
    struct StoredShapeRecordV1 : ParticleSystemStoredRecord
    {
        StoredShapeModuleV1 oldShape;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // Version 2 for the record keeps main.Transfer off its version-one path, so startDelay
            // is stored as a curve and scalingMode is stored too.
            transfer.SetVersion(2);
            transfer.Transfer(gameObject, "m_GameObject", kOwnerLinkMetaFlags);
            // main is transferred by a direct call, without a name of its own, so its fields lie
            // flat in the record.
            main.Transfer(transfer);
            transfer.Transfer(initial, "InitialModule");
            transfer.Transfer(oldShape, "ShapeModule");
        }
    };

    // Here the shape is current and the emission module old. Nothing follows the emission module,
    // which lets a test see what happens to modules the data lacks.
    struct StoredEmissionRecordV1 : ParticleSystemStoredRecord
    {
        StoredEmissionModuleV1 oldEmission;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(2);
            transfer.Transfer(gameObject, "m_GameObject", kOwnerLinkMetaFlags);
            main.Transfer(transfer);
            transfer.Transfer(initial, "InitialModule");
            transfer.Transfer(shape, "ShapeModule");
            transfer.Transfer(oldEmission, "EmissionModule");
        }
    };
}


SUITE(ParticleSystemStoredFormTests)
{
    TEST_FIXTURE(TestFixtureBase, VersionOne_StartDelayBecomesAConstantCurveAndScalingModeTwo)
    {
        ParticleSystemStoredRecord stored;
        stored.version = 1;
        stored.oldStartDelay = 2.5F;
        ParticleSystem* system = NewTestObject<ParticleSystem>(true);
        // Set before loading to show that migration replaces only the scalar: it becomes 2.5 while
        // the curve state remains.
        system->GetReadOnlyState().startDelay.minMaxState = kMMCCurve;
        ReadStoredFormSafely(stored, "ParticleSystem", *system);
        const ParticleSystemReadOnlyState& main = system->GetReadOnlyState();
        CHECK_EQUAL(2.5F, main.startDelay.scalar);
        // The state the object had stays.
        CHECK_EQUAL(kMMCCurve, main.startDelay.minMaxState);
        // For version-one data Transfer reads no scaling mode and sets 2, rather than keep the
        // constructor's 1.
        CHECK_EQUAL(2, main.scalingMode);
        CHECK(system->GetState().transformChangedPending);
        CHECK(!system->GetInheritVelocityModule().enabled);
    }

    TEST_FIXTURE(TestFixtureBase, VersionOne_InheritVelocityOfTheInitialModuleEnablesItsOwnModule)
    {
        struct Case
        {
            float inheritVelocity;
            bool enabled;
            float scalar;
        };
        // Only a positive old value moves over: 0.3 enables the module with scalar 0.3, while 0
        // and -1 leave it off with scalar 1.
        const Case cases[] = {{0.3F, true, 0.3F}, {0.0F, false, 1.0F}, {-1.0F, false, 1.0F}};
        for (const Case& c : cases)
        {
            ParticleSystemStoredRecord stored;
            stored.version = 1;
            stored.oldInitial.inheritVelocity = c.inheritVelocity;
            ParticleSystem* system = NewTestObject<ParticleSystem>(true);
            ReadStoredFormSafely(stored, "ParticleSystem", *system);
            const InheritVelocityModule& module = system->GetInheritVelocityModule();
            CHECK_EQUAL(c.enabled, module.enabled);
            CHECK_EQUAL(c.scalar, module.m_Curve.scalar);
            CHECK_EQUAL(kMMCScalar, module.m_Curve.minMaxState);
        }
    }

    TEST_FIXTURE(TestFixtureBase, Reading_ClampsTheStoredSettingsInBothByteOrders)
    {
        struct Case
        {
            float length;
            float speed;
            float delay;
            float expectedLength;
            float expectedSpeed;
            float expectedDelay;
        };
        // One length below the minimum, then all three settings out of range, then values that
        // must pass unchanged.
        const Case cases[] = {
            {0.05F, 1.0F, 0.0F, 0.1F, 1.0F, 0.0F},
            {200000.0F, -2.0F, -1.0F, 100000.0F, 0.0F, 0.0F},
            {3.0F, 2.0F, 1.5F, 3.0F, 2.0F, 1.5F},
        };
        for (const Case& c : cases)
        {
            for (int swap = 0; swap < 2; ++swap)
            {
                ParticleSystemStoredRecord stored;
                stored.main.lengthInSec = c.length;
                stored.main.speed = c.speed;
                stored.main.startDelay.scalar = c.delay;
                // Out of range in every case: 9 must come back as 4 and -5 as 0.
                stored.emission.GetEmissionData().burstCount = 9;
                stored.initial.maxNumParticles = -5;
                ParticleSystem* system = NewTestObject<ParticleSystem>(true);
                if (swap)
                    ReadStoredFormStreamed<true>(stored, *system);
                else
                    ReadStoredFormStreamed<false>(stored, *system);
                CHECK_EQUAL(c.expectedLength, system->GetReadOnlyState().lengthInSec);
                CHECK_EQUAL(c.expectedSpeed, system->GetReadOnlyState().speed);
                CHECK_EQUAL(c.expectedDelay, system->GetReadOnlyState().startDelay.scalar);
                // Only four burst slots exist.
                CHECK_EQUAL(4, system->GetEmissionModule().GetEmissionData().burstCount);
                CHECK_EQUAL(0, system->GetInitialModule().maxNumParticles);
            }
        }
    }

    TEST_FIXTURE(TestFixtureBase, StoredThenLoadedThenStored_IsByteIdentical)
    {
        ParticleSystemStoredRecord stored;
        // The main settings differ from the constructor defaults (5, 0, 1 and true), so a field
        // lost on loading would show. The length also lies inside the load's clamp; a repaired
        // value would break the byte comparison.
        stored.main.lengthInSec = 7.0F;
        stored.main.randomSeed = 1234;
        stored.main.scalingMode = 0;
        stored.main.looping = false;
        stored.initial.maxNumParticles = 250;
        stored.shape.type = 5;
        stored.emission.GetEmissionData().burstCount = 2;
        stored.emission.GetEmissionData().burstTime[1] = 0.5F;
        stored.color.gradient.minMaxState = kMMGRandomBetweenTwoColors;
        stored.collision.enabled = true;
        stored.collision.collidesWith = 0x0000FF0Fu;
        stored.uv.tilesX = 4;
        stored.clampVelocity.dampen = 0.5F;
        stored.rotationBySpeed.range = Vector2f(1.0F, 3.0F);

        for (int swap = 0; swap < 2; ++swap)
        {
            ParticleSystem* system = NewTestObject<ParticleSystem>(true);
            // The consumed count is compared with the stored size, which catches a reader that
            // stops early or runs past the record.
            const size_t consumed = swap ? ReadStoredFormStreamed<true>(stored, *system) : ReadStoredFormStreamed<false>(stored, *system);
            const dynamic_array<std::uint8_t> expected = WriteStoredForm<false>(stored);
            CHECK_EQUAL(expected.size(), consumed);
            const dynamic_array<std::uint8_t> written = WriteStoredForm<false>(*system);
            // Must stop the test on a mismatch, because std::equal reads as many bytes from
            // written as expected holds.
            REQUIRE CHECK_EQUAL(expected.size(), written.size());
            CHECK(std::equal(expected.begin(), expected.end(), written.begin()));
            CHECK_EQUAL(0, system->GetReadOnlyState().scalingMode);
            CHECK_EQUAL(5, system->GetShapeModule().type);
            CHECK_EQUAL(0x0000FF0Fu, system->GetCollisionModule().collidesWith);
        }
    }

    TEST_FIXTURE(TestFixtureBase, Writing_StoresTheValueAsGivenAndClampsTheLiveObjectAfterwards)
    {
        ParticleSystem* system = NewTestObject<ParticleSystem>(true);
        // Below the minimum of 0.1, so the stored value and the clamped live one can be told
        // apart.
        system->GetReadOnlyState().lengthInSec = 0.0F;
        const dynamic_array<std::uint8_t> bytes = WriteStoredForm<false>(*system);
        float written = -1.0F;
        // The length follows the game-object reference (4 + 8 bytes).
        std::memcpy(&written, bytes.data() + 12, sizeof(float));
        CHECK_EQUAL(0.0F, written);
        CHECK_EQUAL(0.1F, system->GetReadOnlyState().lengthInSec);
    }

    TEST_FIXTURE(TestFixtureBase, ClassOfEveryInstance_Is198)
    {
        ParticleSystem* system = NewTestObject<ParticleSystem>(true);
        CHECK_EQUAL(198, system->GetClassIDVirtualInternal());
        CHECK_EQUAL(198, Object::StringToClassID("ParticleSystem"));
        CHECK(Object::IsClassIDSealed(198));
    }

    TEST_FIXTURE(TestFixtureBase, Reading_RepairsTheModuleSettings)
    {
        ParticleSystemStoredRecord stored;
        // Shape values go to the nearest limit: radius 0 to 0.01, type 20 to 14, angle 120 to 90
        // and boxY -3 to 0.
        stored.shape.radius = 0.0F;
        stored.shape.type = 20;
        stored.shape.angle = 120.0F;
        stored.shape.boxY = -3.0F;
        ParticleSystemEmissionData& emission = stored.emission.GetEmissionData();
        emission.burstCount = 2;
        emission.burstTime[0] = -1.0F;
        // A maximum below the minimum count is raised to it: the 10 becomes 40.
        emission.burstParticleCount[1] = 40;
        emission.burstParticleMaxCount[1] = 10;
        emission.rate.scalar = -3.0F;
        // Equal ends would divide by zero in CalculateInverseLerpOffsetScale; loading leaves them
        // 0.001 apart. Here the lower end drops from 5 to 4.999, while for the rotation range of
        // (2, 2) the upper end rises to 2.001. The size range is valid and keeps its lower end.
        stored.colorBySpeed.range = Vector2f(5.0F, 5.0F);
        stored.sizeBySpeed.range = Vector2f(1.0F, 10.0F);
        stored.rotationBySpeed.range = Vector2f(2.0F, 2.0F);
        stored.uv.tilesX = 0;
        stored.uv.tilesY = 3;
        // With 3 rows the last index is 2, so 7 becomes 2. Only whole cycles are kept, 2.7
        // becoming 2, and the tile count of 0 becomes 1.
        stored.uv.rowIndex = 7;
        stored.uv.cycles = 2.7F;
        stored.uv.animationType = 5;
        stored.clampVelocity.dampen = 3.0F;
        stored.clampVelocity.magnitude.scalar = -1.0F;
        stored.collision.m_Bounce.scalar = 5.0F;
        stored.collision.radiusScale = 0.0F;
        // A lifetime of 0 becomes 0.05 and a randomizeRotationDirection of 2 becomes 1.
        stored.initial.startLifetime.scalar = 0.0F;
        stored.initial.randomizeRotationDirection = 2.0F;

        ParticleSystem* system = NewTestObject<ParticleSystem>(true);
        ReadStoredFormStreamed<false>(stored, *system);
        const ShapeModule& shape = system->GetShapeModule();
        CHECK_EQUAL(0.01F, shape.radius);
        CHECK_EQUAL(14, shape.type);
        CHECK_EQUAL(90.0F, shape.angle);
        CHECK_EQUAL(0.0F, shape.boxY);
        const ParticleSystemEmissionData& read = system->GetEmissionModule().GetEmissionData();
        CHECK_EQUAL(0.0F, read.burstTime[0]);
        CHECK_EQUAL(40, read.burstParticleMaxCount[1]);
        CHECK_EQUAL(0.0F, read.rate.scalar);
        CHECK_CLOSE(4.999F, system->GetColorBySpeedModule().range.x, 1e-6F);
        CHECK_EQUAL(1.0F, system->GetSizeBySpeedModule().range.x);
        CHECK_CLOSE(2.001F, system->GetRotationBySpeedModule().range.y, 1e-6F);
        const UVModule& uv = system->GetUVModule();
        CHECK_EQUAL(1, uv.tilesX);
        CHECK_EQUAL(2, uv.rowIndex);
        CHECK_EQUAL(2.0F, uv.cycles);
        CHECK_EQUAL(1, uv.animationType);
        CHECK_EQUAL(1.0F, system->GetClampVelocityModule().dampen);
        CHECK_EQUAL(0.0F, system->GetClampVelocityModule().magnitude.scalar);
        CHECK_EQUAL(2.0F, system->GetCollisionModule().m_Bounce.scalar);
        CHECK_EQUAL(0.01F, system->GetCollisionModule().radiusScale);
        CHECK_EQUAL(0.05F, system->GetInitialModule().startLifetime.scalar);
        CHECK_EQUAL(1.0F, system->GetInitialModule().randomizeRotationDirection);
        // The initial module takes part whatever the data says.
        CHECK(system->GetInitialModule().enabled);
    }

    TEST_FIXTURE(TestFixtureBase, OldEmissionRecord_TakesTheMinimumCountsAsMaximum)
    {
        StoredEmissionRecordV1 stored;
        ParticleSystemEmissionData& data = stored.oldEmission.GetEmissionData();
        data.burstCount = 2;
        // The constructor gives every burst a maximum of 30, so reading 12 and 3 back shows that
        // the maximum came from the count and not from the default.
        data.burstParticleCount[0] = 12;
        data.burstParticleCount[1] = 3;
        ParticleSystem* system = NewTestObject<ParticleSystem>(true);
        ReadStoredFormSafely(stored, "ParticleSystem", *system);
        const ParticleSystemEmissionData& read = system->GetEmissionModule().GetEmissionData();
        CHECK_EQUAL(12, read.burstParticleMaxCount[0]);
        CHECK_EQUAL(3, read.burstParticleMaxCount[1]);
        CHECK_EQUAL(2, read.burstCount);
        // Records the data lacks keep what the object had.
        CHECK(!system->GetSizeModule().enabled);
        CHECK_EQUAL(1.0F, system->GetSizeModule().curve.scalar);
    }

    TEST_FIXTURE(TestFixtureBase, OldShapeRecord_ConeTurnsRandomDirectionOn)
    {
        // The box is the counter-case: the flag is stored as false for both shapes, and only the
        // cone may come back with it set.
        const int types[] = {ShapeModule::kCone, ShapeModule::kBox};
        for (int type : types)
        {
            StoredShapeRecordV1 stored;
            stored.oldShape.type = type;
            stored.oldShape.randomDirection = false;
            ParticleSystem* system = NewTestObject<ParticleSystem>(true);
            ReadStoredFormSafely(stored, "ParticleSystem", *system);
            CHECK_EQUAL(type, system->GetShapeModule().type);
            CHECK_EQUAL(type == ShapeModule::kCone, system->GetShapeModule().randomDirection);
        }
    }
}
