/*
 * Implements the terrain component, which owns two kinds of derived state: the splat materials,
 * made once the terrain is registered and has data, and one set of renderers per camera, made on
 * demand by GetRenderer. Changes to the data arrive through the hooks as flags; OnTerrainChanged
 * acts on some at once and collects the others until FlushDirty. Lightmap setters push their
 * values to the existing sets, and GetRenderer gives the same values to new ones. Flush drops the
 * sets, and the next GetRenderer call with create set rebuilds them from the current data.
 */
#include "Runtime/Terrain/Terrain.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Runtime/Terrain/SplatMaterials.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cstring>

namespace
{
    // The indices are stored in 16 bits. 65535 is taken as the mark for no lightmap, which leaves
    // 65534 as the highest real index.
    const int kLastLightmapIndex = 65534;
    const uint16_t kNoLightmapIndex = 0xFFFF;
    const TransferMetaFlags kLightmapMetaFlags = TransferMetaFlags(0x800001);

    // Each list is in the order SplatMaterials reads: first pass, add pass, base map.
    // SplatMaterials keeps the pointer and compares it by address, so these have to stay static
    // arrays.
    const char* kStandardShaders[] = {"Nature/Terrain/Standard", "Hidden/TerrainEngine/Splatmap/Standard-AddPass", "Diffuse"};
    const char* kDiffuseShaders[] = {"Nature/Terrain/Diffuse", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass", "Diffuse"};
    const char* kSpecularShaders[] = {"Nature/Terrain/Specular", "Hidden/TerrainEngine/Splatmap/Specular-AddPass",
                                      "Hidden/TerrainEngine/Splatmap/Specular-Base"};

    // Null for a component of another class, which makes the hooks below ignore it.
    Terrain* AsTerrain(Norvo::Component& component)
    {
        return dynamic_cast<Terrain*>(&component);
    }

    void OnTerrainChangedHook(Norvo::Component& component, int flags)
    {
        if (Terrain* terrain = AsTerrain(component))
            terrain->OnTerrainChanged(flags);
    }

    void OnTreeUpdatedHook(Norvo::Component& component, int treeIndex)
    {
        if (Terrain* terrain = AsTerrain(component))
            terrain->OnTreeUpdated(treeIndex);
    }

    void OnSetLightmapIndex(Norvo::Component& component, int index, int type)
    {
        if (Terrain* terrain = AsTerrain(component))
            terrain->SetLightmapIndex(index, type);
    }

    // Without a time manager the frame is 0, so sets made and checked in that state have an age of
    // 0 and are collected only when their camera is gone.
    uint32_t CurrentFrame()
    {
        const TimeManager* time = GetTimeManagerPtr();
        return time != nullptr ? uint32_t(time->GetFrameCount()) : 0u;
    }

    // Exact comparison, component by component. A vector with NaN differs from itself, so setting
    // it again is treated as a change.
    bool SameVector(const Vector4f& a, const Vector4f& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }
}

// Lets code that knows only a component reach the terrain. The table holds plain function pointers
// and is constant-initialised, so it is filled before any dynamic initialisation runs.
constinit HookSlot<TerrainUserHooks> gTerrainUserHooks(TerrainUserHooks{.onTerrainChanged = &OnTerrainChangedHook,
                                                                        .onTreeUpdated = &OnTreeUpdatedHook,
                                                                        .setLightmapIndex = &OnSetLightmapIndex});

Terrain::Terrain(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode), m_Renderers(kMemTerrain) {}

Terrain::~Terrain()
{
    // Normally emptied by RemoveFromManager already.
    Flush();
    delete m_SplatMaterials;
}

// Sets the serialized settings to their defaults. The references to the terrain data and the
// material template are not touched.
void Terrain::SetDefaults()
{
    m_HeightmapPixelError = 5.0f;
    m_HeightmapMaximumLOD = 0;
    m_SplatMapDistance = 1000.0f;
    m_TreeDistance = 5000.0f;
    m_TreeBillboardDistance = 50.0f;
    m_TreeCrossFadeLength = 5.0f;
    m_TreeMaximumFullLODCount = 50;
    m_DetailObjectDistance = 80.0f;
    m_DetailObjectDensity = 1.0f;
    m_CastShadows = true;
    m_DrawHeightmap = true;
    m_DrawTreesAndFoliage = true;
    m_CollectDetailPatches = true;
    m_ReflectionProbeUsage = 1;
    m_MaterialType = kBuiltInStandard;
    m_LegacySpecular = ColorRGBA32(127, 127, 127, 255);
    m_LegacyShininess = 0.078125f;
    // Scale in x and y, offset in z and w: (1, 1, 0, 0) leaves the lightmap coordinates as they
    // are.
    m_LightmapTilingOffset = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    m_LightmapTilingOffsetDynamic = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    m_LightmapIndex = kNoLightmapIndex;
    m_LightmapIndexDynamic = kNoLightmapIndex;
    m_DynamicUVST = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    m_ChunkDynamicUVST = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    m_BakeLightProbesForTrees = true;
    std::fill(std::begin(m_Neighbors), std::end(m_Neighbors), 0);
    m_EditorRenderFlags = kRenderAll;
}

void Terrain::Reset()
{
    Super::Reset();
    SetDefaults();
    DestroyProxyMesh();
}

void Terrain::SmartReset()
{
    Super::SmartReset();
    SetDefaults();
    DestroyProxyMesh();
}

void Terrain::MainThreadCleanup()
{
    DestroyProxyMesh();
    Super::MainThreadCleanup();
}

// The mesh is held by instance ID, not by pointer. If it was already destroyed elsewhere, the
// lookup gives null and only the ID is cleared.
void Terrain::DestroyProxyMesh()
{
    if (Object* mesh = m_ProxyMesh != 0 ? Object::IDToPointer(m_ProxyMesh) : nullptr)
        DestroySingleObject(mesh);
    m_ProxyMesh = 0;
}

// Returns the proxy mesh, creating it on the first call or when the earlier one no longer exists.
// It is a flat square of one unit in x and z, independent of the terrain's size. The terrain
// destroys it on reset and cleanup.
Mesh* Terrain::GetEnlightenProxyMesh()
{
    if (Mesh* existing = m_ProxyMesh != 0 ? dynamic_cast<Mesh*>(Object::IDToPointer(m_ProxyMesh)) : nullptr)
        return existing;
    Mesh* mesh = CreateObjectFromCode<Mesh>(kAwakeCreatedByCode, kMemBaseObject);
    if (mesh == nullptr)
        return nullptr;
    mesh->SetHideFlags(61);
    const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1)};
    const Vector2f uvs[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1), Vector2f(1, 1)};
    // Two triangles that share the edge from corner 1 to corner 2 and wind the same way.
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    mesh->SetVertices(positions, 4);
    mesh->SetUv(0, uvs, 4);
    mesh->SetIndicesComplex(indices, 6, 0, kPrimitiveTriangles, Mesh::kIndicesFrom16Bit);
    m_ProxyMesh = mesh->GetInstanceID();
    return mesh;
}

