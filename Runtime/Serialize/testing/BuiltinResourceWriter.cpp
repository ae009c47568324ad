#include "Runtime/Serialize/testing/BuiltinResourceWriter.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/testing/ObjectFileWriter.h"
#include <vector>

namespace
{
    bool IsTableRow(const BuiltinResourceManager::TableRow* rows, size_t rowCount, std::int64_t fileID)
    {
        for (size_t i = 0; i < rowCount; ++i)
            if (rows[i].fileID == fileID)
                return true;
        return false;
    }
}

void BuiltinResourceWriter::Write(SerializedFileBuilder& builder)
{
    size_t rowCount = 0;
    const BuiltinResourceManager::TableRow* rows = BuiltinResourceManager::GetBuiltinTable(rowCount);
    std::vector<Object*> made;
    ObjectFileWriter writer(builder);
    for (const auto& mapped : m_MappedToRows)
        writer.MapToPathID(*mapped.first, mapped.second);
    for (size_t i = 0; i < rowCount; ++i)
    {
        auto bytes = m_SuppliedBytes.find(rows[i].fileID);
        if (bytes != m_SuppliedBytes.end())
        {
            builder.AddObject(rows[i].fileID, bytes->second.first, bytes->second.second.data(), bytes->second.second.size());
            continue;
        }
        auto scripted = m_ScriptObjects.find(rows[i].fileID);
        if (scripted != m_ScriptObjects.end())
        {
            const std::int16_t scriptType = std::int16_t(builder.GetScriptTypeCount());
            builder.AddScriptType(0, scripted->second.first);
            writer.AddStored(rows[i].fileID, std::int16_t(rows[i].classID), scriptType, scripted->second.second);
            continue;
        }
        auto supplied = m_Supplied.find(rows[i].fileID);
        if (supplied != m_Supplied.end())
        {
            writer.Add(rows[i].fileID, *supplied->second);
            continue;
        }
        Object* object = Object::Produce(rows[i].classID, 0, kMemBaseObject, kObjectCreationMainThread);
        if (object == nullptr)
            continue;
        object->Reset();
        object->SetName(rows[i].name);
        made.push_back(object);
        writer.Add(rows[i].fileID, *object);
    }
    // Objects outside the table, found by name through a script mapper.
    for (const auto& bytes : m_SuppliedBytes)
    {
        if (!IsTableRow(rows, rowCount, bytes.first))
            builder.AddObject(bytes.first, bytes.second.first, bytes.second.second.data(), bytes.second.second.size());
    }
    writer.Write();
    for (Object* object : made)
        DestroySingleObject(object);
}

bool BuiltinResourceWriter::WriteToFile(const std::string& path)
{
    SerializedFileBuilder builder;
    Write(builder);
    return builder.WriteToFile(path);
}
