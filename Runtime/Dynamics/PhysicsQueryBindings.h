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
