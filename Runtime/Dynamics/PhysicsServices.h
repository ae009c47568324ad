#pragma once
// The physics services' life: the one Sdk object, the main world and the two
// built-in materials, made when the module initialises (before the global
// managers load) and released when it is cleaned up. The test host starts
// none: suites that need them open a scope of their own.
#include <cstdint>

class PhysicMaterial;

namespace physicssdk
{
    class CpuDispatcher;
    class Scene;
}

// Logs "Couldn't load physics" and leaves no services when the layer cannot
// start.
bool CreatePhysicsServices();
// Physic materials give their layer materials back first.
void DestroyPhysicsServices();
// Every loaded physic material.
void ForEachPhysicMaterial(void (*visit)(PhysicMaterial& material));

// Scene flags of a new world: continuous detection, plus adaptive force.
uint32_t PhysicsSceneFlags(bool adaptiveForce);
// A world with the engine's filter shader and dispatcher, and the hole and
// wheel materials made or reset.
physicssdk::Scene* CreateDynamicsScene(bool adaptiveForce);
void CleanupDynamicsScene();
// The cloth scene's dispatcher: every task a job, also from the main thread.
physicssdk::CpuDispatcher& GetClothJobDispatcher();
