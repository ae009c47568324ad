/*
 * Turns whole script objects into JSON text and back, for a new object or over an existing one.
 * Both read paths parse the text through one helper, which hands out a reader only for a valid
 * document with an object at its root, then run the class's field transfer and destroy the reader.
 */
#include "Runtime/JSONSerialize/JSONUtility.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/JSONSerialize/JSONRead.h"
#include "Runtime/JSONSerialize/JSONScriptingObjectTransfer.h"
#include "Runtime/JSONSerialize/JSONWrite.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // Object references are instance IDs (no file references).
    const TransferInstructionFlags kJSONWalkFlags = kInstrCopyingObject;

    // Indexed directly by the parse error code, so the order must follow the codes: an entry added
    // in the middle would shift the message of each later one.
    const char* const kParseErrorMessages[] = {
        "No error.",
        "The document is empty.",
        "The document root must not follow by other values.",
        "Invalid value.",
        "Missing a name for object member.",
        "Missing a colon after a name of object member.",
        "Missing a comma or '}' after an object member.",
        "Missing a comma or ']' after an array element.",
        "Incorrect hex digit after \\u escape in string.",
        "The surrogate pair in string is invalid.",
        "Invalid escape character in string.",
        "Missing a closing quotation mark in string.",
        "Invalid encoding in string.",
        "Number too big to be stored in double.",
        "Miss fraction part in number.",
        "Miss exponent in number.",
        "Terminate parsing due to Handler error.",
        "Unspecific syntax error.",
    };

    // The label must be the one the reader was allocated with in CreateReaderFromString.
    void DestroyReader(JSONRead* reader)
    {
        NORVO_DELETE(reader, kMemTempAlloc);
    }

    // A reader whose current node is the text's root object, or null with
    // the reason in error.
    JSONRead* CreateReaderFromString(NorvoStr& text, NorvoStr& error)
    {
        JSONRead* reader = NORVO_NEW(JSONRead, kMemTempAlloc)(text.data(), kJSONWalkFlags, kMemDefault, true);
        const int code = reader->GetParseErrorCode();
        if (code != 0)
        {
            DestroyReader(reader);
            error = Format("JSON parse error: %s", JSONUtility::ParseErrorMessage(code)).c_str();
            return nullptr;
        }
        // A text such as [1,2] parses without error but is refused here, since fields are looked
        // up as members by name.
        if (!reader->RootIsObject())
        {
            DestroyReader(reader);
            error = "JSON must represent an object type.";
            return nullptr;
        }
        return reader;
    }
}

namespace JSONUtility
{
    const char* ParseErrorMessage(int code)
    {
        const int known = int(sizeof(kParseErrorMessages) / sizeof(kParseErrorMessages[0]));
        // With 18 messages the codes 0 to 17 have a text; 18 or -1 gives "Unknown error." and does
        // not index outside the table.
        return code >= 0 && code < known ? kParseErrorMessages[code] : "Unknown error.";
    }

    void SerializeObject(MonoObject* object, NorvoStr& out, bool pretty)
    {
        // A null object leaves out as the caller passed it.
        if (object == nullptr)
            return;
        JSONWrite writer(kJSONWalkFlags);
        TransferScriptingObject(writer, object, scripting_object_get_class(object), nullptr);
        writer.OutputToString(out, pretty);
    }

    MonoObject* DeserializeObject(NorvoStr& text, MonoClass* scriptClass, NorvoStr& error)
    {
        if (scriptClass == nullptr)
            return nullptr;
        // The text is parsed before the object is made, so a bad document creates nothing. A null
        // class returns earlier and leaves error unset.
        JSONRead* reader = CreateReaderFromString(text, error);
        if (reader == nullptr)
            return nullptr;
        // A throwing constructor is logged; its object is filled as it is.
        MonoObject* instance = scripting_object_new(scriptClass);
        if (instance != nullptr)
        {
            mono_runtime_object_init_log_exception(instance);
            TransferScriptingObject(*reader, instance, scriptClass, nullptr);
        }
        // Reached even when no instance could be made, so the reader is freed on this path too.
        DestroyReader(reader);
        return instance;
    }

    bool DeserializeObjectOverwriting(NorvoStr& text, MonoObject* object, NorvoStr& error)
    {
        if (object == nullptr)
            return false;
        // Parsing comes before the first change to the object, so when this fails the object still
        // has all its old values and error holds the reason.
        JSONRead* reader = CreateReaderFromString(text, error);
        if (reader == nullptr)
            return false;
        TransferScriptingObject(*reader, object, scripting_object_get_class(object), nullptr);
        DestroyReader(reader);
        return true;
    }
}
