// The internal call of NorvoEngine.ColorUtility: HTML colour parsing.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Math/HTMLColor.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ICallString.h"

using namespace bindings;

namespace
{
    // The colour is written whatever the answer: opaque white on failure.
    unsigned char ColorUtility_CUSTOM_DoTryParseHtmlColor(MonoString* text, ColorRGBA32* color)
    {
        CheckMainThread("DoTryParseHtmlColor");
        const std::string utf8 = ICallString(text).AsUTF8();
        ColorRGBA32 parsed;
        const bool ok = TryParseHtmlColor(utf8.c_str(), parsed);
        *color = parsed;
        return ToBool(ok);
    }
}

void ExportColorUtilityBindings()
{
    const bindings::ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngine.ColorUtility::DoTryParseHtmlColor", ColorUtility_CUSTOM_DoTryParseHtmlColor),
    };
    bindings::RegisterICalls(calls);
}
