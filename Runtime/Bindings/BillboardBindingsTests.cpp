#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Graphics/Billboard/BillboardTestSupport.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material/Material.h"

#include <UnitTest++/UnitTest++.h>

#include <string>

using namespace runtimebindingstest;

namespace
{
    template<class... Adders>
    std::string BillboardProbe(const char* scenario, Adders... adders)
    {
        return ProbeOf("BillboardBindingProbe", scenario, adders...);
    }

    bool BillboardProbeRaisedNull(const std::string& text) { return text.rfind("System.NullReferenceException: ", 0) == 0; }

    // The test game, a unit-quad asset (width 2, height 4, bottom 1) and a
    // mesh to fill.
    struct BillboardBindingsFixture : scriptframetest::ScriptFrameFixture
    {
        BillboardBindingsFixture()
        {
            asset = shapes.NewQuadAsset(false);
            assetID = asset->GetInstanceID();
            mesh = NewTestObject<Mesh>(true);
        }
        // A test may have destroyed the asset.
        ~BillboardBindingsFixture() override
        {
            if (Object* alive = Object::IDToPointer(assetID))
                DestroySingleObject(alive);
        }

        static MonoObject* Script(Object* object) { return Scripting::ScriptingWrapperFor(object); }

        std::vector<Vector3f> Positions() const
        {
            std::vector<Vector3f> out(mesh->GetVertexCount());
            mesh->ExtractVertexArray(out.data());
            return out;
        }

        std::vector<uint32_t> Indices() const
        {
            dynamic_array<uint32_t> out(kMemTempAlloc);
            mesh->GetIndices(out, 0);
            return std::vector<uint32_t>(out.begin(), out.end());
        }

        BillboardFixture shapes;
        BillboardAsset* asset;
        int assetID;
        Mesh* mesh;
    };
}

