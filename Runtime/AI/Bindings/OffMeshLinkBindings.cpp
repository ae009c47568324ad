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

#define LINK_BOOL(Prop, prop, Getter, Setter)                                  \
    unsigned char OffMeshLink_Get_Custom_Prop##Prop(MonoObject* self)          \
    {                                                                          \
        LINK_MAIN_THREAD("get_" #prop);                                        \
        return ToBool(LinkOf(self).Getter());                                  \
    }                                                                          \
    void OffMeshLink_Set_Custom_Prop##Prop(MonoObject* self, unsigned char on) \
    {                                                                          \
        LINK_MAIN_THREAD("set_" #prop);                                        \
        LinkOf(self).Setter(on != 0);                                          \
    }
    LINK_BOOL(Activated, activated, GetActivated, SetActivated)
    LINK_BOOL(BiDirectional, biDirectional, GetBiDirectional, SetBiDirectional)
    LINK_BOOL(AutoUpdatePositions, autoUpdatePositions, GetAutoUpdatePositions, SetAutoUpdatePositions)
#undef LINK_BOOL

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

#define LINK_TRANSFORM(Prop, prop, Getter, Setter)                             \
    MonoObject* OffMeshLink_Get_Custom_Prop##Prop(MonoObject* self)            \
    {                                                                          \
        LINK_MAIN_THREAD("get_" #prop);                                        \
        return WrapperOrNull(LinkOf(self).Getter());                           \
    }                                                                          \
    void OffMeshLink_Set_Custom_Prop##Prop(MonoObject* self, MonoObject* to)   \
    {                                                                          \
        LINK_MAIN_THREAD("set_" #prop);                                        \
        LinkOf(self).Setter(NativeOf<Transform>(to));                          \
    }
    LINK_TRANSFORM(StartTransform, startTransform, GetStartTransform, SetStartTransform)
    LINK_TRANSFORM(EndTransform, endTransform, GetEndTransform, SetEndTransform)
#undef LINK_TRANSFORM

    unsigned char OffMeshLink_Get_Custom_PropOccupied(MonoObject* self)
    {
        LINK_MAIN_THREAD("get_occupied");
        return ToBool(LinkOf(self).GetOccupied());
    }
    float OffMeshLink_Get_Custom_PropCostOverride(MonoObject* self)
    {
        LINK_MAIN_THREAD("get_costOverride");
        return LinkOf(self).GetCostOverride();
    }
    void OffMeshLink_Set_Custom_PropCostOverride(MonoObject* self, float cost)
    {
        LINK_MAIN_THREAD("set_costOverride");
        LinkOf(self).SetCostOverride(cost);
    }
    void OffMeshLink_CUSTOM_UpdatePositions(MonoObject* self)
    {
        LINK_MAIN_THREAD("UpdatePositions");
        LinkOf(self).UpdatePositions();
    }

#undef LINK_MAIN_THREAD

#define LINK_CALL(name, function) NORVO_ICALL("NorvoEngine.OffMeshLink::" name, function)
    const ICallEntry kOffMeshLinkCalls[] = {
        NORVO_ICALL("NorvoEngine.OffMeshLinkData::GetOffMeshLinkInternal", OffMeshLinkData_CUSTOM_GetOffMeshLinkInternal),
        LINK_CALL("get_activated", OffMeshLink_Get_Custom_PropActivated),
        LINK_CALL("set_activated", OffMeshLink_Set_Custom_PropActivated),
        LINK_CALL("get_occupied", OffMeshLink_Get_Custom_PropOccupied),
        LINK_CALL("get_costOverride", OffMeshLink_Get_Custom_PropCostOverride),
        LINK_CALL("set_costOverride", OffMeshLink_Set_Custom_PropCostOverride),
        LINK_CALL("get_biDirectional", OffMeshLink_Get_Custom_PropBiDirectional),
        LINK_CALL("set_biDirectional", OffMeshLink_Set_Custom_PropBiDirectional),
        LINK_CALL("UpdatePositions", OffMeshLink_CUSTOM_UpdatePositions),
        LINK_CALL("get_navMeshLayer", OffMeshLink_Get_Custom_PropNavMeshLayer),
        LINK_CALL("set_navMeshLayer", OffMeshLink_Set_Custom_PropNavMeshLayer),
        LINK_CALL("get_area", OffMeshLink_Get_Custom_PropArea),
        LINK_CALL("set_area", OffMeshLink_Set_Custom_PropArea),
        LINK_CALL("get_autoUpdatePositions", OffMeshLink_Get_Custom_PropAutoUpdatePositions),
        LINK_CALL("set_autoUpdatePositions", OffMeshLink_Set_Custom_PropAutoUpdatePositions),
        LINK_CALL("get_startTransform", OffMeshLink_Get_Custom_PropStartTransform),
        LINK_CALL("set_startTransform", OffMeshLink_Set_Custom_PropStartTransform),
        LINK_CALL("get_endTransform", OffMeshLink_Get_Custom_PropEndTransform),
        LINK_CALL("set_endTransform", OffMeshLink_Set_Custom_PropEndTransform),
    };
#undef LINK_CALL
}

void ExportOffMeshLinkBindings()
{
    for (const ICallEntry& entry : kOffMeshLinkCalls)
        scripting_add_internal_call(entry.name, entry.function);
}
