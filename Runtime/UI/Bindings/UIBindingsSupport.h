#pragma once
// What the canvas bindings units share: where their error entries say they
// come from, and the registration of a unit's table.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include <cstddef>

namespace bindings
{
    inline BindingSite UISite(int line) { return BindingSite{NORVO_BINDINGS_UNIT("UI"), line}; }

    template<std::size_t N>
    void RegisterUICalls(const ICallEntry (&calls)[N])
    {
        for (const ICallEntry& entry : calls)
            scripting_add_internal_call(entry.name, entry.function);
    }
}

// Each unit's table, in the module's registration order.
void ExportCanvasGroupBindings();
void ExportCanvasRendererBindings();
void ExportUICanvasBindings();
void ExportRectTransformUtilBindings();