TerrainData* Terrain::GetTerrainData() const
{
    return m_TerrainData;
}

void Terrain::RemoveUserFrom(TerrainData* data)
{
    if (data != nullptr)
        data->RemoveUser(GetGameObjectPtr());
}

// Swaps the asset. While registered, the terrain is also a user of its data, so the old asset
// loses it and the new one gains it; an unregistered terrain leaves that to AddToManager.
void Terrain::SetTerrainData(PPtr<TerrainData> data)
{
    if (data == m_TerrainData)
        return;
    if (m_Registered)
    {
        // Has to happen before m_TerrainData is overwritten, as GetTerrainData still returns the
        // old asset here.
        RemoveUserFrom(GetTerrainData());
        if (TerrainData* added = data)
            added->AddUser(GetGameObjectPtr());
        if (m_SplatMaterials != nullptr)
            m_SplatMaterials->SetTerrainData(data);
    }
    m_TerrainData = data;
    // For a terrain that was registered without data and so has no materials yet. It comes after
    // the assignment because CreateSplatMaterials reads m_TerrainData; if there are materials
    // already, the call does nothing.
    if (m_Registered && GetTerrainData() != nullptr)
        CreateSplatMaterials();
    // The renderer sets were built for the old asset and cannot be carried over.
    Flush();
}

