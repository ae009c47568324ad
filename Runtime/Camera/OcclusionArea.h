#pragma once
// A box that marked a volume for occlusion baking. At run time it only keeps
// its values and answers its world centre and extents.
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Vector3.h"

class OcclusionArea : public Norvo::Component
{
    DECLARE_OBJECT_CLASS(OcclusionArea, Norvo::Component, 192)
    DECLARE_OBJECT_SERIALIZE()
public:
    OcclusionArea(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center) { m_Center = center; }
    const Vector3f& GetSize() const { return m_Size; }
    void SetSize(const Vector3f& size) { m_Size = size; }
    bool GetIsViewVolume() const { return m_IsViewVolume; }

    // The centre as a point of the game object's transform.
    Vector3f GetGlobalCenter() const;
    // Half the size under the transform's lossy scale, never negative.
    Vector3f GetGlobalExtents() const;

private:
    // Loading or Reset sets them; the defaults only keep them defined.
    Vector3f m_Size{1.0F, 1.0F, 1.0F};
    Vector3f m_Center{0.0F, 0.0F, 0.0F};
    bool m_IsViewVolume = true;
};

void RegisterClass_OcclusionArea();
