#include "Runtime/Graphics/Renderer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Utilities/LogAssert.h"

Renderer::Renderer(RendererType type, MemLabelId label, ObjectCreationMode mode)
    : Norvo::Component(label, mode), BaseRenderer(type), m_Materials(label), m_SubsetIndices(label)
{
    // Renderers read light probes unless told otherwise.
    m_LightProbeUsage = 1;
}

Renderer::Renderer(MemLabelId label, ObjectCreationMode mode) : Renderer(kRendererUnknown, label, mode)
{
}

Renderer::~Renderer()
{
    if (m_LODGroup != nullptr)
        m_LODGroup->RemoveFromCachedRenderers(this);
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

PPtr<Norvo::Material> Renderer::GetMaterial(int index) const
{
    return PPtr<Norvo::Material>(index >= 0 && index < GetMaterialCount() ? m_Materials[size_t(index)].GetInstanceID() : 0);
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

void Renderer::Render(int, const ChannelAssigns&)
{
}

int Renderer::GetLayer() const
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? int(gameObject->GetLayer()) : 0;
}

int Renderer::GetSubsetIndex(int index) const
{
    if (m_SubsetIndices.empty())
        return index;
    return index >= 0 && size_t(index) < m_SubsetIndices.size() ? m_SubsetIndices[size_t(index)] : index;
}

void Renderer::SetSubsetIndex(int index, int subsetIndex)
{
    if (index < 0)
        return;
    if (size_t(index) >= m_SubsetIndices.size())
    {
        // Slots not named yet keep their own index.
        const size_t first = m_SubsetIndices.size();
        m_SubsetIndices.resize_uninitialized(size_t(index) + 1);
        for (size_t i = first; i < m_SubsetIndices.size(); ++i)
            m_SubsetIndices[i] = int32_t(i);
    }
    m_SubsetIndices[size_t(index)] = subsetIndex;
    BoundsChanged();
}

void Renderer::ClearSubsetIndices()
{
    m_SubsetIndices.clear();
    BoundsChanged();
}

void Renderer::UpdateTransformInfo()
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransformPtr() : nullptr;
    if (transform != nullptr)
        m_TransformInfo.transformType = TransformType(transform->CalculateTransformMatrix(m_TransformInfo.worldMatrix));
    else
    {
        m_TransformInfo.worldMatrix = Matrix4x4f::identity;
        m_TransformInfo.transformType = kTransformNoScale;
    }
    UpdateLocalAABB();
    TransformAABB(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
}

void Renderer::UpdateLocalAABB()
{
    m_TransformInfo.localAABB = AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
}

void Renderer::BoundsChanged()
{
    m_BoundsDirty = true;
}

template<class TransferFunction>
void Renderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Materials, "m_Materials");
}

IMPLEMENT_OBJECT_SERIALIZE(Renderer)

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
