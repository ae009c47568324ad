/*
 * Checks the native functions behind the script class NorvoEngine.Camera by looking each one up
 * through the scripting runtime and calling it as managed code would, or by running a managed
 * probe that returns its outcome as text. A shared fixture builds a camera on a game object, swaps
 * fake 2D and 3D physics into the global slots, and puts the previous ones back on teardown. The
 * fakes record the layer mask and the call count, so tests can tell a cast that missed from one
 * that was never made. Tests of target buffers add a recording graphics device, which has to exist
 * before the camera does. The last test counts the declared calls and checks that they all
 * resolve.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Bindings/InternalCallCensus.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/RenderTextureTestFixture.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ScriptFrameFixture.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <string>

using scriptframetest::ScriptFrameFixture;

namespace
{
    // The native function registered for NorvoEngine.Camera::<method>.
    template<class Function>
    Function CameraTestICall(const char* method)
    {
        // The parameter count of -1 matches any signature, so lookup is by name alone. A missing
        // class or method yields null, which is why callers use REQUIRE before the first call. The
        // cast to Function is unchecked: a typedef that differs from the registered native
        // signature would corrupt arguments instead of failing cleanly.
        MonoClass* klass = scripting_class_from_name(GetEngineAssemblyImage(), "NorvoEngine", "Camera");
        MonoMethod* found = klass != nullptr ? mono_class_get_method_from_name(klass, method, -1) : nullptr;
        return found != nullptr ? reinterpret_cast<Function>(mono_lookup_internal_call(found)) : nullptr;
    }

    // Answers every ray with a hit on one game object, and keeps the mask.
    class CameraTestRaycast : public IRaycast
    {
    public:
        int BatchIntersect(const dynamic_array<BatchedRaycast>&, dynamic_array<BatchedRaycastResult>&, uint32_t, bool, int,
                           QueryTriggerInteraction, bool) const override
        {
            return 0;
        }
        // Reports a hit only for a non-empty mask, so a camera that masks out every layer gets a
        // miss. The RaycastHit is left unfilled, because GetGameObjectForRaycastHit ignores it and
        // returns hitObject.
        bool Raycast(const Ray& ray, float, int layerMask, QueryTriggerInteraction, RaycastHit&) const override
        {
            ++calls;
            mask = layerMask;
            direction = ray.GetDirection();
            return layerMask != 0;
        }
        void RaycastAll(const Ray&, float, int, QueryTriggerInteraction, dynamic_array<RaycastHit>&) const override {}
        Norvo::GameObject* GetGameObjectForRaycastHit(const RaycastHit&) const override { return hitObject; }

        Norvo::GameObject* hitObject = nullptr;
        // The interface's Raycast is const, so whatever it records has to be mutable.
        mutable int calls = 0;
        // Starts at -1, a value no test expects, so a mask check cannot pass unless a cast really
        // happened.
        mutable int mask = -1;
        mutable Vector3f direction;
    };

    // The 2D counterpart hits whatever the mask is, even 0. A test that needs a miss has to use
    // the 3D fake.
    class CameraTestPhysics2D : public IPhysics2D
    {
    public:
        bool Raycast(const Ray&, float, int layerMask, RaycastHit2D&) override
        {
            ++calls;
            mask = layerMask;
            return true;
        }
        Norvo::GameObject* GetGameObjectForRaycastHit(const RaycastHit2D&) override { return hitObject; }

        Norvo::GameObject* hitObject = nullptr;
        int calls = 0;
        int mask = -1;
    };

    // A camera on a game object, with fake physics in both slots.
    struct CameraBindingsFixture : ScriptFrameFixture
    {
        // Reads the global state first, then creates the object, and installs the fakes last. Both
        // fakes answer with the camera's own game object, so a successful cast is expected to
        // return that object's script wrapper.
        CameraBindingsFixture()
            : ownsRenderManager(GetRenderManagerPtr() == nullptr), savedRaycast(GetRaycastInterface()),
              savedPhysics2D(GetIPhysics2D()), gameObject(MakeWithRenderManager())
        {
            camera = static_cast<Camera*>(AddComponent(gameObject, Camera::kClassID, nullptr, nullptr));
            self = Scripting::ScriptingWrapperFor(camera);
            SetRaycastInterface(&raycast);
            SetIPhysics2D(&physics2D);
            raycast.hitObject = &gameObject;
            physics2D.hitObject = &gameObject;
        }
        ~CameraBindingsFixture() override
        {
            // The slots are restored while the fakes are still alive; they are members and die
            // after this body, so the globals never point at destroyed objects.
            SetRaycastInterface(savedRaycast);
            SetIPhysics2D(savedPhysics2D);
            // The camera leaves the render manager before a manager of our own goes.
            DestroyObjectHighLevel(&gameObject);
            // A render manager that existed before the fixture is left for the suites that use it.
            if (ownsRenderManager)
                RenderManager::CleanupClass();
        }

        // Earlier suites may have taken the render manager down.
        Norvo::GameObject& MakeWithRenderManager()
        {
            RenderManager::InitializeClass();
            return Make("Camera Test");
        }

        // Must stay declared before gameObject. Members are initialised in declaration order, and
        // gameObject's initialiser creates the render manager; read after that, this flag would be
        // false and the manager would never be cleaned up.
        bool ownsRenderManager;

        IRaycast* savedRaycast;
        IPhysics2D* savedPhysics2D;
        CameraTestRaycast raycast;
        CameraTestPhysics2D physics2D;
        Norvo::GameObject& gameObject;
        Camera* camera = nullptr;
        MonoObject* self = nullptr;
    };

    // A recording device that makes render textures, with screen surfaces.
    struct CameraBindingsTestDevice
    {
        CameraBindingsTestDevice() : scope(&device, &device) { device.SetBackBufferColorDepthSurface(&screenColor, &screenDepth); }

        // Declared before the device so that both surfaces outlive it, since the device is given
        // their addresses.
        RenderSurfaceBase screenColor;
        RenderSurfaceBase screenDepth;
        GfxDeviceRecording device;
        // Comes last so that it is built on a finished device and ends before that device is
        // destroyed.
        ScopedGfxDeviceForTests scope;
    };

    // The order of the bases matters: the camera is created with the recording device already in
    // place and destroyed before the device goes.
    struct CameraTargetBuffersFixture : RenderTextureDeviceScope, CameraBindingsTestDevice, CameraBindingsFixture
    {
    };

    // The 3D call takes one more int than the 2D call; the tests here pass 0 for it.
    typedef MonoObject* (*CameraRaycastCall)(MonoObject*, const Ray*, float, int, int);
    typedef MonoObject* (*CameraRaycast2DCall)(MonoObject*, const Ray*, float, int);
}

SUITE(CameraBindings)
{
    TEST_FIXTURE(CameraBindingsFixture, RaycastTry_TooShortOrNoDirection_IsNullBeforeSelfIsLookedAt)
    {
        CameraRaycastCall cast = CameraTestICall<CameraRaycastCall>("INTERNAL_CALL_RaycastTry");
        CameraRaycast2DCall cast2D = CameraTestICall<CameraRaycast2DCall>("INTERNAL_CALL_RaycastTry2D");
        REQUIRE CHECK(cast != nullptr && cast2D != nullptr);
        struct Case
        {
            Vector3f direction;
            float distance;
        };
        // Two rays have a direction that is zero or nearly so (length 1e-6), and two have a good
        // direction but a distance of zero or 1e-8. Near-zero values must be refused just like
        // exact zeros.
        const Case cases[] = {
            {Vector3f(0, 0, 0), 100.0f},
            {Vector3f(0, 0, 1e-6f), 100.0f},
            {Vector3f(0, 0, 1), 0.0f},
            {Vector3f(0, 0, 1), 1e-8f},
        };
        for (const Case& c : cases)
        {
            const Ray ray(Vector3f(0, 0, 0), c.direction);
            // Self is null on purpose: a null result without an exception shows that the ray is
            // rejected before the camera is touched.
            CHECK(cast(nullptr, &ray, c.distance, -1, 0) == nullptr);
            CHECK(cast2D(nullptr, &ray, c.distance, -1) == nullptr);
        }
        CHECK_EQUAL(0, raycast.calls);
        CHECK_EQUAL(0, physics2D.calls);
    }

    TEST_FIXTURE(CameraBindingsFixture, RaycastTry_CastsAUnitRayOnTheDrawnAndEventLayersButNeverIgnoreRaycast)
    {
        CameraRaycastCall cast = CameraTestICall<CameraRaycastCall>("INTERNAL_CALL_RaycastTry");
        CameraRaycast2DCall cast2D = CameraTestICall<CameraRaycast2DCall>("INTERNAL_CALL_RaycastTry2D");
        REQUIRE CHECK(cast != nullptr && cast2D != nullptr);
        // The direction has length 4, so the later check for z = 1 proves that physics receives a
        // normalised ray.
        const Ray ray(Vector3f(1, 2, 3), Vector3f(0, 0, 4));
        camera->SetCullingMask(0xFF);
        camera->SetEventMask(0x0F);
        // The call's own mask argument is not used.
        CHECK(cast(self, &ray, 50.0f, 0, 0) == Scripting::ScriptingWrapperFor(&gameObject));
        // 0xFF & 0x0F leaves 0x0F, and dropping bit 2 (0x04), the Ignore Raycast layer, gives
        // 0x0B.
        CHECK_EQUAL(0x0B, raycast.mask);
        CHECK_CLOSE(1.0f, raycast.direction.z, 1e-6f);
        CHECK(cast2D(self, &ray, 50.0f, 0) == Scripting::ScriptingWrapperFor(&gameObject));
        CHECK_EQUAL(0x0B, physics2D.mask);

        // With no event layers the cast is still made, with mask 0, and the fake reports a miss.
        // The recorded mask moving from 0x0B to 0 shows that the call reached physics.
        camera->SetEventMask(0);
        CHECK(cast(self, &ray, 50.0f, -1, 0) == nullptr);
        CHECK_EQUAL(0, raycast.mask);
    }

    TEST_FIXTURE(CameraBindingsFixture, RaycastTry_WithoutPhysics_IsNull)
    {
        CameraRaycastCall cast = CameraTestICall<CameraRaycastCall>("INTERNAL_CALL_RaycastTry");
        REQUIRE CHECK(cast != nullptr);
        // An empty slot must give a null result. The fixture's destructor puts the saved interface
        // back.
        SetRaycastInterface(nullptr);
        const Ray ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1));
        CHECK(cast(self, &ray, 50.0f, -1, 0) == nullptr);
    }

    TEST_FIXTURE(CameraBindingsFixture, RenderToCubemap_NullTexture_LogsAndIsFalseEvenWithoutSelf)
    {
        typedef unsigned char (*CubemapCall)(MonoObject*, MonoObject*, int);
        for (const char* member : {"Internal_RenderToCubemapRT", "Internal_RenderToCubemapTexture"})
        {
            CubemapCall render = CameraTestICall<CubemapCall>(member);
            REQUIRE CHECK(render != nullptr);
            // A new capture for each member, so the second call cannot pass on the message logged
            // by the first.
            logtest::LogCapture log;
            CHECK_EQUAL(0, int(render(nullptr, nullptr, 63)));
            CHECK(log.Text().find("Cubemap must not be null") != std::string::npos);
        }
    }

    TEST_FIXTURE(CameraBindingsFixture, CommandBufferEvents_OutsideTheCameraEvents_AreLoggedWithTheValue)
    {
        typedef void (*RemoveAllOfEventCall)(MonoObject*, int);
        RemoveAllOfEventCall removeEvent = CameraTestICall<RemoveAllOfEventCall>("RemoveCommandBuffers");
        REQUIRE CHECK(removeEvent != nullptr);
        // One value below the range and two above it. The message must carry the offending number,
        // so each is searched for by its own text.
        for (int event : {-1, 23, 1000})
        {
            logtest::LogCapture log;
            removeEvent(self, event);
            CHECK(log.Text().find("invalid camera event " + std::to_string(event)) != std::string::npos);
        }
        // The refused events must leave no command buffers on the camera.
        CHECK_EQUAL(0, camera->GetRenderEventsContext().GetCommandBufferCount());
    }

    TEST_FIXTURE(CameraBindingsFixture, CommandBuffer_AddGetRemove_FromScript)
    {
        // The round trip runs in managed code and comes back as one string; the native count below
        // then confirms that the camera ends up with no buffers.
        const std::string seen = runtimebindingstest::ProbeOf("CameraBindingProbe", "CommandBufferRoundTrip", runtimebindingstest::Obj(self),
                                                              runtimebindingstest::Int(2));
        CHECK_EQUAL("1 cam-2 new-object 0", seen);
        CHECK_EQUAL(0, camera->GetRenderEventsContext().GetCommandBufferCount());
    }

    TEST_FIXTURE(CameraTargetBuffersFixture, SetTargetBuffers_BuffersOfAReleasedOrDestroyedTexture_AreRefusedUnread)
    {
        struct Case
        {
            // 0 is the control case, which expects no error; 1 and 2 select the two ways of losing
            // the texture, and both must be refused with the same message.
            int release;
            const char* error;
        };
        const Case cases[] = {
            {0, nullptr},
            {1, "Camera.SetTargetBuffers called with bad color RenderBuffer."},
            {2, "Camera.SetTargetBuffers called with bad color RenderBuffer."},
        };
        camera->SetTargetTexture(nullptr);
        // The checks in the loop compare against the screen surfaces, so they only mean something
        // if the camera starts out on them.
        REQUIRE CHECK(camera->GetTargetColorBuffer(0).object == &screenColor);
        for (const Case& test : cases)
        {
            // The expectation has to be registered before the probe runs, or the error would count
            // as an unexpected log message.
            if (test.error != nullptr)
                ExpectLogMessageTriggeredByTest(LogType_Error, test.error);
            CHECK_EQUAL("ok", runtimebindingstest::ProbeOf("CameraBindingProbe", "TargetBuffersOfAGoneTexture", runtimebindingstest::Obj(self),
                                                           runtimebindingstest::Int(test.release)));
            // In all three cases the camera must end on the screen surfaces, so a refused call
            // leaves no trace of the lost texture.
            CHECK(camera->GetTargetColorBuffer(0).object == &screenColor);
            CHECK(camera->GetTargetDepthBuffer().object == &screenDepth);
        }
    }

    TEST_FIXTURE(CameraBindingsFixture, Constants_ResetsAndCopies)
    {
        typedef int (*IntGetter)();
        typedef unsigned char (*FilterCall)(MonoObject*, MonoObject*);
        typedef void (*SelfCall)(MonoObject*);
        typedef float (*FloatGetter)(MonoObject*);
        typedef void (*FloatSetter)(MonoObject*, float);
        typedef void (*CopyCall)(MonoObject*, MonoObject*);
        IntGetter previewLayer = CameraTestICall<IntGetter>("get_PreviewCullingLayer");
        FilterCall filtered = CameraTestICall<FilterCall>("IsFiltered");
        SelfCall resetFov = CameraTestICall<SelfCall>("INTERNAL_CALL_ResetFieldOfView");
        FloatGetter getFov = CameraTestICall<FloatGetter>("get_fieldOfView");
        FloatSetter setFov = CameraTestICall<FloatSetter>("set_fieldOfView");
        CopyCall copyFrom = CameraTestICall<CopyCall>("CopyFrom");
        REQUIRE CHECK(previewLayer && filtered && resetFov && getFov && setFov && copyFrom);
        CHECK_EQUAL(31, previewLayer());
        // Null arguments are accepted here and count as filtered.
        CHECK_EQUAL(1, int(filtered(nullptr, nullptr)));
        // Moves the field of view off its default first; otherwise the reset to 60 could pass
        // without doing anything.
        setFov(self, 30.0f);
        CHECK_CLOSE(30.0f, getFov(self), 1e-5f);
        resetFov(self);
        CHECK_CLOSE(60.0f, getFov(self), 1e-5f);
        // The source is checked before self.
        logtest::LogCapture log;
        copyFrom(nullptr, nullptr);
        CHECK(log.Text().find("Camera to copy from must not be null") != std::string::npos);
    }

    TEST_FIXTURE(CameraBindingsFixture, ObliqueMatrix_ReplacesTheThirdRowOnly)
    {
        typedef void (*ObliqueCall)(MonoObject*, const Vector4f*, Matrix4x4f*);
        ObliqueCall oblique = CameraTestICall<ObliqueCall>("INTERNAL_CALL_CalculateObliqueMatrix");
        REQUIRE CHECK(oblique != nullptr);
        const Matrix4x4f before = camera->GetProjectionMatrix();
        const Vector4f plane(0, 0, 1, 0);
        Matrix4x4f result;
        oblique(self, &plane, &result);
        // These rows are copied rather than recomputed, so they are compared exactly, without a
        // tolerance.
        for (int row : {0, 1, 3})
            for (int column = 0; column < 4; ++column)
                CHECK_EQUAL(before.Get(row, column), result.Get(row, column));
        // The calculation only fills the result; the camera's own projection must stay as it was.
        const Matrix4x4f after = camera->GetProjectionMatrix();
        for (int i = 0; i < 16; ++i)
            CHECK_EQUAL(before.m_Data[i], after.m_Data[i]);

        // The replaced row makes a tilted plane the near plane: every point of
        // it lands at clip z = -w, and the row differs from the one it replaced.
        const Vector4f tilted(0.1f, 0.2f, -1.0f, -2.0f);
        oblique(self, &tilted, &result);
        // Each point solves 0.1x + 0.2y - z - 2 = 0. For (1, 1, -1.7) that is 0.1 + 0.2 + 1.7 - 2
        // = 0.
        const Vector3f onPlane[] = {Vector3f(0, 0, -2.0f), Vector3f(1, 1, -1.7f), Vector3f(-2, 3, -1.6f)};
        for (const Vector3f& point : onPlane)
        {
            float clip[4];
            // Multiplies the matrix by the point with w = 1, so the fourth column is added
            // unscaled.
            for (int row = 0; row < 4; ++row)
                clip[row] = result.Get(row, 0) * point.x + result.Get(row, 1) * point.y + result.Get(row, 2) * point.z + result.Get(row, 3);
            CHECK_CLOSE(-clip[3], clip[2], 1e-4f);
        }
        // A point nearer the camera than the plane lies before the new near plane.
        float nearZ = 0.0f, nearW = 0.0f;
        for (int column = 0; column < 3; ++column)
        {
            // The camera looks down negative z, so z = -1 is nearer than the plane, which crosses
            // the view axis at z = -2. The plane equation gives 1 - 2 = -1 here, the clipped side.
            const float p[3] = {0.0f, 0.0f, -1.0f};
            nearZ += result.Get(2, column) * p[column];
            nearW += result.Get(3, column) * p[column];
        }
        nearZ += result.Get(2, 3);
        nearW += result.Get(3, 3);
        CHECK(nearZ < -nearW);
        CHECK(result.Get(2, 0) != before.Get(2, 0));
    }

    TEST_FIXTURE(CameraBindingsFixture, GetAllCameras_ShortOrNullArraysRaise_LongOnesEndInNulls)
    {
        const int count = int(GetRenderManager().GetOnscreenCameras().size() + GetRenderManager().GetOffscreenCameras().size());
        // At least the fixture's camera must be counted. This also keeps count - 1 at 0 or above,
        // so the short-array case below cannot turn into -1, which selects the null array.
        REQUIRE CHECK(count >= 1);
        // Two spare slots: with one camera the expected text is "1 c--", where each dash is a null
        // entry after the cameras.
        const std::string filled = runtimebindingstest::ProbeOf("CameraBindingProbe", "FillAllCameras", runtimebindingstest::Int(count + 2));
        CHECK_EQUAL(std::to_string(count) + " " + std::string(size_t(count), 'c') + "--", filled);
        // The message is compared word for word, spelling included, so any edit to the native text
        // has to be made here too.
        CHECK_EQUAL("System.ArgumentException: Passed in array to fill with cameras is to small to hold the number of cameras. "
                    "Use Camera.allCamerasCount to get the needed size.",
                    runtimebindingstest::ProbeOf("CameraBindingProbe", "FillAllCameras", runtimebindingstest::Int(count - 1)));
        CHECK_EQUAL("System.NullReferenceException: (null)",
                    runtimebindingstest::ProbeOf("CameraBindingProbe", "FillAllCameras", runtimebindingstest::Int(-1)));
    }

    TEST_FIXTURE(CameraBindingsFixture, LayerCullDistances_ExactlyThirtyTwo)
    {
        using runtimebindingstest::Int;
        using runtimebindingstest::Obj;
        // The two spaces after the colon are part of the expected text.
        const std::string wrongLength = "NorvoEngine.NorvoException:  Array needs to contain exactly 32 floats for layerCullDistances.";
        // 31 and 33 sit on either side of the only accepted length, and -1 stands for a null
        // array.
        CHECK_EQUAL(wrongLength, runtimebindingstest::ProbeOf("CameraBindingProbe", "SetLayerCullDistances", Obj(self), Int(31)));
        CHECK_EQUAL(wrongLength, runtimebindingstest::ProbeOf("CameraBindingProbe", "SetLayerCullDistances", Obj(self), Int(33)));
        CHECK_EQUAL("System.NullReferenceException: (null)",
                    runtimebindingstest::ProbeOf("CameraBindingProbe", "SetLayerCullDistances", Obj(self), Int(-1)));
        CHECK_EQUAL("32 10 310", runtimebindingstest::ProbeOf("CameraBindingProbe", "SetLayerCullDistances", Obj(self), Int(32)));
        // Reads the last entry from the native side, showing that the whole array reached the
        // camera and not just the managed copy.
        CHECK_EQUAL(310.0f, camera->GetLayerCullDistances()[31]);
    }

    // Needs only a script frame, since calls are looked up and none is made.
    TEST_FIXTURE(ScriptFrameFixture, Camera_EveryDeclaredCallResolves)
    {
        std::string unresolved;
        int resolved = 0;
        const int declared = bindingstest::CountInternalCalls("NorvoEngine", "Camera", &unresolved, &resolved);
        // A pinned total: adding or removing a declared call on the script class means updating
        // this number. Comparing the names with an empty string makes a failure print which calls
        // did not resolve.
        CHECK_EQUAL(110, declared);
        CHECK_EQUAL(declared, resolved);
        CHECK_EQUAL("", unresolved);
    }
}
