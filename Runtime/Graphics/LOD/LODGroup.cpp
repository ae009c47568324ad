/*
 * Keeps a component's list of detail levels in step with the LOD manager and with the scene nodes
 * of the renderers it names. The registration state is held in m_LODGroupManagerIndex: -1 is
 * unregistered, 0 is registered but disabled, and a positive value is a record in the manager.
 * Create claims a record and then links the renderers, and Unregister undoes both using the cached
 * renderer list. Edits to the levels, size or reference point rebuild the registration, while fade
 * settings and transform changes update the existing record in place.
 */
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Camera/RendererSceneInterface.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Camera/SceneNode.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cmath>

namespace
{
    const int kTransformScaleChanged = 8;

    // Yields null when the renderer has no scene handle or there is no renderer scene, so callers
    // must test the result.
    SceneNode* SceneNodeOf(const Renderer& renderer)
    {
        const int handle = renderer.GetSceneHandle();
        if (handle < 0)
            return nullptr;
        Norvo::IRendererScene* scene = Norvo::GetIRendererScene();
        return scene != nullptr ? &scene->GetNode(handle) : nullptr;
    }

    void OnLODGroupTransformChangedMessage(void* receiver, int, MessageData& data)
    {
        static_cast<LODGroup*>(receiver)->OnTransformChanged(data.GetData<int>());
    }

    const ClassIDType kBillboardRendererClassID = ClassIDType(227);

    // A level counts as a billboard only if it has exactly one entry and that entry resolves to an
    // object of the billboard class. An empty slot or an object that cannot be found gives false.
    bool IsBillboardLevel(const LODGroup::LOD& level)
    {
        if (level.renderers.size() != 1)
            return false;
        const int instanceID = level.renderers[0].renderer.GetInstanceID();
        if (instanceID == 0)
            return false;
        Object* object = InstanceIDToObject(instanceID);
        return object != nullptr && object->IsDerivedFrom(kBillboardRendererClassID);
    }

    // A plain function that can be handed over as a pointer in the parameters; it forwards a new
    // record index to the group it is given.
    void NotifyIndexChange(LODGroup& group, int index)
    {
        group.NotifyLODGroupManagerIndexChange(index);
    }

    static_assert(int(LODGroup::kFadeModeNone) == int(LODGroupParameters::kFadeModeNone) &&
                      int(LODGroup::kFadeModeCrossFade) == int(LODGroupParameters::kFadeModeCrossFade) &&
                      int(LODGroup::kFadeModeSpeedTree) == int(LODGroupParameters::kFadeModeSpeedTree),
                  "the manager reads the fade modes by value");
}

LODGroupParameters LODGroup::GetLODGroupParameters()
{
    LODGroupParameters parameters;
    parameters.group = this;
    parameters.notifyIndexChange = &NotifyIndexChange;
    parameters.instanceID = GetInstanceID();
    parameters.fadeMode = GetFadeMode();
    parameters.animateCrossFading = GetAnimateCrossFading();
    parameters.lodCount = GetLODCount();
    const int kept = std::min(GetLODCount(), int(kMaximumLODLevels));
    for (int i = 0; i < kept; ++i)
    {
        parameters.screenRelativeHeights[i] = GetLOD(i).screenRelativeHeight;
        parameters.fadeTransitionWidths[i] = GetLOD(i).fadeTransitionWidth;
    }
    // The kept > 0 test comes first so that an empty list does not ask for level -1.
    parameters.lastLevelIsBillboard = kept > 0 && IsBillboardLevel(GetLOD(kept - 1));
    return parameters;
}

LODGroup::LODGroup(MemLabelId label, ObjectCreationMode mode)
    : Norvo::Component(label, mode), m_CachedRenderers(kMemDynamicArray)
{
}

// When the manager no longer exists, only the renderer links are undone, because Unregister would
// have to call into it for a positive index.
LODGroup::~LODGroup()
{
    // Destruction without deactivation (an object destroyed directly) must
    // leave neither the manager nor the renderers pointing here.
    if (GetLODGroupManagerPtr() != nullptr)
        Unregister();
    else
        ClearCachedRenderers();
}

void LODGroup::RegisterClass()
{
    RegisterObjectClass<LODGroup>(kClassConcrete);
}

void LODGroup::InitializeClass()
{
    Norvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnLODGroupTransformChangedMessage, kMessageParamInt);
}

template<class TransferFunction>
void LODGroup::LOD::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
    transfer.Transfer(fadeTransitionWidth, "fadeTransitionWidth");
    transfer.Transfer(renderers, "renderers");
}

