#include "Runtime/Camera/OcclusionArea.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Transform.h"
#include <cmath>

namespace
{
    const Transform* TransformOf(const OcclusionArea& area)
    {
        Norvo::GameObject* gameObject = area.GetGameObjectPtr();
        return gameObject != nullptr ? static_cast<const Transform*>(gameObject->QueryComponentTransform()) : nullptr;
    }
}

OcclusionArea::OcclusionArea(MemLabelId label, ObjectCreationMode mode) : Norvo::Component(label, mode) {}

void OcclusionArea::Reset()
{
    Super::Reset();
    m_Size = Vector3f(1.0F, 1.0F, 1.0F);
    m_Center = Vector3f(0.0F, 0.0F, 0.0F);
    m_IsViewVolume = true;
}

Vector3f OcclusionArea::GetGlobalCenter() const
{
    const Transform* transform = TransformOf(*this);
    return transform != nullptr ? transform->TransformPoint(m_Center) : m_Center;
}

Vector3f OcclusionArea::GetGlobalExtents() const
{
    const Transform* transform = TransformOf(*this);
    const Vector3f scale = transform != nullptr ? transform->GetWorldScaleLossy() : Vector3f(1.0F, 1.0F, 1.0F);
    return Vector3f(std::fabs(m_Size.x * scale.x * 0.5F), std::fabs(m_Size.y * scale.y * 0.5F),
                    std::fabs(m_Size.z * scale.z * 0.5F));
}

template<class TransferFunction>
void OcclusionArea::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_IsViewVolume, "m_IsViewVolume");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(OcclusionArea)

void OcclusionArea::RegisterClass() { RegisterObjectClass<OcclusionArea>(kClassConcrete); }

NORVO_DEFINE_CLASS_REGISTRATION(OcclusionArea)
