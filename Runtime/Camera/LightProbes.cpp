/*
 * Finds the light probes around a point and blends their spherical harmonics. A lookup walks from
 * a hinted cell to its neighbours until the point's weights are non-negative, then sums the
 * weighted probes of that cell, baked plus scaled realtime. Inner cells are tetrahedra; outer
 * cells are hull triangles extended along rays. The walk indexes its arrays unchecked, so loading
 * and replacing the data both validate the cells first. Probe sets are found separately, through
 * sorted hash maps that give offsets into the coefficients or positions.
 */
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Graphics/LightProbeUtils.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/Hash128Serialization.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cmath>

namespace
{
    ProfilerInformation gGetInterpolatedLightProbe("GetInterpolatedLightProbe", kGroupLighting);

    bool IsInRange(int64_t value, int64_t count) { return value >= 0 && value < count; }

    // Treats the point as having a fourth component of 1, so the last column is added as a
    // constant.
    float RowDot(const Matrix3x4f& m, int row, const Vector3f& p)
    {
        return m.Get(row, 0) * p.x + m.Get(row, 1) * p.y + m.Get(row, 2) * p.z + m.Get(row, 3);
    }

    // The largest real root of t^3 + a t^2 + b t + c.
    double SolveMonicCubic(double a, double b, double c)
    {
        // Substituting t = y - s removes the squared term and leaves y^3 + 3h y + 2g = 0; the sign
        // of d then tells the one-root case from the three-root case.
        const double s = a / 3.0;
        const double h = b / 3.0 - s * s;
        const double g = c / 2.0 + s * s * s - s * b / 2.0;
        const double d = g * g + h * h * h;
        if (d >= 0.0)
        {
            // For t^3 - 8: s and h are 0, g is -4 and d is 16, so u is 8, k is 2 and the root is
            // 2.
            const double u = std::sqrt(d) - g;
            // pow gives no real result for a negative base with a fractional exponent, so the sign
            // is taken out first.
            const double k = u > 0.0 ? std::pow(u, 1.0 / 3.0) : -std::pow(-u, 1.0 / 3.0);
            return k - h / k - s;
        }
        // Three real roots: d below zero implies h below zero, so the square root is real. For
        // roots 1, 2 and 3, s is -2, g is 0 and theta is 90 degrees; 1.1547 times cos 30 degrees
        // gives 1, and subtracting s gives 3.
        const double r = std::sqrt(-h * h * h);
        const double theta = std::acos(-g / r);
        const double k = std::pow(r, 1.0 / 3.0);
        return (k - h / k) * std::cos(theta / 3.0) - s;
    }

    // Falls back to the linear equation when a is almost zero, and returns 0 when b is too or when
    // there is no real root. Otherwise it takes the root with the positive square root: 1, -3, 2
    // gives 2.
    float SolveQuadratic(float a, float b, float c)
    {
        if (std::fabs(a) < 0.00001F)
            return std::fabs(b) > 0.00001F ? -c / b : 0.0F;
        const float d = b * b - 4.0F * a * c;
        if (d < 0.0F)
            return 0.0F;
        return (std::sqrt(d) - b) * (0.5F / a);
    }

    // The GI settings' indirect scale; 1 while no scene has lightmap settings.
    float CurrentRealtimeWeight()
    {
        const LightmapSettings* settings = GetLightmapSettingsPtr();
        return settings != nullptr ? settings->GetGISettings().m_IndirectOutputScale : 1.0F;
    }

    // A weight that is not a number counts as negative.
    bool IsNonNegative(float w) { return w >= 0.0F; }
}

template<class TransferFunction>
void LightProbes::LightProbeData::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Tetrahedralization);
    TRANSFER(m_ProbeSets);
    TRANSFER(m_Positions);
    TRANSFER(m_NonTetrahedralizedProbeSetIndexMap);
}

template<class TransferFunction>
void LightProbes::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Data);
    TRANSFER(m_BakedCoefficients);
    // Stored indices come from outside and are later used without range checks, so they are
    // checked once, as soon as they are read.
    if (transfer.IsReading())
        ValidateCells();
}