SUITE(BillboardBindingsTests)
{
    TEST_FIXTURE(BillboardBindingsFixture, Sizes_ReadAndWrittenThroughTheAsset)
    {
        CHECK_EQUAL("2000 4000 1000 | 3000 4000 5000 | 0 4 6", BillboardProbe("Sizes", Obj(Script(asset)), Float(3.0f)));
        CHECK_EQUAL(3.0f, asset->GetWidth());
        CHECK_EQUAL(5.0f, asset->GetBottom());
    }

    TEST_FIXTURE(BillboardBindingsFixture, SetWidth_OnlyANewValueReachesTheRenderers)
    {
        BillboardRenderer* renderer = shapes.NewRenderer(asset);
        const float widths[] = {2.0f, 3.0f};
        for (float width : widths)
        {
            renderer->GetTransformInfo();
            CHECK_EQUAL("ok", BillboardProbe("SetWidth", Obj(Script(asset)), Float(width)));
            CHECK_EQUAL(width != 2.0f, renderer->IsTransformInfoDirty());
        }
    }

    TEST_FIXTURE(BillboardBindingsFixture, MakeRenderMesh_OneInstanceAtTheOrigin)
    {
        CHECK_EQUAL("ok", BillboardProbe("RenderMesh", Obj(Script(asset)), Obj(Script(mesh)), Float(2.5f), Float(3.5f), Float(0.25f)));
        REQUIRE CHECK_EQUAL(4u, mesh->GetVertexCount());
        for (const Vector3f& position : Positions())
            CHECK(position == Vector3f(0, 0, 0));

        std::vector<ColorRGBA32> colors(4);
        mesh->ExtractColorArray(colors.data());
        for (const ColorRGBA32& color : colors)
            CHECK(color.r == 0 && color.g == 0 && color.b == 0 && color.a == 0);

        float shape[8];
        mesh->ExtractUvArray(0, shape, 2);
        const float expectedShape[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        CHECK_ARRAY_EQUAL(expectedShape, shape, 8);
        float sizes[16];
        mesh->ExtractUvArray(1, sizes, 4);
        for (int v = 0; v < 4; ++v)
        {
            const float expected[4] = {2.5f, 3.5f, 0.25f, 0.0f};
            CHECK_ARRAY_EQUAL(expected, sizes + 4 * v, 4);
        }
        const std::vector<uint32_t> expectedIndices = {0, 1, 2, 0, 2, 3};
        CHECK(Indices() == expectedIndices);
    }

    TEST_FIXTURE(BillboardBindingsFixture, MakePreviewMesh_FrontAndBackFaces)
    {
        asset->SetWidth(2.0f);
        asset->SetHeight(3.0f);
        asset->SetBottom(1.0f);
        CHECK_EQUAL("ok", BillboardProbe("PreviewMesh", Obj(Script(asset)), Obj(Script(mesh))));
        const std::vector<Vector3f> positions = Positions();
        REQUIRE CHECK_EQUAL(8u, positions.size());
        const Vector3f expected[4] = {Vector3f(-1, 1, 0), Vector3f(1, 1, 0), Vector3f(1, 4, 0), Vector3f(-1, 4, 0)};
        for (int j = 0; j < 4; ++j)
        {
            CHECK(positions[j] == expected[j]);
            CHECK(positions[4 + j] == expected[j]);
        }
        std::vector<Vector3f> normals(8);
        mesh->ExtractNormalArray(normals.data());
        for (int j = 0; j < 8; ++j)
            CHECK(normals[j] == Vector3f(0, 0, j < 4 ? 1.0f : -1.0f));
        const std::vector<uint32_t> expectedIndices = {0, 1, 2, 0, 2, 3, 6, 5, 4, 7, 6, 4};
        CHECK(Indices() == expectedIndices);
    }

    TEST_FIXTURE(BillboardBindingsFixture, MakePreviewMesh_IndicesOfNoWholeTriangleAreLeftOut)
    {
        asset->SetIndices(BillboardFixture::Indices({0, 1, 2, 3, 1}));
        CHECK_EQUAL("ok", BillboardProbe("PreviewMesh", Obj(Script(asset)), Obj(Script(mesh))));
        const std::vector<uint32_t> expectedIndices = {0, 1, 2, 6, 5, 4};
        CHECK(Indices() == expectedIndices);
    }

    TEST_FIXTURE(BillboardBindingsFixture, NullOrDestroyedArguments_RaiseInResolutionOrder)
    {
        CHECK(BillboardProbeRaisedNull(BillboardProbe("RenderMesh", Obj(Script(asset)), Obj(nullptr), Float(1), Float(1), Float(0))));
        CHECK(BillboardProbeRaisedNull(BillboardProbe("PreviewMesh", Obj(Script(asset)), Obj(nullptr))));
        // The block comes first, then the camera.
        CHECK_EQUAL("System.NullReferenceException: GetRef", BillboardProbe("MaterialProperties", Obj(Script(asset)), Bool(false), Obj(nullptr)));
        CHECK_EQUAL("System.NullReferenceException: ", BillboardProbe("MaterialProperties", Obj(Script(asset)), Bool(true), Obj(nullptr)));

        MonoObject* dead = Script(asset);
        DestroySingleObject(asset);
        CHECK(BillboardProbeRaisedNull(BillboardProbe("Sizes", Obj(dead), Float(1))));
        CHECK(BillboardProbeRaisedNull(BillboardProbe("PreviewMesh", Obj(dead), Obj(Script(mesh)))));
        CHECK_EQUAL(0u, mesh->GetVertexCount());
    }

    TEST_FIXTURE(BillboardBindingsFixture, Material_StoredByInstance_RenderersKeepTheirCachedOne)
    {
        BillboardRenderer* renderer = shapes.NewRenderer(asset);
        renderer->UpdateCachedBillboard();
        Norvo::Material* material = NewTestObject<Norvo::Material>(true);
        material->SetName("BillboardMat");
        CHECK_EQUAL("null BillboardMat", BillboardProbe("SwapMaterial", Obj(Script(asset)), Obj(Script(material))));
        CHECK_EQUAL(material->GetInstanceID(), asset->GetMaterial().GetInstanceID());
        CHECK_EQUAL(0, renderer->GetMaterial(0).GetInstanceID());
        CHECK_EQUAL("BillboardMat null", BillboardProbe("SwapMaterial", Obj(Script(asset)), Obj(nullptr)));
        CHECK_EQUAL(0, asset->GetMaterial().GetInstanceID());
    }

    TEST_FIXTURE(BillboardBindingsFixture, Billboard_SetAndCleared)
    {
        BillboardRenderer* renderer = shapes.NewRenderer(nullptr);
        const std::string id = std::to_string(asset->GetInstanceID());
        CHECK_EQUAL("null " + id, BillboardProbe("SwapBillboard", Obj(Script(renderer)), Obj(Script(asset))));
        CHECK_EQUAL(asset->GetInstanceID(), renderer->GetBillboard().GetInstanceID());
        CHECK_EQUAL(id + " null", BillboardProbe("SwapBillboard", Obj(Script(renderer)), Obj(nullptr)));
        CHECK_EQUAL(0, renderer->GetBillboard().GetInstanceID());
        renderer->UpdateCachedBillboard();
        CHECK(renderer->GetCachedBillboard() == nullptr);
    }
}
