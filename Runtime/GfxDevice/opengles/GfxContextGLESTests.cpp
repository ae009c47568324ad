/*
 * Drives the context table against a fake driver that records GL calls, so the tests can check
 * both the instance returned and the GL work it took. Handles are addresses of local variables,
 * which the table only compares as keys. The call counts add up within a test unless it clears
 * them, so the order of the steps matters.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengles/GfxContextGLES.h"
#include "Runtime/GfxDevice/opengles/testing/FakeApiFixtureGLES.h"

// The per-context table on the fake driver: which instance a handle selects,
// and what every selection costs.
SUITE(GfxContextGLES)
{
    struct ContextTableFixture : public FakeApiFixtureGLES
    {
        // The GL layer has to be set up before a test hands it to MakeCurrent.
        ContextTableFixture() { Init(); }

        GfxContextGLES table;
        int a = 0, b = 0;
        // Two distinct addresses give two distinct keys; the integers behind them are not read.
        void* const kA = &a;
        void* const kB = &b;
    };

    TEST_FIXTURE(ContextTableFixture, MakeCurrent_OneBeforeAnyContextIsAnOrdinaryHandleAndBecomesTheFirst)
    {
        // The table is still empty, so 1 is looked up like any other handle and stored as its own
        // key.
        GfxContextGLES::Instance* one = table.MakeCurrent(api, GfxContextGLES::kFirstContext);
        CHECK(one != nullptr);
        CHECK_EQUAL(GfxContextGLES::kFirstContext, table.GetCurrentKey());
        CHECK_EQUAL(1u, table.GetInstanceCount());

        GfxContextGLES::Instance* other = table.MakeCurrent(api, kA);
        CHECK(other != one);
        // From now on 1 names the first instance.
        CHECK(table.MakeCurrent(api, GfxContextGLES::kFirstContext) == one);
        CHECK_EQUAL(2u, table.GetInstanceCount());
    }

    TEST_FIXTURE(ContextTableFixture, MakeCurrent_OneSelectsTheFirstContextWithItsKey)
    {
        GfxContextGLES::Instance* first = table.MakeCurrent(api, kA);
        table.MakeCurrent(api, kB);
        CHECK(table.MakeCurrent(api, GfxContextGLES::kFirstContext) == first);
        // The key is the first context's handle, not the 1 that was passed in.
        CHECK_EQUAL(kA, table.GetCurrentKey());
        CHECK_EQUAL(2u, table.GetInstanceCount());
    }

    TEST_FIXTURE(ContextTableFixture, MakeCurrent_EveryCallInvalidatesTheLayer_OnlyNewHandlesMakeVertexArrays)
    {
        GfxContextGLES::Instance* first = table.MakeCurrent(api, kA);
        CHECK_EQUAL(1, driver.Count("glGenVertexArrays"));
        // The glUseProgram count stands in for the layer's invalidation: one call for each
        // MakeCurrent so far.
        CHECK_EQUAL(1, driver.Count("glUseProgram"));
        // The same handle again: nothing new, but the layer still forgets its shadows.
        CHECK(table.MakeCurrent(api, kA) == first);
        CHECK_EQUAL(1, driver.Count("glGenVertexArrays"));
        CHECK_EQUAL(2, driver.Count("glUseProgram"));
        // The layer binds the instance's own vertex array.
        const std::vector<FakeCallGLES> binds = driver.Calls("glBindVertexArray");
        CHECK(!binds.empty() && binds.back().args[0] == int64_t(first->GetVertexArray()));

        table.MakeCurrent(api, kB);
        CHECK(table.MakeCurrent(api, kA) == first);
        // Three selections of A and one of B still make two vertex arrays, one for each handle.
        CHECK_EQUAL(2, driver.Count("glGenVertexArrays"));
    }

    TEST_FIXTURE(ContextTableFixture, Invalidate_LeavesNothingCurrent_TheSameHandleFindsItsInstanceAgain)
    {
        GfxContextGLES::Instance* first = table.MakeCurrent(api, kA);
        table.Invalidate(api);
        CHECK(table.GetCurrent() == nullptr);
        CHECK(table.GetCurrentKey() == nullptr);
        // Invalidate clears the selection but keeps the map, so the count below stays at 1.
        CHECK(table.MakeCurrent(api, kA) == first);
        CHECK_EQUAL(1u, table.GetInstanceCount());
    }

    TEST_FIXTURE(ContextTableFixture, GetDefaultVertexArray_RemakesALostVertexArray)
    {
        GfxContextGLES::Instance* instance = table.MakeCurrent(api, kA);
        const uint32_t made = table.GetDefaultVertexArray();
        CHECK(made != 0);
        CHECK_EQUAL(1, driver.Count("glGenVertexArrays"));
        // The fake answers "no vertex array" for 0, as GL does for lost names.
        instance->SetVertexArray(0);
        const uint32_t remade = table.GetDefaultVertexArray();
        CHECK(remade != 0);
        CHECK_EQUAL(2, driver.Count("glGenVertexArrays"));
        CHECK_EQUAL(remade, instance->GetVertexArray());
    }

    TEST_FIXTURE(FakeApiFixtureGLES, Destruction_DeletesEveryInstancesVertexArray)
    {
        Init();
        int a = 0, b = 0;
        {
            GfxContextGLES table;
            table.MakeCurrent(api, &a);
            table.MakeCurrent(api, &b);
            // Drops the calls made while building the instances; what is counted afterwards comes
            // from the table's destructor at the end of this block.
            driver.ClearCalls();
        }
        CHECK_EQUAL(2, driver.Count("glDeleteVertexArrays"));
    }
}