// Falls back to the origin when there is no game object or no transform.
Vector3f Terrain::GetPosition() const
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

// Moves the heightmap's bounds by the terrain's position; rotation and scale are not applied.
// Without data the result is a box of no size at the position.
AABB Terrain::GetWorldAABB() const
{
    TerrainData* data = GetTerrainData();
    const Vector3f position = GetPosition();
    if (data == nullptr)
        return AABB(position, Vector3f(0.0f, 0.0f, 0.0f));
    const AABB local = data->GetHeightmap().GetBounds();
    return AABB(local.GetCenter() + position, local.GetExtent());
}

const char** Terrain::GetDefaultShaderNames(int materialType)
{
    switch (materialType)
    {
        case kBuiltInStandard: return kStandardShaders;
        case kBuiltInLegacySpecular: return kSpecularShaders;
        // Custom materials also end up here. Their template's shader comes first, and these names
        // only fill the roles it leaves open.
        default: return kDiffuseShaders;
    }
}

// Marks the terrain as registered even if no manager is installed, since the flag also steers
// SetTerrainData. Materials are made here only when there is data.
void Terrain::AddToManager()
{
    if (TerrainManager* manager = TerrainManager::GetInstalled())
        manager->AddTerrain(this);
    m_Registered = true;
    if (TerrainData* data = GetTerrainData())
    {
        CreateSplatMaterials();
        data->AddUser(GetGameObjectPtr());
    }
}

void Terrain::CreateSplatMaterials()
{
    // Made once there is data: a terrain without any draws nothing and
    // looks up no shaders.
    if (m_SplatMaterials != nullptr)
        return;
    // The template counts only for the custom type. For the built-in types it stays stored in
    // m_MaterialTemplate but is not handed on.
    const PPtr<Norvo::Material> chosen = m_MaterialType == kCustom ? m_MaterialTemplate : PPtr<Norvo::Material>();
    m_SplatMaterials = new SplatMaterials(m_TerrainData, chosen, GetDefaultShaderNames(m_MaterialType), m_LegacySpecular,
                                          m_LegacyShininess);
}

// Undoes AddToManager. The flag is cleared, the data forgets this user, and the materials and
// renderer sets are freed. Adding the terrain again builds them anew.
void Terrain::RemoveFromManager()
{
    if (TerrainManager* manager = TerrainManager::GetInstalled())
        manager->RemoveTerrain(this);
    m_Registered = false;
    RemoveUserFrom(GetTerrainData());
    delete m_SplatMaterials;
    m_SplatMaterials = nullptr;
    Flush();
}

// Passes the current type and template on to existing materials. If there are none yet, nothing is
// lost: CreateSplatMaterials reads the same fields later. SplatMaterials ignores a choice that
// comes out the same, such as a new template while a built-in type is selected.
void Terrain::ApplyMaterialChoice()
{
    if (m_SplatMaterials == nullptr)
        return;
    const PPtr<Norvo::Material> chosen = m_MaterialType == kCustom ? m_MaterialTemplate : PPtr<Norvo::Material>();
    m_SplatMaterials->SetTemplateMaterial(chosen, GetDefaultShaderNames(m_MaterialType));
}

void Terrain::SetMaterialType(int type)
{
    if (type == m_MaterialType)
        return;
    m_MaterialType = type;
    ApplyMaterialChoice();
}

void Terrain::SetMaterialTemplate(PPtr<Norvo::Material> material)
{
    if (material == m_MaterialTemplate)
        return;
    m_MaterialTemplate = material;
    ApplyMaterialChoice();
}

