#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
    const std::uint32_t kHeaderSize = 20;

    // Appends values in one byte order; alignment counts from a base offset.
    class ByteWriter
    {
    public:
        ByteWriter(dynamic_array<std::uint8_t>& bytes, bool bigEndian) : m_Bytes(bytes), m_BigEndian(bigEndian) {}

        template<class T>
        void Write(T value)
        {
            std::uint8_t raw[sizeof(T)];
            std::memcpy(raw, &value, sizeof(T));
            if (m_BigEndian)
                std::reverse(raw, raw + sizeof(T));
            m_Bytes.insert(m_Bytes.end(), raw, raw + sizeof(T));
        }

        void WriteBigEndian32(std::uint32_t value)
        {
            const std::uint8_t raw[4] = {std::uint8_t(value >> 24), std::uint8_t(value >> 16), std::uint8_t(value >> 8),
                                         std::uint8_t(value)};
            m_Bytes.insert(m_Bytes.end(), raw, raw + 4);
        }

        void WriteText(const std::string& text)
        {
            const std::uint8_t* raw = reinterpret_cast<const std::uint8_t*>(text.c_str());
            m_Bytes.insert(m_Bytes.end(), raw, raw + text.size() + 1);
        }

        void WriteBytes(const std::uint8_t* data, size_t size) { m_Bytes.insert(m_Bytes.end(), data, data + size); }

        void WriteWords(const std::uint32_t (&words)[4])
        {
            for (std::uint32_t word : words)
                Write(word);
        }

        void AlignFrom(size_t base, size_t alignment)
        {
            while ((m_Bytes.size() - base) % alignment != 0)
                m_Bytes.push_back(0);
        }

        size_t Size() const { return m_Bytes.size(); }

    private:
        dynamic_array<std::uint8_t>& m_Bytes;
        bool m_BigEndian;
    };

    bool IsBinaryTypeTreeForm(int version)
    {
        return version == 10 || version >= 12;
    }

    // The old nested form: each node followed by its children.
    void WriteRecursiveNode(ByteWriter& out, const TypeTreeIterator& node, int version)
    {
        out.WriteText(node.Type().c_str());
        out.WriteText(node.Name().c_str());
        out.Write(std::int32_t(node->m_ByteSize));
        if (version == 2)
            out.Write(std::int32_t(0));
        if (version != 3)
            out.Write(std::int32_t(node->m_Index));
        out.Write(std::int32_t(node->m_IsArray));
        out.Write(std::int32_t(node->m_Version));
        if (version != 3)
            out.Write(std::uint32_t(node->m_MetaFlag));
        out.Write(std::int32_t(GetTypeChildrenCount(node)));
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
            WriteRecursiveNode(out, child, version);
    }

    void WriteTree(ByteWriter& out, dynamic_array<std::uint8_t>& bytes, const std::optional<TypeTree>& tree, int version,
                   bool bigEndian)
    {
        TypeTree bare;
        const TypeTree& written = tree ? *tree : bare;
        if (IsBinaryTypeTreeForm(version))
            written.BlobWrite(bytes, bigEndian);
        else
            WriteRecursiveNode(out, written.Root(), version);
    }

    std::uint32_t AlignUp(std::uint64_t value, std::uint32_t alignment)
    {
        return std::uint32_t((value + alignment - 1) / alignment * alignment);
    }

    bool SwapNode(const TypeTreeIterator& node, std::uint8_t* data, size_t size, size_t& position)
    {
        if (node->m_IsArray != 0)
        {
            const TypeTreeIterator sizeNode = node.Children();
            const TypeTreeIterator element = sizeNode.IsNull() ? TypeTreeIterator() : sizeNode.Next();
            if (element.IsNull() || position + 4 > size)
                return false;
            std::int32_t count;
            std::memcpy(&count, data + position, 4);
            std::reverse(data + position, data + position + 4);
            position += 4;
            for (std::int32_t i = 0; i < count; ++i)
                if (!SwapNode(element, data, size, position))
                    return false;
        }
        else if (node.Children().IsNull())
        {
            const std::int32_t byteSize = node->m_ByteSize;
            if (byteSize < 0 || position + size_t(byteSize) > size)
                return false;
            if (byteSize == 2 || byteSize == 4 || byteSize == 8)
                std::reverse(data + position, data + position + byteSize);
            position += size_t(byteSize);
        }
        else
        {
            for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
                if (!SwapNode(child, data, size, position))
                    return false;
        }
        if ((node->m_MetaFlag & kMetaAlignAfter) != 0)
            position = (position + 3) & ~size_t(3);
        return true;
    }
}

bool SwapStreamedBytesByTypeTree(const TypeTreeIterator& root, std::uint8_t* data, size_t size)
{
    size_t position = 0;
    return SwapNode(root, data, size, position);
}

SerializedFileBuilder::TypeEntry& SerializedFileBuilder::AddType(std::int32_t typeID)
{
    m_Types.emplace_back();
    m_Types.back().typeID = typeID;
    return m_Types.back();
}

