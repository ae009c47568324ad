/*
 * Turns a terrain's detail coverage into mesh draws for one camera per Render call. Render works
 * out a window of patches, GrabCachedPatch finds or builds a mesh for a patch and mode,
 * UpdateVisibility flags it, and SubmitMode queues a draw for each flagged mesh. These steps share
 * m_PatchCache, whose keys depend on m_PatchCount, so a changed patch count empties the cache
 * before new keys are made. Grabs stamp entries with m_FrameCounter, and a collecting Render ends
 * by dropping entries with an older stamp. The reload methods just drop meshes; a later Render
 * builds them again.
 */
#include "Runtime/Terrain/DetailRenderer.h"

#include "Runtime/Allocator/MemoryPoolNodeAllocator.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Geometry/PlaneCulling.h"
#include "Runtime/Geometry/ProjectionPlanes.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainTextures.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace
{
    typedef Prismal::FastPropertyName Name;
    // Indexed by render mode, so the order has to match the mode numbers: the constructor looks up
    // entry N for the material of mode N.
    const char* const kModeShaderNames[DetailRenderer::kModeCount] = {"Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
                                                                      "Hidden/TerrainEngine/Details/Vertexlit",
                                                                      "Hidden/TerrainEngine/Details/WavingDoublePass"};

    struct DetailNames
    {
        Name mainTex = Prismal::MakeFastPropertyName("_MainTex");
        Name cutoff = Prismal::MakeFastPropertyName("_Cutoff");
        Name maxDistanceSqr = Prismal::MakeFastPropertyName("_maxDistanceSqr");
        Name cameraPosition = Prismal::MakeFastPropertyName("_CameraPosition");
        Name waveAndDistance = Prismal::MakeFastPropertyName("_WaveAndDistance");
        Name wavingTint = Prismal::MakeFastPropertyName("_WavingTint");
        Name cameraRight = Prismal::MakeFastPropertyName("_CameraRight");
        Name cameraUp = Prismal::MakeFastPropertyName("_CameraUp");
    };

    // The names are made on the first call and shared by every renderer after that, so drawing
    // does no string lookups.
    const DetailNames& DetailPropertyNames()
    {
        static const DetailNames names;
        return names;
    }

    // Rounds down: a negative value moves just below the next integer down
    // before it is truncated.
    int FloorToPatch(float value)
    {
        // Far cameras (and NaN) stay within what an int holds.
        value = value > -1.0e6f ? std::min(value, 1.0e6f) : -1.0e6f;
        // For example -0.25 becomes about -1.25 and truncates to -1, where plain truncation would
        // give 0 and pull a camera outside the terrain one patch inwards.
        if (value < 0.0f)
            value += -0.99999994f;
        return int(value);
    }

    // Needs a count of at least 1, since std::clamp requires its low bound not to exceed the high
    // one. Render returns on a count of 0 before it gets here.
    int ClampPatch(int value, int count)
    {
        return std::clamp(value, 0, count - 1);
    }

    // Vectors of length 0.00001 or less come back as zero instead of being divided by a length
    // near zero.
    Vector3f NormalizedOrZero(const Vector3f& v)
    {
        const float length = Magnitude(v);
        return length > 0.00001f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
    }

    // Leaves the entry in its map but marks it unbuilt, so a later GrabCachedPatch would build it
    // anew. Callers that want the entry gone erase it themselves.
    void DestroyMesh(DetailPatchRender& entry)
    {
        if (entry.mesh != nullptr)
            DestroySingleObject(entry.mesh);
        entry.mesh = nullptr;
        entry.built = false;
    }
}

// Defined here so that the header needs neither the map nor its allocator. Each mode has its own
// map, keyed by patchX + patchY * m_PatchCount, which gives patch (3, 2) of an 8-wide layout the
// key 19. Keys are unique only within one patch count.
struct DetailRenderer::PatchCaches
{
    typedef std::map<uint32_t, DetailPatchRender, std::less<uint32_t>,
                     MemoryPoolNodeAllocator<std::pair<const uint32_t, DetailPatchRender> > >
        Map;
    Map modes[kModeCount];
};

