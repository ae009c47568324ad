/*
 * Implements the script calls of JsonUtility on top of JSONUtility. Each call first settles null
 * and empty arguments, then refuses engine types, and only then converts. Both reading calls go
 * through FromJsonShared, which reports a failure as plain text in a TransferError; the caller
 * raises the exception after the helper has returned and its strings are destroyed.
 */
#include "Runtime/JSONSerialize/Bindings/JsonUtilityBindings.h"
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/JSONSerialize/JSONUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/Scripting/ScriptingClassLookup.h"
#include "Runtime/Scripting/ScriptingUtility.h"

#include <cstdio>

namespace
{
    // True for the engine's base object class itself and for what derives from it, scripts
    // included; false for a null class or while the base class is not known.
    bool DerivesFromEngineObject(MonoClass* klass)
    {
        MonoClass* engineObject = GetCoreScriptingClasses().object;
        return klass != nullptr && engineObject != nullptr &&
               (klass == engineObject || scripting_class_is_subclass_of(klass, engineObject));
    }

    // Behaviours and scriptable objects are the game's own: allowed.
    bool IsEngineObject(MonoObject* object)
    {
        // The class is read from the object at once, so callers rule out null first.
        MonoClass* klass = scripting_object_get_class(object);
        return DerivesFromEngineObject(klass) && Scripting::GetClassIDFromScriptingClass(klass) != kMonoBehaviourClassID;
    }

    // Only a null or zero-length string counts; blanks alone still go to the parser. The text
    // wrapper ends with this function, so callers can raise afterwards.
    bool IsNullOrEmpty(MonoString* json)
    {
        const ICallString text(json);
        return text.IsNull() || text.Length() == 0;
    }

    // The exception leaves without running destructors, so the transfer's
    // strings are gone before it is raised: the error waits in a plain buffer.
    struct TransferError
    {
        // Holds 1023 characters and the terminator; snprintf cuts a longer message to fit.
        char text[1024];
        bool raised;
    };

    MonoObject* FromJsonShared(MonoString* json, MonoObject* target, MonoClass* scriptClass, TransferError& error)
    {
        // The callers leave the struct uninitialised and read this flag afterwards, so it must be
        // set on the success path too.
        error.raised = false;
        NorvoStr text(ICallString(json).AsUTF8());
        NorvoStr message;
        MonoObject* result = target;
        if (target != nullptr)
            JSONUtility::DeserializeObjectOverwriting(text, target, message);
        else
            result = JSONUtility::DeserializeObject(text, scriptClass, message);
        // A non-empty message is the one sign of failure; whatever result came with it is dropped.
        if (!message.empty())
        {
            std::snprintf(error.text, sizeof(error.text), "%s", message.c_str());
            error.raised = true;
            return nullptr;
        }
        return result;
    }
}

MonoString* JsonUtility_CUSTOM_ToJson(MonoObject* object, unsigned char prettyPrint)
{
    if (object == nullptr)
        return scripting_string_new("");
    // Raised before any string object exists in this function, since the raise would skip its
    // destructor.
    if (IsEngineObject(object))
        Scripting::RaiseArgumentException("JsonUtility.ToJson does not support engine types.");
    MonoString* result;
    {
        NorvoStr text;
        JSONUtility::SerializeObject(object, text, prettyPrint != 0);
        result = scripting_string_new(text.data(), uint32_t(text.size()));
    }
    return result;
}

MonoObject* JsonUtility_CUSTOM_FromJson(MonoString* json, MonoObject* type)
{
    // Tested before the type, so an empty text gives null even when the type is null too, without
    // an exception.
    if (IsNullOrEmpty(json))
        return nullptr;
    if (type == nullptr)
        Scripting::RaiseArgumentNullException("type");
    MonoClass* klass = scripting_class_from_systemtypeinstance(type);
    // Stricter than IsEngineObject: behaviours and scriptable objects are refused here as well,
    // because this call has to create the instance. The null test comes first to keep a null class
    // from the abstract check.
    if (klass == nullptr || scripting_class_is_abstract(klass) || DerivesFromEngineObject(klass))
        Scripting::RaiseArgumentException("Cannot deserialize JSON to new instances of type '%s.'",
                                          klass != nullptr ? scripting_class_get_name(klass) : "");
    TransferError error;
    MonoObject* result = FromJsonShared(json, nullptr, klass, error);
    // The error struct has no destructor to skip, and "%s" keeps percent signs in the message from
    // being read as formats.
    if (error.raised)
        Scripting::RaiseArgumentException("%s", error.text);
    return result;
}

void JsonUtility_CUSTOM_FromJsonOverwrite(MonoString* json, MonoObject* objectToOverwrite)
{
    if (IsNullOrEmpty(json))
        return;
    if (objectToOverwrite == nullptr)
        Scripting::RaiseArgumentNullException("objectToOverwrite");
    if (IsEngineObject(objectToOverwrite))
        Scripting::RaiseArgumentException("Engine types cannot be overwritten from JSON outside of the Editor.");
    TransferError error;
    // The result is ignored because the fields are written into the object passed in; its own
    // class is handed along, though the helper uses the class only when there is no target.
    FromJsonShared(json, objectToOverwrite, scripting_object_get_class(objectToOverwrite), error);
    if (error.raised)
        Scripting::RaiseArgumentException("%s", error.text);
}

void ExportJsonUtilityBindings()
{
    const bindings::ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngine.JsonUtility::ToJson", JsonUtility_CUSTOM_ToJson),
        NORVO_ICALL("NorvoEngine.JsonUtility::FromJson", JsonUtility_CUSTOM_FromJson),
        NORVO_ICALL("NorvoEngine.JsonUtility::FromJsonOverwrite", JsonUtility_CUSTOM_FromJsonOverwrite),
    };
    bindings::RegisterICalls(calls);
}
