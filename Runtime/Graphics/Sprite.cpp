#include "Runtime/Graphics/Sprite.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"

namespace
{
    const float kMinimumSpriteDepth = 0.1F;
}

Sprite::Sprite(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode), m_PixelsToUnits(100.0F), m_Pivot(0.5F, 0.5F)
{
}

void Sprite::RegisterClass()
{
    RegisterObjectClass<Sprite>(kClassConcrete);
}

void Sprite::Reset()
{
    Super::Reset();
    m_Rect = Rectf();
    m_PixelsToUnits = 100.0F;
    m_Pivot = Vector2f(0.5F, 0.5F);
}

AABB Sprite::GetBounds(const Vector2f& offset) const
{
    // A zero or negative scale would divide by nothing: treat it as one pixel per unit.
    const float pixelsToUnits = m_PixelsToUnits > 0.0F ? m_PixelsToUnits : 1.0F;
    const float width = m_Rect.width / pixelsToUnits;
    const float height = m_Rect.height / pixelsToUnits;
    const Vector3f center(width * (0.5F - m_Pivot.x) + offset.x, height * (0.5F - m_Pivot.y) + offset.y, 0.0F);
    return AABB(center, Vector3f(width * 0.5F, height * 0.5F, kMinimumSpriteDepth * 0.5F));
}

template<class TransferFunction>
void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Rect, "m_Rect");
    transfer.Transfer(m_Pivot, "m_Pivot");
    transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
}

IMPLEMENT_OBJECT_SERIALIZE(Sprite)

void RegisterClass_Sprite()
{
    RegisterInitializeClassCallback(Sprite::kClassID, &Sprite::RegisterClass, nullptr, nullptr, nullptr);
}
