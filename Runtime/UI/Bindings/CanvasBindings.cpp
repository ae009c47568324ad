// The internal calls of Canvas. Root-wide values (mode, camera, scale,
// pixels per unit, display) come from the root; sorting from the canvas
// that decides the order; the rest is the canvas's own.
#include "Runtime/Bindings/LoadingBindingsUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/UI/Bindings/UIBindingsSupport.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/UIDefaultMaterial.h"

using namespace bindings;
using UI::Canvas;

namespace
{
    // Resolves the script wrapper to its native canvas for the hand-written calls below. A wrapper
    // whose object is gone ends the call with a script exception, so callers use the reference
    // without a null test.
    Canvas& CanvasOf(MonoObject* self) { return InstanceOrRaise<Canvas>(self); }

    // The order belongs to the manager, which is asked for this canvas's place. With no manager
    // there is no order to report and the answer is -1.
    int Canvas_Get_Custom_PropRenderOrder(MonoObject* self)
    {
        // The thread check comes before the wrapper is resolved, so a call from a worker raises
        // without reading any object. The string passed is the script member's name, which opens
        // the error text.
        CheckMainThread("get_renderOrder", UISite(__LINE__));
        // Resolved before the manager is tested, so a destroyed canvas raises even when the answer
        // would have been -1.
        Canvas& canvas = CanvasOf(self);
        return UI::GetCanvasManager() != nullptr ? UI::GetCanvasManager()->GetRenderOrder(&canvas) : -1;
    }
    // Both stored in 16 bits, widened for scripts.
    int Canvas_Get_Custom_PropSortingOrder(MonoObject* self)
    {
        CheckMainThread("get_sortingOrder", UISite(__LINE__));
        return CanvasOf(self).GetSortingOrder();
    }
    int Canvas_Get_Custom_PropCachedSortingLayerValue(MonoObject* self)
    {
        CheckMainThread("get_cachedSortingLayerValue", UISite(__LINE__));
        return CanvasOf(self).GetCachedSortingLayerValue();
    }

    // Stored in 16 bits: 70000 keeps 4464.
    void Canvas_Set_Custom_PropSortingOrder(MonoObject* self, int value)
    {
        CheckMainThread("set_sortingOrder", UISite(__LINE__));
        Canvas& canvas = CanvasOf(self);
        // Masking keeps the low 16 bits and the last cast reads them as signed, so large values
        // wrap rather than clamp: 40000 is 0x9C40 and is stored as -25536, while -1 becomes 0xFFFF
        // and comes back as -1. Scripts that compare what they set with what they read see the
        // difference outside -32768 to 32767.
        canvas.SetSortingOrder(int16_t(uint16_t(uint32_t(value) & 0xFFFFu)));
    }
    MonoString* Canvas_Get_Custom_PropSortingLayerName(MonoObject* self)
    {
        CheckMainThread("get_sortingLayerName", UISite(__LINE__));
        // The local owns the characters, so the pointer from c_str() stays valid while the script
        // string is built. The text ends at the first zero byte.
        const std::string name = CanvasOf(self).GetSortingLayerName();
        return scripting_string_new(name.c_str());
    }
    void Canvas_Set_Custom_PropSortingLayerName(MonoObject* self, MonoString* value)
    {
        CheckMainThread("set_sortingLayerName", UISite(__LINE__));
        // The canvas is resolved ahead of the string conversion, so a destroyed canvas raises
        // before the value is looked at.
        Canvas& canvas = CanvasOf(self);
        canvas.SetSortingLayerName(Utf8(value));
    }
    // A static call: it takes no wrapper, and only the thread check stands before the lookup.
    // Scripts receive the wrapper of the material that native code holds, not a new material made
    // for them.
    MonoObject* Canvas_CUSTOM_GetDefaultCanvasMaterial()
    {
        CheckMainThread("GetDefaultCanvasMaterial", UISite(__LINE__));
        return Scripting::ScriptingWrapperFor(UI::GetDefaultUIMaterial());
    }
    // Asks for the same material as GetDefaultCanvasMaterial, so text and images share one default
    // and a change made through either getter shows in both.
    MonoObject* Canvas_CUSTOM_GetDefaultCanvasTextMaterial()
    {
        // Carries its own member name although the body matches the getter above, so that the
        // error names the call the script made.
        CheckMainThread("GetDefaultCanvasTextMaterial", UISite(__LINE__));
        return Scripting::ScriptingWrapperFor(UI::GetDefaultUIMaterial());
    }

