/*
 * Checks the context registry on real contexts while a recording device stands in for the
 * renderer. The device logs its calls by name, so a test clears the log, performs one activation
 * and counts entries. Presentation is observed through plain functions that write to file-level
 * variables, installed either as a hook or over GLEW's function pointers. Tests that need a driver
 * context skip themselves when none can be made.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengl/GLContextTestFixture.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <GL/glew.h>
#include <string>

namespace
{
    struct RegistryFixture : GLContextFixture
    {
        RegistryFixture() : device(kGfxRendererOpenGL), scope(&device, &device) {}
        GfxDeviceRecording device;
        // Declared after the device so that it is constructed later and destroyed earlier; the
        // device outlives the scope that refers to it. The same object is passed for both device
        // arguments.
        ScopedGfxDeviceForTests scope;
    };

    // File-level because the hook is a bare function pointer and cannot carry a counter of its
    // own. The test resets it before use.
    int s_PreBlits = 0;
    void CountPreBlit() { ++s_PreBlits; }

    // The Apple fence calls of presentation, recorded in order.
    std::string s_FenceCalls;
    // Hands out the fixed name 9, so the expected call strings can be written out in full.
    void GLAPIENTRY FakeGenFences(GLsizei, GLuint* fences) { s_FenceCalls += "gen;"; *fences = 9; }
    void GLAPIENTRY FakeSetFence(GLuint fence) { s_FenceCalls += "set " + std::to_string(fence) + ";"; }
    void GLAPIENTRY FakeFinishFence(GLuint fence) { s_FenceCalls += "finish " + std::to_string(fence) + ";"; }
    void GLAPIENTRY FakeDeleteFences(GLsizei, const GLuint* fences) { s_FenceCalls += "delete " + std::to_string(*fences) + ";"; }

    // A driver with Apple fences, for as long as the scope lives.
    struct AppleFenceScope
    {
        // Saves GLEW's pointers and the capability flag before replacing them. The gl...APPLE
        // names are macros for these __glew variables, so the code under test calls the fakes
        // without any change.
        AppleFenceScope()
            : gen(__glewGenFencesAPPLE), set(__glewSetFenceAPPLE), finish(__glewFinishFenceAPPLE), del(__glewDeleteFencesAPPLE),
              hadFence(GetGraphicsCaps().hasFenceSync)
        {
            __glewGenFencesAPPLE = FakeGenFences;
            __glewSetFenceAPPLE = FakeSetFence;
            __glewFinishFenceAPPLE = FakeFinishFence;
            __glewDeleteFencesAPPLE = FakeDeleteFences;
            // Presentation takes the Apple path only when this flag and the generate pointer are
            // both set.
            GetGraphicsCaps().hasFenceSync = true;
            s_FenceCalls.clear();
        }
        ~AppleFenceScope()
        {
            // Put back even when a test leaves early, since these are process-wide and later tests
            // would otherwise call the fakes.
            __glewGenFencesAPPLE = gen;
            __glewSetFenceAPPLE = set;
            __glewFinishFenceAPPLE = finish;
            __glewDeleteFencesAPPLE = del;
            GetGraphicsCaps().hasFenceSync = hadFence;
        }
        PFNGLGENFENCESAPPLEPROC gen;
        PFNGLSETFENCEAPPLEPROC set;
        PFNGLFINISHFENCEAPPLEPROC finish;
        PFNGLDELETEFENCESAPPLEPROC del;
        bool hadFence;
    };
}

SUITE(GraphicsContextGL)
{
    TEST_FIXTURE(RegistryFixture, ActivateGraphicsContextGL_FlagsKeepStateAndObjects)
    {
        NORVO_SKIP_TEST_UNLESS(DriverMakesContexts(), kNoCompatibilityContextGL);
        GraphicsContextHandle window = MakeWindowContext();
        REQUIRE CHECK(window.IsValid());
        struct Row
        {
            int flags;
            size_t invalidates;
            size_t unbinds;
        };
        // Bit 1 keeps the state, bit 2 keeps the objects and bit 4 skips the flush. Row { 2, 1, 0
        // } therefore expects one InvalidateState and no UnbindObjects, while 7 expects neither.
        const Row rows[] = { { 0, 1, 1 }, { 1, 0, 1 }, { 2, 1, 0 }, { 3, 0, 0 }, { 7, 0, 0 } };
        for (const Row& row : rows)
        {
            // Cleared for each row so that the counts belong to a single activation.
            device.ClearEntries();
            CHECK(ActivateGraphicsContextGL(window, row.flags));
            CHECK(gl::GetCurrentContext() == window->context);
            CHECK_EQUAL(row.invalidates, device.CountOf("InvalidateState"));
            CHECK_EQUAL(row.unbinds, device.CountOf("UnbindObjects"));
        }
        CHECK(GetCurrentGraphicsContext().context == window->context);
    }

    TEST_FIXTURE(RegistryFixture, ActivateGraphicsContext_RestartsTimerQueriesAndTellsTheDevice)
    {
        NORVO_SKIP_TEST_UNLESS(DriverMakesContexts(), kNoCompatibilityContextGL);
        GraphicsContextHandle window = MakeWindowContext();
        REQUIRE CHECK(window.IsValid());
        device.ClearEntries();
        // Flags 7 suppress the flush, the invalidation and the unbinding, yet the timer queries
        // and the device notification must still happen because they do not depend on flags.
        CHECK(ActivateGraphicsContext(window, false, 7));
        CHECK_EQUAL(1u, device.CountOf("EndTimerQueries"));
        CHECK_EQUAL(1u, device.CountOf("BeginTimerQueries"));
        CHECK_EQUAL(1u, device.CountOf("SetActiveContext"));
        device.ClearEntries();
        // Skipping the notification affects only SetActiveContext; the timer queries are still
        // stopped.
        CHECK(ActivateGraphicsContext(window, true, 7));
        CHECK_EQUAL(0u, device.CountOf("SetActiveContext"));
        CHECK_EQUAL(1u, device.CountOf("EndTimerQueries"));
    }

    TEST_FIXTURE(RegistryFixture, DestroyingTheMainContextMakesTheMasterMain)
    {
        NORVO_SKIP_TEST_UNLESS(DriverMakesContexts(), kNoCompatibilityContextGL);
        GraphicsContextHandle window = MakeWindowContext();
        REQUIRE CHECK(window.IsValid());
        GraphicsContextHandle master = GetMasterGraphicsContext();
        SetMainGraphicsContext(window);
        CHECK(ActivateMainContextGL());
        DestroyContextGL(window);
        // The handle is passed by reference and comes back null, while the main handle falls back
        // to the master.
        CHECK(!window.IsValid());
        CHECK(GetMainGraphicsContext() == master);
        // Only the master is left in the live set.
        CHECK_EQUAL(1u, GetGLContexts().size());

        GraphicsContextHandle second = MakeWindowContext();
        SetMainGraphicsContext(second);
        // Unlike the direct destruction above, this path makes the master current before
        // destroying the old main context, which the check of the current context confirms.
        DestroyMainContextGL();
        CHECK(GetMainGraphicsContext() == master);
        CHECK(gl::GetCurrentContext() == master->context);
        CHECK_EQUAL(1u, GetGLContexts().size());
    }

    TEST_FIXTURE(RegistryFixture, DestroyContextGL_RefusesTheMaster)
    {
        NORVO_SKIP_TEST_UNLESS(DriverMakesContexts(), kNoCompatibilityContextGL);
        GraphicsContextHandle master = GetMasterGraphicsContext();
        REQUIRE CHECK(master.IsValid());
        // The expected error has to be announced before the call that logs it.
        ExpectLogMessageTriggeredByTest(LogType_Error, "GetMasterGraphicsContext () == contextHandle");
        GraphicsContextHandle handle = master;
        DestroyContextGL(handle);
        // A refused destruction leaves the caller's handle untouched, so the master can still be
        // activated.
        CHECK(handle == master);
        CHECK(IsMasterGraphicsContextValid());
        CHECK(ActivateMasterContextGL());
        CHECK(gl::GetCurrentContext() == master->context);
    }

    TEST_FIXTURE(RegistryFixture, MainContext_AbsentUntilSetAndNullDestroysNothing)
    {
        NORVO_SKIP_TEST_UNLESS(DriverMakesContexts(), kNoCompatibilityContextGL);
        CHECK(!ActivateMainContextGL());
        GraphicsContextHandle none;
        DestroyContextGL(none);
        CHECK(!none.IsValid());
        // With no main context set, this only points main at the master and returns without
        // destroying anything.
        DestroyMainContextGL();
        CHECK(GetMainGraphicsContext() == GetMasterGraphicsContext());
        CHECK_EQUAL(1, CleanupMasterContext());
        CHECK(!IsMasterGraphicsContextValid());
        // Main was the master here, so freeing the master must clear both handles; the second
        // cleanup then finds nothing and returns 0.
        CHECK(!GetMainGraphicsContext().IsValid());
        CHECK_EQUAL(0, CleanupMasterContext());
        CHECK_EQUAL(0, glcontext::GetLiveContextCount());
    }

    TEST_FIXTURE(RegistryFixture, PresentContextGL_PreparesTheBlitAndKeepsTheFramebuffer)
    {
        NORVO_SKIP_TEST_UNLESS(DriverMakesContexts(), kNoCompatibilityContextGL);
        GraphicsContextHandle window = MakeWindowContext();
        REQUIRE CHECK(window.IsValid());
        GraphicsContextHooksGL hooks;
        hooks.preBlit = CountPreBlit;
        s_PreBlits = 0;
        {
            ScopedHook countPreBlits(gGraphicsContextGLHooks, hooks);
            ActivateGraphicsContextGL(window, 7);
            PresentContextGL(window);
            // A null handle returns before the hook is reached, so two calls yield a count of 1.
            PresentContextGL(GraphicsContextHandle());
        }
        CHECK_EQUAL(1, s_PreBlits);
        CHECK(gl::GetCurrentContext() == window->context);
    }

    TEST_FIXTURE(RegistryFixture, PresentContextGL_SecondPresentWaitsForTheFenceOfTheFirst)
    {
        NORVO_SKIP_TEST_UNLESS(DriverMakesContexts(), kNoCompatibilityContextGL);
        GraphicsContextHandle window = MakeWindowContext();
        REQUIRE CHECK(window.IsValid());
        ActivateGraphicsContextGL(window, 7);
        {
            AppleFenceScope fences;
            PresentContextGL(window);
            // The first present has no earlier fence to wait for, so it only generates and sets
            // one.
            CHECK_EQUAL("gen;set 9;", s_FenceCalls);
            CHECK(window->fenceValid);
            PresentContextGL(window);
            // The second present finishes fence 9 before setting it again, which keeps the CPU
            // from running further ahead.
            CHECK_EQUAL("gen;set 9;finish 9;set 9;", s_FenceCalls);
            // Runs inside the fence scope because the deletion has to reach the fake, not the
            // driver's entry point.
            CleanupPresentSync(window);
            CHECK_EQUAL("gen;set 9;finish 9;set 9;delete 9;", s_FenceCalls);
            CHECK(!window->fenceValid && window->fence == 0u);
        }
    }

    TEST_FIXTURE(GLContextFixture, MasterContextLevel_IsStoredAsGiven)
    {
        // The level is a process-wide value, so the test restores it.
        const GfxDeviceLevelGL previous = GetMasterContextLevel();
        SetMasterContextLevel(kGfxLevelCore32);
        CHECK_EQUAL(kGfxLevelCore32, GetMasterContextLevel());
        SetMasterContextLevel(previous);
        // Storing a level must not create a master context as a side effect.
        CHECK(!IsMasterGraphicsContextValid());
    }
}
