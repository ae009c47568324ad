/*
 * Reads fields out of a JSON text that is parsed into a RapidJSON document at construction. A
 * value is reached by moving m_CurrentNode: BeginField or EnterElement saves the old node and type
 * name in a FieldState and steps in, a ReadCurrent overload converts the node, and EndField or
 * LeaveElement steps back out. Meta flags, group nodes and array positions sit on stacks beside
 * it, so begins and ends must pair up. A missing member leaves the field alone, while one of an
 * unsuitable kind mostly reads as 0, false or empty text.
 */
#include "Runtime/JSONSerialize/JSONRead.h"

#include "Platform/Foundation/JSONNumberParsing.h"

#include "Runtime/JSONSerialize/JSONDocument.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Serialize/SerializationCaching/CacheReaderBase.h"
#include "Runtime/Utilities/HexDigits.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
    // Iterative: a text of nothing but brackets cannot exhaust the stack.
    // The words NaN, Inf, Infinity, -Inf and -Infinity are numbers, as the
    // writer prints those values.
    const unsigned kParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNanAndInfFlag;
    const size_t kParseStackCapacity = 1024;
    const char* const kVersionMember = "serializedVersion";

    JSONDocument* NewDocument()
    {
        // The document makes its own pool over temporary memory.
        return NORVO_NEW(JSONDocument, kMemTempAlloc)(nullptr, kParseStackCapacity, &JSONAllocator::Shared());
    }

    // Doubles out of range of a 64-bit integer give its minimum, as a C
    // conversion on this host does.
    std::int64_t TruncateToInt64(double value)
    {
        // The test is negated so that NaN, which fails both comparisons, also gives the minimum.
        // The upper bound is exclusive: 2^63 itself does not fit.
        if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
            return std::numeric_limits<std::int64_t>::min();
        return std::int64_t(value);
    }

    // An integer field from any JSON value: the low bits of the value.
    template<class T>
    T IntegerOf(const JSONValue* node, bool isUnsigned)
    {
        if (node == nullptr)
            return T(0);
        if (node->IsInt())
            return T(node->GetInt());
        // Only unsigned targets take this path. For an int field 3000000000 goes on through double
        // and 64 bits, exact up to 2^53, and the cast keeps the low 32 bits: -1294967296.
        if (isUnsigned && node->IsUint())
            return T(node->GetUint());
        if (node->IsNumber())
            return T(TruncateToInt64(node->GetDouble()));
        if (node->IsString())
            return T(std::atol(node->GetString()));
        return T(0);
    }

    double FloatingOf(const JSONValue* node)
    {
        if (node == nullptr)
            return 0.0;
        if (node->IsNumber())
            return node->GetDouble();
        if (node->IsString())
            return double(SimpleStringToFloat(node->GetString()));
        return 0.0;
    }

    // Sixteen hexadecimal digits, the value's bytes in memory order; false
    // (value unchanged) for anything else.
    bool DecodeHexBytes(const JSONValue* node, void* value)
    {
        if (node == nullptr || !node->IsString() || node->GetStringLength() != 16)
            return false;
        const char* digits = node->GetString();
        unsigned char bytes[8];
        for (int i = 0; i < 8; ++i)
        {
            const int high = HexDigitValue(digits[2 * i]);
            const int low = HexDigitValue(digits[2 * i + 1]);
            if (high < 0 || low < 0)
                return false;
            bytes[i] = (unsigned char)(high * 16 + low);
        }
        // Copied only when all eight pairs were good, so a bad digit late in the text cannot leave
        // the value half written.
        std::memcpy(value, bytes, 8);
        return true;
    }

    // A JSON integer of any kind as a 64-bit pattern; other values give 0
    // (numbers truncate, strings are read as decimal integers).
    std::uint64_t Int64BitsOf(const JSONValue* node)
    {
        if (node == nullptr)
            return 0;
        if (node->IsInt64())
            return std::uint64_t(node->GetInt64());
        // Integers above the signed maximum come here and keep their bits: 18446744073709551615 is
        // -1 in a signed field.
        if (node->IsUint64())
            return node->GetUint64();
        if (node->IsNumber())
            return std::uint64_t(TruncateToInt64(node->GetDouble()));
        if (node->IsString())
            return std::uint64_t(std::strtoll(node->GetString(), nullptr, 10));
        return 0;
    }
}

