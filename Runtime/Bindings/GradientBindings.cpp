// The calls of NorvoEngine.Gradient. Each script gradient owns one native
// gradient through its pointer field, from "Init" to "Cleanup". No
// main-thread check: gradients are made by constructors on the loading
// thread and freed by finalizers.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace bindings;

namespace
{
    // Script keys cross in place with the native key layouts.
    static_assert(sizeof(GradientNEW::ColorKey) == 20, "a GradientColorKey is colour, then time");
    // Alpha keys are copied as raw bytes in both directions, so a change of size on the native
    // side has to stop the build here rather than shift every key after the first.
    static_assert(sizeof(GradientNEW::AlphaKey) == 8, "a GradientAlphaKey is alpha, then time");

    // An int copy of the limit, because std::clamp needs all three of its arguments to have the
    // same type.
    const int kGradientMaxKeys = GradientNEW::kMaxNumKeys;

    // Counts are read bounded to the eight slots whatever the record says.
    int GradientColorKeyCount(const GradientNEW& gradient) { return std::clamp(gradient.GetNumColorKeys(), 0, kGradientMaxKeys); }
    // The result also bounds the loops that fill fixed local arrays: a stored count of 9 is read
    // as 8 and -1 as 0, so no index leaves the array.
    int GradientAlphaKeyCount(const GradientNEW& gradient) { return std::clamp(gradient.GetNumAlphaKeys(), 0, kGradientMaxKeys); }

    // Holds the two spellings the error texts need, so that one conversion template can serve both
    // kinds of key.
    struct GradientKeyKind
    {
        const char* type;  // as the script calls the key: "Color", "Alpha"
        const char* words; // in messages: "color", "alpha"
    };
    const GradientKeyKind kGradientColorKeys = {"Color", "color"};
    const GradientKeyKind kGradientAlphaKeys = {"Alpha", "alpha"};

    // Copies a script key array into keys; logs and fails (-1) for a null or
    // overlong one.
    template<class Key>
    int ConvertGradientKeys(MonoArray* array, Key (&keys)[GradientNEW::kMaxNumKeys], const GradientKeyKind& kind)
    {
        char message[128];
        if (array == nullptr)
        {
            // The prefix is the same whichever caller passed the array, so the colorKeys and
            // alphaKeys setters also report under SetKeys.
            std::snprintf(message, sizeof(message), "SetKeys: Invalid input %sKey array", kind.type);
            ErrorString(message);
            return -1;
        }
        const uint32_t length = scripting_array_length(array);
        // An overlong array is refused whole, not cut to fit. Nine colour keys log "Max number of
        // color keys is 8 (given 9)" and none are copied.
        if (length > uint32_t(kGradientMaxKeys))
        {
            std::snprintf(message, sizeof(message), "Max number of %s keys is %d (given %u)", kind.words, kGradientMaxKeys, length);
            ErrorString(message);
            return -1;
        }
        // An empty array is valid and skips the copy, as it has no first element to point at.
        // Three colour keys copy 3 * 20 = 60 bytes. Entries beyond the length are not written, so
        // callers must go by the returned count.
        if (length > 0)
            std::memcpy(keys, scripting_array_element_ptr(array, 0, sizeof(Key)), length * sizeof(Key));
        return int(length);
    }

    void Gradient_CUSTOM_Init(MonoObject* self)
    {
        // The new gradient is complete before it is put into the field, so the field never points
        // at a half-built one. Its memory label is the one used by the deletes here and in
        // Cleanup.
        GradientNEW* gradient = NORVO_NEW(GradientNEW, kMemScriptingNativeRuntime)();
        // A second Init replaces the gradient rather than losing it.
        GradientNEW* previous = static_cast<GradientNEW*>(Scripting::ExchangeIntPtrField(Scripting::IntPtrFieldSlot(self), gradient));
        // On a first Init the field held null and there is nothing to free.
        if (previous != nullptr)
            NORVO_DELETE(previous, kMemScriptingNativeRuntime);
    }

    void Gradient_CUSTOM_Cleanup(MonoObject* self)
    {
        // A gradient that is already gone is skipped without an exception, unlike in the other
        // calls, which suits a call made from a finalizer.
        if (GradientNEW* gradient = TakeIntPtrField<GradientNEW>(self))
            NORVO_DELETE(gradient, kMemScriptingNativeRuntime);
    }

