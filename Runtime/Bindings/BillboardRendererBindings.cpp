// The calls of NorvoEngine.BillboardAsset and BillboardRenderer: the asset's
// size and material, the meshes scripts build from its shape, and the
// renderer's asset.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Billboard/BillboardAsset.h"
#include "Runtime/Graphics/Billboard/BillboardBatchManager.h"
#include "Runtime/Graphics/Billboard/BillboardRenderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/dynamic_array.h"

using namespace bindings;

namespace
{
    // An array rather than a pointer, because the registration rows pass it as a template argument
    // and RowName deduces its length from the array type.
    constexpr char kBillboardRendererUnit[] = NORVO_BINDINGS_UNIT("BillboardRenderer");
    // The line is a parameter because __LINE__ written in here would report this function's own
    // line for each caller.
    BindingSite BillboardSite(int line)
    {
        return BindingSite{kBillboardRendererUnit, line};
    }

    // A null, unbound or destroyed script object raises System.NullReferenceException here, so
    // callers may use the returned reference without a check of their own.
    BillboardAsset& BillboardAssetOrRaise(MonoObject* self) { return InstanceOrRaise<BillboardAsset>(self); }

    MonoObject* BillboardAsset_Get_Custom_PropMaterial(MonoObject* self)
    {
        // The thread check precedes the use of self, here and in the calls below: off the main
        // thread, a null self gets the thread error and not the null one.
        CheckMainThread("get_material", BillboardSite(__LINE__));
        Norvo::Material* material = BillboardAssetOrRaise(self).GetMaterial();
        return Scripting::ScriptingWrapperFor(material);
    }

    // Only stored: renderers that cached the asset keep their material.
    void BillboardAsset_Set_Custom_PropMaterial(MonoObject* self, MonoObject* material)
    {
        CheckMainThread("set_material", BillboardSite(__LINE__));
        BillboardAsset& asset = BillboardAssetOrRaise(self);
        // Only self is resolved to a live object. The material is turned into an instance ID and
        // stored as a reference, so it doesn't pass through InstanceOrRaise as self does.
        PPtr<Norvo::Material> reference;
        reference.SetInstanceID(Scripting::GetInstanceIDFromScriptingWrapper(material));
        asset.SetMaterial(reference);
    }

    // The vertices one batched instance gets, with the position left to the
    // mesh's transform.
    void BillboardAsset_CUSTOM_MakeRenderMesh(MonoObject* self, MonoObject* meshObject, float width, float height, float rotation)
    {
        CheckMainThread("MakeRenderMesh", BillboardSite(__LINE__));
        // Both script objects are resolved before the temporary arrays below are made. A raise
        // skips native destructors, so an array made earlier would not be released if meshObject
        // were null.
        const BillboardAsset& asset = BillboardAssetOrRaise(self);
        Mesh& mesh = InstanceOrRaise<Mesh>(meshObject);
        const SharedBillboardData& data = asset.GetBillboardData();
        const size_t vertexCount = data.vertices.size();

        // All positions are the origin, so on their own they describe a single point. The shape
        // travels in uv 0 and the size in uv 1, for a shader to expand.
        dynamic_array<Vector3f> positions(vertexCount, Vector3f(0.0f, 0.0f, 0.0f), kMemTempAlloc);
        dynamic_array<ColorRGBA32> colors(vertexCount, ColorRGBA32(0, 0, 0, 0), kMemTempAlloc);
        // Each vertex carries the same four values from the arguments, not the asset's own width
        // and height: a call with 2, 3 and 0.5 gives (2, 3, 0.5, 0) throughout.
        dynamic_array<Vector4f> sizes(vertexCount, Vector4f(width, height, rotation, 0.0f), kMemTempAlloc);
        mesh.SetVertices(positions.data(), vertexCount);
        mesh.SetColors(colors.data(), vertexCount);
        mesh.SetUv(0, data.vertices.data(), vertexCount);
        // The cast reads each Vector4f as four consecutive floats, which has to agree with the
        // component count of 4 passed along.
        mesh.SetUv(1, reinterpret_cast<const float*>(sizes.data()), 4, vertexCount);
        mesh.SetIndices(data.indices.data(), uint32_t(data.indices.size()), 0, kPrimitiveTriangles);
    }