SerializedFileBuilder::TypeEntry* SerializedFileBuilder::FindType(std::int32_t typeID)
{
    for (TypeEntry& type : m_Types)
        if (type.typeID == typeID)
            return &type;
    return nullptr;
}

SerializedFileBuilder::ObjectEntry& SerializedFileBuilder::AddObject(std::int64_t pathID, std::int16_t classID,
                                                                     const std::uint8_t* data, size_t size)
{
    m_Objects.emplace_back();
    ObjectEntry& entry = m_Objects.back();
    entry.pathID = pathID;
    entry.classID = classID;
    entry.typeID = classID;
    entry.data.assign(data, data + size);
    return entry;
}

SerializedFileBuilder::ObjectEntry& SerializedFileBuilder::AddObject(std::int64_t pathID, Object& object,
                                                                     TransferInstructionFlags flags)
{
    dynamic_array<std::uint8_t> data(kMemTempAlloc);
    WriteObjectToVector(object, &data, flags | kInstrFileReferences);
    const std::int32_t classID = object.GetClassIDVirtualInternal();

    TypeTree tree;
    if (bigEndian || typeTrees)
        GenerateTypeTree(object, &tree, flags | kInstrFileReferences);
    if (bigEndian)
        SwapStreamedBytesByTypeTree(tree.Root(), data.data(), data.size());
    if (typeTrees)
    {
        TypeEntry* type = FindType(classID);
        if (type == nullptr)
            type = &AddType(classID);
        if (!type->tree)
            type->tree = tree;
    }
    return AddObject(pathID, std::int16_t(classID), data.data(), data.size());
}

void SerializedFileBuilder::AddScriptType(std::int32_t fileIndex, std::int64_t localID)
{
    m_ScriptTypes.push_back(ScriptTypeEntry{fileIndex, localID});
}

void SerializedFileBuilder::AddExternal(const std::string& pathName, const NorvoGUID& guid, std::int32_t type,
                                        const std::string& leadingText)
{
    ExternalEntry entry;
    entry.identifier.pathName = pathName;
    entry.identifier.guid = guid;
    entry.identifier.type = type;
    entry.leadingText = leadingText;
    m_Externals.push_back(entry);
}

std::optional<std::int64_t> SerializedFileBuilder::FindRepeatedPathID() const
{
    std::vector<std::int64_t> pathIDs;
    for (const ObjectEntry& entry : m_Objects)
        pathIDs.push_back(entry.pathID);
    std::sort(pathIDs.begin(), pathIDs.end());
    const auto repeated = std::adjacent_find(pathIDs.begin(), pathIDs.end());
    if (repeated == pathIDs.end())
        return std::nullopt;
    return *repeated;
}

