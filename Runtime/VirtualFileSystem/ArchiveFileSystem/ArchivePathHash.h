#pragma once
// String keyed hash tables of the archive handlers: djb2 over the bytes, with
// "" and "<>" reserved as the tables' empty and deleted keys (neither can be
// an archive path or a redirect).
#include "Runtime/Geometry/SparseHashAllocator.h"
#include <cstddef>
#include <sparsehash/dense_hash_map>
#include <string>

struct Djb2StringHash
{
    size_t operator()(const std::string& text) const
    {
        size_t hash = 5381;
        for (unsigned char c : text)
            hash = hash * 33 + c;
        return hash;
    }
};

template<typename Value>
class ArchivePathMap
    : public google::dense_hash_map<std::string, Value, Djb2StringHash, std::equal_to<std::string>,
                                    sparsehash_stl_allocator<std::pair<const std::string, Value>, kMemFileId>>
{
public:
    ArchivePathMap()
    {
        this->set_empty_key(std::string());
        this->set_deleted_key(std::string("<>"));
    }
};
