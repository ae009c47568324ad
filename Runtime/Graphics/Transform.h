#pragma once
// The position, rotation and scale hierarchy of game objects: one parent, an
// ordered list of children and the local pose relative to the parent. Every
// change of pose or parenting goes through SendTransformChanged; world-space
// values are computed up the parent chain, the local-to-world matrix is
// cached per transform.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/RotationOrder.h"
#include "Runtime/Math/TransformType.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/dynamic_array.h"

class NorvoScene;
struct MessageIdentifier;

// What a change notification carries ("OnTransformChanged").
enum TransformChangeMask
{
    kPositionChanged = 0x1,
    kRotationChanged = 0x2,
    kScaleChanged = 0x8,
    kParentingChanged = 0x20,
    // Made by loading or by the engine's own layout code, not by a setter.
    kSystemChange = 0x40,
    kSiblingOrderChanged = 0x80,
    // Added when the notification arrives through an ancestor.
    kAncestorChanged = 0x100
};

// Options of SetParent; it tests only kWorldPositionStays and kSkipNotifications.
enum SetParentOption
{
    kWorldPositionStays = 1,
    kLocalPositionStays = 2,
    kSkipNotifications = 8
};

class Transform : public Norvo::Component
{
    DECLARE_OBJECT_CLASS(Transform, Norvo::Component, 4)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef dynamic_array<ImmediatePtr<Transform> > TransformComList;
    typedef TransformComList::iterator iterator;

    // A root in no scene, changed flag set and position, rotation and scale
    // pending; the local pose is left for Reset or loading.
    Transform(MemLabelId label, ObjectCreationMode mode);
    // Neither detaches the children nor notifies: destruction detaches first.
    ~Transform() override;

    // Identity pose, then the first notification when attached.
    void Reset() override;
    // A root leaves its scene's root list.
    void MainThreadCleanup() override;
    // Repairs loaded data: non-finite values, zero rotations, broken child
    // lists and parent cycles.
    void CheckConsistency() override;
    // A default awake notifies; a root without scene joins the last loaded one.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    int CalculateSupportedMessages() override;
    void SupportedMessagesDidChange(int supported) override;
    void ThreadedCleanup() {}

    // The hierarchy fields after the pose: children and parent, left out
    // when copying between live objects. Readers classify the scale first.
    template<class TransferFunction>
    void CompleteTransformTransfer(TransferFunction& transfer);

    // Changing the tree.
    // True when the transform ends up under parent. Refused (false) while
    // either game object is being destroyed, while the old or new parent's
    // game object is (de)activating (logged), and for a descendant.
    bool SetParent(Transform* parent, SetParentOption options = kWorldPositionStays);
    // Only out of the parent's child list, for a transform about to be
    // destroyed: m_Father and the scene roots stay as they are.
    void RemoveFromParent(bool sendMessages);
    // An index past the end, or negative, moves the transform last.
    void SetSiblingIndexInternal(int index, bool notify);
    // Right after sibling; null moves the transform first.
    void MoveAfter(Transform* sibling);
    // The first occurrence only; no message.
    void ClearChild(Transform* child);
    void ClearChildrenParentPointer();
    void UpdateAllChildrenOrders() {}
    // Pose and local type only: no notification, no cache invalidation.
    void CopyTRSNoNotification(const Transform& source);

    // Queries.
    Transform* GetParent() const { return m_Father; }
    bool IsSceneRoot() const { return m_Father.IsNull(); }
    Transform* GetRoot();
    int GetChildrenCount() const { return int(m_Children.size()); }
    Transform* GetChild(int index) const { return m_Children[size_t(index)]; }
    iterator begin() { return m_Children.begin(); }
    iterator end() { return m_Children.end(); }
    // The child count when, against the invariant, it is not listed.
    int GetOrder() const;
    Transform* FindPreviousSibling() const;
    iterator Find(const Transform* child);
    // The scene whose roots hold it, else the topmost ancestor's scene.
    NorvoScene* GetScene() const;
    bool GetChangedFlag() const { return m_HasChanged; }
    void SetChangedFlag(bool changed) { m_HasChanged = changed; }

