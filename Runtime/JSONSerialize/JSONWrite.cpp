/*
 * Turns a Transfer walk into a tree of RapidJSON values and prints that tree. m_CurrentNode is the
 * value being written: a Begin call hands its parent to the caller and clears it, the value
 * writers make a node on demand through GetNode, and the matching End call moves the finished node
 * into the parent and makes the parent current again. Begin and End must therefore nest strictly.
 * Nodes come from the writer's own blocks, their strings and members from the document's
 * allocator, and both last until the destructor. Printing leaves the tree as it is, so it can be
 * repeated.
 */
#include "Runtime/JSONSerialize/JSONWrite.h"

#include "Runtime/JSONSerialize/JSONDocument.h"
#include "Runtime/Serialize/SerializationCaching/CachedWriter.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace
{
    const size_t kPoolBlockSize = 256;
    // Starting room in the printer's nesting stack, not a depth limit: RapidJSON grows the stack
    // for deeper documents.
    const size_t kPrinterLevels = 32;

    typedef rapidjson::GenericStringBuffer<rapidjson::UTF8<char>, JSONAllocator> JSONTextBuffer;

    // Hands a document to the printer, NaN and the infinities as the words
    // NaN, Infinity and -Infinity, which the reader takes back: a value a
    // game saved reads back as it was. (RapidJSON's own flag for those words
    // does not reach the base of its pretty printer in Debian's 1.1.0.)
    template<class Printer>
    struct NonFiniteAsWords
    {
        typedef char Ch;
        Printer& printer;

        bool Null() { return printer.Null(); }
        bool Bool(bool b) { return printer.Bool(b); }
        bool Int(int i) { return printer.Int(i); }
        bool Uint(unsigned i) { return printer.Uint(i); }
        bool Int64(int64_t i) { return printer.Int64(i); }
        bool Uint64(uint64_t i) { return printer.Uint64(i); }
        bool Double(double d)
        {
            // Only NaN compares unequal to itself. These three values go out as raw unquoted words
            // because the printer's own Double refuses them unless its flag is set.
            if (d != d)
                return printer.RawValue("NaN", 3, rapidjson::kNumberType);
            if (d == std::numeric_limits<double>::infinity())
                return printer.RawValue("Infinity", 8, rapidjson::kNumberType);
            if (d == -std::numeric_limits<double>::infinity())
                return printer.RawValue("-Infinity", 9, rapidjson::kNumberType);
            return printer.Double(d);
        }
        bool RawNumber(const Ch* text, rapidjson::SizeType length, bool copy)
        {
            return printer.RawNumber(text, length, copy);
        }
        bool String(const Ch* text, rapidjson::SizeType length, bool copy)
        {
            return printer.String(text, length, copy);
        }
        bool Key(const Ch* text, rapidjson::SizeType length, bool copy) { return printer.Key(text, length, copy); }
        bool StartObject() { return printer.StartObject(); }
        bool EndObject(rapidjson::SizeType count) { return printer.EndObject(count); }
        bool StartArray() { return printer.StartArray(); }
        bool EndArray(rapidjson::SizeType count) { return printer.EndArray(count); }
    };

    template<class Printer>
    void PrintWithWords(const JSONValue& root, Printer& printer)
    {
        NonFiniteAsWords<Printer> words{printer};
        root.Accept(words);
    }

    // Prints into a buffer of temporary memory.
    void PrintInto(const JSONValue& root, bool pretty, JSONTextBuffer& buffer)
    {
        // The two printers need separate branches: the methods of PrettyWriter hide those of
        // Writer and are not virtual, so the exact type must be known where the tree is walked.
        if (pretty)
        {
            rapidjson::PrettyWriter<JSONTextBuffer, rapidjson::UTF8<char>, rapidjson::UTF8<char>, JSONAllocator> printer(
                buffer, &JSONAllocator::Shared(), kPrinterLevels);
            printer.SetIndent(' ', 4);
            PrintWithWords(root, printer);
        }
        else
        {
            rapidjson::Writer<JSONTextBuffer, rapidjson::UTF8<char>, rapidjson::UTF8<char>, JSONAllocator> printer(
                buffer, &JSONAllocator::Shared(), kPrinterLevels);
            PrintWithWords(root, printer);
        }
    }
}