void Terrain::SetLegacySpecular(const ColorRGBA32& color)
{
    if (color == m_LegacySpecular)
        return;
    m_LegacySpecular = color;
    if (m_SplatMaterials != nullptr)
        m_SplatMaterials->SetSpecular(m_LegacySpecular, m_LegacyShininess);
}

void Terrain::SetLegacyShininess(float shininess)
{
    if (shininess == m_LegacyShininess)
        return;
    m_LegacyShininess = shininess;
    if (m_SplatMaterials != nullptr)
        m_SplatMaterials->SetSpecular(m_LegacySpecular, m_LegacyShininess);
}

void Terrain::GetMaterials(dynamic_array<Norvo::Material*>& out) const
{
    if (m_SplatMaterials != nullptr)
        m_SplatMaterials->GetMaterials(out);
}

Norvo::Material* Terrain::TryGetSplatBaseMaterial() const
{
    return m_SplatMaterials != nullptr ? m_SplatMaterials->GetSplatBaseMaterial() : nullptr;
}

// Clamps to 0 to 1 before comparing, so setting 1.7 on a density of 1 is no change. A real change
// rebuilds the details of each set.
void Terrain::SetDetailObjectDensity(float density)
{
    // Written so that NaN counts as 0.
    density = density >= 1.0f ? 1.0f : (density > 0.0f ? density : 0.0f);
    if (density == m_DetailObjectDensity)
        return;
    m_DetailObjectDensity = density;
    for (TerrainRendererSet& set : m_Renderers)
        if (set.details != nullptr)
            set.details->ReloadAllDetails();
}

// Finds the renderer set of a camera and notes the frame of use, which keeps
// GarbageCollectRenderers from dropping it. Null if the camera does not see the terrain's layer,
// or if there is no set and none may be made. The pointer goes into the m_Renderers array, so it
// is not to be kept across calls that add, flush or collect sets.
TerrainRendererSet* Terrain::GetRenderer(const Camera& camera, bool create)
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    const unsigned layer = gameObject != nullptr ? gameObject->GetLayer() : 0u;
    // The layer picks one bit of the mask: layer 8 tests 1 << 8 = 256. Masking with 31 keeps the
    // shift within the 32 bits.
    if ((camera.GetCullingMask() & (1u << (layer & 31))) == 0)
        return nullptr;
    const uint32_t frame = CurrentFrame();
    const int cameraID = camera.GetInstanceID();
    for (TerrainRendererSet& set : m_Renderers)
    {
        if (set.cameraInstanceID == cameraID)
        {
            set.lastUsedFrame = frame;
            return &set;
        }
    }
    // Only creation needs the data; a set that already exists was returned above.
    if (!create || GetTerrainData() == nullptr)
        return nullptr;

    TerrainRendererSet set;
    set.cameraInstanceID = cameraID;
    set.heightmap = new TerrainRenderer(GetInstanceID(), m_TerrainData, GetPosition());
    set.heightmap->SetLightmapIndices(GetLightmapIndices());
    set.heightmap->SetLightmapScaleOffset(0, m_LightmapTilingOffset);
    // Slot 0 is the static lightmap, slot 1 the dynamic one. The dynamic value is combined with
    // the dynamic UV rectangle first, just as CopyLightmapSTToSets does, so new and existing sets
    // agree.
    set.heightmap->SetLightmapScaleOffset(1, GetLightmapSTConsideringDynamicUVRect(1));
    set.trees = new TreeRenderer(GetTerrainData()->GetTreeDatabase(), GetPosition());
    set.details = new DetailRenderer(m_TerrainData, GetPosition());
    set.details->SetLightmapIndices(GetLightmapIndices());
    set.details->SetLightmapScaleOffset(0, m_LightmapTilingOffset);
    set.details->SetLightmapScaleOffset(1, GetLightmapSTConsideringDynamicUVRect(1));
    set.lastUsedFrame = frame;
    // Grows the array by a single entry at a time. The reallocation moves the sets, which is why
    // older pointers from this function do not survive it.
    if (m_Renderers.size() == m_Renderers.capacity())
        m_Renderers.reserve(m_Renderers.size() + 1);
    m_Renderers.push_back(set);
    return &m_Renderers.back();
}

