// The LensFlare group of the Graphics area: every setter goes through the
// flare, which pushes its new state to the flare manager.
#include "Runtime/Bindings/GraphicsBindingsGroups.h"

#include "Runtime/Camera/LensFlare.h"
#include "Runtime/Graphics/Flare.h"

using namespace bindings;

namespace
{
#define LENSFLARE_ROW(member, call)                                                                                    \
    NORVO_ICALL_OF_AT("NorvoEngine.LensFlare::" member, NORVO_BINDINGS_UNIT("Graphics"), call)
    const ICallEntry kLensFlareCalls[] = {
        LENSFLARE_ROW("get_flare", Get<&LensFlare::GetFlare>),
        // A null or destroyed flare clears it.
        LENSFLARE_ROW("set_flare", Set<&LensFlare::SetFlare>),
        LENSFLARE_ROW("get_brightness", Get<&LensFlare::GetBrightness>),
        LENSFLARE_ROW("set_brightness", Set<&LensFlare::SetBrightness>),
        LENSFLARE_ROW("get_fadeSpeed", Get<&LensFlare::GetFadeSpeed>),
        LENSFLARE_ROW("set_fadeSpeed", Set<&LensFlare::SetFadeSpeed>),
        LENSFLARE_ROW("INTERNAL_get_color", Get<&LensFlare::GetColor>),
        LENSFLARE_ROW("INTERNAL_set_color", Set<&LensFlare::SetColor>),
    };
#undef LENSFLARE_ROW
}

namespace bindings
{
    ICallGroup LensFlareICalls()
    {
        return MakeICallGroup(kLensFlareCalls);
    }
}