// Makes one material per mode. A mode for which neither its own shader nor "Diffuse" is found
// keeps a null material, which the rest of the class tests for and skips. The missing flag gathers
// the failures of the whole loop into a single message.
DetailRenderer::DetailRenderer(PPtr<TerrainData> terrainData, const Vector3f& terrainPosition)
    : m_TerrainDataRef(terrainData), m_PatchCache(new PatchCaches), m_TerrainPosition(terrainPosition)
{
    ScriptMapper* shaders = GetScriptMapperPtr();
    bool missing = false;
    for (int mode = 0; mode < kModeCount; ++mode)
    {
        Shader* shader = shaders != nullptr ? shaders->FindShader(kModeShaderNames[mode]) : nullptr;
        if (shader == nullptr)
        {
            shader = shaders != nullptr ? shaders->FindShader("Diffuse") : nullptr;
            missing = true;
        }
        if (shader == nullptr)
            continue;
        m_ModeMaterials[mode] = Norvo::Material::CreateMaterial(*shader, TerrainTextures::kHideAndDontSave, false);
        if (m_ModeMaterials[mode] != nullptr)
            m_ModeMaterials[mode]->SetFloat(DetailPropertyNames().cutoff, 0.375f);
    }
    if (missing)
        ErrorString("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in Graphics settings.");
}

DetailRenderer::~DetailRenderer()
{
    Cleanup();
}

// Clears the pointers as it destroys, so running it by hand and again from the destructor destroys
// nothing twice. The map entries stay, without meshes, and with null materials SubmitMode returns
// early for each mode.
void DetailRenderer::Cleanup()
{
    for (int mode = 0; mode < kModeCount; ++mode)
    {
        if (m_ModeMaterials[mode] != nullptr)
            DestroySingleObject(m_ModeMaterials[mode]);
        m_ModeMaterials[mode] = nullptr;
        for (auto& entry : m_PatchCache->modes[mode])
            DestroyMesh(entry.second);
    }
}

// Counts the request even when nothing is cached. The materials and m_PatchCount stay as they are.
void DetailRenderer::ReloadAllDetails()
{
    ++m_FullReloads;
    DropCachedPatches();
}

void DetailRenderer::DropCachedPatches()
{
    for (PatchCaches::Map& map : m_PatchCache->modes)
    {
        for (auto& entry : map)
            DestroyMesh(entry.second);
        map.clear();
    }
}

// Has to run while the database still has its patches marked dirty, because the marks are the only
// record of what was written. It reads them without clearing them, and does nothing but count when
// the terrain data is gone.
void DetailRenderer::ReloadDirtyDetails()
{
    ++m_DirtyReloads;
    TerrainData* data = m_TerrainDataRef;
    if (data == nullptr)
        return;
    const DetailDatabase& details = data->GetDetailDatabase();
    const int count = details.GetPatchCount();
    for (PatchCaches::Map& map : m_PatchCache->modes)
    {
        for (auto it = map.begin(); it != map.end();)
        {
            DetailPatchRender& entry = it->second;
            // Entries of another patch layout are as stale as dirty ones.
            const bool inside = entry.patchX < count && entry.patchY < count && count == m_PatchCount;
            if (!inside || details.IsPatchDirty(entry.patchX, entry.patchY))
            {
                DestroyMesh(entry);
                // Erasing invalidates the iterator, so the loop goes on from the one erase
                // returns.
                it = map.erase(it);
            }
            else
                ++it;
        }
    }
}

// For example 0x00050003 sets baked index 3 and realtime index 5.
void DetailRenderer::SetLightmapIndices(uint32_t indices)
{
    m_StaticLightmapIndex = uint16_t(indices & 0xFFFFu);
    m_DynamicLightmapIndex = uint16_t(indices >> 16);
}

void DetailRenderer::SetLightmapScaleOffset(int type, const Vector4f& scaleOffset)
{
    (type != 0 ? m_DynamicLightmapST : m_StaticLightmapST) = scaleOffset;
}

// Entries without a mesh count too; a mode out of range gives 0.
size_t DetailRenderer::GetCachedPatchCount(int mode) const
{
    return mode >= 0 && mode < kModeCount ? m_PatchCache->modes[mode].size() : 0;
}

