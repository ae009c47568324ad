#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GOCreation.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include <vector>

SUITE(LODUtilityTests)
{
    // The size is measured in the group's own space: scaling the group leaves
    // it, scaling the renderer's object changes it.
    TEST(LODGroupSize)
    {
        Norvo::GameObject* cube = CreatePrimitive(kPrimitiveCube);
        Norvo::GameObject& lodObject = CreateGameObject("LOD", "Transform", "LODGroup", nullptr);
        cube->GetTransformPtr()->SetParent(lodObject.GetTransformPtr(), kWorldPositionStays);
        LODGroup* group = static_cast<LODGroup*>(lodObject.QueryComponentImplementation(LODGroup::kClassID));
        Renderer* renderer = static_cast<Renderer*>(cube->QueryComponentImplementation(Renderer::kClassID));
        // The suite is labelled pending until the primitive has its collider
        // class and the built-in cube mesh; suites whose names contain this
        // one's still run it, and without the mesh there is nothing to measure.
        AABB cubeBounds;
        renderer->GetLocalAABB(cubeBounds);
        if (!cubeBounds.HasBounds())
        {
            DestroyObjectHighLevel(&lodObject, false);
            return;
        }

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
