// Detail patch meshes: every instance of one render mode in one patch,
// scattered over its cells, set on the ground and copied from its
// prototype's prepared mesh into one vertex and index buffer.
#include "Runtime/Terrain/DetailDatabase.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Terrain/PerlinNoise/PerlinNoise.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainTextures.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cmath>

namespace
{
    ProfilerInformation gBuildPatchMeshMarker("Terrain.Details.BuildPatchMesh", kGroupRender);
    const uint32_t kMeshChannels = 31;       // position, normal, colour, both uv sets
    // 159 is the 31 above plus 128 for the tangent.
    const uint32_t kBillboardChannels = 159; // and the tangent the shader spreads corners by

    // The 8 x 8 Bayer matrix plus one, transposed: entry (a, b) at 8a + b.
    const float kDither[64] = {1,  49, 13, 61, 4,  52, 16, 64, 33, 17, 45, 29, 36, 20, 48, 32, 9,  57, 5,  53, 12, 60,
                               8,  56, 41, 25, 37, 21, 44, 28, 40, 24, 3,  51, 15, 63, 2,  50, 14, 62, 35, 19, 47, 31,
                               34, 18, 46, 30, 11, 59, 7,  55, 10, 58, 6,  54, 43, 27, 39, 23, 42, 26, 38, 22};

    // Spreads the rounding of fractional counts evenly over neighbouring
    // cells; in (0, 1).
    float DitherThreshold(int x, int y)
    {
        // Maps entries 1 to 64 to 0.5 / 64 up to 63.5 / 64. The masks repeat the pattern every 8
        // cells and keep the index inside the table.
        return (kDither[(x & 7) * 8 + (y & 7)] - 0.5f) * 0.015625f;
    }

    // Truncation after adding the threshold rounds up in a matching share of cells. Coverage 3 at
    // density 0.5 gives 1.5, which becomes 2 where the threshold is above 0.5 and 1 elsewhere: 32
    // cells each way in an 8 x 8 block, so the average stays 1.5. At density 1 the count equals
    // the coverage, as the threshold stays below 1. A negative density can give a negative result.
    int InstanceCount(int coverage, float density, int x, int y)
    {
        return int(float(coverage) * density + DitherThreshold(x, y));
    }

    // Counting and filling must both use this test, or the totals would not match what is written.
    // Refusing an empty vertex list also protects the later divisions by the vertex count.
    bool TakesPart(const DetailPrototype& prototype, int mode)
    {
        return prototype.renderMode == mode && !prototype.vertices.empty();
    }

    // Limits before converting, because a blend outside 0..1 would otherwise wrap in the byte. 0.5
    // becomes int(128.0) = 128.
    uint8_t TintByte(float value)
    {
        value = std::max(value, 0.0f);
        return value > 1.0f ? uint8_t(255) : uint8_t(int(value * 255.0f + 0.5f));
    }

    // The working arrays of one build, sized once from the counted totals.
    struct PatchMeshArrays
    {
        // Tangents get no elements unless asked for, so they may be written only in billboard
        // builds.
        PatchMeshArrays(int vertexCount, int indexCount, bool tangents)
            : positions(size_t(vertexCount), kMemTempAlloc), normals(size_t(vertexCount), kMemTempAlloc),
              colors(size_t(vertexCount), kMemTempAlloc), uvs(size_t(vertexCount), kMemTempAlloc),
              terrainUvs(size_t(vertexCount), kMemTempAlloc), tangents(tangents ? size_t(vertexCount) : 0, kMemTempAlloc),
              indices(size_t(indexCount), kMemTempAlloc)
        {
        }

        dynamic_array<Vector3f> positions;
        dynamic_array<Vector3f> normals;
        dynamic_array<ColorRGBA32> colors;
        dynamic_array<Vector2f> uvs;
        // Where the instance stands on the terrain, as fractions of its width and length; the same
        // for all vertices of one instance.
        dynamic_array<Vector2f> terrainUvs;
        // Each corner's offset from the instance's base point: x sideways, y upwards, z and w
        // zero.
        dynamic_array<Vector4f> tangents;
        dynamic_array<uint16_t> indices;
    };
}

