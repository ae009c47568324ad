/*
 * Answers bounds queries for a game object through the first renderer among its components. The
 * constructor finds that renderer and marks its transform info dirty; QueryRenderer then hands out
 * the wrapper, whose methods forward to the renderer.
 */
#include "Runtime/Graphics/GameObjectRendererBounds.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform.h"

GameObjectRendererBounds::GameObjectRendererBounds(Norvo::GameObject& gameObject) : m_GameObject(gameObject)
{
    // The loop ends at the first match, so later renderers are ignored; null component slots are
    // skipped.
    for (int i = 0; i < gameObject.GetComponentCount() && m_Source.renderer == nullptr; ++i)
    {
        Norvo::Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component != nullptr && component->IsDerivedFrom(Renderer::kClassID))
            m_Source.renderer = static_cast<Renderer*>(component);
    }
    if (m_Source.renderer != nullptr)
        m_Source.renderer->SetTransformInfoDirty();
}

RendererBoundsSource* GameObjectRendererBounds::QueryRenderer() const
{
    // Null means no renderer, so the wrapper's methods can use theirs unchecked. The pointer
    // refers to a member and is valid only while this object lives.
    return m_Source.renderer != nullptr ? &m_Source : nullptr;
}

Matrix4x4f GameObjectRendererBounds::GetWorldToLocalMatrix() const
{
    Transform* transform = m_GameObject.GetTransformPtr();
    // Without a transform, world and local space coincide.
    return transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
}

bool GameObjectRendererBounds::RendererSource::IsSkinnedMeshRenderer() const
{
    return renderer->IsDerivedFrom(ClassIDType(kSkinnedMeshRendererClassID));
}

void GameObjectRendererBounds::RendererSource::GetWorldAABB(AABB& bounds) { renderer->GetWorldAABB(bounds); }

void GameObjectRendererBounds::RendererSource::GetLocalAABB(AABB& bounds) { renderer->GetLocalAABB(bounds); }

const Matrix4x4f& GameObjectRendererBounds::RendererSource::GetWorldMatrix() const
{
    return renderer->GetCachedTransformInfo().worldMatrix;
}

// The renderer's own transform, or for a static batch its root's: the
// combined vertices lie in the root's space.
Matrix4x4f GameObjectRendererBounds::RendererSource::GetTransformLocalToWorldMatrix() const
{
    return renderer->GetLocalToWorldMatrix();
}
