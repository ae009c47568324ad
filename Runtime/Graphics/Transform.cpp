// The tree of transforms: construction, re-parenting, sibling order, tree
// queries, scene roots and change notification.
#include "Runtime/Graphics/Transform.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/SceneManager/NorvoScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>

namespace
{
    // The bits combine to 0x1 | 0x2 | 0x8 = 0xB.
    const int kPositionRotationScaleChanged = kPositionChanged | kRotationChanged | kScaleChanged;

    // Ignores a null game object, so callers can pass on GetGameObjectPtr() of an unattached
    // transform without testing it.
    void SendEmptyMessage(Norvo::GameObject* gameObject, const MessageIdentifier& message)
    {
        if (gameObject == nullptr)
            return;
        MessageData data;
        gameObject->SendMessageAny(message, data);
    }

    // Dereferences transform, so callers must rule out null first; a transform without a game
    // object counts as not being destroyed.
    bool IsBeingDestroyed(const Transform* transform)
    {
        Norvo::GameObject* gameObject = transform->GetGameObjectPtr();
        return gameObject != nullptr && gameObject->IsDestroying();
    }

    // Unlike IsBeingDestroyed this accepts null, because SetParent passes it the old and the new
    // parent and either may be missing for a root.
    bool IsActivating(const Transform* transform)
    {
        Norvo::GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        return gameObject != nullptr && gameObject->IsActivating();
    }
}

// The pending bits are merged into the first notification whatever its cause: a first
// kParentingChanged (0x20) goes out as 0x20 | 0xB = 0x2B. With m_SupportedMessages at 0,
// kTransformChanged is not sent until SupportedMessagesDidChange or a subclass sets it.
Transform::Transform(MemLabelId label, ObjectCreationMode mode)
    : Norvo::Component(label, mode), m_SupportedMessages(0), m_CachedTransformType(0), m_HasCachedTransformMatrix(false),
      m_HasChanged(true), m_PendingChangeMask(kPositionRotationScaleChanged), m_LocalTransformType(0), m_Children(label),
      m_Father(nullptr), m_SceneRootNode(this), m_Scene(nullptr)
{
}

Transform::~Transform()
{
    ThreadedCleanup();
}

void Transform::RegisterClass()
{
    RegisterObjectClass<Transform>(kClassConcrete);
}

void Transform::Reset()
{
    Super::Reset();
    m_LocalRotation = Quaternionf::identity();
    m_LocalPosition = Vector3f::zero;
    m_LocalScale = Vector3f::one;
    // Has to follow the scale assignment, since the type is a classification of the local scale.
    RecalculateTransformType();
    m_HasCachedTransformMatrix = false;
    m_HasChanged = true;
    // While unattached nothing is sent, so pending bits set by the constructor survive for a later
    // notification instead of being cleared here.
    if (GetGameObjectPtr() != nullptr)
        SendTransformChanged(kPositionRotationScaleChanged);
}

void Transform::MainThreadCleanup()
{
    if (m_Father.IsNull())
        NorvoScene::RemoveRootFromScene(*this, false);
    Super::MainThreadCleanup();
}

// The result gates the sending of kTransformChanged: a game object that does not handle the
// message costs no message per move.
int Transform::CalculateSupportedMessages()
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->WillHandleMessage(kTransformChanged) ? Norvo::kSupportsTransformChanged : 0;
}

void Transform::SupportedMessagesDidChange(int supported)
{
    m_SupportedMessages = uint8_t(supported & Norvo::kSupportsTransformChanged);
}

