/*
 * Builds, reads, parses and prints JSON on top of rapidjson. An object wrapper refers to a value
 * and to the document whose allocator supplies its memory. Additions pass CanAdd, which turns away
 * non-objects and duplicate keys, and then Append. Getters test the type before reading, because
 * rapidjson itself only asserts it, and return false on a mismatch. Where a shortage of memory is
 * caught as std::bad_alloc, it becomes false or an empty text.
 */
#include "Runtime/NorvoAnalytics/JsonWrapper/JsonWrapper.h"
#include "Platform/Foundation/JSONNumberParsing.h"

#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstring>

namespace NorvoEngine
{
namespace Analytics
{
    namespace
    {
        const size_t kPoolChunkSize = 65536;
        const size_t kParseStackCapacity = 1024;
        // Only the starting size; the buffer grows for longer texts.
        const size_t kWriteBufferCapacity = 256;

        // The document's own handler, refusing nesting beyond the limit as
        // it goes: the reader and the writer recurse per level.
        struct DepthLimitedHandler
        {
            typedef char Ch;
            CheckedJSONDocument& document;
            // Counts the objects and arrays open at the moment, 0 outside the outermost one.
            int depth;
            int limit;

            bool Null() { return document.Null(); }
            bool Bool(bool b) { return document.Bool(b); }
            bool Int(int i) { return document.Int(i); }
            bool Uint(unsigned i) { return document.Uint(i); }
            bool Int64(int64_t i) { return document.Int64(i); }
            bool Uint64(uint64_t i) { return document.Uint64(i); }
            bool Double(double d) { return document.Double(d); }
            bool RawNumber(const Ch* text, rapidjson::SizeType length, bool copy) { return document.RawNumber(text, length, copy); }
            bool String(const Ch* text, rapidjson::SizeType length, bool copy) { return document.String(text, length, copy); }
            bool Key(const Ch* text, rapidjson::SizeType length, bool copy) { return document.Key(text, length, copy); }
            // Counts before comparing, so exactly limit levels pass. With a limit of 2, a third
            // opening bracket makes the depth 3 and returns false, which makes the reader stop
            // with an error.
            bool StartObject() { return ++depth <= limit && document.StartObject(); }
            bool EndObject(rapidjson::SizeType count) { --depth; return document.EndObject(count); }
            bool StartArray() { return ++depth <= limit && document.StartArray(); }
            bool EndArray(rapidjson::SizeType count) { --depth; return document.EndArray(count); }
        };

        // Holds the text and the limit so that Populate, which supplies only the document, can
        // call it with one argument.
        struct BoundedParse
        {
            const char* text;
            size_t length;
            int limit;
            bool operator()(CheckedJSONDocument& document) const
            {
                DepthLimitedHandler handler{document, 0, limit};
                return !ParseJSONTextCopy<rapidjson::kParseDefaultFlags>(text, length, document.GetAllocator(), handler)
                            .IsError();
            }
        };
    }

    // Searches from the front and returns the first match. The pointer leads into the object's
    // member storage, which may move when a member is added, so use it before the next addition.
    CheckedJSONValue* JsonBaseObject::FindMember(const char* key) const
    {
        if (!m_Value->IsObject())
            return nullptr;
        const rapidjson::SizeType length = rapidjson::SizeType(std::strlen(key));
        // By index: comparing rapidjson 1.1's member iterators is ambiguous in C++20.
        const CheckedJSONValue::MemberIterator members = m_Value->MemberBegin();
        for (rapidjson::SizeType i = 0; i < m_Value->MemberCount(); ++i)
        {
            CheckedJSONValue::Member& member = members[i];
            // Equal lengths are required first, which keeps memcmp inside both names and stops ts
            // from matching a longer name that begins with it. A name containing a NUL is never
            // found, since the key's length ends at its first NUL.
            if (member.name.GetStringLength() == length && std::memcmp(member.name.GetString(), key, length) == 0)
                return &member.value;
        }
        return nullptr;
    }

    bool JsonBaseObject::CanAdd(const char* key) const
    {
        return m_Value->IsObject() && FindMember(key) == nullptr;
    }