    void BillboardAsset_CUSTOM_MakeMaterialProperties(MonoObject* self, MonoObject* properties, MonoObject* camera)
    {
        CheckMainThread("MakeMaterialProperties", BillboardSite(__LINE__));
        // The property sheet is a plain native object behind a pointer field, not an engine
        // object, so a missing one raises "GetRef". It is also the first argument checked: with
        // several of them null, the sheet's exception is the one scripts see.
        ShaderPropertySheet& sheet = IntPtrFieldOrRaise<ShaderPropertySheet>(properties);
        const Camera& view = InstanceOrRaise<Camera>(camera);
        const BillboardAsset& asset = BillboardAssetOrRaise(self);
        BillboardBatchManager::MakeTempProperties(sheet, view, asset.GetBillboardData());
    }

    // A flat shape of both faces: the back copies of the vertices follow the
    // front ones, their triangles wound the other way.
    void BillboardAsset_CUSTOM_MakePreviewMesh(MonoObject* self, MonoObject* meshObject)
    {
        CheckMainThread("MakePreviewMesh", BillboardSite(__LINE__));
        const BillboardAsset& asset = BillboardAssetOrRaise(self);
        Mesh& mesh = InstanceOrRaise<Mesh>(meshObject);
        const SharedBillboardData& data = asset.GetBillboardData();
        const size_t vertexCount = data.vertices.size();
        const size_t indexCount = data.indices.size();

        // No fill value is given, so the loop has to write each element: index j covers the front
        // half and vertexCount + j the back half.
        dynamic_array<Vector3f> positions(vertexCount * 2, kMemTempAlloc);
        dynamic_array<Vector3f> normals(vertexCount * 2, kMemTempAlloc);
        for (size_t j = 0; j < vertexCount; ++j)
        {
            const Vector2f& shape = data.vertices[j];
            // Shape coordinates are centred in x and stand on the bottom edge in y. With width 4,
            // height 3 and bottom -1, shape (0, 0) becomes (-2, -1, 0) and shape (1, 1) becomes
            // (2, 2, 0).
            const Vector3f position((shape.x - 0.5f) * data.width, shape.y * data.height + data.bottom, 0.0f);
            positions[j] = position;
            positions[vertexCount + j] = position;
            // The two copies share a position and differ only in their normal, which is why the
            // back face needs vertices of its own.
            normals[j] = Vector3f(0.0f, 0.0f, 1.0f);
            normals[vertexCount + j] = Vector3f(0.0f, 0.0f, -1.0f);
        }

        // Whole triangles only, front then back: a trailing index of no
        // triangle would make the mesh refuse the whole list. 32-bit indices:
        // the back copies of a shape of more than 32768 vertices lie beyond
        // what 16 bits address.
        const size_t frontCount = indexCount / 3 * 3;
        dynamic_array<uint32_t> indices(frontCount * 2, 0u, kMemTempAlloc);
        // Added to a front index, this gives the same corner in the back half. With 4 vertices,
        // the front triangle 0, 1, 2 gets the back triangle 6, 5, 4.
        const uint32_t back = uint32_t(vertexCount);
        for (size_t t = 0; t < frontCount / 3; ++t)
        {
            const uint32_t a = data.indices[3 * t];
            const uint32_t b = data.indices[3 * t + 1];
            const uint32_t c = data.indices[3 * t + 2];
            indices[3 * t] = a;
            indices[3 * t + 1] = b;
            indices[3 * t + 2] = c;
            indices[frontCount + 3 * t] = c + back;
            indices[frontCount + 3 * t + 1] = b + back;
            indices[frontCount + 3 * t + 2] = a + back;
        }
        mesh.SetVertices(positions.data(), positions.size());
        mesh.SetNormals(normals.data(), normals.size());
        mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
    }

