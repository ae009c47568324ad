// The internal calls of NorvoEngine.RectTransform: the rectangle, the five
// layout values and the driven-by properties (which this player ignores).
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

using namespace bindings;
using UI::RectTransform;

namespace
{
    MonoObject* RectTransform_Get_Custom_PropDrivenByObject(MonoObject* self)
    {
        CheckMainThread("get_drivenByObject");
        return Scripting::ScriptingWrapperFor(
            const_cast<Object*>(InstanceOrRaise<RectTransform>(self).GetDrivenByObject()));
    }

#define RECT_ENTRY(member, function) NORVO_ICALL("NorvoEngine.RectTransform::" member, function)
#define RECT_ROW(member, call) NORVO_ICALL_OF("NorvoEngine.RectTransform::" member, call)

    const ICallEntry s_RectTransform_Icalls[] = {
        RECT_ROW("INTERNAL_get_rect", Get<&RectTransform::GetRect>),
        // The setters leave a value within float tolerance of the stored one
        // alone, so repeated writes neither lay out nor message again.
        RECT_ROW("INTERNAL_get_anchorMin", Get<&RectTransform::GetAnchorMin>),
        RECT_ROW("INTERNAL_set_anchorMin", Set<&RectTransform::SetAnchorMin>),
        RECT_ROW("INTERNAL_get_anchorMax", Get<&RectTransform::GetAnchorMax>),
        RECT_ROW("INTERNAL_set_anchorMax", Set<&RectTransform::SetAnchorMax>),
        RECT_ROW("INTERNAL_get_anchoredPosition", Get<&RectTransform::GetAnchoredPosition>),
        RECT_ROW("INTERNAL_set_anchoredPosition", Set<&RectTransform::SetAnchoredPosition>),
        RECT_ROW("INTERNAL_get_sizeDelta", Get<&RectTransform::GetSizeDelta>),
        RECT_ROW("INTERNAL_set_sizeDelta", Set<&RectTransform::SetSizeDelta>),
        RECT_ROW("INTERNAL_get_pivot", Get<&RectTransform::GetPivot>),
        RECT_ROW("INTERNAL_set_pivot", Set<&RectTransform::SetPivot>),
        RECT_ENTRY("get_drivenByObject", RectTransform_Get_Custom_PropDrivenByObject),
        RECT_ROW("set_drivenByObject", Set<&RectTransform::SetDrivenByObject>),
        RECT_ROW("get_drivenProperties", Get<&RectTransform::GetDrivenProperties>),
        RECT_ROW("set_drivenProperties", Set<&RectTransform::SetDrivenProperties>),
    };
#undef RECT_ENTRY
#undef RECT_ROW
}

void ExportRectTransformBindings()
{
    RegisterICalls(s_RectTransform_Icalls);
}