IMPLEMENT_OBJECT_SERIALIZE(LightProbes)

LightProbes::LightProbes(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

LightProbes::~LightProbes() = default;

// Leaves the output untouched when the index is out of range, so callers must look at the result
// first.
bool LightProbes::LightProbeData::GetPosition(unsigned index, Vector3f* position) const
{
    if (index >= m_Positions.size())
        return false;
    *position = m_Positions[index];
    return true;
}

void LightProbes::LightProbeData::Clear()
{
    m_Tetrahedralization.Clear();
    m_ProbeSets.clear_and_free();
    m_Positions.clear_and_free();
}

// A negative fourth index marks an outer cell, which has three corners. Its neighbours must still
// all be valid, the fourth included, because the walk follows that one when the point lies on the
// inner side of the hull triangle.
bool LightProbes::LightProbeData::AreCellsValid() const
{
    const dynamic_array<Tetrahedron>& cells = m_Tetrahedralization.m_Tetrahedra;
    const int64_t cellCount = int64_t(cells.size());
    const int64_t probeCount = int64_t(m_Positions.size());
    const int64_t rayCount = int64_t(m_Tetrahedralization.m_HullRays.size());
    for (const Tetrahedron& cell : cells)
    {
        const bool outer = cell.indices[3] < 0;
        for (int i = 0; i < 4; ++i)
        {
            if (!IsInRange(cell.neighbors[i], cellCount))
                return false;
            if (i == 3 && outer)
                continue;
            if (!IsInRange(cell.indices[i], probeCount))
                return false;
            // Outer cells use the same index for the corner's position and for its hull ray, so it
            // has to fit both arrays.
            if (outer && !IsInRange(cell.indices[i], rayCount))
                return false;
        }
    }
    return true;
}

// The hint is both input and output: it names the starting cell, with an out-of-range value
// replaced by 0, and is moved along with the walk. A hint near the position keeps the walk short.
// The hull parameter is written just by outer cells, and without cells the weights are left as
// they were. The cells must have passed AreCellsValid.
void LightProbes::LightProbeData::GetLightProbeInterpolationWeights(const Vector3f& position, int& tetrahedronHint,
                                                                     Vector4f& weights, float& hullParameter,
                                                                     int& steps) const
{
    const dynamic_array<Tetrahedron>& cells = m_Tetrahedralization.m_Tetrahedra;
    const int cellCount = int(cells.size());
    if (tetrahedronHint < 0 || tetrahedronHint >= cellCount)
        tetrahedronHint = 0;
    steps = 0;
    if (cellCount == 0)
        return;

    int previous = -1;
    int beforePrevious = -1;
    // The step limit ends the walk even if it runs in a longer circle.
    while (steps < cellCount)
    {
        const int current = tetrahedronHint;
        const Tetrahedron& cell = cells[current];
        if (cell.indices[3] < 0)
        {
            const Vector3f corners[3] = {m_Positions[cell.indices[0]], m_Positions[cell.indices[1]],
                                         m_Positions[cell.indices[2]]};
            GetBarycentricCoordinatesForOuterCell(corners, m_Tetrahedralization.m_HullRays, position, cell, weights,
                                                  hullParameter);
        }
        else
            GetBarycentricCoordinatesForInnerCell(m_Positions[cell.indices[3]], position, cell, weights);

        if (IsNonNegative(weights.x) && IsNonNegative(weights.y) && IsNonNegative(weights.z) && IsNonNegative(weights.w))
            return;
        // Stops a walk that bounces between two cells. After visiting 5, 8 and 5 again, the
        // current cell equals the one before the previous, and the walk settles for 5 although a
        // weight is negative.
        if (current == beforePrevious)
            return;

        int next;
        // The walk leaves through the face opposite the corner with the smallest weight: (0.7,
        // -0.3, 0.4, 0.2) goes to neighbour 1. Comparisons are strict, so ties, and weights that
        // are not numbers, fall through to a later neighbour.
        if (weights.x < weights.y && weights.x < weights.z && weights.x < weights.w)
            next = cell.neighbors[0];
        else if (weights.y < weights.z && weights.y < weights.w)
            next = cell.neighbors[1];
        else if (weights.z < weights.w)
            next = cell.neighbors[2];
        else
            next = cell.neighbors[3];

        beforePrevious = previous;
        previous = current;
        tetrahedronHint = next;
        ++steps;
    }
}

// The matrix turns the offset from the fourth corner into the first three weights, and the fourth
// is what remains of 1. At the fourth corner itself the offset is zero and the weights are (0, 0,
// 0, 1).
void GetBarycentricCoordinatesForInnerCell(const Vector3f& p3, const Vector3f& p, const Tetrahedron& cell,
                                           Vector4f& weights)
{
    const Vector3f d = p - p3;
    const Matrix3x4f& m = cell.matrix;
    weights.x = m.Get(0, 0) * d.x + m.Get(0, 1) * d.y + m.Get(0, 2) * d.z;
    weights.y = m.Get(1, 0) * d.x + m.Get(1, 1) * d.y + m.Get(1, 2) * d.z;
    weights.z = m.Get(2, 0) * d.x + m.Get(2, 1) * d.y + m.Get(2, 2) * d.z;
    weights.w = 1.0F - weights.x - weights.y - weights.z;
}

void GetBarycentricCoordinatesForOuterCell(const Vector3f corners[3], const dynamic_array<Vector3f>& hullRays,
                                           const Vector3f& p, const Tetrahedron& cell, Vector4f& weights,
                                           float& hullParameter)
{
    const Vector3f& p0 = corners[0];
    // The sign of this triple product tells on which side of the hull triangle the point lies.
    const float side = Dot(p - p0, Cross(corners[2] - p0, corners[1] - p0));
    hullParameter = side;
    if (side < 0.0F)
    {
        // With -1 as the single lowest weight, the walk takes the fourth neighbour.
        weights = Vector4f(0.0F, 0.0F, 0.0F, -1.0F);
        return;
    }
    // The rows give the coefficients of a polynomial in t, the distance along the hull rays at
    // which the moved triangle's plane passes through the point. A fourth index of -1 selects the
    // cubic, other negative values the quadratic.
    const float a = RowDot(cell.matrix, 0, p);
    const float b = RowDot(cell.matrix, 1, p);
    const float c = RowDot(cell.matrix, 2, p);
    const float t = cell.indices[3] == -1 ? float(SolveMonicCubic(a, b, c)) : SolveQuadratic(a, b, c);
    hullParameter = t;

    // Each corner slides out along its own ray by t, and the weights are taken within that moved
    // triangle. The fourth weight stays 0, so the sign of the first three alone decides whether
    // the point belongs to this cell.
    Vector3f triangle[3];
    for (int i = 0; i < 3; ++i)
        triangle[i] = corners[i] + hullRays[cell.indices[i]] * t;
    const Vector3f w = LightProbeUtils::BarycentricCoordinates3DTriangle(triangle, p);
    weights = Vector4f(w.x, w.y, w.z, 0.0F);
}

// Adds to sh, so the caller clears it first. The realtime part is scaled before the probe's weight
// applies to the sum: baked 0.5, realtime 0.2 at scale 2 and weight 0.25 add 0.225. A probe
// without coefficients counts as zero.
void LightProbes::AddProbe(unsigned probeIndex, float weight, float realtimeWeight, SphericalHarmonicsL2& sh) const
{
    SphericalHarmonicsL2 probe;
    if (probeIndex < m_BakedCoefficients.size())
        probe = m_BakedCoefficients[probeIndex];
    else
        probe.SetZero();
    if (m_RealtimeCoefficients != nullptr && probeIndex < m_RealtimeCoefficients->size())
        probe.AddWeighted((*m_RealtimeCoefficients)[probeIndex], realtimeWeight);
    sh.AddWeighted(probe, weight);
}

void LightProbes::InterpolateLightProbeCoefficients(int cellIndex, const Vector4f& weights, float realtimeWeight,
                                                    SphericalHarmonicsL2& sh) const
{
    const Tetrahedron& cell = m_Data.m_Tetrahedralization.m_Tetrahedra[cellIndex];
    // In an outer cell the fourth index is a negative marker, not a probe, and must not be turned
    // into an unsigned index.
    const int corners = cell.indices[3] < 0 ? 3 : 4;
    const float w[4] = {weights.x, weights.y, weights.z, weights.w};
    for (int i = 0; i < corners; ++i)
        AddProbe(unsigned(cell.indices[i]), w[i], realtimeWeight, sh);
}

void LightProbes::GetInterpolatedLightProbe(const Vector3f& position, float realtimeWeight, int& tetrahedronHint,
                                            Vector4f& weights, float& hullParameter, SphericalHarmonicsL2& sh) const
{
    PROFILER_AUTO_OBJECT(gGetInterpolatedLightProbe, this);
    // Cleared before the early return, so a set without cells or positions yields zero light.
    sh.SetZero();
    if (!HasTetrahedra() || m_Data.m_Positions.empty())
    {
        tetrahedronHint = -1;
        weights = Vector4f(0.0F, 0.0F, 0.0F, 0.0F);
        return;
    }
    int steps = 0;
    m_Data.GetLightProbeInterpolationWeights(position, tetrahedronHint, weights, hullParameter, steps);
    if (tetrahedronHint >= 0 && tetrahedronHint < m_Data.GetNumTetrahedra())
        InterpolateLightProbeCoefficients(tetrahedronHint, weights, realtimeWeight, sh);
}

void LightProbes::GetInterpolatedLightProbe(const Vector3f& position, const BaseRenderer* renderer,
                                            SphericalHarmonicsL2& sh) const
{
    // The renderer's stored cell index is just a starting point; the cell found stays in this
    // local copy and is not written back.
    int hint = renderer != nullptr ? renderer->GetLightProbeIndex() : -1;
    Vector4f weights;
    float hullParameter = 0.0F;
    GetInterpolatedLightProbe(position, CurrentRealtimeWeight(), hint, weights, hullParameter, sh);
}

// Reports success for any index; one past the coefficients simply yields zero.
bool LightProbes::GetCombinedProbe(unsigned probeIndex, float realtimeWeight, SphericalHarmonicsL2& sh) const
{
    sh.SetZero();
    AddProbe(probeIndex, 1.0F, realtimeWeight, sh);
    return true;
}

void LightProbes::SetLightProbeData(const LightProbeData& data)
{
    if (&data != &m_Data)
    {
        m_Data.m_Tetrahedralization = data.m_Tetrahedralization;
        m_Data.m_ProbeSets = data.m_ProbeSets;
        m_Data.m_Positions = data.m_Positions;
        m_Data.m_NonTetrahedralizedProbeSetIndexMap = data.m_NonTetrahedralizedProbeSetIndexMap;
    }
    // The resize leaves new entries undefined, so they are zeroed right away. Replacing the probe
    // data therefore drops the baked light, and callers set the coefficients afterwards.
    m_BakedCoefficients.resize_uninitialized(m_Data.m_Positions.size());
    ZeroBakedCoefficients();
    // Realtime coefficients sized for the old probe count no longer fit.
    if (m_RealtimeCoefficients != nullptr && m_RealtimeCoefficients->size() != m_Data.m_Positions.size())
        m_RealtimeCoefficients = nullptr;
    ValidateCells();
}

void LightProbes::ValidateCells()
{
    if (m_Data.AreCellsValid())
        return;
    ErrorStringObject(Format("The light probes '%s' hold cells that name missing probes, hull rays or neighbours; "
                             "they interpolate to zero.", GetName()).c_str(), this);
    // Just the cells are dropped; positions, probe sets and coefficients remain, so reading a
    // single probe by index still works.
    m_Data.m_Tetrahedralization.Clear();
}

void LightProbes::ZeroBakedCoefficients()
{
    for (SphericalHarmonicsL2& probe : m_BakedCoefficients)
        probe.SetZero();
}

// The count is not compared with the number of positions, since AddProbe treats a probe past the
// end as zero.
void LightProbes::SetBakedCoefficients(const SphericalHarmonicsL2* coefficients, size_t count)
{
    m_BakedCoefficients.assign(coefficients, coefficients + count);
}

void LightProbes::SetBakedCoefficients(const dynamic_array<SphericalHarmonicsL1>& coefficients)
{
    m_BakedCoefficients.resize_uninitialized(coefficients.size());
    for (size_t i = 0; i < coefficients.size(); ++i)
        m_BakedCoefficients[i].Expand(coefficients[i]);
}

// Keeps the pointer and not a copy, so the array must outlive its use here. Null removes it; an
// array whose size differs from the probe count is ignored, and the earlier one stays in place.
void LightProbes::SetRealtimeCoefficients(const dynamic_array<SphericalHarmonicsL1>* coefficients)
{
    if (coefficients == nullptr)
        m_RealtimeCoefficients = nullptr;
    else if (coefficients->size() == m_Data.m_Positions.size())
        m_RealtimeCoefficients = coefficients;
}

void LightProbes::SetPendingData(const dynamic_array<ProbeSetIndex>& probeSets)
{
    m_PendingProbeSets.clear();
    PendingProbeSetMap::container_type& entries = m_PendingProbeSets.get_vector();
    for (const ProbeSetIndex& set : probeSets)
        entries.push_back(std::make_pair(set.m_Hash, set));
    // The entries were appended straight to the map's vector, so they must be sorted before
    // lower_bound can search them. The stable sort keeps equal hashes in input order, which means
    // a lookup finds the first one given.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const std::pair<Hash128, ProbeSetIndex>& a, const std::pair<Hash128, ProbeSetIndex>& b) {
                         return a.first < b.first;
                     });
}

