#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/SerializationCaching/CacheReaderBase.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeQueries.h"
#include <algorithm>

SerializedFile::Type::~Type()
{
    SetOldType(nullptr);
}

SerializedFile::Type::Type(Type&& other) noexcept
    : m_ScriptID(other.m_ScriptID), m_TypeHash(other.m_TypeHash), m_OldType(other.m_OldType), m_EqualState(other.m_EqualState)
{
    other.m_OldType = nullptr;
}

SerializedFile::Type& SerializedFile::Type::operator=(Type&& other) noexcept
{
    if (this != &other)
    {
        SetOldType(other.m_OldType);
        other.m_OldType = nullptr;
        m_ScriptID = other.m_ScriptID;
        m_TypeHash = other.m_TypeHash;
        m_EqualState = other.m_EqualState;
    }
    return *this;
}

void SerializedFile::Type::SetOldType(TypeTree* tree)
{
    if (m_OldType != nullptr && m_OldType != tree)
        NORVO_DELETE(m_OldType, kMemTypeTree);
    m_OldType = tree;
}

void SerializedFile::Type::CompareAgainstNewType(const TypeTree* newTree)
{
    const bool compatible = m_OldType != nullptr && newTree != nullptr && IsStreamedBinaryCompatible(m_OldType->Root(), newTree->Root());
    m_EqualState = compatible ? kStreamedCompatible : kNeedsSafeRead;
}

SerializedFile::SerializedFile()
    : m_ReadOffset(0)
    , m_ReadEndOffset(0)
    , m_Objects(kMemSerialization)
    , m_SwapEndian(false)
    , m_IsMemoryStream(false)
    , m_IsCachedFileStream(false)
    , m_Options(kNoTransferInstructionFlags)
    , m_HasTypeTree(false)
    , m_TargetPlatform(-2)
    , m_FormatVersion(0)
    , m_MemLabel(kMemBaseObject)
    , m_ScriptTypes(kMemSerialization)
    , m_Externals(kMemSerialization)
    , m_ReadFile(nullptr)
    , m_RefCount(1)
{
}

SerializedFile::~SerializedFile()
{
    NORVO_DELETE(m_ReadFile, kMemFile);
    m_ResourceImageGroup.Cleanup();
}

int SerializedFile::InitializeRead(const std::string&, ResourceImageGroup&, unsigned long, unsigned long, TransferInstructionFlags, std::uint32_t, std::uint32_t)
{
    return kSerializedFileUnreadable;
}

int SerializedFile::FinalizeInit(TransferInstructionFlags)
{
    return kSerializedFileUnreadable;
}

int SerializedFile::ReadHeader()
{
    return kSerializedFileUnreadable;
}

void SerializedFile::Retain()
{
    m_RefCount.fetch_add(1, std::memory_order_relaxed);
}

void SerializedFile::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        SerializedFile* self = this;
        NORVO_DELETE(self, kMemSerialization);
    }
}

const SerializedFile::ObjectEntry* SerializedFile::FindObject(std::int64_t pathID) const
{
    const ObjectEntry* found = std::lower_bound(m_Objects.begin(), m_Objects.end(), pathID,
                                                [](const ObjectEntry& entry, std::int64_t id) { return entry.first < id; });
    return found != m_Objects.end() && found->first == pathID ? found : nullptr;
}

bool SerializedFile::IsAvailable(std::int64_t pathID) const
{
    return FindObject(pathID) != nullptr;
}

ClassIDType SerializedFile::GetClassID(std::int64_t pathID) const
{
    const ObjectEntry* entry = FindObject(pathID);
    return entry ? ClassIDType(entry->second.classID) : kUndefinedClassID;
}

std::uint32_t SerializedFile::GetByteStart(std::int64_t pathID) const
{
    const ObjectEntry* entry = FindObject(pathID);
    return entry ? entry->second.byteStart : 0;
}

std::uint32_t SerializedFile::GetByteSize(std::int64_t pathID) const
{
    const ObjectEntry* entry = FindObject(pathID);
    return entry ? entry->second.byteSize : 0;
}

const TypeTree* SerializedFile::GetTypeTree(std::int64_t pathID) const
{
    const ObjectEntry* entry = FindObject(pathID);
    if (entry == nullptr)
        return nullptr;
    TypeMap::const_iterator type = m_Types.find(entry->second.typeID);
    return type != m_Types.end() ? type->second.GetOldType() : nullptr;
}

void SerializedFile::GetAllFileIDs(dynamic_array<std::int64_t>& out) const
{
    for (const ObjectEntry& entry : m_Objects)
    {
        const Object::RTTI* rtti = Object::ClassIDToRTTI(entry.second.classID);
        if (rtti != nullptr && rtti->factory != nullptr)
            out.push_back(entry.first);
    }
}

void SerializedFile::GetAllFileIDsUnchecked(dynamic_array<std::int64_t>& out) const
{
    for (const ObjectEntry& entry : m_Objects)
        out.push_back(entry.first);
}

std::int64_t SerializedFile::GetHighestID() const
{
    return m_Objects.empty() ? 0 : m_Objects.back().first;
}

const LocalSerializedObjectIdentifier* SerializedFile::GetScriptType(int scriptTypeIndex) const
{
    // Indices the table does not hold mean no script, whatever the file says.
    if (scriptTypeIndex < 0 || size_t(scriptTypeIndex) >= m_ScriptTypes.size())
        return nullptr;
    return &m_ScriptTypes[size_t(scriptTypeIndex)];
}

bool SerializedFile::GetProduceData(std::int64_t pathID, ClassIDType& classID, LocalSerializedObjectIdentifier& scriptReference,
                                    MemLabelId& label) const
{
    const ObjectEntry* entry = FindObject(pathID);
    if (entry == nullptr)
        return false;
    classID = entry->second.classID;
    const LocalSerializedObjectIdentifier* script = GetScriptType(entry->second.scriptTypeIndex);
    scriptReference.localSerializedFileIndex = script ? script->localSerializedFileIndex : -1;
    scriptReference.localIdentifierInFile = script ? script->localIdentifierInFile : 0;
    label = m_MemLabel;
    return true;
}

void SerializedFile::ReadObject(std::int64_t, ObjectCreationMode, bool, const TypeTree**, bool* didSafeRead, Object&)
{
    if (didSafeRead != nullptr)
        *didSafeRead = false;
}

void SerializedFile::AddExternalRef(const FileIdentifier& identifier)
{
    m_Externals.push_back(identifier);
}

ClassIDType SerializedFile::RemapClassIDToNewClassID(ClassIDType classID)
{
    switch (classID)
    {
        case 241: return 240;
        case 243: return 273;
        case 245: return 272;
        case 1012: return 1011;
        default: return classID;
    }
}

ClassIDType SerializedFile::RemapMonoBehaviourToBuiltinClassID(const FileIdentifier& external, std::int64_t localFileID)
{
    const NorvoGUID builtinResourcesGUID(0, 0, 14, 0);
    if (localFileID == 12000 && (external.pathName == "library/norvo default resources" || external.guid == builtinResourcesGUID))
        return 218;
    return kUndefinedClassID;
}
