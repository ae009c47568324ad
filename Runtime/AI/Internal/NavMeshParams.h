#pragma once
// The bake parameters a navigation data set was built with; every set loaded
// into the one live mesh must share them.
#include "Runtime/Serialize/SerializeUtility.h"

struct NavMeshParams
{
    float tileSize = 0.0F;
    float walkableHeight = 0.0F;
    float walkableRadius = 0.0F;
    float walkableClimb = 0.0F;
    float cellSize = 0.0F;

    DECLARE_SERIALIZE_NO_PPTR(NavMeshParams)
};

template<class TransferFunction>
void NavMeshParams::Transfer(TransferFunction& transfer)
{
    TRANSFER(tileSize);
    TRANSFER(walkableHeight);
    TRANSFER(walkableRadius);
    TRANSFER(walkableClimb);
    TRANSFER(cellSize);
}

// Whether tiles of b fit a mesh built with a: the four agent and tile values
// within 1e-5 (cellSize does not matter); a NaN never matches.
bool CompareNavMeshParams(const NavMeshParams& a, const NavMeshParams& b);