// The key uses the patch count of the last layout rendered, so patchX has to lie below it: with 8
// columns, (8, 0) would give the same key as (0, 1). The pointer is good until the entry is erased
// by a reload, a layout change or a collecting Render.
const DetailPatchRender* DetailRenderer::FindCachedPatch(int mode, int patchX, int patchY) const
{
    if (mode < 0 || mode >= kModeCount)
        return nullptr;
    const PatchCaches::Map& map = m_PatchCache->modes[mode];
    auto found = map.find(uint32_t(patchX + patchY * m_PatchCount));
    return found != map.end() ? &found->second : nullptr;
}

// Works in patch units. With 64 patches over 1000 units, a camera at 500 gives 32.5, so column 32,
// and a distance of 80 gives ceil(5.12) + 1 = 7, so columns 25 to 39. The extra patch in the
// radius makes up for the rounding of the centre. Both horizontal terrain sizes must be above
// zero, as they are divisors; the camera's height plays no part.
DetailPatchWindow DetailRenderer::ComputePatchWindow(const Vector3f& relativeCamera, const Vector3f& terrainSize, int patchCount,
                                                     float distance)
{
    const float c = float(patchCount);
    const int cx = FloorToPatch(relativeCamera.x * c / terrainSize.x + 0.5f);
    const int cz = FloorToPatch(relativeCamera.z * c / terrainSize.z + 0.5f);
    const int rx = FloorToPatch(std::ceil(c * distance / terrainSize.x) + 1.0f);
    const int rz = FloorToPatch(std::ceil(c * distance / terrainSize.z) + 1.0f);
    return {ClampPatch(cx - rx, patchCount), ClampPatch(cx + rx, patchCount), ClampPatch(cz - rz, patchCount),
            ClampPatch(cz + rz, patchCount)};
}

// Returns the entry of a patch and mode, creating it on first use. The density matters only when a
// mesh is built: a cached mesh keeps the density it was made with until it is dropped.
DetailPatchRender& DetailRenderer::GrabCachedPatch(int patchX, int patchY, int mode, float density)
{
    DetailPatchRender& entry = m_PatchCache->modes[mode][uint32_t(patchX + patchY * m_PatchCount)];
    // The built flag, not the mesh pointer, decides. A patch without instances of the mode ends up
    // built with a null mesh and is not tried again on each frame.
    if (!entry.built)
    {
        TerrainData* data = m_TerrainDataRef;
        entry.mesh = data != nullptr ? data->GetDetailDatabase().BuildMesh(patchX, patchY, m_TerrainSize, mode, density) : nullptr;
        entry.hasNoMesh = entry.mesh == nullptr;
        entry.patchX = patchX;
        entry.patchY = patchY;
        entry.built = true;
    }
    // Stamped on every grab, cached or new; the collecting pass in Render keeps an entry by this
    // stamp.
    entry.lastUsedFrame = m_FrameCounter;
    return entry;
}

// The planes must be the kPlaneFrustumNum planes that Render extracts. They are in world space
// while the mesh bounds and relativeCamera are relative to the terrain, so the distance test uses
// the local box and the frustum test a box moved by the terrain position. A box exactly at the
// limit still counts as near enough.
void DetailRenderer::UpdateVisibility(DetailPatchRender& entry, const Vector3f& relativeCamera, float distanceSqr,
                                      const void* planes)
{
    if (entry.mesh == nullptr)
    {
        entry.visibleThisFrame = false;
        return;
    }
    const AABB& local = entry.mesh->GetLocalAABB();
    const AABB world(local.GetCenter() + m_TerrainPosition, local.GetExtent());
    entry.visibleThisFrame = !(CalculateSqrDistance(relativeCamera, local) > distanceSqr) &&
                             IntersectAABBFrustumFull(world, static_cast<const Plane*>(planes));
}

