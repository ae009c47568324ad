// The internal calls of NorvoEngine.Transform. Values cross by reference in
// the engine's own layouts; value results go into the trailing out argument.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/TransformPaths.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

#include <algorithm>

using namespace bindings;

namespace
{
    Transform& Self(MonoObject* self) { return InstanceOrRaise<Transform>(self); }

    void Transform_CUSTOM_INTERNAL_get_position(MonoObject* self, Vector3f* value)
    {
        CheckMainThread("INTERNAL_get_position");
        *value = Self(self).GetPosition();
    }

    void Transform_CUSTOM_INTERNAL_set_position(MonoObject* self, const Vector3f& value)
    {
        CheckMainThread("INTERNAL_set_position");
        Self(self).SetPosition(value);
    }

    void Transform_CUSTOM_INTERNAL_get_localPosition(MonoObject* self, Vector3f* value)
    {
        CheckMainThread("INTERNAL_get_localPosition");
        *value = Self(self).GetLocalPosition();
    }

    void Transform_CUSTOM_INTERNAL_set_localPosition(MonoObject* self, const Vector3f& value)
    {
        CheckMainThread("INTERNAL_set_localPosition");
        Self(self).SetLocalPosition(value);
    }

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

    void Transform_CUSTOM_INTERNAL_get_rotation(MonoObject* self, Quaternionf* value)
    {
        CheckMainThread("INTERNAL_get_rotation");
        *value = Self(self).GetRotation();
    }

    void Transform_CUSTOM_INTERNAL_set_rotation(MonoObject* self, const Quaternionf& value)
    {
        CheckMainThread("INTERNAL_set_rotation");
        Self(self).SetRotationSafe(value);
    }

    void Transform_CUSTOM_INTERNAL_get_localRotation(MonoObject* self, Quaternionf* value)
    {
        CheckMainThread("INTERNAL_get_localRotation");
        *value = Self(self).GetLocalRotation();
    }

    void Transform_CUSTOM_INTERNAL_set_localRotation(MonoObject* self, const Quaternionf& value)
    {
        CheckMainThread("INTERNAL_set_localRotation");
        Self(self).SetLocalRotationSafe(value);
    }

    void Transform_CUSTOM_INTERNAL_get_localScale(MonoObject* self, Vector3f* value)
    {
        CheckMainThread("INTERNAL_get_localScale");
        *value = Self(self).GetLocalScale();
    }

    void Transform_CUSTOM_INTERNAL_set_localScale(MonoObject* self, const Vector3f& value)
    {
        CheckMainThread("INTERNAL_set_localScale");
        Self(self).SetLocalScale(value);
    }