// Frees the three renderers and resets the entry, so destroying it again deletes only null
// pointers. The sets hold raw pointers, and this is where they are freed.
void Terrain::DestroySet(TerrainRendererSet& set)
{
    delete set.heightmap;
    delete set.trees;
    delete set.details;
    set = TerrainRendererSet();
}

// Drops all renderer sets and the array's memory. Pending changes are left alone.
void Terrain::Flush()
{
    for (TerrainRendererSet& set : m_Renderers)
        DestroySet(set);
    m_Renderers.clear_and_free();
}

// Drops the sets whose camera no longer exists or has not asked for them for more than
// kRendererSetFrameLimit frames. The kept ones move to the front in their old order.
void Terrain::GarbageCollectRenderers()
{
    const uint32_t frame = CurrentFrame();
    size_t kept = 0;
    for (size_t i = 0; i < m_Renderers.size(); ++i)
    {
        TerrainRendererSet& set = m_Renderers[i];
        const bool cameraGone = dynamic_cast<Camera*>(Object::IDToPointer(set.cameraInstanceID)) == nullptr;
        // The unsigned difference stays right when the frame counter wraps: last used at
        // 4294967294 and now at 3 gives an age of 5.
        if (cameraGone || frame - set.lastUsedFrame > uint32_t(kRendererSetFrameLimit))
        {
            DestroySet(set);
            continue;
        }
        // The write index is never ahead of the read index, so an entry is overwritten only after
        // it was moved or destroyed.
        m_Renderers[kept++] = set;
    }
    m_Renderers.resize_uninitialized(kept);
}

// Sorts a change by urgency: details are handled at once, lost prototypes or data flush the sets,
// and the rest is added to m_PendingChanges. Flags from several edits pile up there, so FlushDirty
// does each kind of reload once.
void Terrain::OnTerrainChanged(int flags)
{
    // Coverage writes mark their patches dirty; only those are rebuilt, and
    // at once, before the database clears the marks.
    if ((flags & TerrainData::kDetailLayerChanged) != 0)
        for (TerrainRendererSet& set : m_Renderers)
            if (set.details != nullptr)
                set.details->ReloadDirtyDetails();
    // New prototypes or a destroyed asset leave nothing the sets could keep
    // drawing.
    if ((flags & (TerrainData::kPrototypesChanged | TerrainData::kTerrainDataDestroyed)) != 0)
    {
        Flush();
        // The flags need not be remembered, since sets made after the flush start from the current
        // data.
        return;
    }
    m_PendingChanges |= flags;
}

void Terrain::OnTreeUpdated(int treeIndex)
{
    for (TerrainRendererSet& set : m_Renderers)
        if (set.trees != nullptr)
            set.trees->TreeUpdated(treeIndex);
}

// Applies the collected changes to each set and refreshes the materials. The flags are cleared
// only at the end, after the sets have seen them.
void Terrain::FlushDirty()
{
    // Without data the sets are dropped, so the loop below has nothing to do.
    if (GetTerrainData() == nullptr)
        Flush();
    const int pending = m_PendingChanges;
    // Details and trees stand on the ground, so new heights reload them along with the heightmap.
    for (TerrainRendererSet& set : m_Renderers)
    {
        if (set.details != nullptr && (pending & TerrainData::kHeightmapChanged) != 0)
            set.details->ReloadAllDetails();
        // A new size or new heights move every tree as moved trees do.
        if (set.trees != nullptr &&
            (pending & (TerrainData::kHeightmapChanged | TerrainData::kTreeInstancesChanged)) != 0)
            set.trees->ReloadTrees();
        if (set.heightmap == nullptr)
            continue;
        // Deferred height edits only need their error values reloaded here;
        // ApplyDelayedHeightmapModification does the rest. With both flags set, both reloads run.
        if ((pending & TerrainData::kHeightmapChangedDeferred) != 0)
            set.heightmap->ReloadPrecomputedError();
        if ((pending & TerrainData::kHeightmapChanged) != 0)
            set.heightmap->ReloadAll();
    }
    // Runs whatever the flags say. Edits to the template material set no flag and are found here
    // by its CRC.
    if (m_SplatMaterials != nullptr)
        m_SplatMaterials->UpdateMaterials();
    m_PendingChanges = 0;
}