// The used count starts at a full block although no block exists yet, which makes the first
// TakeNode allocate one.
JSONWrite::JSONWrite(TransferInstructionFlags flags)
    : JSONTransferBase<JSONWrite>(flags),
      m_Parents(kMemTempAlloc),
      m_MetaFlags(kMemTempAlloc),
      m_CurrentNode(nullptr),
      m_PoolBlocks(kMemTempAlloc),
      m_PoolUsedInLastBlock(kPoolBlockSize),
      m_Document(nullptr)
{
    m_Parents.reserve(64);
    m_MetaFlags.reserve(64);
    // This bottom entry stays for the writer's whole life, so reading the top of the stack needs
    // no check for empty.
    m_MetaFlags.push_back(kNoTransferFlags);
    // The document makes its own pool over temporary memory.
    m_Document = NORVO_NEW(JSONDocument, kMemTempAlloc)(rapidjson::kObjectType, nullptr, 1024, &JSONAllocator::Shared());
    // The root is an object, so fields transferred at the outermost level become its members.
    m_CurrentNode = m_Document;
}

JSONWrite::~JSONWrite()
{
    m_Parents.clear();
    for (JSONValue* block : m_PoolBlocks)
    {
        // Every slot of a block was constructed, used or not, so all of them are destroyed here.
        // The document goes last because its allocator holds the nodes' strings and members.
        for (size_t i = 0; i < kPoolBlockSize; ++i)
            block[i].~JSONValue();
        NORVO_FREE(kMemTempAlloc, block);
    }
    NORVO_DELETE(m_Document, kMemTempAlloc);
}

// Gives out the slots of the last block in order: calls 1 to 256 use the first block, and call 257
// adds a second and returns its slot 0. Slots are not taken back before the destructor. The list
// of blocks may be reallocated without moving a node, since it holds pointers.
JSONValue* JSONWrite::TakeNode()
{
    if (m_PoolUsedInLastBlock == kPoolBlockSize)
    {
        JSONValue* block = static_cast<JSONValue*>(NORVO_MALLOC_ALIGNED(kMemTempAlloc, sizeof(JSONValue) * kPoolBlockSize, 16));
        for (size_t i = 0; i < kPoolBlockSize; ++i)
            new (&block[i]) JSONValue();
        m_PoolBlocks.push_back(block);
        m_PoolUsedInLastBlock = 0;
    }
    return &m_PoolBlocks.back()[m_PoolUsedInLastBlock++];
}

JSONValue* JSONWrite::CreateNode()
{
    return TakeNode();
}

JSONValue* JSONWrite::CreateNode(const char* text)
{
    JSONValue* node = TakeNode();
    // Passing the allocator makes RapidJSON copy the text, so the caller's buffer may go away
    // afterwards. Null counts as empty text.
    node->SetString(text != nullptr ? text : "", m_Document->GetAllocator());
    return node;
}

// A field that never gets here leaves no node, and its End call then adds no member. The empty
// object suits a struct whose members follow, while a scalar or array writer simply replaces it
// with its own type.
JSONValue* JSONWrite::GetNode()
{
    if (m_CurrentNode == nullptr)
    {
        m_CurrentNode = TakeNode();
        m_CurrentNode->SetObject();
    }
    return m_CurrentNode;
}

// Adding moves the value: the tree takes its content and the pool slot is left null, so a node
// must be complete before it is appended.
void JSONWrite::AppendToNode(JSONValue* parent, const char* name, JSONValue* value)
{
    JSONDocument::AllocatorType& allocator = m_Document->GetAllocator();
    if (parent != nullptr && parent->IsArray())
    {
        parent->PushBack(*value, allocator);
    }
    else if (parent != nullptr && parent->IsObject())
    {
        // The length from strlen: the string constructor without one counts
        // the name byte by byte.
        const char* text = name != nullptr ? name : "";
        JSONValue key(text, rapidjson::SizeType(std::strlen(text)), allocator);
        parent->AddMember(key, *value, allocator);
    }
    else
    {
        ErrorString("Unexpected node type.");
        value->SetNull();
    }
}