    MonoObject* Transform_Get_Custom_PropParentInternal(MonoObject* self)
    {
        CheckMainThread("get_parentInternal");
        return Scripting::ScriptingWrapperFor(Self(self).GetParent());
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

    void Transform_CUSTOM_INTERNAL_get_worldToLocalMatrix(MonoObject* self, Matrix4x4f* value)
    {
        CheckMainThread("INTERNAL_get_worldToLocalMatrix");
        *value = Self(self).GetWorldToLocalMatrix();
    }

    void Transform_CUSTOM_INTERNAL_get_localToWorldMatrix(MonoObject* self, Matrix4x4f* value)
    {
        CheckMainThread("INTERNAL_get_localToWorldMatrix");
        *value = Self(self).GetLocalToWorldMatrix();
    }

    void Transform_CUSTOM_INTERNAL_CALL_RotateAroundInternal(MonoObject* self, const Vector3f& axis, float angle)
    {
        CheckMainThread("INTERNAL_CALL_RotateAroundInternal");
        Self(self).RotateAroundSafe(axis, angle);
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

    void Transform_CUSTOM_INTERNAL_CALL_TransformDirection(MonoObject* self, const Vector3f& direction, Vector3f* value)
    {
        CheckMainThread("INTERNAL_CALL_TransformDirection");
        *value = Self(self).TransformDirection(direction);
    }

    void Transform_CUSTOM_INTERNAL_CALL_InverseTransformDirection(MonoObject* self, const Vector3f& direction, Vector3f* value)
    {
        CheckMainThread("INTERNAL_CALL_InverseTransformDirection");
        *value = Self(self).InverseTransformDirection(direction);
    }

    void Transform_CUSTOM_INTERNAL_CALL_TransformVector(MonoObject* self, const Vector3f& vector, Vector3f* value)
    {
        CheckMainThread("INTERNAL_CALL_TransformVector");
        *value = Self(self).TransformVector(vector);
    }

    void Transform_CUSTOM_INTERNAL_CALL_InverseTransformVector(MonoObject* self, const Vector3f& vector, Vector3f* value)
    {
        CheckMainThread("INTERNAL_CALL_InverseTransformVector");
        *value = Self(self).InverseTransformVector(vector);
    }

    void Transform_CUSTOM_INTERNAL_CALL_TransformPoint(MonoObject* self, const Vector3f& point, Vector3f* value)
    {
        CheckMainThread("INTERNAL_CALL_TransformPoint");
        *value = Self(self).TransformPoint(point);
    }

    void Transform_CUSTOM_INTERNAL_CALL_InverseTransformPoint(MonoObject* self, const Vector3f& point, Vector3f* value)
    {
        CheckMainThread("INTERNAL_CALL_InverseTransformPoint");
        *value = Self(self).InverseTransformPoint(point);
    }

    MonoObject* Transform_Get_Custom_PropRoot(MonoObject* self)
    {
        CheckMainThread("get_root");
        return Scripting::ScriptingWrapperFor(Self(self).GetRoot());
    }

    int Transform_Get_Custom_PropChildCount(MonoObject* self)
    {
        CheckMainThread("get_childCount");
        return Self(self).GetChildrenCount();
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

    int Transform_CUSTOM_GetSiblingIndex(MonoObject* self)
    {
        CheckMainThread("GetSiblingIndex");
        return Self(self).GetOrder();
    }

    MonoObject* Transform_CUSTOM_Find(MonoObject* self, MonoString* name)
    {
        CheckMainThread("Find");
        Transform& transform = Self(self);
        return Scripting::ScriptingWrapperFor(FindRelativeTransformWithPath(transform, ICallString(name).AsUTF8().c_str(), false));
    }

    void Transform_CUSTOM_INTERNAL_get_lossyScale(MonoObject* self, Vector3f* value)
    {
        CheckMainThread("INTERNAL_get_lossyScale");
        *value = Self(self).GetWorldScaleLossy();
    }

    unsigned char Transform_CUSTOM_IsChildOf(MonoObject* self, MonoObject* parent)
    {
        CheckMainThread("IsChildOf");
        Transform& transform = Self(self);
        return ToBool(IsChildOrSameTransform(transform, InstanceOrRaise<Transform>(parent)));
    }

    unsigned char Transform_Get_Custom_PropHasChanged(MonoObject* self)
    {
        CheckMainThread("get_hasChanged");
        return ToBool(Self(self).GetChangedFlag());
    }

    void Transform_Set_Custom_PropHasChanged(MonoObject* self, unsigned char value)
    {
        CheckMainThread("set_hasChanged");
        Self(self).SetChangedFlag(value != 0);
    }

    void Transform_CUSTOM_INTERNAL_CALL_RotateAround(MonoObject* self, const Vector3f& axis, float angle)
    {
        CheckMainThread("INTERNAL_CALL_RotateAround");
        Self(self).RotateAroundSafe(axis, angle);
    }

    void Transform_CUSTOM_INTERNAL_CALL_RotateAroundLocal(MonoObject* self, const Vector3f& axis, float angle)
    {
        CheckMainThread("INTERNAL_CALL_RotateAroundLocal");
        Self(self).RotateAroundLocalSafe(axis, angle);
    }

    MonoObject* Transform_CUSTOM_GetChild(MonoObject* self, int index)
    {
        CheckMainThread("GetChild");
        Transform& transform = Self(self);
        if (index < 0 || index >= transform.GetChildrenCount())
            Scripting::RaiseMonoException("Transform child out of bounds");
        return Scripting::ScriptingWrapperFor(transform.GetChild(index));
    }

    int Transform_CUSTOM_GetChildCount(MonoObject* self)
    {
        CheckMainThread("GetChildCount");
        return Self(self).GetChildrenCount();
    }

#define TRANSFORM_ENTRY(member, function) {"NorvoEngine.Transform::" member, reinterpret_cast<const void*>(&function)}

    const ICallEntry s_Transform_Icalls[] = {
        TRANSFORM_ENTRY("INTERNAL_get_position", Transform_CUSTOM_INTERNAL_get_position),
        TRANSFORM_ENTRY("INTERNAL_set_position", Transform_CUSTOM_INTERNAL_set_position),
        TRANSFORM_ENTRY("INTERNAL_get_localPosition", Transform_CUSTOM_INTERNAL_get_localPosition),
        TRANSFORM_ENTRY("INTERNAL_set_localPosition", Transform_CUSTOM_INTERNAL_set_localPosition),
        TRANSFORM_ENTRY("INTERNAL_CALL_GetLocalEulerAngles", Transform_CUSTOM_INTERNAL_CALL_GetLocalEulerAngles),
        TRANSFORM_ENTRY("INTERNAL_CALL_SetLocalEulerAngles", Transform_CUSTOM_INTERNAL_CALL_SetLocalEulerAngles),
        TRANSFORM_ENTRY("INTERNAL_get_localEulerAngles", Transform_CUSTOM_INTERNAL_get_localEulerAngles),
        TRANSFORM_ENTRY("INTERNAL_set_localEulerAngles", Transform_CUSTOM_INTERNAL_set_localEulerAngles),
        TRANSFORM_ENTRY("INTERNAL_get_rotation", Transform_CUSTOM_INTERNAL_get_rotation),
        TRANSFORM_ENTRY("INTERNAL_set_rotation", Transform_CUSTOM_INTERNAL_set_rotation),
        TRANSFORM_ENTRY("INTERNAL_get_localRotation", Transform_CUSTOM_INTERNAL_get_localRotation),
        TRANSFORM_ENTRY("INTERNAL_set_localRotation", Transform_CUSTOM_INTERNAL_set_localRotation),
        TRANSFORM_ENTRY("INTERNAL_get_localScale", Transform_CUSTOM_INTERNAL_get_localScale),
        TRANSFORM_ENTRY("INTERNAL_set_localScale", Transform_CUSTOM_INTERNAL_set_localScale),
        TRANSFORM_ENTRY("get_parentInternal", Transform_Get_Custom_PropParentInternal),
        TRANSFORM_ENTRY("set_parentInternal", Transform_Set_Custom_PropParentInternal),
        TRANSFORM_ENTRY("SetParent", Transform_CUSTOM_SetParent),
        TRANSFORM_ENTRY("INTERNAL_get_worldToLocalMatrix", Transform_CUSTOM_INTERNAL_get_worldToLocalMatrix),
        TRANSFORM_ENTRY("INTERNAL_get_localToWorldMatrix", Transform_CUSTOM_INTERNAL_get_localToWorldMatrix),
        TRANSFORM_ENTRY("INTERNAL_CALL_RotateAroundInternal", Transform_CUSTOM_INTERNAL_CALL_RotateAroundInternal),
        TRANSFORM_ENTRY("INTERNAL_CALL_LookAt", Transform_CUSTOM_INTERNAL_CALL_LookAt),
        TRANSFORM_ENTRY("INTERNAL_CALL_TransformDirection", Transform_CUSTOM_INTERNAL_CALL_TransformDirection),
        TRANSFORM_ENTRY("INTERNAL_CALL_InverseTransformDirection", Transform_CUSTOM_INTERNAL_CALL_InverseTransformDirection),
        TRANSFORM_ENTRY("INTERNAL_CALL_TransformVector", Transform_CUSTOM_INTERNAL_CALL_TransformVector),
        TRANSFORM_ENTRY("INTERNAL_CALL_InverseTransformVector", Transform_CUSTOM_INTERNAL_CALL_InverseTransformVector),
        TRANSFORM_ENTRY("INTERNAL_CALL_TransformPoint", Transform_CUSTOM_INTERNAL_CALL_TransformPoint),
        TRANSFORM_ENTRY("INTERNAL_CALL_InverseTransformPoint", Transform_CUSTOM_INTERNAL_CALL_InverseTransformPoint),
        TRANSFORM_ENTRY("get_root", Transform_Get_Custom_PropRoot),
        TRANSFORM_ENTRY("get_childCount", Transform_Get_Custom_PropChildCount),
        TRANSFORM_ENTRY("DetachChildren", Transform_CUSTOM_DetachChildren),
        TRANSFORM_ENTRY("SetAsFirstSibling", Transform_CUSTOM_SetAsFirstSibling),
        TRANSFORM_ENTRY("SetAsLastSibling", Transform_CUSTOM_SetAsLastSibling),
        TRANSFORM_ENTRY("SetSiblingIndex", Transform_CUSTOM_SetSiblingIndex),
        TRANSFORM_ENTRY("GetSiblingIndex", Transform_CUSTOM_GetSiblingIndex),
        TRANSFORM_ENTRY("Find", Transform_CUSTOM_Find),
        TRANSFORM_ENTRY("INTERNAL_get_lossyScale", Transform_CUSTOM_INTERNAL_get_lossyScale),
        TRANSFORM_ENTRY("IsChildOf", Transform_CUSTOM_IsChildOf),
        TRANSFORM_ENTRY("get_hasChanged", Transform_Get_Custom_PropHasChanged),
        TRANSFORM_ENTRY("set_hasChanged", Transform_Set_Custom_PropHasChanged),
        TRANSFORM_ENTRY("INTERNAL_CALL_RotateAround", Transform_CUSTOM_INTERNAL_CALL_RotateAround),
        TRANSFORM_ENTRY("INTERNAL_CALL_RotateAroundLocal", Transform_CUSTOM_INTERNAL_CALL_RotateAroundLocal),
        TRANSFORM_ENTRY("GetChild", Transform_CUSTOM_GetChild),
        TRANSFORM_ENTRY("GetChildCount", Transform_CUSTOM_GetChildCount),
    };
#undef TRANSFORM_ENTRY
}

void ExportNorvoEngineTransformBindings()
{
    for (const ICallEntry& entry : s_Transform_Icalls)
        scripting_add_internal_call(entry.name, entry.function);
}
