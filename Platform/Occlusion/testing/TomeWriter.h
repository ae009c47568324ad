#pragma once
// Tests only: lays out tomes of this host's kit (see Tome.h), so tests and
// fuzz seeds can bake occlusion data without a baking tool.
#include <cstdint>
#include <vector>

namespace Umbra
{
    struct TomeContents
    {
        std::vector<int32_t> objectUserIDs;
        std::vector<int32_t> gateUserIDs;
        uint32_t clusterCount = 0;
    };

    std::vector<uint8_t> WriteTome(const TomeContents& contents);
}
