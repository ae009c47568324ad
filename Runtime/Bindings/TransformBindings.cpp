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

    const ICallEntry s_Transform_Icalls[] = {
        NORVO_ICALL_OF("NorvoEngine.Transform::INTERNAL_get_position", Get<&Transform::GetPosition>),
        NORVO_ICALL_OF("NorvoEngine.Transform::INTERNAL_set_position", Set<&Transform::SetPosition>),
        NORVO_ICALL_OF("NorvoEngine.Transform::INTERNAL_get_localPosition", Get<&Transform::GetLocalPosition>),
        NORVO_ICALL_OF("NorvoEngine.Transform::INTERNAL_set_localPosition", Set<&Transform::SetLocalPosition>),
        NORVO_ICALL("NorvoEngine.Transform::INTERNAL_CALL_GetLocalEulerAngles",
                    Transform_CUSTOM_INTERNAL_CALL_GetLocalEulerAngles),
        NORVO_ICALL("NorvoEngine.Transform::INTERNAL_CALL_SetLocalEulerAngles",
                    Transform_CUSTOM_INTERNAL_CALL_SetLocalEulerAngles),
        NORVO_ICALL("NorvoEngine.Transform::INTERNAL_get_localEulerAngles",
                    Transform_CUSTOM_INTERNAL_get_localEulerAngles),
        NORVO_ICALL("NorvoEngine.Transform::INTERNAL_set_localEulerAngles",
                    Transform_CUSTOM_INTERNAL_set_localEulerAngles),
        NORVO_ICALL_OF("NorvoEngine.Transform::INTERNAL_get_rotation", Get<&Transform::GetRotation>),
        NORVO_ICALL_OF("NorvoEngine.Transform::INTERNAL_set_rotation", Set<&Transform::SetRotationSafe>),
        NORVO_ICALL_OF("NorvoEngine.Transform::INTERNAL_get_localRotation", Get<&Transform::GetLocalRotation>),
        NORVO_ICALL_OF("NorvoEngine.Transform::INTERNAL_set_localRotation", Set<&Transform::SetLocalRotationSafe>),
        NORVO_ICALL_OF("NorvoEngine.Transform::INTERNAL_get_localScale", Get<&Transform::GetLocalScale>),
        NORVO_ICALL_OF("NorvoEngine.Transform::INTERNAL_set_localScale", Set<&Transform::SetLocalScale>),
        NORVO_ICALL_OF("NorvoEngine.Transform::get_parentInternal", Get<&Transform::GetParent>),
        NORVO_ICALL("NorvoEngine.Transform::set_parentInternal", Transform_Set_Custom_PropParentInternal),
        NORVO_ICALL("NorvoEngine.Transform::SetParent", Transform_CUSTOM_SetParent),
        NORVO_ICALL_OF("NorvoEngine.Transform::INTERNAL_get_worldToLocalMatrix",
                       Get<&Transform::GetWorldToLocalMatrix>),
        NORVO_ICALL_OF("NorvoEngine.Transform::INTERNAL_get_localToWorldMatrix",
                       Get<&Transform::GetLocalToWorldMatrix>),
        NORVO_ICALL_OF("NorvoEngine.Transform::INTERNAL_CALL_RotateAroundInternal",
                       Invoke<&Transform::RotateAroundSafe>),
        NORVO_ICALL("NorvoEngine.Transform::INTERNAL_CALL_LookAt", Transform_CUSTOM_INTERNAL_CALL_LookAt),
        NORVO_ICALL_OF("NorvoEngine.Transform::INTERNAL_CALL_TransformDirection",
                       Invoke<&Transform::TransformDirection>),
        NORVO_ICALL_OF("NorvoEngine.Transform::INTERNAL_CALL_InverseTransformDirection",
                       Invoke<&Transform::InverseTransformDirection>),
        NORVO_ICALL_OF("NorvoEngine.Transform::INTERNAL_CALL_TransformVector", Invoke<&Transform::TransformVector>),
        NORVO_ICALL_OF("NorvoEngine.Transform::INTERNAL_CALL_InverseTransformVector",
                       Invoke<&Transform::InverseTransformVector>),
        NORVO_ICALL_OF("NorvoEngine.Transform::INTERNAL_CALL_TransformPoint", Invoke<&Transform::TransformPoint>),
        NORVO_ICALL_OF("NorvoEngine.Transform::INTERNAL_CALL_InverseTransformPoint",
                       Invoke<&Transform::InverseTransformPoint>),
        NORVO_ICALL_OF("NorvoEngine.Transform::get_root", Get<&Transform::GetRoot>),
        NORVO_ICALL_OF("NorvoEngine.Transform::get_childCount", Get<&Transform::GetChildrenCount>),
        NORVO_ICALL("NorvoEngine.Transform::DetachChildren", Transform_CUSTOM_DetachChildren),
        NORVO_ICALL("NorvoEngine.Transform::SetAsFirstSibling", Transform_CUSTOM_SetAsFirstSibling),
        NORVO_ICALL("NorvoEngine.Transform::SetAsLastSibling", Transform_CUSTOM_SetAsLastSibling),
        NORVO_ICALL("NorvoEngine.Transform::SetSiblingIndex", Transform_CUSTOM_SetSiblingIndex),
        NORVO_ICALL_OF("NorvoEngine.Transform::GetSiblingIndex", Invoke<&Transform::GetOrder>),
        NORVO_ICALL("NorvoEngine.Transform::Find", Transform_CUSTOM_Find),
        NORVO_ICALL_OF("NorvoEngine.Transform::INTERNAL_get_lossyScale", Get<&Transform::GetWorldScaleLossy>),
        NORVO_ICALL("NorvoEngine.Transform::IsChildOf", Transform_CUSTOM_IsChildOf),
        NORVO_ICALL_OF("NorvoEngine.Transform::get_hasChanged", Get<&Transform::GetChangedFlag>),
        NORVO_ICALL_OF("NorvoEngine.Transform::set_hasChanged", Set<&Transform::SetChangedFlag>),
        NORVO_ICALL_OF("NorvoEngine.Transform::INTERNAL_CALL_RotateAround", Invoke<&Transform::RotateAroundSafe>),
        NORVO_ICALL_OF("NorvoEngine.Transform::INTERNAL_CALL_RotateAroundLocal",
                       Invoke<&Transform::RotateAroundLocalSafe>),
        NORVO_ICALL("NorvoEngine.Transform::GetChild", Transform_CUSTOM_GetChild),
        NORVO_ICALL_OF("NorvoEngine.Transform::GetChildCount", Invoke<&Transform::GetChildrenCount>),
    };
}

void ExportNorvoEngineTransformBindings()
{
    RegisterICalls(s_Transform_Icalls);
}
