#pragma once
// Registration of the physics module's internal calls and its script support.
#include "Runtime/Dynamics/CharacterController.h"

class Object;
#include "Runtime/BaseClasses/ScriptingObjectSeam.h"

void ExportDynamicsBindings();
// The joint classes' calls (part of the above).
void ExportJointBindings();
// The script classes the module reads and the conversion of contact records.
void InstallDynamicsScriptSupport();
void UninstallDynamicsScriptSupport();

// The object a contact point names, when it is a collider; null otherwise.
Object* ColliderFromInstanceId(int instanceID);

// The script record of one surface a character touched; null without the
// script class.
MonoObject* ControllerColliderHitToScript(CharacterController& controller, const CharacterController::ColliderHitRecord& hit);
