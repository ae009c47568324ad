#pragma once
// The probe positions of a probe set: x, y, z, w as f32 each (w = 0 for
// positions made from three-component vectors). Stored as an i32 count
// and the positions.
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace Geo { class IGeoStream; }
struct Vector3f;

class ProbeSetPositions
{
public:
    struct Position
    {
        float x, y, z, w;
    };

    static ProbeSetPositions* Create();
    static ProbeSetPositions* Create(int count, const Vector3f* positions);
    // Null does nothing.
    static void Release(ProbeSetPositions* positions);

    // A negative count, or more positions than the stream holds, fails and
    // leaves the list untouched.
    bool Load(Geo::IGeoStream& stream);
    bool Save(Geo::IGeoStream& stream) const;
    // Over count × 16 bytes with both seeds 0.
    Hash128 GetHash() const;

    dynamic_array<Position> positions{kMemDynamicArray};

private:
    ProbeSetPositions() = default;
    ~ProbeSetPositions() = default;
};
