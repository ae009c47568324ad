/*
 * Gives math::_float4 a Transfer that copies the vector into four floats, visits them by name and,
 * on reading, builds the vector again.
 */
#pragma once
// A SIMD float vector is transferred as its four lanes x, y, z, w.
#include "Runtime/Math/Simd/VectorTypes.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include <cstring>

template<>
class SerializeTraits<math::_float4> : public SerializeTraitsBase<math::_float4>
{
public:
    static const char* GetTypeString() { return "float4"; }
    static bool MightContainPPtr() { return false; }
    static bool AllowTransferOptimization() { return true; }

    template<class TransferFunction>
    static void Transfer(math::_float4& data, TransferFunction& transfer)
    {
        float lanes[4];
        // The lanes start with the current values, so a lane that a reader does not fill keeps
        // what data held.
        memcpy(lanes, &data, sizeof(lanes));
        transfer.Transfer(lanes[0], "x");
        transfer.Transfer(lanes[1], "y");
        transfer.Transfer(lanes[2], "z");
        transfer.Transfer(lanes[3], "w");
        if (transfer.IsReading())
            data = math::_float4(lanes[0], lanes[1], lanes[2], lanes[3]);
    }
};
