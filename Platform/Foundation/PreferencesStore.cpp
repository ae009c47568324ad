#include "Platform/Foundation/PreferencesStore.h"
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <utility>
#include <vector>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
    // Iterative: the nesting of a hostile file must not cost stack.
    const unsigned kParseFlags = rapidjson::kParseNanAndInfFlag | rapidjson::kParseIterativeFlag;
    // Writing a document back recurses once per level, so a file nested
    // deeper than any preferences file needs counts as broken.
    const int kMaxNestingDepth = 64;
    const unsigned kWriteFlags = rapidjson::kWriteNanAndInfFlag;

    // Changes are read-modify-write of the whole file: one at a time in this process.
    std::mutex gChangeMutex;

    std::string ConfigurationRoot()
    {
        const char* xdg = getenv("XDG_CONFIG_HOME");
        if (xdg != nullptr && xdg[0] != '\0')
            return xdg;
        const char* home = getenv("HOME");
        if (home != nullptr && home[0] != '\0')
            return std::string(home) + "/.config";
        return std::string();
    }

    bool CreateFolders(const std::string& folder)
    {
        for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1))
        {
            const std::string part = folder.substr(0, slash);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                return false;
            if (slash == std::string::npos)
                break;
        }
        struct stat info;
        return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    bool NestsDeeperThan(const rapidjson::Value& root, int limit)
    {
        std::vector<std::pair<const rapidjson::Value*, int>> pending{{&root, 0}};
        while (!pending.empty())
        {
            const auto [value, depth] = pending.back();
            pending.pop_back();
            if (depth > limit)
                return true;
            if (value->IsObject())
                for (const auto& member : value->GetObject())
                    pending.emplace_back(&member.value, depth + 1);
            else if (value->IsArray())
                for (const auto& element : value->GetArray())
                    pending.emplace_back(&element, depth + 1);
        }
        return false;
    }

    // The stored object; an empty one for a missing or unreadable file.
    void Load(const std::string& path, rapidjson::Document& document)
    {
        document.SetObject();
        if (path.empty())
            return;
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return;
        std::stringstream text;
        text << in.rdbuf();
        rapidjson::Document parsed;
        parsed.Parse<kParseFlags>(text.str().c_str());
        if (!parsed.HasParseError() && parsed.IsObject() && !NestsDeeperThan(parsed, kMaxNestingDepth))
            document.Swap(parsed);
    }

    bool Store(const std::string& path, const rapidjson::Document& document)
    {
        if (path.empty() || !CreateFolders(path.substr(0, path.rfind('/'))))
            return false;
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator, kWriteFlags>
            writer(text);
        if (!document.Accept(writer))
            return false;

        std::string temporary = path + ".XXXXXX";
        const int descriptor = mkstemp(temporary.data());
        if (descriptor < 0)
            return false;
        const char* bytes = text.GetString();
        size_t remaining = text.GetSize();
        bool written = true;
        while (written && remaining > 0)
        {
            const ssize_t count = write(descriptor, bytes, remaining);
            written = count > 0;
            if (written)
                bytes += count, remaining -= size_t(count);
        }
        written = written && fsync(descriptor) == 0;
        written = close(descriptor) == 0 && written;
        if (!written || rename(temporary.c_str(), path.c_str()) != 0)
        {
            unlink(temporary.c_str());
            return false;
        }
        return true;
    }

    const rapidjson::Value* Find(const rapidjson::Document& document, const std::string& key)
    {
        const rapidjson::Value name(rapidjson::StringRef(key.data(), rapidjson::SizeType(key.size())));
        rapidjson::Value::ConstMemberIterator member = document.FindMember(name);
        return member != document.MemberEnd() ? &member->value : nullptr;
    }

    template<typename MakeValue>
    bool Change(const std::string& path, const std::string& key, MakeValue makeValue)
    {
        std::lock_guard<std::mutex> lock(gChangeMutex);
        rapidjson::Document document;
        Load(path, document);
        rapidjson::Document::AllocatorType& allocator = document.GetAllocator();
        rapidjson::Value name(key.data(), rapidjson::SizeType(key.size()), allocator);
        document.RemoveMember(name);
        rapidjson::Value value;
        if (makeValue(value, allocator))
            document.AddMember(name, value, allocator);
        return Store(path, document);
    }
}

std::string PreferencesStore::FilePathForDomain(const std::string& domain)
{
    const std::string root = ConfigurationRoot();
    return root.empty() ? root : root + "/norvo/" + domain + "/prefs.json";
}

std::string PreferencesStore::GetFilePath() const
{
    return m_HasFilePath ? m_FilePath : FilePathForDomain(m_Domain);
}

