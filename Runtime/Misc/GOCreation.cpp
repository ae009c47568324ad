/*
 * Creates a game object for one of six shapes from a table row that names its collider class, its
 * built-in mesh and a follow-up step for the collider. The components are added first, then the
 * mesh is assigned, then the collider is adjusted, and the default material is set last. The mesh
 * has to precede the adjustment, because some colliders are reset to fit it.
 */
#include "Runtime/Misc/GOCreation.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material/Material.h"

namespace
{
    const ClassIDType kMeshClassID = 43;
    const ClassIDType kColliderClassID = 56;
    const ClassIDType kCapsuleColliderClassID = 136;

    enum ColliderAdjustment
    {
        kAdjustNothing,
        kAdjustCapsuleHeight,
        kAdjustResetAgain
    };

    struct PrimitiveDescription
    {
        const char* name;
        const char* colliderClass;
        const char* meshName;
        ColliderAdjustment adjustment;
    };

    // Indexed directly by the PrimitiveType value, so the rows must keep the order of that enum.
    const PrimitiveDescription kPrimitives[] = {
        {"Sphere", "SphereCollider", "New-Sphere.fbx", kAdjustNothing},
        {"Capsule", "CapsuleCollider", "New-Capsule.fbx", kAdjustCapsuleHeight},
        {"Cylinder", "CapsuleCollider", "New-Cylinder.fbx", kAdjustCapsuleHeight},
        {"Cube", "BoxCollider", "Cube.fbx", kAdjustResetAgain},
        {"Plane", "MeshCollider", "New-Plane.fbx", kAdjustResetAgain},
        {"Quad", "MeshCollider", "Quad.fbx", kAdjustResetAgain},
    };

    const PrimitiveDescription* FindPrimitive(int type)
    {
        // With six rows, types 0 to 5 pass; -1 and 6 give null.
        if (type < 0 || type >= int(sizeof(kPrimitives) / sizeof(kPrimitives[0])))
            return nullptr;
        return &kPrimitives[type];
    }

    void AdjustCollider(Norvo::GameObject& gameObject, ColliderAdjustment adjustment)
    {
        if (adjustment == kAdjustCapsuleHeight)
        {
            Norvo::Component* capsule = gameObject.QueryComponentExactTypeImplementation(kCapsuleColliderClassID);
            // Without a physics module the capsule keeps the height it was created with.
            if (capsule != nullptr && GetIPhysics() != nullptr)
                GetIPhysics()->CapsuleColliderSetHeight(*capsule, 2.0F);
        }
        else if (adjustment == kAdjustResetAgain)
        {
            // The collider takes its shape from the mesh that is now in place.
            if (Norvo::Component* collider = gameObject.QueryComponentImplementation(kColliderClassID))
                SmartResetObject(*collider);
        }
    }
}

Norvo::GameObject* CreatePrimitive(const std::string& name, int type)
{
    const PrimitiveDescription* primitive = FindPrimitive(type);
    if (primitive == nullptr)
        return nullptr;

    // The null pointer ends the variable list of component class names.
    Norvo::GameObject& gameObject = CreateGameObject(name, "MeshFilter", primitive->colliderClass, "MeshRenderer", nullptr);

    if (Norvo::Component* filter = gameObject.QueryComponentExactTypeImplementation(MeshFilter::kClassID))
    {
        // If no mesh is registered under this name, the filter's reference stays empty and
        // creation carries on.
        Object* mesh = GetBuiltinResourceManager().GetResource(kMeshClassID, primitive->meshName);
        static_cast<MeshFilter*>(filter)->SetSharedMesh(PPtr<Object>(mesh));
    }

    AdjustCollider(gameObject, primitive->adjustment);

    // Looks up by the base class Renderer, which also finds the MeshRenderer added above.
    if (Norvo::Component* renderer = gameObject.QueryComponentImplementation(Renderer::kClassID))
    {
        Renderer* meshRenderer = static_cast<Renderer*>(renderer);
        // Slot 0 is written only if the renderer has one.
        if (meshRenderer->GetMaterialCount() > 0)
            meshRenderer->SetMaterial(PPtr<Norvo::Material>(Norvo::Material::GetDefaultDiffuseMaterial()), 0);
    }
    return &gameObject;
}

Norvo::GameObject* CreatePrimitive(int type)
{
    const PrimitiveDescription* primitive = FindPrimitive(type);
    // The type is checked here first because the default name comes from the table row.
    return primitive != nullptr ? CreatePrimitive(primitive->name, type) : nullptr;
}
