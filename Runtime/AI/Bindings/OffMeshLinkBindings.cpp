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
    constexpr char kOffMeshLinkUnit[] = NORVO_BINDINGS_UNIT("OffMeshLink");
    BindingSite LinkSite(int line)
    {
        return BindingSite{kOffMeshLinkUnit, line};
    }

#define LINK_MAIN_THREAD(member) CheckMainThread(member, LinkSite(__LINE__))

    MonoObject* WrapperOrNull(Object* object) { return object != nullptr ? Scripting::ScriptingWrapperFor(object) : nullptr; }

    // The data record is passed by reference and not read.
    MonoObject* OffMeshLinkData_CUSTOM_GetOffMeshLinkInternal(void*, int instanceID)
    {
        LINK_MAIN_THREAD("GetOffMeshLinkInternal");
        if (instanceID == 0)
            return nullptr;
        return WrapperOrNull(PPtr<OffMeshLink>(instanceID));
    }

#undef LINK_MAIN_THREAD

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
        NORVO_ICALL_OF_AT("NorvoEngine.OffMeshLink::get_navMeshLayer", kOffMeshLinkUnit, Get<&OffMeshLink::GetArea>),
        NORVO_ICALL_OF_AT("NorvoEngine.OffMeshLink::set_navMeshLayer", kOffMeshLinkUnit, Set<&OffMeshLink::SetArea>),
        NORVO_ICALL_OF_AT("NorvoEngine.OffMeshLink::get_area", kOffMeshLinkUnit, Get<&OffMeshLink::GetArea>),
        NORVO_ICALL_OF_AT("NorvoEngine.OffMeshLink::set_area", kOffMeshLinkUnit, Set<&OffMeshLink::SetArea>),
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