    MonoObject* BillboardRenderer_Get_Custom_PropBillboard(MonoObject* self)
    {
        CheckMainThread("get_billboard", BillboardSite(__LINE__));
        BillboardAsset* asset = InstanceOrRaise<BillboardRenderer>(self).GetBillboard();
        return Scripting::ScriptingWrapperFor(asset);
    }

    void BillboardRenderer_Set_Custom_PropBillboard(MonoObject* self, MonoObject* billboard)
    {
        CheckMainThread("set_billboard", BillboardSite(__LINE__));
        BillboardRenderer& renderer = InstanceOrRaise<BillboardRenderer>(self);
        // As with the material, the asset is handed over as a reference made from its instance ID.
        // The renderer itself has to be live, or the line above raises.
        PPtr<BillboardAsset> reference;
        reference.SetInstanceID(Scripting::GetInstanceIDFromScriptingWrapper(billboard));
        renderer.SetBillboard(reference);
    }
}

void ExportBillboardRendererBindings()
{
    // Calls that only check the thread, fetch self and call one member are Get and Set rows. The
    // others need more than that and are the functions above, which make their own checks.
    const ICallEntry calls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.BillboardAsset::get_width", kBillboardRendererUnit,
                          Get<&BillboardAsset::GetWidth>),
        NORVO_ICALL_OF_AT("NorvoEngine.BillboardAsset::set_width", kBillboardRendererUnit,
                          Set<&BillboardAsset::SetWidth>),
        NORVO_ICALL_OF_AT("NorvoEngine.BillboardAsset::get_height", kBillboardRendererUnit,
                          Get<&BillboardAsset::GetHeight>),
        NORVO_ICALL_OF_AT("NorvoEngine.BillboardAsset::set_height", kBillboardRendererUnit,
                          Set<&BillboardAsset::SetHeight>),
        NORVO_ICALL_OF_AT("NorvoEngine.BillboardAsset::get_bottom", kBillboardRendererUnit,
                          Get<&BillboardAsset::GetBottom>),
        NORVO_ICALL_OF_AT("NorvoEngine.BillboardAsset::set_bottom", kBillboardRendererUnit,
                          Set<&BillboardAsset::SetBottom>),
        NORVO_ICALL_OF_AT("NorvoEngine.BillboardAsset::get_imageCount", kBillboardRendererUnit,
                          Get<&BillboardAsset::GetNumImages>),
        NORVO_ICALL_OF_AT("NorvoEngine.BillboardAsset::get_vertexCount", kBillboardRendererUnit,
                          Get<&BillboardAsset::GetNumVertices>),
        NORVO_ICALL_OF_AT("NorvoEngine.BillboardAsset::get_indexCount", kBillboardRendererUnit,
                          Get<&BillboardAsset::GetNumIndices>),
        NORVO_ICALL("NorvoEngine.BillboardAsset::get_material", BillboardAsset_Get_Custom_PropMaterial),
        NORVO_ICALL("NorvoEngine.BillboardAsset::set_material", BillboardAsset_Set_Custom_PropMaterial),
        NORVO_ICALL("NorvoEngine.BillboardAsset::MakeRenderMesh", BillboardAsset_CUSTOM_MakeRenderMesh),
        NORVO_ICALL("NorvoEngine.BillboardAsset::MakeMaterialProperties", BillboardAsset_CUSTOM_MakeMaterialProperties),
        NORVO_ICALL("NorvoEngine.BillboardAsset::MakePreviewMesh", BillboardAsset_CUSTOM_MakePreviewMesh),
        NORVO_ICALL("NorvoEngine.BillboardRenderer::get_billboard", BillboardRenderer_Get_Custom_PropBillboard),
        NORVO_ICALL("NorvoEngine.BillboardRenderer::set_billboard", BillboardRenderer_Set_Custom_PropBillboard),
    };
    RegisterICalls(calls);
}
