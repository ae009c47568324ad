#pragma once
// The physics services' life: the one Sdk object, the main world and the two
// built-in materials, made at class initialisation and released at shutdown.
#include <cstdint>

namespace physicssdk
{
    class Scene;
}

// Logs "Couldn't load physics" and leaves no services when the layer cannot
// start.
bool CreatePhysicsServices();
void DestroyPhysicsServices();

// Scene flags of a new world: continuous detection, plus adaptive force.
uint32_t PhysicsSceneFlags(bool adaptiveForce);
// A world with the engine's filter shader and dispatcher, and the hole and
// wheel materials made or reset.
physicssdk::Scene* CreateDynamicsScene(bool adaptiveForce);
void CleanupDynamicsScene();
