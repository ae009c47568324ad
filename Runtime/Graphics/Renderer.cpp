#include "Runtime/Graphics/Renderer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Utilities/LogAssert.h"

Renderer::Renderer(MemLabelId label, ObjectCreationMode mode) : Norvo::Component(label, mode), m_Materials(label)
{
}

Renderer::~Renderer()
{
}

void Renderer::RegisterClass()
{
    if (Object::ClassIDToRTTI(Super::kClassID) == nullptr)
        Super::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(Renderer)), &ProduceNothing, true, false);
}

void Renderer::Reset()
{
    Super::Reset();
    m_Materials.clear();
}

void Renderer::SmartReset()
{
    Super::SmartReset();
    SetMaterialCount(1);
}

PPtr<Object> Renderer::GetMaterial(int index) const
{
    return index >= 0 && index < GetMaterialCount() ? m_Materials[size_t(index)] : PPtr<Object>();
}

void Renderer::SetMaterial(PPtr<Object> material, int index)
{
    if (index < 0 || index >= GetMaterialCount())
    {
        ErrorStringObject("Material index out of bounds.", this);
        return;
    }
    m_Materials[size_t(index)] = material;
}

void Renderer::SetMaterialCount(int count)
{
    m_Materials.resize_initialized(size_t(count < 0 ? 0 : count), PPtr<Object>());
}

template<class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Materials, "m_Materials");
}

IMPLEMENT_OBJECT_SERIALIZE(Renderer)

void MeshRenderer::RegisterClass()
{
    RegisterObjectClass<MeshRenderer>(kClassSealed);
}

template<class TransferFunction>
void MeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(MeshRenderer)

void SpriteRenderer::RegisterClass()
{
    RegisterObjectClass<SpriteRenderer>(kClassSealed);
}

void SpriteRenderer::Reset()
{
    Super::Reset();
    m_Sprite = PPtr<Sprite>();
}

template<class TransferFunction>
void SpriteRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Sprite, "m_Sprite");
}

IMPLEMENT_OBJECT_SERIALIZE(SpriteRenderer)

void RegisterClass_Renderer()
{
    RegisterInitializeClassCallback(Renderer::kClassID, &Renderer::RegisterClass, nullptr, nullptr, nullptr);
}

void RegisterClass_MeshRenderer()
{
    RegisterInitializeClassCallback(MeshRenderer::kClassID, &MeshRenderer::RegisterClass, nullptr, nullptr, nullptr);
}

namespace
{
    // What a rect transform sized by its sprite reads of the sprite renderer.
    bool QuerySpriteRendererSprite(Norvo::Component& component, UI::RectTransformSpriteInfo& info)
    {
        SpriteRenderer* renderer = component.IsDerivedFrom(SpriteRenderer::kClassID) ? static_cast<SpriteRenderer*>(&component) : nullptr;
        Sprite* sprite = renderer != nullptr ? static_cast<Sprite*>(renderer->GetSprite()) : nullptr;
        if (sprite == nullptr)
            return false;
        info.rectWidth = sprite->GetRect().width;
        info.rectHeight = sprite->GetRect().height;
        info.pixelsToUnits = sprite->GetPixelsToUnits();
        const AABB bounds = sprite->GetBounds();
        info.boundsCenter = bounds.GetCenter();
        info.boundsExtent = bounds.GetExtent();
        return true;
    }

    void InstallSpriteQuery()
    {
        UI::SetRectTransformSpriteQuery(&QuerySpriteRendererSprite);
    }

    void UninstallSpriteQuery()
    {
        UI::SetRectTransformSpriteQuery(nullptr);
    }
}

void RegisterClass_SpriteRenderer()
{
    RegisterInitializeClassCallback(SpriteRenderer::kClassID, &SpriteRenderer::RegisterClass, &InstallSpriteQuery, nullptr,
                                    &UninstallSpriteQuery);
}
