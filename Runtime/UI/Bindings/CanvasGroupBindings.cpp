// The internal calls of CanvasGroup: stored values read as they are, set
// through the group so that canvases below it learn of the change.
#include "Runtime/UI/Bindings/UIBindingsSupport.h"
#include "Runtime/UI/CanvasGroup.h"

using namespace bindings;
using UI::CanvasGroup;

namespace
{
    CanvasGroup& GroupOf(MonoObject* self) { return InstanceOrRaise<CanvasGroup>(self); }

    float CanvasGroup_Get_Custom_PropAlpha(MonoObject* self)
    {
        CheckMainThread("get_alpha", UISite(__LINE__));
        return GroupOf(self).GetAlpha();
    }
    void CanvasGroup_Set_Custom_PropAlpha(MonoObject* self, float value)
    {
        CheckMainThread("set_alpha", UISite(__LINE__));
        GroupOf(self).SetAlpha(value);
    }

#define NORVO_GROUP_FLAG(Prop, name)                                                 \
    unsigned char CanvasGroup_Get_Custom_Prop##Prop(MonoObject* self)                \
    {                                                                                \
        CheckMainThread("get_" name, UISite(__LINE__));                              \
        return ToBool(GroupOf(self).Get##Prop());                                    \
    }                                                                                \
    void CanvasGroup_Set_Custom_Prop##Prop(MonoObject* self, unsigned char value)    \
    {                                                                                \
        CheckMainThread("set_" name, UISite(__LINE__));                              \
        GroupOf(self).Set##Prop(value != 0);                                         \
    }
    NORVO_GROUP_FLAG(Interactable, "interactable")
    NORVO_GROUP_FLAG(BlocksRaycasts, "blocksRaycasts")
    NORVO_GROUP_FLAG(IgnoreParentGroups, "ignoreParentGroups")
#undef NORVO_GROUP_FLAG

    const ICallEntry kCanvasGroupCalls[] = {
        NORVO_ICALL("NorvoEngine.CanvasGroup::get_alpha", CanvasGroup_Get_Custom_PropAlpha),
        NORVO_ICALL("NorvoEngine.CanvasGroup::set_alpha", CanvasGroup_Set_Custom_PropAlpha),
        NORVO_ICALL("NorvoEngine.CanvasGroup::get_interactable", CanvasGroup_Get_Custom_PropInteractable),
        NORVO_ICALL("NorvoEngine.CanvasGroup::set_interactable", CanvasGroup_Set_Custom_PropInteractable),
        NORVO_ICALL("NorvoEngine.CanvasGroup::get_blocksRaycasts", CanvasGroup_Get_Custom_PropBlocksRaycasts),
        NORVO_ICALL("NorvoEngine.CanvasGroup::set_blocksRaycasts", CanvasGroup_Set_Custom_PropBlocksRaycasts),
        NORVO_ICALL("NorvoEngine.CanvasGroup::get_ignoreParentGroups", CanvasGroup_Get_Custom_PropIgnoreParentGroups),
        NORVO_ICALL("NorvoEngine.CanvasGroup::set_ignoreParentGroups", CanvasGroup_Set_Custom_PropIgnoreParentGroups),
    };
}

void ExportCanvasGroupBindings()
{
    RegisterUICalls(kCanvasGroupCalls);
}
