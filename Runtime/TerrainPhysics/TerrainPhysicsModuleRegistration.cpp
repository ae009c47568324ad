// The terrain physics module: the collider class and the interface through
// which the terrain module gives a new terrain game object its collider.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Interfaces/ITerrainPhysics.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/TerrainPhysics/TerrainCollider.h"

namespace
{
    class TerrainPhysicsModule final : public ITerrainPhysics
    {
    public:
        // Adds the component by class name and narrows it with dynamic_cast, so a failed add or a
        // component of another type ends as null and is skipped. With null data the collider is
        // still added, only without terrain data.
        void AttachTerrainCollider(Norvo::GameObject& gameObject, TerrainData* data) override
        {
            TerrainCollider* collider = dynamic_cast<TerrainCollider*>(AddComponent(gameObject, "TerrainCollider", nullptr));
            if (collider != nullptr && data != nullptr)
                collider->SetTerrainData(PPtr<TerrainData>(data));
        }
    };

    TerrainPhysicsModule* gModule = nullptr;
}

void RegisterModuleClasses_TerrainPhysics(ClassRegistrationContext& context)
{
    NORVO_MODULE_CLASS(context, TerrainCollider);
}

void InitializeModule_TerrainPhysics()
{
    // A repeated call keeps the first object, which would otherwise be leaked when the pointer was
    // overwritten.
    if (gModule != nullptr)
        return;
    gModule = NORVO_NEW_AS_ROOT(TerrainPhysicsModule, kMemTerrainPhysics, "TerrainPhysicsInterface", "");
    SetITerrainPhysics(gModule);
}

void CleanupModule_TerrainPhysics()
{
    if (gModule == nullptr)
        return;
    // Withdraws the interface before the object is deleted, and only if it is still this one, so
    // an implementation set later stays in place.
    if (GetITerrainPhysics() == gModule)
        SetITerrainPhysics(nullptr);
    NORVO_DELETE(gModule, kMemTerrainPhysics);
    // Lets a later initialization build the module again.
    gModule = nullptr;
}
