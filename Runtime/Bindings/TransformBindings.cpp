// The internal calls of NorvoEngine.Transform. Values cross by reference in
// the engine's own layouts; value results go into the trailing out argument.
// Calls that only call one member are Get, Set or Invoke rows.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/TransformPaths.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <algorithm>

using namespace bindings;

namespace
{
    Transform& Self(MonoObject* self) { return InstanceOrRaise<Transform>(self); }

    void Transform_CUSTOM_INTERNAL_CALL_GetLocalEulerAngles(MonoObject* self, int order, Vector3f* value)
    {
        CheckMainThread("INTERNAL_CALL_GetLocalEulerAngles");
        *value = Self(self).GetLocalEulerAngles(math::RotationOrder(order));
    }

    void Transform_CUSTOM_INTERNAL_CALL_SetLocalEulerAngles(MonoObject* self, const Vector3f& angles, int order)
    {
        CheckMainThread("INTERNAL_CALL_SetLocalEulerAngles");
        Self(self).SetLocalEulerAngles(angles, math::RotationOrder(order));
    }

    void Transform_CUSTOM_INTERNAL_get_localEulerAngles(MonoObject* self, Vector3f* value)
    {
        CheckMainThread("INTERNAL_get_localEulerAngles");
        *value = Self(self).GetLocalEulerAngles(math::kRotationOrderDefault);
    }

    void Transform_CUSTOM_INTERNAL_set_localEulerAngles(MonoObject* self, const Vector3f& value)
    {
        CheckMainThread("INTERNAL_set_localEulerAngles");
        Self(self).SetLocalEulerAngles(value, math::kRotationOrderDefault);
    }

    void Transform_Set_Custom_PropParentInternal(MonoObject* self, MonoObject* value)
    {
        CheckMainThread("set_parentInternal");
        Self(self).SetParent(NativeOf<Transform>(value), kWorldPositionStays);
    }

    void Transform_CUSTOM_SetParent(MonoObject* self, MonoObject* parent, unsigned char worldPositionStays)
    {
        CheckMainThread("SetParent");
        Self(self).SetParent(NativeOf<Transform>(parent), worldPositionStays != 0 ? kWorldPositionStays : kLocalPositionStays);
    }

    void Transform_CUSTOM_INTERNAL_CALL_LookAt(MonoObject* self, const Vector3f& worldPosition, const Vector3f& worldUp)
    {
        CheckMainThread("INTERNAL_CALL_LookAt");
        Transform& transform = Self(self);
        const Vector3f forward = worldPosition - transform.GetPosition();
        Quaternionf rotation = Quaternionf::identity();
        if (LookRotationToQuaternion(forward, worldUp, &rotation))
        {
            transform.SetRotationSafe(rotation);
            return;
        }
        // Parallel to the up hint: turn +Z onto the direction.
        const float length = Magnitude(forward);
        if (length <= Vector3f::epsilon)
            return;
        Matrix3x3f fromTo;
        fromTo.SetFromToRotation(Vector3f::zAxis, forward / length);
        MatrixToQuaternion(fromTo, rotation);
        transform.SetRotationSafe(rotation);
    }

    void Transform_CUSTOM_DetachChildren(MonoObject* self)
    {
        CheckMainThread("DetachChildren");
        Transform& transform = Self(self);
        // A refused re-parenting would leave the child in place: stop then.
        while (transform.GetChildrenCount() > 0)
        {
            if (!transform.GetChild(0)->SetParent(nullptr, kWorldPositionStays))
                break;
        }
    }

    void Transform_CUSTOM_SetAsFirstSibling(MonoObject* self)
    {
        CheckMainThread("SetAsFirstSibling");
        Self(self).SetSiblingIndexInternal(0, true);
    }

    void Transform_CUSTOM_SetAsLastSibling(MonoObject* self)
    {
        CheckMainThread("SetAsLastSibling");
        Self(self).SetSiblingIndexInternal(2147483647, true);
    }

    void Transform_CUSTOM_SetSiblingIndex(MonoObject* self, int index)
    {
        CheckMainThread("SetSiblingIndex");
        // A negative index would reach past the front of the child list.
        Self(self).SetSiblingIndexInternal(std::max(index, 0), true);
    }

    MonoObject* Transform_CUSTOM_Find(MonoObject* self, MonoString* name)
    {
        CheckMainThread("Find");
        Transform& transform = Self(self);
        return Scripting::ScriptingWrapperFor(FindRelativeTransformWithPath(transform, ICallString(name).AsUTF8().c_str(), false));
    }

    unsigned char Transform_CUSTOM_IsChildOf(MonoObject* self, MonoObject* parent)
    {
        CheckMainThread("IsChildOf");
        Transform& transform = Self(self);
        return ToBool(IsChildOrSameTransform(transform, InstanceOrRaise<Transform>(parent)));
    }

    MonoObject* Transform_CUSTOM_GetChild(MonoObject* self, int index)
    {
        CheckMainThread("GetChild");
        Transform& transform = Self(self);
        if (index < 0 || index >= transform.GetChildrenCount())
            Scripting::RaiseMonoException("Transform child out of bounds");
        return Scripting::ScriptingWrapperFor(transform.GetChild(index));
    }

#define TRANSFORM_ENTRY(member, function) NORVO_ICALL("NorvoEngine.Transform::" member, function)
#define TRANSFORM_ROW(member, call) NORVO_ICALL_OF("NorvoEngine.Transform::" member, call)

