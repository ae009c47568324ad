// The OcclusionArea and OcclusionPortal groups of the Graphics area: the
// area's box is plain data; opening a portal goes through the portal, which
// updates its gate in the renderer scene.
#include "Runtime/Bindings/GraphicsBindingsGroups.h"

#include "Runtime/Camera/OcclusionArea.h"
#include "Runtime/Camera/OcclusionPortal.h"

using namespace bindings;

namespace
{
    void OcclusionArea_Get_center(MonoObject* self, Vector3f* value)
    {
        CheckMainThread("INTERNAL_get_center", GraphicsSite(__LINE__));
        *value = InstanceOrRaise<OcclusionArea>(self).GetCenter();
    }
    void OcclusionArea_Set_center(MonoObject* self, const Vector3f* value)
    {
        CheckMainThread("INTERNAL_set_center", GraphicsSite(__LINE__));
        InstanceOrRaise<OcclusionArea>(self).SetCenter(*value);
    }
    void OcclusionArea_Get_size(MonoObject* self, Vector3f* value)
    {
        CheckMainThread("INTERNAL_get_size", GraphicsSite(__LINE__));
        *value = InstanceOrRaise<OcclusionArea>(self).GetSize();
    }
    void OcclusionArea_Set_size(MonoObject* self, const Vector3f* value)
    {
        CheckMainThread("INTERNAL_set_size", GraphicsSite(__LINE__));
        InstanceOrRaise<OcclusionArea>(self).SetSize(*value);
    }

    unsigned char OcclusionPortal_Get_open(MonoObject* self)
    {
        CheckMainThread("get_open", GraphicsSite(__LINE__));
        return ToBool(InstanceOrRaise<OcclusionPortal>(self).GetIsOpen());
    }
    void OcclusionPortal_Set_open(MonoObject* self, unsigned char open)
    {
        CheckMainThread("set_open", GraphicsSite(__LINE__));
        InstanceOrRaise<OcclusionPortal>(self).SetIsOpen(open != 0);
    }

    const ICallEntry kOcclusionAreaCalls[] = {
        NORVO_ICALL("NorvoEngine.OcclusionArea::INTERNAL_get_center", OcclusionArea_Get_center),
        NORVO_ICALL("NorvoEngine.OcclusionArea::INTERNAL_set_center", OcclusionArea_Set_center),
        NORVO_ICALL("NorvoEngine.OcclusionArea::INTERNAL_get_size", OcclusionArea_Get_size),
        NORVO_ICALL("NorvoEngine.OcclusionArea::INTERNAL_set_size", OcclusionArea_Set_size),
    };

    const ICallEntry kOcclusionPortalCalls[] = {
        NORVO_ICALL("NorvoEngine.OcclusionPortal::get_open", OcclusionPortal_Get_open),
        NORVO_ICALL("NorvoEngine.OcclusionPortal::set_open", OcclusionPortal_Set_open),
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
