#include "Runtime/NorvoAnalytics/JsonWrapper/JsonWrapper.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstring>

namespace NorvoEngine
{
namespace Analytics
{
    namespace
    {
        const size_t kPoolChunkSize = 65536;
        const size_t kParseStackCapacity = 1024;
        const size_t kWriteBufferCapacity = 256;

        // Brackets outside strings; the writer recurses, so a parsed tree
        // stays shallow enough to be written again.
        bool NestsWithin(const char* text, size_t length, int limit)
        {
            int depth = 0;
            bool inString = false;
            for (size_t i = 0; i < length; ++i)
            {
                const char c = text[i];
                if (inString)
                {
                    if (c == '\\')
                        ++i;
                    else if (c == '"')
                        inString = false;
                }
                else if (c == '"')
                    inString = true;
                else if (c == '[' || c == '{')
                {
                    if (++depth > limit)
                        return false;
                }
                else if (c == ']' || c == '}')
                    --depth;
            }
            return true;
        }
    }

    rapidjson::Value* JsonBaseObject::FindMember(const char* key) const
    {
        if (!m_Value->IsObject())
            return nullptr;
        const rapidjson::SizeType length = rapidjson::SizeType(std::strlen(key));
        for (auto it = m_Value->MemberBegin(); it != m_Value->MemberEnd(); ++it)
        {
            if (it->name.GetStringLength() == length && std::memcmp(it->name.GetString(), key, length) == 0)
                return &it->value;
        }
        return nullptr;
    }

    bool JsonBaseObject::CanAdd(const char* key) const
    {
        return m_Value->IsObject() && FindMember(key) == nullptr;
    }

    void JsonBaseObject::Append(const char* key, rapidjson::Value& value)
    {
        rapidjson::Value name(key, rapidjson::SizeType(std::strlen(key)), m_Document->GetAllocator());
        m_Value->AddMember(name, value, m_Document->GetAllocator());
    }

    bool JsonBaseObject::AddKeyValue(const char* key, const char* text)
    {
        if (!CanAdd(key))
            return false;
        rapidjson::Value value(text, rapidjson::SizeType(std::strlen(text)), m_Document->GetAllocator());
        Append(key, value);
        return true;
    }

    template<>
    bool JsonBaseObject::AddKeyValue<unsigned long long>(const char* key, const unsigned long long& number)
    {
        if (!CanAdd(key))
            return false;
        rapidjson::Value value(static_cast<uint64_t>(number));
        Append(key, value);
        return true;
    }

    template<>
    bool JsonBaseObject::AddKeyValue<unsigned int>(const char* key, const unsigned int& number)
    {
        if (!CanAdd(key))
            return false;
        rapidjson::Value value(number);
        Append(key, value);
        return true;
    }

    template<>
    bool JsonBaseObject::AddKeyValue<double>(const char* key, const double& number)
    {
        if (!CanAdd(key))
            return false;
        rapidjson::Value value(number);
        Append(key, value);
        return true;
    }

    template<>
    bool JsonBaseObject::AddKeyValue<bool>(const char* key, const bool& flag)
    {
        if (!CanAdd(key))
            return false;
        rapidjson::Value value(flag);
        Append(key, value);
        return true;
    }

    bool JsonBaseObject::AddMember(const char* key, JsonObject& object)
    {
        if (!CanAdd(key))
            return false;
        Append(key, *object.m_Value);
        return true;
    }

    bool JsonBaseObject::GetValue(const char* key, JsonObject& out)
    {
        rapidjson::Value* member = FindMember(key);
        if (member == nullptr)
            return false;
        *out.m_Value = *member;  // moves: the member is null now
        return true;
    }

    bool JsonBaseObject::GetValue(const char* key, unsigned int& out)
    {
        const rapidjson::Value* member = FindMember(key);
        if (member == nullptr || !member->IsUint())
            return false;
        out = member->GetUint();
        return true;
    }

    bool JsonBaseObject::GetValue(const char* key, unsigned long long& out)
    {
        const rapidjson::Value* member = FindMember(key);
        if (member == nullptr || !member->IsUint64())
            return false;
        out = member->GetUint64();
        return true;
    }

    bool JsonBaseObject::GetValue(const char* key, bool& out)
    {
        const rapidjson::Value* member = FindMember(key);
        if (member == nullptr || !member->IsBool())
            return false;
        out = member->GetBool();
        return true;
    }

    template<>
    bool JsonBaseObject::GetValue<const char*>(const char* key, NorvoStr& out)
    {
        const rapidjson::Value* member = FindMember(key);
        if (member == nullptr || !member->IsString())
            return false;
        out.assign(member->GetString());  // up to the first NUL
        return true;
    }

    bool JsonBaseObject::GetValue(const char* key, const NorvoStr& fallback, NorvoStr& out)
    {
        if (GetValue<const char*>(key, out))
            return true;
        out = fallback;
        return false;
    }

    bool JsonBaseObject::GetArrayValue(unsigned index, int& out) const
    {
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
        return true;
    }

    void JsonBaseObject::ToJsonString(NorvoStr& out) const
    {
        rapidjson::StringBuffer buffer(nullptr, kWriteBufferCapacity);
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        m_Value->Accept(writer);
        out.assign(buffer.GetString());
    }

    JsonDocument::JsonDocument()
        : JsonBaseObject(&m_Storage, &m_Storage), m_Pool(kPoolChunkSize), m_Storage(&m_Pool, kParseStackCapacity)
    {
    }

    bool JsonDocument::Parse(const NorvoStr& text)
    {
        if (!NestsWithin(text.data(), text.size(), kMaxNesting))
            return false;
        // Iterative: the parser's own depth costs no stack.
        m_Storage.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
        return !m_Storage.HasParseError();
    }
}
}
