// The internal calls of CharacterController. Getters answer the stored
// values; setters go through the component, which clamps and explains.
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
    BindingSite CharacterSite(int line) { return BindingSite{NORVO_BINDINGS_UNIT("Dynamics"), line}; }

    CharacterController& CharacterOf(MonoObject* self) { return InstanceOrRaise<CharacterController>(self); }

    unsigned char CharacterController_CUSTOM_INTERNAL_CALL_SimpleMove(MonoObject* self, const Vector3f* speed)
    {
        CheckMainThread("INTERNAL_CALL_SimpleMove", CharacterSite(__LINE__));
        return ToBool(CharacterOf(self).SimpleMove(*speed));
    }
    int CharacterController_CUSTOM_INTERNAL_CALL_Move(MonoObject* self, const Vector3f* motion)
    {
        CheckMainThread("INTERNAL_CALL_Move", CharacterSite(__LINE__));
        return CharacterOf(self).Move(*motion);
    }
    unsigned char CharacterController_Get_Custom_PropIsGrounded(MonoObject* self)
    {
        CheckMainThread("get_isGrounded", CharacterSite(__LINE__));
        return ToBool(CharacterOf(self).IsGrounded());
    }
    void CharacterController_CUSTOM_INTERNAL_get_velocity(MonoObject* self, Vector3f* value)
    {
        CheckMainThread("INTERNAL_get_velocity", CharacterSite(__LINE__));
        *value = CharacterOf(self).GetVelocity();
    }
    int CharacterController_Get_Custom_PropCollisionFlags(MonoObject* self)
    {
        CheckMainThread("get_collisionFlags", CharacterSite(__LINE__));
        return CharacterOf(self).GetCollisionFlags();
    }
    void CharacterController_CUSTOM_INTERNAL_get_center(MonoObject* self, Vector3f* value)
    {
        CheckMainThread("INTERNAL_get_center", CharacterSite(__LINE__));
        *value = CharacterOf(self).GetCenter();
    }
    void CharacterController_CUSTOM_INTERNAL_set_center(MonoObject* self, const Vector3f* value)
    {
        CheckMainThread("INTERNAL_set_center", CharacterSite(__LINE__));
        CharacterOf(self).SetCenter(*value);
    }

#define NORVO_CHARACTER_FLOAT(Prop, prop, Getter, Setter)                                      \
    float CharacterController_Get_Custom_Prop##Prop(MonoObject* self)                          \
    {                                                                                          \
        CheckMainThread("get_" #prop, CharacterSite(__LINE__));                                \
        return CharacterOf(self).Getter();                                                     \
    }                                                                                          \
    void CharacterController_Set_Custom_Prop##Prop(MonoObject* self, float value)              \
    {                                                                                          \
        CheckMainThread("set_" #prop, CharacterSite(__LINE__));                                \
        CharacterOf(self).Setter(value);                                                       \
    }
    NORVO_CHARACTER_FLOAT(Radius, radius, GetRadius, SetRadius)
    NORVO_CHARACTER_FLOAT(Height, height, GetHeight, SetHeight)
    NORVO_CHARACTER_FLOAT(SlopeLimit, slopeLimit, GetSlopeLimit, SetSlopeLimit)
    NORVO_CHARACTER_FLOAT(StepOffset, stepOffset, GetStepOffset, SetStepOffset)
    NORVO_CHARACTER_FLOAT(SkinWidth, skinWidth, GetSkinWidth, SetSkinWidth)
#undef NORVO_CHARACTER_FLOAT

    unsigned char CharacterController_Get_Custom_PropDetectCollisions(MonoObject* self)
    {
        CheckMainThread("get_detectCollisions", CharacterSite(__LINE__));
        return ToBool(CharacterOf(self).GetDetectCollisions());
    }
    void CharacterController_Set_Custom_PropDetectCollisions(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_detectCollisions", CharacterSite(__LINE__));
        CharacterOf(self).SetDetectCollisions(value != 0);
    }

    const ICallEntry kCharacterControllerCalls[] = {
        NORVO_ICALL("NorvoEngine.CharacterController::INTERNAL_CALL_SimpleMove", CharacterController_CUSTOM_INTERNAL_CALL_SimpleMove),
        NORVO_ICALL("NorvoEngine.CharacterController::INTERNAL_CALL_Move", CharacterController_CUSTOM_INTERNAL_CALL_Move),
        NORVO_ICALL("NorvoEngine.CharacterController::get_isGrounded", CharacterController_Get_Custom_PropIsGrounded),
        NORVO_ICALL("NorvoEngine.CharacterController::INTERNAL_get_velocity", CharacterController_CUSTOM_INTERNAL_get_velocity),
        NORVO_ICALL("NorvoEngine.CharacterController::get_collisionFlags", CharacterController_Get_Custom_PropCollisionFlags),
        NORVO_ICALL("NorvoEngine.CharacterController::get_radius", CharacterController_Get_Custom_PropRadius),
        NORVO_ICALL("NorvoEngine.CharacterController::set_radius", CharacterController_Set_Custom_PropRadius),
        NORVO_ICALL("NorvoEngine.CharacterController::get_height", CharacterController_Get_Custom_PropHeight),
        NORVO_ICALL("NorvoEngine.CharacterController::set_height", CharacterController_Set_Custom_PropHeight),
        NORVO_ICALL("NorvoEngine.CharacterController::INTERNAL_get_center", CharacterController_CUSTOM_INTERNAL_get_center),
        NORVO_ICALL("NorvoEngine.CharacterController::INTERNAL_set_center", CharacterController_CUSTOM_INTERNAL_set_center),
        NORVO_ICALL("NorvoEngine.CharacterController::get_slopeLimit", CharacterController_Get_Custom_PropSlopeLimit),
        NORVO_ICALL("NorvoEngine.CharacterController::set_slopeLimit", CharacterController_Set_Custom_PropSlopeLimit),
        NORVO_ICALL("NorvoEngine.CharacterController::get_stepOffset", CharacterController_Get_Custom_PropStepOffset),
        NORVO_ICALL("NorvoEngine.CharacterController::set_stepOffset", CharacterController_Set_Custom_PropStepOffset),
        NORVO_ICALL("NorvoEngine.CharacterController::get_skinWidth", CharacterController_Get_Custom_PropSkinWidth),
        NORVO_ICALL("NorvoEngine.CharacterController::set_skinWidth", CharacterController_Set_Custom_PropSkinWidth),
        NORVO_ICALL("NorvoEngine.CharacterController::get_detectCollisions", CharacterController_Get_Custom_PropDetectCollisions),
        NORVO_ICALL("NorvoEngine.CharacterController::set_detectCollisions", CharacterController_Set_Custom_PropDetectCollisions),
    };
}

void ExportCharacterControllerBindings()
{
    for (const ICallEntry& entry : kCharacterControllerCalls)
        scripting_add_internal_call(entry.name, entry.function);
}