    // Each row ties a full script name to a native function, and the name must match the script
    // declaration letter for letter or the call stays unresolved. Rows with Get or Set are
    // generated from the canvas method and take kUIUnit as the source of their errors; the
    // NORVO_ICALL rows point at the functions above, which check the thread themselves. The tests
    // expect 30 rows for this class, so a new member changes that number too.
    const ICallEntry kCanvasCalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.Canvas::get_renderMode", kUIUnit, Get<&Canvas::GetRenderMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.Canvas::set_renderMode", kUIUnit, Set<&Canvas::SetRenderMode>),
        NORVO_ICALL_OF_AT("NorvoEngine.Canvas::get_isRootCanvas", kUIUnit, Get<&Canvas::IsRootCanvas>),
        NORVO_ICALL_OF_AT("NorvoEngine.Canvas::get_worldCamera", kUIUnit, Get<&Canvas::GetCamera>),
        NORVO_ICALL_OF_AT("NorvoEngine.Canvas::set_worldCamera", kUIUnit, Set<&Canvas::SetCamera>),
        NORVO_ICALL_OF_AT("NorvoEngine.Canvas::INTERNAL_get_pixelRect", kUIUnit, Get<&Canvas::GetPixelRect>),
        NORVO_ICALL_OF_AT("NorvoEngine.Canvas::get_scaleFactor", kUIUnit, Get<&Canvas::GetScaleFactor>),
        NORVO_ICALL_OF_AT("NorvoEngine.Canvas::set_scaleFactor", kUIUnit, Set<&Canvas::SetScaleFactor>),
        NORVO_ICALL_OF_AT("NorvoEngine.Canvas::get_referencePixelsPerUnit", kUIUnit,
                          Get<&Canvas::GetReferencePixelsPerUnit>),
        NORVO_ICALL_OF_AT("NorvoEngine.Canvas::set_referencePixelsPerUnit", kUIUnit,
                          Set<&Canvas::SetReferencePixelsPerUnit>),
        NORVO_ICALL_OF_AT("NorvoEngine.Canvas::get_overridePixelPerfect", kUIUnit,
                          Get<&Canvas::GetOverridePixelPerfect>),
        NORVO_ICALL_OF_AT("NorvoEngine.Canvas::set_overridePixelPerfect", kUIUnit,
                          Set<&Canvas::SetOverridePixelPerfect>),
        NORVO_ICALL_OF_AT("NorvoEngine.Canvas::get_pixelPerfect", kUIUnit, Get<&Canvas::GetPixelPerfect>),
        NORVO_ICALL_OF_AT("NorvoEngine.Canvas::set_pixelPerfect", kUIUnit, Set<&Canvas::SetPixelPerfect>),
        NORVO_ICALL_OF_AT("NorvoEngine.Canvas::get_planeDistance", kUIUnit, Get<&Canvas::GetPlaneDistance>),
        NORVO_ICALL_OF_AT("NorvoEngine.Canvas::set_planeDistance", kUIUnit, Set<&Canvas::SetPlaneDistance>),
        NORVO_ICALL("NorvoEngine.Canvas::get_renderOrder", Canvas_Get_Custom_PropRenderOrder),
        NORVO_ICALL_OF_AT("NorvoEngine.Canvas::get_overrideSorting", kUIUnit, Get<&Canvas::GetOverrideSorting>),
        NORVO_ICALL_OF_AT("NorvoEngine.Canvas::set_overrideSorting", kUIUnit, Set<&Canvas::SetOverrideSorting>),
        NORVO_ICALL("NorvoEngine.Canvas::get_sortingOrder", Canvas_Get_Custom_PropSortingOrder),
        NORVO_ICALL("NorvoEngine.Canvas::set_sortingOrder", Canvas_Set_Custom_PropSortingOrder),
        NORVO_ICALL_OF_AT("NorvoEngine.Canvas::get_targetDisplay", kUIUnit, Get<&Canvas::GetTargetDisplay>),
        NORVO_ICALL_OF_AT("NorvoEngine.Canvas::set_targetDisplay", kUIUnit, Set<&Canvas::SetTargetDisplay>),
        NORVO_ICALL_OF_AT("NorvoEngine.Canvas::get_sortingLayerID", kUIUnit, Get<&Canvas::GetSortingLayerID>),
        NORVO_ICALL_OF_AT("NorvoEngine.Canvas::set_sortingLayerID", kUIUnit, Set<&Canvas::SetSortingLayerID>),
        NORVO_ICALL("NorvoEngine.Canvas::get_cachedSortingLayerValue", Canvas_Get_Custom_PropCachedSortingLayerValue),
        NORVO_ICALL("NorvoEngine.Canvas::get_sortingLayerName", Canvas_Get_Custom_PropSortingLayerName),
        NORVO_ICALL("NorvoEngine.Canvas::set_sortingLayerName", Canvas_Set_Custom_PropSortingLayerName),
        NORVO_ICALL("NorvoEngine.Canvas::GetDefaultCanvasMaterial", Canvas_CUSTOM_GetDefaultCanvasMaterial),
        NORVO_ICALL("NorvoEngine.Canvas::GetDefaultCanvasTextMaterial", Canvas_CUSTOM_GetDefaultCanvasTextMaterial),
    };
}

// Has to run before a script uses any of these members. The table has static storage, so its rows
// stay in place after this returns.
void ExportUICanvasBindings()
{
    RegisterICalls(kCanvasCalls);
}
