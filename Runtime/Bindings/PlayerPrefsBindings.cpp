// The internal calls of NorvoEngine.PlayerPrefs: thin conversions over the
// preference store, which owns the key rule and the typed reads.
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/ICallString.h"

using namespace bindings;

namespace
{
    // A null script string reads as the empty text.
    core::string Text(MonoString* value) { return core::string(ICallString(value).AsUTF8().c_str()); }

    // The store's success flag goes back to the script as a byte, so a refused write shows up in
    // the return value and is not raised here. The float and string setters do the same.
    unsigned char PlayerPrefs_CUSTOM_TrySetInt(MonoString* key, int value)
    {
        CheckMainThread("TrySetInt");
        return ToBool(PlayerPrefs::SetInt(Text(key), value));
    }

    unsigned char PlayerPrefs_CUSTOM_TrySetFloat(MonoString* key, float value)
    {
        CheckMainThread("TrySetFloat");
        return ToBool(PlayerPrefs::SetFloat(Text(key), value));
    }

    // Key and value both pass through Text, so a null value is stored as an empty string and the
    // key then exists.
    unsigned char PlayerPrefs_CUSTOM_TrySetSetString(MonoString* key, MonoString* value)
    {
        CheckMainThread("TrySetSetString");
        return ToBool(PlayerPrefs::SetString(Text(key), Text(value)));
    }

    // The default comes back when the key is missing and also when it holds another kind of value:
    // reading a stored float as an int gives the default, not a converted number.
    int PlayerPrefs_CUSTOM_GetInt(MonoString* key, int defaultValue)
    {
        CheckMainThread("GetInt");
        return PlayerPrefs::GetInt(Text(key), defaultValue);
    }

    float PlayerPrefs_CUSTOM_GetFloat(MonoString* key, float defaultValue)
    {
        CheckMainThread("GetFloat");
        return PlayerPrefs::GetFloat(Text(key), defaultValue);
    }

    // The default is converted as well, so a null default comes back as an empty string and never
    // as null.
    MonoString* PlayerPrefs_CUSTOM_GetString(MonoString* key, MonoString* defaultValue)
    {
        CheckMainThread("GetString");
        return scripting_string_new(PlayerPrefs::GetString(Text(key), Text(defaultValue)).c_str());
    }

    // Looks only at whether the key is present, whatever kind of value it holds.
    unsigned char PlayerPrefs_CUSTOM_HasKey(MonoString* key)
    {
        CheckMainThread("HasKey");
        return ToBool(PlayerPrefs::HasKey(Text(key)));
    }

    // Deleting a key that was never set is allowed and has no effect.
    void PlayerPrefs_CUSTOM_DeleteKey(MonoString* key)
    {
        CheckMainThread("DeleteKey");
        PlayerPrefs::DeleteKey(Text(key));
    }

    // Clears the whole store, including keys that the engine wrote itself and not just those set
    // by scripts.
    void PlayerPrefs_CUSTOM_DeleteAll()
    {
        CheckMainThread("DeleteAll");
        PlayerPrefs::DeleteAll();
    }

    // Setters are visible to getters at once. This call is about writing them out so that a later
    // run finds them.
    void PlayerPrefs_CUSTOM_Save()
    {
        CheckMainThread("Save");
        PlayerPrefs::Sync();
    }

    // The names on the left are what scripts bind to, including the doubled Set in
    // TrySetSetString, so they cannot be tidied on this side alone.
    const ICallEntry s_PlayerPrefs_Icalls[] = {
        NORVO_ICALL("NorvoEngine.PlayerPrefs::TrySetInt", PlayerPrefs_CUSTOM_TrySetInt),
        NORVO_ICALL("NorvoEngine.PlayerPrefs::TrySetFloat", PlayerPrefs_CUSTOM_TrySetFloat),
        NORVO_ICALL("NorvoEngine.PlayerPrefs::TrySetSetString", PlayerPrefs_CUSTOM_TrySetSetString),
        NORVO_ICALL("NorvoEngine.PlayerPrefs::GetInt", PlayerPrefs_CUSTOM_GetInt),
        NORVO_ICALL("NorvoEngine.PlayerPrefs::GetFloat", PlayerPrefs_CUSTOM_GetFloat),
        NORVO_ICALL("NorvoEngine.PlayerPrefs::GetString", PlayerPrefs_CUSTOM_GetString),
        NORVO_ICALL("NorvoEngine.PlayerPrefs::HasKey", PlayerPrefs_CUSTOM_HasKey),
        NORVO_ICALL("NorvoEngine.PlayerPrefs::DeleteKey", PlayerPrefs_CUSTOM_DeleteKey),
        NORVO_ICALL("NorvoEngine.PlayerPrefs::DeleteAll", PlayerPrefs_CUSTOM_DeleteAll),
        NORVO_ICALL("NorvoEngine.PlayerPrefs::Save", PlayerPrefs_CUSTOM_Save),
    };
}

void ExportPlayerPrefsBindings()
{
    RegisterICalls(s_PlayerPrefs_Icalls);
}