JSONRead::JSONRead(const char* text, TransferInstructionFlags flags, const MemLabelId& label, bool inSitu)
    : m_Label(label), m_MetaStack(kMemTempAlloc), m_GroupStack(kMemTempAlloc), m_Document(nullptr), m_Positions(kMemTempAlloc)
{
    // Init comes first, as Parse fills the document that Init creates. A null text is parsed as an
    // empty one and ends with RapidJSON's error for an empty document.
    Init(flags, label);
    Parse(text != nullptr ? text : "", text != nullptr ? std::strlen(text) : 0, inSitu);
}

JSONRead::JSONRead(const CacheReaderBase* reader, unsigned long start, unsigned long end, TransferInstructionFlags flags,
                   const MemLabelId& label)
    : m_Label(label), m_MetaStack(kMemTempAlloc), m_GroupStack(kMemTempAlloc), m_Document(nullptr), m_Positions(kMemTempAlloc)
{
    Init(flags, label);
    // A range the stream does not hold reads as an empty text.
    dynamic_array<char> bytes(kMemTempAlloc);
    if (reader != nullptr && start <= end && end <= reader->GetFileLength())
    {
        bytes.resize_uninitialized(end - start);
        if (end > start)
            const_cast<CacheReaderBase*>(reader)->DirectRead(bytes.data(), start, end - start);
    }
    // Not in situ, because in-place strings would point into bytes, which is gone when the
    // constructor returns. The array has no terminating null, so the length is what ends the text.
    Parse(bytes.data(), bytes.size(), false);
}

void JSONRead::Init(TransferInstructionFlags flags, const MemLabelId& label)
{
    m_Flags = flags;
    m_UserData = nullptr;
    m_Label = label;
    m_RequestedVersion = 0;
    m_CurrentTypeName = nullptr;
    m_DidReadLastProperty = false;
    m_MetaStack.reserve(64);
    // The root entry makes back() valid with no field open. A dataVersion of -1 means not looked
    // up yet.
    m_MetaStack.push_back(MetaEntry{-1, kNoTransferFlags});
    m_GroupStack.reserve(64);
    m_Positions.reserve(64);
    m_Positions.push_back(0);
    m_Document = NewDocument();
    m_CurrentNode = m_Document;
}

void JSONRead::Parse(const char* text, size_t length, bool inSitu)
{
    // Parsing in place is asked for only when the text's first null stands right at length. With
    // inSitu false the strlen is not evaluated, which matters for a buffer without a null.
    const rapidjson::ParseResult result = ParseJSONDocument<kParseFlags>(*m_Document, text != nullptr ? text : "",
                                                                         length, inSitu && length == std::strlen(text),
                                                                         &JSONAllocator::Shared());
    m_ParseErrorCode = int(result.Code());
    m_ParseErrorOffset = result.Offset();
    // A text that does not parse has no members to find.
    if (result.IsError())
        m_Document->SetNull();
}

JSONRead::~JSONRead()
{
    NORVO_DELETE(m_Document, kMemTempAlloc);
}

int JSONRead::GetParseErrorCode() const
{
    return m_ParseErrorCode;
}

bool JSONRead::RootIsObject() const
{
    return m_Document->IsObject();
}

void JSONRead::PushMetaFlag(TransferMetaFlags flags)
{
    // Flags add up with those of the enclosing field, so kMetaJSONHexInt64 on an outer field also
    // holds for the fields inside it. The fresh -1 makes the new entry look up its own version.
    m_MetaStack.push_back(MetaEntry{-1, TransferMetaFlags(flags | m_MetaStack.back().flags)});
}

