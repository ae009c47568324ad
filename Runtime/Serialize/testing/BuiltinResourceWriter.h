#pragma once
// Writes a built-in resource file: one object at each file ID of the
// built-in table, of the row's class and named after the row, unless the
// caller supplies its own object for that file ID. Used by tests and by the
// sample-game tool; later subsystems supply their real built-ins here.
#include "Runtime/Serialize/testing/ObjectFileWriter.h"
#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class BuiltinResourceWriter
{
public:
    // The object written at fileID instead of a default one; it is not
    // owned and must outlive Write.
    void SetObject(std::int64_t fileID, Object& object) { m_Supplied[fileID] = &object; }
    // Stored bytes (the class's streamed form) written at fileID instead,
    // for objects whose own writer leaves load-time data out. A file ID
    // outside the table adds the object besides the rows (a shader a game
    // finds by name through its script mapper).
    void SetObjectBytes(std::int64_t fileID, std::int16_t classID, std::vector<std::uint8_t> bytes)
    {
        m_SuppliedBytes[fileID] = std::make_pair(classID, std::move(bytes));
    }

    // A script object written at fileID from the caller's stored form,
    // bound to the script asset at scriptFileID; references in it to the
    // objects written point at their rows.
    void SetScriptObject(std::int64_t fileID, std::int64_t scriptFileID, ObjectFileWriter::StoredFormWriter write)
    {
        m_ScriptObjects[fileID] = std::make_pair(scriptFileID, std::move(write));
    }

    // References to the object, from the objects written, point at the row
    // at fileID: a stand-in for a row supplied as stored bytes.
    void MapObjectToRow(const Object& object, std::int64_t fileID) { m_MappedToRows.emplace_back(&object, fileID); }

    // Adds every row's object to the builder. Rows whose class cannot be
    // made are left out.
    void Write(SerializedFileBuilder& builder);
    bool WriteToFile(const std::string& path);

private:
    std::map<std::int64_t, Object*> m_Supplied;
    std::vector<std::pair<const Object*, std::int64_t> > m_MappedToRows;
    std::map<std::int64_t, std::pair<std::int16_t, std::vector<std::uint8_t> > > m_SuppliedBytes;
    std::map<std::int64_t, std::pair<std::int64_t, ObjectFileWriter::StoredFormWriter> > m_ScriptObjects;
};