// Works in a fixed order: refusals first, then the advance notice, capture of the world pose,
// relinking, restoring the pose, change messages, and last the scene root lists. A refusal leaves
// the tree untouched and sends nothing.
bool Transform::SetParent(Transform* parent, SetParentOption options)
{
    Transform* oldParent = m_Father;
    // Comes before the refusals, so asking for the current parent succeeds silently, also for null
    // on a root.
    if (parent == oldParent)
        return true;
    if (IsBeingDestroyed(this) || (parent != nullptr && IsBeingDestroyed(parent)))
        return false;
    if (IsActivating(oldParent) || IsActivating(parent))
    {
        ErrorStringObject("Cannot change GameObject hierarchy while activating or deactivating the parent.", this);
        return false;
    }
    // Starts at parent itself, so parenting to oneself is refused too. With A above B above C,
    // A.SetParent(C) walks C, B, A and stops; linking them would close a loop that the walks up
    // m_Father never leave.
    for (const Transform* ancestor = parent; ancestor != nullptr; ancestor = ancestor->m_Father)
    {
        if (ancestor == this)
            return false;
    }

    const bool notify = (options & kSkipNotifications) == 0;
    const bool keepWorldPose = (options & kWorldPositionStays) != 0;
    // Sent while the old links still stand and before the world pose is read, so a pose change
    // made by a receiver is part of what gets preserved.
    if (notify)
        SendBeforeParentingChanged();

    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix3x3f worldRotationAndScale;
    // World values are computed up the parent chain, so they must be read before m_Father changes.
    if (keepWorldPose)
    {
        GetPositionAndRotation(worldPosition, worldRotation);
        worldRotationAndScale = GetWorldRotationAndScale();
    }
    // A rectangle keeps its size and its pivot's world position through the move.
    UI::RectTransform* rectTransform = GetClassID() == UI::RectTransform::kClassID ? static_cast<UI::RectTransform*>(this) : nullptr;
    Rectf worldRect;
    if (rectTransform != nullptr)
        rectTransform->GetWorldSpace(worldPosition, worldRect);

    if (oldParent != nullptr)
    {
        iterator found = oldParent->Find(this);
        if (found != oldParent->end())
            oldParent->m_Children.erase(found);
    }
    // The new child goes last in the parent's order. List and m_Father are both updated before any
    // change message, so receivers see the finished link.
    if (parent != nullptr)
        parent->m_Children.push_back(this);
    m_Father = parent;

    if (notify)
    {
        int mask = kParentingChanged | kPositionRotationScaleChanged;
        // The pose is restored only on this notifying path. With kSkipNotifications the local
        // values stay as they are, even if kWorldPositionStays is set.
        if (keepWorldPose)
        {
            SetPositionAndRotationInternal<true, false>(worldPosition, worldRotation);
            // Follows the rotation because it adjusts only the local scale to match the stored
            // world matrix, given the rotation already in place.
            SetWorldRotationAndScaleWithoutNotification(worldRotationAndScale);
            if (rectTransform != nullptr)
                rectTransform->SetWorldSpace(worldPosition, worldRect);
            // The world pose is meant to stay, so only the parenting is reported;
            // SendTransformChanged still adds any bits that are pending.
            mask = kParentingChanged;
        }
        SendTransformChanged(mask);
        if (oldParent != nullptr)
            SendEmptyMessage(oldParent->GetGameObjectPtr(), kTransformChildrenChanged);
        if (parent != nullptr)
            SendEmptyMessage(parent->GetGameObjectPtr(), kTransformChildrenChanged);
    }

    // A former root leaves the scene's list only after the messages, so until then GetScene
    // answers from its list node.
    if (oldParent == nullptr)
    {
        NorvoScene::RemoveRootFromScene(*this, false);
    }
    else if (parent == nullptr)
    {
        RuntimeSceneManager* manager = GetSceneManager();
        NorvoScene* scene = manager != nullptr ? manager->GetActiveScene() : nullptr;
        // Receivers of the messages above may have given the transform a new parent, so m_Father
        // is tested again before it is listed as a root.
        if (scene != nullptr && m_Father.IsNull())
            NorvoScene::AddRootToScene(*scene, *this);
    }

    // Needed above all with kSkipNotifications, where no SendTransformChanged has dropped the
    // cached matrices of the subtree.
    SetCacheDirty();
    return true;
}

// Since m_Father is kept, receivers of the messages sent here still get the old parent from
// GetParent, although its list no longer holds this transform.
void Transform::RemoveFromParent(bool sendMessages)
{
    Transform* parent = m_Father;
    if (parent == nullptr)
        return;
    const bool tell = sendMessages && GetGameObjectPtr() != nullptr;
    if (tell)
        SendBeforeParentingChanged();

    TransformComList& siblings = parent->m_Children;
    // Taking children out from last to first hits this case each time and avoids a search and
    // shift per child.
    if (!siblings.empty() && siblings.back() == this)
        siblings.pop_back();
    else
        parent->ClearChild(this);

    if (tell)
    {
        SendTransformChanged(kParentingChanged);
        SendEmptyMessage(parent->GetGameObjectPtr(), kTransformChildrenChanged);
    }
}