// GetNode must run before the pointer is cleared. For a nested struct it creates the object that
// receives the first member: writing v.x makes the object for v here, when x begins.
JSONValue* JSONWrite::BeginField(TransferMetaFlags metaFlags)
{
    PushMetaFlag(metaFlags);
    JSONValue* parent = GetNode();
    m_CurrentNode = nullptr;
    return parent;
}

void JSONWrite::EndField(JSONValue* parent, const char* name)
{
    if (m_CurrentNode != nullptr)
        AppendToNode(parent, name, m_CurrentNode);
    PopMetaFlag();
    m_CurrentNode = parent;
}

// No flags of its own are pushed, yet the element inherits those of the array field, so the
// elements of an array marked for hex text are written as hex too.
JSONValue* JSONWrite::BeginElement()
{
    PushMetaFlag(kNoTransferFlags);
    JSONValue* array = GetNode();
    m_CurrentNode = nullptr;
    return array;
}

void JSONWrite::EndElement(JSONValue* array)
{
    if (m_CurrentNode != nullptr)
        AppendToNode(array, nullptr, m_CurrentNode);
    PopMetaFlag();
    m_CurrentNode = array;
}

// The count only reserves room. With zero the node is still an array and prints as [].
void JSONWrite::StartSequence(int count)
{
    JSONValue* node = GetNode();
    node->SetArray();
    if (count > 0)
        node->Reserve(rapidjson::SizeType(count), m_Document->GetAllocator());
}

// The object is made at once, not on demand, so a group without fields still appears as {}. The
// name is copied because it is needed again when the group ends.
void JSONWrite::BeginMetaGroup(const char* name)
{
    m_Parents.push_back(MetaParent{GetNode(), NorvoStr(name != nullptr ? name : "")});
    m_CurrentNode = TakeNode();
    m_CurrentNode->SetObject();
}

void JSONWrite::EndMetaGroup()
{
    if (m_Parents.empty())
        return;
    // The name belongs to the stack entry, so the append comes before the pop, and the parent
    // pointer is copied out first.
    MetaParent& top = m_Parents.back();
    JSONValue* parent = top.parent;
    if (m_CurrentNode != nullptr)
        AppendToNode(parent, top.name.c_str(), m_CurrentNode);
    m_Parents.pop_back();
    m_CurrentNode = parent;
}

void JSONWrite::PushMetaFlag(TransferMetaFlags flags)
{
    // Flags add up on the way down: a nested field can gain flags but not drop those of its
    // parents.
    m_MetaFlags.push_back(TransferMetaFlags(flags | m_MetaFlags.back()));
}

void JSONWrite::PopMetaFlag()
{
    if (m_MetaFlags.size() > 1)
        m_MetaFlags.pop_back();
}

// Members keep the order in which they were added, so the version comes first only when this is
// called before the fields. A node that is already an array or a scalar gets no version.
void JSONWrite::SetVersion(int version)
{
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%d", version);
    JSONValue* node = GetNode();
    if (!node->IsObject())
        return;
    JSONDocument::AllocatorType& allocator = m_Document->GetAllocator();
    JSONValue key("serializedVersion", allocator);
    JSONValue value(digits, allocator);
    node->AddMember(key, value, allocator);
}

void JSONWrite::TransferStringToCurrentNode(const char* text)
{
    TransferStringToCurrentNode(text != nullptr ? text : "", text != nullptr ? std::strlen(text) : 0);
}

void JSONWrite::TransferStringToCurrentNode(const char* text, size_t length)
{
    GetNode()->SetString(text, rapidjson::SizeType(length), m_Document->GetAllocator());
}

void JSONWrite::TransferTextReference(int& instanceID, const char* name, const char*)
{
    JSONValue* parent = BeginField(kNoTransferFlags);
    JSONValue* node = GetNode();
    JSONDocument::AllocatorType& allocator = m_Document->GetAllocator();
    JSONValue key("instanceID", allocator);
    node->AddMember(key, JSONValue(instanceID), allocator);
    EndField(parent, name);
}

