/*
 * Keeps a renderer component in step with the renderer scene and holds its materials, subset
 * indices, lightmap data, sorting values and stored form. State changes put the renderer on a
 * shared update list; a later pass takes it off, checks whether it belongs in the scene, and then
 * adds it and fills its scene node or removes it. While it has a scene handle, changes to layer,
 * bounds and message support are passed to the scene directly. Leaving the scene can run script
 * callbacks that destroy the renderer, so the removal path reports whether the object survived,
 * and callers must stop touching members when it did not.
 */
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/CameraRenderingHooks.h"
#include "Runtime/Camera/RendererSceneInterface.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/RendererAnimationBinding.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // Upper bound, itself excluded, for indices accepted by SetLightmapIndexInt: 65534 passes,
    // 65535 is rejected.
    const int kNoLightmapIndex = 0xFFFF;
    const int kIdentityTransformHideFlags = 0x3D;

    const TransferMetaFlags kLightmapMetaFlags = TransferMetaFlags(0x800001);
    // The scale-offset nodes carry the vector marker as well.
    const TransferMetaFlags kLightmapSTMetaFlags = kLightmapMetaFlags | TransferMetaFlags(0x200000);

    // Both lists link renderers through their own m_UpdateListNode, so a renderer sits in at most
    // one of them at a time, and linking or unlinking allocates nothing.
    Renderer::RendererList gRenderersToUpdate;
    Renderer::RendererList gNextFrameUpdateRenderers;
    PPtr<Transform> gIdentityTransform;

    Renderer* AsRenderer(void* receiver)
    {
        // Test components may claim the class ID without being one.
        return dynamic_cast<Renderer*>(static_cast<Object*>(receiver));
    }

    // A receiver that is not really a Renderer casts to null and the message is dropped. The int
    // read here matches the kMessageParamInt given at registration.
    void OnTransformChangedMessage(void* receiver, int, MessageData& data)
    {
        if (Renderer* renderer = AsRenderer(receiver))
            renderer->TransformChanged(data.GetData<int>());
    }

    void OnLayersChangedMessage(void* receiver, int, MessageData&)
    {
        if (Renderer* renderer = AsRenderer(receiver))
            renderer->LayerChanged();
    }
}

// The value 1 for light probe usage is the one Transfer stores as true, so a new renderer is saved
// with light probes on.
Renderer::Renderer(RendererType type, MemLabelId label, ObjectCreationMode mode)
    : Norvo::Component(label, mode), BaseRenderer(type), m_Materials(label), m_SubsetIndices(label), m_UpdateListNode(this)
{
    m_LightProbeUsage = 1;
    m_ReflectionProbeUsage = 1;
}

Renderer::~Renderer()
{
    // The list node lives inside this object, so it has to leave its list before the memory goes;
    // otherwise the neighbours would point at freed storage.
    m_UpdateListNode.RemoveFromList();
    SetCustomProperties(nullptr);
    // MainThreadCleanup nulls m_LODGroup after the same call, so this does work only when a group
    // is still set at destruction.
    if (m_LODGroup != nullptr)
        m_LODGroup->RemoveFromCachedRenderers(this);
}

void Renderer::RegisterClass()
{
    // The base class must be known before this class names it as its parent, and the lookup keeps
    // it from being registered twice.
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(Renderer)), &ProduceNothing, true, false);
}

void Renderer::InitializeClass()
{
    Norvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnTransformChangedMessage, kMessageParamInt);
    Norvo::GameObject::RegisterMessageHandler(kClassID, kLayerChanged, &OnLayersChangedMessage, 0);
    // The hook table is copied, changed in one field and installed again, which leaves the hooks
    // set by other code as they were. CleanupClass undoes it the same way.
    CameraRenderingHooks hooks = gCameraRenderingHooks.Get();
    hooks.updateAllRenderersInternal = &Renderer::UpdateAllRenderersInternal;
    gCameraRenderingHooks.Install(hooks);
    InitializeRendererAnimationBindingInterface();
}

void Renderer::CleanupClass()
{
    CameraRenderingHooks hooks = gCameraRenderingHooks.Get();
    hooks.updateAllRenderersInternal = nullptr;
    gCameraRenderingHooks.Install(hooks);
    gIdentityTransform = PPtr<Transform>();
    CleanupRendererAnimationBindingInterface();
}

