// The internal calls of NorvoEngine.TextAsset: its stored bytes as text (up
// to the first zero byte) and as a byte array (all of them).
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Bindings/LoadingBindingsUtility.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/TextAsset.h"

using namespace bindings;

namespace
{
    MonoString* TextAsset_Get_Custom_PropText(MonoObject* self)
    {
        CheckMainThread("get_text");
        return scripting_string_new(InstanceOrRaise<TextAsset>(self).GetScript().c_str());
    }

    MonoArray* TextAsset_Get_Custom_PropBytes(MonoObject* self)
    {
        CheckMainThread("get_bytes");
        const NorvoStr& script = InstanceOrRaise<TextAsset>(self).GetScript();
        return NewByteArrayOrRaise(script.data(), script.size(), "The text asset");
    }

    const ICallEntry s_TextAsset_Icalls[] = {
        NORVO_ICALL("NorvoEngine.TextAsset::get_text", TextAsset_Get_Custom_PropText),
        NORVO_ICALL("NorvoEngine.TextAsset::get_bytes", TextAsset_Get_Custom_PropBytes),
    };
}

void ExportTextAssetBindings()
{
    RegisterICalls(s_TextAsset_Icalls);
}
