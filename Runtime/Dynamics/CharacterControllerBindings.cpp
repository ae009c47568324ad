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
    // Each row ties the name of a managed method to a native function made at compile time from a
    // member pointer. The parameter and result types therefore come from the member itself:
    // changing a signature in the class changes the generated call, and the managed declaration
    // must change with it. The calls that carry a vector (both moves, velocity and center) have
    // names starting with INTERNAL_, while the scalar ones use the plain get_ or set_ accessor
    // name. A value read back can differ from the one just set: a step offset of -1 is stored as
    // 0.
    const ICallEntry kCharacterControllerCalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterController::INTERNAL_CALL_SimpleMove", kDynamicsUnit,
                          Invoke<&CharacterController::SimpleMove>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterController::INTERNAL_CALL_Move", kDynamicsUnit,
                          Invoke<&CharacterController::Move>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterController::get_isGrounded", kDynamicsUnit,
                          Get<&CharacterController::IsGrounded>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterController::INTERNAL_get_velocity", kDynamicsUnit,
                          Get<&CharacterController::GetVelocity>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterController::get_collisionFlags", kDynamicsUnit,
                          Get<&CharacterController::GetCollisionFlags>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterController::get_radius", kDynamicsUnit,
                          Get<&CharacterController::GetRadius>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterController::set_radius", kDynamicsUnit,
                          Set<&CharacterController::SetRadius>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterController::get_height", kDynamicsUnit,
                          Get<&CharacterController::GetHeight>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterController::set_height", kDynamicsUnit,
                          Set<&CharacterController::SetHeight>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterController::INTERNAL_get_center", kDynamicsUnit,
                          Get<&CharacterController::GetCenter>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterController::INTERNAL_set_center", kDynamicsUnit,
                          Set<&CharacterController::SetCenter>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterController::get_slopeLimit", kDynamicsUnit,
                          Get<&CharacterController::GetSlopeLimit>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterController::set_slopeLimit", kDynamicsUnit,
                          Set<&CharacterController::SetSlopeLimit>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterController::get_stepOffset", kDynamicsUnit,
                          Get<&CharacterController::GetStepOffset>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterController::set_stepOffset", kDynamicsUnit,
                          Set<&CharacterController::SetStepOffset>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterController::get_skinWidth", kDynamicsUnit,
                          Get<&CharacterController::GetSkinWidth>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterController::set_skinWidth", kDynamicsUnit,
                          Set<&CharacterController::SetSkinWidth>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterController::get_detectCollisions", kDynamicsUnit,
                          Get<&CharacterController::GetDetectCollisions>),
        NORVO_ICALL_OF_AT("NorvoEngine.CharacterController::set_detectCollisions", kDynamicsUnit,
                          Set<&CharacterController::SetDetectCollisions>),
    };
}

// Has external linkage, unlike the table above, so that code elsewhere can call it. It has to run
// before a script first uses one of these methods, because Mono looks an internal call up by name
// when it is needed.
void ExportCharacterControllerBindings()
{
    // The array is handed over by name with no count beside it, so a new row needs no change here.
    // It has static storage, so the rows and their strings stay valid for the whole run.
    RegisterICalls(kCharacterControllerCalls);
}