void JSONWrite::WriteCurrent(bool value)
{
    GetNode()->SetBool(value);
}

// Characters are written as numbers, 'A' as 65, not as one-letter strings.
void JSONWrite::WriteCurrent(char value)
{
    GetNode()->SetInt(value);
}

void JSONWrite::WriteCurrent(std::int8_t value)
{
    GetNode()->SetInt(value);
}

void JSONWrite::WriteCurrent(std::uint8_t value)
{
    GetNode()->SetUint(value);
}

void JSONWrite::WriteCurrent(std::int16_t value)
{
    GetNode()->SetInt(value);
}

void JSONWrite::WriteCurrent(std::uint16_t value)
{
    GetNode()->SetUint(value);
}

void JSONWrite::WriteCurrent(std::int32_t value)
{
    GetNode()->SetInt(value);
}

void JSONWrite::WriteCurrent(std::uint32_t value)
{
    GetNode()->SetUint(value);
}

void JSONWrite::WriteCurrent(long value)
{
    WriteCurrent((long long)value);
}

void JSONWrite::WriteCurrent(unsigned long value)
{
    WriteCurrent((unsigned long long)value);
}

// Eight bytes make sixteen digits, which fill the array and leave no room for a terminator, so the
// length is passed along.
void JSONWrite::WriteHexBytes(const void* value)
{
    char text[16];
    BytesToHexString(value, 8, text);
    TransferStringToCurrentNode(text, sizeof(text));
}

void JSONWrite::WriteCurrent(long long value)
{
    if ((GetMetaFlags() & kMetaJSONHexInt64) != 0)
        WriteHexBytes(&value);
    else
        GetNode()->SetInt64(value);
}

void JSONWrite::WriteCurrent(unsigned long long value)
{
    if ((GetMetaFlags() & kMetaJSONHexInt64) != 0)
        WriteHexBytes(&value);
    else
        GetNode()->SetUint64(value);
}

// Widening is exact, and the digits printed are those of the double: 0.1f comes out as
// 0.10000000149011612.
void JSONWrite::WriteCurrent(float value)
{
    WriteCurrent(double(value));
}

// NaN and the infinities print as their words (NonFiniteAsWords). Negative
// zero prints "0.0".
void JSONWrite::WriteCurrent(double value)
{
    // Negative zero equals 0.0 and is replaced by the positive literal. NaN fails the comparison
    // and passes through.
    GetNode()->SetDouble(value == 0.0 ? 0.0 : value);
}

size_t JSONWrite::PrintedSizeGuess() const
{
    // A compact member prints in about a dozen bytes; the nodes already
    // take more memory than that, so the guess stays within what the walk
    // used.
    const size_t kBytesPerNode = 12;
    // All blocks but the last are full: three blocks with 10 slots used in the last give 2 x 256 +
    // 10 = 522 nodes. The added one below stands for the root, which is not from the pool, so the
    // guess is 523 x 12 = 6276 bytes.
    const size_t nodes = m_PoolBlocks.empty() ? 0 : (m_PoolBlocks.size() - 1) * kPoolBlockSize + m_PoolUsedInLastBlock;
    return std::max(size_t(JSONTextBuffer::kDefaultCapacity), (nodes + 1) * kBytesPerNode);
}

void JSONWrite::OutputToString(NorvoStr& out, bool pretty)
{
    JSONTextBuffer buffer(&JSONAllocator::Shared(), PrintedSizeGuess());
    PrintInto(*m_Document, pretty, buffer);
    out.assign(buffer.GetString(), buffer.GetSize());
}

// Writes the compact form, without a terminator. A null writer is ignored.
void JSONWrite::OutputToCachedWriter(CachedWriter* writer)
{
    if (writer == nullptr)
        return;
    JSONTextBuffer buffer(&JSONAllocator::Shared(), PrintedSizeGuess());
    PrintInto(*m_Document, false, buffer);
    writer->Write(buffer.GetString(), buffer.GetSize());
}