    // Change notification.
    void SendTransformChanged(int mask);
    // One notification per changed subtree after on-compare setters ran.
    void SendTransformChangedToModifiedTransforms();
    // Invalidates the cached matrices of the subtree; no message.
    void SetCacheDirty();
    void SendBeforeParentingChanged();
    // Pre-order over the subtree.
    void BroadcastMessageAny(const MessageIdentifier& message, MessageData& data);

    // Local values.
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }
    int GetLocalTransformType() const { return m_LocalTransformType; }
    int GetPendingChangeMask() const { return m_PendingChangeMask; }

    // Classification of the local scale alone.
    void RecalculateTransformType();

    // World space, computed up the parent chain.
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    // Also the combined transform type of the chain.
    int GetPositionAndRotationWithTransformType(Vector3f& position, Quaternionf& rotation) const;
    Matrix3x3f GetWorldRotationAndScale() const;
    // Scale and skew with the world rotation taken out.
    Matrix3x3f GetWorldScale() const;
    Vector3f GetWorldScaleLossy() const;
    // Degrees, each from about -0.0057 to just below 360.
    Vector3f GetLocalEulerAngles(math::RotationOrder order = math::kRotationOrderDefault) const;

    // Conversions between local and world space.
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f TransformVector(const Vector3f& vector) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformVector(const Vector3f& vector) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    // The world position that puts the local point offset on the world point.
    Vector3f TransformPointWithLocalOffset(const Vector3f& point, const Vector3f& offset) const;

    // Setters. The plain ones write and notify only when the value differs
    // exactly; the on-compare ones only record pending changes.
    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalRotationSafe(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetLocalEulerAngles(const Vector3f& degrees, math::RotationOrder order = math::kRotationOrderDefault);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    void SetLocalPositionOnCompareWithoutNotification(const Vector3f& position);
    // q and -q are the same rotation.
    void SetLocalRotationOnCompareWithoutNotification(const Quaternionf& rotation);
    void SetLocalScaleOnCompareWithoutNotification(const Vector3f& scale);
    // Write and record a pending change without comparing: for writers that
    // set every value each frame and send the changes of a subtree at once.
    void SetLocalPositionWithoutNotification(const Vector3f& position);
    void SetLocalRotationWithoutNotification(const Quaternionf& rotation);
    void SetLocalScaleWithoutNotification(const Vector3f& scale);
    // A change made behind the transform's back (a field written in memory),
    // sent with the subtree's next pending changes.
    void MarkPendingChange(int mask) { AddPendingChangeMask(mask); }

    void SetPosition(const Vector3f& position);
    void SetPositionWithoutNotification(const Vector3f& position);
    void SetPositionWithLocalOffset(const Vector3f& point, const Vector3f& offset);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationSafe(const Quaternionf& rotation);
    void SetRotationWithoutNotification(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationSafe(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationSafeWithoutNotification(const Vector3f& position, const Quaternionf& rotation);
    // SetPositionAndRotationSafe of a pose that mover, a component of this
    // game object, wrote: the notice passes mover by, children hear as usual.
    void SetPositionAndRotationSafeMovedBy(const Vector3f& position, const Quaternionf& rotation,
                                           const Norvo::Component& mover);
    template<bool kNormalize, bool kNotify>
    void SetPositionAndRotationInternal(const Vector3f& position, const Quaternionf& rotation);
    // Only the local scale changes, so that the world rotation-scale matches.
    void SetWorldRotationAndScale(const Matrix3x3f& worldRotationAndScale);
    void SetWorldRotationAndScaleWithoutNotification(const Matrix3x3f& worldRotationAndScale);

    // Rotations about an axis, angle in radians. Local: axis in parent
    // space; the others: axis in world space. The safe forms do nothing for
    // a near-zero axis and normalise it otherwise.
    void RotateAroundLocal(const Vector3f& axis, float angle);
    void RotateAroundLocalSafe(const Vector3f& axis, float angle);
    void RotateAround(const Vector3f& axis, float angle);
    void RotateAroundSafe(const Vector3f& axis, float angle);

    // Matrices. The local-to-world matrix is cached along the chain.
    int CalculateTransformMatrix(Matrix4x4f& matrix) const;
    int CalculateTransformMatrixIterative(Matrix4x4f& matrix) const;
    Matrix4x4f GetLocalToWorldMatrix() const;
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetLocalToWorldMatrixNoScale(Matrix4x4f& matrix) const;
    Matrix4x4f GetWorldToLocalMatrixNoScale(Matrix4x4f& matrix) const;
    int CalculateTransformMatrixDisableScale(Matrix4x4f& matrix) const;
    int CalculateTransformMatrixScaleDelta(Matrix4x4f& matrix) const;
    // scaleOnly gets the world matrix without its translation and rotation;
    // world becomes the translation and rotation alone.
    void CalculateScaleOnlyMatrix(Matrix4x4f& world, Matrix4x4f& scaleOnly) const;

    // Snaps values within 1e-5 of a whole number to it and tiny ones to 0.
    static Vector3f MakeNice(const Vector3f& value);
    void MakeEditorValuesLookNice();

    // For loading, cloning and repair code that rebuilds links as stored:
    // they keep no invariant.
    TransformComList& GetChildrenInternal() { return m_Children; }
    void SetParentInternal(Transform* parent) { m_Father = parent; }
    ListNode<Transform>& GetSceneRootNode() { return m_SceneRootNode; }
    NorvoScene* GetSceneInternal() const { return m_Scene; }
    void SetSceneInternal(NorvoScene* scene) { m_Scene = scene; }

protected:
    // For RectTransform, which lays out its own local x and y and always
    // hears its own change notifications.
    void SetLocalPositionXYWithoutNotification(float x, float y)
    {
        m_LocalPosition.x = x;
        m_LocalPosition.y = y;
    }
    void AddPendingChangeMask(int mask) { m_PendingChangeMask = uint8_t(m_PendingChangeMask | mask); }
    void SetSupportedMessagesInternal(uint8_t supported) { m_SupportedMessages = supported; }

private:
    friend void Norvo::MergeTransformComponents(Transform& from, Transform& to, bool copyLocal);

    void SendTransformChangedPassingBy(int mask, const Norvo::Component* passedBy);
    void LocalMatrix(Matrix4x4f& matrix) const;
    // Parity of the mirrored bit and uniform-against-non-uniform resolved.
    int FixUpCombinedType(int type) const;
    // Breaks a stored parent chain that leads back to this transform.
    void BreakParentCycle();
    void RepairChildList();
    Vector3f WorldToParentPosition(const Vector3f& position) const;
    Quaternionf WorldToParentRotation(const Quaternionf& rotation) const;

    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    uint8_t m_SupportedMessages;
    mutable uint8_t m_CachedTransformType;
    mutable bool m_HasCachedTransformMatrix;
    bool m_HasChanged;
    uint8_t m_PendingChangeMask;
    uint8_t m_LocalTransformType;
    TransformComList m_Children;
    ImmediatePtr<Transform> m_Father;
    ListNode<Transform> m_SceneRootNode;
    NorvoScene* m_Scene;
    // Last: a pose write reads the pose, the flags, the children and the
    // parent, which stay in fewer cache lines without it between them.
    mutable Matrix4x4f m_CachedTransformMatrix;
};

// Ancestors above the transform: 0 for a root.
int GetTransformDepth(const Transform& transform);
// Whether ancestor is child or one of its ancestors; false for a null child.
bool IsChildOrSameTransform(const Transform* child, const Transform* ancestor);
bool IsChildOrSameTransform(const Transform& child, const Transform& ancestor);

// Stores the class hooks.
void RegisterClass_Transform();
