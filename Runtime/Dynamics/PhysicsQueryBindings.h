#pragma once
// Internal calls of Physics, RaycastHit, Collider, Rigidbody and ConstantForce.
void ExportPhysicsQueryBindings();
void ExportRigidbodyBindings();
// The script classes the query calls make arrays of.
void InstallPhysicsQueryScriptClasses();
