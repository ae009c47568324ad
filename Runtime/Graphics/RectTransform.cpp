// Rectangle layout of user-interface transforms: the setters, the cached
// rectangle, its propagation into child rectangles and the class hooks.
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include <algorithm>
#include <cmath>

namespace
{
    const ClassIDType kSpriteRendererClassID = 212;
    // The five vectors' nodes in generated type trees.
    const TransferMetaFlags kRectVectorMetaFlags = TransferMetaFlags(0x200000);

    void SendDimensionsChange(Norvo::Component& component)
    {
        MessageData data;
        component.SendMessageAny(kOnRectTransformDimensionsChange, data);
    }

    // The receiver is taken as an Object before the downcast, so that the compiler can apply
    // whatever pointer adjustment the class hierarchy needs. The int carried by the message is the
    // change mask.
    void OnTransformChangedMessage(void* receiver, int, MessageData& data)
    {
        static_cast<UI::RectTransform*>(static_cast<Object*>(receiver))->OnTransformChanged(data.GetData<int>());
    }

    // Accepts null, so the parent of a root transform can be passed without a check.
    bool IsRectTransform(const Transform* transform)
    {
        return transform != nullptr && transform->IsDerivedFrom(UI::RectTransform::kClassID);
    }
}

namespace UI
{
    // Both hooks may be empty. Their users fetch the pointer once, test it and fall back or do
    // nothing.
    constinit HookSlot<RectTransformSpriteQuery*> gRectTransformSpriteQueryHook;
    constinit HookSlot<RectTransformReapplyDrivenPropertiesCall*> gRectTransformReapplyDrivenPropertiesHook;

    // The tolerance grows with the larger value but never drops below 8e-5. At 100 it is 1e-4, so
    // 100 and 100.00005 are equal; at 10 the floor applies. A NaN on either side gives false.
    bool RectTransformValuesEqual(float a, float b)
    {
        const float tolerance = std::max(1e-6F * std::max(std::fabs(a), std::fabs(b)), 8e-5F);
        return std::fabs(a - b) < tolerance;
    }

    RectTransform::RectTransform(MemLabelId label, ObjectCreationMode mode)
        : Transform(label, mode), m_AnchorMin(0.5F, 0.5F), m_AnchorMax(0.5F, 0.5F), m_SizeDelta(100.0F, 100.0F),
          m_Pivot(0.5F, 0.5F)
    {
        SetSupportedMessagesInternal(1);
    }

    RectTransform::~RectTransform()
    {
        ThreadedCleanup();
    }

    void RectTransform::RegisterClass()
    {
        RegisterObjectClass<RectTransform>(kClassSealed);
    }

    void RectTransform::InitializeClass()
    {
        // Lets data that names this field m_Position load into m_AnchoredPosition.
        RegisterAllowNameConversion(GetClassStringStatic(), "m_Position", "m_AnchoredPosition");
        RegisterMessageCallbacks();
    }

