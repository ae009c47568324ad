#pragma once
// The current scene's light probes: positions, the cells of their
// tetrahedralization (inner tetrahedra and open outer cells beyond the hull),
// one baked SH probe per position and an index of probe sets by hash. The
// one query walks from the caller's cell hint to the cell holding a point and
// blends that cell's probes with barycentric weights. The realtime GI runtime
// may attach first-order coefficients that are added on top.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Graphics/ProbeSetTetrahedralization.h"
#include "Runtime/Math/SphericalHarmonics.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/Hash128Serialization.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/Utilities/vector_map.h"
#include <cstdint>
#include <utility>

class BaseRenderer;

// Probes m_Offset to m_Offset + m_Size - 1 of the positions.
struct ProbeSetIndex
{
    Hash128 m_Hash;
    int32_t m_Offset = 0;
    int32_t m_Size = 0;

    DECLARE_SERIALIZE_NO_PPTR(ProbeSetIndex)
};
static_assert(sizeof(ProbeSetIndex) == 24, "ProbeSetIndex keeps its stored size");

template<class TransferFunction>
void ProbeSetIndex::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Hash);
    TRANSFER(m_Offset);
    TRANSFER(m_Size);
}

class LightProbes : public NamedObject
{
    DECLARE_OBJECT_CLASS(LightProbes, NamedObject, 258)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef vector_map<Hash128, int32_t> ProbeSetIndexMap;
    typedef vector_map<Hash128, ProbeSetIndex> PendingProbeSetMap;

    struct LightProbeData
    {
        ProbeSetTetrahedralization m_Tetrahedralization;
        dynamic_array<ProbeSetIndex> m_ProbeSets{kMemGI};
        dynamic_array<Vector3f> m_Positions{kMemGI};
        ProbeSetIndexMap m_NonTetrahedralizedProbeSetIndexMap;

        int GetNumProbes() const { return int(m_Positions.size()); }
        int GetNumTetrahedra() const { return int(m_Tetrahedralization.m_Tetrahedra.size()); }
        bool GetPosition(unsigned index, Vector3f* position) const;
        // The tetrahedral walk from hint; leaves the last cell in hint.
        void GetLightProbeInterpolationWeights(const Vector3f& position, int& tetrahedronHint, Vector4f& weights,
                                               float& hullParameter, int& steps) const;
        // Empties cells, rays, probe sets and positions; the map stays.
        void Clear();
        // Whether every cell names probes, rays and neighbours that exist.
        bool AreCellsValid() const;

        DECLARE_SERIALIZE_NO_PPTR(LightProbeData)
    };

    LightProbes(MemLabelId label, ObjectCreationMode mode);
    ~LightProbes() override;

    const LightProbeData& GetData() const { return m_Data; }
    int GetNumProbes() const { return m_Data.GetNumProbes(); }
    bool HasTetrahedra() const { return !m_Data.m_Tetrahedralization.m_Tetrahedra.empty(); }

    // sh is zero when there are no cells or no positions (hint -1, weights 0).
    void GetInterpolatedLightProbe(const Vector3f& position, float realtimeWeight, int& tetrahedronHint,
                                   Vector4f& weights, float& hullParameter, SphericalHarmonicsL2& sh) const;
    // The renderer's probe index as hint (taken by value), the current GI
    // settings' realtime weight.
    void GetInterpolatedLightProbe(const Vector3f& position, const BaseRenderer* renderer, SphericalHarmonicsL2& sh) const;
    // Adds the cell's blend to sh; the cell index must be valid.
    void InterpolateLightProbeCoefficients(int cell, const Vector4f& weights, float realtimeWeight,
                                           SphericalHarmonicsL2& sh) const;
    bool GetCombinedProbe(unsigned probeIndex, float realtimeWeight, SphericalHarmonicsL2& sh) const;

    // Takes a copy of every member and one zero probe per position; cells
    // that fail the checks are dropped with an error.
    void SetLightProbeData(const LightProbeData& data);
    void ZeroBakedCoefficients();
    void SetBakedCoefficients(const SphericalHarmonicsL2* coefficients, size_t count);
    void SetBakedCoefficients(const dynamic_array<SphericalHarmonicsL1>& coefficients);
    const dynamic_array<SphericalHarmonicsL2>& GetBakedCoefficients() const { return m_BakedCoefficients; }
    // Null detaches; an array whose size is not the probe count is ignored.
    void SetRealtimeCoefficients(const dynamic_array<SphericalHarmonicsL1>* coefficients);
    const dynamic_array<SphericalHarmonicsL1>* GetRealtimeCoefficients() const { return m_RealtimeCoefficients; }

    void SetPendingData(const dynamic_array<ProbeSetIndex>& probeSets);
    void ApplyFromSceneLoad() { SetPendingData(m_Data.m_ProbeSets); }
    const PendingProbeSetMap& GetPendingProbeSets() const { return m_PendingProbeSets; }
    // The set's first probe, -1 when the hash is absent or its set is bad.
    static int GetPendingCoefficientsOffset(const PendingProbeSetMap& map, const Hash128& hash);
    // (offset, size); (-1, 0) for an unknown hash or a set outside the probes.
    std::pair<int, int> GetNonTetrahedralizedProbeSetIndexOffsetAndSize(const Hash128& hash) const;

private:
    // Drops the cells (with one error) when any of them is bad.
    void ValidateCells();
    void AddProbe(unsigned probeIndex, float weight, float realtimeWeight, SphericalHarmonicsL2& sh) const;

    LightProbeData m_Data;
    PendingProbeSetMap m_PendingProbeSets;
    dynamic_array<SphericalHarmonicsL2> m_BakedCoefficients{kMemGI};
    const dynamic_array<SphericalHarmonicsL1>* m_RealtimeCoefficients = nullptr;
};

// Weights of p in an inner cell whose fourth corner is at p3.
void GetBarycentricCoordinatesForInnerCell(const Vector3f& p3, const Vector3f& p, const Tetrahedron& cell,
                                           Vector4f& weights);

// Weights (w0, w1, w2, 0) of p in the outer cell's hull triangle moved out
// to the cell's hull parameter; (0, 0, 0, -1) on the inner side of the hull.
void GetBarycentricCoordinatesForOuterCell(const Vector3f corners[3], const dynamic_array<Vector3f>& hullRays,
                                           const Vector3f& p, const Tetrahedron& cell, Vector4f& weights,
                                           float& hullParameter);

// The asset the scene's lightmap settings reference; null without them.
LightProbes* GetLightProbes();

void RegisterClass_LightProbes();
