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
    // Written by hand because the stored object comes back as a pointer to const, while the
    // wrapper lookup is given a plain one; the cast changes the type and nothing is written
    // through it.
    MonoObject* RectTransform_Get_Custom_PropDrivenByObject(MonoObject* self)
    {
        // Comes before self is resolved, so a call from a worker thread is refused by member name
        // without touching the object.
        CheckMainThread("get_drivenByObject");
        return Scripting::ScriptingWrapperFor(
            const_cast<Object*>(InstanceOrRaise<RectTransform>(self).GetDrivenByObject()));
    }

    // Each row ties the full script-side name to a function and must match that name letter for
    // letter. The rectangle and the vector values use the INTERNAL_ names, the driven-by pair the
    // plain ones. The rectangle has a getter alone because it follows from the layout values. The
    // driven-by setters are still registered, so scripts that assign them find a call, although
    // reading back gives null and 0.
    const ICallEntry s_RectTransform_Icalls[] = {
        NORVO_ICALL_OF("NorvoEngine.RectTransform::INTERNAL_get_rect", Get<&RectTransform::GetRect>),
        // The setters leave a value within float tolerance of the stored one
        // alone, so repeated writes neither lay out nor message again.
        NORVO_ICALL_OF("NorvoEngine.RectTransform::INTERNAL_get_anchorMin", Get<&RectTransform::GetAnchorMin>),
        NORVO_ICALL_OF("NorvoEngine.RectTransform::INTERNAL_set_anchorMin", Set<&RectTransform::SetAnchorMin>),
        NORVO_ICALL_OF("NorvoEngine.RectTransform::INTERNAL_get_anchorMax", Get<&RectTransform::GetAnchorMax>),
        NORVO_ICALL_OF("NorvoEngine.RectTransform::INTERNAL_set_anchorMax", Set<&RectTransform::SetAnchorMax>),
        NORVO_ICALL_OF("NorvoEngine.RectTransform::INTERNAL_get_anchoredPosition",
                       Get<&RectTransform::GetAnchoredPosition>),
        NORVO_ICALL_OF("NorvoEngine.RectTransform::INTERNAL_set_anchoredPosition",
                       Set<&RectTransform::SetAnchoredPosition>),
        NORVO_ICALL_OF("NorvoEngine.RectTransform::INTERNAL_get_sizeDelta", Get<&RectTransform::GetSizeDelta>),
        NORVO_ICALL_OF("NorvoEngine.RectTransform::INTERNAL_set_sizeDelta", Set<&RectTransform::SetSizeDelta>),
        NORVO_ICALL_OF("NorvoEngine.RectTransform::INTERNAL_get_pivot", Get<&RectTransform::GetPivot>),
        NORVO_ICALL_OF("NorvoEngine.RectTransform::INTERNAL_set_pivot", Set<&RectTransform::SetPivot>),
        NORVO_ICALL("NorvoEngine.RectTransform::get_drivenByObject", RectTransform_Get_Custom_PropDrivenByObject),
        NORVO_ICALL_OF("NorvoEngine.RectTransform::set_drivenByObject", Set<&RectTransform::SetDrivenByObject>),
        NORVO_ICALL_OF("NorvoEngine.RectTransform::get_drivenProperties", Get<&RectTransform::GetDrivenProperties>),
        NORVO_ICALL_OF("NorvoEngine.RectTransform::set_drivenProperties", Set<&RectTransform::SetDrivenProperties>),
    };
}

void ExportRectTransformBindings()
{
    // Has to run before a script uses one of these members, as the names mean nothing to the
    // script runtime until they are registered.
    RegisterICalls(s_RectTransform_Icalls);
}