void JSONRead::PopMetaFlag()
{
    // The root entry stays.
    if (m_MetaStack.size() > 1)
        m_MetaStack.pop_back();
}

TransferMetaFlags JSONRead::GetMetaFlags() const
{
    return m_MetaStack.back().flags;
}

// Finds a direct member by exact name; with duplicates the first one wins. Gives null for a
// missing node or one that is no object, so callers can pass a failed lookup straight in.
const JSONValue* JSONRead::GetValueForKey(const JSONValue* node, const char* name)
{
    if (node == nullptr || !node->IsObject())
        return nullptr;
    const size_t length = std::strlen(name);
    // Names are short: a byte loop over a member of the same length costs
    // less than a call to memcmp, and most members differ in the first byte.
    for (auto member = node->MemberBegin(), end = node->MemberEnd(); member != end; ++member)
    {
        // Equal lengths keep the byte loop inside both names and rule out prefixes. An empty name
        // matches an empty member with no byte compared.
        if (member->name.GetStringLength() != length)
            continue;
        const char* text = member->name.GetString();
        size_t same = 0;
        while (same < length && text[same] == name[same])
            ++same;
        if (same == length)
            return &member->value;
    }
    return nullptr;
}

const JSONValue* JSONRead::GetValueForKeyWithNameConversion(const JSONValue* node, const char* name)
{
    if (node == nullptr)
        return nullptr;
    if (node->IsArray())
    {
        // In an array the name is ignored and each call uses up the next element: for [1,2] the
        // first two fields get 1 and 2, and a third finds nothing.
        int& position = m_Positions.back();
        if (position < 0 || size_t(position) >= node->Size())
            return nullptr;
        return &(*node)[rapidjson::SizeType(position++)];
    }
    if (const JSONValue* found = GetValueForKey(node, name))
        return found;
    if (m_CurrentTypeName == nullptr || !node->IsObject())
        return nullptr;
    // Old names belong to the type whose fields are being read, and are tried only after the
    // current name, in list order.
    const AllowNameConversions::OldNames* oldNames = GetAllowNameConversions(GetGlobalAllowNameConversions(), m_CurrentTypeName, name);
    if (oldNames == nullptr)
        return nullptr;
    for (const char* oldName : *oldNames)
        if (const JSONValue* found = GetValueForKey(node, oldName))
            return found;
    return nullptr;
}

void JSONRead::BeginMetaGroup(const char* name)
{
    // Pushed even if the group is missing. The current node is then null, the fields inside find
    // nothing, and EndMetaGroup still restores the node from before.
    m_GroupStack.push_back(m_CurrentNode);
    m_CurrentNode = GetValueForKey(m_CurrentNode, name != nullptr ? name : "");
    m_Positions.push_back(0);
}

void JSONRead::EndMetaGroup()
{
    if (m_GroupStack.empty())
        return;
    if (m_Positions.size() > 1)
        m_Positions.pop_back();
    m_CurrentNode = m_GroupStack.back();
    m_GroupStack.pop_back();
}

bool JSONRead::BeginField(const char* name, const char* typeName, TransferMetaFlags metaFlags, FieldState& state)
{
    // Cleared before the early returns, so a skipped or missing field reports as not read.
    m_DidReadLastProperty = false;
    if ((metaFlags & kMetaJSONSkip) != 0)
        return false;
    state.node = m_CurrentNode;
    state.typeName = m_CurrentTypeName;
    // Looked up before m_CurrentTypeName changes, since the old names are those of the enclosing
    // type. On a miss nothing has been pushed, so EndField must not be called.
    const JSONValue* found = GetValueForKeyWithNameConversion(m_CurrentNode, name);
    if (found == nullptr)
        return false;
    m_CurrentNode = found;
    m_CurrentTypeName = typeName;
    PushMetaFlag(metaFlags);
    return true;
}

void JSONRead::EndField(const FieldState& state)
{
    PopMetaFlag();
    m_CurrentNode = state.node;
    m_CurrentTypeName = state.typeName;
    // Set last, because fields nested in this one change the flag too: a compound was read even if
    // its last member was missing.
    m_DidReadLastProperty = true;
}

