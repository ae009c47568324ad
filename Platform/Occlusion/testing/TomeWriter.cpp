/*
 * Serialises a TomeContents into the byte layout that TomeLoader reads, header words first and
 * then the IDs, each appended by Put in the host's byte order. Nothing is validated: a
 * clusterCount above Tome::kMaxClusterCount is written as given, and isValidTome then rejects the
 * result.
 */
#include "Platform/Occlusion/testing/TomeWriter.h"
#include "Platform/Occlusion/Tome.h"
#include <cstring>

namespace Umbra
{
    namespace
    {
        void Put(std::vector<uint8_t>& bytes, uint32_t word)
        {
            uint8_t raw[4];
            std::memcpy(raw, &word, 4);
            bytes.insert(bytes.end(), raw, raw + 4);
        }
    }

    std::vector<uint8_t> WriteTome(const TomeContents& contents)
    {
        const size_t size = Tome::kHeaderSize + 4 * (contents.objectUserIDs.size() + contents.gateUserIDs.size());
        std::vector<uint8_t> bytes;
        bytes.reserve(size);
        Put(bytes, Tome::kMagic);
        Put(bytes, Tome::kVersion);
        // Must equal the final length, which isValidTome compares: 2 objects and 1 gate give 24 +
        // 4 * 3 = 36.
        Put(bytes, uint32_t(size));
        Put(bytes, uint32_t(contents.objectUserIDs.size()));
        Put(bytes, contents.clusterCount);
        Put(bytes, uint32_t(contents.gateUserIDs.size()));
        for (int32_t id : contents.objectUserIDs)
            Put(bytes, uint32_t(id));
        for (int32_t id : contents.gateUserIDs)
            Put(bytes, uint32_t(id));
        return bytes;
    }
}
