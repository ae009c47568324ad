/*
 * Gives canvas suites that work on bare game objects the steps they share: component lookup,
 * parenting, a batch update and a quad to draw. UpdateCanvasInstructions rebuilds a canvas and
 * then empties the shared renderer scene, so consecutive calls start alike. NewQuadMesh creates a
 * mesh and has GenerateQuadVertices fill it.
 */
#pragma once
// Plain-scene helpers of the canvas suites: objects made as scripts make
// them, a frame's batch update of one canvas with nothing left behind, and
// quad meshes.
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"

namespace canvastest
{
    // The lookup matches T's exact class, not classes derived from it, which is what lets the
    // unchecked static_cast hold.
    template<class T>
    T* ComponentOf(Norvo::GameObject& gameObject)
    {
        return static_cast<T*>(gameObject.QueryComponentExactTypeImplementation(T::kClassID));
    }

    // A null parent moves the child to the root. The child keeps its world position, unlike
    // CanvasObjects::Make, which keeps the local one.
    inline void Parent(Norvo::GameObject& child, Norvo::GameObject* parent)
    {
        child.GetTransformPtr()->SetParent(parent != nullptr ? parent->GetTransformPtr() : nullptr, kWorldPositionStays);
    }

    // Instructions and batches current, no intermediate renderer left.
    inline void UpdateCanvasInstructions(UI::Canvas* canvas)
    {
        canvas->UpdateBatches(false);
        uint16_t counter = 0;
        canvas->EmitWorldGeometry(nullptr, counter, false);
        // Clears the whole scene's intermediate renderers, not just those this canvas emitted.
        Norvo::GetRendererScene().ClearIntermediateRenderers();
    }

    // Corners run from (x, y) up, across and down: a rect at (10, 20) sized 100 by 50 gives (10,
    // 20), (10, 70), (110, 70), (110, 20). The two triangles share the diagonal from corner 0 to
    // corner 2.
    inline void GenerateQuadVertices(const Rectf& rect, Mesh& mesh)
    {
        const Vector3f positions[] = {Vector3f(rect.x, rect.y, 0), Vector3f(rect.x, rect.y + rect.height, 0),
                                      Vector3f(rect.x + rect.width, rect.y + rect.height, 0), Vector3f(rect.x + rect.width, rect.y, 0)};
        mesh.SetVertices(positions, 4);
        const Vector2f uvs[] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
        mesh.SetUv(0, uvs, 4);
        mesh.SetSubMeshCount(1, true);
        const uint32_t indices[] = {0, 1, 2, 2, 3, 0};
        mesh.SetIndices(indices, 6, 0, kPrimitiveTriangles);
    }

    // The mesh is in no CanvasObjects list, so DestroyMade does not reach it.
    inline Mesh* NewQuadMesh(const Rectf& rect)
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        GenerateQuadVertices(rect, *mesh);
        return mesh;
    }
}
