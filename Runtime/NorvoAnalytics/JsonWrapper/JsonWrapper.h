#pragma once
// Typed views of RapidJSON values for the analytics texts: a key is never
// added twice, every getter leaves its output alone when the member is
// missing or of another kind, members keep insertion order and output is
// compact. Keys and strings live in the document's pool.
#include "Runtime/Utilities/NorvoStr.h"

#include "Platform/Foundation/CheckedJSONAllocator.h"
#include <rapidjson/document.h>

namespace NorvoEngine
{
namespace Analytics
{
    class JsonObject;

    class JsonBaseObject
    {
    public:
        JsonBaseObject(CheckedJSONDocument* document, CheckedJSONValue* value) : m_Document(document), m_Value(value) {}
        JsonBaseObject(JsonBaseObject& parent, CheckedJSONValue* value) : m_Document(parent.m_Document), m_Value(value)
        {}
        JsonBaseObject(const JsonBaseObject&) = delete;
        JsonBaseObject& operator=(const JsonBaseObject&) = delete;

        // Whatever it held is dropped.
        void SetEmptyObject() { m_Value->SetObject(); }

        // False, nothing added, when the key exists or the value is no object.
        bool AddKeyValue(const char* key, const char* text);
        // For unsigned long long, unsigned int, double and bool.
        template<typename T>
        bool AddKeyValue(const char* key, const T& value);
        // Moves the object's value in; it is null afterwards.
        bool AddMember(const char* key, JsonObject& object);

        // Moves the member's value out, whatever it is; the member is null
        // afterwards.
        bool GetValue(const char* key, JsonObject& out);
        // Only members that are unsigned integers of that width.
        bool GetValue(const char* key, unsigned int& out);
        bool GetValue(const char* key, unsigned long long& out);
        bool GetValue(const char* key, bool& out);
        // For const char*: the member's text when it is a string.
        template<typename T>
        bool GetValue(const char* key, NorvoStr& out);
        // out is the fallback when the member is no string.
        bool GetValue(const char* key, const NorvoStr& fallback, NorvoStr& out);

        // The element when the value is an array and it is a signed 32-bit
        // number.
        bool GetArrayValue(unsigned index, int& out) const;

        unsigned GetNumberOfMembers() const;
        unsigned GetArraySize() const;
        bool IsArrayIndexInRange(unsigned index) const;
        // True for anything but a non-empty object or array.
        bool IsEmpty() const;
        void ToJsonString(NorvoStr& out) const;

    protected:
        // Null when the value is no object or has no such member.
        CheckedJSONValue* FindMember(const char* key) const;
        bool CanAdd(const char* key) const;
        // False, nothing added, where no memory was left for the member.
        bool Append(const char* key, CheckedJSONValue& value);
        bool AddScalar(const char* key, CheckedJSONValue& value);

        CheckedJSONDocument* m_Document;
        CheckedJSONValue* m_Value;
    };

    // A value of its own inside its parent's document; must not outlive it.
    class JsonObject : public JsonBaseObject
    {
    public:
        explicit JsonObject(JsonBaseObject& parent) : JsonBaseObject(parent, &m_Own) {}

    private:
        CheckedJSONValue m_Own;
    };

    class JsonDocument : public JsonBaseObject
    {
    public:
        JsonDocument();
        // False for a parse error, trailing text or nesting deeper than
        // kMaxNesting; the root is then not to be trusted.
        bool Parse(const NorvoStr& text);

        static const int kMaxNesting = 256;

    private:
        CheckedJSONPool m_Pool;
        CheckedJSONDocument m_Storage;
    };
}
}