// The index is the final position, counted with the transform already taken out. In [A, B, C, D],
// moving A to 2 gives [B, C, D] and then [B, C, A, D]. Roots are left alone, as they have no
// sibling list here.
void Transform::SetSiblingIndexInternal(int index, bool notify)
{
    Transform* parent = m_Father;
    if (parent == nullptr)
        return;
    TransformComList& siblings = parent->m_Children;
    const size_t count = siblings.size();
    const size_t requested = size_t(uint32_t(index));
    // Already in place, so no message. An index out of range skips this test: a transform that is
    // already last is then taken out, put back and, with notify, announced.
    if (requested < count && siblings[requested] == this)
        return;

    iterator found = parent->Find(this);
    if (found == parent->end())
        return;
    // Negative indices are huge as unsigned, so they place the transform last.
    const size_t insertAt = count == 0 ? 0 : std::min(count - 1, requested);
    // The erase shortens the list to count - 1 entries, so an insertAt of count - 1 means the end.
    // begin() is read afresh below because erasing invalidates iterators.
    siblings.erase(found);
    siblings.insert(siblings.begin() + insertAt, ImmediatePtr<Transform>(this));
    if (notify)
        SendTransformChanged(kSiblingOrderChanged);
}

void Transform::MoveAfter(Transform* sibling)
{
    Transform* parent = m_Father;
    if (parent == nullptr)
        return;
    TransformComList& siblings = parent->m_Children;
    if (sibling != nullptr)
    {
        // Refuses the transform itself or one of its descendants as the sibling; with fewer than
        // two entries there is no order to change.
        if (IsChildOrSameTransform(sibling, this) || siblings.size() < 2)
            return;
        iterator found = parent->Find(this);
        if (found == parent->end())
            return;
        siblings.erase(found);
        // Looked up only after the erase, which shifts later entries. For [A, B, C],
        // A.MoveAfter(C) leaves [B, C], finds C at 1 and inserts at 2: [B, C, A]. A sibling under
        // another parent is not found, which puts the transform last.
        iterator after = parent->Find(sibling);
        iterator insertAt = after == parent->end() ? parent->end() : after + 1;
        siblings.insert(insertAt, ImmediatePtr<Transform>(this));
    }
    else
    {
        if (siblings.empty() || siblings.front() == this)
            return;
        iterator found = parent->Find(this);
        if (found == parent->end())
            return;
        siblings.erase(found);
        siblings.insert(siblings.begin(), ImmediatePtr<Transform>(this));
    }
    SendTransformChanged(kSiblingOrderChanged);
}

void Transform::ClearChild(Transform* child)
{
    iterator found = Find(child);
    if (found != end())
        m_Children.erase(found);
}

// Skips children whose m_Father already names another transform, so a stale list entry cannot cut
// a valid link. The list itself is kept, and neither messages nor scene roots are handled.
void Transform::ClearChildrenParentPointer()
{
    for (ImmediatePtr<Transform>& child : m_Children)
    {
        if (child != nullptr && child->m_Father == this)
            child->m_Father = nullptr;
    }
}

void Transform::CopyTRSNoNotification(const Transform& source)
{
    m_LocalRotation = source.m_LocalRotation;
    m_LocalPosition = source.m_LocalPosition;
    m_LocalScale = source.m_LocalScale;
    // The type describes the scale, so the two must be copied together.
    m_LocalTransformType = source.m_LocalTransformType;
}

Transform* Transform::GetRoot()
{
    Transform* root = this;
    while (root->m_Father != nullptr)
        root = root->m_Father;
    return root;
}

// A root yields 0, the same as a first child, so the result alone does not tell them apart.
int Transform::GetOrder() const
{
    const Transform* parent = m_Father;
    if (parent == nullptr)
        return 0;
    for (size_t i = 0; i < parent->m_Children.size(); ++i)
    {
        if (parent->m_Children[i] == this)
            return int(i);
    }
    return int(parent->m_Children.size());
}

Transform* Transform::FindPreviousSibling() const
{
    const Transform* parent = m_Father;
    if (parent == nullptr)
        return nullptr;
    // Starts at 1 because entry 0 has no predecessor; a first child therefore falls through to
    // null, as an unlisted one does.
    for (size_t i = 1; i < parent->m_Children.size(); ++i)
    {
        if (parent->m_Children[i] == this)
            return parent->m_Children[i - 1];
    }
    return nullptr;
}

// Linear search that returns end() for an unlisted child; callers must test for that before
// erasing.
Transform::iterator Transform::Find(const Transform* child)
{
    return std::find_if(m_Children.begin(), m_Children.end(),
                        [child](const ImmediatePtr<Transform>& entry) { return entry.GetTarget() == child; });
}

