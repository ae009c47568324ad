#include "Runtime/Serialize/testing/ObjectFileWriter.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PersistentObjectSeam.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"

namespace
{
    // Answers the writer's reference question and passes the others on.
    class WritingSeam : public PersistentObjectSeam
    {
    public:
        WritingSeam(PersistentObjectSeam* next, const std::unordered_map<int, std::pair<std::int32_t, std::int64_t> >& references)
            : m_Next(next), m_References(references)
        {
        }

        Object* ReadObject(int instanceID) override { return m_Next ? m_Next->ReadObject(instanceID) : nullptr; }
        Object* GetPartiallyLoadedObject(int instanceID) override
        {
            return m_Next ? m_Next->GetPartiallyLoadedObject(instanceID) : nullptr;
        }
        Object* PreallocateObjectThreaded(int instanceID) override
        {
            return m_Next ? m_Next->PreallocateObjectThreaded(instanceID) : nullptr;
        }
        bool IsObjectAvailable(int instanceID) override { return m_Next && m_Next->IsObjectAvailable(instanceID); }
        void InstanceIDToLocalSerializedObjectIdentifier(int instanceID, LocalSerializedObjectIdentifier& identifier) override
        {
            identifier = LocalSerializedObjectIdentifier();
            auto found = m_References.find(instanceID);
            if (found == m_References.end())
                return;
            identifier.localSerializedFileIndex = found->second.first;
            identifier.localIdentifierInFile = found->second.second;
        }
        void LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier, int& instanceID) override
        {
            if (m_Next)
                m_Next->LocalSerializedObjectIdentifierToInstanceID(identifier, instanceID);
        }
        void MakeObjectUnpersistent(int instanceID, UnpersistMode mode) override
        {
            if (m_Next)
                m_Next->MakeObjectUnpersistent(instanceID, mode);
        }

    private:
        PersistentObjectSeam* m_Next;
        const std::unordered_map<int, std::pair<std::int32_t, std::int64_t> >& m_References;
    };

    struct StoredFormAdapter
    {
        const ObjectFileWriter::StoredFormWriter& write;
        void Transfer(StreamedBinaryWrite<false>& transfer) { write(transfer); }
    };
}

void ObjectFileWriter::AddStored(std::int64_t pathID, std::int16_t classID, std::int16_t scriptTypeIndex,
                                 StoredFormWriter write)
{
    m_Stored.push_back(StoredEntry{pathID, classID, scriptTypeIndex, std::move(write)});
}

void ObjectFileWriter::Add(std::int64_t pathID, Object& object)
{
    m_Objects.emplace_back(pathID, &object);
    m_References[object.GetInstanceID()] = std::make_pair(0, pathID);
}

void ObjectFileWriter::MapToPathID(const Object& object, std::int64_t pathID)
{
    m_References[object.GetInstanceID()] = std::make_pair(0, pathID);
}

void ObjectFileWriter::MapToExternal(const Object& object, const std::string& path, std::int64_t pathID)
{
    // The builder may hold externals of its own already: the file's index
    // is its place among all of them.
    const std::vector<SerializedFileBuilder::ExternalEntry>& externals = m_Builder.GetExternals();
    std::int32_t fileIndex = 0;
    for (size_t i = 0; i < externals.size() && fileIndex == 0; ++i)
    {
        if (externals[i].identifier.pathName == path)
            fileIndex = std::int32_t(i + 1);
    }
    if (fileIndex == 0)
    {
        m_Builder.AddExternal(path);
        fileIndex = std::int32_t(m_Builder.GetExternals().size());
    }
    m_References[object.GetInstanceID()] = std::make_pair(fileIndex, pathID);
}

void ObjectFileWriter::Write()
{
    PersistentObjectSeam* previous = GetPersistentObjectSeam();
    WritingSeam seam(previous, m_References);
    SetPersistentObjectSeam(&seam);
    for (const auto& entry : m_Objects)
        m_Builder.AddObject(entry.first, *entry.second);
    for (const StoredEntry& entry : m_Stored)
    {
        StoredFormAdapter adapter{entry.write};
        const dynamic_array<std::uint8_t> bytes = WriteStoredForm<false>(adapter, kInstrFileReferences);
        m_Builder.AddObject(entry.pathID, entry.classID, bytes.data(), bytes.size()).scriptTypeIndex = entry.scriptTypeIndex;
    }
    SetPersistentObjectSeam(previous);
}