int LightProbes::GetPendingCoefficientsOffset(const PendingProbeSetMap& map, const Hash128& hash)
{
    PendingProbeSetMap::const_iterator found = map.lower_bound(hash);
    // lower_bound returns the first entry not below the hash, which may belong to another hash,
    // hence the comparison.
    if (found == map.end() || !(found->first == hash))
        return -1;
    const ProbeSetIndex& set = found->second;
    return set.m_Offset >= 0 && set.m_Size >= 0 ? set.m_Offset : -1;
}

std::pair<int, int> LightProbes::GetNonTetrahedralizedProbeSetIndexOffsetAndSize(const Hash128& hash) const
{
    const ProbeSetIndexMap& map = m_Data.m_NonTetrahedralizedProbeSetIndexMap;
    ProbeSetIndexMap::const_iterator found = map.lower_bound(hash);
    if (found == map.end() || !(found->first == hash) || !IsInRange(found->second, int64_t(m_Data.m_ProbeSets.size())))
        return std::make_pair(-1, 0);
    const ProbeSetIndex& set = m_Data.m_ProbeSets[found->second];
    // Summed in 64 bits so that large stored values cannot overflow. With 10 positions, offset 8
    // and size 2 pass, while size 3 reaches 11 and gives (-1, 0).
    if (set.m_Offset < 0 || set.m_Size < 0 || int64_t(set.m_Offset) + int64_t(set.m_Size) > int64_t(m_Data.m_Positions.size()))
        return std::make_pair(-1, 0);
    return std::make_pair(set.m_Offset, set.m_Size);
}

// Null while there are no lightmap settings, so callers have to check.
LightProbes* GetLightProbes()
{
    LightmapSettings* settings = GetLightmapSettingsPtr();
    return settings != nullptr ? settings->GetLightProbes() : nullptr;
}

void LightProbes::RegisterClass() { RegisterObjectClass<LightProbes>(kClassConcrete); }

NORVO_DEFINE_CLASS_REGISTRATION(LightProbes)
