/*
 * Updates the wind of a tree each time its renderer is about to draw. A tree without a SpeedTree
 * wind asset gets one force vector from the wind manager, while a tree with one uses a simulated
 * wind, ticked at most once per time value. Within an LOD group, trees naming the same asset share
 * an owner, which keeps the simulation state and the property sheet the others copy from.
 * Destroying the component clears the mesh renderer's wind and gives the local wind back to its
 * manager.
 */
#include "Runtime/Terrain/Tree.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Billboard/BillboardRenderer.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Terrain/SpeedTreeWindManager.h"
#include "Runtime/Terrain/WindManager.h"

namespace
{
    typedef Prismal::FastPropertyName Name;

    struct TreeWindNames
    {
        Name wind = Prismal::MakeFastPropertyName("_Wind");
        Name windQuality = Prismal::MakeFastPropertyName("_WindQuality");
        Name windEnabled = Prismal::MakeFastPropertyName("_WindEnabled");
    };

    const TreeWindNames& TreeNames()
    {
        static const TreeWindNames names;
        return names;
    }

    Renderer* FirstRenderer(const Norvo::Component& component)
    {
        Norvo::GameObject* gameObject = component.GetGameObjectPtr();
        if (gameObject == nullptr)
            return nullptr;
        // Asks for the base class, so a mesh renderer and a billboard renderer are both found.
        return static_cast<Renderer*>(gameObject->QueryComponentImplementation(Renderer::kClassID));
    }

    bool NamesAsset(const Tree* tree, const SpeedTreeWindAsset& asset)
    {
        // Compares instance IDs, so the tree's asset reference does not have to be resolved.
        return tree != nullptr && tree->m_SpeedTreeWindAsset.GetInstanceID() == asset.GetInstanceID();
    }

    bool MaterialWantsWind(const Renderer& renderer)
    {
        return renderer.GetMaterialCount() >= 1 && TreeMaterialWantsWind(renderer.GetMaterial(0));
    }

    void OnWillRenderObjectMessage(void* receiver, int, MessageData&)
    {
        static_cast<Tree*>(receiver)->OnWillRenderObject();
    }
}

Tree::Tree(MemLabelId label, ObjectCreationMode mode) : Norvo::Component(label, mode) {}

Tree::~Tree() = default;

void Tree::InitializeClass()
{
    // Creates the property names at class set-up, before any tree is drawn.
    TreeNames();
    // Registered under Tree's class ID, which is what makes the handler's cast of its receiver
    // valid.
    Norvo::GameObject::RegisterMessageHandler(kClassID, kOnWillRenderObject, &OnWillRenderObjectMessage, 0);
}

int Tree::CalculateSupportedMessages()
{
    return Norvo::kSupportsWillRenderObject;
}

void Tree::OnWillRenderObject()
{
    Renderer* renderer = FirstRenderer(*this);
    if (renderer == nullptr)
        return;

    bool windEnabled = false;
    // A reference that resolves to null takes the other branch and uses the wind manager's force.
    if (SpeedTreeWindAsset* asset = m_SpeedTreeWindAsset)
    {
        windEnabled = ComputeSpeedTreeWindProperties(*asset);
    }
    else
    {
        AABB bounds;
        renderer->GetWorldAABB(bounds);
        Vector4f wind = WindManager::GetInstance().ComputeWindForce(bounds);
        ShaderPropertySheet& sheet = renderer->GetCustomPropertiesRememberToUpdateHash();
        // Starts from an empty sheet, so values from an earlier draw do not remain.
        sheet.Clear(true);
        if (wind.x != 0.0f || wind.y != 0.0f || wind.z != 0.0f || wind.w != 0.0f)
        {
            // The shader bends the mesh in its own space.
            Transform* transform = GetGameObjectPtr()->GetTransformPtr();
            if (transform != nullptr)
            {
                // Only x, y and z form a direction. The fourth component is carried over
                // unchanged.
                const Vector3f local = transform->InverseTransformDirection(Vector3f(wind.x, wind.y, wind.z));
                wind = Vector4f(local, wind.w);
            }
        }
        sheet.SetVector(TreeNames().wind, wind);
        // The hash has to follow the last change to the sheet.
        sheet.ComputeHash();
    }

    // Without a wind asset this passes false, which also turns off a flag left from when there was
    // one.
    if (renderer->GetClassID() == MeshRenderer::kClassID)
        static_cast<MeshRenderer*>(renderer)->SetTreeWind(windEnabled);
}

