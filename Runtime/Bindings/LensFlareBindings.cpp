// The LensFlare group of the Graphics area: every setter goes through the
// flare, which pushes its new state to the flare manager.
#include "Runtime/Bindings/GraphicsBindingsGroups.h"

#include "Runtime/Camera/LensFlare.h"
#include "Runtime/Graphics/Flare.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"

using namespace bindings;

namespace
{
    MonoObject* LensFlare_Get_flare(MonoObject* self)
    {
        CheckMainThread("get_flare", GraphicsSite(__LINE__));
        return Scripting::ScriptingWrapperFor(InstanceOrRaise<LensFlare>(self).GetFlare());
    }
    // A null or destroyed flare clears it.
    void LensFlare_Set_flare(MonoObject* self, MonoObject* flare)
    {
        CheckMainThread("set_flare", GraphicsSite(__LINE__));
        InstanceOrRaise<LensFlare>(self).SetFlare(NativeOf<Flare>(flare));
    }
    float LensFlare_Get_brightness(MonoObject* self)
    {
        CheckMainThread("get_brightness", GraphicsSite(__LINE__));
        return InstanceOrRaise<LensFlare>(self).GetBrightness();
    }
    void LensFlare_Set_brightness(MonoObject* self, float value)
    {
        CheckMainThread("set_brightness", GraphicsSite(__LINE__));
        InstanceOrRaise<LensFlare>(self).SetBrightness(value);
    }
    float LensFlare_Get_fadeSpeed(MonoObject* self)
    {
        CheckMainThread("get_fadeSpeed", GraphicsSite(__LINE__));
        return InstanceOrRaise<LensFlare>(self).GetFadeSpeed();
    }
    void LensFlare_Set_fadeSpeed(MonoObject* self, float value)
    {
        CheckMainThread("set_fadeSpeed", GraphicsSite(__LINE__));
        InstanceOrRaise<LensFlare>(self).SetFadeSpeed(value);
    }
    void LensFlare_Get_color(MonoObject* self, ColorRGBAf* value)
    {
        CheckMainThread("INTERNAL_get_color", GraphicsSite(__LINE__));
        *value = InstanceOrRaise<LensFlare>(self).GetColor();
    }
    void LensFlare_Set_color(MonoObject* self, const ColorRGBAf* value)
    {
        CheckMainThread("INTERNAL_set_color", GraphicsSite(__LINE__));
        InstanceOrRaise<LensFlare>(self).SetColor(*value);
    }

    const ICallEntry kLensFlareCalls[] = {
        NORVO_ICALL("NorvoEngine.LensFlare::get_flare", LensFlare_Get_flare),
        NORVO_ICALL("NorvoEngine.LensFlare::set_flare", LensFlare_Set_flare),
        NORVO_ICALL("NorvoEngine.LensFlare::get_brightness", LensFlare_Get_brightness),
        NORVO_ICALL("NorvoEngine.LensFlare::set_brightness", LensFlare_Set_brightness),
        NORVO_ICALL("NorvoEngine.LensFlare::get_fadeSpeed", LensFlare_Get_fadeSpeed),
        NORVO_ICALL("NorvoEngine.LensFlare::set_fadeSpeed", LensFlare_Set_fadeSpeed),
        NORVO_ICALL("NorvoEngine.LensFlare::INTERNAL_get_color", LensFlare_Get_color),
        NORVO_ICALL("NorvoEngine.LensFlare::INTERNAL_set_color", LensFlare_Set_color),
    };
}

namespace bindings
{
    ICallGroup LensFlareICalls()
    {
        return MakeICallGroup(kLensFlareCalls);
    }
}
