// The LensFlare group of the Graphics area: every setter goes through the
// flare, which pushes its new state to the flare manager.
#include "Runtime/Bindings/GraphicsBindingsGroups.h"

#include "Runtime/Camera/LensFlare.h"
#include "Runtime/Graphics/Flare.h"

using namespace bindings;

namespace
{
    const ICallEntry kLensFlareCalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.LensFlare::get_flare", kGraphicsUnit, Get<&LensFlare::GetFlare>),
        // A null or destroyed flare clears it.
        NORVO_ICALL_OF_AT("NorvoEngine.LensFlare::set_flare", kGraphicsUnit, Set<&LensFlare::SetFlare>),
        NORVO_ICALL_OF_AT("NorvoEngine.LensFlare::get_brightness", kGraphicsUnit, Get<&LensFlare::GetBrightness>),
        NORVO_ICALL_OF_AT("NorvoEngine.LensFlare::set_brightness", kGraphicsUnit, Set<&LensFlare::SetBrightness>),
        NORVO_ICALL_OF_AT("NorvoEngine.LensFlare::get_fadeSpeed", kGraphicsUnit, Get<&LensFlare::GetFadeSpeed>),
        NORVO_ICALL_OF_AT("NorvoEngine.LensFlare::set_fadeSpeed", kGraphicsUnit, Set<&LensFlare::SetFadeSpeed>),
        NORVO_ICALL_OF_AT("NorvoEngine.LensFlare::INTERNAL_get_color", kGraphicsUnit, Get<&LensFlare::GetColor>),
        NORVO_ICALL_OF_AT("NorvoEngine.LensFlare::INTERNAL_set_color", kGraphicsUnit, Set<&LensFlare::SetColor>),
    };
}

namespace bindings
{
    ICallGroup LensFlareICalls()
    {
        return MakeICallGroup(kLensFlareCalls);
    }
}