JSONNodeKind JSONRead::GetCurrentKind() const
{
    if (m_CurrentNode == nullptr)
        return JSONNodeKind::kMissing;
    if (m_CurrentNode->IsNull())
        return JSONNodeKind::kNull;
    if (m_CurrentNode->IsArray())
        return JSONNodeKind::kArray;
    if (m_CurrentNode->IsObject())
        return JSONNodeKind::kObject;
    return JSONNodeKind::kOther;
}

int JSONRead::StartSequence() const
{
    if (m_CurrentNode == nullptr || !m_CurrentNode->IsArray())
        return 0;
    return int(m_CurrentNode->Size());
}

// Unlike BeginField this steps in for a bad index too: the node becomes null, which most overloads
// read as 0 or empty. So LeaveElement is due after each call. No meta entry is pushed here, and
// the flags in force stay as they were.
void JSONRead::EnterElement(int index, const char* typeName, FieldState& state)
{
    state.node = m_CurrentNode;
    state.typeName = m_CurrentTypeName;
    const bool inside = m_CurrentNode != nullptr && m_CurrentNode->IsArray() && index >= 0 && size_t(index) < m_CurrentNode->Size();
    m_CurrentNode = inside ? &(*m_CurrentNode)[rapidjson::SizeType(index)] : nullptr;
    m_CurrentTypeName = typeName;
}

void JSONRead::LeaveElement(const FieldState& state)
{
    m_CurrentNode = state.node;
    m_CurrentTypeName = state.typeName;
}

void JSONRead::ReportUnexpectedNodeType() const
{
    ErrorString("Unexpected node type.");
}

int JSONRead::StringOutputHandler(void* userData, unsigned char* bytes, unsigned long length)
{
    if (userData != nullptr && bytes != nullptr)
        static_cast<std::string*>(userData)->append(reinterpret_cast<const char*>(bytes), length);
    return 1;
}

void JSONRead::TransferTextReference(int& instanceID, const char* name, const char* typeName)
{
    FieldState state;
    if (!BeginField(name, typeName, kNoTransferFlags, state))
        return;
    const JSONValue* id = GetValueForKey(m_CurrentNode, "instanceID");
    // A field that is found but has no instanceID becomes 0: {"instanceID":12} gives 12, while {}
    // and 5 give 0. A missing field has returned above and keeps its value.
    instanceID = id != nullptr ? IntegerOf<int>(id, false) : 0;
    EndField(state);
}

int JSONRead::GetDataVersion()
{
    MetaEntry& top = m_MetaStack.back();
    if (top.dataVersion != -1)
        return top.dataVersion;
    int version = 1;
    const JSONValue* found = GetValueForKey(m_CurrentNode, kVersionMember);
    // Inside a meta group the version member may sit in an enclosing object, so the search goes
    // outward from the innermost group. With none found the version is 1.
    for (size_t i = m_GroupStack.size(); found == nullptr && i > 0; --i)
        found = GetValueForKey(m_GroupStack[i - 1], kVersionMember);
    if (found != nullptr)
        version = found->IsString() ? int(std::atol(found->GetString())) : IntegerOf<int>(found, false);
    top.dataVersion = version;
    return version;
}

void JSONRead::ReadCurrent(bool& value)
{
    const JSONValue* node = m_CurrentNode;
    // Checked first, as the GetDouble at the end of the chain is valid only for numbers.
    if (node == nullptr || node->IsNull() || node->IsObject() || node->IsArray())
        value = false;
    else if (node->IsBool())
        value = node->GetBool();
    else if (node->IsString())
        value = node->GetStringLength() == 4 && StrNICmp(node->GetString(), "true", 4) == 0;
    else
        value = node->GetDouble() != 0.0;
}

// A number gives the char of that value, a string its first character.
void JSONRead::ReadCurrent(char& value)
{
    const JSONValue* node = m_CurrentNode;
    if (node != nullptr && node->IsString())
        value = node->GetStringLength() > 0 ? node->GetString()[0] : '\0';
    else
        value = IntegerOf<char>(node, false);
}