template<class TransferFunction>
void LODGroup::LODStruct50::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(screenRelativeHeight, "screenRelativeHeight");
    transfer.Transfer(fadeMode, "fadeMode");
    transfer.Transfer(fadeTransitionWidth, "fadeTransitionWidth");
    transfer.Transfer(renderers, "renderers");
}

template<class TransferFunction>
void LODGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_LocalReferencePoint, "m_LocalReferencePoint", TransferMetaFlags(0x200000));
    transfer.Transfer(m_Size, "m_Size");
    // The enum travels through an int, which is written back afterwards so that the same code
    // serves both reading and writing.
    int fadeMode = int(m_FadeMode);
    transfer.Transfer(fadeMode, "m_FadeMode");
    m_FadeMode = LODFadeMode(fadeMode);
    transfer.Transfer(m_AnimateCrossFading, "m_AnimateCrossFading");
    transfer.Align();
    // Version 1 stored a fade mode in each level under the same m_LODs name, so those levels must
    // be read with the old layout. The upgrade runs after m_FadeMode has been transferred and can
    // therefore override it.
    if (transfer.IsVersionSmallerOrEqual(1))
    {
        std::vector<LODStruct50> old;
        transfer.Transfer(old, "m_LODs");
        UpgradeFrom50Asset(old);
    }
    else
        transfer.Transfer(m_LODs, "m_LODs");
    transfer.Transfer(m_Enabled, "m_Enabled", kMetaHidden);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(LODGroup)

void LODGroup::UpgradeFrom50Asset(const std::vector<LODStruct50>& old)
{
    // Without old levels there is no mode to take over, so the current levels and fade mode stay
    // as they are.
    if (old.empty())
        return;
    m_LODs.resize(old.size());
    // The per-level fade mode is not copied, since the group now has a single one. It is taken
    // from level 0 below, and a value other than 1 or 2 leaves m_FadeMode unchanged.
    for (size_t i = 0; i < old.size(); ++i)
    {
        m_LODs[i].screenRelativeHeight = old[i].screenRelativeHeight;
        m_LODs[i].fadeTransitionWidth = old[i].fadeTransitionWidth;
        m_LODs[i].renderers = old[i].renderers;
    }
    // The old per-level modes numbered SpeedTree and cross-fade the other way round.
    if (old[0].fadeMode == 1)
        m_FadeMode = kFadeModeSpeedTree;
    else if (old[0].fadeMode == 2)
        m_FadeMode = kFadeModeCrossFade;
}

void LODGroup::Reset()
{
    Super::Reset();
    m_LocalReferencePoint = Vector3f(0, 0, 0);
    m_Size = 1.0f;
    m_LODs.clear();
}

// The default levels are appended, so they make up the whole list only if it was empty beforehand,
// as Reset leaves it.
void LODGroup::SmartReset()
{
    Super::SmartReset();
    const float heights[] = {0.6f, 0.3f, 0.1f};
    for (float height : heights)
    {
        LOD level;
        level.screenRelativeHeight = height;
        m_LODs.push_back(level);
    }
}

// Levels beyond the maximum are dropped from the end of the list, which matches the limit used
// when renderers are registered.
void LODGroup::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_LODs.size() > kMaximumLODLevels)
        m_LODs.resize(kMaximumLODLevels);
}

bool LODGroup::IsOwnerActive() const
{
    Norvo::GameObject* owner = GetGameObjectPtr();
    return owner != nullptr && owner->IsActive();
}

// Rebuilds the registration from the loaded values. With an inactive owner the index is -1 after
// the first call, and the sync then does nothing.
void LODGroup::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateEnabledState(IsOwnerActive());
    SyncLODGroupManager();
}

void LODGroup::Deactivate(Norvo::DeactivateOperation)
{
    Unregister();
}

void LODGroup::Cleanup()
{
    Unregister();
}

