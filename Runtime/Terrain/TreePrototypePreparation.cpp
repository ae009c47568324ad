/*
 * Turns a tree prefab into a prepared prototype record and lists the meshes that can stand for
 * such a tree. Prototype::Set picks the LOD-group or the mesh path from the prefab's components,
 * and each path sets the type only after its checks, so a rejected prefab stays kTreeTypeNone. The
 * LOD path measures the group with GetLODGroupAABBUnawaken; the mesh path calls SetMaterial for
 * each slot to make the drawing and billboard copies. The prefab's scale is applied last, to the
 * bounds of either path. GetTreePrototypeRepresentation reads a finished record and does not
 * change it.
 */
#include "Runtime/Terrain/TreePrototypePreparation.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Billboard/BillboardAsset.h"
#include "Runtime/Graphics/Billboard/BillboardRenderer.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/TerrainTextures.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cmath>

namespace
{
    typedef Prismal::FastPropertyName Name;

    struct PrototypeNames
    {
        Name color = Prismal::MakeFastPropertyName("_Color");
        Name cutoff = Prismal::MakeFastPropertyName("_Cutoff");
        Name halfOverCutoff = Prismal::MakeFastPropertyName("_HalfOverCutoff");
        Name bendTree = Prismal::MakeFastPropertyName("_TerrainEngineBendTree");
    };

    const PrototypeNames& PrototypePropertyNames()
    {
        // Built on the first call and reused after that; the language guarantees that a local
        // static is initialised only once.
        static const PrototypeNames names;
        return names;
    }

    // The format must hold exactly one %s, for the prefab's name. A prefab that does not resolve
    // is printed with an empty name, but its instance ID still goes to the log.
    void WarnAboutTree(const char* format, PPtr<Norvo::GameObject> prefab)
    {
        Norvo::GameObject* object = prefab;
        const char* name = object != nullptr ? object->GetName() : "";
        DebugStringToFile(Format(format, name).c_str(), 0, __FILE__, __LINE__, kLogModeWarning, prefab.GetInstanceID());
    }

    // One infinite or NaN component is enough for false. Such a box would otherwise spread into
    // the bounds of the whole group.
    bool IsFinite(const AABB& box)
    {
        for (int i = 0; i < 3; ++i)
        {
            if (!std::isfinite(box.m_Center[i]) || !std::isfinite(box.m_Extent[i]))
                return false;
        }
        return true;
    }

    // A renderer's bounds from its own data: the billboard asset's when it
    // has one, else the mesh filter's mesh for a mesh renderer.
    bool UnawakenLocalBounds(Renderer& renderer, AABB& out)
    {
        bool found = false;
        // The renderer must have a game object; GetLODGroupAABBUnawaken checks this before it
        // calls.
        Norvo::GameObject& gameObject = *renderer.GetGameObjectPtr();
        if (renderer.IsDerivedFrom(MeshRenderer::kClassID))
        {
            MeshFilter* filter = static_cast<MeshFilter*>(gameObject.QueryComponentImplementation(MeshFilter::kClassID));
            Mesh* mesh = filter != nullptr ? static_cast<Mesh*>(filter->GetSharedMesh()) : nullptr;
            if (mesh != nullptr)
            {
                MeshRenderer::CalculateLocalAABB(out, static_cast<MeshRenderer&>(renderer), *mesh);
                found = true;
            }
        }
        if (renderer.IsDerivedFrom(BillboardRenderer::kClassID))
        {
            BillboardAsset* asset = static_cast<BillboardRenderer&>(renderer).GetBillboard();
            if (asset != nullptr)
            {
                out = asset->GetBounds();
                found = true;
            }
        }
        // The box is examined only if one of the branches filled it. On false the caller must not
        // use out.
        return found && IsFinite(out);
    }

    // An ID of 0 is an unset entry and is not looked up. The renderer argument is written in
    // either case, so Set can ignore the result and test the pointer.
    bool LODGroupRendererIsKnown(const PPtr<Renderer>& entry, Renderer*& renderer)
    {
        renderer = entry.GetInstanceID() != 0 ? static_cast<Renderer*>(entry) : nullptr;
        return renderer != nullptr;
    }
}