void DetailRenderer::Render(Camera& camera, float distance, int layer, float density, bool collect)
{
    // Written so that NaN fails the comparison and becomes 0, as negative values do.
    density = density > 0.0f ? std::min(density, 1.0f) : 0.0f;
    TerrainData* data = m_TerrainDataRef;
    if (data == nullptr)
        return;
    DetailDatabase& details = data->GetDetailDatabase();
    // The wave phase moves only while the world plays, and does so ahead of the patch checks, so
    // it advances even for a terrain with nothing to draw.
    if (IsWorldPlaying())
        m_WaveTime += GetTimeManager().GetDeltaTime() * details.GetWavingGrassStrength() * 0.05f;
    // Raised before any patch is grabbed: the grabs below store this number and the collecting
    // pass compares against it.
    ++m_FrameCounter;
    // Refreshed before the window is computed and meshes are built, since GrabCachedPatch passes
    // this member to BuildMesh.
    m_TerrainSize = data->GetHeightmap().GetSize();

    const int count = details.GetPatchCount();
    // ComputePatchWindow divides by both sizes and clamps to count - 1, so zero, negative or NaN
    // sizes and an empty layout stop here.
    if (count == 0 || !(m_TerrainSize.x > 0.0f && m_TerrainSize.z > 0.0f))
        return;
    // Keys and patch coordinates belong to one layout.
    if (count != m_PatchCount)
    {
        DropCachedPatches();
        m_PatchCount = count;
    }

    // Comes before the atlas is fetched and before any mesh is built from the prototypes.
    details.UpdateDetailPrototypesIfDirty();
    for (Norvo::Material* material : m_ModeMaterials)
        if (material != nullptr && material->HasProperty(DetailPropertyNames().mainTex))
            material->SetTexture(DetailPropertyNames().mainTex, details.GetDetailAtlas());

    const Vector3f relative = camera.GetPosition() - m_TerrainPosition;
    const DetailPatchWindow window = ComputePatchWindow(relative, m_TerrainSize, count, distance);
    const float distanceSqr = distance * distance;
    Plane planes[kPlaneFrustumNum];
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), planes);
    Shader* billboardShader = m_ModeMaterials[kDetailBillboard] != nullptr ? m_ModeMaterials[kDetailBillboard]->GetShader() : nullptr;
    // Without a supported billboard shader the loop starts at mode 1, so no billboard entries are
    // grabbed. This relies on the billboard being mode 0.
    const int firstMode = billboardShader != nullptr && billboardShader->IsSupported() ? 0 : 1;

    // Without collecting, every patch of the terrain is built and kept; only
    // those of the window are tested.
    const int rowBegin = collect ? window.minZ : 0, rowEnd = collect ? window.maxZ : count - 1;
    const int columnBegin = collect ? window.minX : 0, columnEnd = collect ? window.maxX : count - 1;
    for (int z = rowBegin; z <= rowEnd; ++z)
    {
        for (int x = columnBegin; x <= columnEnd; ++x)
        {
            // Empty patches get no entry at all, which also means that a collecting call drops an
            // entry whose patch has become empty.
            if (details.IsPatchEmpty(x, z))
                continue;
            const bool inWindow = x >= window.minX && x <= window.maxX && z >= window.minZ && z <= window.maxZ;
            for (int mode = firstMode; mode < kModeCount; ++mode)
            {
                DetailPatchRender& entry = GrabCachedPatch(x, z, mode, density);
                if (inWindow)
                    UpdateVisibility(entry, relative, distanceSqr, planes);
                else
                    entry.visibleThisFrame = false;
            }
        }
    }

    // Both axes stay zero when the camera has no transform.
    Vector3f right(0.0f, 0.0f, 0.0f), up(0.0f, 0.0f, 0.0f);
    Norvo::GameObject* cameraObject = camera.GetGameObjectPtr();
    if (Transform* transform = cameraObject != nullptr ? cameraObject->GetTransformPtr() : nullptr)
    {
        // World up projected into the camera's x-y plane, back in world space.
        Vector3f localUp = transform->InverseTransformDirection(Vector3f(0.0f, 1.0f, 0.0f));
        // Dropping z leaves the part of world up that lies in the view plane. For a level camera
        // that is (0, 1, 0); looking straight down leaves next to nothing, and NormalizedOrZero
        // then makes both axes zero.
        localUp.z = 0.0f;
        up = NormalizedOrZero(transform->TransformDirection(localUp));
        // For an unrotated camera this is (0, 0, -1) x (0, 1, 0) = (1, 0, 0). Swapping the
        // operands would mirror the billboards' right axis.
        right = NormalizedOrZero(Cross(transform->TransformDirection(Vector3f(0.0f, 0.0f, -1.0f)), up));
    }
    for (int mode = 0; mode < kModeCount; ++mode)
        SubmitMode(camera, mode, layer, distance, relative, right, up);

    if (collect)
    {
        for (PatchCaches::Map& map : m_PatchCache->modes)
        {
            for (auto it = map.begin(); it != map.end();)
            {
                // An older stamp means that this call did not grab the entry, because its patch is
                // outside the window, is empty, or its mode was skipped.
                if (it->second.lastUsedFrame < m_FrameCounter)
                {
                    DestroyMesh(it->second);
                    it = map.erase(it);
                }
                else
                    ++it;
            }
        }
    }
}

