// The OcclusionArea and OcclusionPortal groups of the Graphics area: the
// area's box is plain data; opening a portal goes through the portal, which
// updates its gate in the renderer scene.
#include "Runtime/Bindings/GraphicsBindingsGroups.h"

#include "Runtime/Camera/OcclusionArea.h"
#include "Runtime/Camera/OcclusionPortal.h"

using namespace bindings;

namespace
{
    const ICallEntry kOcclusionAreaCalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.OcclusionArea::INTERNAL_get_center", kGraphicsUnit,
                          Get<&OcclusionArea::GetCenter>),
        NORVO_ICALL_OF_AT("NorvoEngine.OcclusionArea::INTERNAL_set_center", kGraphicsUnit,
                          Set<&OcclusionArea::SetCenter>),
        NORVO_ICALL_OF_AT("NorvoEngine.OcclusionArea::INTERNAL_get_size", kGraphicsUnit, Get<&OcclusionArea::GetSize>),
        NORVO_ICALL_OF_AT("NorvoEngine.OcclusionArea::INTERNAL_set_size", kGraphicsUnit, Set<&OcclusionArea::SetSize>),
    };

    const ICallEntry kOcclusionPortalCalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.OcclusionPortal::get_open", kGraphicsUnit, Get<&OcclusionPortal::GetIsOpen>),
        NORVO_ICALL_OF_AT("NorvoEngine.OcclusionPortal::set_open", kGraphicsUnit, Set<&OcclusionPortal::SetIsOpen>),
    };
}

namespace bindings
{
    ICallGroup OcclusionAreaICalls()
    {
        return MakeICallGroup(kOcclusionAreaCalls);
    }
    ICallGroup OcclusionPortalICalls()
    {
        return MakeICallGroup(kOcclusionPortalCalls);
    }
}
