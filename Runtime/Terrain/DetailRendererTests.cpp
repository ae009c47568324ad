/*
 * Checks DetailRenderer through its cache entries and the draws it queues, without rendering any
 * pixels. The fixture supplies a terrain at the origin, a camera and helpers; a test plants
 * coverage with Set and Cover, makes a renderer, places the camera and calls Render. It then reads
 * the queued draws back or looks up patches with FindCachedPatch. Draws pile up on the camera from
 * one Render to the next, so tests that render repeatedly clear them in between when they count or
 * index them. The first test needs no fixture, as the window computation is a static function.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/testing/BuiltinShaderResources.h"
#include "Runtime/Shaders/testing/ShaderAssetTestFixture.h"
#include "Runtime/Terrain/TerrainDrawTesting.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/DetailTestFixture.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <memory>
#include <vector>

namespace
{
    using detailtest::kDetailShaderNames;

    // A 64 x 64 terrain of 8 x 8 patches (8 cells, 8 units each), a camera
    // above it looking straight down, and the detail shaders registered.
    struct DetailRendererFixture : detailtest::DetailTestFixture
    {
        // The playing state is global, so it is saved before the body switches it off and is put
        // back by the destructor.
        DetailRendererFixture() : DetailTestFixture(64, 8), wasPlaying(IsWorldPlaying())
        {
            cameraObject = &CreateGameObject("DetailCamera", "Transform", "Camera", nullptr);
            camera = static_cast<Camera*>(cameraObject->QueryComponentImplementation(Camera::kClassID));
            camera->SetAspect(1.0f);
            camera->SetFar(500.0f);
            // A pitch of a quarter turn points the camera's forward axis down at the ground.
            cameraObject->GetTransformPtr()->SetRotation(EulerToQuaternion(Vector3f(1.5707964f, 0.0f, 0.0f)));
            SetIsWorldPlaying(false);
        }
        // The order matters: the draws are cleared through the camera, so they go before its
        // object is destroyed, and the playing state is restored last.
        ~DetailRendererFixture() override
        {
            renderer.reset();
            ClearDraws();
            DestroyObjectHighLevel(cameraObject);
            SetIsWorldPlaying(wasPlaying);
        }

        // Not part of the constructor, so that a test can leave the detail shaders unregistered
        // and see the fallback.
        void DetailShaders() { detailtest::RegisterDetailShaders(*this); }

        // Replaces any earlier renderer, which ends references to it and to its cached entries.
        // With the terrain at the origin, camera positions relative to the terrain equal world
        // positions.
        DetailRenderer& NewRenderer()
        {
            renderer.reset(new DetailRenderer(PPtr<TerrainData>(&data), Vector3f(0.0f, 0.0f, 0.0f)));
            return *renderer;
        }

        // The default height of 5 keeps the ground below the camera within the distances the tests
        // use.
        void Above(float x, float z, float height = 5.0f)
        {
            cameraObject->GetTransformPtr()->SetPosition(Vector3f(x, height, z));
        }

        // The draws the last renders submitted for the camera.
        std::vector<IntermediateRenderer*> Draws() { return CameraDraws(*camera); }

        void ClearDraws() { ClearCameraDraws(*camera); }

        // Reads a vector from the draw's own property sheet. A missing sheet or property gives
        // -999 in each component, a value no test expects, so the check fails with a number that
        // is easy to spot.
        static Vector4f VectorOf(const IntermediateRenderer& draw, const char* name)
        {
            const ShaderPropertySheet* sheet = draw.GetCustomProperties();
            if (sheet == nullptr)
                return Vector4f(-999.0f, -999.0f, -999.0f, -999.0f);
            const int offset = sheet->FindVectorOffset(Prismal::MakeFastPropertyName(name));
            return offset < 0 ? Vector4f(-999.0f, -999.0f, -999.0f, -999.0f) : sheet->GetVectorValue(offset);
        }

        bool wasPlaying;
        Norvo::GameObject* cameraObject = nullptr;
        Camera* camera = nullptr;
        std::unique_ptr<DetailRenderer> renderer;
    };

    // The terrain hook is a plain function with no room for a context, so the renderer to reload
    // is passed through this global. While it is null the hook does nothing.
    DetailRenderer* gReloadingRenderer = nullptr;

    // Reacts to detail layer changes only; the other flags leave the cache alone.
    void ReloadDirtyOnLayerChange(Norvo::Component&, int flags)
    {
        if ((flags & TerrainData::kDetailLayerChanged) != 0 && gReloadingRenderer != nullptr)
            gReloadingRenderer->ReloadDirtyDetails();
    }
}

SUITE(DetailRendererTests)
{
    TEST(PatchWindow_CoversTheDetailDistanceAroundTheCameraWithinTheTerrain)
    {
        struct Case
        {
            Vector3f camera;
            float distance;
            int minX, maxX, minZ, maxZ;
        } cases[] = {
            // Centre column 32, radius ceil(64 x 80 / 1000) + 1 = 7.
            {Vector3f(500, 0, 500), 80.0f, 25, 39, 25, 39},
            // Far off the low-x side: the columns collapse to the first.
            {Vector3f(-5000, 0, 500), 80.0f, 0, 0, 25, 39},
            {Vector3f(1e9f, 0, -1e9f), 80.0f, 63, 63, 0, 0},
            {Vector3f(0, 0, 999), 1.0f, 0, 2, 62, 63},
            // A camera just below a patch edge rounds down, not towards zero.
            {Vector3f(-8.0f, 0, 500), 1.0f, 0, 1, 30, 34},
        };
        // Each patch spans 1000 / 64 = 15.625 units. The camera at a billion units is first
        // limited to a million patches and then clamped to column 63 and row 0. At z = 999 the
        // centre is 64 with radius ceil(0.064) + 1 = 2, and 62 to 66 is cut to 62 and 63. At x =
        // -8 the centre is floor(-0.012) = -1, so -3 to 1 becomes 0 to 1; rounding towards zero
        // would have ended at 2.
        for (const Case& c : cases)
        {
            const DetailPatchWindow window = DetailRenderer::ComputePatchWindow(c.camera, Vector3f(1000, 50, 1000), 64, c.distance);
            CHECK_EQUAL(c.minX, window.minX);
            CHECK_EQUAL(c.maxX, window.maxX);
            CHECK_EQUAL(c.minZ, window.minZ);
            CHECK_EQUAL(c.maxZ, window.maxZ);
        }
    }

    TEST_FIXTURE(DetailRendererFixture, Construction_MakesOneHiddenMaterialPerModeOnItsShader)
    {
        DetailShaders();
        // Capturing starts after the shaders are registered, so the count at the end covers just
        // the renderer's construction.
        logtest::LogCapture log;
        DetailRenderer& details = NewRenderer();
        for (int mode = 0; mode < 3; ++mode)
        {
            Norvo::Material* material = details.GetModeMaterial(mode);
            REQUIRE CHECK(material != nullptr);
            // The flags are those of TerrainTextures::kHideAndDontSave, which the constructor
            // passes for each material.
            CHECK_EQUAL(61, material->GetHideFlags());
            CHECK_EQUAL(std::string(kDetailShaderNames[mode]), std::string(material->GetShader()->GetName()));
            CHECK_CLOSE(0.375f, material->GetFloat(Prismal::MakeFastPropertyName("_Cutoff")), 1e-6f);
        }
        CHECK_EQUAL(0u, log.Count());
    }

    TEST_FIXTURE(DetailRendererFixture, MissingShaders_FallBackToDiffuseWithOneError)
    {
        // "Diffuse" is the only shader registered here, so the lookup fails for all three modes
        // and each one takes the fallback.
        Register(Make(GetBuiltinTerrainShaderText(2), true, GetBuiltinTerrainShaderPrograms(2)), "Diffuse");
        logtest::LogCapture log;
        DetailRenderer& details = NewRenderer();
        for (int mode = 0; mode < 3; ++mode)
        {
            REQUIRE CHECK(details.GetModeMaterial(mode) != nullptr);
            CHECK_EQUAL(std::string("Diffuse"), std::string(details.GetModeMaterial(mode)->GetShader()->GetName()));
        }
        // Three failed lookups still give one message, as the constructor reports after its loop.
        CHECK_EQUAL(1u, log.Count());
        CHECK(log.Text().find("Unable to find shaders used for the terrain engine.") != std::string::npos);
    }

    TEST_FIXTURE(DetailRendererFixture, Render_SubmitsOneDrawPerModePresentWithTheModesMaterial)
    {
        DetailShaders();
        // The grass prototype comes first and the lit mesh second, the reverse of their mode
        // order, so the checks below show that draws follow the mode and not the prototype index.
        Set({Grass(kDetailMeshGrass), Grass(kDetailMeshLit)});
        // Both cells lie in patch (0, 0), which spans cells 0 to 7. The patch therefore yields one
        // mesh for each of two modes, while its billboard entry has no mesh and adds no draw.
        Cover(3, 3, 0, 2);
        Cover(4, 4, 1, 2);
        DetailRenderer& details = NewRenderer();
        // The low half is the baked index 3 and the high half the realtime index 5, checked on
        // each draw below.
        details.SetLightmapIndices(0x00050003u);
        Above(4.0f, 4.0f);
        details.Render(*camera, 20.0f, 3, 1.0f, true);
        const std::vector<IntermediateRenderer*> draws = Draws();
        REQUIRE CHECK_EQUAL(2u, draws.size());
        // Modes in order 0, 1, 2: the lit mesh first, then the grass.
        CHECK(draws[0]->GetMaterial(0) == PPtr<Norvo::Material>(details.GetModeMaterial(kDetailMeshLit)));
        CHECK(draws[1]->GetMaterial(0) == PPtr<Norvo::Material>(details.GetModeMaterial(kDetailMeshGrass)));
        for (IntermediateRenderer* draw : draws)
        {
            CHECK_EQUAL(3, draw->GetLayer());
            CHECK_EQUAL(int(kShadowCastingOff), int(draw->GetShadowCastingMode()));
            CHECK(draw->GetReceiveShadows());
            CHECK_EQUAL(3, draw->GetLightmapIndexInt(kStaticLightmap));
            CHECK_EQUAL(5, draw->GetLightmapIndexInt(kDynamicLightmap));
        }
    }

    TEST_FIXTURE(DetailRendererFixture, Render_WaveValuesPerModeAndTheCameraRelativeToTheTerrain)
    {
        DetailShaders();
        // The amount reaches the shader times 6 and the speed times 0.4, so the grass should see 3
        // and 0.1.
        database.SetWavingGrassAmount(0.5f);
        database.SetWavingGrassSpeed(0.25f);
        Set({Grass(kDetailMeshLit), Grass(kDetailMeshGrass)});
        Cover(1, 1, 0, 1);
        Cover(1, 1, 1, 1);
        DetailRenderer& details = NewRenderer();
        Above(4.0f, 4.0f);
        details.Render(*camera, 10.0f, 0, 1.0f, true);
        std::vector<IntermediateRenderer*> draws = Draws();
        REQUIRE CHECK_EQUAL(2u, draws.size());
        const Vector4f lit = VectorOf(*draws[0], "_WaveAndDistance");
        const Vector4f grass = VectorOf(*draws[1], "_WaveAndDistance");
        // The lit mesh gets an amount of 0 whatever the database says.
        CHECK_EQUAL(0.0f, lit.z);
        CHECK_CLOSE(3.0f, grass.z, 1e-6f);
        CHECK_CLOSE(0.1f, grass.y, 1e-6f);
        // The squared draw distance, 10 x 10; its inverse, 0.01, is the w of the camera position
        // below.
        CHECK_CLOSE(100.0f, grass.w, 1e-4f);
        const Vector4f position = VectorOf(*draws[1], "_CameraPosition");
        // The camera's height above the terrain, which equals its world height as the terrain sits
        // at 0.
        CHECK_CLOSE(5.0f, position.y, 1e-4f);
        CHECK_CLOSE(0.01f, position.w, 1e-6f);

        // Not playing: the phase stays where it is.
        GetTimeManager().SetDeltaTimeHack(0.5f);
        ClearDraws();
        details.Render(*camera, 10.0f, 0, 1.0f, true);
        draws = Draws();
        REQUIRE CHECK_EQUAL(2u, draws.size());
        // Compared exactly, since the phase must not move at all while the world is not playing,
        // even though a frame time is set.
        CHECK_EQUAL(grass.x, VectorOf(*draws[1], "_WaveAndDistance").x);
        CHECK_EQUAL(0.0f, details.GetWaveTime());

        // Playing: the frame's time times the strength (0.5) times 0.05.
        SetIsWorldPlaying(true);
        ClearDraws();
        details.Render(*camera, 10.0f, 0, 1.0f, true);
        draws = Draws();
        REQUIRE CHECK_EQUAL(2u, draws.size());
        // 0.5 x 0.5 x 0.05 = 0.0125, from a phase that was still 0.
        CHECK_CLOSE(0.0125f, VectorOf(*draws[1], "_WaveAndDistance").x, 1e-6f);
        // The lit mesh shares the phase; its zero amount is what keeps it still.
        CHECK_CLOSE(0.0125f, VectorOf(*draws[0], "_WaveAndDistance").x, 1e-6f);
    }

    TEST_FIXTURE(DetailRendererFixture, Render_DensityIsLimitedToZeroToOne)
    {
        DetailShaders();
        Set({Grass(kDetailMeshGrass)});
        Cover(2, 2, 0, 10);
        struct Case
        {
            float density;
            bool meshed;
        } cases[] = {{1.7f, true}, {1.0f, true}, {-1.0f, false}};
        for (const Case& c : cases)
        {
            // A new renderer for each case, because a cached mesh keeps the density it was built
            // with and would hide the next value.
            DetailRenderer& details = NewRenderer();
            Above(4.0f, 4.0f);
            details.Render(*camera, 20.0f, 0, c.density, true);
            const DetailPatchRender* entry = details.FindCachedPatch(kDetailMeshGrass, 0, 0);
            // Even at density 0 the patch gets an entry, since its coverage is not empty. The
            // entry is marked as built without a mesh, which spares later frames another attempt.
            REQUIRE CHECK(entry != nullptr);
            CHECK(entry->built);
            CHECK_EQUAL(!c.meshed, entry->hasNoMesh);
            // Ten instances of four vertices each. The density of 1.7 gives the same 40 as 1.0,
            // which shows the upper limit at work.
            if (c.meshed)
                CHECK_EQUAL(40u, entry->mesh->GetVertexCount());
            CHECK_EQUAL(c.meshed ? 1u : 0u, Draws().size());
            ClearDraws();
        }
    }

    TEST_FIXTURE(DetailRendererFixture, Collect_KeepsOnlyTheWindowsPatches_AndDropsThoseThatLeaveIt)
    {
        DetailShaders();
        Set({Grass(kDetailMeshGrass)});
        Cover(1, 1, 0, 1);   // patch (0, 0)
        Cover(62, 62, 0, 1); // patch (7, 7)
        DetailRenderer& details = NewRenderer();
        // Radius ceil(8 x 8 / 64) + 1 = 2 about column 1: columns 0..3.
        Above(4.0f, 4.0f);
        details.Render(*camera, 8.0f, 0, 1.0f, true);
        CHECK(details.FindCachedPatch(kDetailMeshGrass, 0, 0) != nullptr);
        // Patch (7, 7) has coverage but lies outside columns 0 to 3, so a collecting call never
        // grabs it.
        CHECK(details.FindCachedPatch(kDetailMeshGrass, 7, 7) == nullptr);

        // Leaving the window, patch (0, 0) is drawn once more from its last
        // grab and then dropped in the same call.
        ClearDraws();
        // The centre is now 60 x 8 / 64 + 0.5 = 8, and with radius 2 the range 6 to 10 is cut to 6
        // and 7. That takes in patch (7, 7) and leaves out patch (0, 0).
        Above(60.0f, 60.0f);
        details.Render(*camera, 8.0f, 0, 1.0f, true);
        CHECK(details.FindCachedPatch(kDetailMeshGrass, 0, 0) == nullptr);
        const DetailPatchRender* far = details.FindCachedPatch(kDetailMeshGrass, 7, 7);
        REQUIRE CHECK(far != nullptr);
        CHECK(far->visibleThisFrame);
        CHECK_EQUAL(2u, Draws().size());
        // The earlier pointer to patch (7, 7) stays usable, as erasing one map entry does not move
        // the others.
        CHECK_EQUAL(1u, details.GetCachedPatchCount(kDetailMeshGrass));
    }

    TEST_FIXTURE(DetailRendererFixture, WithoutCollect_EveryPatchIsBuiltAndKept_OnlyTheNearOnesDrawn)
    {
        DetailShaders();
        Set({Grass(kDetailMeshGrass)});
        Cover(1, 1, 0, 1);
        Cover(62, 62, 0, 1);
        DetailRenderer& details = NewRenderer();
        Above(4.0f, 4.0f);
        // The last argument turns collecting off, so patch (7, 7) is built although the window
        // covers just columns and rows 0 to 3.
        details.Render(*camera, 8.0f, 0, 1.0f, false);
        const DetailPatchRender* far = details.FindCachedPatch(kDetailMeshGrass, 7, 7);
        REQUIRE CHECK(far != nullptr);
        CHECK(far->mesh != nullptr);
        // Built but outside the window: the flag is cleared without a distance or frustum test, so
        // the patch is not submitted.
        CHECK(!far->visibleThisFrame);
        CHECK_EQUAL(1u, Draws().size());
        Above(60.0f, 60.0f);
        details.Render(*camera, 8.0f, 0, 1.0f, false);
        // Moving to the other corner drops nothing, as the collecting pass does not run.
        CHECK_EQUAL(2u, details.GetCachedPatchCount(kDetailMeshGrass));
    }

    TEST_FIXTURE(DetailRendererFixture, DistanceAndFrustum_CullPatchesInTheWindow)
    {
        DetailShaders();
        Set({Grass(kDetailMeshGrass)});
        Cover(20, 4, 0, 1); // patch (2, 0)
        // One renderer serves all the cases, so each Render has to overwrite the visibility left
        // by the one before.
        DetailRenderer& details = NewRenderer();
        struct Case
        {
            Vector3f position;
            float pitch;
            float distance;
            bool visible;
        } cases[] = {
            {Vector3f(20.0f, 5.0f, 4.0f), 1.5707964f, 30.0f, true},
            // Too far away.
            {Vector3f(20.0f, 50.0f, 4.0f), 1.5707964f, 30.0f, false},
            // Looking up, away from the ground.
            {Vector3f(20.0f, 5.0f, 4.0f), -1.5707964f, 30.0f, false},
        };
        // The window ignores height and pitch: around column 3 with radius ceil(3.75) + 1 = 5 it
        // contains patch (2, 0) in each case. The entry therefore always exists, and its flag
        // shows the result of the distance and frustum tests alone. From 50 units up the distance
        // of 30 is not enough; the upward view fails on the frustum.
        for (const Case& c : cases)
        {
            cameraObject->GetTransformPtr()->SetPosition(c.position);
            cameraObject->GetTransformPtr()->SetRotation(EulerToQuaternion(Vector3f(c.pitch, 0.0f, 0.0f)));
            details.Render(*camera, c.distance, 0, 1.0f, true);
            const DetailPatchRender* entry = details.FindCachedPatch(kDetailMeshGrass, 2, 0);
            REQUIRE CHECK(entry != nullptr);
            CHECK_EQUAL(c.visible, entry->visibleThisFrame);
            CHECK_EQUAL(c.visible ? 1u : 0u, Draws().size());
            // Clears the queue so that the next case counts its own draws.
            ClearDraws();
        }
    }

    TEST_FIXTURE(DetailRendererFixture, Reloads_DropAllMeshesOrThoseOfWrittenPatches)
    {
        DetailShaders();
        Set({Grass(kDetailMeshGrass)});
        // Cells (1, 1) and (9, 1) fall into the neighbouring patches (0, 0) and (1, 0), so a later
        // write to one can be told from the other.
        Cover(1, 1, 0, 1);
        Cover(9, 1, 0, 1);
        DetailRenderer& details = NewRenderer();
        Above(8.0f, 4.0f);
        details.Render(*camera, 16.0f, 0, 1.0f, true);
        REQUIRE CHECK_EQUAL(2u, details.GetCachedPatchCount(kDetailMeshGrass));

        // A coverage write tells the terrain's users, which reload the
        // patches written while they are still marked.
        Norvo::GameObject& user = CreateGameObject("DetailUser", "Transform", nullptr);
        user.AddComponentInternal(NewTestObject<Terrain>(false));
        data.AddUser(&user);
        {
            // The hook lasts for this block, so later writes do not reach the reload function.
            TerrainUserHooks hooks;
            hooks.onTerrainChanged = &ReloadDirtyOnLayerChange;
            ScopedHook reloading(gTerrainUserHooks, hooks);
            gReloadingRenderer = &details;
            // Writes to cell (9, 2) of patch (1, 0). The hook runs during this call, which is why
            // the global is set just before it and cleared right after.
            Cover(9, 2, 0, 3);
            gReloadingRenderer = nullptr;
        }
        // The data must stop listing the user before the object is destroyed.
        data.RemoveUser(&user);
        DestroyObjectHighLevel(&user);
        CHECK(details.FindCachedPatch(kDetailMeshGrass, 0, 0) != nullptr);
        // The entry itself is gone, not just its mesh, whereas patch (0, 0) was not written and
        // keeps its own.
        CHECK(details.FindCachedPatch(kDetailMeshGrass, 1, 0) == nullptr);

        details.ReloadAllDetails();
        CHECK_EQUAL(0u, details.GetCachedPatchCount(kDetailMeshGrass));
        // The next render builds again, the new coverage included.
        ClearDraws();
        details.Render(*camera, 16.0f, 0, 1.0f, true);
        const DetailPatchRender* rebuilt = details.FindCachedPatch(kDetailMeshGrass, 1, 0);
        REQUIRE CHECK(rebuilt != nullptr && rebuilt->mesh != nullptr);
        // Coverage 1 from the first write and 3 from the second make four instances of four
        // vertices. A mesh left over from the first build would have 4.
        CHECK_EQUAL(16u, rebuilt->mesh->GetVertexCount());
    }

    TEST_FIXTURE(DetailRendererFixture, ChangedPatchLayout_DropsTheOldEntries)
    {
        DetailShaders();
        Set({Grass(kDetailMeshGrass)});
        Cover(60, 60, 0, 1);
        DetailRenderer& details = NewRenderer();
        // The camera is not placed first: without collecting, a patch is built wherever the camera
        // stands. Only patch (7, 7) has coverage, hence the single entry.
        details.Render(*camera, 100.0f, 0, 1.0f, false);
        REQUIRE CHECK_EQUAL(1u, details.GetCachedPatchCount(kDetailMeshGrass));
        // Fewer, larger patches: the old keys name patches that are gone.
        database.SetDetailResolution(32, 16);
        // The new layout has 32 / 16 = 2 patches a side against the 8 of the cached keys, so the
        // entry goes whether or not its patch is marked dirty.
        details.ReloadDirtyDetails();
        CHECK_EQUAL(0u, details.GetCachedPatchCount(kDetailMeshGrass));
        details.Render(*camera, 100.0f, 0, 1.0f, false);
        // Still none after a full build, so no patch of the new layout holds coverage: a patch
        // with any would have received an entry, even without a mesh.
        CHECK_EQUAL(0u, details.GetCachedPatchCount(kDetailMeshGrass));
    }
}
