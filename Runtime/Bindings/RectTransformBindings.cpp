// The internal calls of NorvoEngine.RectTransform: the rectangle, the five
// layout values and the driven-by properties (which this player ignores).
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

using namespace bindings;
using UI::RectTransform;

namespace
{
    RectTransform& Self(MonoObject* self) { return InstanceOrRaise<RectTransform>(self); }

    void RectTransform_CUSTOM_INTERNAL_get_rect(MonoObject* self, Rectf* value)
    {
        CheckMainThread("INTERNAL_get_rect");
        *value = Self(self).GetRect();
    }

    // The setters leave a value within float tolerance of the stored one
    // alone, so repeated writes neither lay out nor message again.
#define RECT_VALUE(Name, member)                                                          \
    void RectTransform_CUSTOM_INTERNAL_get_##member(MonoObject* self, Vector2f* value)    \
    {                                                                                     \
        CheckMainThread("INTERNAL_get_" #member);                                         \
        *value = Self(self).Get##Name();                                                  \
    }                                                                                     \
    void RectTransform_CUSTOM_INTERNAL_set_##member(MonoObject* self, const Vector2f& value) \
    {                                                                                     \
        CheckMainThread("INTERNAL_set_" #member);                                         \
        Self(self).Set##Name(value);                                                      \
    }

    RECT_VALUE(AnchorMin, anchorMin)
    RECT_VALUE(AnchorMax, anchorMax)
    RECT_VALUE(AnchoredPosition, anchoredPosition)
    RECT_VALUE(SizeDelta, sizeDelta)
    RECT_VALUE(Pivot, pivot)
#undef RECT_VALUE

    MonoObject* RectTransform_Get_Custom_PropDrivenByObject(MonoObject* self)
    {
        CheckMainThread("get_drivenByObject");
        return Scripting::ScriptingWrapperFor(const_cast<Object*>(Self(self).GetDrivenByObject()));
    }

    void RectTransform_Set_Custom_PropDrivenByObject(MonoObject* self, MonoObject* driver)
    {
        CheckMainThread("set_drivenByObject");
        RectTransform& rect = Self(self);
        rect.SetDrivenByObject(NativeOf<Object>(driver));
    }

    int RectTransform_Get_Custom_PropDrivenProperties(MonoObject* self)
    {
        CheckMainThread("get_drivenProperties");
        return Self(self).GetDrivenProperties();
    }

    void RectTransform_Set_Custom_PropDrivenProperties(MonoObject* self, int properties)
    {
        CheckMainThread("set_drivenProperties");
        Self(self).SetDrivenProperties(RectTransform::DrivenProperties(properties));
    }

#define RECT_ENTRY(member, function) {"NorvoEngine.RectTransform::" member, reinterpret_cast<const void*>(&function)}

    const ICallEntry s_RectTransform_Icalls[] = {
        RECT_ENTRY("INTERNAL_get_rect", RectTransform_CUSTOM_INTERNAL_get_rect),
        RECT_ENTRY("INTERNAL_get_anchorMin", RectTransform_CUSTOM_INTERNAL_get_anchorMin),
        RECT_ENTRY("INTERNAL_set_anchorMin", RectTransform_CUSTOM_INTERNAL_set_anchorMin),
        RECT_ENTRY("INTERNAL_get_anchorMax", RectTransform_CUSTOM_INTERNAL_get_anchorMax),
        RECT_ENTRY("INTERNAL_set_anchorMax", RectTransform_CUSTOM_INTERNAL_set_anchorMax),
        RECT_ENTRY("INTERNAL_get_anchoredPosition", RectTransform_CUSTOM_INTERNAL_get_anchoredPosition),
        RECT_ENTRY("INTERNAL_set_anchoredPosition", RectTransform_CUSTOM_INTERNAL_set_anchoredPosition),
        RECT_ENTRY("INTERNAL_get_sizeDelta", RectTransform_CUSTOM_INTERNAL_get_sizeDelta),
        RECT_ENTRY("INTERNAL_set_sizeDelta", RectTransform_CUSTOM_INTERNAL_set_sizeDelta),
        RECT_ENTRY("INTERNAL_get_pivot", RectTransform_CUSTOM_INTERNAL_get_pivot),
        RECT_ENTRY("INTERNAL_set_pivot", RectTransform_CUSTOM_INTERNAL_set_pivot),
        RECT_ENTRY("get_drivenByObject", RectTransform_Get_Custom_PropDrivenByObject),
        RECT_ENTRY("set_drivenByObject", RectTransform_Set_Custom_PropDrivenByObject),
        RECT_ENTRY("get_drivenProperties", RectTransform_Get_Custom_PropDrivenProperties),
        RECT_ENTRY("set_drivenProperties", RectTransform_Set_Custom_PropDrivenProperties),
    };
#undef RECT_ENTRY
}

void ExportRectTransformBindings()
{
    for (const ICallEntry& entry : s_RectTransform_Icalls)
        scripting_add_internal_call(entry.name, entry.function);
}