// Expects the group to be unregistered; otherwise the index of its old record would be overwritten
// and that record could no longer be removed.
void LODGroup::Create()
{
    // A disabled group still claims its renderers, but under index 0.
    if (m_Enabled)
    {
        LODGroupManager& manager = GetLODGroupManager();
        if (!manager.HasRoomForLODGroup())
        {
            DebugStringToFile(Format("LODGroup '%s' is not registered: the LODGroup manager already holds %d LODGroups.",
                                     GetName(), int(kMaximumLODGroups)),
                              0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
            // Returning here leaves the renderers unlinked, so a group that found no room holds no
            // cached entries while its index is -1.
            m_LODGroupManagerIndex = -1;
            return;
        }
        m_LODGroupManagerIndex =
            int(manager.AddLODGroup(GetLODGroupParameters(), GetWorldReferencePoint(), GetWorldSpaceSize()));
    }
    else
        m_LODGroupManagerIndex = 0;
    // This must follow the index assignment, because each scene node receives a copy of the index.
    RegisterCachedRenderers();
}

// Links each listed renderer to this group and records in its scene node which levels it belongs
// to. A renderer without a node is still linked and cached, so that it can be released later.
void LODGroup::RegisterCachedRenderers()
{
    const size_t levelCount = std::min(m_LODs.size(), size_t(kMaximumLODLevels));
    for (size_t i = 0; i < levelCount; ++i)
    {
        // One bit stands for each level: level 0 gives 1, level 2 gives 4.
        const uint32_t levelBit = 1u << i;
        for (const LODRenderer& entry : m_LODs[i].renderers)
        {
            if (entry.renderer.GetInstanceID() == 0)
                continue;
            Renderer* renderer = entry.renderer;
            if (renderer == nullptr)
                continue;
            LODGroup* holder = renderer->GetLODGroup();
            // The first group to claim a renderer keeps it; a later one logs a warning and leaves
            // the renderer's links and mask alone.
            if (holder != nullptr && holder != this)
            {
                DebugStringToFile(Format("Renderer '%s' is registered with more than one LODGroup ('%s' and '%s').",
                                         renderer->GetName(), GetName(), holder->GetName()),
                                  0, __FILE__, __LINE__, kLogModeWarning, renderer->GetInstanceID());
                continue;
            }
            SceneNode* node = SceneNodeOf(*renderer);
            // The renderer was already linked by an earlier entry, so only its mask grows: levels
            // 0 and 1 give 1 | 2 = 3. Skipping the rest keeps each renderer in the cache once.
            if (holder == this)
            {
                if (node != nullptr)
                    node->lodMask |= levelBit;
                continue;
            }
            renderer->SetLODGroup(this);
            if (node != nullptr)
            {
                node->lodArrayIndex = 0;
                // The node stores only the low 16 bits of the index.
                node->lodGroupIndex = uint16_t(m_LODGroupManagerIndex & 0xFFFF);
                node->lodMask = levelBit;
            }
            m_CachedRenderers.push_back(renderer);
        }
    }
}

// Dereferences every cached pointer, so a renderer has to be taken out with
// RemoveFromCachedRenderers before it is destroyed.
void LODGroup::ClearCachedRenderers()
{
    for (Renderer* renderer : m_CachedRenderers)
    {
        renderer->SetLODGroup(nullptr);
        if (SceneNode* node = SceneNodeOf(*renderer))
        {
            node->lodArrayIndex = 0;
            node->lodGroupIndex = 0;
            node->lodMask = 0;
        }
    }
    m_CachedRenderers.clear();
}

// Can be called repeatedly: at -1 nothing is cached and no record is held, so it returns at once.
void LODGroup::Unregister()
{
    if (m_LODGroupManagerIndex == -1)
        return;
    ClearCachedRenderers();
    // Index 0 marks a disabled group, which never added a record and so has none to remove.
    if (m_LODGroupManagerIndex != 0)
        GetLODGroupManager().RemoveLODGroup(m_LODGroupManagerIndex);
    m_LODGroupManagerIndex = -1;
}

// Drops the old registration even if the group stays active, so that Create starts from -1 and
// picks up the current values.
void LODGroup::UpdateEnabledState(bool active)
{
    Unregister();
    if (active)
        Create();
}

// Rebuilds only a group that is already registered, including a disabled one at index 0. A group
// turned away by a full manager stays out until UpdateEnabledState runs again.
void LODGroup::SyncLODGroupManager()
{
    if (m_LODGroupManagerIndex == -1)
        return;
    Unregister();
    Create();
}

// Copies the new index to the nodes as well, since they would otherwise still refer to the old
// record. The level masks stay valid because the level lists have not changed.
void LODGroup::NotifyLODGroupManagerIndexChange(int index)
{
    m_LODGroupManagerIndex = index;
    for (Renderer* renderer : m_CachedRenderers)
    {
        if (SceneNode* node = SceneNodeOf(*renderer))
        {
            node->lodArrayIndex = 0;
            node->lodGroupIndex = uint16_t(index & 0xFFFF);
        }
    }
}

// Fills the gap with the last entry, so order is not kept: removing A from A, B, C leaves C, B.
// One match is enough because entries are unique. The renderer's own link and its node are not
// touched here.
void LODGroup::RemoveFromCachedRenderers(Renderer* renderer)
{
    for (size_t i = 0; i < m_CachedRenderers.size(); ++i)
    {
        if (m_CachedRenderers[i] != renderer)
            continue;
        m_CachedRenderers[i] = m_CachedRenderers.back();
        m_CachedRenderers.pop_back();
        return;
    }
}

// Works the mask out from the level lists instead of the scene node, so the renderer needs no
// node. Being in levels 0 and 2 gives 1 | 4 = 5. For an unregistered group the index -1 comes out
// as the largest unsigned value.
void LODGroup::GetLODGroupIndexAndMask(Renderer* renderer, unsigned* index, unsigned* mask) const
{
    unsigned result = 0;
    const int instanceID = renderer != nullptr ? renderer->GetInstanceID() : 0;
    const size_t levelCount = std::min(m_LODs.size(), size_t(kMaximumLODLevels));
    for (size_t i = 0; i < levelCount; ++i)
    {
        for (const LODRenderer& entry : m_LODs[i].renderers)
        {
            if (entry.renderer.GetInstanceID() == instanceID)
                result |= 1u << i;
        }
    }
    *mask = result;
    *index = unsigned(m_LODGroupManagerIndex);
}

void LODGroup::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    // The flag must be stored first, because Create reads it to choose between a real record and
    // index 0.
    m_Enabled = enabled;
    UpdateEnabledState(IsOwnerActive());
}