    void Gradient_CUSTOM_INTERNAL_CALL_Evaluate(MonoObject* self, float time, ColorRGBAf* value)
    {
        // Times outside the range take the end colours: 1.5 is evaluated as 1 and -0.2 as 0.
        const float clamped = std::clamp(time, 0.0f, 1.0f);
        // The result has 8 bits per channel, so each is divided by 255 for the script: 255 becomes
        // 1.0 and 51 becomes 0.2.
        const ColorRGBA32 color = IntPtrFieldOrRaise<GradientNEW>(self).Evaluate(clamped);
        *value = ColorRGBAf(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
    }

    MonoArray* Gradient_Get_Custom_PropColorKeys(MonoObject* self)
    {
        const GradientNEW& gradient = IntPtrFieldOrRaise<GradientNEW>(self);
        const int count = GradientColorKeyCount(gradient);
        // Keys are built here first and then copied into the script array in one block, which the
        // matching layouts allow.
        GradientNEW::ColorKey keys[GradientNEW::kMaxNumKeys];
        for (int i = 0; i < count; ++i)
        {
            // One slot holds a colour key in its r, g and b and an alpha key in its a, each with
            // its own time. Times are stored in 16 bits, so 65535 reads back as 1.0 and 13107 as
            // 0.2.
            const ColorRGBA32& slot = gradient.GetKey(i);
            // Colour keys are opaque: the slot's alpha belongs to the alpha key.
            keys[i] = GradientNEW::ColorKey(ColorRGBAf(slot.r / 255.0f, slot.g / 255.0f, slot.b / 255.0f, 1.0f),
                                            gradient.GetColorTime(i) / 65535.0f);
        }
        MonoArray* array = scripting_array_new(GetCoreScriptingClasses().gradientColorKey, sizeof(GradientNEW::ColorKey), uint32_t(count));
        // With no keys the script gets an empty array, and the address of element 0 is not asked
        // for.
        if (count > 0)
            std::memcpy(scripting_array_element_ptr(array, 0, sizeof(GradientNEW::ColorKey)), keys, size_t(count) * sizeof(keys[0]));
        return array;
    }

    void Gradient_Set_Custom_PropColorKeys(MonoObject* self, MonoArray* array)
    {
        GradientNEW::ColorKey keys[GradientNEW::kMaxNumKeys];
        // The array is checked before the gradient is looked up, so a refused array is logged and
        // the present keys stay.
        const int count = ConvertGradientKeys(array, keys, kGradientColorKeys);
        if (count < 0)
            return;
        IntPtrFieldOrRaise<GradientNEW>(self).SetColorKeys(keys, unsigned(count));
    }

    MonoArray* Gradient_Get_Custom_PropAlphaKeys(MonoObject* self)
    {
        const GradientNEW& gradient = IntPtrFieldOrRaise<GradientNEW>(self);
        const int count = GradientAlphaKeyCount(gradient);
        GradientNEW::AlphaKey keys[GradientNEW::kMaxNumKeys];
        // Index i counts alpha keys on their own. Slot 1 may hold a colour key at time 0.5 and an
        // alpha key at time 1.0, so the time must come from GetAlphaTime.
        for (int i = 0; i < count; ++i)
            keys[i] = GradientNEW::AlphaKey(gradient.GetKey(i).a / 255.0f, gradient.GetAlphaTime(i) / 65535.0f);
        MonoArray* array = scripting_array_new(GetCoreScriptingClasses().gradientAlphaKey, sizeof(GradientNEW::AlphaKey), uint32_t(count));
        if (count > 0)
            std::memcpy(scripting_array_element_ptr(array, 0, sizeof(GradientNEW::AlphaKey)), keys, size_t(count) * sizeof(keys[0]));
        return array;
    }

    void Gradient_Set_Custom_PropAlphaKeys(MonoObject* self, MonoArray* array)
    {
        GradientNEW::AlphaKey keys[GradientNEW::kMaxNumKeys];
        const int count = ConvertGradientKeys(array, keys, kGradientAlphaKeys);
        if (count < 0)
            return;
        // Only the alpha side is passed on; the count may be 0 when the script gave an empty
        // array.
        IntPtrFieldOrRaise<GradientNEW>(self).SetAlphaKeys(keys, unsigned(count));
    }

    // Both arrays or neither.
    void Gradient_CUSTOM_SetKeys(MonoObject* self, MonoArray* colorArray, MonoArray* alphaArray)
    {
        GradientNEW::ColorKey colorKeys[GradientNEW::kMaxNumKeys];
        const int colorCount = ConvertGradientKeys(colorArray, colorKeys, kGradientColorKeys);
        if (colorCount < 0)
            return;
        GradientNEW::AlphaKey alphaKeys[GradientNEW::kMaxNumKeys];
        // With three good colour keys and nine alpha keys, this step fails and the function
        // returns before the gradient is touched, so the colours are not applied alone.
        const int alphaCount = ConvertGradientKeys(alphaArray, alphaKeys, kGradientAlphaKeys);
        if (alphaCount < 0)
            return;
        IntPtrFieldOrRaise<GradientNEW>(self).SetKeys(colorKeys, unsigned(colorCount), alphaKeys, unsigned(alphaCount));
    }
}

void ExportGradientBindings()
{
    const bindings::ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngine.Gradient::Init", Gradient_CUSTOM_Init),
        NORVO_ICALL("NorvoEngine.Gradient::Cleanup", Gradient_CUSTOM_Cleanup),
        NORVO_ICALL("NorvoEngine.Gradient::INTERNAL_CALL_Evaluate", Gradient_CUSTOM_INTERNAL_CALL_Evaluate),
        NORVO_ICALL("NorvoEngine.Gradient::get_colorKeys", Gradient_Get_Custom_PropColorKeys),
        NORVO_ICALL("NorvoEngine.Gradient::set_colorKeys", Gradient_Set_Custom_PropColorKeys),
        NORVO_ICALL("NorvoEngine.Gradient::get_alphaKeys", Gradient_Get_Custom_PropAlphaKeys),
        NORVO_ICALL("NorvoEngine.Gradient::set_alphaKeys", Gradient_Set_Custom_PropAlphaKeys),
        NORVO_ICALL("NorvoEngine.Gradient::SetKeys", Gradient_CUSTOM_SetKeys),
    };
    // Registration takes the local table while it is still alive. Init and Cleanup must both stay
    // in it, since one allocates what the other frees.
    bindings::RegisterICalls(calls);
}