    // Expects that CanAdd has passed, as it does not look for duplicates itself. On success the
    // content of value is moved into the object and value is left null.
    bool JsonBaseObject::Append(const char* key, CheckedJSONValue& value)
    {
        try
        {
            // This constructor copies the key into the document's memory, so the caller's string
            // need not outlive the call.
            CheckedJSONValue name(key, rapidjson::SizeType(std::strlen(key)), m_Document->GetAllocator());
            m_Value->AddMember(name, value, m_Document->GetAllocator());
            return true;
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
    }

    bool JsonBaseObject::AddScalar(const char* key, CheckedJSONValue& value)
    {
        return CanAdd(key) && Append(key, value);
    }

    bool JsonBaseObject::AddKeyValue(const char* key, const char* text)
    {
        // Checked before the text is copied, so a refused key takes no memory from the document.
        if (!CanAdd(key))
            return false;
        try
        {
            CheckedJSONValue value(text, rapidjson::SizeType(std::strlen(text)), m_Document->GetAllocator());
            return Append(key, value);
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
    }

    template<>
    bool JsonBaseObject::AddKeyValue<unsigned long long>(const char* key, const unsigned long long& number)
    {
        // The cast picks one constructor: where uint64_t is unsigned long, an unsigned long long
        // matches none exactly and the call would be ambiguous.
        CheckedJSONValue value(static_cast<uint64_t>(number));
        return AddScalar(key, value);
    }

    template<>
    bool JsonBaseObject::AddKeyValue<unsigned int>(const char* key, const unsigned int& number)
    {
        CheckedJSONValue value(number);
        return AddScalar(key, value);
    }

    template<>
    bool JsonBaseObject::AddKeyValue<double>(const char* key, const double& number)
    {
        // JSON has no word for NaN or the infinities, and the writer stops
        // short at one: such a value goes to the collector as null.
        CheckedJSONValue value;
        if (std::isfinite(number))
            value.SetDouble(number);
        return AddScalar(key, value);
    }

    template<>
    bool JsonBaseObject::AddKeyValue<bool>(const char* key, const bool& flag)
    {
        CheckedJSONValue value(flag);
        return AddScalar(key, value);
    }

    // On success object is left null, its content now belonging to the member. When CanAdd
    // refuses, object is unchanged.
    bool JsonBaseObject::AddMember(const char* key, JsonObject& object)
    {
        return CanAdd(key) && Append(key, *object.m_Value);
    }

    // The member keeps its name after the move, so a second read of the same key still returns
    // true but yields null. The moved content stays in the memory of the document it came from,
    // which therefore has to outlive out.
    bool JsonBaseObject::GetValue(const char* key, JsonObject& out)
    {
        CheckedJSONValue* member = FindMember(key);
        if (member == nullptr)
            return false;
        *out.m_Value = *member;  // moves: the member is null now
        return true;
    }

    bool JsonBaseObject::GetValue(const char* key, unsigned int& out)
    {
        const CheckedJSONValue* member = FindMember(key);
        // Negative numbers, numbers with a fraction and those above 4294967295 fail this test;
        // nothing is rounded or cut to fit.
        if (member == nullptr || !member->IsUint())
            return false;
        out = member->GetUint();
        return true;
    }

    bool JsonBaseObject::GetValue(const char* key, unsigned long long& out)
    {
        const CheckedJSONValue* member = FindMember(key);
        // Small non-negative integers pass too: rapidjson marks 5 as fitting every integer type
        // that can hold it.
        if (member == nullptr || !member->IsUint64())
            return false;
        out = member->GetUint64();
        return true;
    }

    bool JsonBaseObject::GetValue(const char* key, bool& out)
    {
        const CheckedJSONValue* member = FindMember(key);
        if (member == nullptr || !member->IsBool())
            return false;
        out = member->GetBool();
        return true;
    }

    template<>
    bool JsonBaseObject::GetValue<const char*>(const char* key, NorvoStr& out)
    {
        const CheckedJSONValue* member = FindMember(key);
        if (member == nullptr || !member->IsString())
            return false;
        out.assign(member->GetString());  // up to the first NUL
        return true;
    }

    bool JsonBaseObject::GetValue(const char* key, const NorvoStr& fallback, NorvoStr& out)
    {
        if (GetValue<const char*>(key, out))
            return true;
        // Unlike the other getters, this one writes out on failure as well, for a missing member
        // and for one that is not a string. The result still tells a stored text from the
        // fallback.
        out = fallback;
        return false;
    }

    bool JsonBaseObject::GetArrayValue(unsigned index, int& out) const
    {
        // The range test comes first because indexing a value that is not an array, or past its
        // end, breaks rapidjson's preconditions.
        if (!IsArrayIndexInRange(index) || !(*m_Value)[index].IsInt())
            return false;
        out = (*m_Value)[index].GetInt();
        return true;
    }

    unsigned JsonBaseObject::GetNumberOfMembers() const
    {
        return m_Value->IsObject() ? m_Value->MemberCount() : 0;
    }

    unsigned JsonBaseObject::GetArraySize() const
    {
        return m_Value->IsArray() ? m_Value->Size() : 0;
    }

    bool JsonBaseObject::IsArrayIndexInRange(unsigned index) const
    {
        return m_Value->IsArray() && index < m_Value->Size();
    }

    bool JsonBaseObject::IsEmpty() const
    {
        if (m_Value->IsObject())
            return m_Value->ObjectEmpty();
        if (m_Value->IsArray())
            return m_Value->Empty();
        // Null, numbers, strings and booleans hold no members or elements, so they count as empty.
        return true;
    }

    void JsonBaseObject::ToJsonString(NorvoStr& out) const
    {
        // Without the memory for the text there is none to send.
        try
        {
            CheckedJSONStringBuffer buffer(nullptr, kWriteBufferCapacity);
            rapidjson::Writer<CheckedJSONStringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, CheckedJSONAllocator>
                writer(buffer);
            m_Value->Accept(writer);
            // The writer escapes a NUL inside a string, so reading the buffer as a C string does
            // not cut the text short.
            out.assign(buffer.GetString());
        }
        catch (const std::bad_alloc&)
        {
            out.clear();
        }
    }

    // The base receives the address of m_Storage before that member is constructed, so it may
    // store the pointer but not use it yet. m_Storage draws on m_Pool, so the pool has to be
    // declared ahead of it.
    JsonDocument::JsonDocument()
        : JsonBaseObject(&m_Storage, &m_Storage), m_Pool(kPoolChunkSize), m_Storage(&m_Pool, kParseStackCapacity)
    {
    }

    bool JsonDocument::Parse(const NorvoStr& text)
    {
        const BoundedParse parse{text.data(), text.size(), kMaxNesting};
        bool parsed = false;
        // Populate returns the document rather than the outcome, so the result leaves through
        // parsed. It takes over the new value only when the generator returns true; after a syntax
        // error or too deep nesting the document keeps its former content.
        auto generator = [&](CheckedJSONDocument& document) { return parsed = parse(document); };
        // A text read without the memory for it is not trusted.
        try
        {
            m_Storage.Populate(generator);
        }
        catch (const std::bad_alloc&)
        {
            // Drops the former content too, but leaves an object, so members can still be added
            // after the failure.
            m_Storage.SetObject();
            return false;
        }
        return parsed;
    }
}
}
