// The OcclusionArea and OcclusionPortal groups of the Graphics area: the
// area's box is plain data; opening a portal goes through the portal, which
// updates its gate in the renderer scene.
#include "Runtime/Bindings/GraphicsBindingsGroups.h"

#include "Runtime/Camera/OcclusionArea.h"
#include "Runtime/Camera/OcclusionPortal.h"

using namespace bindings;

namespace
{
#define OCCLUSION_ROW(klass, member, call)                                                                             \
    NORVO_ICALL_OF_AT("NorvoEngine." klass "::" member, NORVO_BINDINGS_UNIT("Graphics"), call)
    const ICallEntry kOcclusionAreaCalls[] = {
        OCCLUSION_ROW("OcclusionArea", "INTERNAL_get_center", Get<&OcclusionArea::GetCenter>),
        OCCLUSION_ROW("OcclusionArea", "INTERNAL_set_center", Set<&OcclusionArea::SetCenter>),
        OCCLUSION_ROW("OcclusionArea", "INTERNAL_get_size", Get<&OcclusionArea::GetSize>),
        OCCLUSION_ROW("OcclusionArea", "INTERNAL_set_size", Set<&OcclusionArea::SetSize>),
    };

    const ICallEntry kOcclusionPortalCalls[] = {
        OCCLUSION_ROW("OcclusionPortal", "get_open", Get<&OcclusionPortal::GetIsOpen>),
        OCCLUSION_ROW("OcclusionPortal", "set_open", Set<&OcclusionPortal::SetIsOpen>),
    };
#undef OCCLUSION_ROW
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
