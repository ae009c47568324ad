/*
 * Turns particles into transformed mesh copies, written straight into the job's vertex and index
 * buffers. WriteMeshParticles drives the work: it describes the candidate meshes as raw source
 * channels, picks one transform variant for the whole job, then walks the particles in store
 * order. For each one the random seed picks a mesh, position, rotation and size become matrices,
 * the variant writes the vertices, and the mesh's indices are shifted by the vertices already in
 * the chunk. A new chunk starts when the vertex limit is reached, and running totals mark where
 * each one ends.
 */
#include "Runtime/ParticleSystem/ParticleSystemMeshParticles.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Graphics/Mesh/VertexDataConversion.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/ParticleSystem/ParticleSystemRendererTypes.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    // ChooseTransform switches on these exact values of normalTangentMask, so they have to agree
    // with the code that builds the mask.
    const uint32_t kNormalBit = 2;
    const uint32_t kTangentBit = 0x80;

    // One source channel of a mesh: where its first vertex is, how far to
    // the next, and how its components are stored.
    struct SourceChannel
    {
        // Points into the mesh's own vertex data, which must stay in place while the copies are
        // written.
        const uint8_t* data = nullptr;
        uint32_t stride = 0;
        uint8_t format = 0;
        uint8_t dimension = 0;

        bool Present() const { return data != nullptr && dimension != 0; }

        // Up to four components as floats; missing ones read 0.
        void Read(uint32_t vertex, float out[4]) const
        {
            out[0] = out[1] = out[2] = out[3] = 0.0F;
            if (!Present())
                return;
            // Vertices lie stride bytes apart: with a stride of 32, vertex 3 starts 96 bytes in.
            const uint8_t* p = data + size_t(vertex) * stride;
            const int n = std::min<int>(dimension, 4);
            // Only floats and half floats are decoded here; any other format leaves the zeros set
            // above.
            if (format == kChannelFormatFloat)
                memcpy(out, p, size_t(n) * sizeof(float));
            else if (format == kChannelFormatFloat16)
            {
                for (int c = 0; c < n; ++c)
                {
                    uint16_t half;
                    // Copied by memcpy because a byte pointer promises no alignment for a 16-bit
                    // read.
                    memcpy(&half, p + 2 * c, 2);
                    out[c] = HalfToFloatExact(half);
                }
            }
        }

        // Colour bytes as stored; white without a byte colour channel.
        ColorRGBA32 ReadColor(uint32_t vertex) const
        {
            if (!Present())
                return ColorRGBA32(255, 255, 255, 255);
            const uint8_t* p = data + size_t(vertex) * stride;
            if ((format == kChannelFormatColor || format == kChannelFormatByte) && dimension == 4)
                return ColorRGBA32(p[0], p[1], p[2], p[3]);
            float c[4];
            Read(vertex, c);
            return ColorRGBA32(FloatToUNorm8(c[0]), FloatToUNorm8(c[1]), FloatToUNorm8(c[2]), FloatToUNorm8(c[3]));
        }
    };

    struct MeshSource
    {
        uint32_t vertexCount = 0;
        SourceChannel channels[kShaderChannelCount];
    };

    // A null mesh, or one without vertex data, comes back with zero vertices and absent channels,
    // so the vertex loop has nothing to do for it.
    MeshSource DescribeMesh(const SharedMeshData* shared)
    {
        MeshSource source;
        if (shared == nullptr)
            return source;
        const VertexData& vertices = shared->m_VertexData;
        if (vertices.GetDataPtr() == nullptr)
            return source;
        source.vertexCount = vertices.GetVertexCount();
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            const ChannelInfo& info = vertices.GetChannel(ShaderChannel(c));
            // A skipped channel keeps its null data pointer, which Present reports as absent.
            if (info.dimension == 0 || info.stream >= kMaxVertexStreams)
                continue;
            SourceChannel& channel = source.channels[c];
            channel.data = vertices.GetChannelPointer(ShaderChannel(c), 0);
            channel.stride = vertices.GetStream(info.stream).stride;
            channel.format = info.format;
            channel.dimension = info.dimension;
        }
        return source;
    }

    // What every copy of one job shares.
    struct CopyContext
    {
        const ParticleSystemTempData& temp;
        int texCoordCount;
        // Components each texture coordinate takes in the output vertex.
        int texCoordWidth[4];
        uint32_t vertexStride;
        // Kept at 1 or more, since the sheet arithmetic divides by it.
        int tilesX;
    };

    // Returns the cursor behind the floats, so calls can be chained attribute by attribute.
    uint8_t* PutFloats(uint8_t* out, const float* values, int count)
    {
        memcpy(out, values, size_t(count) * sizeof(float));
        return out + size_t(count) * sizeof(float);
    }

    // Adding 1 makes a mesh byte of 255 neutral: 256 * 200 >> 8 is 200. A mesh byte of 127 gives
    // 128 * 200 >> 8 = 100, and 0 gives 0.
    uint8_t MultiplyColorByte(uint8_t mesh, uint8_t particle) { return uint8_t(((uint32_t(mesh) + 1) * particle) >> 8); }

    // Writes one copy of the mesh and returns the cursor behind it. The switches are template
    // arguments, so they are constants inside the vertex loop. The order is fixed as position,
    // normal, colour, texture coordinates, tangent, and the vertex layout used for drawing must
    // match it.
    template<bool kNormals, bool kTangents, bool kSheet>
    uint8_t* TransformParticleMesh(const MeshSource& mesh, const ParticleMeshData& meshData, size_t particle,
                                   const CopyContext& context, const ParticleSystemParticlesTempData& values,
                                   ColorRGBA32 color, const Matrix4x4f& vertexMatrix, const Matrix4x4f& rotationMatrix,
                                   const Vector3f& pivotOffset, uint8_t* out)
    {
        const ParticleSystemTempData& temp = context.temp;
        float sheetU = 0.0F, sheetV = 0.0F, blend = 0.0F;
        if (kSheet)
        {
            // Frames run along a row first, and row 0 has the highest v. With 4 by 2 tiles, frame
            // 5 is column 1 of row 1, so sheetU is 0.25 and sheetV is 0.5 - 0.5 = 0.
            const ParticleSystemTempData::SheetTile at = temp.SheetTileAt(values.sheetIndex[particle]);
            const uint32_t across = uint32_t(context.tilesX);
            blend = at.blend;
            sheetU = float(at.frame % across) * temp.invTilesX;
            sheetV = (1.0F - temp.invTilesY) - float(at.frame / across) * temp.invTilesY;
        }
        for (uint32_t v = 0; v < mesh.vertexCount; ++v)
        {
            uint8_t* const start = out;
            float p[4];
            mesh.channels[kShaderChannelVertex].Read(v, p);
            // The pivot offset is added before the matrix is applied, so it turns and scales with
            // the particle.
            const Vector3f position = vertexMatrix.MultiplyPoint3(Vector3f(p[0], p[1], p[2]) + pivotOffset);
            out = PutFloats(out, &position.x, 3);
            if (kNormals)
            {
                float n[4];
                mesh.channels[kShaderChannelNormal].Read(v, n);
                // Uses the matrix without scale, so the particle's size does not change the
                // normal's length.
                const Vector3f normal = rotationMatrix.MultiplyVector3(Vector3f(n[0], n[1], n[2]));
                out = PutFloats(out, &normal.x, 3);
            }
            const ColorRGBA32 meshColor = mesh.channels[kShaderChannelColor].ReadColor(v);
            const ColorRGBA32 mixed(MultiplyColorByte(meshColor.r, color.r), MultiplyColorByte(meshColor.g, color.g),
                                    MultiplyColorByte(meshColor.b, color.b), MultiplyColorByte(meshColor.a, color.a));
            memcpy(out, &mixed, 4);
            out += 4;
            for (int c = 0; c < context.texCoordCount; ++c)
            {
                float uv[4];
                mesh.channels[kShaderChannelTexCoord0 + c].Read(v, uv);
                const int width = context.texCoordWidth[c];
                // Read leaves the components the mesh lacks at 0.
                if (kSheet)
                {
                    // Shrinks the mesh's coordinates to one tile, then moves them to the frame's
                    // tile: with 4 tiles across and sheetU 0.25, a u of 0.5 becomes 0.375.
                    uv[0] = uv[0] * temp.invTilesX + sheetU;
                    uv[1] = uv[1] * temp.invTilesY + sheetV;
                    if (meshData.texCoordDimensions[c] >= 3)
                        uv[2] = blend;
                    uv[3] = 0.0F;
                }
                // The width is the job's, not this mesh's, so copies of different meshes share one
                // vertex layout.
                out = PutFloats(out, uv, width);
            }
            if (kTangents)
            {
                float t[4];
                mesh.channels[kShaderChannelTangent].Read(v, t);
                const Vector3f tangent = rotationMatrix.MultiplyVector3(Vector3f(t[0], t[1], t[2]));
                // The fourth component is not part of the direction, so it passes through
                // unrotated.
                const float packed[4] = {tangent.x, tangent.y, tangent.z, t[3]};
                out = PutFloats(out, packed, 4);
            }
            // The draw reads exactly vertexStride bytes per vertex.
            const size_t written = size_t(out - start);
            if (written < context.vertexStride)
            {
                memset(out, 0, context.vertexStride - written);
                out = start + context.vertexStride;
            }
        }
        return out;
    }

    typedef uint8_t* (*TransformFunc)(const MeshSource&, const ParticleMeshData&, size_t, const CopyContext&,
                                      const ParticleSystemParticlesTempData&, ColorRGBA32, const Matrix4x4f&,
                                      const Matrix4x4f&, const Vector3f&, uint8_t*);

    // Returns null for tangents without normals and for any other bit in the mask;
    // WriteMeshParticles then fills the copies with zeros.
    TransformFunc ChooseTransform(uint32_t normalTangentMask, bool sheet)
    {
        switch (normalTangentMask)
        {
            case kNormalBit | kTangentBit:
                return sheet ? &TransformParticleMesh<true, true, true> : &TransformParticleMesh<true, true, false>;
            case kNormalBit:
                return sheet ? &TransformParticleMesh<true, false, true> : &TransformParticleMesh<true, false, false>;
            case 0:
                return sheet ? &TransformParticleMesh<false, false, true> : &TransformParticleMesh<false, false, false>;
            default:
                return nullptr;
        }
    }

    // Three separate angles take precedence over an axis. Without them, rotation[2] is an angle in
    // radians about the particle's axis, or about y when it has none.
    Quaternionf ParticleRotation(const ParticleSystemParticles& particles, size_t i)
    {
        if (particles.uses3DRotation)
            return EulerToQuaternion(Vector3f(particles.rotation[0][i], particles.rotation[1][i], particles.rotation[2][i]),
                                     math::kRotationOrderZXY);
        Vector3f axis(0.0F, 1.0F, 0.0F);
        if (particles.usesAxisOfRotation && i < particles.axisOfRotation.size())
        {
            const float length = Magnitude(particles.axisOfRotation[i]);
            // An axis too short to normalise is ignored, which avoids dividing by almost zero.
            if (length > 1e-5F)
                axis = particles.axisOfRotation[i] / length;
        }
        // A quaternion holds the half angle: a turn of pi about y gives a = pi / 2 and about (0,
        // 1, 0, 0).
        const float a = 0.5F * particles.rotation[2][i];
        const float s = sinf(a);
        return Quaternionf(axis.x * s, axis.y * s, axis.z * s, cosf(a));
    }
}

