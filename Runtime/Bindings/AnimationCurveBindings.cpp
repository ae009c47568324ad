// The internal calls of NorvoEngine.AnimationCurve. Each script object owns
// one native float curve through its first field, from "Init" to "Cleanup".
// No main-thread check: curves are made by constructors on the loading
// thread and freed by finalizers.
#include "Runtime/Bindings/AnimationCurveBindings.h"
#include "Runtime/Bindings/ICallEntry.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/AnimationCurveUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingIntPtrField.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <algorithm>
#include <cstring>

namespace
{
    typedef AnimationCurveTpl<float> Curve;
    typedef KeyframeTpl<float> Key;
    // KeysOf reads script array storage as Key and GetKeys copies keys back with memcpy, so both
    // sides must lay out a key alike. This catches a change in size, but not two fields that trade
    // places.
    static_assert(sizeof(Key) == 16, "keys cross as 16-byte script Keyframes");

    // The script class keeps the pointer as its first field, right after
    // the object header.
    Curve*& Slot(MonoObject* curve) { return *reinterpret_cast<Curve**>(reinterpret_cast<char*>(curve) + 2 * sizeof(void*)); }

    // A null script object and one whose slot is empty, before Init or after Cleanup, end in the
    // same null exception. The raise does not return, so the last line has a curve to refer to.
    Curve& GetRef(MonoObject* curve)
    {
        if (curve == nullptr || Slot(curve) == nullptr)
            Scripting::RaiseNullException("GetRef");
        return *Slot(curve);
    }

    // Negative first, before the null test; past the end after it.
    Curve& CurveAtIndex(MonoObject* curve, int index, const char* member)
    {
        if (index < 0)
            Scripting::RaiseOutOfRangeException("%s", member);
        Curve& c = GetRef(curve);
        // Valid indices run from 0 to the key count less one: with three keys, 3 is refused. An
        // empty curve refuses every index.
        if (index >= c.GetKeyCount())
            Scripting::RaiseOutOfRangeException("%s", member);
        return c;
    }