// Stops at the first problem, so a prefab with several missing materials is warned about once. An
// empty list fails as well.
bool CheckMaterialsNotNull(const dynamic_array<PPtr<Norvo::Material> >& materials, PPtr<Norvo::GameObject> prefab)
{
    if (materials.empty())
    {
        WarnAboutTree("The tree %s couldn't be instanced because it has no material.", prefab);
        return false;
    }
    for (const PPtr<Norvo::Material>& material : materials)
    {
        // The cast resolves the reference, so a slot whose material can no longer be found counts
        // as missing just like an empty slot.
        if (static_cast<Norvo::Material*>(material) == nullptr)
        {
            WarnAboutTree("The tree %s couldn't be instanced because one of the materials is missing.", prefab);
            return false;
        }
    }
    return true;
}

// The box is in the group's local space. If no renderer contributes, out keeps its infinite
// starting corners, which Set takes as the sign that there are no bounds.
void GetLODGroupAABBUnawaken(MinMaxAABB& out, LODGroup& group)
{
    out = MinMaxAABB();
    Transform* groupTransform = group.GetGameObjectPtr() != nullptr ? group.GetGameObjectPtr()->GetTransformPtr() : nullptr;
    const Matrix4x4f groupWorldToLocal = groupTransform != nullptr ? groupTransform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
    for (int l = 0; l < group.GetLODCount(); ++l)
    {
        // A renderer listed in several levels is measured once for each, which does not alter the
        // combined box.
        for (const LODGroup::LODRenderer& entry : group.GetLOD(l).renderers)
        {
            Renderer* renderer = nullptr;
            if (!LODGroupRendererIsKnown(entry.renderer, renderer) || renderer->GetGameObjectPtr() == nullptr)
                continue;
            // The world matrix comes from the renderer's transform information.
            const TransformInfo& info = renderer->GetTransformInfo();
            AABB local;
            if (!UnawakenLocalBounds(*renderer, local))
                continue;
            Matrix4x4f rendererToGroup;
            // Takes a point from the renderer's space to the world and from there into the
            // group's. With no rotation or scale, a renderer at world x 12 in a group at x 10
            // lands at x 2.
            MultiplyMatrices4x4REF(&groupWorldToLocal, &info.worldMatrix, &rendererToGroup);
            const MinMaxAABB box(local.m_Center - local.m_Extent, local.m_Center + local.m_Extent);
            MinMaxAABB inGroup;
            TransformAABBSlow(box, rendererToGroup, inGroup);
            out.Encapsulate(inGroup.m_Min);
            out.Encapsulate(inGroup.m_Max);
        }
    }
}

