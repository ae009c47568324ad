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

    constexpr char kOffMeshLinkUnit[] = NORVO_BINDINGS_UNIT("OffMeshLink");
    const ICallEntry kOffMeshLinkCalls[] = {
        NORVO_ICALL("NorvoEngine.OffMeshLinkData::GetOffMeshLinkInternal",
                    OffMeshLinkData_CUSTOM_GetOffMeshLinkInternal),
        NORVO_ICALL_OF_AT("NorvoEngine.OffMeshLink::get_activated", kOffMeshLinkUnit, Get<&OffMeshLink::GetActivated>),
        NORVO_ICALL_OF_AT("NorvoEngine.OffMeshLink::set_activated", kOffMeshLinkUnit, Set<&OffMeshLink::SetActivated>),
        NORVO_ICALL_OF_AT("NorvoEngine.OffMeshLink::get_occupied", kOffMeshLinkUnit, Get<&OffMeshLink::GetOccupied>),
        NORVO_ICALL_OF_AT("NorvoEngine.OffMeshLink::get_costOverride", kOffMeshLinkUnit,
                          Get<&OffMeshLink::GetCostOverride>),
        NORVO_ICALL_OF_AT("NorvoEngine.OffMeshLink::set_costOverride", kOffMeshLinkUnit,
                          Set<&OffMeshLink::SetCostOverride>),
        NORVO_ICALL_OF_AT("NorvoEngine.OffMeshLink::get_biDirectional", kOffMeshLinkUnit,
                          Get<&OffMeshLink::GetBiDirectional>),
        NORVO_ICALL_OF_AT("NorvoEngine.OffMeshLink::set_biDirectional", kOffMeshLinkUnit,
                          Set<&OffMeshLink::SetBiDirectional>),
        NORVO_ICALL_OF_AT("NorvoEngine.OffMeshLink::UpdatePositions", kOffMeshLinkUnit,
                          Invoke<&OffMeshLink::UpdatePositions>),
        NORVO_ICALL("NorvoEngine.OffMeshLink::get_navMeshLayer", OffMeshLink_Get_Custom_PropNavMeshLayer),
        NORVO_ICALL("NorvoEngine.OffMeshLink::set_navMeshLayer", OffMeshLink_Set_Custom_PropNavMeshLayer),
        NORVO_ICALL("NorvoEngine.OffMeshLink::get_area", OffMeshLink_Get_Custom_PropArea),
        NORVO_ICALL("NorvoEngine.OffMeshLink::set_area", OffMeshLink_Set_Custom_PropArea),
        NORVO_ICALL_OF_AT("NorvoEngine.OffMeshLink::get_autoUpdatePositions", kOffMeshLinkUnit,
                          Get<&OffMeshLink::GetAutoUpdatePositions>),
        NORVO_ICALL_OF_AT("NorvoEngine.OffMeshLink::set_autoUpdatePositions", kOffMeshLinkUnit,
                          Set<&OffMeshLink::SetAutoUpdatePositions>),
        NORVO_ICALL_OF_AT("NorvoEngine.OffMeshLink::get_startTransform", kOffMeshLinkUnit,
                          Get<&OffMeshLink::GetStartTransform>),
        NORVO_ICALL_OF_AT("NorvoEngine.OffMeshLink::set_startTransform", kOffMeshLinkUnit,
                          Set<&OffMeshLink::SetStartTransform>),
        NORVO_ICALL_OF_AT("NorvoEngine.OffMeshLink::get_endTransform", kOffMeshLinkUnit,
                          Get<&OffMeshLink::GetEndTransform>),
        NORVO_ICALL_OF_AT("NorvoEngine.OffMeshLink::set_endTransform", kOffMeshLinkUnit,
                          Set<&OffMeshLink::SetEndTransform>),
    };
}

void ExportOffMeshLinkBindings()
{
    RegisterICalls(kOffMeshLinkCalls);
}