Mesh* DetailDatabase::BuildMesh(int patchX, int patchY, const Vector3f& size, int mode, float density)
{
    PROFILER_AUTO(gBuildPatchMeshMarker);
    // Must come before the patch lookup below; GenerateMesh indexes the patches without a check of
    // its own.
    if (patchX < 0 || patchY < 0 || patchX >= m_PatchCount || patchY >= m_PatchCount)
        return nullptr;
    int vertexCount = 0, indexCount = 0;
    ComputeVertexAndTriangleCount(m_Patches[size_t(patchX) + size_t(patchY) * size_t(m_PatchCount)], mode, density, vertexCount,
                                  indexCount);
    // Tested before the mesh is created, so a patch without instances of this mode costs no
    // object.
    if (vertexCount == 0 || indexCount == 0)
        return nullptr;
    Mesh* mesh = CreateObjectFromCode<Mesh>(kAwakeCreatedByCode, kMemBaseObject);
    if (mesh == nullptr)
        return nullptr;
    mesh->SetHideFlags(TerrainTextures::kHideAndDontSave);
    GenerateMesh(*mesh, patchX, patchY, size, mode, density, vertexCount, indexCount);
    return mesh;
}

void DetailDatabase::ComputeVertexAndTriangleCount(const DetailPatch& patch, int mode, float density, int& vertexCount,
                                                   int& indexCount) const
{
    vertexCount = indexCount = 0;
    const int s = m_PatchSamples;
    const size_t cells = size_t(s) * size_t(s);
    for (size_t k = 0; k < patch.layerIndices.size(); ++k)
    {
        const size_t prototypeIndex = patch.layerIndices[k];
        // Coverage may still name a prototype that has since been removed, so the index is checked
        // before use.
        if (prototypeIndex >= m_DetailPrototypes.size() || !TakesPart(m_DetailPrototypes[prototypeIndex], mode))
            continue;
        const DetailPrototype& prototype = m_DetailPrototypes[prototypeIndex];
        // Layers lie one after another, so once one reaches past the end all later ones do too.
        // With 8 samples and 100 bytes, layer 0 needs 64 and is used, layer 1 needs 128 and ends
        // the loop.
        if ((k + 1) * cells > patch.numberOfObjects.size())
            break; // a damaged patch holds fewer coverage bytes than layers
        const uint8_t* coverage = patch.numberOfObjects.data() + k * cells;
        // 64 bits because the sum is limited only afterwards: 1000 x 1000 cells of 255 make 255
        // million at density 1, and a density of 9 would already pass the 32-bit range.
        int64_t sum = 0;
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x)
                if (const int c = coverage[y * s + x])
                    sum += std::max(0, InstanceCount(c, density, x, y));
        const int v = int(prototype.vertices.size());
        // Whole instances that still fit, so earlier layers take the room first. With 4 vertices
        // each, an empty mesh has room for 65000 / 4 = 16250; after 16000 of them, 250 are left.
        const int64_t limit = (kMaxPatchVertices - vertexCount) / v;
        if (sum > limit)
        {
            WarningString("The combined number of detail object vertices in one single patch is exceeding the limit (65k). Try "
                          "decreasing detail density or detail resolution per patch.");
            sum = limit;
        }
        indexCount += int(sum) * int(prototype.triangles.size());
        vertexCount += int(sum) * v;
    }
}

