#pragma once
// The interface through which the engine core reaches terrain colliders.
// Null while the module is absent; callers skip it then.
class TerrainData;
namespace Norvo
{
    class GameObject;
}

class ITerrainPhysics
{
public:
    virtual ~ITerrainPhysics() = default;
    // Gives a new terrain game object its collider on the data (null: a
    // collider without data).
    virtual void AttachTerrainCollider(Norvo::GameObject& gameObject, TerrainData* data)
    {
        (void)gameObject, (void)data;
    }
};

ITerrainPhysics* GetITerrainPhysics();
void SetITerrainPhysics(ITerrainPhysics* instance);
