#pragma once
// A portal of the baked occlusion data that opens and closes at run time.
// Closing it closes its gate in the renderer scene's gate states, so the
// occlusion queries stop seeing through it; a portal whose game object is
// missing or inactive never blocks.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Vector3.h"

class OcclusionPortal : public Norvo::Component
{
    DECLARE_OBJECT_CLASS(OcclusionPortal, Norvo::Component, 41)
    DECLARE_OBJECT_SERIALIZE()
public:
    OcclusionPortal(MemLabelId label, ObjectCreationMode mode);

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(Norvo::DeactivateOperation operation) override;

    bool GetIsOpen() const { return m_Open; }
    void SetIsOpen(bool open);
    // The state the portal's gate must have.
    bool CalculatePortalEnabled() const;

    // -1 until the renderer scene's occlusion set-up gives the portal a gate.
    int GetPortalIndex() const { return m_PortalIndex; }
    void SetPortalIndex(int index) { m_PortalIndex = index; }

    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetSize() const { return m_Size; }

private:
    void UpdateGate(bool open);

    Vector3f m_Center;
    Vector3f m_Size;
    int m_PortalIndex;
    bool m_Open;
};

void RegisterClass_OcclusionPortal();