    // Replaces all keys. A null pointer with count 0 is an empty range and clears the curve. The
    // sort is not stable, so keys with equal times may end up in either order, and NaN times must
    // not get here, as std::sort needs a strict order. The cache is dropped last, once the keys
    // are in their final places.
    void SetKeys(Curve& curve, const Key* keys, uint32_t count)
    {
        curve.Assign(keys, keys + count);
        std::sort(curve.begin(), curve.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
        curve.InvalidateCache();
    }

    // The result points into the script array's own storage, so use it at once and do not keep it;
    // SetKeys copies from it. A null array and an empty one both give null with count 0, since an
    // empty array has no element 0 to point at.
    const Key* KeysOf(MonoArray* keys, uint32_t& count)
    {
        count = keys != nullptr ? scripting_array_length(keys) : 0;
        return count > 0 ? static_cast<const Key*>(scripting_array_element_ptr(keys, 0, sizeof(Key))) : nullptr;
    }

    // Frees what Init made, under the same memory label. The slot is empty afterwards, so a second
    // call does nothing and other calls raise the null exception from GetRef. A null object is
    // accepted here, unlike in those calls.
    void AnimationCurve_CUSTOM_Cleanup(MonoObject* self)
    {
        if (self == nullptr)
            return;
        // Dispose and the finalizer may both get here: only one takes it.
        Curve* curve = static_cast<Curve*>(Scripting::TakeAndClearIntPtrField(reinterpret_cast<void**>(&Slot(self))));
        if (curve != nullptr)
            NORVO_DELETE(curve, kMemScriptingNativeRuntime);
    }

    float AnimationCurve_CUSTOM_Evaluate(MonoObject* self, float time) { return GetRef(self).Evaluate(time); }

    // Returns the index of the new key, or -1 when a key already has that time. Tangents are
    // worked out here, while AddKey_Internal below keeps those the script set.
    int AnimationCurve_CUSTOM_AddKey(MonoObject* self, float time, float value) { return AddKeySmoothTangents(GetRef(self), time, value); }

    int AnimationCurve_CUSTOM_INTERNAL_CALL_AddKey_Internal(MonoObject* self, const Key& key) { return GetRef(self).AddKey(key); }

    // Keys stay in time order, so the returned index, where the key landed, may differ from the
    // one passed in.
    int AnimationCurve_CUSTOM_INTERNAL_CALL_MoveKey(MonoObject* self, int index, const Key& key)
    {
        return MoveCurveKey(CurveAtIndex(self, index, "MoveKey"), index, key);
    }

    void AnimationCurve_CUSTOM_RemoveKey(MonoObject* self, int index)
    {
        Curve& curve = CurveAtIndex(self, index, "RemoveKey");
        // The range is half open: index to index + 1 removes exactly one key.
        curve.RemoveKeys(curve.begin() + index, curve.begin() + index + 1);
    }

    int AnimationCurve_Get_Custom_PropLength(MonoObject* self) { return GetRef(self).GetKeyCount(); }

    // A null array empties the curve, just as an empty one does.
    void AnimationCurve_CUSTOM_SetKeys(MonoObject* self, MonoArray* keys)
    {
        uint32_t count = 0;
        const Key* first = KeysOf(keys, count);
        SetKeys(GetRef(self), first, count);
    }

    void AnimationCurve_CUSTOM_INTERNAL_CALL_GetKey_Internal(MonoObject* self, int index, Key* value)
    {
        *value = CurveAtIndex(self, index, "GetKey").GetKey(index);
    }

    // The script gets a copy: changing its elements does not touch the curve until they are passed
    // to SetKeys. With no keys the copy is skipped, as neither side has an element 0.
    MonoArray* AnimationCurve_CUSTOM_GetKeys(MonoObject* self)
    {
        const Curve& curve = GetRef(self);
        const uint32_t count = (uint32_t)curve.GetKeyCount();
        MonoArray* keys = scripting_array_new(GetCoreScriptingClasses().keyframe, sizeof(Key), count);
        if (count > 0)
            std::memcpy(scripting_array_element_ptr(keys, 0, sizeof(Key)), &curve.GetKey(0), count * sizeof(Key));
        return keys;
    }

    void AnimationCurve_CUSTOM_SmoothTangents(MonoObject* self, int index, float weight)
    {
        RecalculateSplineSlope(CurveAtIndex(self, index, "SmoothTangents"), index, weight);
    }

    // A mode need not read back as it was written: 2 stays 2, but 1 reads back as 8.
    int AnimationCurve_Get_Custom_PropPreWrapMode(MonoObject* self) { return GetRef(self).GetPreInfinity(); }
    void AnimationCurve_Set_Custom_PropPreWrapMode(MonoObject* self, int mode) { GetRef(self).SetPreInfinity(mode); }
    int AnimationCurve_Get_Custom_PropPostWrapMode(MonoObject* self) { return GetRef(self).GetPostInfinity(); }
    void AnimationCurve_Set_Custom_PropPostWrapMode(MonoObject* self, int mode) { GetRef(self).SetPostInfinity(mode); }

    // Must come before any other call on the object, and once: the slot is overwritten without a
    // look at what it held. From here the script object owns the curve until Cleanup takes it. A
    // null array leaves the new curve without keys.
    void AnimationCurve_CUSTOM_Init(MonoObject* self, MonoArray* keys)
    {
        Curve* curve = NORVO_NEW(Curve, kMemScriptingNativeRuntime)();
        curve->SetRotationOrder(math::RotationOrder(4));
        Slot(self) = curve;
        if (keys != nullptr)
        {
            uint32_t count = 0;
            const Key* first = KeysOf(keys, count);
            SetKeys(*curve, first, count);
        }
    }

    // The script runtime finds a function by this text, so it must match the script declaration
    // exactly. Property accessors go by their get_ and set_ names.
    const bindings::ICallEntry s_AnimationCurve_Icalls[] = {
        NORVO_ICALL("NorvoEngine.AnimationCurve::Cleanup", AnimationCurve_CUSTOM_Cleanup),
        NORVO_ICALL("NorvoEngine.AnimationCurve::Evaluate", AnimationCurve_CUSTOM_Evaluate),
        NORVO_ICALL("NorvoEngine.AnimationCurve::AddKey", AnimationCurve_CUSTOM_AddKey),
        NORVO_ICALL("NorvoEngine.AnimationCurve::INTERNAL_CALL_AddKey_Internal",
                    AnimationCurve_CUSTOM_INTERNAL_CALL_AddKey_Internal),
        NORVO_ICALL("NorvoEngine.AnimationCurve::INTERNAL_CALL_MoveKey", AnimationCurve_CUSTOM_INTERNAL_CALL_MoveKey),
        NORVO_ICALL("NorvoEngine.AnimationCurve::RemoveKey", AnimationCurve_CUSTOM_RemoveKey),
        NORVO_ICALL("NorvoEngine.AnimationCurve::get_length", AnimationCurve_Get_Custom_PropLength),
        NORVO_ICALL("NorvoEngine.AnimationCurve::SetKeys", AnimationCurve_CUSTOM_SetKeys),
        NORVO_ICALL("NorvoEngine.AnimationCurve::INTERNAL_CALL_GetKey_Internal",
                    AnimationCurve_CUSTOM_INTERNAL_CALL_GetKey_Internal),
        NORVO_ICALL("NorvoEngine.AnimationCurve::GetKeys", AnimationCurve_CUSTOM_GetKeys),
        NORVO_ICALL("NorvoEngine.AnimationCurve::SmoothTangents", AnimationCurve_CUSTOM_SmoothTangents),
        NORVO_ICALL("NorvoEngine.AnimationCurve::get_preWrapMode", AnimationCurve_Get_Custom_PropPreWrapMode),
        NORVO_ICALL("NorvoEngine.AnimationCurve::set_preWrapMode", AnimationCurve_Set_Custom_PropPreWrapMode),
        NORVO_ICALL("NorvoEngine.AnimationCurve::get_postWrapMode", AnimationCurve_Get_Custom_PropPostWrapMode),
        NORVO_ICALL("NorvoEngine.AnimationCurve::set_postWrapMode", AnimationCurve_Set_Custom_PropPostWrapMode),
        NORVO_ICALL("NorvoEngine.AnimationCurve::Init", AnimationCurve_CUSTOM_Init),
    };
    // Adding or removing an entry means changing this number too.
    static_assert(sizeof(s_AnimationCurve_Icalls) / sizeof(s_AnimationCurve_Icalls[0]) == 16, "the curve entries");
}

void RegisterAnimationCurveBindings()
{
    bindings::RegisterICalls(s_AnimationCurve_Icalls);
}