    void RectTransform::RegisterMessageCallbacks()
    {
        Norvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnTransformChangedMessage, kMessageParamInt);
    }

    // The cached rectangle is not stored; AwakeFromLoad computes it again from these five vectors.
    // Their order is the order in streamed data.
    template<class TransferFunction>
    void RectTransform::Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_AnchorMin, "m_AnchorMin", kRectVectorMetaFlags);
        transfer.Transfer(m_AnchorMax, "m_AnchorMax", kRectVectorMetaFlags);
        transfer.Transfer(m_AnchoredPosition, "m_AnchoredPosition", kRectVectorMetaFlags);
        transfer.Transfer(m_SizeDelta, "m_SizeDelta", kRectVectorMetaFlags);
        transfer.Transfer(m_Pivot, "m_Pivot", kRectVectorMetaFlags);
    }

    // Writes the fields directly and not through the setters, so no rectangle is recomputed and no
    // message is sent from here.
    void RectTransform::Reset()
    {
        Super::Reset();
        m_AnchorMin = Vector2f(0.5F, 0.5F);
        m_AnchorMax = Vector2f(0.5F, 0.5F);
        m_AnchoredPosition = Vector2f(0.0F, 0.0F);
        m_SizeDelta = Vector2f(100.0F, 100.0F);
        m_Pivot = Vector2f(0.5F, 0.5F);
    }

    // Fits the rectangle to the sprite drawn by the same game object. Without a sprite renderer
    // the current values stay.
    void RectTransform::SmartReset()
    {
        Norvo::GameObject* gameObject = GetGameObjectPtr();
        Norvo::Component* spriteRenderer =
            gameObject != nullptr ? gameObject->QueryComponentExactTypeImplementation(kSpriteRendererClassID) : nullptr;
        if (spriteRenderer == nullptr)
            return;

        RectTransformSpriteInfo sprite = {};
        RectTransformSpriteQuery* const query = gRectTransformSpriteQueryHook.Get();
        // With no hook installed, or no answer from it, the size becomes one by one and the pivot
        // is left alone.
        if (query == nullptr || !query(*spriteRenderer, sprite))
        {
            SetSizeDelta(Vector2f(1.0F, 1.0F));
            return;
        }
        // Pixels become units: 200 by 100 pixels at 100 pixels per unit give a size of 2 by 1.
        const Vector2f size(sprite.rectWidth / sprite.pixelsToUnits, sprite.rectHeight / sprite.pixelsToUnits);
        SetSizeDelta(size);
        // The pivot divides by both sizes, so it is left alone when either is zero. For width 2,
        // extent 1 and centre 0.5, pivot x becomes (1 - 0.5) / 2 = 0.25.
        if (size.x == 0.0F || size.y == 0.0F)
            return;
        // Minus the bounds' minimum corner, as a fraction of the size.
        SetPivot(Vector2f((sprite.boundsExtent.x - sprite.boundsCenter.x) / size.x,
                          (sprite.boundsExtent.y - sprite.boundsCenter.y) / size.y));
    }

    void RectTransform::AwakeFromLoad(AwakeFromLoadMode mode)
    {
        Super::AwakeFromLoad(mode);
        // Loading fills the vectors without the setters, so the rectangle and the rectangles below
        // it have to be brought up to date here.
        DirtyRect();
        SendReapplyDrivenProperties();
    }

    // Sets the same value as the constructor and ignores the argument, so the supported messages
    // do not vary with what was reported.
    void RectTransform::SupportedMessagesDidChange(int)
    {
        SetSupportedMessagesInternal(1);
    }

    void RectTransform::Deactivate(Norvo::DeactivateOperation operation)
    {
        if (operation == Norvo::kDeactivateComponentDestroyed)
        {
            MessageData data;
            BroadcastMessageAny(kOnRectTransformRemoved, data);
        }
        // Runs for every kind of deactivation, while the removal broadcast above is kept for
        // destruction.
        SendReapplyDrivenProperties();
    }

    // An all-zero rectangle counts as not computed yet; one that really is all zero is simply
    // computed again on each call. That update can also move the local position and send a
    // transform change, so this getter is not free of side effects.
    const Rectf& RectTransform::GetRect()
    {
        if (m_Rect.x == 0.0F && m_Rect.y == 0.0F && m_Rect.width == 0.0F && m_Rect.height == 0.0F)
            UpdateCachedRect();
        return m_Rect;
    }

    // Does nothing when both axes are within tolerance. Otherwise both are stored exactly as
    // given, and the rectangle is updated at once.
    void RectTransform::SetVector(Vector2f& stored, const Vector2f& value)
    {
        if (RectTransformValuesEqual(value.x, stored.x) && RectTransformValuesEqual(value.y, stored.y))
            return;
        stored = value;
        DirtyRect();
    }

    void RectTransform::SetAnchorMin(const Vector2f& value)
    {
        SetVector(m_AnchorMin, value);
    }

    void RectTransform::SetAnchorMax(const Vector2f& value)
    {
        SetVector(m_AnchorMax, value);
    }

    void RectTransform::SetAnchoredPosition(const Vector2f& value)
    {
        SetVector(m_AnchoredPosition, value);
    }

    void RectTransform::SetSizeDelta(const Vector2f& value)
    {
        SetVector(m_SizeDelta, value);
    }

    void RectTransform::SetPivot(const Vector2f& value)
    {
        SetVector(m_Pivot, value);
    }

    // Places the rectangle relative to the parent's pivot. With a parent from -50 to 50, anchors 0
    // and 1, sizeDelta -20, pivot 0.5 and anchored position 0, low is -50 and high is 50; the
    // position is -50 + 10 = -40 and the size 100 - 20 = 80.
    Rectf RectTransform::CalculateRectInParentSpace()
    {
        Transform* parent = GetParent();
        // A missing parent, or one without a rectangle, counts as having zero size, so the anchors
        // then have no effect.
        const Rectf parentRect = IsRectTransform(parent) ? static_cast<RectTransform*>(parent)->GetRect() : Rectf();
        const float parentPosition[2] = {parentRect.x, parentRect.y};
        const float parentSize[2] = {parentRect.width, parentRect.height};

        float position[2];
        float size[2];
        for (int axis = 0; axis < 2; ++axis)
        {
            const float low = parentPosition[axis] + m_AnchorMin.GetPtr()[axis] * parentSize[axis];
            const float high = parentPosition[axis] + m_AnchorMax.GetPtr()[axis] * parentSize[axis];
            position[axis] = low + m_AnchoredPosition.GetPtr()[axis] - m_SizeDelta.GetPtr()[axis] * m_Pivot.GetPtr()[axis];
            size[axis] = (high - low) + m_SizeDelta.GetPtr()[axis];
        }
        return Rectf(position[0], position[1], size[0], size[1]);
    }

    Vector2f RectTransform::PivotPointOf(const Rectf& rect) const
    {
        return Vector2f(rect.x + rect.width * m_Pivot.x, rect.y + rect.height * m_Pivot.y);
    }

    // Layout decides only x and y; z is kept from the current local position.
    Vector3f RectTransform::CalculateLocalPosition()
    {
        const Vector2f pivot = PivotPointOf(CalculateRectInParentSpace());
        return Vector3f(pivot.x, pivot.y, GetLocalPosition().z);
    }

    // Recomputes this object alone and reports what changed as bits. Updating children and sending
    // the dimensions message is left to the caller.
    int RectTransform::UpdateCachedRect()
    {
        const Rectf inParent = CalculateRectInParentSpace();
        const Vector2f pivot = PivotPointOf(inParent);
        int changed = 0;

        // Exact: a NaN always counts as a change.
        const Vector3f& local = GetLocalPosition();
        if (!(local.x == pivot.x && local.y == pivot.y))
        {
            // The quiet setter is followed by an explicit change mask and message, because the
            // notification needs an extra flag.
            SetLocalPositionXYWithoutNotification(pivot.x, pivot.y);
            AddPendingChangeMask(kPositionChanged);
            // Marked as the engine's own write, so OnTransformChanged does
            // not take it for an outside move.
            SendTransformChanged(kPositionChanged | kSystemChange);
            changed |= kLocalPositionUpdated;
        }

        // The cached rectangle is relative to the pivot, so apart from rounding its x is minus
        // width times pivot: 80 and 0.25 give -20. A plain move therefore leaves it unchanged.
        const Rectf rect(inParent.x - pivot.x, inParent.y - pivot.y, inParent.width, inParent.height);
        if (rect != m_Rect)
        {
            m_Rect = rect;
            changed |= kRectUpdated;
        }
        return changed;
    }

    void RectTransform::DirtyRect()
    {
        // A change of position alone ends here: children are laid out relative to this pivot and
        // follow through the transform hierarchy.
        if ((UpdateCachedRect() & kRectUpdated) == 0)
            return;
        // Descendants are updated first, so a receiver of this object's message finds their
        // rectangles already current.
        DirtyRectRecurse(*this);
        SendDimensionsChange(*this);
    }

    void RectTransform::DirtyRectRecurse(Transform& transform)
    {
        const int count = transform.GetChildrenCount();
        for (int i = 0; i < count; ++i)
        {
            // A receiver of the messages below may have re-parented children.
            if (i >= transform.GetChildrenCount())
                break;
            Transform* child = transform.GetChild(i);
            // The walk stops at a plain transform, because rectangles below it do not take their
            // layout from a rectangle above it.
            if (!IsRectTransform(child))
                continue;
            RectTransform& rectChild = *static_cast<RectTransform*>(child);
            // The layout of a subtree depends on this child's rectangle, so an unchanged one needs
            // no further descent.
            if ((rectChild.UpdateCachedRect() & kRectUpdated) == 0)
                continue;
            DirtyRectRecurse(rectChild);
            SendDimensionsChange(rectChild);
        }
    }

    // The order goes round the rectangle from its minimum corner: low x and low y, high y, both
    // high, then high x. The array must have room for four.
    void RectTransform::GetLocalCorners(Vector3f corners[4])
    {
        const Rectf& rect = GetRect();
        corners[0] = Vector3f(rect.x, rect.y, 0.0F);
        corners[1] = Vector3f(rect.x, rect.y + rect.height, 0.0F);
        corners[2] = Vector3f(rect.x + rect.width, rect.y + rect.height, 0.0F);
        corners[3] = Vector3f(rect.x + rect.width, rect.y, 0.0F);
    }

    void RectTransform::GetWorldCorners(Vector3f corners[4])
    {
        GetLocalCorners(corners);
        for (int i = 0; i < 4; ++i)
            corners[i] = TransformPoint(corners[i]);
    }

    // The position is the pivot in world space, while the rectangle stays in local space.
    void RectTransform::GetWorldSpace(Vector3f& position, Rectf& rect)
    {
        rect = GetRect();
        position = GetPosition();
    }

    void RectTransform::SetWorldSpace(Vector3f& position, Rectf& rect)
    {
        UpdateCachedRect();
        // Size is the anchor span plus sizeDelta, so adding the difference reaches the wanted
        // size: going from 80 to 100 turns a sizeDelta of -20 into 0. The x and y of the given
        // rectangle are not used.
        m_SizeDelta.x += rect.width - m_Rect.width;
        m_SizeDelta.y += rect.height - m_Rect.height;
        UpdateCachedRect();

        const Vector3f delta = position - GetPosition();
        Transform* parent = GetParent();
        const Matrix4x4f worldToLocal = parent != nullptr ? parent->GetWorldToLocalMatrix() : GetWorldToLocalMatrix();
        // The offset is a direction and not a point, so only the matrix's three-by-three part is
        // applied and its translation is left out.
        m_AnchoredPosition.x += worldToLocal(0, 0) * delta.x + worldToLocal(0, 1) * delta.y + worldToLocal(0, 2) * delta.z;
        m_AnchoredPosition.y += worldToLocal(1, 0) * delta.x + worldToLocal(1, 1) * delta.y + worldToLocal(1, 2) * delta.z;

        if ((UpdateCachedRect() & kRectUpdated) == 0)
            return;
        DirtyRectRecurse(*this);
        SendDimensionsChange(*this);
    }

    void RectTransform::OnTransformChanged(int mask)
    {
        // A new parent gives the anchors a different rectangle to refer to, so everything is laid
        // out again from the stored vectors.
        if ((mask & kParentingChanged) != 0)
        {
            DirtyRect();
            return;
        }
        // Only an outside move goes on. The system flag marks the write made by UpdateCachedRect,
        // which would otherwise come back here as a new position.
        if ((mask & (kPositionChanged | kSystemChange | kSiblingOrderChanged)) != kPositionChanged)
            return;
        // Turns the move into layout data. If layout puts the pivot at 0 and the object was moved
        // to 12, the anchored position grows by 12, and the update that follows arrives at the
        // same place.
        const Vector2f pivot = PivotPointOf(CalculateRectInParentSpace());
        const Vector3f& local = GetLocalPosition();
        SetAnchoredPosition(Vector2f(m_AnchoredPosition.x + (local.x - pivot.x), m_AnchoredPosition.y + (local.y - pivot.y)));
    }

    // Does nothing unless a hook is installed and the Mono manager is available, so loading and
    // deactivation also work without scripting.
    void RectTransform::SendReapplyDrivenProperties()
    {
        RectTransformReapplyDrivenPropertiesCall* const reapply = gRectTransformReapplyDrivenPropertiesHook.Get();
        if (reapply != nullptr && IsManagerContextAvailable(ManagerContext::kMonoManager))
            reapply(*this);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(UI::RectTransform)

void RegisterClass_RectTransform()
{
    RegisterInitializeClassCallback(UI::RectTransform::kClassID, &UI::RectTransform::RegisterClass,
                                    &UI::RectTransform::InitializeClass, nullptr, &UI::RectTransform::CleanupClass);
}
