#pragma once
// Internal calls of Physics, RaycastHit, the colliders, Rigidbody and ConstantForce.
void ExportPhysicsQueryBindings();
void ExportRigidbodyBindings();
void ExportColliderBindings();
void ExportCharacterControllerBindings();
void ExportWheelColliderBindings();
void ExportClothBindings();
// The script classes the query calls make arrays of.
void InstallPhysicsQueryScriptClasses();

// A Get, Set or Invoke row of the physics calls: its error entries name the
// physics unit.
#define NORVO_DYNAMICS_ROW(name, call) NORVO_ICALL_OF_AT(name, NORVO_BINDINGS_UNIT("Dynamics"), call)