void Renderer::Reset()
{
    Super::Reset();
    m_Materials.clear();
}

void Renderer::SmartReset()
{
    Super::SmartReset();
    // Leaves exactly one slot: an empty list gains a null material, a longer one keeps its first
    // entry and loses the rest.
    SetMaterialCount(1);
}

// Brings derived state in line after loading, creation or activation. The steps run in order:
// scene membership, sorting layer value, update list, then the sorting key, which needs the layer
// value.
void Renderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Created, cloned or activated at run time: queue for the scene or leave it.
    if ((mode & kAwakeLoadedFromFile) == 0 && !SetVisible(m_Visible))
        return;
    // Transfer stores the layer's unique ID but not its sorting value, so the value has to be
    // looked up again here before the key is built.
    if ((mode & (kAwakeLoadedFromFile | kAwakeCreatedByCode | kAwakeActivated)) != 0)
        m_SortingLayer = int16_t(GetTagManager().GetSortingLayerValueFromUniqueID(m_SortingLayerID));
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive())
    {
        // Enabled and visible are not tested at this point; UpdateRenderer checks them through
        // ShouldBeInScene when the queue is processed.
        if (!IsOnUpdateList())
            LinkToUpdateList();
    }
    else
    {
        UnlinkFromUpdateList();
    }
    SetupSortingOverride();
}

void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Loaded data can hold a subset list whose length differs from the material list, and this
    // brings the two back to the same length.
    HealSubsetIndices();
}

void Renderer::MainThreadCleanup()
{
    UnlinkFromUpdateList();
    if (m_LODGroup != nullptr)
    {
        m_LODGroup->RemoveFromCachedRenderers(this);
        // Cleared so that the destructor does not ask the group to remove this renderer a second
        // time.
        m_LODGroup = nullptr;
    }
    // Destroyed without being deactivated first: the scene must not keep
    // the pointer. Nobody is told, the object is going.
    if (m_SceneHandle != -1)
    {
        if (Norvo::IRendererScene* scene = Norvo::GetIRendererScene())
            scene->RemoveRenderer(m_SceneHandle);
        m_SceneHandle = -1;
    }
    Super::MainThreadCleanup();
}

void Renderer::Deactivate(Norvo::DeactivateOperation operation)
{
    Super::Deactivate(operation);
    // A false result means a script destroyed this object during the removal, so the update list
    // node must not be touched any more.
    if (RemoveFromScene())
        UnlinkFromUpdateList();
}

void Renderer::SupportedMessagesDidChange(int mask)
{
    Super::SupportedMessagesDidChange(mask);
    // The scene node holds a flag derived from the supported messages, so it has to be rewritten
    // when the mask changes.
    WriteNodeCullCallbackFlag();
}

void Renderer::Render(int, const ChannelAssigns&)
{
}

void Renderer::RendererBecameVisible()
{
    // The base state is updated first, so listeners called by the event and the message find the
    // renderer already marked visible.
    BaseRenderer::RendererBecameVisible();
    InvokeEvent(kEventBecameVisible);
    MessageData data;
    SendMessageAny(kBecameVisible, data);
}

void Renderer::RendererBecameInvisible()
{
    BaseRenderer::RendererBecameInvisible();
    // The ID is read before the message goes out because a destroyed object can no longer be asked
    // for it. Afterwards the pointer is only compared, not followed, until the lookup has
    // confirmed it.
    const int selfID = GetInstanceID();
    MessageData data;
    SendMessageAny(kBecameInvisible, data);
    // A script told may have destroyed the renderer at once.
    if (Object::IDToPointer(selfID) == this)
        InvokeEvent(kEventBecameInvisible);
}

int Renderer::GetLayer() const
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? int(gameObject->GetLayer()) : 0;
}

// Materials and subsets ----------------------------------------------------

PPtr<Norvo::Material> Renderer::GetMaterial(int index) const
{
    // An index out of range gives a null reference without an error, unlike SetMaterial, which
    // logs one and changes nothing.
    return index >= 0 && index < GetMaterialCount() ? m_Materials[size_t(index)] : PPtr<Norvo::Material>();
}

void Renderer::SetMaterial(PPtr<Norvo::Material> material, int index)
{
    if (index < 0 || index >= GetMaterialCount())
    {
        ErrorStringObject("Material index out of bounds.", this);
        return;
    }
    m_Materials[size_t(index)] = material;
}