// Type 0 is the static lightmap, other values the dynamic one. No lightmap is returned as 65535,
// not as -1.
int Terrain::GetLightmapIndex(int type) const
{
    return type != 0 ? int(m_LightmapIndexDynamic) : int(m_LightmapIndex);
}

// Stores an index from 0 to 65534. -1 means no lightmap and is silent; other values outside the
// range, such as 65535 or -2, log an error and are stored as no lightmap too.
void Terrain::SetLightmapIndex(int index, int type)
{
    uint16_t stored = kNoLightmapIndex;
    if (index >= 0 && index <= kLastLightmapIndex)
        stored = uint16_t(index);
    else if (index != -1)
        DebugStringToFile(Format("Lightmap index must be less than %d", kLastLightmapIndex + 1), 0,
                          "Runtime/Graphics/LightmapTypes.h", __LINE__, kLogModeError, GetInstanceID());
    // Comparing both indices together before and after skips the copy to the sets when the stored
    // value comes out the same.
    const uint32_t before = GetLightmapIndices();
    if (type != 0)
        m_LightmapIndexDynamic = stored;
    else
        m_LightmapIndex = stored;
    if (GetLightmapIndices() != before)
        CopyLightmapIndicesToSets();
}

// Takes both indices in one number, the static one in the low 16 bits and the dynamic one in the
// high 16. 0xFFFF0003 means static index 3 and no dynamic lightmap. The values are not
// range-checked, as each half fits its field.
void Terrain::SetLightmapIndices(uint32_t indices)
{
    if (indices == GetLightmapIndices())
        return;
    m_LightmapIndex = uint16_t(indices & 0xFFFFu);
    m_LightmapIndexDynamic = uint16_t(indices >> 16);
    CopyLightmapIndicesToSets();
}

// Goes to the heightmap and detail renderers; the tree renderers are not given lightmap values.
void Terrain::CopyLightmapIndicesToSets()
{
    for (TerrainRendererSet& set : m_Renderers)
    {
        if (set.heightmap != nullptr)
            set.heightmap->SetLightmapIndices(GetLightmapIndices());
        if (set.details != nullptr)
            set.details->SetLightmapIndices(GetLightmapIndices());
    }
}

void Terrain::SetLightmapScaleOffset(int type, const Vector4f& scaleOffset)
{
    Vector4f& stored = type != 0 ? m_LightmapTilingOffsetDynamic : m_LightmapTilingOffset;
    if (SameVector(stored, scaleOffset))
        return;
    stored = scaleOffset;
    CopyLightmapSTToSets(type);
}

// Pushes type 1 only, because the rectangle plays no part in the static lightmap. The chunk
// rectangle is just stored here and does not enter the pushed value.
void Terrain::SetDynamicUVST(const Vector4f& uvst, const Vector4f& chunkUvst)
{
    m_DynamicUVST = uvst;
    m_ChunkDynamicUVST = chunkUvst;
    CopyLightmapSTToSets(1);
}

