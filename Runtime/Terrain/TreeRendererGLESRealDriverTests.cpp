/*
 * Renders whole frames of a small terrain with two trees and reads the pixels back, to pin down
 * which form a tree takes at which distance. The fixture installs a hook that fills the tree
 * prototype with a plain square mesh and unlit materials, so colour alone tells what drew a pixel:
 * green for the mesh, red for the billboard shader. A test builds the terrain, places a camera,
 * draws a frame, then compares the lit pixels with the boxes where the trees must appear. The hook
 * and the square's mesh and materials are file-level state, so the fixture sets them up before the
 * terrain exists and clears them when it goes.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Terrain/TerrainFrameFixture.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cmath>
#include <string>
#include <vector>

// Terrain trees in whole camera frames on the core device over the software
// renderer: near trees draw their mesh (green), far ones a camera-facing
// quad with the game's billboard shader (red).
namespace
{
    // These hand the square to the hook, a plain function that cannot reach the fixture. A
    // material pointer that is not null still belongs to the fixture; null means that a record has
    // taken it over.
    Mesh* gSquareTreeMesh = nullptr;
    Norvo::Material* gSquareTreeMaterial = nullptr;
    Norvo::Material* gSquareTreePictureMaterial = nullptr;

    // A 1 x 1 square standing at the tree's foot, centred on it; the record
    // owns the materials from here on.
    void PrepareSquareTree(TreeDatabase::Prototype& record, Norvo::GameObject&, float, bool)
    {
        // The half-extent of 0.5 in y around a centre of 0 gives a box from -0.5 to 0.5, which is
        // why the height below is 1 and the top is 0.5. Change these together with the mesh.
        record.type = kTreeTypeMesh;
        record.mesh = gSquareTreeMesh;
        record.bounds = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.05f));
        record.materials.push_back(gSquareTreeMaterial);
        record.billboardMaterials.push_back(gSquareTreePictureMaterial);
        record.ownedMaterialIDs.push_back(gSquareTreeMaterial->GetInstanceID());
        record.ownedMaterialIDs.push_back(gSquareTreePictureMaterial->GetInstanceID());
        record.boundsHeight = 1.0f;
        record.topHeight = 0.5f;
        record.billboardWidth = 1.0f;
        record.widthToHeight = 1.0f;
        // Clearing the pointers completes the handover, so the fixture's destructor does not
        // destroy the materials a second time. It also means one fixture can serve a single
        // prototype, which is what TreeTerrain sets.
        gSquareTreeMaterial = gSquareTreePictureMaterial = nullptr;
    }

    struct TreeFrameFixture : terrainframe::TerrainFrameFixture
    {
        TreeFrameFixture()
        {
            // Without a device nothing is set up, and the destructor skips its work in the same
            // way. The test body then reports the missing device through its first check.
            if (device == nullptr)
                return;
            gTreePreparePrototypeHook.Install(&PrepareSquareTree);
            gSquareTreeMesh = kit.Plane();
            gSquareTreeMaterial = UntrackedUnlit(ColorRGBAf(0, 1, 0, 1));
            gSquareTreePictureMaterial = UntrackedUnlit(ColorRGBAf(0, 0, 1, 1));
        }
        ~TreeFrameFixture() override
        {
            if (device == nullptr)
                return;
            ScopedIgnoreDriverAllocationsGL ignore;
            // The tree renderer goes with the terrain, the records' materials
            // with the data, both before the kit's shaders.
            DestroySceneObjects();
            // The pointer is set by TreeTerrain, so it is still null if a test stopped before
            // building a terrain.
            if (data != nullptr)
                data->MainThreadCleanup();
            // These are left over only when the hook never ran, for example because no terrain was
            // made.
            for (Norvo::Material* left : {gSquareTreeMaterial, gSquareTreePictureMaterial})
                if (left != nullptr)
                    DestroySingleObject(left);
            gSquareTreeMaterial = gSquareTreePictureMaterial = nullptr;
            gSquareTreeMesh = nullptr;
        }

        // Creates the material without adding it to the fixture's sceneObjects, since the
        // prototype record is to own it. Culling is off, so the square shows from either side.
        Norvo::Material* UntrackedUnlit(const ColorRGBAf& color)
        {
            return Norvo::Material::CreateMaterial(*MakeUnlitShader("Test/TreeUnlit", color, "Cull Off"), 0);
        }

        // The game's billboard shader as this test writes it: every corner
        // starts at the tree and is spread by the second texture coordinate
        // along the billboard camera's right and up; the quad paints red.
        void RegisterBillboardShader()
        {
            // All corners of a quad share the tree's position, and only the offsets in the second
            // texture coordinate set them apart. A wrong camera right or up vector would therefore
            // move or flatten the quad, and the pixel boxes would show it.
            const std::string glsl =
                scenekit::VertexStage("uniform vec4 _TreeBillboardCameraRight;\nuniform vec4 _TreeBillboardCameraUp;\n"
                                      "in vec4 in_TEXCOORD1;\n",
                                      "vec4 p = in_POSITION0; p.xyz += _TreeBillboardCameraRight.xyz * in_TEXCOORD1.x + "
                                      "_TreeBillboardCameraUp.xyz * in_TEXCOORD1.y; gl_Position = glstate_matrix_mvp * p;") +
                scenekit::FragmentStage("", scenekit::ColorLiteral(ColorRGBAf(1, 0, 0, 1)));
            GpuProgramEntryBuilder entry;
            entry.programType = kShaderGpuProgramGLCore32;
            // GLSL wants the version directive ahead of any other code, so it is put before both
            // stages.
            entry.code = "#version 150\n" + glsl;
            // The mask and the bindings name the same two channels that the vertex stage reads,
            // position and second texture coordinate. An input added to the GLSL needs an entry in
            // both.
            entry.sourceChannelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord1);
            entry.channelBindings = {{kShaderChannelVertex, kVertexCompVertex},
                                     {kShaderChannelTexCoord1, kVertexCompTexCoord0 + 1}};
            const char* name = "Hidden/TerrainEngine/BillboardTree";
            Shader* shader = kit.MakeShader("Shader \"" + std::string(name) + "\" { Properties { _MainTex (\"\", 2D) = \"\" {} } "
                                            "SubShader { " + scenekit::PassUsing(0, "Cull Off") + " } }",
                                            {entry.Build()});
            // The shader is registered under the exact name written in its source. The test that
            // leaves this call out gets no billboards.
            GetScriptMapper().AddBuiltinShader(name, PPtr<Shader>(shader));
            registered.push_back(shader);
        }

        // A 200 x 200 terrain from (-100, 0, 0) whose ground is not drawn,
        // with trees at x = -1 and 1, z = 100; meshes up to 50 units away,
        // billboards to 500.
        Terrain& TreeTerrain()
        {
            Terrain& terrain = NewTerrain(Vector3f(-100.0f, 0.0f, 0.0f), 200.0f);
            terrain.m_DrawHeightmap = false;
            terrain.m_TreeDistance = 500.0f;
            terrain.m_TreeBillboardDistance = 50.0f;
            terrain.m_TreeCrossFadeLength = 0.0f;
            data = terrain.GetTerrainData();
            Norvo::GameObject* prefab = NewTestObject<Norvo::GameObject>(false);
            sceneObjects.push_back(prefab->GetInstanceID());
            dynamic_array<TreePrototype> prototypes(kMemTempAlloc);
            prototypes.resize_initialized(1);
            prototypes[0].prefab = prefab;
            TreeDatabase& trees = data->GetTreeDatabase();
            trees.SetTreePrototypes(prototypes);
            for (float x : {-1.0f, 1.0f})
            {
                TreeInstance tree;
                // Instance positions are fractions of the terrain's size: x = -1 becomes 99 / 200
                // = 0.495, and 0.5 in z is 100 units.
                tree.position = Vector3f((x + 100.0f) / 200.0f, 0.0f, 0.5f);
                tree.widthScale = tree.heightScale = 1.0f;
                tree.color = tree.lightmapColor = ColorRGBA32(255, 255, 255, 255);
                trees.GetInstances().push_back(tree);
            }
            return terrain;
        }

        // A narrow (6 degree) view along +z from (0, 0, z).
        Camera& ViewerAt(float z)
        {
            Camera* camera = NewFrameCamera(false);
            // Cover uses the tangent of 3 degrees, half of this angle, so the two must change
            // together.
            camera->SetFov(6.0f);
            camera->SetFar(500.0f);
            camera->GetGameObjectPtr()->GetTransformPtr()->SetPosition(Vector3f(0.0f, 0.0f, z));
            return *camera;
        }

        // The two trees' screen boxes at the given distance, a pixel of
        // slack each way: lit pixels of the channel inside each box, and
        // lit pixels anywhere else.
        struct TreeCover
        {
            int inside[2] = {0, 0};
            int outside = 0;
            int boxArea = 0;
        };
        TreeCover Cover(int channel, float distance) const
        {
            // Half the view's height at this distance is distance * tan(3 degrees), and half the
            // image covers it. At 30 units that is about 1.57 units, so trees reaching out to 1.5
            // still fit in the picture.
            const float pixelsPerUnit = (kSize * 0.5f) / (distance * std::tan(3.0f * kPI / 180.0f));
            TreeCover cover;
            int boxes[2][4];
            for (int t = 0; t < 2; ++t)
            {
                const float centre = kSize * 0.5f + (t == 0 ? -1.0f : 1.0f) * pixelsPerUnit;
                boxes[t][0] = int(std::floor(centre - 0.5f * pixelsPerUnit)) - 1;
                boxes[t][1] = int(std::ceil(centre + 0.5f * pixelsPerUnit)) + 1;
                boxes[t][2] = int(std::floor(kSize * 0.5f - 0.5f * pixelsPerUnit)) - 1;
                boxes[t][3] = int(std::ceil(kSize * 0.5f + 0.5f * pixelsPerUnit)) + 1;
            }
            // The area leaves out the slack, so it is the size of the square itself. The tests ask
            // for at least half of it to be lit.
            cover.boxArea = int(pixelsPerUnit * pixelsPerUnit);
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x)
                {
                    const ColorRGBA32 c = At(x, y);
                    const uint8_t value = channel == 0 ? c.r : (channel == 1 ? c.g : c.b);
                    if (value < 128)
                        continue;
                    // A pixel is credited to the first box that holds it, so it counts once even
                    // if the boxes overlap.
                    bool counted = false;
                    for (int t = 0; t < 2 && !counted; ++t)
                        if (x >= boxes[t][0] && x <= boxes[t][1] && y >= boxes[t][2] && y <= boxes[t][3])
                        {
                            ++cover.inside[t];
                            counted = true;
                        }
                    cover.outside += counted ? 0 : 1;
                }
            return cover;
        }

        TerrainData* data = nullptr;
        // Member initialisers run before the constructor's body, so this receives the hook's value
        // from before PrepareSquareTree is installed.
        ScopedHook<TreeDatabase::PreparePrototypeFunc> keepPrepare{gTreePreparePrototypeHook,
                                                                   gTreePreparePrototypeHook.Get()};
    };
}

SUITE(TreeRendererGLESRealDriver)
{
    TEST_FIXTURE(TreeFrameFixture, FarTreesDrawBillboardsWhereTheyStand_NearTreesTheirMesh)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        RegisterBillboardShader();
        TreeTerrain();

        // 100 units away: beyond the mesh zone, both trees are quads.
        Camera& far = ViewerAt(0.0f);
        Frame(far);
        const TreeCover billboards = Cover(0, 100.0f);
        for (int t = 0; t < 2; ++t)
            CHECK(billboards.inside[t] * 2 >= billboards.boxArea);
        // No red outside the boxes shows that the quads stand at their trees, not merely that
        // something was drawn.
        CHECK_EQUAL(0, billboards.outside);
        CHECK_EQUAL(0, Lit(1).count);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());

        // 30 units away: inside it, both draw their mesh and no quad.
        far.GetGameObjectPtr()->GetTransformPtr()->SetPosition(Vector3f(0.0f, 0.0f, 70.0f));
        // The same camera and terrain are used again, so this also covers trees changing from quad
        // to mesh between frames.
        Frame(far);
        const TreeCover meshes = Cover(1, 30.0f);
        for (int t = 0; t < 2; ++t)
            CHECK(meshes.inside[t] * 2 >= meshes.boxArea);
        CHECK_EQUAL(0, meshes.outside);
        CHECK_EQUAL(0, Lit(0).count);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    TEST_FIXTURE(TreeFrameFixture, WithoutTheBillboardShader_ItIsReportedFarTreesDrawNothingAndNearOnesStillDraw)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        TreeTerrain();
        // The expectation is set before the first frame is drawn, so that an error logged while
        // drawing is matched by it.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unable to find shaders used for the terrain engine. Please include "
                                                       "Nature/Terrain/Diffuse shader in Graphics settings.");
        Camera& camera = ViewerAt(0.0f);
        Frame(camera);
        CHECK_EQUAL(0, Lit(0).count);
        CHECK_EQUAL(0, Lit(1).count);

        // Moving to 30 units shows that the missing shader costs only the billboards and leaves
        // the mesh path working.
        camera.GetGameObjectPtr()->GetTransformPtr()->SetPosition(Vector3f(0.0f, 0.0f, 70.0f));
        Frame(camera);
        const TreeCover meshes = Cover(1, 30.0f);
        for (int t = 0; t < 2; ++t)
            CHECK(meshes.inside[t] * 2 >= meshes.boxArea);
        CHECK_EQUAL(0, meshes.outside);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }
}