void JSONRead::ReadCurrent(std::int8_t& value)
{
    value = IntegerOf<std::int8_t>(m_CurrentNode, false);
}

void JSONRead::ReadCurrent(std::uint8_t& value)
{
    value = IntegerOf<std::uint8_t>(m_CurrentNode, true);
}

void JSONRead::ReadCurrent(std::int16_t& value)
{
    value = IntegerOf<std::int16_t>(m_CurrentNode, false);
}

void JSONRead::ReadCurrent(std::uint16_t& value)
{
    value = IntegerOf<std::uint16_t>(m_CurrentNode, true);
}

void JSONRead::ReadCurrent(std::int32_t& value)
{
    value = IntegerOf<std::int32_t>(m_CurrentNode, false);
}

void JSONRead::ReadCurrent(std::uint32_t& value)
{
    value = IntegerOf<std::uint32_t>(m_CurrentNode, true);
}

void JSONRead::ReadCurrent(long& value)
{
    // long is 32 or 64 bits wide depending on the platform, so the value is read at 64 bits and
    // then cut. Starting from the old value matters for hex text: if it cannot be decoded, the
    // field keeps its number.
    long long wide = value;
    ReadCurrent(wide);
    value = long(wide);
}

void JSONRead::ReadCurrent(unsigned long& value)
{
    unsigned long long wide = value;
    ReadCurrent(wide);
    value = (unsigned long)wide;
}

void JSONRead::ReadCurrent(long long& value)
{
    // Under this flag anything but a text of sixteen hexadecimal digits, a plain number included,
    // leaves the field unchanged instead of giving 0.
    if ((GetMetaFlags() & kMetaJSONHexInt64) != 0)
        DecodeHexBytes(m_CurrentNode, &value);
    else
        value = (long long)Int64BitsOf(m_CurrentNode);
}

void JSONRead::ReadCurrent(unsigned long long& value)
{
    if ((GetMetaFlags() & kMetaJSONHexInt64) != 0)
        DecodeHexBytes(m_CurrentNode, &value);
    else
        value = Int64BitsOf(m_CurrentNode);
}

void JSONRead::ReadCurrent(float& value)
{
    value = float(FloatingOf(m_CurrentNode));
}

void JSONRead::ReadCurrent(double& value)
{
    value = FloatingOf(m_CurrentNode);
}

// Returns either buffer or the document's own string, so the result is good only while both the
// buffer and the reader exist. length counts the bytes, because a JSON string may hold a zero
// byte.
const char* JSONRead::CurrentText(char (&buffer)[kTextBufferSize], size_t& length) const
{
    const JSONValue* node = m_CurrentNode;
    length = 0;
    buffer[0] = '\0';
    if (node == nullptr || node->IsNull() || node->IsObject() || node->IsArray())
        return buffer;
    if (node->IsString())
    {
        length = node->GetStringLength();
        return node->GetString();
    }
    int written = 0;
    if (node->IsBool())
        written = std::snprintf(buffer, sizeof(buffer), "%s", node->GetBool() ? "true" : "false");
    else if (node->IsInt())
        written = std::snprintf(buffer, sizeof(buffer), "%i", node->GetInt());
    else if (node->IsUint())
        written = std::snprintf(buffer, sizeof(buffer), "%u", node->GetUint());
    else if (node->IsInt64())
        written = std::snprintf(buffer, sizeof(buffer), "%lli", (long long)node->GetInt64());
    else if (node->IsUint64())
        written = std::snprintf(buffer, sizeof(buffer), "%llu", (unsigned long long)node->GetUint64());
    else
        written = std::snprintf(buffer, sizeof(buffer), "%f", node->GetDouble());
    // "%f" of a huge double does not fit: its leading digits are kept.
    length = written < 0 ? 0 : (size_t(written) < sizeof(buffer) ? size_t(written) : sizeof(buffer) - 1);
    return buffer;
}