bool Tree::ComputeSpeedTreeWindProperties(SpeedTreeWindAsset& asset)
{
    // Used without a null check: the caller has already found a renderer.
    Renderer& renderer = *FirstRenderer(*this);
    if (!MaterialWantsWind(renderer))
    {
        // Cannot equal a time of zero or more, so the simulation ticks again as soon as the
        // material wants wind.
        m_LastWindUpdateTime = -1.0f;
        renderer.ClearCustomProperties();
        return false;
    }

    // The first mesh renderer of the group naming the same asset ticks for all LODs.
    LODGroup* group = renderer.GetLODGroup();
    // The tree is its own owner unless the group has a mesh renderer naming the asset.
    Tree* owner = this;
    if (group != nullptr)
    {
        for (Renderer* member : group->GetCachedRenderers())
        {
            if (member == nullptr || member->GetClassID() != MeshRenderer::kClassID)
                continue;
            Tree* candidate = ExactTreeOf(*member);
            if (NamesAsset(candidate, asset))
            {
                owner = candidate;
                break;
            }
        }
    }
    Renderer* ownerRenderer = FirstRenderer(*owner);
    if (ownerRenderer == nullptr)
        ownerRenderer = &renderer;

    TimeManager* timeManager = GetTimeManagerPtr();
    const float time = timeManager != nullptr ? float(timeManager->GetCurTime()) : 0.0f;
    // Whichever LOD is drawn first at a new time ticks for the owner. The others, and further
    // cameras at that time, find the times equal and reuse the owner's sheet. Without this the
    // wind would advance several times a frame.
    if (time != owner->m_LastWindUpdateTime)
    {
        MinMaxAABB memberUnion;
        bool haveBounds = false;
        if (group != nullptr)
        {
            for (Renderer* member : group->GetCachedRenderers())
            {
                // Billboards count here, though they cannot be owners, so the wind is computed for
                // the bounds of all LODs with this asset.
                if (member == nullptr || !NamesAsset(ExactTreeOf(*member), asset))
                    continue;
                AABB memberBounds;
                member->GetWorldAABB(memberBounds);
                memberUnion.Encapsulate(memberBounds);
                haveBounds = true;
            }
        }
        AABB windBounds;
        if (haveBounds)
            windBounds = AABB(memberUnion);
        else
            renderer.GetWorldAABB(windBounds);

        SpeedTreeWindManager& manager = SpeedTreeWindManager::GetInstance();
        const SpeedTreeWind* wind = manager.TickWind(owner->m_WindTimes, owner->m_LocalWind, windBounds, asset);
        // True only for a billboard with no mesh LOD to share wind with.
        const bool billboardOnly = renderer.GetClassID() == BillboardRenderer::kClassID && owner == this;
        ShaderPropertySheet& ownerSheet = ownerRenderer->GetCustomPropertiesRememberToUpdateHash();
        SpeedTreeWindManager::PrepareWindProperties(ownerSheet, billboardOnly);
        SpeedTreeWindManager::FillWindProperties(ownerSheet, billboardOnly, wind, owner->m_WindTimes);
        ownerSheet.ComputeHash();
        owner->m_LastWindUpdateTime = time;
    }

    const ShaderPropertySheet& shared = ownerRenderer->GetCustomPropertiesRememberToUpdateHash();
    const int rendererClass = renderer.GetClassID();
    if (owner != this)
    {
        if (rendererClass == MeshRenderer::kClassID)
        {
            renderer.CopyCustomPropertiesFrom(shared);
        }
        else if (rendererClass == BillboardRenderer::kClassID)
        {
            ShaderPropertySheet& sheet = renderer.GetCustomPropertiesRememberToUpdateHash();
            // A billboard takes only the global wind values from the owner, while a mesh above
            // copies the whole sheet.
            SpeedTreeWindManager::FillGlobalWindOnlyPropertiesFrom(sheet, shared);
            sheet.ComputeHash();
            static_cast<BillboardRenderer&>(renderer).SetFourthValue(owner->m_WindTimes.times[0]);
        }
    }
    else if (rendererClass == BillboardRenderer::kClassID)
    {
        static_cast<BillboardRenderer&>(renderer).SetFourthValue(m_WindTimes.times[0]);
    }

    // A negative offset means that the sheet has no such property, which counts as wind off.
    const int enabledOffset = shared.FindFloatOffset(TreeNames().windEnabled);
    return enabledOffset >= 0 && shared.GetFloatValue(enabledOffset) == 1.0f;
}

void Tree::WillDestroyComponent()
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr)
    {
        if (Norvo::Component* found = gameObject->QueryComponentExactTypeImplementation(MeshRenderer::kClassID))
        {
            MeshRenderer* meshRenderer = static_cast<MeshRenderer*>(found);
            // Otherwise the mesh renderer would keep the last wind values after the tree is gone.
            meshRenderer->ClearCustomProperties();
            meshRenderer->SetTreeWind(false);
        }
    }
    // Runtime clean-up may already have freed the manager and its pools.
    if (SpeedTreeWindManager* manager = SpeedTreeWindManager::GetInstancePtr())
        manager->DeleteLocalWind(m_LocalWind);
    m_LocalWind = nullptr;
}

template<class TransferFunction>
void Tree::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Only the asset reference is stored. The wind times, local wind and last update time are
    // runtime state.
    transfer.Transfer(m_SpeedTreeWindAsset, "m_SpeedTreeWindAsset");
}

IMPLEMENT_OBJECT_SERIALIZE(Tree)

Tree* ExactTreeOf(const Renderer& renderer)
{
    Norvo::GameObject* object = renderer.GetGameObjectPtr();
    return object != nullptr ? static_cast<Tree*>(object->QueryComponentExactTypeImplementation(Tree::kClassID)) : nullptr;
}

bool TreeMaterialWantsWind(Norvo::Material* material)
{
    if (material == nullptr)
        return false;
    // Decided by the material's saved values alone: a missing _WindQuality means no wind, just as
    // 0 does.
    const auto& floats = material->GetSavedProperties().m_Floats;
    auto found = floats.find(TreeNames().windQuality);
    return found != floats.end() && found->second != 0.0f;
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(Tree)

void Tree::RegisterClass()
{
    // Sealed, so nothing derives from Tree and the exact-type lookup in ExactTreeOf misses no
    // tree.
    RegisterObjectClass<Tree>(kClassSealed);
}