// The dynamic scale and offset are applied after the UV rectangle, and both steps are folded into
// one. For x with l = (0.5, offset 0.25) and u = (2, offset 0.5) the result is scale 1 and offset
// 0.5 * 0.5 + 0.25 = 0.5. Check with 1: 1 * 2 + 0.5 = 2.5, then 2.5 * 0.5 + 0.25 = 1.5, the same
// as 1 * 1 + 0.5.
Vector4f Terrain::GetLightmapSTConsideringDynamicUVRect(int type) const
{
    if (type == 0)
        return m_LightmapTilingOffset;
    const Vector4f& l = m_LightmapTilingOffsetDynamic;
    const Vector4f& u = m_DynamicUVST;
    return Vector4f(l.x * u.x, l.y * u.y, l.x * u.z + l.z, l.y * u.w + l.w);
}

void Terrain::CopyLightmapSTToSets(int type)
{
    const Vector4f effective = GetLightmapSTConsideringDynamicUVRect(type);
    for (TerrainRendererSet& set : m_Renderers)
    {
        if (set.heightmap != nullptr)
            set.heightmap->SetLightmapScaleOffset(type, effective);
        if (set.details != nullptr)
            set.details->SetLightmapScaleOffset(type, effective);
    }
}

// Sets this terrain's side only; the neighbours are not told, so the caller has to set them as
// well. Null clears a side.
void Terrain::SetNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom)
{
    m_Neighbors[TerrainRenderer::kLeft] = left != nullptr ? left->GetInstanceID() : 0;
    m_Neighbors[TerrainRenderer::kRight] = right != nullptr ? right->GetInstanceID() : 0;
    m_Neighbors[TerrainRenderer::kBottom] = bottom != nullptr ? bottom->GetInstanceID() : 0;
    m_Neighbors[TerrainRenderer::kTop] = top != nullptr ? top->GetInstanceID() : 0;
}

// Neighbours are kept as instance IDs, so one that has been destroyed comes back as null and not
// as a dangling pointer. Directions outside 0 to 3 give null too.
Terrain* Terrain::GetNeighbor(int direction) const
{
    if (direction < 0 || direction > 3 || m_Neighbors[direction] == 0)
        return nullptr;
    return dynamic_cast<Terrain*>(Object::IDToPointer(m_Neighbors[direction]));
}

// Only x and z of the position matter. The height comes from the heightmap, and the terrain's own
// y is not added.
float Terrain::SampleHeight(const Vector3f& worldPosition) const
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
    {
        ErrorStringObject("Terrain has no valid TerrainData!", this);
        return 0.0f;
    }
    const Heightmap& heightmap = data->GetHeightmap();
    const Vector3f local = worldPosition - GetPosition();
    const Vector3f size = heightmap.GetSize();
    // The heightmap takes coordinates as fractions of its size. For a terrain at x = 100 that is
    // 60 wide, world x = 130 gives 30 / 60 = 0.5.
    return heightmap.GetInterpolatedHeight(local.x / size.x, local.z / size.z);
}

// Finishes height edits whose patches were left invalid. If none had to be recomputed, trees and
// renderers stay untouched.
void Terrain::ApplyDelayedHeightmapModification()
{
    TerrainData* data = GetTerrainData();
    if (data == nullptr)
        return;
    dynamic_array<int> recomputed(kMemTempAlloc);
    data->GetHeightmap().RecomputeInvalidPatches(recomputed);
    if (recomputed.empty())
        return;
    // Tree positions depend on the heights, so they follow as soon as the patches are up to date.
    data->GetTreeDatabase().RecalculateTreePositions();
    for (TerrainRendererSet& set : m_Renderers)
    {
        if (set.heightmap != nullptr)
        {
            set.heightmap->ReloadPrecomputedError();
            set.heightmap->ReloadBounds();
        }
        if (set.details != nullptr)
            set.details->ReloadAllDetails();
    }
}

bool Terrain::AddTreeInstance(const TreeInstance& instance)
{
    TerrainData* data = GetTerrainData();
    return data != nullptr && data->GetTreeDatabase().AddTree(instance);
}

// Returns the number the tree database reports, or 0 without terrain data.
int Terrain::RemoveTrees(const Vector2f& position, float radius, int prototypeIndex)
{
    TerrainData* data = GetTerrainData();
    return data != nullptr ? data->GetTreeDatabase().RemoveTrees(position, radius, prototypeIndex) : 0;
}