// A nested transform's own m_Scene is not consulted, so moving a subtree needs no update of its
// descendants. The result is null when the topmost ancestor has no scene.
NorvoScene* Transform::GetScene() const
{
    if (m_SceneRootNode.IsInList())
        return m_Scene;
    const Transform* root = this;
    while (root->m_Father != nullptr)
        root = root->m_Father;
    return root->m_Scene;
}

void Transform::SendTransformChanged(int mask)
{
    SendTransformChangedPassingBy(mask, nullptr);
}

// Visits the whole subtree parent first. passedBy applies to this game object alone, since
// children are reached through SendTransformChanged, which passes null.
void Transform::SendTransformChangedPassingBy(int mask, const Norvo::Component* passedBy)
{
    const int combined = mask | m_PendingChangeMask;
    // A parent's rotation or scale can move its children, so they are always told of a position
    // change. A rotation (0x2) with nothing pending reaches them as 0x2 | 0x100 | 0x1 = 0x103.
    const int childMask = combined | kAncestorChanged | kPositionChanged;
    // A transform with changes of its own does not report them as merely inherited. If 0x103
    // arrives while scale (0x8) is pending, it reports 0x00B and its children get 0x10B.
    const int ownMask = m_PendingChangeMask != 0 ? combined & ~kAncestorChanged : combined;
    // Pending bits and cache are cleared before any message goes out, so changes recorded by
    // receivers are kept for the next notification and not wiped afterwards.
    m_PendingChangeMask = 0;
    m_HasCachedTransformMatrix = false;
    m_HasChanged = true;

    Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr)
    {
        if (m_SupportedMessages != 0)
        {
            MessageData data;
            data.SetData(ownMask, kMessageParamInt);
            gameObject->SendMessageAnyPassingBy(kTransformChanged, data, passedBy);
        }
        // A parenting change is announced even without kTransformChanged support, and because
        // childMask keeps the bit, each descendant announces it too. Sibling order alone needs
        // that support.
        if ((ownMask & kParentingChanged) != 0 || (m_SupportedMessages != 0 && (ownMask & kSiblingOrderChanged) != 0))
        {
            gameObject->TransformParentHasChanged();
            SendEmptyMessage(gameObject, kTransformParentChanged);
        }
    }

    // Receivers may re-parent: the count is read again each time.
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i])
            child->SendTransformChanged(childMask);
    }
}

// Stops descending at the first transform with pending bits: SendTransformChanged covers
// everything below it and merges the bits pending there, so no descendant is notified twice.
void Transform::SendTransformChangedToModifiedTransforms()
{
    if (m_PendingChangeMask != 0)
    {
        SendTransformChanged(m_PendingChangeMask);
        return;
    }
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i])
            child->SendTransformChangedToModifiedTransforms();
    }
}

// Recurses because a cached world matrix depends on all ancestors. Pending bits are left
// untouched, so changes still waiting to be sent are not lost.
void Transform::SetCacheDirty()
{
    m_HasCachedTransformMatrix = false;
    m_HasChanged = true;
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i])
            child->SetCacheDirty();
    }
}

// Descendants are told as well, since their chain of ancestors changes with the move.
void Transform::SendBeforeParentingChanged()
{
    SendEmptyMessage(GetGameObjectPtr(), kBeforeTransformParentChanged);
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i])
            child->SendBeforeParentingChanged();
    }
}

// The same data object is handed to each game object in the subtree.
void Transform::BroadcastMessageAny(const MessageIdentifier& message, MessageData& data)
{
    if (Norvo::GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendMessageAny(message, data);
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (Transform* child = m_Children[i])
            child->BroadcastMessageAny(message, data);
    }
}

// Counts parent links: the grandchild of a root gives 2.
int GetTransformDepth(const Transform& transform)
{
    int depth = 0;
    for (const Transform* parent = transform.GetParent(); parent != nullptr; parent = parent->GetParent())
        ++depth;
    return depth;
}

// Climbs from child, so the cost grows with depth and not with the number of children. A null
// ancestor also gives false, because the walk ends before comparing null.
bool IsChildOrSameTransform(const Transform* child, const Transform* ancestor)
{
    for (const Transform* walk = child; walk != nullptr; walk = walk->GetParent())
    {
        if (walk == ancestor)
            return true;
    }
    return false;
}

bool IsChildOrSameTransform(const Transform& child, const Transform& ancestor)
{
    return IsChildOrSameTransform(&child, &ancestor);
}

NORVO_DEFINE_CLASS_REGISTRATION(Transform)
