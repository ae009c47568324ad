#pragma once
// Makes the ordinary colliders of its game object one-way platforms: a body
// meeting the platform from outside the surface arc around its local up axis
// passes through for as long as the two touch, and the sides can be made
// free of friction and bounce. It decides once per contact, when the contact
// starts touching, and records nothing.
#include "Runtime/Physics2D/Effector2D.h"

class PlatformEffector2D : public Effector2D
{
    DECLARE_OBJECT_CLASS(PlatformEffector2D, Effector2D, 251)
    DECLARE_OBJECT_SERIALIZE()
public:
    PlatformEffector2D(MemLabelId label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void CheckConsistency() override;

    void BeginContactCallback(EffectorContact& contact) override { CalculateContactState(contact); }
    void PreSolveContactCallback(EffectorContact&) override {}
    void ContactUpdateCallback(float) override {}
    bool UseContactUpdate() const override { return false; }
    bool DesignedForTrigger() const override { return false; }
    bool DesignedForNonTrigger() const override { return true; }
    void RecalculateContacts() override;

    // Disables the contact (kept disabled while it touches) or sets its
    // friction and restitution.
    void CalculateContactState(EffectorContact& contact) const;
    // Disables the contact when its body already passes through this platform.
    void GroupOneWayContact(EffectorContact& contact) const;

    bool GetUseOneWay() const { return m_UseOneWay; }
    void SetUseOneWay(bool use);
    bool GetUseOneWayGrouping() const { return m_UseOneWayGrouping; }
    void SetUseOneWayGrouping(bool use);
    bool GetUseSideFriction() const { return m_UseSideFriction; }
    void SetUseSideFriction(bool use);
    bool GetUseSideBounce() const { return m_UseSideBounce; }
    void SetUseSideBounce(bool use);
    float GetSurfaceArc() const { return m_SurfaceArc; }
    void SetSurfaceArc(float arc);
    float GetSideArc() const { return m_SideArc; }
    void SetSideArc(float arc);

private:
    bool m_UseOneWay = true;
    bool m_UseOneWayGrouping = false;
    bool m_UseSideFriction = false;
    bool m_UseSideBounce = false;
    float m_SurfaceArc = 180.0F;
    float m_SideArc = 1.0F;
};

void RegisterClass_PlatformEffector2D();
