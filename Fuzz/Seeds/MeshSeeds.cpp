// Seeds of the stored mesh reader: plain, skinned and compressed meshes in
// each reader's form, and meshes whose counts and indices promise more than
// their bytes hold.
#include "Fuzz/Seeds/SeedSet.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Serialize/TransferUtility.h"
#include <cstring>

namespace
{
    Mesh* NewQuad()
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
        const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
        const Vector2f uvs[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
        const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetVertices(positions, 4);
        mesh->SetUv(0, uvs, 4);
        mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles);
        mesh->RecalculateNormals();
        return mesh;
    }

    SeedBytes Stored(Mesh& mesh, std::uint8_t control)
    {
        dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
        WriteTypeToVector(mesh, &bytes, kNoTransferInstructionFlags);
        SeedBytes out{control};
        out.insert(out.end(), bytes.begin(), bytes.end());
        return out;
    }

    void Skin(Mesh& mesh)
    {
        const Matrix4x4f poses[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
        mesh.SetBindposes(poses, 2);
        BoneInfluence weights[4] = {};
        for (int i = 0; i < 4; ++i)
        {
            weights[i].weight[0] = 0.75F;
            weights[i].weight[1] = 0.25F;
            weights[i].boneIndex[1] = 1;
        }
        mesh.SetBoneWeights(weights, 4);
        BlendShapeData shapes;
        shapes.vertices.push_back(BlendShapeVertex{{0, 0, 1}, {0, 0, 0}, {0, 0, 0}, 2});
        shapes.shapes.push_back(BlendShape{0, 1, false, false});
        shapes.fullWeights.push_back(100);
        BlendShapeChannel channel;
        channel.name = "smile";
        channel.frameCount = 1;
        shapes.channels.push_back(channel);
        mesh.SwapBlendShapeData(shapes);
    }

    // The stored bytes of a quad with one 32-bit word after the root bone
    // hash (at the marker) replaced; offsets count from the marker.
    SeedBytes Patched(std::uint32_t offsetFromMarker, std::uint32_t value)
    {
        Mesh* mesh = NewQuad();
        mesh->SetRootBoneNameHash(0xA5A5A5A5u);
        SeedBytes bytes = Stored(*mesh, 0);
        DestroySingleObject(mesh);
        for (size_t i = 1; i + 4 <= bytes.size(); ++i)
            if (bytes[i] == 0xA5 && bytes[i + 1] == 0xA5 && bytes[i + 2] == 0xA5 && bytes[i + 3] == 0xA5)
            {
                if (i + offsetFromMarker + 4 <= bytes.size())
                    std::memcpy(bytes.data() + i + offsetFromMarker, &value, 4);
                break;
            }
        return bytes;
    }
}

void WriteMeshSeeds(SeedSet& seeds)
{
    Mesh* quad = NewQuad();
    seeds.AddValid("quad", Stored(*quad, 0));
    seeds.AddValid("quad-by-name", Stored(*quad, 4));
    quad->SetMeshCompression(2);
    seeds.AddValid("quad-compressed", Stored(*quad, 0));
    seeds.AddValid("quad-compressed-clone", Stored(*quad, 2));
    Skin(*quad);
    quad->SetMeshCompression(1);
    seeds.AddValid("skinned-compressed", Stored(*quad, 0));
    quad->SetMeshCompression(0);
    seeds.AddValid("skinned", Stored(*quad, 0));
    seeds.AddValid("skinned-by-name", Stored(*quad, 4));
    DestroySingleObject(quad);

    // After the hash: four flag bytes, then the index count and 12 index bytes.
    seeds.AddHostile("index-count-huge", Patched(8, 0x7FFFFFFFu));
    seeds.AddHostile("skin-count-huge", Patched(8 + 4 + 12, 0x7FFFFFFFu));
    seeds.AddHostile("index-past-vertices", Patched(8 + 4, 0x00FF0000u));
    seeds.AddHostile("vertex-count-huge", Patched(8 + 4 + 12 + 4 + 4, 0x00FFFFFFu));
}
