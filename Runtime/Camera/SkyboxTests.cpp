/*
 * Drives the skybox code against a recording device and checks what comes out: draws, matrices,
 * shader vectors, buffer calls and the choice of material. The tests run on SkyFixture, whose sky
 * member keeps both a list of draws and a log of calls. Setup can add to either record, so a test
 * that counts one exactly empties it just before the step it measures, or counts only calls its
 * setup has no part in. Shaders are assembled as text from passes and turned into materials, which
 * makes the pass list the input that decides how a sky is drawn.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Camera/SkyboxGenerator.h"
#include "Runtime/Camera/testing/SkyTestFixture.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/MatrixTestChecks.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Profiler/GPUProfiler.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace skytest;

namespace
{
    using mathtest::SameMatrix;

    // Timer queries that only count the GPU time samples measured.
    struct CountedTimers : GPUProfilerDevice
    {
        bool HasTimerQueries() override { return true; }
        // Slots are handed out as a ring: query 0 and query 64 both get &queries[0]. No slot is
        // read or written here, so the address only serves as a non-null handle.
        void* CreateTimerQuery() override { return &queries[created++ % 64]; }
        void DeleteTimerQuery(void*) override {}
        // The test reads this count and not created, because a query that was made need not have
        // been measured.
        void Measure(void*) override { ++measured; }
        // A fixed non-zero time keeps the results independent of any real GPU.
        uint64_t GetElapsed(void*, uint32_t) override { return 1000; }
        void BeginTimerQueries() override {}
        void EndTimerQueries() override {}
        bool VRDisablesVSync() override { return false; }
        int queries[64] = {};
        int created = 0;
        int measured = 0;
    };

    // Compares component by component with a tolerance, since rotating a direction by a quaternion
    // leaves a tiny residue where the exact answer is 0.
    void CheckSkyboxVector(const Vector4f& expected, const Vector4f& actual)
    {
        for (int i = 0; i < 4; ++i)
            CHECK_CLOSE(expected[i], actual[i], 1e-5F);
    }
}

SUITE(SkyboxTests)
{
    // With no material the renderer has to return before it touches the device, so even the
    // profile event that brackets a normal sky must be absent.
    TEST_FIXTURE(SkyFixture, NullMaterial_NoDeviceCall)
    {
        Camera& camera = NewCamera();
        // Emptied after the camera is made, so the zero below speaks of RenderSkybox alone.
        sky.ClearEntries();
        Skybox::RenderSkybox(nullptr, camera);
        CHECK_EQUAL(0u, sky.GetCallCount());
    }

    TEST_FIXTURE(SkyFixture, PassLayout_ChoosesSixFacesOrTheSphere)
    {
        const std::string sixFaces = "SubShader { " + SixAlwaysPasses() + "}";
        std::string withForwardBase = "SubShader { ";
        for (int i = 0; i < 5; ++i)
            withForwardBase += Pass("Always") + " ";
        // This shader also has six passes, five Always and one ForwardBase, which shows that the
        // number of passes alone does not select the six faces.
        withForwardBase += Pass("ForwardBase") + " }";
        struct Case
        {
            std::string subShaders;
            // One entry per expected draw, in draw order, so its length also fixes the number of
            // draws. Face f starts at vertex 6 * f, for example 18 for face 3, while each sphere
            // draw starts at 0.
            std::vector<int> firstVertices;
            int vertexCount;
            // Tells which vertex buffer was bound: 24 for the faces, 28 for the sphere.
            int stride;
        };
        const Case cases[] = {
            {sixFaces, {0, 6, 12, 18, 24, 30}, 6, 24},
            // A lighting pass anywhere turns a six-pass sky into a sphere: one
            // draw for each of its six eligible passes.
            {withForwardBase, {0, 0, 0, 0, 0, 0}, 5040, 28},
            {"SubShader { " + Pass("Always") + " }", {0}, 5040, 28},
        };
        Camera& camera = NewCamera();
        for (const Case& c : cases)
        {
            Norvo::Material* material = SkyMaterial(c.subShaders);
            // Both records are cleared after the material is made, so nothing from building the
            // shader or from the previous case is counted.
            sky.draws.clear();
            sky.ClearEntries();
            Skybox::RenderSkybox(material, camera);
            CHECK(c.firstVertices == FirstVertices());
            // Every draw sits inside the sky's own profile event.
            const std::vector<std::string> lines = sky.GetLines();
            // front() and back() are undefined on an empty vector, so the test has to stop here if
            // nothing was logged.
            REQUIRE CHECK(!lines.empty());
            CHECK_EQUAL(std::string("BeginProfileEvent(\"Camera.RenderSkybox\")"), lines.front());
            CHECK_EQUAL(std::string("EndProfileEvent()"), lines.back());
            // A single begin, together with the first and last lines checked above, rules out a
            // separate event per face or pass.
            CHECK_EQUAL(1u, sky.CountOf("BeginProfileEvent"));
            for (const SkyDevice::Draw& draw : sky.draws)
            {
                CHECK_EQUAL(c.vertexCount, draw.vertexCount);
                CHECK_EQUAL(c.stride, draw.stride);
            }
        }
    }

    // In a frame the profiler times on the GPU every draw of the sky is
    // followed by a GPU time sample, as every other draw is.
    TEST_FIXTURE(SkyFixture, GPUProfiledFrame_EachSkyDrawIsTimed)
    {
        Norvo::Material* material = SkyMaterial("SubShader { " + SixAlwaysPasses() + "}");
        Camera& camera = NewCamera();
        // Declared before the hook that points at it, so it is destroyed after the hook.
        CountedTimers timers;
        ScopedHook<GPUProfilerDevice*> timed(gGPUProfilerDeviceHook, &timers);
        NorvoProfiler& profiler = NorvoProfiler::Get();
        profiler.ResetForTests();
        // The GPU flag is set before the frame starts, and the REQUIRE below confirms that the new
        // frame collects GPU times. Without that, a count of zero would say nothing about the sky.
        profiler.SetModeFlags(kModeEnabled | kModePlaying | kModeGPU);
        NorvoProfiler::StartNewFrame(kModePlaying);
        REQUIRE CHECK(GPUProfiler::IsCollectingThisFrame());
        sky.draws.clear();
        Skybox::RenderSkybox(material, camera);
        // Copied before the frame is recorded and the profiler reset, so that later work cannot
        // change the number compared.
        const int measured = timers.measured;
        NorvoProfiler::RecordPreviousFrame(kModePlaying);
        profiler.ResetForTests();
        // Runs while the hook is still in place, before timers goes out of scope.
        GPUProfiler::FreeAllTimerQueries();
        // Pins the draw count first; otherwise the comparison below would also hold for zero draws
        // and zero samples.
        CHECK_EQUAL(6u, sky.draws.size());
        CHECK_EQUAL(int(sky.draws.size()), measured);
    }

    TEST_FIXTURE(SkyFixture, Sphere_SkipsLightModesOtherThanAlwaysVertexForwardBase_AndGrabPasses)
    {
        // Of these seven passes Always, Vertex and ForwardBase are drawn, which gives the three
        // draws expected below. VertexLM and VertexLMRGBM show that the light mode has to match as
        // a whole name, not by its beginning.
        const std::string passes = Pass("Always") + " " + Pass("VertexLM") + " " + Pass("Vertex") + " " +
                                   Pass("VertexLMRGBM") + " " + Pass("ForwardAdd") + " " + Pass("ForwardBase") + " " +
                                   Pass("ShadowCaster");
        Norvo::Material* material = SkyMaterial("SubShader { " + passes + " }");
        AppendGrabPass(*material);
        // Seven passes from the text plus the appended grab pass. If one were lost while the
        // shader was built, the draw count could be right for the wrong reason.
        REQUIRE CHECK_EQUAL(8, material->GetPassCount());
        // Called without RenderSkybox, so no camera takes part.
        Skybox::RenderAllFaces(material);
        CHECK_EQUAL(3u, sky.draws.size());
        // Native tests let the sphere go after each draw.
        CHECK(sky.CountOf("DeleteBuffer") >= 1u);
    }

    TEST_FIXTURE(SkyFixture, SingleFaces_DrawTheirSixVertices_GrabPassFaceSkipped)
    {
        std::string passes;
        for (int i = 0; i < 5; ++i)
            passes += Pass("Always") + " ";
        Norvo::Material* material = SkyMaterial("SubShader { " + passes + "}");
        // The grab pass lands at index 5 and completes the six. The loop asks for face 5 as well,
        // but no draw starting at vertex 30 may appear.
        AppendGrabPass(*material);
        for (int face = 0; face < 6; ++face)
            Skybox::RenderSingleFace(material, face);
        const std::vector<int> expected = {0, 6, 12, 18, 24};
        CHECK(expected == FirstVertices());
        // The six-face cube is made once and stays.
        CHECK_EQUAL(1u, sky.CountOf("CreateVertexBuffer"));
        // Unlike the sphere, the cube has to survive between calls: five draws share the one
        // buffer.
        CHECK_EQUAL(0u, sky.CountOf("DeleteBuffer"));
    }

    TEST_FIXTURE(SkyFixture, MonoProjectionPinsDepthToTheFarPlane_StereoKeepsIt_BothRestored)
    {
        Camera& camera = NewCamera();
        camera.SetNear(0.5F);
        camera.SetFar(200.0F);
        // This position must reappear as the translation of the sky's world matrix, so the sky
        // stays centred on the camera.
        camera.GetGameObjectPtr()->GetTransformPtr()->SetPosition(Vector3f(1, 2, 3));
        Norvo::Material* material = SkyMaterial("SubShader { " + SixAlwaysPasses() + "}");
        Matrix4x4f before;
        // Differs on purpose from the camera's own near and far, so a draw that shows this matrix
        // proves the device's projection was kept rather than rebuilt from the camera.
        before.SetPerspective(40.0F, 1.5F, 1.0F, 50.0F);
        Matrix4x4f worldBefore;
        worldBefore.SetTranslate(Vector3f(7, 8, 9));
        for (bool stereo : {false, true})
        {
            stereoScreen.stereo = stereo;
            // Both matrices are set again in each round, so the stereo round does not depend on
            // the mono round having restored them.
            sky.SetProjectionMatrix(before);
            sky.SetWorldMatrix(worldBefore);
            sky.draws.clear();
            Skybox::RenderSkybox(material, camera);
            REQUIRE CHECK_EQUAL(6u, sky.draws.size());
            const Matrix4x4f& p = sky.draws[0].projection;
            const Matrix4x4f& w = sky.draws[0].world;
            if (stereo)
            {
                CHECK(SameMatrix(p, before));
                // 200 * 0.99 * 0.57735026 is about 114.3. A point scaled from (1, 1, 1) then lies
                // about 198 from the camera, still inside the far distance of 200.
                CHECK_CLOSE(200.0F * 0.99F * 0.57735026F, w(0, 0), 1e-3F);
            }
            else
            {
                // For a point d in front of the camera these rows give w = d and z = 0.999999 * d
                // - 0.01 or so. At d = 2000 the depth z / w is about 0.999994, just short of 1,
                // and the camera's far distance of 200 plays no part.
                CHECK_EQUAL(-0.999999F, p(2, 2));
                CHECK_EQUAL(-1.0F, p(3, 2));
                CHECK_CLOSE(-1.999999F * 0.005F, p(2, 3), 1e-9F);
                CHECK_EQUAL(0.0F, p(3, 3));
                CHECK_EQUAL(2000.0F, w(0, 0));
            }
            CHECK_EQUAL(1.0F, w(0, 3));
            CHECK_EQUAL(2.0F, w(1, 3));
            CHECK_EQUAL(3.0F, w(2, 3));
            // Whatever is drawn after the sky relies on finding the device's matrices as they
            // were, in mono and in stereo.
            CHECK(SameMatrix(sky.GetProjectionMatrix(), before));
            CHECK(SameMatrix(sky.GetWorldMatrix(), worldBefore));
        }
    }

    TEST_FIXTURE(SkyFixture, OrthographicCamera_IdentityProjectionWithTheDepthRows)
    {
        Camera& camera = NewCamera();
        camera.SetOrthographic(true);
        Norvo::Material* material = SkyMaterial("SubShader { " + SixAlwaysPasses() + "}");
        Skybox::RenderSkybox(material, camera);
        REQUIRE CHECK(!sky.draws.empty());
        const Matrix4x4f& p = sky.draws[0].projection;
        CHECK_EQUAL(1.0F, p(0, 0));
        // The 1 of the identity stays here, whereas the perspective case has 0. With -1 beside it,
        // a point d in front of the camera gets w = d + 1.
        CHECK_EQUAL(1.0F, p(3, 3));
        CHECK_EQUAL(-1.0F, p(3, 2));
        CHECK_EQUAL(-0.999999F, p(2, 2));
    }

    TEST_FIXTURE(SkyFixture, Sun_DirectionAndColour_BlackWhileDisabled_DefaultWithoutSun_ZeroSH)
    {
        // No sun has been set at this point, so the fallback applies: a fixed direction along -Z
        // and a black colour.
        Skybox::SetupSun(nullptr, sky);
        CheckSkyboxVector(Vector4f(0, 0, -1, 0), Builtin(kShaderVecWorldSpaceLightPos0));
        CheckSkyboxVector(Vector4f(0, 0, 0, 0), Builtin(kShaderVecLightColor0));
        CheckSkyboxVector(Vector4f(0, 0, 0, 1), Builtin(kShaderVecNorvoSHC));
        CheckSkyboxVector(Vector4f(0, 0, 0, 0), Builtin(kShaderVecNorvoSHAr));

        // A quarter turn about +Y takes the light's forward -Z to -X.
        Light& sun = NewSun(EulerToQuaternion(Vector3f(0.0F, 1.5707964F, 0.0F)));
        settings->SetSun(&sun);
        const Vector4f lit = sun.GetLightData().m_VertexLight.color;
        // A black light would make the lit and the disabled cases look the same.
        CHECK(lit.x > 0.0F);
        struct Case
        {
            // The values 1 and 2 both blacken the sun, so any test of this value must be against
            // zero, not against 1.
            int disabled;
            Vector4f color;
        };
        const Case cases[] = {{0, lit}, {1, Vector4f(0, 0, 0, 0)}, {2, Vector4f(0, 0, 0, 0)}};
        for (const Case& c : cases)
        {
            Skybox::m_DisableSun = c.disabled;
            Skybox::SetupSun(nullptr, sky);
            // Disabling takes away the colour only; the direction still follows the light.
            CheckSkyboxVector(Vector4f(-1, 0, 0, 0), Builtin(kShaderVecWorldSpaceLightPos0));
            CheckSkyboxVector(c.color, Builtin(kShaderVecLightColor0));
        }
    }

    TEST_FIXTURE(SkyFixture, CameraMaterial_EnabledComponentWithMaterial_ElseRenderSettings)
    {
        Camera& camera = NewCamera();
        Norvo::Material* own = SkyMaterial("SubShader { " + Pass("Always") + " }");
        Norvo::Material* scene = SkyMaterial("SubShader { " + Pass("Always") + " }");
        settings->SetSkyboxMaterial(scene);
        CHECK(GetCameraSkyboxMaterial(camera) == scene);
        std::string error;
        Skybox* skybox = static_cast<Skybox*>(AddComponent(*camera.GetGameObjectPtr(), Skybox::kClassID, nullptr, &error));
        REQUIRE CHECK(skybox != nullptr);
        CHECK(skybox->GetEnabled());
        // An enabled component without a material must not hide the scene's sky, hence the
        // fallback checked next.
        CHECK(skybox->GetMaterial() == nullptr);
        CHECK(GetCameraSkyboxMaterial(camera) == scene);
        skybox->SetMaterial(own);
        CHECK(GetCameraSkyboxMaterial(camera) == own);
        skybox->SetEnabled(false);
        CHECK(GetCameraSkyboxMaterial(camera) == scene);
        // Enabled again, so the fallback at the end can only come from the destroyed material.
        skybox->SetEnabled(true);
        DestroySingleObject(own);
        // Takes the destroyed material out of the fixture's list, which would otherwise keep a
        // dangling pointer. The erase needs find to succeed, so SkyMaterial must have listed it.
        materials.erase(std::find(materials.begin(), materials.end(), own));
        // The component's reference has to read as null once its target is gone, not as the old
        // address.
        CHECK(skybox->GetMaterial() == nullptr);
        CHECK(GetCameraSkyboxMaterial(camera) == scene);
    }

    TEST_FIXTURE(SkyFixture, Component_StoredFormIsBehaviourThenTheMaterialReference)
    {
        Norvo::GameObject& gameObject = NewObject("Stored");
        std::string error;
        Skybox* skybox = static_cast<Skybox*>(AddComponent(gameObject, Skybox::kClassID, nullptr, &error));
        REQUIRE CHECK(skybox != nullptr);
        // The class numbers are written out instead of using kClassID, so a renumbering or a
        // changed base class fails here.
        CHECK_EQUAL(std::string("Skybox"), std::string(Object::ClassIDToString(45)));
        CHECK_EQUAL(8, int(Object::ClassIDToRTTI(45)->base->classID));
        Norvo::Material* material = SkyMaterial("SubShader { " + Pass("Always") + " }");
        skybox->SetMaterial(material);
        // A new component starts enabled and without a material, so a disabled copy with a
        // material can only have got both from the bytes.
        skybox->SetEnabled(false);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToVector(*skybox, &bytes, kNoTransferInstructionFlags);
        Skybox* copy = static_cast<Skybox*>(AddComponent(NewObject("Copy"), Skybox::kClassID, nullptr, &error));
        REQUIRE CHECK(copy != nullptr);
        ReadObjectFromVector(copy, bytes, kNoTransferInstructionFlags);
        // The reference resolves to the same live material; it is not duplicated by the round
        // trip.
        CHECK(copy->GetMaterial() == material);
        CHECK(!copy->GetEnabled());
    }

    TEST_FIXTURE(SkyFixture, ReleaseBuffers_WithoutADeviceKeepsThem_WithOneDeletesAndRebuilds)
    {
        GfxBuffer* first = SkyboxGenerator::GetSixFaceSkyboxVB();
        REQUIRE CHECK(first != nullptr);
        {
            // No device is current inside this block, so the release has nothing to delete the
            // buffer with and must leave it cached.
            ScopedGfxDeviceForTests none(nullptr);
            SkyboxGenerator::ReleaseSkyboxVertexBuffers();
        }
        CHECK_EQUAL(0u, sky.CountOf("DeleteBuffer"));
        // The same pointer shows that the cached cube was neither dropped nor rebuilt.
        CHECK(SkyboxGenerator::GetSixFaceSkyboxVB() == first);
        SkyboxGenerator::ReleaseSkyboxVertexBuffers();
        CHECK_EQUAL(1u, sky.CountOf("DeleteBuffer"));
        SkyboxGenerator::GetSixFaceSkyboxVB();
        // One creation from the first request and one after the release. The total only holds if
        // no cube was cached when the test began.
        CHECK_EQUAL(2u, sky.CountOf("CreateVertexBuffer"));
    }
}