void Terrain::RegisterClass()
{
    RegisterObjectClass<Terrain>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(Terrain)

template<class TransferFunction>
void Terrain::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    const bool reading = transfer.IsReading();

    // References go through a local copy, so that the member still holds the old value when the
    // setter compares the two. Remapping only replaces the reference, while reading goes through
    // SetTerrainData, which also moves the user entry and drops the renderers. Data without the
    // field leaves the terrain data as it was.
    PPtr<TerrainData> data = m_TerrainData;
    transfer.Transfer(data, "m_TerrainData");
    if (transfer.IsRemapPPtrTransfer())
        m_TerrainData = data;
    else if (reading && transfer.DidReadLastProperty())
        SetTerrainData(data);

    transfer.Transfer(m_TreeDistance, "m_TreeDistance");
    transfer.Transfer(m_TreeBillboardDistance, "m_TreeBillboardDistance");
    transfer.Transfer(m_TreeCrossFadeLength, "m_TreeCrossFadeLength");
    transfer.Transfer(m_TreeMaximumFullLODCount, "m_TreeMaximumFullLODCount");
    transfer.Transfer(m_DetailObjectDistance, "m_DetailObjectDistance");
    transfer.Transfer(m_DetailObjectDensity, "m_DetailObjectDensity");
    transfer.Transfer(m_HeightmapPixelError, "m_HeightmapPixelError");
    transfer.Transfer(m_SplatMapDistance, "m_SplatMapDistance");
    transfer.Transfer(m_HeightmapMaximumLOD, "m_HeightmapMaximumLOD");
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    transfer.Transfer(m_DrawHeightmap, "m_DrawHeightmap");
    transfer.Transfer(m_DrawTreesAndFoliage, "m_DrawTreesAndFoliage");
    transfer.Align();

    int probeUsage = m_ReflectionProbeUsage;
    transfer.Transfer(probeUsage, "m_ReflectionProbeUsage");
    int materialType = m_MaterialType;
    transfer.Transfer(materialType, "m_MaterialType");
    // The type is stored before the template is handled below, because SetMaterialTemplate passes
    // the current type on to the materials.
    if (reading || transfer.IsRemapPPtrTransfer())
    {
        m_ReflectionProbeUsage = probeUsage;
        m_MaterialType = materialType;
    }
    transfer.Transfer(m_LegacySpecular, "m_LegacySpecular");
    transfer.Transfer(m_LegacyShininess, "m_LegacyShininess");

    PPtr<Norvo::Material> materialTemplate = m_MaterialTemplate;
    transfer.Transfer(materialTemplate, "m_MaterialTemplate");
    if (transfer.IsRemapPPtrTransfer())
        m_MaterialTemplate = materialTemplate;
    else if (reading && materialTemplate != m_MaterialTemplate)
        SetMaterialTemplate(materialTemplate);
    // Old data chose by the template alone.
    if (reading && transfer.IsVersionSmallerOrEqual(2))
        m_MaterialType = m_MaterialTemplate.IsNull() ? kBuiltInLegacyDiffuse : kCustom;

    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", kLightmapMetaFlags);
    transfer.Transfer(m_LightmapIndexDynamic, "m_LightmapIndexDynamic", kLightmapMetaFlags);
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", kLightmapMetaFlags);
    transfer.Transfer(m_LightmapTilingOffsetDynamic, "m_LightmapTilingOffsetDynamic", kLightmapMetaFlags);
    transfer.Transfer(m_BakeLightProbesForTrees, "m_BakeLightProbesForTrees");
    transfer.Align();
    transfer.Transfer(m_DynamicUVST, "m_DynamicUVST", kLightmapMetaFlags);
    transfer.Transfer(m_ChunkDynamicUVST, "m_ChunkDynamicUVST", kLightmapMetaFlags);
}

IMPLEMENT_OBJECT_SERIALIZE(Terrain)
