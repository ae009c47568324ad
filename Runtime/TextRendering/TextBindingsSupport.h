#pragma once
// What the text bindings units share: where their error entries say they
// come from.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"

namespace bindings
{
    inline constexpr char kTextRenderingUnit[] = NORVO_BINDINGS_UNIT("TextRendering");
    inline BindingSite TextSite(int line)
    {
        return BindingSite{kTextRenderingUnit, line};
    }
}