    const ICallEntry s_Transform_Icalls[] = {
        TRANSFORM_ROW("INTERNAL_get_position", Get<&Transform::GetPosition>),
        TRANSFORM_ROW("INTERNAL_set_position", Set<&Transform::SetPosition>),
        TRANSFORM_ROW("INTERNAL_get_localPosition", Get<&Transform::GetLocalPosition>),
        TRANSFORM_ROW("INTERNAL_set_localPosition", Set<&Transform::SetLocalPosition>),
        TRANSFORM_ENTRY("INTERNAL_CALL_GetLocalEulerAngles", Transform_CUSTOM_INTERNAL_CALL_GetLocalEulerAngles),
        TRANSFORM_ENTRY("INTERNAL_CALL_SetLocalEulerAngles", Transform_CUSTOM_INTERNAL_CALL_SetLocalEulerAngles),
        TRANSFORM_ENTRY("INTERNAL_get_localEulerAngles", Transform_CUSTOM_INTERNAL_get_localEulerAngles),
        TRANSFORM_ENTRY("INTERNAL_set_localEulerAngles", Transform_CUSTOM_INTERNAL_set_localEulerAngles),
        TRANSFORM_ROW("INTERNAL_get_rotation", Get<&Transform::GetRotation>),
        TRANSFORM_ROW("INTERNAL_set_rotation", Set<&Transform::SetRotationSafe>),
        TRANSFORM_ROW("INTERNAL_get_localRotation", Get<&Transform::GetLocalRotation>),
        TRANSFORM_ROW("INTERNAL_set_localRotation", Set<&Transform::SetLocalRotationSafe>),
        TRANSFORM_ROW("INTERNAL_get_localScale", Get<&Transform::GetLocalScale>),
        TRANSFORM_ROW("INTERNAL_set_localScale", Set<&Transform::SetLocalScale>),
        TRANSFORM_ROW("get_parentInternal", Get<&Transform::GetParent>),
        TRANSFORM_ENTRY("set_parentInternal", Transform_Set_Custom_PropParentInternal),
        TRANSFORM_ENTRY("SetParent", Transform_CUSTOM_SetParent),
        TRANSFORM_ROW("INTERNAL_get_worldToLocalMatrix", Get<&Transform::GetWorldToLocalMatrix>),
        TRANSFORM_ROW("INTERNAL_get_localToWorldMatrix", Get<&Transform::GetLocalToWorldMatrix>),
        TRANSFORM_ROW("INTERNAL_CALL_RotateAroundInternal", Invoke<&Transform::RotateAroundSafe>),
        TRANSFORM_ENTRY("INTERNAL_CALL_LookAt", Transform_CUSTOM_INTERNAL_CALL_LookAt),
        TRANSFORM_ROW("INTERNAL_CALL_TransformDirection", Invoke<&Transform::TransformDirection>),
        TRANSFORM_ROW("INTERNAL_CALL_InverseTransformDirection", Invoke<&Transform::InverseTransformDirection>),
        TRANSFORM_ROW("INTERNAL_CALL_TransformVector", Invoke<&Transform::TransformVector>),
        TRANSFORM_ROW("INTERNAL_CALL_InverseTransformVector", Invoke<&Transform::InverseTransformVector>),
        TRANSFORM_ROW("INTERNAL_CALL_TransformPoint", Invoke<&Transform::TransformPoint>),
        TRANSFORM_ROW("INTERNAL_CALL_InverseTransformPoint", Invoke<&Transform::InverseTransformPoint>),
        TRANSFORM_ROW("get_root", Get<&Transform::GetRoot>),
        TRANSFORM_ROW("get_childCount", Get<&Transform::GetChildrenCount>),
        TRANSFORM_ENTRY("DetachChildren", Transform_CUSTOM_DetachChildren),
        TRANSFORM_ENTRY("SetAsFirstSibling", Transform_CUSTOM_SetAsFirstSibling),
        TRANSFORM_ENTRY("SetAsLastSibling", Transform_CUSTOM_SetAsLastSibling),
        TRANSFORM_ENTRY("SetSiblingIndex", Transform_CUSTOM_SetSiblingIndex),
        TRANSFORM_ROW("GetSiblingIndex", Invoke<&Transform::GetOrder>),
        TRANSFORM_ENTRY("Find", Transform_CUSTOM_Find),
        TRANSFORM_ROW("INTERNAL_get_lossyScale", Get<&Transform::GetWorldScaleLossy>),
        TRANSFORM_ENTRY("IsChildOf", Transform_CUSTOM_IsChildOf),
        TRANSFORM_ROW("get_hasChanged", Get<&Transform::GetChangedFlag>),
        TRANSFORM_ROW("set_hasChanged", Set<&Transform::SetChangedFlag>),
        TRANSFORM_ROW("INTERNAL_CALL_RotateAround", Invoke<&Transform::RotateAroundSafe>),
        TRANSFORM_ROW("INTERNAL_CALL_RotateAroundLocal", Invoke<&Transform::RotateAroundLocalSafe>),
        TRANSFORM_ENTRY("GetChild", Transform_CUSTOM_GetChild),
        TRANSFORM_ROW("GetChildCount", Invoke<&Transform::GetChildrenCount>),
    };
#undef TRANSFORM_ENTRY
#undef TRANSFORM_ROW
}

void ExportNorvoEngineTransformBindings()
{
    RegisterICalls(s_Transform_Icalls);
}