// Depends on the seed alone, so a particle keeps its mesh from frame to frame without the choice
// being stored.
float ParticleMeshChoiceValue(uint32_t randomSeed)
{
    const uint32_t x0 = randomSeed - 1135456673u;
    const uint32_t y = x0 * 0x6AB51B9Du + 0x714ACB3Fu;
    const uint32_t t = x0 ^ (x0 << 11);
    uint32_t u = ((t >> 8) ^ t ^ y) & 0x7FFFFFu;
    // y >> 19 has at most 13 bits, so u stays within the 23 bits of the mask.
    u ^= y >> 19;
    return float(u) * 1.1920930e-7F;
}

int ChooseParticleMesh(uint32_t randomSeed, int meshCount)
{
    if (meshCount <= 1)
        return meshCount == 1 ? 0 : -1;
    const float f = ParticleMeshChoiceValue(randomSeed);
    // Both ends count as inside, so a value on a border goes to the lower mesh: with 4 meshes,
    // 0.25 picks mesh 0 and 0.6 picks mesh 2.
    for (int j = 0; j < meshCount; ++j)
        if (float(j) / float(meshCount) <= f && f <= float(j + 1) / float(meshCount))
            return j;
    return -1;
}

size_t WriteMeshParticles(const ParticleSystemTempData& tempData, const ParticleSystemRendererData& rendererData,
                          const ParticleSystemParticles& particles,
                          const ParticleSystemParticlesTempData& particlesTempData, void* outputVertices,
                          uint32_t vertexCapacity, uint16_t* outputIndices, uint32_t indexCapacity,
                          ParticleSystemTempMeshData* drawn)
{
    // Cleared ahead of the early return, so the table lists no chunks when nothing could be
    // written.
    if (drawn != nullptr)
        drawn->chunkCount = 0;
    const ParticleSystemTempMeshData& meshData = tempData.meshData;
    const int meshCount = std::min<int>(meshData.meshCount, kParticleSystemMaxMeshes);
    if (outputVertices == nullptr || meshCount == 0 || meshData.vertexStride == 0)
        return 0;

    const bool sheet = tempData.HasSheetFrames() && particlesTempData.sheetIndex != nullptr;
    const TransformFunc transform = ChooseTransform(meshData.normalTangentMask, sheet);
    // Each texture coordinate takes at least two floats. The loop below widens it to the widest
    // mesh, up to four: dimensions 2 and 3 give 3.
    CopyContext context = {tempData, std::min<int>(meshData.texCoordCount, 4), {2, 2, 2, 2}, meshData.vertexStride,
                           std::max<int>(1, tempData.tilesX)};
    MeshSource sources[kParticleSystemMaxMeshes];
    for (int j = 0; j < meshCount; ++j)
    {
        sources[j] = DescribeMesh(meshData.meshes[j].sharedData);
        // The output format gives a channel the widest dimension any mesh has.
        for (int c = 0; c < 4; ++c)
            context.texCoordWidth[c] = std::max<int>(context.texCoordWidth[c], std::min<int>(meshData.meshes[j].texCoordDimensions[c], 4));
    }

    uint8_t* out = static_cast<uint8_t*>(outputVertices);
    uint16_t* indexCursor = outputIndices;
    uint64_t verticesWritten = 0;
    uint64_t indicesWritten = 0;
    // Vertices already in the current chunk; unlike verticesWritten, it restarts at 0 with each
    // chunk.
    uint32_t base = 0;
    int chunk = 0;
    const size_t count = particles.array_size();
    const Vector3f& pivot = rendererData.pivot;
    size_t written = 0;
    // Where each chunk ends, as the copies land.
    auto closeChunk = [&](int index, size_t particle) {
        // The index test also covers the call after the loop: when the loop stopped for lack of
        // chunks, there is no slot left to fill.
        if (drawn == nullptr || index >= kParticleSystemMaxMeshChunks)
            return;
        // Ends are exclusive and count from the start of the job: chunks of 100 and 50 vertices
        // record 100 and 150.
        drawn->chunkParticleEnd[index] = uint32_t(particle);
        drawn->chunkVertexEnd[index] = uint32_t(verticesWritten);
        drawn->chunkIndexEnd[index] = uint32_t(indicesWritten);
        drawn->chunkCount = uint16_t(index + 1);
    };
    size_t i = 0;
    for (; i < count; ++i)
    {
        const int choice = ChooseParticleMesh(particles.randomSeed[i], meshCount);
        if (choice < 0)
            continue;
        const MeshSource& mesh = sources[choice];
        const ParticleMeshData& entry = meshData.meshes[choice];
        // Tested before any of this particle is written, so a copy is never split between two
        // chunks. The sum is 64 bits wide so that it cannot wrap.
        if (base + uint64_t(mesh.vertexCount) >= kParticleMeshChunkVertexLimit)
        {
            closeChunk(chunk, i);
            if (++chunk >= kParticleSystemMaxMeshChunks)
                break;
            base = 0;
        }
        // A store reordered since the chunk table was made must still stay
        // inside what the job was given.
        if (verticesWritten + mesh.vertexCount > vertexCapacity || indicesWritten + entry.indexCount > indexCapacity ||
            (entry.indexCount != 0 && indexCursor == nullptr))
            break;

        const float s = particlesTempData.size[i];
        Matrix4x4f rotationMatrix;
        rotationMatrix.SetTR(particles.position[i], ParticleRotation(particles, i));
        // Scaling the first three columns sizes the mesh along its own axes before it is turned.
        // rotationMatrix stays unscaled for normals and tangents.
        Matrix4x4f vertexMatrix = rotationMatrix;
        const float scale[3] = {s * tempData.emitterScale.x, s * tempData.emitterScale.y, s * tempData.emitterScale.z};
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                vertexMatrix.Get(row, column) *= scale[column];
        // The pivot's z lands on the mesh's negative y and its y on the mesh's z: with size 1, (0,
        // 2, 3) becomes (0, -3, 2).
        const Vector3f pivotOffset(pivot.x * s, -pivot.z * s, pivot.y * s);

        if (transform != nullptr)
            out = transform(mesh, entry, i, context, particlesTempData, particlesTempData.color[i], vertexMatrix,
                            rotationMatrix, pivotOffset, out);
        else
        {
            ErrorString("Invalid normalTangentMask");
            // Zeros keep the copies after it where the chunk table has them.
            memset(out, 0, size_t(mesh.vertexCount) * meshData.vertexStride);
            out += size_t(mesh.vertexCount) * meshData.vertexStride;
        }

        // Whole triangles; a trailing rest and out-of-range entries point at
        // the copy's first vertex, so no index leaves the copy.
        const uint32_t indexCount = entry.indexCount;
        const uint16_t* indices = entry.indices;
        for (uint32_t t = 0; t < indexCount; ++t)
        {
            // With 7 indices, t = 5 belongs to a triangle ending at 5 and is kept, while t = 6
            // would need index 8 and falls back to 0.
            const bool whole = (t / 3) * 3 + 2 < indexCount;
            const uint32_t index = indices != nullptr && whole ? indices[t] : 0;
            indexCursor[t] = uint16_t(base + (index < mesh.vertexCount ? index : 0));
        }
        indexCursor += indexCount;
        indicesWritten += indexCount;
        verticesWritten += mesh.vertexCount;
        base += mesh.vertexCount;
        ++written;
    }
    // Closes the chunk still open. After a capacity stop, i is the first particle left out, so it
    // is the right exclusive end.
    closeChunk(chunk, i);
    return written;
}
