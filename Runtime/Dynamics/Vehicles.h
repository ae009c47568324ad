#pragma once
// The main world's wheeled vehicles: the layer's vehicle list lives from the
// world's creation to its destruction, the bodies hold their vehicle's index
// in it, and the fixed step runs every vehicle once before the world steps.
#include <cstdint>

class Collider;

namespace physicssdk
{
    class Scene;
    class VehicleNoDrive;
    struct WheelQueryResult;
}

void CreateVehicleList(physicssdk::Scene& scene);
void DestroyVehicleList();

// The new vehicle's index; -1 without a world.
int AddVehicle(physicssdk::VehicleNoDrive& vehicle, physicssdk::WheelQueryResult* results);
// The last vehicle moves into the gap, and its body takes the index.
void RemoveVehicle(physicssdk::VehicleNoDrive& vehicle, int index);
// The vehicle's tags are rewritten before the next rays.
void InvalidateVehicle(int index);
// Wheels standing on the collider's shape lose their contact.
void ResetWheelQueriesTouchingCollider(const Collider& collider);
// Tags, suspension rays, wheel and tyre forces of every vehicle.
void UpdateVehicles(float timeStep);

// One default record per slot (in the air, no contact).
physicssdk::WheelQueryResult* AllocateWheelQueryResults(uint32_t count);
void FreeWheelQueryResults(physicssdk::WheelQueryResult* results);

// How many vehicles and how much ray room the list has (tests).
uint32_t GetVehicleCount();
