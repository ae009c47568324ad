/*
 * Checks the 2D material from its defaults through its setters and stored form to the surface a
 * collider ends up with. The stored form is played by a small struct that is streamed into real
 * materials in both byte orders. The last test walks the fallback chain from no material, to the
 * settings' default material, to a collider's own.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Physics2D/Physics2DMaterial.h"
#include "Runtime/Physics2D/Physics2DTestFixture.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include <limits>

namespace
{
    // A material as a file of either byte order stores it.
    struct StoredMaterial2D
    {
        // The values differ from a new material's 0.4 and 0, so a read that did nothing would
        // show.
        NorvoStr m_Name = "Ice";
        float friction = 0.05f;
        float bounciness = 2.5f;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The name goes first because the material transfers its base class's fields ahead of
            // its own.
            TRANSFER(m_Name);
            TRANSFER(friction);
            TRANSFER(bounciness);
        }
    };
}

SUITE(Physics2DMaterialTests)
{
    TEST_FIXTURE(Physics2DTestFixture, NewMaterial_HasTheDefaultSurface)
    {
        PhysicsMaterial2D* material = NewTestObject<PhysicsMaterial2D>(true);
        CHECK_EQUAL(0.4f, material->GetFriction());
        CHECK_EQUAL(0.0f, material->GetBounciness());

        TypeTree tree;
        // The proxy records the fields that Transfer visits into the tree, so the checks below see
        // the layout rather than the values.
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, material, int(sizeof(PhysicsMaterial2D)));
        material->VirtualRedirectTransfer(proxy);
        CHECK_EQUAL("PhysicsMaterial2D", tree.Root().Type().c_str());
        // One step past the first child, since a field of the base class precedes friction.
        TypeTreeIterator field = tree.Root().Children().Next();
        CHECK_EQUAL("friction", field.Name().c_str());
        // Masked, so that other bits in the flags do not matter.
        CHECK_EQUAL(2048u, field->m_MetaFlag & 2048u);
        CHECK_EQUAL("bounciness", field.Next().Name().c_str());
    }

    TEST_FIXTURE(Physics2DTestFixture, Setters_ClampToTheRangeInfinitiesIncluded_AndIgnoreNaN)
    {
        struct Case
        {
            float given;
            float stored;
        };
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        // The order counts: NaN must leave the value as it was, so it comes right after the 3.0
        // whose result it has to preserve.
        const Case cases[] = {{-1.0f, 0.0f}, {1e9f, 100000.0f}, {inf, 100000.0f},
                              {-inf, 0.0f},  {3.0f, 3.0f},      {nan, 3.0f}};
        PhysicsMaterial2D* material = NewTestObject<PhysicsMaterial2D>(true);
        for (const Case& c : cases)
        {
            material->SetFriction(c.given);
            material->SetBounciness(c.given);
            CHECK_EQUAL(c.stored, material->GetFriction());
            CHECK_EQUAL(c.stored, material->GetBounciness());
        }
    }

    TEST_FIXTURE(Physics2DTestFixture, StoredMaterial_ReadsInBothByteOrdersAndIsCheckedAfterwards)
    {
        StoredMaterial2D stored;
        PhysicsMaterial2D* native = NewTestObject<PhysicsMaterial2D>(true);
        PhysicsMaterial2D* swapped = NewTestObject<PhysicsMaterial2D>(true);
        // The template argument selects the byte order, so the two materials are read from the
        // same values laid out in opposite orders.
        ReadStoredFormStreamed<false>(stored, *native);
        ReadStoredFormStreamed<true>(stored, *swapped);
        for (PhysicsMaterial2D* material : {native, swapped})
        {
            CHECK_EQUAL("Ice", material->GetName());
            CHECK_EQUAL(0.05f, material->GetFriction());
            // 2.5 passes through whole: bounciness is not limited to 1.
            CHECK_EQUAL(2.5f, material->GetBounciness());
        }
        // Two routes to the same result: -4 is clamped to the lower bound 0, while NaN is replaced
        // by the default bounciness, which is also 0.
        stored.friction = -4.0f;
        stored.bounciness = std::numeric_limits<float>::quiet_NaN();
        ReadStoredFormStreamed<false>(stored, *native);
        native->CheckConsistency();
        CHECK_EQUAL(0.0f, native->GetFriction());
        CHECK_EQUAL(0.0f, native->GetBounciness());
    }

    TEST_FIXTURE(Physics2DTestFixture, ColliderSurface_ComesFromTheMaterialElseTheDefaultMaterial)
    {
        // Neither start value can be a result, as surfaces are never negative, so the checks prove
        // that both outputs were written.
        float friction = -1.0f;
        float bounciness = -1.0f;
        GetPhysicsMaterial2DState(nullptr, friction, bounciness);
        CHECK_EQUAL(0.4f, friction);
        CHECK_EQUAL(0.0f, bounciness);

        PhysicsMaterial2D* fallback = NewTestObject<PhysicsMaterial2D>(true);
        fallback->SetFriction(0.9f);
        // From here on 0.9 can come only from the default material, which sets it apart from the
        // built-in 0.4.
        settings->SetDefaultMaterial(PPtr<PhysicsMaterial2D>(fallback));
        GetPhysicsMaterial2DState(nullptr, friction, bounciness);
        CHECK_EQUAL(0.9f, friction);

        PhysicsMaterial2D* own = NewTestObject<PhysicsMaterial2D>(true);
        own->SetBounciness(0.7f);
        GetPhysicsMaterial2DState(own, friction, bounciness);
        // The own material's untouched 0.4 wins over the default material's 0.9: values are not
        // mixed between the two.
        CHECK_EQUAL(0.4f, friction);
        CHECK_EQUAL(0.7f, bounciness);
    }
}
