#pragma once
// Writes live objects into a SerializedFileBuilder so that their references
// to each other become references inside the file, and references to
// objects named as living in other files become external references. Any
// other reference is written as null. For scene, asset and built-in files of
// tests, benchmarks and the sample-game tool.
#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

template<bool kSwap>
class StreamedBinaryWrite;

class ObjectFileWriter
{
public:
    // Writes a stored form field by field; its references are resolved as
    // those of the objects added.
    using StoredFormWriter = std::function<void(StreamedBinaryWrite<false>&)>;

    explicit ObjectFileWriter(SerializedFileBuilder& builder) : m_Builder(builder) {}

    // The object is written at pathID.
    void Add(std::int64_t pathID, Object& object);
    // References to the object point at pathID of the file at path (added
    // to the builder's externals unless it is one already).
    void MapToExternal(const Object& object, const std::string& path, std::int64_t pathID);

    // References to the object point at pathID of this file, for objects
    // whose stored bytes are added to the builder some other way.
    void MapToPathID(const Object& object, std::int64_t pathID);

    // A stored form of the caller's at pathID, for objects whose fields the
    // writing process cannot make (script objects); scriptTypeIndex as for
    // the builder's entries.
    void AddStored(std::int64_t pathID, std::int16_t classID, std::int16_t scriptTypeIndex, StoredFormWriter write);

    // Writes every added object into the builder, in the order added, then
    // the stored forms.
    void Write();

private:
    SerializedFileBuilder& m_Builder;
    std::vector<std::pair<std::int64_t, Object*> > m_Objects;
    struct StoredEntry
    {
        std::int64_t pathID;
        std::int16_t classID;
        std::int16_t scriptTypeIndex;
        StoredFormWriter write;
    };
    std::vector<StoredEntry> m_Stored;
    // Instance ID to (file index, path ID); index 0 is the file itself.
    std::unordered_map<int, std::pair<std::int32_t, std::int64_t>> m_References;
};
