// The internal calls of CharacterController. Getters answer the stored
// values; setters go through the component, which clamps and explains. Every
// call only calls one member, so every call is a Get, Set or Invoke row.
#include "Runtime/Dynamics/PhysicsQueryBindings.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

#include <mono/metadata/object.h>

using namespace bindings;

namespace
{
#define CHARACTER_ROW(member, call) NORVO_DYNAMICS_ROW("NorvoEngine.CharacterController::" member, call)
    const ICallEntry kCharacterControllerCalls[] = {
        CHARACTER_ROW("INTERNAL_CALL_SimpleMove", Invoke<&CharacterController::SimpleMove>),
        CHARACTER_ROW("INTERNAL_CALL_Move", Invoke<&CharacterController::Move>),
        CHARACTER_ROW("get_isGrounded", Get<&CharacterController::IsGrounded>),
        CHARACTER_ROW("INTERNAL_get_velocity", Get<&CharacterController::GetVelocity>),
        CHARACTER_ROW("get_collisionFlags", Get<&CharacterController::GetCollisionFlags>),
        CHARACTER_ROW("get_radius", Get<&CharacterController::GetRadius>),
        CHARACTER_ROW("set_radius", Set<&CharacterController::SetRadius>),
        CHARACTER_ROW("get_height", Get<&CharacterController::GetHeight>),
        CHARACTER_ROW("set_height", Set<&CharacterController::SetHeight>),
        CHARACTER_ROW("INTERNAL_get_center", Get<&CharacterController::GetCenter>),
        CHARACTER_ROW("INTERNAL_set_center", Set<&CharacterController::SetCenter>),
        CHARACTER_ROW("get_slopeLimit", Get<&CharacterController::GetSlopeLimit>),
        CHARACTER_ROW("set_slopeLimit", Set<&CharacterController::SetSlopeLimit>),
        CHARACTER_ROW("get_stepOffset", Get<&CharacterController::GetStepOffset>),
        CHARACTER_ROW("set_stepOffset", Set<&CharacterController::SetStepOffset>),
        CHARACTER_ROW("get_skinWidth", Get<&CharacterController::GetSkinWidth>),
        CHARACTER_ROW("set_skinWidth", Set<&CharacterController::SetSkinWidth>),
        CHARACTER_ROW("get_detectCollisions", Get<&CharacterController::GetDetectCollisions>),
        CHARACTER_ROW("set_detectCollisions", Set<&CharacterController::SetDetectCollisions>),
    };
#undef CHARACTER_ROW
}

void ExportCharacterControllerBindings()
{
    RegisterICalls(kCharacterControllerCalls);
}
