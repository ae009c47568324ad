#pragma once
// The bounds utility's view of a game object (Runtime/Geometry/AABBUtility.h)
// over GameObject and Renderer: its first renderer and its transforms. Made
// on request, rarely: the renderer's cached transform info is refreshed
// rather than trusted to have seen every transform change.
#include "Runtime/Geometry/RendererBoundsSource.h"

class Renderer;
namespace Norvo { class GameObject; }

class GameObjectRendererBounds : public GameObjectBoundsSource
{
public:
    explicit GameObjectRendererBounds(Norvo::GameObject& gameObject);
    GameObjectRendererBounds(const GameObjectRendererBounds&) = delete;
    GameObjectRendererBounds& operator=(const GameObjectRendererBounds&) = delete;

    RendererBoundsSource* QueryRenderer() const override;
    Matrix4x4f GetWorldToLocalMatrix() const override;

private:
    class RendererSource : public RendererBoundsSource
    {
    public:
        Renderer* renderer = nullptr;
        bool IsSkinnedMeshRenderer() const override;
        void GetWorldAABB(AABB& bounds) override;
        void GetLocalAABB(AABB& bounds) override;
        const Matrix4x4f& GetWorldMatrix() const override;
        Matrix4x4f GetTransformLocalToWorldMatrix() const override;
    };

    Norvo::GameObject& m_GameObject;
    mutable RendererSource m_Source;
};
