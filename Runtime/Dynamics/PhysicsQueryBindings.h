#pragma once
// Internal calls of Physics, RaycastHit, the colliders, Rigidbody and ConstantForce.
#include "Runtime/Bindings/BindingsUtility.h"

void ExportPhysicsQueryBindings();
void ExportRigidbodyBindings();
void ExportColliderBindings();
void ExportCharacterControllerBindings();
void ExportWheelColliderBindings();
void ExportClothBindings();
// The script classes the query calls make arrays of.
void InstallPhysicsQueryScriptClasses();

// The generated unit the physics calls' error entries come from.
inline constexpr char kDynamicsUnit[] = NORVO_BINDINGS_UNIT("Dynamics");
