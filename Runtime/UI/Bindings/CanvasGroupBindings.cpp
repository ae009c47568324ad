// The internal calls of CanvasGroup: stored values read as they are, set
// through the group so that canvases below it learn of the change.
#include "Runtime/UI/Bindings/UIBindingsSupport.h"
#include "Runtime/UI/CanvasGroup.h"

using namespace bindings;
using UI::CanvasGroup;

namespace
{
#define GROUP_ROW(name, call) NORVO_ICALL_OF_AT("NorvoEngine.CanvasGroup::" name, NORVO_BINDINGS_UNIT("UI"), call)
#define GROUP_ROW_PROP(name, Prop)                                                                                     \
    GROUP_ROW("get_" name, Get<&CanvasGroup::Get##Prop>), GROUP_ROW("set_" name, Set<&CanvasGroup::Set##Prop>)
    const ICallEntry kCanvasGroupCalls[] = {
        GROUP_ROW_PROP("alpha", Alpha),
        GROUP_ROW_PROP("interactable", Interactable),
        GROUP_ROW_PROP("blocksRaycasts", BlocksRaycasts),
        GROUP_ROW_PROP("ignoreParentGroups", IgnoreParentGroups),
    };
#undef GROUP_ROW_PROP
#undef GROUP_ROW
}

void ExportCanvasGroupBindings()
{
    RegisterICalls(kCanvasGroupCalls);
}
