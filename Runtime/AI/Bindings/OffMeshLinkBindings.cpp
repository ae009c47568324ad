// The off-mesh link's internal calls, and the one its data record uses to
// find the component that placed a link.
#include "Runtime/AI/Bindings/NavMeshBindings.h"
#include "Runtime/AI/Internal/Components/OffMeshLink.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

using namespace bindings;

namespace
{
    BindingSite LinkSite(int line) { return BindingSite{NORVO_BINDINGS_UNIT("OffMeshLink"), line}; }

#define LINK_MAIN_THREAD(member) CheckMainThread(member, LinkSite(__LINE__))

    OffMeshLink& LinkOf(MonoObject* self) { return InstanceOrRaise<OffMeshLink>(self); }

    MonoObject* WrapperOrNull(Object* object) { return object != nullptr ? Scripting::ScriptingWrapperFor(object) : nullptr; }

    // The data record is passed by reference and not read.
    MonoObject* OffMeshLinkData_CUSTOM_GetOffMeshLinkInternal(void*, int instanceID)
    {
        LINK_MAIN_THREAD("GetOffMeshLinkInternal");
        if (instanceID == 0)
            return nullptr;
        return WrapperOrNull(PPtr<OffMeshLink>(instanceID));
    }

#define LINK_AREA(Prop, prop)                                                  \
    int OffMeshLink_Get_Custom_Prop##Prop(MonoObject* self)                    \
    {                                                                          \
        LINK_MAIN_THREAD("get_" #prop);                                        \
        return (int)LinkOf(self).GetArea();                                    \
    }                                                                          \
    void OffMeshLink_Set_Custom_Prop##Prop(MonoObject* self, int area)         \
    {                                                                          \
        LINK_MAIN_THREAD("set_" #prop);                                        \
        LinkOf(self).SetArea((unsigned int)area);                              \
    }
    LINK_AREA(NavMeshLayer, navMeshLayer)
    LINK_AREA(Area, area)
#undef LINK_AREA

#undef LINK_MAIN_THREAD

#define LINK_CALL(name, function) NORVO_ICALL("NorvoEngine.OffMeshLink::" name, function)
#define LINK_ROW(name, call)                                                                                           \
    NORVO_ICALL_OF_AT("NorvoEngine.OffMeshLink::" name, NORVO_BINDINGS_UNIT("OffMeshLink"), call)
#define LINK_ROW_PROP(prop, Getter, Setter)                                                                            \
    LINK_ROW("get_" #prop, Get<&OffMeshLink::Getter>), LINK_ROW("set_" #prop, Set<&OffMeshLink::Setter>)
    const ICallEntry kOffMeshLinkCalls[] = {
        NORVO_ICALL("NorvoEngine.OffMeshLinkData::GetOffMeshLinkInternal",
                    OffMeshLinkData_CUSTOM_GetOffMeshLinkInternal),
        LINK_ROW_PROP(activated, GetActivated, SetActivated),
        LINK_ROW("get_occupied", Get<&OffMeshLink::GetOccupied>),
        LINK_ROW_PROP(costOverride, GetCostOverride, SetCostOverride),
        LINK_ROW_PROP(biDirectional, GetBiDirectional, SetBiDirectional),
        LINK_ROW("UpdatePositions", Invoke<&OffMeshLink::UpdatePositions>),
        LINK_CALL("get_navMeshLayer", OffMeshLink_Get_Custom_PropNavMeshLayer),
        LINK_CALL("set_navMeshLayer", OffMeshLink_Set_Custom_PropNavMeshLayer),
        LINK_CALL("get_area", OffMeshLink_Get_Custom_PropArea),
        LINK_CALL("set_area", OffMeshLink_Set_Custom_PropArea),
        LINK_ROW_PROP(autoUpdatePositions, GetAutoUpdatePositions, SetAutoUpdatePositions),
        LINK_ROW_PROP(startTransform, GetStartTransform, SetStartTransform),
        LINK_ROW_PROP(endTransform, GetEndTransform, SetEndTransform),
    };
#undef LINK_ROW_PROP
#undef LINK_ROW
#undef LINK_CALL
}

void ExportOffMeshLinkBindings()
{
    RegisterICalls(kOffMeshLinkCalls);
}
