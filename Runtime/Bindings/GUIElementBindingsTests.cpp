/*
 * Scripted probes call the GUI bindings the way a game script would and return what they saw as
 * one line of text, which the tests compare with a literal and, in places, with the native object.
 * The fixture supplies a known screen, shader and texture, so that border, inset and hit test
 * results can be worked out by hand. Other tests cover the number of declared calls, the toggling
 * of an element in and out of the layer's element set, and the refusal of calls from a worker
 * thread. Rectangles come back in thousandths, so 7000 stands for 7.
 */
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <string>

using namespace runtimebindingstest;
using scriptframetest::ScriptFrameFixture;

namespace
{
    template<class... Adders>
    std::string GUIProbe(const char* scenario, Adders... adders)
    {
        return ProbeOf("GUIElementBindingProbe", scenario, adders...);
    }

    // A GUI texture without a game object (so at the origin, scale 1) on a
    // 200 x 100 screen, with a bare shader served as the GUI texture shader.
    struct GUIElementBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        // The shader is registered under its built-in name before the texture is made. The four
        // border values differ from one another so that two swapped sides would show up in the
        // text.
        GUIElementBindingsFixture()
        {
            GUITexture::CleanupClass();
            shader = NewTestObject<Shader>(false);
            GetBuiltinResourceManager().RegisterResource(Shader::kClassID, "Internal-GUITexture.shader", shader->GetInstanceID());
            screen.width = 200;
            screen.height = 100;
            texture = NewTestObject<GUITexture>(true);
            GUITexture::Borders borders;
            borders.left = 1;
            borders.right = 2;
            borders.top = 3;
            borders.bottom = 4;
            texture->SetBorders(borders);
            script = Scripting::ScriptingWrapperFor(texture);
        }

        // Order matters here: the material is looked up and destroyed before the class cleanup,
        // and the built-in name is pointed at instance 0 before the shader goes, so that it never
        // refers to a destroyed shader.
        ~GUIElementBindingsFixture() override
        {
            // The built-in material is made by the code under test.
            if (Norvo::Material* material = GetGUITextureMaterial())
                DestroySingleObject(material);
            GUITexture::CleanupClass();
            GetBuiltinResourceManager().RegisterResource(Shader::kClassID, "Internal-GUITexture.shader", 0);
            DestroySingleObject(shader);
        }

        Shader* shader;
        RecordingScreenManager screen;
        GUITexture* texture;
        MonoObject* script;
    };

    // Gives left, right, top, bottom, the order the expected texts use; the fixture's borders read
    // "1,2,3,4".
    std::string DescribeBorders(const GUITexture::Borders& borders)
    {
        return std::to_string(borders.left) + "," + std::to_string(borders.right) + "," + std::to_string(borders.top) + "," +
               std::to_string(borders.bottom);
    }
}

