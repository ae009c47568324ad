#pragma once
// What the canvas bindings units share: where their error entries say they
// come from.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"

namespace bindings
{
    inline constexpr char kUIUnit[] = NORVO_BINDINGS_UNIT("UI");

    inline BindingSite UISite(int line)
    {
        return BindingSite{kUIUnit, line};
    }
}

// Each unit's table, in the module's registration order.
void ExportCanvasGroupBindings();
void ExportCanvasRendererBindings();
void ExportUICanvasBindings();
void ExportRectTransformUtilBindings();
