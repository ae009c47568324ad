#pragma once
// The joints that hold one anchor point on each body: the anchors, and the
// connected anchor configured from the anchor's world point.
#include "Runtime/Physics2D/Joint2D.h"

struct b2Vec2;

class AnchoredJoint2D : public Joint2D
{
    DECLARE_OBJECT_CLASS(AnchoredJoint2D, Joint2D, 229)
    DECLARE_OBJECT_SERIALIZE()
public:
    AnchoredJoint2D(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    void CheckConsistency() override;

    const Vector2f& GetAnchor() const { return m_Anchor; }
    virtual void SetAnchor(const Vector2f& anchor);
    const Vector2f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    virtual void SetConnectedAnchor(const Vector2f& anchor);
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool enable);

protected:
    // The local anchors of both bodies (scaled); on the first creation of an
    // activation, with auto-configuration, also the stored connected anchor.
    void ConfigureAnchors(b2Vec2& anchorA, b2Vec2& anchorB);
    // World distance between the two anchors.
    float ConfigureDistance(const b2Vec2& anchorA, const b2Vec2& anchorB) const;
    void ResetAnchors();

    bool m_AutoConfigureConnectedAnchor = true;
    Vector2f m_Anchor;
    Vector2f m_ConnectedAnchor;
};

void RegisterClass_AnchoredJoint2D();