// Each early return skips the scaling at the end as well. The bend factor is stored for mesh trees
// only; a LOD-group tree leaves the field as it was.
void TreeDatabase::Prototype::Set(PPtr<Norvo::GameObject> prefabRef, float bend, bool ignorePrefabScale)
{
    type = kTreeTypeNone;
    prefab = prefabRef;
    Norvo::GameObject* object = prefabRef;
    if (object == nullptr)
        return;
    MeshFilter* filter = static_cast<MeshFilter*>(object->QueryComponentImplementation(MeshFilter::kClassID));
    Renderer* renderer = static_cast<Renderer*>(object->QueryComponentImplementation(Renderer::kClassID));
    LODGroup* group = static_cast<LODGroup*>(object->QueryComponentImplementation(LODGroup::kClassID));

    // A LOD group wins even if the prefab also carries a mesh filter and renderer of its own.
    if (group != nullptr)
    {
        BillboardRenderer* billboard = nullptr;
        const int lodCount = group->GetLODCount();
        for (int l = 0; l < lodCount; ++l)
        {
            for (const LODGroup::LODRenderer& entry : group->GetLOD(l).renderers)
            {
                Renderer* member = nullptr;
                LODGroupRendererIsKnown(entry.renderer, member);
                // An entry that is unset or cannot be found leaves member null and falls through
                // to the last branch, so a group with an empty entry is rejected like one with a
                // foreign renderer type.
                if (member != nullptr && member->IsDerivedFrom(MeshRenderer::kClassID))
                {
                    if (!CheckMaterialsNotNull(member->GetMaterialArray(), prefabRef))
                        return;
                }
                else if (member != nullptr && member->IsDerivedFrom(BillboardRenderer::kClassID))
                {
                    billboard = static_cast<BillboardRenderer*>(member);
                    // In a group of four levels a billboard may stand in level 3 only.
                    // GetTreePrototypeRepresentation relies on this when it steps back one level
                    // to find meshes.
                    if (l != lodCount - 1)
                    {
                        WarnAboutTree("The tree %s couldn't be instanced because billboard can only appear as the last LOD.",
                                      prefabRef);
                        return;
                    }
                }
                else
                {
                    WarnAboutTree("The tree %s couldn't be instanced because one of its LODs contains renderer of type "
                                  "other than MeshRenderer and BillboardRenderer.",
                                  prefabRef);
                    return;
                }
            }
        }
        MinMaxAABB groupBounds;
        GetLODGroupAABBUnawaken(groupBounds, *group);
        // The corners are still infinite when no renderer gave usable bounds, for example in a
        // group that lists none.
        if (groupBounds.m_Min == Vector3f::infinityVec || groupBounds.m_Max == -Vector3f::infinityVec)
        {
            WarnAboutTree("The tree %s couldn't be instanced because bounds could not be determined.", prefabRef);
            return;
        }
        bounds = AABB(groupBounds.GetCenter(), groupBounds.GetExtent());
        type = kTreeTypeLODGroup;
        lodGroup = group;
        billboardRenderer = billboard;
    }
    else
    {
        Mesh* sharedMesh = filter != nullptr ? static_cast<Mesh*>(filter->GetSharedMesh()) : nullptr;
        if (sharedMesh == nullptr || renderer == nullptr)
        {
            WarnAboutTree("The tree %s couldn't be instanced because the prefab contains no valid mesh renderer.", prefabRef);
            return;
        }
        const Renderer::MaterialArray& sources = renderer->GetMaterialArray();
        if (!CheckMaterialsNotNull(sources, prefabRef))
            return;
        type = kTreeTypeMesh;
        mesh = sharedMesh;
        const size_t slots = sources.size();
        // The arrays need their full size before the loop: SetMaterial takes a slot beyond the end
        // of materials as nothing to do and returns true without making copies.
        billboardMaterials.resize_initialized(slots, nullptr);
        materials.resize_initialized(slots, nullptr);
        colors.resize_initialized(slots, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
        halfOverCutoff.resize_initialized(slots, 1.0f);
        for (size_t i = 0; i < slots; ++i)
        {
            // A false result only brings a warning. The tree remains a mesh tree and keeps both
            // copies of the slot.
            if (!SetMaterial(int(i), sources[i]))
                WarnAboutTree("The tree %s must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting "
                              "will not work correctly.",
                              prefabRef);
        }
        const AABB meshBounds = sharedMesh->GetLocalAABB();
        bounds = meshBounds;
        const Vector3f& c = meshBounds.m_Center;
        const Vector3f& e = meshBounds.m_Extent;
        // With a centre y of 4 and an extent y of 5, the mesh is 10 high and its top is at 9,
        // since it reaches 1 below the origin.
        boundsHeight = 2.0f * e.y;
        topHeight = c.y + e.y;
        // The farthest the box gets from the y axis along x or z, which allows for a mesh that is
        // off centre. Centre x 0.5 with extent 2 spans -1.5 to 2.5; if z reaches only 1, reach is
        // 2.5 and the billboard 4.75 wide.
        const float reach = std::max(std::max(std::fabs(c.x - e.x), std::fabs(c.x + e.x)),
                                     std::max(std::fabs(c.z - e.z), std::fabs(c.z + e.z)));
        billboardWidth = 1.9f * reach;
        widthToHeight = billboardWidth / boundsHeight;
        bendFactor = bend;
    }

    Vector3f s(1.0f, 1.0f, 1.0f);
    Transform* transform = object->GetTransformPtr();
    if (!ignorePrefabScale && transform != nullptr)
        s = transform->GetWorldScaleLossy();
    scale = s;
    // Only bounds takes the scale. The heights and the billboard width worked out above stay in
    // the mesh's own units, and the scale is kept beside them in the record.
    bounds.m_Center = Scale(bounds.m_Center, s);
    bounds.m_Extent = Scale(bounds.m_Extent, s);
}

bool TreeDatabase::Prototype::SetMaterial(int slot, Norvo::Material* source)
{
    if (slot < 0 || size_t(slot) >= materials.size() || source == nullptr)
        return true;
    const size_t i = size_t(slot);
    const PrototypeNames& names = PrototypePropertyNames();
    colors[i] = source->HasProperty(names.color) ? source->GetColor(names.color) : ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    halfOverCutoff[i] = 1.0f;
    if (source->HasProperty(names.cutoff))
        halfOverCutoff[i] = 0.5f / source->GetFloat(names.cutoff);

    // The copies are made before the old ones go: the source may be one of
    // them, and nothing may be left pointing at a destroyed copy.
    Norvo::Material* drawing = Norvo::Material::CreateMaterial(*source, TerrainTextures::kHideAndDontSave);
    Norvo::Material* billboard = Norvo::Material::CreateMaterial(*source, TerrainTextures::kHideAndDontSave);
    // After the two swaps the arrays hold the new copies and the locals the slot's previous ones,
    // which are null when the slot is filled for the first time.
    std::swap(materials[i], drawing);
    std::swap(billboardMaterials[i], billboard);
    for (Norvo::Material* copy : {materials[i], billboardMaterials[i]})
        if (copy != nullptr)
            ownedMaterialIDs.push_back(copy->GetInstanceID());
    // From here on source must not be read, as it may be one of the copies being destroyed. The
    // code further down uses the colour and cutoff already stored in the arrays.
    if (billboard != nullptr)
        DestroySingleObject(billboard);
    if (drawing != nullptr)
        DestroySingleObject(drawing);

    Norvo::Material* copy = billboardMaterials[i];
    Shader* shader = copy != nullptr ? copy->GetShader() : nullptr;
    Shader* billboardShader = shader != nullptr ? shader->GetDependency("BillboardShader") : nullptr;
    // The billboard copy then stays in its slot with the source's shader, and none of the
    // properties below are set on it.
    if (billboardShader == nullptr)
        return false;
    copy->SetShader(billboardShader);
    copy->SetColor(names.color, colors[i]);
    copy->SetFloat(names.halfOverCutoff, halfOverCutoff[i]);
    copy->SetMatrix(names.bendTree, Matrix4x4f::identity);
    return true;
}

// Appends to out and does not clear it. A record of type kTreeTypeNone, or one whose mesh or group
// is gone, adds nothing.
void GetTreePrototypeRepresentation(const TreeDatabase::Prototype& prototype, dynamic_array<TreeMeshRepresentation>& out)
{
    const int type = prototype.type;
    if (type == kTreeTypeMesh)
    {
        if (Mesh* shown = prototype.mesh)
        {
            TreeMeshRepresentation item;
            item.mesh = shown;
            item.matrix = Matrix4x4f::identity;
            out.push_back(item);
        }
        return;
    }
    if (type != kTreeTypeLODGroup)
        return;
    LODGroup* group = prototype.lodGroup;
    if (group == nullptr)
        return;
    // The last level that holds meshes: level 3 of four, or level 2 when the last one is the
    // billboard. A group with a billboard level alone ends at -1 and adds nothing.
    int chosen = group->GetLODCount() - 1;
    if (static_cast<BillboardRenderer*>(prototype.billboardRenderer) != nullptr)
        chosen -= 1;
    if (chosen < 0)
        return;
    for (const LODGroup::LODRenderer& entry : group->GetLOD(chosen).renderers)
    {
        Renderer* member = nullptr;
        // The order of the two tests matters, because member is null whenever the first one fails.
        if (!LODGroupRendererIsKnown(entry.renderer, member) || !member->IsDerivedFrom(MeshRenderer::kClassID))
            continue;
        TreeMeshRepresentation item;
        item.mesh = static_cast<MeshRenderer*>(member)->GetSharedMesh();
        item.matrix = Matrix4x4f::identity;
        Norvo::GameObject* owner = member->GetGameObjectPtr();
        // The matrix places the mesh relative to the parent of its object, and stays the identity
        // if there is no transform.
        if (Transform* transform = owner != nullptr ? owner->GetTransformPtr() : nullptr)
            item.matrix.SetTRS(transform->GetLocalPosition(), transform->GetLocalRotation(), transform->GetLocalScale());
        out.push_back(item);
    }
}