dynamic_array<std::uint8_t> SerializedFileBuilder::Build(Layout* layoutOut) const
{
    // A reader would take one of the two objects and lose the other.
    if (FindRepeatedPathID())
        return dynamic_array<std::uint8_t>(kMemTempAlloc);

    const int version = formatVersion;
    const bool metadataFirst = version >= 9;
    Layout layout;

    std::vector<const ObjectEntry*> objects;
    for (const ObjectEntry& entry : m_Objects)
        objects.push_back(&entry);
    std::stable_sort(objects.begin(), objects.end(),
                     [](const ObjectEntry* a, const ObjectEntry* b) { return a->pathID < b->pathID; });

    // Object data, 8-aligned, at offsets from the start of the data area.
    std::vector<std::uint32_t> dataStarts;
    std::uint64_t dataSize = 0;
    for (const ObjectEntry* entry : objects)
    {
        dataSize = AlignUp(dataSize, 8);
        dataStarts.push_back(std::uint32_t(dataSize));
        dataSize += entry->data.size();
    }

    // The metadata proper.
    dynamic_array<std::uint8_t> metadata(kMemDefault);
    ByteWriter out(metadata, bigEndian);
    // Offsets within the metadata become file offsets once it is placed.
    std::vector<std::uint32_t> entryBegin, entryEnd;
    if (version >= 7)
        out.WriteText(engineVersion);
    if (version >= 8)
        out.Write(targetPlatform);
    const bool writeTrees = typeTrees;
    if (version >= 13)
        out.Write(std::uint8_t(writeTrees ? 1 : 0));

    // Below 13 a type entry always carries its tree, so without trees the
    // table stays empty.
    const bool writeTypes = version >= 13 || writeTrees;
    out.Write(overrides.typeCount.value_or(writeTypes ? std::int32_t(m_Types.size()) : 0));
    if (writeTypes)
    {
        for (const TypeEntry& type : m_Types)
        {
            out.Write(type.typeID);
            if (version >= 13)
            {
                if (type.typeID < 0)
                    out.WriteWords(type.scriptID.hashData.u32);
                out.WriteWords(type.typeHash.hashData.u32);
            }
            if (version < 13 || writeTrees)
                WriteTree(out, metadata, type.tree, version, bigEndian);
        }
    }
    if (version >= 7 && version <= 13)
        out.Write(std::uint32_t(0));

    out.Write(overrides.objectCount.value_or(std::int32_t(objects.size())));
    const std::uint32_t dataBase = metadataFirst ? 0 : kHeaderSize;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        const ObjectEntry& entry = *objects[i];
        if (version >= 14)
            out.AlignFrom(0, 4);
        entryBegin.push_back(std::uint32_t(out.Size()));
        if (version >= 14)
            out.Write(entry.pathID);
        else
            out.Write(std::int32_t(entry.pathID));
        out.Write(entry.byteStart.value_or(dataBase + dataStarts[i]));
        out.Write(entry.byteSize.value_or(std::uint32_t(entry.data.size())));
        out.Write(entry.typeID);
        out.Write(entry.classID);
        out.Write(version >= 11 ? entry.scriptTypeIndex : std::int16_t(0));
        if (version >= 15)
            out.Write(entry.stripped);
        entryEnd.push_back(std::uint32_t(out.Size()));
    }

    if (version >= 11)
    {
        out.Write(overrides.scriptTypeCount.value_or(std::int32_t(m_ScriptTypes.size())));
        for (const ScriptTypeEntry& script : m_ScriptTypes)
        {
            out.Write(script.fileIndex);
            if (version >= 14)
            {
                out.AlignFrom(0, 4);
                out.Write(script.localID);
            }
            else
            {
                out.Write(std::int32_t(script.localID));
            }
        }
    }

    out.Write(overrides.externalCount.value_or(std::int32_t(m_Externals.size())));
    for (const ExternalEntry& external : m_Externals)
    {
        if (version >= 6)
            out.WriteText(external.leadingText);
        if (version >= 5)
        {
            out.WriteWords(external.identifier.guid.data);
            out.Write(external.identifier.type);
        }
        out.WriteText(external.identifier.pathName);
    }
    if (version >= 5)
        out.WriteText(trailingText);

    // Placement.
    dynamic_array<std::uint8_t> file(kMemDefault);
    ByteWriter header(file, true);
    const std::uint8_t endianness = overrides.endianness.value_or(bigEndian ? 1 : 0);
    std::uint32_t metadataSize, fileSize, dataOffset, metadataBegin;
    if (metadataFirst)
    {
        metadataSize = std::uint32_t(metadata.size());
        metadataBegin = kHeaderSize;
        dataOffset = AlignUp(std::uint64_t(kHeaderSize) + metadataSize, 16);
        fileSize = std::uint32_t(dataOffset + dataSize);
    }
    else
    {
        // The endianness byte opens the block at the end of the file.
        metadataSize = std::uint32_t(metadata.size() + 1);
        dataOffset = 0;
        metadataBegin = std::uint32_t(kHeaderSize + dataSize + 1);
        fileSize = std::uint32_t(kHeaderSize + dataSize + metadataSize);
    }
    header.WriteBigEndian32(overrides.metadataSize.value_or(metadataSize));
    header.WriteBigEndian32(overrides.fileSize.value_or(fileSize));
    header.WriteBigEndian32(std::uint32_t(version));
    header.WriteBigEndian32(overrides.dataOffset.value_or(dataOffset));
    header.Write(std::uint8_t(metadataFirst ? endianness : 0));
    header.WriteBytes(reinterpret_cast<const std::uint8_t*>("\0\0\0"), 3);

    auto writeObjects = [&](std::uint32_t areaStart) {
        for (size_t i = 0; i < objects.size(); ++i)
        {
            while (file.size() < areaStart + dataStarts[i])
                file.push_back(0);
            layout.objectDataBegin.push_back(std::uint32_t(file.size()));
            file.insert(file.end(), objects[i]->data.begin(), objects[i]->data.end());
        }
        while (file.size() < areaStart + dataSize)
            file.push_back(0);
    };
    if (metadataFirst)
    {
        file.insert(file.end(), metadata.begin(), metadata.end());
        while (file.size() < dataOffset)
            file.push_back(0);
        writeObjects(dataOffset);
    }
    else
    {
        writeObjects(kHeaderSize);
        file.push_back(endianness);
        file.insert(file.end(), metadata.begin(), metadata.end());
    }

    layout.metadataBegin = metadataBegin;
    layout.metadataEnd = std::uint32_t(metadataBegin + metadata.size());
    layout.dataOffset = dataOffset;
    layout.fileSize = std::uint32_t(file.size());
    for (size_t i = 0; i < entryBegin.size(); ++i)
    {
        layout.objectEntryBegin.push_back(metadataBegin + entryBegin[i]);
        layout.objectEntryEnd.push_back(metadataBegin + entryEnd[i]);
    }
    if (layoutOut != nullptr)
        *layoutOut = layout;
    return file;
}

bool SerializedFileBuilder::WriteToFile(const std::string& path, Layout* layout) const
{
    if (const std::optional<std::int64_t> repeated = FindRepeatedPathID())
    {
        std::fprintf(stderr, "%s: two objects share path ID %lld\n", path.c_str(), static_cast<long long>(*repeated));
        return false;
    }
    const dynamic_array<std::uint8_t> bytes = Build(layout);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}
