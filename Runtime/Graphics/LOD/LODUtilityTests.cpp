/*
 * Checks that the size computed for a LOD group follows its renderers' extent in the group's own
 * space. The fixture builds a cube one unit wide; the test hangs it under a group as the one
 * renderer of its one level, then rescales either object step by step and recomputes the size each
 * time.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshTestFixture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include <vector>

namespace
{
    // A mesh renderer on a unit cube of eight corners, in place of the
    // built-in cube primitive.
    struct CubeFixture : MeshFixture
    {
        Norvo::GameObject* NewCube()
        {
            Mesh* mesh = NewMesh();
            Vector3f corners[8];
            // Bits 0, 1 and 2 of i pick the sign of x, y and z, so the eight values give each
            // corner once: i = 5 gives (0.5, -0.5, 0.5).
            for (int i = 0; i < 8; ++i)
                corners[i] = Vector3f(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
            mesh->SetVertices(corners, 8);
            Norvo::GameObject& cube = CreateGameObject("Cube", "Transform", "MeshRenderer", nullptr);
            static_cast<MeshRenderer*>(cube.QueryComponentImplementation(MeshRenderer::kClassID))->SetSharedMesh(mesh);
            return &cube;
        }
    };
}

SUITE(LODUtilityTests)
{
    // The size is measured in the group's own space: scaling the group leaves
    // it, scaling the renderer's object changes it.
    TEST_FIXTURE(CubeFixture, LODGroupSize)
    {
        Norvo::GameObject* cube = NewCube();
        Norvo::GameObject& lodObject = CreateGameObject("LOD", "Transform", "LODGroup", nullptr);
        cube->GetTransformPtr()->SetParent(lodObject.GetTransformPtr(), kWorldPositionStays);
        LODGroup* group = static_cast<LODGroup*>(lodObject.QueryComponentImplementation(LODGroup::kClassID));
        // Looked up by the base class ID; the component meant is the MeshRenderer that NewCube
        // added.
        Renderer* renderer = static_cast<Renderer*>(cube->QueryComponentImplementation(Renderer::kClassID));
        std::vector<LODGroup::LOD> levels(1);
        levels[0].screenRelativeHeight = 0.1f;
        levels[0].renderers.push_back(LODGroup::LODRenderer{PPtr<Renderer>(renderer)});
        group->SetLODArray(levels);

        struct Step
        {
            Transform* scaled;
            float scale;
            float expectedSize;
        };
        // The scales pile up, since no step undoes an earlier one: the last runs with the cube
        // still at 0.5, so it expects 0.5 and not 1. The null entry measures before any scaling.
        const Step steps[] = {
            {nullptr, 1.0f, 1.0f},
            {lodObject.GetTransformPtr(), 0.1f, 1.0f},
            {cube->GetTransformPtr(), 0.5f, 0.5f},
            {lodObject.GetTransformPtr(), 10.0f, 0.5f},
        };
        for (const Step& step : steps)
        {
            if (step.scaled != nullptr)
                step.scaled->SetLocalScale(Vector3f(step.scale, step.scale, step.scale));
            CalculateLODGroupBoundingBox(*group);
            CHECK_CLOSE(step.expectedSize, group->GetSize(), 0.00001f);
        }
        DestroyObjectHighLevel(&lodObject, false);
    }
}