void PreferencesStore::ReadAll(PreferenceDictionary& values) const
{
    values.clear();
    rapidjson::Document document;
    Load(GetFilePath(), document);
    for (rapidjson::Value::ConstMemberIterator member = document.MemberBegin(); member != document.MemberEnd(); ++member)
    {
        const std::string key(member->name.GetString(), member->name.GetStringLength());
        const rapidjson::Value& value = member->value;
        if (value.IsString())
            values[key] = PreferenceValue::String(std::string(value.GetString(), value.GetStringLength()));
        else if (value.IsBool())
            values[key] = PreferenceValue::Boolean(value.GetBool());
        else if (value.IsInt())
            values[key] = PreferenceValue::Int(value.GetInt());
        else if (value.IsInt64())
            values[key] = PreferenceValue::LongLong(value.GetInt64());
        else if (value.IsNumber())
            values[key] = PreferenceValue::Double(value.GetDouble());
    }
}

bool PreferencesStore::WriteAll(const PreferenceDictionary& values)
{
    std::lock_guard<std::mutex> lock(gChangeMutex);
    rapidjson::Document document;
    document.SetObject();
    rapidjson::Document::AllocatorType& allocator = document.GetAllocator();
    for (const auto& entry : values)
    {
        const PreferenceValue& stored = entry.second;
        rapidjson::Value value;
        if (stored.IsString())
            value.SetString(stored.GetString().data(), rapidjson::SizeType(stored.GetString().size()), allocator);
        else if (stored.GetTypeCode() == 'c')
            value.SetBool(stored.GetInteger() != 0);
        else if (stored.IsInteger())
            value.SetInt64(stored.GetInteger());
        else
            value.SetDouble(stored.GetDouble());
        document.AddMember(rapidjson::Value(entry.first.data(), rapidjson::SizeType(entry.first.size()), allocator), value,
                           allocator);
    }
    return Store(GetFilePath(), document);
}

bool PreferencesStore::HasKey(const std::string& key) const
{
    rapidjson::Document document;
    Load(GetFilePath(), document);
    return Find(document, key) != nullptr;
}

bool PreferencesStore::GetString(const std::string& key, std::string& value) const
{
    rapidjson::Document document;
    Load(GetFilePath(), document);
    const rapidjson::Value* found = Find(document, key);
    if (found == nullptr || !found->IsString())
        return false;
    value.assign(found->GetString(), found->GetStringLength());
    return true;
}

bool PreferencesStore::GetInteger(const std::string& key, long long& value) const
{
    rapidjson::Document document;
    Load(GetFilePath(), document);
    const rapidjson::Value* found = Find(document, key);
    if (found == nullptr || !found->IsInt64())
        return false;
    value = found->GetInt64();
    return true;
}

bool PreferencesStore::GetFloat(const std::string& key, double& value) const
{
    rapidjson::Document document;
    Load(GetFilePath(), document);
    const rapidjson::Value* found = Find(document, key);
    // Floats are written with a decimal point or exponent, so they never read as integers.
    if (found == nullptr || !found->IsDouble())
        return false;
    value = found->GetDouble();
    return true;
}

bool PreferencesStore::GetBoolean(const std::string& key, bool& value) const
{
    rapidjson::Document document;
    Load(GetFilePath(), document);
    const rapidjson::Value* found = Find(document, key);
    if (found == nullptr || !found->IsBool())
        return false;
    value = found->GetBool();
    return true;
}

bool PreferencesStore::SetString(const std::string& key, const std::string& value)
{
    return Change(GetFilePath(), key, [&](rapidjson::Value& stored, rapidjson::Document::AllocatorType& allocator) {
        stored.SetString(value.data(), rapidjson::SizeType(value.size()), allocator);
        return true;
    });
}

bool PreferencesStore::SetInteger(const std::string& key, long long value)
{
    return Change(GetFilePath(), key, [&](rapidjson::Value& stored, rapidjson::Document::AllocatorType&) {
        stored.SetInt64(value);
        return true;
    });
}

bool PreferencesStore::SetFloat(const std::string& key, double value)
{
    return Change(GetFilePath(), key, [&](rapidjson::Value& stored, rapidjson::Document::AllocatorType&) {
        stored.SetDouble(value);
        return true;
    });
}

bool PreferencesStore::SetBoolean(const std::string& key, bool value)
{
    return Change(GetFilePath(), key, [&](rapidjson::Value& stored, rapidjson::Document::AllocatorType&) {
        stored.SetBool(value);
        return true;
    });
}

bool PreferencesStore::DeleteKey(const std::string& key)
{
    return Change(GetFilePath(), key, [](rapidjson::Value&, rapidjson::Document::AllocatorType&) { return false; });
}
