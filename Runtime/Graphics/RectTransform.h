#pragma once
// The transform of user-interface objects: a Transform that also places a
// rectangle relative to its parent's rectangle. Two anchors (fractions of
// the parent's rectangle), an anchored position, a size delta and a pivot
// give the rectangle, and the rectangle gives the local x and y position,
// which this class writes itself. A changed rectangle is pushed down into
// child RectTransforms and announced with "OnRectTransformDimensionsChange".
#include "Runtime/Core/Hook.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

namespace UI
{
    class RectTransform;

    // What sizing a new RectTransform to a sprite needs of the sprite
    // renderer's sprite.
    struct RectTransformSpriteInfo
    {
        // The sprite's rectangle in pixels.
        float rectWidth;
        float rectHeight;
        float pixelsToUnits;
        // The sprite's bounds around the origin: centre and half-extent.
        Vector3f boundsCenter;
        Vector3f boundsExtent;
    };

    // Fills info from the sprite renderer's "m_Sprite"; false when the
    // reference is unset or names no sprite. The renderer module installs it.
    typedef bool RectTransformSpriteQuery(Norvo::Component& spriteRenderer, RectTransformSpriteInfo& info);
    // Without a query every sprite renderer counts as empty.
    extern HookSlot<RectTransformSpriteQuery*> gRectTransformSpriteQueryHook;

    // Asks the script side to reapply the properties layout components drive
    // ("SendReapplyDrivenProperties" of the managed RectTransform). Called
    // only while the scripting manager exists; the script manager installs it
    // at start-up.
    typedef void RectTransformReapplyDrivenPropertiesCall(RectTransform& rectTransform);
    extern HookSlot<RectTransformReapplyDrivenPropertiesCall*> gRectTransformReapplyDrivenPropertiesHook;

    class RectTransform : public Transform
    {
        DECLARE_OBJECT_CLASS(RectTransform, Transform, 224)
        DECLARE_OBJECT_SERIALIZE()
    public:
        // Which properties a layout component drives; passed through and
        // ignored, -1 marks all of them.
        enum DrivenProperties : int
        {
            kDrivenNone = 0,
            kDrivenAll = -1
        };

        // What UpdateCachedRect changed.
        enum RectUpdate
        {
            kLocalPositionUpdated = 1,
            kRectUpdated = 2
        };

        RectTransform(MemLabelId label, ObjectCreationMode mode);
        ~RectTransform() override;

        // The rename of the old anchored-position field and the message callbacks.
        static void InitializeClass();
        static void CleanupClass() {}
        // The class's "OnTransformChanged" callback; tests that build their
        // own message handler call it too.
        static void RegisterMessageCallbacks();

        // Transform's reset, then the constructed anchors, position, size
        // and pivot, stored directly: no message, the rectangle untouched.
        void Reset() override;
        // Added from code beside a sprite renderer: sized to its sprite.
        void SmartReset() override;
        void AwakeFromLoad(AwakeFromLoadMode mode) override;
        // Always 1: the class handler needs its own change notifications.
        void SupportedMessagesDidChange(int supported) override;
        void Deactivate(Norvo::DeactivateOperation operation) override;
        void ThreadedCleanup() {}

        // Local space, relative to the pivot; computed first while all zero.
        const Rectf& GetRect();
        const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
        const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
        const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
        const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
        const Vector2f& GetPivot() const { return m_Pivot; }

        // A value within float tolerance of the stored one does nothing;
        // otherwise it is stored exactly and the layout follows.
        void SetAnchorMin(const Vector2f& value);
        void SetAnchorMax(const Vector2f& value);
        void SetAnchoredPosition(const Vector2f& value);
        void SetSizeDelta(const Vector2f& value);
        void SetPivot(const Vector2f& value);

        // In the parent's local space (origin at the parent's pivot); the
        // parent's rectangle counts as empty unless it is a RectTransform.
        Rectf CalculateRectInParentSpace();
        // The pivot point of that rectangle with the current local z.
        Vector3f CalculateLocalPosition();
        // Writes the pivot point into the local position and recomputes the
        // rectangle; RectUpdate bits of what changed.
        int UpdateCachedRect();
        // Recomputes the rectangle; when it changed, the child
        // RectTransforms follow and messages go out, deepest first.
        void DirtyRect();
        void DirtyRectRecurse(Transform& transform);

        // Counter-clockwise from the minimum corner.
        void GetLocalCorners(Vector3f corners[4]);
        void GetWorldCorners(Vector3f corners[4]);
        // Re-parenting keeps the world placement with these two.
        void GetWorldSpace(Vector3f& position, Rectf& rect);
        void SetWorldSpace(Vector3f& position, Rectf& rect);

        // The change mask of "OnTransformChanged": re-parenting lays out
        // again; an outside move of the local position is folded into the
        // anchored position.
        void OnTransformChanged(int mask);
        void SendReapplyDrivenProperties();

        void SetDrivenByObject(const Object*) {}
        const Object* GetDrivenByObject() const { return nullptr; }
        void SetDrivenProperties(DrivenProperties) {}
        DrivenProperties GetDrivenProperties() const { return kDrivenNone; }

    private:
        void SetVector(Vector2f& stored, const Vector2f& value);
        Vector2f PivotPointOf(const Rectf& rect) const;

        Rectf m_Rect;
        Vector2f m_AnchorMin;
        Vector2f m_AnchorMax;
        Vector2f m_AnchoredPosition;
        Vector2f m_SizeDelta;
        Vector2f m_Pivot;
    };

    // The float comparison of the setters: equal within the larger of a
    // relative 1e-6 and an absolute 8e-5.
    bool RectTransformValuesEqual(float a, float b);
}

// Stores the class hooks.
void RegisterClass_RectTransform();