void LODGroup::SetLocalReferencePoint(const Vector3f& point)
{
    m_LocalReferencePoint = point;
    SyncLODGroupManager();
}

void LODGroup::SetSize(float size)
{
    m_Size = size;
    SyncLODGroupManager();
}

// The list can be replaced before the old registration is dropped, because Unregister works from
// the cached renderers and not from m_LODs. A full rebuild is needed since the new levels may name
// other renderers.
void LODGroup::SetLODArray(const std::vector<LOD>& lods)
{
    m_LODs = lods;
    SyncLODGroupManager();
}

void LODGroup::SetFadeMode(LODFadeMode mode)
{
    if (mode == m_FadeMode)
        return;
    m_FadeMode = mode;
    // Renderers and index are unaffected by the mode, so the record is updated in place. At 0 or
    // -1 there is no record, and the stored mode is picked up by the next Create.
    if (m_LODGroupManagerIndex > 0)
        GetLODGroupManager().UpdateLODGroupParameters(m_LODGroupManagerIndex, GetLODGroupParameters(), GetWorldReferencePoint(),
                                                      GetWorldSpaceSize());
}

void LODGroup::SetAnimateCrossFading(bool animate)
{
    if (animate == m_AnimateCrossFading)
        return;
    m_AnimateCrossFading = animate;
    if (m_LODGroupManagerIndex > 0)
        GetLODGroupManager().UpdateLODGroupParameters(m_LODGroupManagerIndex, GetLODGroupParameters(), GetWorldReferencePoint(),
                                                      GetWorldSpaceSize());
}

// Without an owner or a transform the local point is returned unchanged.
Vector3f LODGroup::GetWorldReferencePoint() const
{
    Norvo::GameObject* owner = GetGameObjectPtr();
    Transform* transform = owner != nullptr ? owner->GetTransformPtr() : nullptr;
    return transform != nullptr ? transform->TransformPoint(m_LocalReferencePoint) : m_LocalReferencePoint;
}

// Uses the largest axis by magnitude, so a mirrored scale still gives a positive result: (-3, 2,
// 1) yields 3. Without a transform the scale is 1.
float LODGroup::GetWorldSpaceScale() const
{
    Norvo::GameObject* owner = GetGameObjectPtr();
    Transform* transform = owner != nullptr ? owner->GetTransformPtr() : nullptr;
    if (transform == nullptr)
        return 1.0f;
    const Vector3f scale = transform->GetWorldScaleLossy();
    return std::max(std::fabs(scale.x), std::max(std::fabs(scale.y), std::fabs(scale.z)));
}

void LODGroup::OnTransformChanged(int mask)
{
    // Record 0 belongs to no group: a disabled group has nothing to refresh.
    if (m_LODGroupManagerIndex <= 0)
        return;
    LODGroupManager& manager = GetLODGroupManager();
    // A scale change alters the world-space size, so the full parameters are sent again. Other
    // changes move only the reference point: mask 9 contains bit 8 and takes the full path, mask 3
    // takes the short one.
    if ((mask & kTransformScaleChanged) != 0)
        manager.UpdateLODGroupParameters(m_LODGroupManagerIndex, GetLODGroupParameters(), GetWorldReferencePoint(),
                                         GetWorldSpaceSize());
    else
        manager.UpdateLODGroupReferencePoint(m_LODGroupManagerIndex, GetWorldReferencePoint());
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(LODGroup)