void Renderer::SetMaterialCount(int count)
{
    // A negative count is treated as zero; casting it directly to size_t would ask for an enormous
    // array.
    const size_t size = size_t(count < 0 ? 0 : count);
    if (size == m_Materials.size())
        return;
    m_Materials.resize_initialized(size, PPtr<Norvo::Material>());
    // Must follow the resize, since the subset list is fitted to the new material count. New
    // material slots hold null references.
    HealSubsetIndices();
    BoundsChanged();
}

void Renderer::SetMaterialArray(const MaterialArray& materials, const IndexArray& subsetIndices)
{
    // Callers may pass the renderer's own arrays. Assigning an array from its own range would read
    // elements while they are being replaced, so that case is skipped.
    if (&materials != &m_Materials)
        m_Materials.assign(materials.begin(), materials.end());
    if (&subsetIndices != &m_SubsetIndices)
        m_SubsetIndices.assign(subsetIndices.begin(), subsetIndices.end());
}

// Returns the instantiated material for a slot and stores it there if it is a new one. When the
// call yields null or the material already in the slot, the list stays untouched.
Norvo::Material* Renderer::GetAndAssignInstantiatedMaterial(int index, bool allowInEditMode)
{
    if (index < 0)
        return nullptr;
    Norvo::Material* material = index < GetMaterialCount() ? static_cast<Norvo::Material*>(m_Materials[size_t(index)]) : nullptr;
    Norvo::Material* instance = Norvo::Material::GetInstantiatedMaterial(material, *this, allowInEditMode);
    if (instance == nullptr || instance == material)
        return instance;
    // Grows the list when the index lies past its end, and never shrinks it. With one material and
    // index 3 the count becomes max(1, 4) = 4: slots 1 and 2 are null and slot 3 takes the
    // instance.
    SetMaterialCount(std::max(GetMaterialCount(), index + 1));
    m_Materials[size_t(index)] = PPtr<Norvo::Material>(instance);
    return instance;
}

// An empty list stands for the identity mapping, so material 2 uses subset 2. An index outside a
// filled list is also returned unchanged, negative ones included.
int Renderer::GetSubsetIndex(int index) const
{
    if (m_SubsetIndices.empty())
        return index;
    return index >= 0 && size_t(index) < m_SubsetIndices.size() ? int(m_SubsetIndices[size_t(index)]) : index;
}