// Expects a patch inside the map and totals from ComputeVertexAndTriangleCount for the same patch,
// mode and density. The working arrays have exactly those sizes.
void DetailDatabase::GenerateMesh(Mesh& mesh, int patchX, int patchY, const Vector3f& size, int mode, float density,
                                  int vertexCount, int indexCount)
{
    const bool billboard = mode == kDetailBillboard;
    PatchMeshArrays out(vertexCount, indexCount, billboard);
    const int s = m_PatchSamples;
    const int c = m_PatchCount;
    const size_t cells = size_t(s) * size_t(s);
    // Width of one cell when the whole terrain spans 0..1, for example 1 / 1024 for 64 patches of
    // 16 samples.
    const float invTotal = 1.0f / float(s * c);
    const Heightmap& heightmap = m_Owner->GetHeightmap();
    const DetailPatch& patch = m_Patches[size_t(patchX) + size_t(patchY) * size_t(c)];
    int v = 0, i = 0;
    float largestHeight = 0.0f, largestHalfWidth = 0.0f;
    // Ends the layer and both cell loops once an instance no longer fits, since break leaves only
    // the innermost loop.
    bool full = false;

    for (size_t k = 0; k < patch.layerIndices.size() && !full; ++k)
    {
        const size_t prototypeIndex = patch.layerIndices[k];
        if (prototypeIndex >= m_DetailPrototypes.size() || !TakesPart(m_DetailPrototypes[prototypeIndex], mode))
            continue;
        if ((k + 1) * cells > patch.numberOfObjects.size())
            break;
        const DetailPrototype& prototype = m_DetailPrototypes[prototypeIndex];
        const int pv = int(prototype.vertices.size());
        const int pi = int(prototype.triangles.size());
        const uint8_t* coverage = patch.numberOfObjects.data() + k * cells;
        for (int y = 0; y < s && !full; ++y)
        {
            for (int x = 0; x < s && !full; ++x)
            {
                // The generator is seeded anew from patch, layer position and cell, so skipping an
                // empty cell or changing a count does not move the instances of other cells.
                const int covered = coverage[y * s + x];
                if (covered == 0)
                    continue;
                // The transposed patch index in the seed keeps meshes as
                // stored data expects them.
                m_PlacementRandom.SetSeed((uint32_t(patchX) * uint32_t(c) + uint32_t(patchY)) * 1013u +
                                          uint32_t(k * cells + size_t(y * s + x)));
                const int room = (kMaxPatchVertices - v) / pv;
                // Uses the same rounding and the same patch-local x and y as the counting pass,
                // which keeps the two in step. The cap applies to the coverage before density, so
                // a density above 1 can still ask for more than the room; the check in the loop
                // catches that.
                const int n = InstanceCount(std::min(covered, room), density, x, y);
                // The cell's lower edge in 0..1 across the terrain: cell 3 of patch 2, with 16
                // samples and 64 patches, starts at 3 / 1024 + 2 / 64 = 35 / 1024.
                const float u0 = float(x) / float(c * s) + float(patchX) / float(c);
                const float w0 = float(y) / float(c * s) + float(patchY) / float(c);
                for (int instance = 0; instance < n; ++instance)
                {
                    // Cell caps and layer cuts can disagree near the limit:
                    // the counted totals bound what is written.
                    if (v + pv > vertexCount || i + pi > indexCount)
                    {
                        // Reached before anything of this instance is written, so v and i always
                        // count complete instances.
                        full = true;
                        break;
                    }
                    // The order of draws is part of the result: u, w, then the rotation for
                    // meshes. An extra or swapped draw would move the cell's instances.
                    const float u = m_PlacementRandom.GetFloat() * invTotal + u0;
                    const float w = m_PlacementRandom.GetFloat() * invTotal + w0;
                    // Terrain-local. The height comes from the heightmap, so size.y plays no part.
                    const Vector3f p(size.x * u, heightmap.GetInterpolatedHeight(u, w), size.z * w);
                    // Blend factor from dry and smallest (0) to healthy and largest (1), taken
                    // from the position so that neighbours look alike. Noise of -0.69 gives 0,
                    // 0.793 gives 1, and 0 gives about 0.465. It is not limited here.
                    const float t = (PerlinNoise::Noise(p.x * prototype.noiseSpread, p.z * prototype.noiseSpread) + 0.69f) / 1.483f;
                    const ColorRGBAf& healthy = prototype.healthyColor;
                    const ColorRGBAf& dry = prototype.dryColor;
                    // Red first: the mesh swaps red and blue itself where the
                    // device wants them swapped.
                    const uint8_t tint[4] = {TintByte(healthy.r * t + dry.r * (1.0f - t)), TintByte(healthy.g * t + dry.g * (1.0f - t)),
                                             TintByte(healthy.b * t + dry.b * (1.0f - t)), TintByte(healthy.a * t + dry.a * (1.0f - t))};
                    for (int j = 0; j < pv; ++j)
                    {
                        // A prototype with fewer colours than vertices uses white, which leaves
                        // the tint unchanged: (255 * (128 + 1)) >> 8 = 128.
                        const ColorRGBA32& source = prototype.colors.size() > size_t(j) ? prototype.colors[j] : ColorRGBA32(255, 255, 255, 255);
                        // Adding 1 to the tint lets a shift replace the division and makes 255
                        // neutral: 200 * 256 >> 8 = 200, while a tint of 128 gives 200 * 129 >> 8
                        // = 100.
                        out.colors[v + j] = ColorRGBA32(uint8_t((source.r * (tint[0] + 1)) >> 8), uint8_t((source.g * (tint[1] + 1)) >> 8),
                                                        uint8_t((source.b * (tint[2] + 1)) >> 8), uint8_t((source.a * (tint[3] + 1)) >> 8));
                        out.terrainUvs[v + j] = Vector2f(u, w);
                        out.uvs[v + j] = prototype.uvs.size() > size_t(j) ? prototype.uvs[j] : Vector2f(0.0f, 0.0f);
                    }
                    if (billboard)
                    {
                        const float halfWidth = 0.5f * (prototype.minWidth * (1.0f - t) + prototype.maxWidth * t);
                        const float height = prototype.minHeight * (1.0f - t) + prototype.maxHeight * t;
                        // The positions do not show a quad's size, so the largest values are kept
                        // for the bounds at the end.
                        largestHalfWidth = std::max(largestHalfWidth, halfWidth);
                        largestHeight = std::max(largestHeight, height);
                        const Vector3f normal = heightmap.GetInterpolatedNormal(u, w);
                        for (int j = 0; j < pv; ++j)
                        {
                            // All corners share the base point; their spread is carried only by
                            // the tangents.
                            out.positions[v + j] = p;
                            out.normals[v + j] = normal;
                            // The quad's corners (-0.5, 0) .. (0.5, 1) become
                            // (-halfWidth, 0) .. (halfWidth, height).
                            const Vector3f& corner = prototype.vertices[j];
                            out.tangents[v + j] = Vector4f(corner.x * 2.0f * halfWidth, corner.y * height, 0.0f, 0.0f);
                        }
                    }
                    else
                    {
                        const float q = m_PlacementRandom.GetFloat();
                        // A turn about the y axis. The quaternion takes half the angle, so q * pi
                        // covers a full circle: q = 0.25 is a quarter turn.
                        const Quaternionf rotation(0.0f, std::sin(q * float(M_PI)), 0.0f, std::cos(q * float(M_PI)));
                        const float width = prototype.minWidth * (1.0f - t) + prototype.maxWidth * t;
                        const float height = prototype.minHeight * (1.0f - t) + prototype.maxHeight * t;
                        Matrix4x4f matrix;
                        // Width scales both x and z, so the mesh keeps its proportions on the
                        // ground while its height varies separately.
                        matrix.SetTRS(p, rotation, Vector3f(width, height, width));
                        const Vector3f groundNormal = heightmap.GetInterpolatedNormal(u, w);
                        for (int j = 0; j < pv; ++j)
                        {
                            out.positions[v + j] = matrix.MultiplyPoint3(prototype.vertices[j]);
                            // Grass takes the normal of the ground it stands on; the lit mode
                            // turns the prototype's own normals with the instance.
                            if (mode == kDetailMeshGrass)
                                out.normals[v + j] = groundNormal;
                            else
                                // A quad prototype has no normals of its own: it stands upright.
                                out.normals[v + j] = RotateVectorByQuaternion(
                                    rotation, prototype.normals.size() > size_t(j) ? prototype.normals[j] : Vector3f(0.0f, 1.0f, 0.0f));
                        }
                    }
                    // Moves the prototype's indices to this instance's vertices: with 4 vertices
                    // each, 0, 1, 2 become 4, 5, 6 in the second instance. It needs v before the
                    // advance below, and the vertex limit keeps the sum within 16 bits.
                    for (int j = 0; j < pi; ++j)
                        out.indices[i + j] = uint16_t(prototype.triangles[j] + v);
                    v += pv;
                    i += pi;
                }
            }
        }
    }

    mesh.Clear(false);
    // Sized by v, not vertexCount, because capped cells can leave fewer instances than were
    // counted. The tails of the arrays are never handed over.
    mesh.ResizeVertices(uint32_t(v), billboard ? kBillboardChannels : kMeshChannels);
    mesh.SetVertices(out.positions.data(), size_t(v));
    mesh.SetNormals(out.normals.data(), size_t(v));
    mesh.SetColors(out.colors.data(), size_t(v));
    mesh.SetUv(0, out.uvs.data(), size_t(v));
    mesh.SetUv(1, out.terrainUvs.data(), size_t(v));
    if (billboard)
        mesh.SetTangents(out.tangents.data(), size_t(v));
    mesh.SetIndices(out.indices.data(), uint32_t(i), 0, kPrimitiveTriangles);
    mesh.SetChannelsDirty(mesh.GetAvailableChannels(), true);
    // Works from the positions set above, so it has to follow them and precede the billboard
    // correction.
    mesh.RecalculateBounds();
    // With no vertices there is no box worth enlarging.
    if (billboard && v > 0)
    {
        // The box holds only the quads' base points: lift it by half the
        // tallest quad and widen it by what the corners can spread.
        const AABB base = mesh.GetLocalAABB();
        const float spread = std::max(largestHeight, largestHalfWidth);
        const Vector3f& centre = base.GetCenter();
        const Vector3f& extent = base.GetExtent();
        // Raising centre and extent by the same half height keeps the bottom and lifts only the
        // top. A base box from 9 to 11 with a tallest quad of 2 gets centre 11 and extent 2, so it
        // spans 9 to 13.
        mesh.SetBounds(AABB(Vector3f(centre.x, centre.y + largestHeight * 0.5f, centre.z),
                            Vector3f(extent.x + spread, extent.y + largestHeight * 0.5f, extent.z + spread)));
    }
}
