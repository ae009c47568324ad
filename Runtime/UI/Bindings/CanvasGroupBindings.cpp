// The internal calls of CanvasGroup: stored values read as they are, set
// through the group so that canvases below it learn of the change.
#include "Runtime/UI/Bindings/UIBindingsSupport.h"
#include "Runtime/UI/CanvasGroup.h"

using namespace bindings;
using UI::CanvasGroup;

namespace
{
    // Every row is generated from a group method, so no function here checks the thread or
    // resolves the wrapper by hand. The four properties give a getter and a setter each, and the
    // tests expect exactly these 8 rows. A setter must name the group's own Set method, since
    // writing the value elsewhere would leave the canvases below with the old one.
    const ICallEntry kCanvasGroupCalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasGroup::get_alpha", kUIUnit, Get<&CanvasGroup::GetAlpha>),
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasGroup::set_alpha", kUIUnit, Set<&CanvasGroup::SetAlpha>),
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasGroup::get_interactable", kUIUnit, Get<&CanvasGroup::GetInteractable>),
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasGroup::set_interactable", kUIUnit, Set<&CanvasGroup::SetInteractable>),
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasGroup::get_blocksRaycasts", kUIUnit, Get<&CanvasGroup::GetBlocksRaycasts>),
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasGroup::set_blocksRaycasts", kUIUnit, Set<&CanvasGroup::SetBlocksRaycasts>),
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasGroup::get_ignoreParentGroups", kUIUnit,
                          Get<&CanvasGroup::GetIgnoreParentGroups>),
        NORVO_ICALL_OF_AT("NorvoEngine.CanvasGroup::set_ignoreParentGroups", kUIUnit,
                          Set<&CanvasGroup::SetIgnoreParentGroups>),
    };
}

// Publishes the rows under their script names; until then the CanvasGroup members have no native
// side.
void ExportCanvasGroupBindings()
{
    RegisterICalls(kCanvasGroupCalls);
}
