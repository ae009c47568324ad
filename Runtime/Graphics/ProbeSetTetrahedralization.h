#pragma once
// The cells of a light-probe set: inner tetrahedra and open outer cells
// beyond the hull, with one hull ray per probe index.
#include "Runtime/Math/Matrix3x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

// indices[3] >= 0: an inner cell; the matrix's 3x3 part is the inverse of the
// edge matrix (P0 - P3, P1 - P3, P2 - P3). indices[3] < 0: an outer cell over
// the hull triangle indices[0..2]; the matrix rows give the coefficients of
// its hull polynomial (monic cubic for -1, quadratic otherwise).
// neighbors[i] lies across the face opposite corner i.
struct Tetrahedron
{
    int32_t indices[4];
    int32_t neighbors[4];
    Matrix3x4f matrix;

    DECLARE_SERIALIZE_NO_PPTR(Tetrahedron)
};
static_assert(sizeof(Tetrahedron) == 80, "Tetrahedron keeps its stored size");

template<class TransferFunction>
void Tetrahedron::Transfer(TransferFunction& transfer)
{
    static const char* const kIndexNames[4] = {"indices[0]", "indices[1]", "indices[2]", "indices[3]"};
    static const char* const kNeighborNames[4] = {"neighbors[0]", "neighbors[1]", "neighbors[2]", "neighbors[3]"};
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(indices[i], kIndexNames[i]);
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(neighbors[i], kNeighborNames[i]);
    transfer.Transfer(matrix, "matrix");
}

struct ProbeSetTetrahedralization
{
    dynamic_array<Tetrahedron> m_Tetrahedra{kMemDynamicArray};
    dynamic_array<Vector3f> m_HullRays{kMemDynamicArray};

    void SetTetrahedra(const Tetrahedron* first, const Tetrahedron* end) { m_Tetrahedra.assign(first, end); }
    void SetHullRays(const Vector3f* first, const Vector3f* end) { m_HullRays.assign(first, end); }
    void Clear();
    // SpookyHash chained over the in-memory cells, then the rays; zero when
    // both are empty.
    Hash128 GetHash() const;

    DECLARE_SERIALIZE_NO_PPTR(ProbeSetTetrahedralization)
};

template<class TransferFunction>
void ProbeSetTetrahedralization::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Tetrahedra);
    TRANSFER(m_HullRays);
}