SUITE(GUIElementBindingsTests)
{
    TEST_FIXTURE(ScriptFrameFixture, Census_EveryCallOfTheAreaResolves)
    {
        struct Case
        {
            const char* className;
            int calls;
        };
        // The numbers are the internal calls expected for each script class. Adding or removing
        // one means changing its row here; the resolved count and the empty list of names then
        // show that each has a native function.
        const Case cases[] = {{"GUIElement", 2}, {"GUITexture", 8}, {"GUILayer", 1}, {"RectOffset", 14}};
        for (const Case& test : cases)
        {
            std::string unresolved;
            int resolved = 0;
            CHECK_EQUAL(test.calls, bindingstest::CountInternalCalls("NorvoEngine", test.className, &unresolved, &resolved));
            CHECK_EQUAL(test.calls, resolved);
            CHECK_EQUAL("", unresolved);
        }
    }

    TEST_FIXTURE(ScriptFrameFixture, RectOffset_SumsAndAddThenRemoveRestores)
    {
        // Horizontal is left plus right, 3 + 4 = 7, and vertical is top plus bottom, 5 + 6 = 11.
        CHECK_EQUAL("7 11 3,4,5,6", GUIProbe("Sums", Int(3), Int(4), Int(5), Int(6)));
        struct Case
        {
            int left, right, top, bottom;
            const char* seen;
        };
        // The rectangle starts as 10,20,30,40. Adding 3,4,5,6 moves x to 10 - 3 = 7 and y to 20 -
        // 5 = 15, and grows the width to 30 + 7 = 37 and the height to 40 + 11 = 51. Remove must
        // lead back to the start.
        const Case cases[] = {
            {3, 4, 5, 6, "7000,15000,37000,51000 10000,20000,30000,40000"},
            // Negative offsets shrink on Add and grow back on Remove.
            {-2, 0, 0, -1, "12000,20000,28000,39000 10000,20000,30000,40000"},
        };
        for (const Case& test : cases)
            CHECK_EQUAL(test.seen, GUIProbe("AddRemove", Int(test.left), Int(test.right), Int(test.top), Int(test.bottom)));
    }

    // Under the sanitizers a second free would stop the run.
    TEST_FIXTURE(ScriptFrameFixture, RectOffset_SecondCleanupReleasesNothing_MembersThenRaiseGetRef)
    {
        CHECK_EQUAL("0 System.NullReferenceException: GetRef", GUIProbe("CleanupTwice"));
    }

    TEST_FIXTURE(GUIElementBindingsFixture, Border_EachReadIsANewCopy_AssignmentWritesBack)
    {
        CHECK_EQUAL("distinct 1,2,3,4 1,2,3,4 1,2,3,4 9,2,3,4", GUIProbe("Borders", Obj(script)));
        // The last text the script saw has 9 on the left; the native texture must agree, which
        // shows that the assignment got through and not merely the script's copy.
        CHECK_EQUAL("9,2,3,4", DescribeBorders(texture->GetBorders()));
    }

    // The offset is looked at before the texture.
    TEST_FIXTURE(GUIElementBindingsFixture, SetBorder_NullOffsetRaisesGetRefEvenOnADestroyedTexture)
    {
        // Destroyed below while its script object is held by the handle, which gives the calls a
        // live script object without a native texture.
        GUITexture* doomed = NewTestObject<GUITexture>(false);
        // The script object outlives its texture, as a script's reference would.
        const ScriptingGCHandle handle = scripting_gchandle_new(Scripting::ScriptingWrapperFor(doomed));
        DestroyObjectHighLevel(doomed);
        MonoObject* destroyed = scripting_gchandle_get_target(handle);
        // The message tells the two failures apart: "GetRef" comes from the missing offset, an
        // empty message from the destroyed texture. With both wrong, "GetRef" must win.
        CHECK_EQUAL("System.NullReferenceException: GetRef", GUIProbe("SetBorder", Obj(script), Bool(false)));
        CHECK_EQUAL("System.NullReferenceException: GetRef", GUIProbe("SetBorder", Obj(destroyed), Bool(false)));
        CHECK_EQUAL("System.NullReferenceException: ", GUIProbe("SetBorder", Obj(destroyed), Bool(true)));
        // The refused call on the living texture must leave its borders as the fixture set them.
        CHECK_EQUAL("1,2,3,4", DescribeBorders(texture->GetBorders()));
        scripting_gchandle_free(handle);
    }

    // Element changes wait for a GUI layer's render; a game with no layer that
    // keeps enabling and disabling an element must not queue them without end.
    TEST_FIXTURE(GUIElementBindingsFixture, ToggledElement_WithoutALayerQueuesAtMostOneChange_TheLastWins)
    {
        GfxDeviceNull device;
        ScopedGfxDeviceForTests deviceScope(&device);
        // The class is set up again so that the single pending change counted below comes from
        // this element alone.
        GUILayer::CleanupClass();
        GUILayer::InitializeClass();
        Norvo::GameObject* gameObject = NewTestObject<Norvo::GameObject>(false);
        std::string error;
        AddComponent(*gameObject, Transform::kClassID, nullptr, &error);
        GUITexture* element = static_cast<GUITexture*>(
            AddComponent(*gameObject, GUITexture::kClassID, nullptr, &error));
        REQUIRE CHECK(element != nullptr);
        gameObject->Activate();
        Norvo::GameObject* layerObject = NewTestObject<Norvo::GameObject>(false);
        GUILayer* layer = static_cast<GUILayer*>(AddComponent(*layerObject, GUILayer::kClassID, nullptr, &error));
        REQUIRE CHECK(layer != nullptr);
        layerObject->Activate();
        GUILayer::ElementSet& elements = *GUILayer::GetElementSet();
        // Activating the object has queued the element's addition; it is not a member until a
        // layer renders.
        CHECK_EQUAL(1u, elements.pending_count());
        MonoObject* toggled = Scripting::ScriptingWrapperFor(element);
        // Rows build on one another, so their order matters. A change is pending just when the
        // final state differs from membership: 2000 flips of an enabled member end where they
        // began and leave 0, while 999 flips leave a member disabled, so one removal waits for the
        // render.
        struct Row
        {
            int times;
            const char* enabled;
            size_t pending;
            size_t member;
        };
        // Not a member yet: an odd count leaves it disabled with nothing to do.
        const Row rows[] = {{1001, "False", 0, 0}, {1000, "False", 0, 0}, {1, "True", 1, 1},
                            {2000, "True", 0, 1},  {999, "False", 1, 0},  {3, "True", 1, 1}};
        for (const Row& row : rows)
        {
            CHECK_EQUAL(row.enabled, GUIProbe("Toggle", Obj(toggled), Int(row.times)));
            CHECK_EQUAL(row.pending, elements.pending_count());
            layer->RenderGUILayer();
            CHECK_EQUAL(0u, elements.pending_count());
            CHECK_EQUAL(row.member, elements.count(PPtr<GUIElement>(element)));
        }
        DestroyObjectHighLevel(gameObject);
        DestroyObjectHighLevel(layerObject);
        layer = nullptr;
        GUILayer::CleanupClass();
        GUILayer::InitializeClass();
    }

    TEST_FIXTURE(GUIElementBindingsFixture, HitTest_WithoutCameraUsesTheWholeScreen)
    {
        // At the origin with scale 1: x -100 to 100 and y -50 to 50, moved
        // by the inset; the far edges are outside.
        struct Case
        {
            // The inset 110,0,-100,0 moves the left edge to -100 + 110 = 10 and cuts the width to
            // 200 - 100 = 100, so x runs from 10 up to but not including 110. Hence 10 hits, while
            // 9 and 110 miss.
            float x, y;
            const char* seen;
        };
        const Case cases[] = {
            {20.0f, 0.0f, "True 10000,-50000,100000,100000"},
            {110.0f, 0.0f, "False 10000,-50000,100000,100000"},
            {10.0f, 49.0f, "True 10000,-50000,100000,100000"},
            {9.0f, 0.0f, "False 10000,-50000,100000,100000"},
        };
        for (const Case& test : cases)
        {
            CHECK_EQUAL("110000,0,-100000,0", GUIProbe("Inset", Obj(script), Float(110.0f), Float(0.0f), Float(-100.0f), Float(0.0f)));
            CHECK_EQUAL(test.seen, GUIProbe("HitTest", Obj(script), Float(test.x), Float(test.y)));
        }
        CHECK_EQUAL(110.0f, texture->GetPixelInset().x);
    }

    TEST_FIXTURE(GUIElementBindingsFixture, LayerHitTest_WithoutCameraFindsNothing)
    {
        // This layer has no game object, and so no camera beside it.
        GUILayer* layer = NewTestObject<GUILayer>(true);
        CHECK_EQUAL("none", GUIProbe("LayerHit", Obj(Scripting::ScriptingWrapperFor(layer)), Float(1.0f), Float(1.0f)));
    }

    TEST_FIXTURE(GUIElementBindingsFixture, OffTheMainThread_OnlyTheRecordsLifetimeRuns)
    {
        const std::string pre = " can only be called from the main thread.\nConstructors and field initializers will be executed from the "
                                "loading thread when loading a scene.\nDon't use this function in the constructor or field initializers, "
                                "instead move initialization code to the Awake or Start function.";
        // Both errors are announced before the probe runs, since they are logged during it.
        ExpectLogMessageTriggeredByTest(LogType_Error, ("get_horizontal" + pre).c_str());
        ExpectLogMessageTriggeredByTest(LogType_Error, ("INTERNAL_get_pixelInset" + pre).c_str());
        // The middle "made" is the creation of an offset, which works on the worker; reading its
        // sum before that and the texture's inset after it are both refused.
        CHECK_EQUAL("System.ArgumentException: get_horizontal" + pre + " | made | System.ArgumentException: INTERNAL_get_pixelInset" + pre,
                    GUIProbe("OnWorker", Obj(script)));
    }
}
