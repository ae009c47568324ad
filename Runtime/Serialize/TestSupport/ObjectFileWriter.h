#pragma once
// Writes live objects into a SerializedFileBuilder so that their references
// to each other become references inside the file, and references to
// objects named as living in other files become external references. Any
// other reference is written as null. For scene, asset and built-in files of
// tests, benchmarks and the sample-game tool.
#include "Runtime/Serialize/TestSupport/SerializedFileBuilder.h"
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class ObjectFileWriter
{
public:
    explicit ObjectFileWriter(SerializedFileBuilder& builder) : m_Builder(builder) {}

    // The object is written at pathID.
    void Add(std::int64_t pathID, Object& object);
    // References to the object point at pathID of the file at path (added
    // to the builder's externals on first use).
    void MapToExternal(const Object& object, const std::string& path, std::int64_t pathID);

    // References to the object point at pathID of this file, for objects
    // whose stored bytes are added to the builder some other way.
    void MapToPathID(const Object& object, std::int64_t pathID);

    // Writes every added object into the builder, in the order added.
    void Write();

private:
    SerializedFileBuilder& m_Builder;
    std::vector<std::pair<std::int64_t, Object*> > m_Objects;
    // Instance ID to (file index, path ID); index 0 is the file itself.
    std::unordered_map<int, std::pair<std::int32_t, std::int64_t> > m_References;
    std::vector<std::string> m_Externals;
};
