#pragma once
// Records whose install into the player's start-up is under way in another
// change: a hook slot or setter by its map name ("gXHooks"), or one field of
// it ("gXHooks.field"). The start-up check and scripts/check-hook-map.sh take
// them empty or filled, and the map marks them "pending"; an entry goes once
// its install has landed and the map names its installer. None is pending.

#include <array>

namespace startupprobe
{
    inline constexpr std::array<const char*, 0> kPendingInstalls{};
}