// Queues one draw per visible mesh of a mode. Render calls it after the visibility flags are set
// and has already checked the terrain data, which is used here without a null test.
void DetailRenderer::SubmitMode(Camera& camera, int mode, int layer, float distance, const Vector3f& relativeCamera,
                                const Vector3f& right, const Vector3f& up)
{
    Norvo::Material* material = m_ModeMaterials[mode];
    const PatchCaches::Map& map = m_PatchCache->modes[mode];
    if (material == nullptr || map.empty())
        return;
    TerrainData* data = m_TerrainDataRef;
    const DetailDatabase& details = data->GetDetailDatabase();
    const float distanceSqr = distance * distance;
    const DetailNames& names = DetailPropertyNames();

    // One sheet serves the whole mode, since its values are the same for each patch; every draw
    // then takes its values from it.
    ShaderPropertySheet sheet(kMemTempAlloc);
    sheet.ReservePropertyCount(6);
    sheet.SetFloat(names.maxDistanceSqr, distanceSqr);
    // The w component carries the inverse of the squared distance, 0.01 for a distance of 10.
    sheet.SetVector(names.cameraPosition, Vector4f(relativeCamera.x, relativeCamera.y, relativeCamera.z, 1.0f / distanceSqr));
    // Vertex-lit meshes do not wave.
    const float amount = mode == kDetailMeshLit ? 0.0f : details.GetWavingGrassAmount() * 6.0f;
    // Packs phase, speed, amount and squared distance, in that order. A speed of 0.25 is sent as
    // 0.1, and an amount of 0.5 as 3.
    sheet.SetVector(names.waveAndDistance, Vector4f(m_WaveTime, details.GetWavingGrassSpeed() * 0.4f, amount, distanceSqr));
    ColorRGBAf tint = details.GetWavingGrassTint();
    if (GetActiveColorSpace() == kColorSpaceLinear)
        tint = GammaToLinearSpace(tint);
    sheet.SetVector(names.wavingTint, Vector4f(tint.r, tint.g, tint.b, tint.a));
    sheet.SetVector(names.cameraRight, Vector4f(right.x, right.y, right.z, 0.0f));
    sheet.SetVector(names.cameraUp, Vector4f(up.x, up.y, up.z, 0.0f));
    // Comes after the last value is set, so that the hash covers all six properties.
    sheet.ComputeHash();

    // The patch meshes are built relative to the terrain, so a plain translation puts them in the
    // world.
    Matrix4x4f matrix;
    matrix.SetTranslate(m_TerrainPosition);
    // Turns the 16-bit "none" value into the -1 used for the draw; a plain widening would pass
    // 65535 as if it were a real index.
    const int bakedIndex = m_StaticLightmapIndex == 0xFFFF ? -1 : int(m_StaticLightmapIndex);
    const int realtimeIndex = m_DynamicLightmapIndex == 0xFFFF ? -1 : int(m_DynamicLightmapIndex);
    for (const auto& item : map)
    {
        const DetailPatchRender& entry = item.second;
        if (!entry.visibleThisFrame || entry.mesh == nullptr)
            continue;
        MeshIntermediateRenderer* renderer = AddMeshIntermediateRenderer(matrix, entry.mesh, PPtr<Norvo::Material>(material), layer,
                                                                         kShadowCastingOff, true, 0, &camera);
        if (renderer == nullptr)
            continue;
        renderer->CopyCustomPropertiesFrom(sheet);
        renderer->SetLightmapIndexIntNoDirty(bakedIndex, kStaticLightmap);
        renderer->SetLightmapSTNoDirty(m_StaticLightmapST, kStaticLightmap);
        renderer->SetLightmapIndexIntNoDirty(realtimeIndex, kDynamicLightmap);
        renderer->SetLightmapSTNoDirty(m_DynamicLightmapST, kDynamicLightmap);
    }
}
