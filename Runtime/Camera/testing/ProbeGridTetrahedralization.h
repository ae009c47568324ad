#pragma once
// Test-only producer of light-probe cells: a grid of probes whose cubes are
// split into six tetrahedra each along the main diagonal, with face
// neighbours and inverse edge matrices, plus one outer cell per hull
// triangle. Hull rays point away from the grid's centre, so the outer cells
// are cones from the centre; their polynomial rows come from the condition
// that p lies in the plane of the hull triangle moved out to t.
#include "Runtime/Camera/LightProbes.h"
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace probetest
{
inline Vector3f Position(const LightProbes::LightProbeData& data, int index) { return data.m_Positions[index]; }

// Inverse of the matrix with columns a, b, c, into the 3x3 part of m.
inline void SetInverseColumns(Matrix3x4f& m, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    const Vector3f r0 = Cross(b, c), r1 = Cross(c, a), r2 = Cross(a, b);
    const float inverseDeterminant = 1.0F / Dot(a, r0);
    const Vector3f rows[3] = {r0 * inverseDeterminant, r1 * inverseDeterminant, r2 * inverseDeterminant};
    for (int row = 0; row < 3; ++row)
    {
        m.Get(row, 0) = rows[row].x;
        m.Get(row, 1) = rows[row].y;
        m.Get(row, 2) = rows[row].z;
        m.Get(row, 3) = 0.0F;
    }
}

// Rows (a, b, c) of the outer cell's hull polynomial; monic cubic
// (indices[3] = -1) unless its t^3 term vanishes (quadratic, -2).
inline void SetOuterCellRows(Tetrahedron& cell, const Vector3f p[3], const Vector3f r[3])
{
    const Vector3f e1 = p[1] - p[0], e2 = p[2] - p[0];
    const Vector3f f1 = r[1] - r[0], f2 = r[2] - r[0];
    const Vector3f c0 = Cross(e2, e1);
    const Vector3f c1 = Cross(e2, f1) + Cross(f2, e1);
    const Vector3f c2 = Cross(f2, f1);
    // (p - P0 - t R0) . (c0 + t c1 + t^2 c2) = 0, by powers of t.
    const float cubic = -Dot(r[0], c2);
    const Vector3f linear[3] = {c2, c1, c0};
    const float constant[3] = {-Dot(p[0], c2) - Dot(r[0], c1), -Dot(p[0], c1) - Dot(r[0], c0), -Dot(p[0], c0)};
    const bool isCubic = std::fabs(cubic) > 1e-6F * std::max(1.0F, SqrMagnitude(c0));
    const float scale = isCubic ? 1.0F / cubic : 1.0F;
    for (int row = 0; row < 3; ++row)
    {
        cell.matrix.Get(row, 0) = linear[row].x * scale;
        cell.matrix.Get(row, 1) = linear[row].y * scale;
        cell.matrix.Get(row, 2) = linear[row].z * scale;
        cell.matrix.Get(row, 3) = constant[row] * scale;
    }
    cell.indices[3] = isCubic ? -1 : -2;
}

inline LightProbes::LightProbeData MakeGrid(int nx, int ny, int nz, float spacing = 1.0F)
{
    LightProbes::LightProbeData data;
    auto index = [&](int i, int j, int k) { return i + nx * (j + ny * k); };
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                data.m_Positions.push_back(Vector3f(float(i), float(j), float(k)) * spacing);

    std::vector<Tetrahedron> cells;
    const int axisOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (int k = 0; k + 1 < nz; ++k)
        for (int j = 0; j + 1 < ny; ++j)
            for (int i = 0; i + 1 < nx; ++i)
                for (const int* order : axisOrders)
                {
                    int corner[3] = {i, j, k};
                    Tetrahedron cell = {};
                    cell.indices[0] = index(corner[0], corner[1], corner[2]);
                    for (int step = 0; step < 3; ++step)
                    {
                        ++corner[order[step]];
                        cell.indices[step + 1] = index(corner[0], corner[1], corner[2]);
                    }
                    const Vector3f p3 = Position(data, cell.indices[3]);
                    SetInverseColumns(cell.matrix, Position(data, cell.indices[0]) - p3,
                                      Position(data, cell.indices[1]) - p3, Position(data, cell.indices[2]) - p3);
                    std::fill(cell.neighbors, cell.neighbors + 4, -1);
                    cells.push_back(cell);
                }

    // Inner faces pair up; the rest are hull triangles.
    std::map<std::array<int, 3>, std::pair<int, int>> openFaces;
    const size_t innerCount = cells.size();
    for (size_t c = 0; c < innerCount; ++c)
        for (int opposite = 0; opposite < 4; ++opposite)
        {
            std::array<int, 3> face;
            for (int i = 0, n = 0; i < 4; ++i)
                if (i != opposite)
                    face[n++] = cells[c].indices[i];
            std::sort(face.begin(), face.end());
            auto found = openFaces.find(face);
            if (found == openFaces.end())
                openFaces[face] = std::make_pair(int(c), opposite);
            else
            {
                cells[c].neighbors[opposite] = found->second.first;
                cells[found->second.first].neighbors[found->second.second] = int(c);
                openFaces.erase(found);
            }
        }

    Vector3f centre(0.5F * (nx - 1) * spacing, 0.5F * (ny - 1) * spacing, 0.5F * (nz - 1) * spacing);
    std::vector<Vector3f> rays(data.m_Positions.size(), Vector3f(0.0F, 0.0F, 0.0F));
    std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> hullEdges;
    for (const auto& face : openFaces)
    {
        const int inner = face.second.first;
        const int opposite = face.second.second;
        int corners[3];
        for (int i = 0, n = 0; i < 4; ++i)
            if (i != opposite)
                corners[n++] = cells[inner].indices[i];
        const Vector3f a = Position(data, corners[0]);
        const Vector3f away = a - Position(data, cells[inner].indices[opposite]);
        if (Dot(Cross(Position(data, corners[2]) - a, Position(data, corners[1]) - a), away) < 0.0F)
            std::swap(corners[1], corners[2]);

        Tetrahedron outer = {};
        const int outerIndex = int(cells.size());
        for (int i = 0; i < 3; ++i)
        {
            outer.indices[i] = corners[i];
            rays[corners[i]] = Position(data, corners[i]) - centre;
        }
        outer.neighbors[3] = inner;
        cells[inner].neighbors[opposite] = outerIndex;
        cells.push_back(outer);
        for (int i = 0; i < 3; ++i)
        {
            const int u = corners[(i + 1) % 3], v = corners[(i + 2) % 3];
            hullEdges[std::make_pair(std::min(u, v), std::max(u, v))].push_back(std::make_pair(outerIndex, i));
        }
    }
    for (const auto& edge : hullEdges)
    {
        const std::pair<int, int> first = edge.second[0], second = edge.second[1];
        cells[first.first].neighbors[first.second] = second.first;
        cells[second.first].neighbors[second.second] = first.first;
    }
    for (size_t c = innerCount; c < cells.size(); ++c)
    {
        const Vector3f p[3] = {Position(data, cells[c].indices[0]), Position(data, cells[c].indices[1]),
                               Position(data, cells[c].indices[2])};
        const Vector3f r[3] = {rays[cells[c].indices[0]], rays[cells[c].indices[1]], rays[cells[c].indices[2]]};
        SetOuterCellRows(cells[c], p, r);
    }
    data.m_Tetrahedralization.SetTetrahedra(cells.data(), cells.data() + cells.size());
    data.m_Tetrahedralization.SetHullRays(rays.data(), rays.data() + rays.size());
    return data;
}

// A probe whose every coefficient is value.
inline SphericalHarmonicsL2 UniformProbe(float value)
{
    SphericalHarmonicsL2 sh;
    for (float& coefficient : sh.sh)
        coefficient = value;
    return sh;
}

// Probe i: coefficient n is i + n / 100, so blends are easy to tell apart.
inline dynamic_array<SphericalHarmonicsL2> DistinctProbes(int count)
{
    dynamic_array<SphericalHarmonicsL2> probes(kMemTempAlloc);
    for (int i = 0; i < count; ++i)
    {
        SphericalHarmonicsL2 sh;
        for (int n = 0; n < 27; ++n)
            sh.sh[n] = float(i) + float(n) / 100.0F;
        probes.push_back(sh);
    }
    return probes;
}

// Every cell tried in order with the walk's weights and blend: what the walk
// must agree with, and the slow peer of the benchmark. -1 when none holds p.
inline int FindCellByScan(const LightProbes::LightProbeData& data, const Vector3f& p, Vector4f& weights)
{
    const dynamic_array<Tetrahedron>& cells = data.m_Tetrahedralization.m_Tetrahedra;
    for (size_t c = 0; c < cells.size(); ++c)
    {
        const Tetrahedron& cell = cells[c];
        float hull = 0.0F;
        if (cell.indices[3] < 0)
        {
            const Vector3f corners[3] = {data.m_Positions[cell.indices[0]], data.m_Positions[cell.indices[1]],
                                         data.m_Positions[cell.indices[2]]};
            GetBarycentricCoordinatesForOuterCell(corners, data.m_Tetrahedralization.m_HullRays, p, cell, weights, hull);
        }
        else
            GetBarycentricCoordinatesForInnerCell(data.m_Positions[cell.indices[3]], p, cell, weights);
        if (weights.x >= 0.0F && weights.y >= 0.0F && weights.z >= 0.0F && weights.w >= 0.0F)
            return int(c);
    }
    return -1;
}
}
