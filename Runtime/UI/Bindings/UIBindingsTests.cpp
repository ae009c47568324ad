/*
 * Runs small script scenarios against the real binding tables and compares the text they return,
 * so that a call is tested from the script side through to native state. The fixture registers the
 * tables, reloads the scripts and offers a scene for building canvases. A test sets up native
 * objects, passes their wrappers to a named scenario and often checks the native side afterwards.
 * The expected strings depend on the scenarios' print order, so both have to change together.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Jobs/JobSystemForTests.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/TextRendering/TextRenderingBindings.h"
#include "Runtime/UI/Bindings/UIBindingsSupport.h"
#include "Runtime/UI/testing/CanvasBatchCounts.h"
#include "Runtime/UI/testing/CanvasTestFixture.h"
#include "Runtime/UI/UIDefaultMaterial.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cfenv>
#include <string>

using namespace runtimebindingstest;
using UI::Canvas;

namespace
{
    // The script runtime sets the floating-point unit to its own liking when
    // it starts; the suites after these get the environment they had before.
    struct FloatingPointEnvironmentKept
    {
        FloatingPointEnvironmentKept() { std::fegetenv(&saved); }
        ~FloatingPointEnvironmentKept() { std::fesetenv(&saved); }
        std::fenv_t saved;
    };

    // The order of the bases matters: the floating-point state is saved before the script frame
    // starts and restored after it has ended. Swapped, the script runtime's own settings would be
    // what gets saved.
    struct UIBindingsFixture : FloatingPointEnvironmentKept, scriptframetest::ScriptFrameFixture
    {
        UIBindingsFixture()
        {
            // Text rendering is registered along with the four UI tables, ahead of the reload.
            ExportTextRenderingBindings();
            ExportCanvasGroupBindings();
            ExportCanvasRendererBindings();
            ExportUICanvasBindings();
            ExportRectTransformUtilBindings();
            // Comes last, so that the reloaded scripts start with every table already in place.
            scope.Reload();
        }

        // Runs one named scenario of the CanvasProbe script and returns what it reports as text.
        // Each adder supplies one argument, in the order the scenario takes them.
        template<class... Adders>
        std::string CanvasProbe(const char* scenario, Adders... adders)
        {
            return ProbeOf("CanvasProbe", scenario, adders...);
        }
        static MonoObject* Script(Object* object) { return Scripting::ScriptingWrapperFor(object); }

        // As a member it is built after both bases and destroyed before them, so the scene never
        // outlives the script frame its wrappers belong to.
        canvastest::CanvasFixture scene;
    };
}

SUITE(UIBindingsTests)
{
    TEST_FIXTURE(UIBindingsFixture, EveryDeclaredCallResolves)
    {
        struct Case
        {
            const char* className;
            int count;
        };
        // These counts mirror the tables: adding or removing a script call means changing the
        // number here.
        const Case cases[] = {{"Canvas", 30}, {"CanvasGroup", 8}, {"CanvasRenderer", 30}, {"RectTransformUtility", 3}};
        for (const Case& test : cases)
        {
            std::string unresolved;
            // Counts the calls the script class declares and collects those without a native
            // function. The count catches a changed declaration, and the text compared next shows
            // the missing names when it is not empty.
            CHECK_EQUAL(test.count, bindingstest::CountInternalCalls(test.className, &unresolved));
            CHECK_EQUAL("", unresolved);
        }
    }

    TEST_FIXTURE(UIBindingsFixture, OffTheMainThread_LogsAndRaisesNamingTheMember)
    {
        Canvas* canvas = scene.MakeCanvas("Canvas");
        const char* const message =
            "get_renderMode can only be called from the main thread.\nConstructors and field initializers will be executed from the "
            "loading thread when loading a scene.\nDon't use this function in the constructor or field initializers, instead move "
            "initialization code to the Awake or Start function.";
        // Announced before the probe runs, because the call logs the error and then raises it with
        // the same text.
        ExpectLogMessageTriggeredByTest(LogType_Error, message);
        CHECK_EQUAL(std::string("System.ArgumentException: ") + message, CanvasProbe("RenderModeOnWorker", Obj(Script(canvas))));
    }

    TEST_FIXTURE(UIBindingsFixture, NestedCanvas_SortingFromTheRoot_OwnOverrideAndPlaneDistance)
    {
        Canvas* root = scene.MakeCanvas("Root");
        Canvas* nested = scene.MakeCanvas("Nested", canvastest::CanvasFixture::TransformOf(root));
        root->SetSortingOrder(5);
        nested->SetPlaneDistance(7.0F);
        // The nested canvas has no override, so it reports the root's order of 5, while the plane
        // distance of 7 is its own and prints in thousandths as 7000.
        CHECK_EQUAL("5 False 7000 False", CanvasProbe("NestedValues", Obj(Script(nested))));
        CHECK_EQUAL("4464", CanvasProbe("SixteenBitOrder", Obj(Script(root))));
        // Read natively as well, to show that the wrapped value is what the canvas stores and not
        // just what the getter returns.
        CHECK_EQUAL(4464, int(root->GetSortingOrder()));
    }

    TEST_FIXTURE(UIBindingsFixture, DefaultMaterialGetters_OneHiddenMaterial)
    {
        CHECK_EQUAL("Default UI Material True True 61", CanvasProbe("DefaultMaterials"));
    }

    TEST_FIXTURE(UIBindingsFixture, ClearingTheCamera_CameraModeReportsOverlay)
    {
        Norvo::GameObject& cameraObject = CreateGameObject("Camera", "Transform", "Camera", nullptr);
        // This object is not made through the scene, so its id is added by hand for the scene to
        // destroy it with the rest.
        scene.made.push_back(cameraObject.GetInstanceID());
        Canvas* canvas = scene.MakeCanvas("Canvas");
        canvas->SetRenderMode(Canvas::ScreenSpaceCamera);
        canvas->SetCamera(canvastest::CanvasFixture::Get<Camera>(cameraObject));
        // The first pair is read with the camera set and the second after the script clears it:
        // the mode then reads as overlay although no one set it.
        CHECK_EQUAL("ScreenSpaceCamera True ScreenSpaceOverlay False", CanvasProbe("ClearCamera", Obj(Script(canvas))));
    }

    TEST_FIXTURE(UIBindingsFixture, CanvasGroupValues_GoThroughTheGroup)
    {
        Norvo::GameObject& object = scene.Make("Group", nullptr, "CanvasGroup");
        UI::CanvasGroup* group = canvastest::CanvasFixture::Get<UI::CanvasGroup>(object);
        CHECK_EQUAL("250 False False True", CanvasProbe("GroupValues", Obj(Script(group))));
        // An exact comparison works because 0.25 has an exact binary form; the script prints it in
        // thousandths as 250.
        CHECK_EQUAL(0.25F, group->GetAlpha());
    }

    TEST_FIXTURE(UIBindingsFixture, RendererValues_AlphaReplacedMaskIgnoredUnattachedDepths)
    {
        Norvo::GameObject& object = scene.Make("Renderer", nullptr, "CanvasRenderer");
        UI::CanvasRenderer* renderer = canvastest::CanvasFixture::Get<UI::CanvasRenderer>(object);
        // The renderer has no parent canvas, hence the two depths of -1. The 500 is an alpha of
        // 0.5 in thousandths.
        CHECK_EQUAL("500 False -1 -1 True 0", CanvasProbe("RendererValues", Obj(Script(renderer))));
        CHECK(renderer->GetColor().Equals(ColorRGBAf(1, 0, 0, 0.5F)));
        CHECK((renderer->GetSyncFlags() & UI::CanvasRenderer::kSyncColor) != 0);
        // The mask calls look at no object at all.
        MonoObject* wrapper = Script(renderer);
        // The wrapper was fetched while the renderer was alive, since afterwards there is no
        // native object to ask for one. The alpha call then raises, and the mask still reads
        // False.
        DestroyObjectHighLevel(&object, false);
        CHECK_EQUAL("System.NullReferenceException:  | False", CanvasProbe("DestroyedRenderer", Obj(wrapper)));
    }

    TEST_FIXTURE(UIBindingsFixture, Streams_RoundTripSixVertices_AndKeepALongEnoughArray)
    {
        CHECK_EQUAL("6 6 6 6 6 6 0,1,2,3,4,5 32 True", CanvasProbe("StreamsRoundTrip"));
    }

    TEST_FIXTURE(UIBindingsFixture, Streams_NullListOrIndexOutsideAStream_RaiseAndWriteNothing)
    {
        CHECK_EQUAL("System.ArgumentException: Index 1 is outside a stream of 1 elements | "
                    "System.ArgumentException: The positions list cannot be null | 1 True 2",
                    CanvasProbe("BadStreams"));
    }

    TEST_FIXTURE(UIBindingsFixture, RectUtilities_MissingObjectsPassNull)
    {
        Norvo::GameObject& object = scene.Make("Rect", nullptr);
        // The cast is unchecked and relies on the scene giving its objects a RectTransform.
        UI::RectTransform* rect = static_cast<UI::RectTransform*>(object.GetTransformPtr());
        rect->SetSizeDelta(Vector2f(10, 10));
        CHECK_EQUAL("13 27 0 True False", CanvasProbe("RectUtilities", Obj(Script(rect))));
    }

    // A script changes the interface (new images, a swapped mesh, one
    // destroyed) between the frame's canvas updates, which nothing draws,
    // while the last update's jobs run on the player's workers.
    TEST_FIXTURE(UIBindingsFixture, ScriptChangingTheInterfaceBetweenUndrawnUpdates_IsBatchedAsItIsNow)
    {
        // Declared in this order so that teardown runs backwards: the jobs end first, then the
        // device scope, and the recording device last.
        GfxDeviceRecording device;
        ScopedGfxDeviceForTests deviceScope(&device, &device);
        JobSystemForTests jobs;
        Canvas* canvas = scene.MakeCanvas("Overlay");
        canvas->SetRenderMode(Canvas::ScreenSpaceOverlay);
        // Stops the test when the callback is missing, as the loop calls it without a further
        // check.
        REQUIRE CHECK(gPlayerLoopCallbacks.WillRenderCanvases != nullptr);
        const char* const counts[] = {"3", "5", "7", "9", "11", "13"};
        // The expected count is 3 + 2 * step, from 3 up to 13. The fence is looked at from step 1
        // on, because before the first update no batch jobs have been started; a null fence shows
        // that the script's change waited for them.
        for (int step = 0; step < 6; ++step)
        {
            CHECK_EQUAL(counts[step], CanvasProbe("ChangeImages", Obj(Script(canvas)), Int(step)));
            // The image the script destroyed waited for the jobs reading it.
            if (step > 0)
                CHECK(canvas->GetBatches().fence.IsNull());
            // Starts the next update and leaves its jobs unwaited, so the following script step
            // meets them still pending.
            gPlayerLoopCallbacks.WillRenderCanvases();
        }
        // 13 images of 6 indices each make 78, which shows that the batches hold the last state
        // and nothing from earlier steps.
        CHECK_EQUAL(13 * 6, canvastest::DrawnIndexCount(*canvas));
        CHECK_EQUAL(13u, canvas->GetCanvasData().instructions.size());
        // The scene's objects go before the script destroys the image meshes, so no renderer is
        // left using them.
        scene.DestroyMade();
        CHECK_EQUAL("ok", CanvasProbe("DestroyImageMeshes"));
    }
}