void Renderer::SetSubsetIndex(int index, int subsetIndex)
{
    // The first write spells out the identity mapping so the other materials keep their subsets.
    // With three materials, SetSubsetIndex(1, 5) gives 0, 5, 2. A filled list also makes
    // GetTransform use the static batch root.
    if (m_SubsetIndices.empty())
    {
        m_SubsetIndices.resize_uninitialized(m_Materials.size());
        for (size_t i = 0; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = uint32_t(i);
    }
    if (index >= 0 && size_t(index) < m_SubsetIndices.size())
        m_SubsetIndices[size_t(index)] = uint32_t(subsetIndex);
    BoundsChanged();
}

void Renderer::HealSubsetIndices()
{
    // An empty list is valid for any number of materials and stays empty. Filling it would change
    // the meaning, because GetTransform reads a non-empty list as membership of a static batch.
    if (m_SubsetIndices.empty() || m_SubsetIndices.size() == m_Materials.size())
        return;
    const size_t first = m_SubsetIndices.size();
    m_SubsetIndices.resize_uninitialized(m_Materials.size());
    // Resizing leaves the added entries uninitialized, so each gets its own position. Going from
    // 4, 5 to four materials gives 4, 5, 2, 3; going down to one leaves 4 and the loop does not
    // run.
    for (size_t i = first; i < m_SubsetIndices.size(); ++i)
        m_SubsetIndices[i] = uint32_t(i);
    BoundsChanged();
}

void Renderer::ClearSubsetIndices()
{
    m_SubsetIndices.clear();
    // Emptying the list also moves GetTransform from the batch root back to the object's own
    // transform, so bounds computed earlier no longer hold.
    BoundsChanged();
}

// Lightmaps ----------------------------------------------------------------

void Renderer::SetLightmapIndexInt(int index, LightmapType type)
{
    // Accepts -1 to 65534. Anything else, such as -2 or 65535, is logged and then stored as -1, so
    // a bad index replaces the old value instead of leaving it in place.
    if (index < -1 || index >= kNoLightmapIndex)
    {
        DebugStringToFile(Format("Lightmap index must be less than %d", kNoLightmapIndex), 0, "Runtime/Graphics/LightmapTypes.h",
                          __LINE__, kLogModeError);
        index = -1;
    }
    SetLightmapIndexIntNoDirty(index, type);
}

void Renderer::SetLightmapST(const Vector4f& scaleOffset, LightmapType type)
{
    const Vector4f& stored = GetLightmapST(type);
    // The exact comparison keeps a repeated assignment of the same value from logging the batch
    // warning again.
    if (stored.x == scaleOffset.x && stored.y == scaleOffset.y && stored.z == scaleOffset.z && stored.w == scaleOffset.w)
        return;
    // This only warns: the new value is still stored below, even for a batched renderer.
    if (IsPartOfStaticBatch())
    {
        DebugStringToFile(Format("The renderer %s is a part of a static batch. Setting the lightmap scale and offset will not "
                                 "affect the rendering. The scale and offset is already burnt into the lightmapping UVs in the "
                                 "static batch.",
                                 GetName()),
                          0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
    }
    SetLightmapSTNoDirty(scaleOffset, type);
}

// Sorting ------------------------------------------------------------------

uint32_t Renderer::CalculateSortingKey(int16_t layerValue, int16_t order)
{
    // Adding 0x8000 moves the signed range -32768..32767 to 0..65535, so unsigned comparison of
    // keys follows signed order. The layer fills the high half and outranks the order: layer -1
    // with order 5 gives 0x7FFF8005, which is below layer 0 with order 0 at 0x80008000.
    const uint32_t high = (uint32_t(int32_t(layerValue) + 0x8000)) & 0xFFFFu;
    const uint32_t low = (uint32_t(int32_t(order) + 0x8000)) & 0xFFFFu;
    return (high << 16) | low;
}

void Renderer::SetSortingLayerID(int id)
{
    if (id == m_SortingLayerID)
        return;
    const TagManager& tags = GetTagManager();
    // An unknown ID is reported and the previous layer, value and key stay in force.
    if (!tags.IsSortingLayerUniqueIDValid(id))
    {
        ErrorStringObject("Invalid layer id. Please use the unique id of the layer (which is not the same as its index in the list).",
                          this);
        return;
    }
    m_SortingLayerID = id;
    m_SortingLayer = int16_t(tags.GetSortingLayerValueFromUniqueID(id));
    SetupSortingOverride();
}

void Renderer::SetSortingLayerName(const std::string& name)
{
    SetSortingLayerID(GetTagManager().GetSortingLayerUniqueIDFromName(NorvoStr(name.c_str())));
}

std::string Renderer::GetSortingLayerName() const
{
    return GetTagManager().GetSortingLayerNameFromUniqueID(m_SortingLayerID).c_str();
}

void Renderer::SetSortingOrder(int16_t order)
{
    if (order == m_SortingOrder)
        return;
    m_SortingOrder = order;
    SetupSortingOverride();
}

void Renderer::SetupSortingOverride()
{
    // The key is a cached combination of layer value and order, so any change to either must end
    // with this call.
    m_SortingKey = CalculateSortingKey(m_SortingLayer, m_SortingOrder);
}

// Probes -------------------------------------------------------------------

Vector3f Renderer::GetLightProbeInterpolationPosition()
{
    // A set anchor takes priority over the bounds. Without one the centre of the world box is
    // used, and the origin when the box holds infinite or NaN values that would spoil the probe
    // lookup.
    if (Transform* anchor = m_ProbeAnchor)
        return anchor->GetPosition();
    AABB bounds;
    GetWorldAABB(bounds);
    if (IsFinite(bounds.GetCenter()) && IsFinite(bounds.GetExtent()))
        return bounds.GetCenter();
    return Vector3f(0.0f, 0.0f, 0.0f);
}

// Custom properties --------------------------------------------------------

ShaderPropertySheet& Renderer::GetCustomPropertiesRememberToUpdateHash()
{
    if (m_CustomProperties == nullptr)
    {
        m_CustomProperties = NORVO_NEW(ShaderPropertySheet, kMemRenderer)(kMemRenderer);
    }
    else if (m_CustomProperties->GetRefCount() != 1)
    {
        // The sheet has other holders, so writing to it would change their properties too. The
        // copy is made before the release because it reads from the shared sheet.
        ShaderPropertySheet* copy = NORVO_NEW(ShaderPropertySheet, kMemRenderer)(kMemRenderer, *m_CustomProperties);
        m_CustomProperties->Release();
        m_CustomProperties = copy;
    }
    return *m_CustomProperties;
}

void Renderer::CopyCustomPropertiesFrom(const ShaderPropertySheet& source)
{
    // Equal hashes are taken as equal contents, which avoids splitting a shared sheet for nothing.
    if (m_CustomProperties != nullptr && m_CustomProperties->GetHash() == source.GetHash())
        return;
    GetCustomPropertiesRememberToUpdateHash().CopyFrom(source);
    CustomPropertiesReplaced();
}

void Renderer::ClearCustomProperties()
{
    SetCustomProperties(nullptr);
    CustomPropertiesReplaced();
}

// Enabled and visible state ------------------------------------------------

bool Renderer::ShouldBeInScene() const
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    return m_Enabled && m_Visible && gameObject != nullptr && gameObject->IsActive();
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    // Enabled and visible act together, so SetVisible works out the result of both. Its return
    // value is dropped, and nothing may follow that uses a member, since a callback may have
    // destroyed the object.
    SetVisible(m_Visible);
}

// Returns false only when the renderer was destroyed by a callback while leaving the scene; true
// says nothing about whether it is visible.
bool Renderer::SetVisible(bool visible)
{
    m_Visible = visible;
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (m_Enabled && m_Visible && gameObject != nullptr)
    {
        const bool active = gameObject->IsActive();
        // Active and in the scene, or inactive and out of it, needs no work. Active but out is
        // queued below, and inactive but still in falls through to the removal.
        if (active == IsInScene())
            return true;
        if (active)
        {
            // Joins at the next renderer update, not now.
            if (!IsOnUpdateList())
                LinkToUpdateList();
            return true;
        }
    }
    else if (!IsInScene())
    {
        // The renderer may still be queued here. That does no harm, because UpdateRenderer checks
        // ShouldBeInScene again before adding it.
        return true;
    }
    if (!RemoveFromScene())
        return false;
    UnlinkFromUpdateList();
    InvokeEvent(kEventBecameInvisible);
    return true;
}

void Renderer::LinkToUpdateList()
{
    gRenderersToUpdate.push_back(m_UpdateListNode);
}

void Renderer::UpdateManagerState(bool needsUpdate)
{
    // Linking happens only when the wanted state differs from the current one, so repeated calls
    // with the same value change nothing.
    if (needsUpdate == IsOnUpdateList())
        return;
    if (needsUpdate)
        LinkToUpdateList();
    else
        UnlinkFromUpdateList();
}

void Renderer::UpdateRenderer()
{
    if (ShouldBeInScene())
    {
        AddToScene();
        UpdateSceneHandle();
    }
    else
    {
        // This must stay the last step, as the removal may end in the object's destruction and its
        // result is not looked at.
        RemoveFromScene();
    }
}

void Renderer::UpdateAllRenderersInternal(bool fullPass)
{
    if (fullPass)
        gRenderersToUpdate.append(gNextFrameUpdateRenderers);
    // Walked apart from the queue: whoever is queued while the pass runs
    // waits for the next full pass. Always the front, so an update that
    // unlinks other renderers cannot strand the walk.
    RendererList pass;
    pass.swap(gRenderersToUpdate);
    while (!pass.empty())
    {
        ListNode<Renderer>& node = pass.front();
        // Unlinked before the update, because the update may queue the renderer again or destroy
        // it. The loop then takes a new front and does not return to this node.
        node.RemoveFromList();
        node->UpdateRenderer();
    }
    // Renderers queued during the pass are parked here. If updating A queues B, B is skipped by a
    // following partial pass and handled by the next full one.
    gNextFrameUpdateRenderers.append(gRenderersToUpdate);
}

const Renderer::RendererList& Renderer::GetRenderersToUpdate()
{
    return gRenderersToUpdate;
}

const Renderer::RendererList& Renderer::GetNextFrameUpdateRenderers()
{
    return gNextFrameUpdateRenderers;
}

// Renderer scene -----------------------------------------------------------

void Renderer::AddToScene()
{
    // A handle of -1 means not in the scene. The check stops a second add, which would lose the
    // first handle.
    if (m_SceneHandle != -1)
        return;
    if (Norvo::IRendererScene* scene = Norvo::GetIRendererScene())
        m_SceneHandle = scene->AddRenderer(*this);
}

// Takes the renderer out of the scene and returns whether the object still exists. If it was
// visible, listeners are told, and one of them may destroy it.
bool Renderer::RemoveFromScene()
{
    if (m_SceneHandle == -1)
        return true;
    // Has to be asked while the scene handle is still held, before the removal below.
    const bool wasVisible = IsVisibleInScene();
    if (Norvo::IRendererScene* scene = Norvo::GetIRendererScene())
        scene->RemoveRenderer(m_SceneHandle);
    // Cleared before anyone is notified, so a callback that disables or deactivates this renderer
    // finds it already out of the scene and does not remove it twice.
    m_SceneHandle = -1;
    if (!wasVisible)
        return true;
    const int selfID = GetInstanceID();
    RendererBecameInvisible();
    return Object::IDToPointer(selfID) == this;
}

void Renderer::UpdateSceneHandle()
{
    Norvo::IRendererScene* scene = Norvo::GetIRendererScene();
    // AddToScene leaves the handle at -1 when there is no scene, so this is an ordinary case right
    // after it.
    if (m_SceneHandle == -1 || scene == nullptr)
        return;
    AABB bounds;
    GetWorldAABB(bounds);
    scene->SetBounds(m_SceneHandle, bounds);
    SceneNode& node = scene->GetNode(m_SceneHandle);
    // The bounds were computed just above, so the node does not need another recalculation.
    node.boundsDirty = false;
    node.layer = uint32_t(GetLayer());
    WriteNodeCullCallbackFlag();
    UpdateLODGroup();
}

void Renderer::WriteNodeCullCallbackFlag()
{
    Norvo::IRendererScene* scene = Norvo::GetIRendererScene();
    if (m_SceneHandle == -1 || scene == nullptr)
        return;
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    const int messages = gameObject != nullptr ? gameObject->GetSupportedMessages() : 0;
    // Without a game object the mask is 0 and the flag is switched off.
    scene->GetNode(m_SceneHandle).needsCullCallback = (messages & Norvo::kSupportsWillRenderObject) != 0;
}

void Renderer::UpdateLODGroup()
{
    Norvo::IRendererScene* scene = Norvo::GetIRendererScene();
    if (m_SceneHandle == -1 || scene == nullptr)
        return;
    // Index 0 and mask 0 are written for a renderer without a LOD group, which also overwrites
    // values left from a group it has since been taken out of.
    unsigned index = 0;
    unsigned mask = 0;
    if (m_LODGroup != nullptr)
        m_LODGroup->GetLODGroupIndexAndMask(this, &index, &mask);
    SceneNode& node = scene->GetNode(m_SceneHandle);
    node.lodArrayIndex = 0;
    node.lodGroupIndex = uint16_t(index);
    node.lodMask = mask;
}

void Renderer::BoundsChanged()
{
    // Set even when the renderer is outside the scene, so that UpdateTransformInfo recalculates
    // the local box the next time it runs.
    m_BoundsDirty = true;
    Norvo::IRendererScene* scene = Norvo::GetIRendererScene();
    if (m_SceneHandle == -1 || scene == nullptr)
        return;
    // The scene marks the node and lists it once until its next recalculation.
    scene->AddDirtyBounds(m_SceneHandle);
}

void Renderer::TransformChanged(int)
{
    m_TransformDirty = true;
    BoundsChanged();
}

void Renderer::LayerChanged()
{
    Norvo::IRendererScene* scene = Norvo::GetIRendererScene();
    // Outside the scene nothing needs doing, because UpdateSceneHandle writes the current layer
    // when the renderer joins.
    if (m_SceneHandle != -1 && scene != nullptr)
        scene->GetNode(m_SceneHandle).layer = uint32_t(GetLayer());
}

// Transform and bounds -----------------------------------------------------

Transform& Renderer::GetIdentityTransform()
{
    // Made on first use rather than at start-up: message handlers and the
    // object table are complete by then.
    Transform* transform = gIdentityTransform;
    // The transform is shared by every renderer that needs the fallback, and is made again if the
    // reference no longer resolves.
    if (transform == nullptr)
    {
        Norvo::GameObject* gameObject = CreateObjectFromCode<Norvo::GameObject>();
        transform = CreateObjectFromCode<Transform>();
        gameObject->AddComponentInternal(transform);
        gameObject->SetHideFlags(kIdentityTransformHideFlags);
        gIdentityTransform = PPtr<Transform>(transform);
    }
    return *transform;
}

Transform& Renderer::GetTransform()
{
    // A filled subset list marks a statically batched renderer, whose geometry is placed relative
    // to the batch root rather than its own object. With no root set, the identity transform is
    // used.
    if (!m_SubsetIndices.empty())
    {
        if (Transform* root = m_StaticBatchRoot)
            return *root;
        return GetIdentityTransform();
    }
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    return transform != nullptr ? *transform : GetIdentityTransform();
}

Matrix4x4f Renderer::GetWorldToLocalMatrix()
{
    return GetTransform().GetWorldToLocalMatrix();
}

Matrix4x4f Renderer::GetLocalToWorldMatrix()
{
    return GetTransform().GetLocalToWorldMatrix();
}

void Renderer::UpdateTransformInfo()
{
    Transform& transform = GetTransform();
    if (m_TransformDirty)
        m_TransformInfo.transformType = TransformType(transform.CalculateTransformMatrix(m_TransformInfo.worldMatrix));
    if (m_BoundsDirty)
        UpdateLocalAABB();
    // Comes last because it combines the local box with the world matrix, and either may just have
    // been recalculated.
    TransformAABB(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
}

void Renderer::UpdateLocalAABB()
{
    // A box of zero size at the local origin, so the world box collapses to the position given by
    // the world matrix.
    m_TransformInfo.localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
}

// Stored form --------------------------------------------------------------

template<class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", kMetaHidden);
    transfer.Align();
    // The enum passes through a single byte, which fixes its stored size. On writing, the
    // assignment back just restores the same value.
    uint8_t castShadows = uint8_t(m_CastShadows);
    transfer.Transfer(castShadows, "m_CastShadows");
    m_CastShadows = ShadowCastingMode(castShadows);
    transfer.Transfer(m_ReceiveShadows, "m_ReceiveShadows");
    transfer.Align();
    transfer.Transfer(m_LightmapIndices.staticIndex, "m_LightmapIndex", kLightmapMetaFlags);
    transfer.Transfer(m_LightmapIndices.dynamicIndex, "m_LightmapIndexDynamic", kLightmapMetaFlags);
    transfer.Transfer(m_LightmapST[0], "m_LightmapTilingOffset", kLightmapSTMetaFlags);
    transfer.Transfer(m_LightmapST[1], "m_LightmapTilingOffsetDynamic", kLightmapSTMetaFlags);
    transfer.Transfer(m_Materials, "m_Materials");
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", kMetaHidden);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", kMetaHidden);
    // Stored as a flag; any usage other than 1 reads back as off.
    bool useLightProbes = m_LightProbeUsage == 1;
    transfer.Transfer(useLightProbes, "m_UseLightProbes");
    // The member changes on reading only if the property was found, so data without it keeps the
    // current usage. Plain writing leaves it alone too: a usage of 2 is saved as false but stays 2
    // in memory.
    if ((transfer.IsReading() && transfer.DidReadLastProperty()) || transfer.IsRemapPPtrTransfer())
        m_LightProbeUsage = useLightProbes ? 1 : 0;
    transfer.Align();
    transfer.Transfer(m_ReflectionProbeUsage, "m_ReflectionProbeUsage");
    transfer.Transfer(m_ProbeAnchor, "m_ProbeAnchor");
    transfer.Align();
    // Only the ID and the order are stored. The layer's sorting value and the combined key are
    // derived, and AwakeFromLoad rebuilds them.
    transfer.Transfer(m_SortingLayerID, "m_SortingLayerID", kMetaHidden);
    transfer.Transfer(m_SortingOrder, "m_SortingOrder", kMetaHidden);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Renderer)

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(Renderer)
