// A mesh read out of its stored form, then used the way upload, skinning,
// combining and the optimiser use it. Byte 0 picks the reader: bit 0 reads
// byte-swapped data, bit 1 reads as a clone does, bit 2 reads by field name
// against the mesh's own type tree. The rest is the stored mesh.
#include "Fuzz/ObjectModelFuzzing.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshCombiner.h"
#include "Runtime/Graphics/Mesh/MeshOptimizer.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/ProxyTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
    // Null when no mesh could be produced, so callers check first. The caller owns the result and
    // ends it with DestroySingleObject.
    Mesh* NewMesh()
    {
        return static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
    }

    // Swapping is fixed at compile time here, so the caller must choose the instantiation that
    // agrees with kInstrSwapBytes in the flags.
    template<bool kSwap>
    void ReadStreamed(const dynamic_array<std::uint8_t>& bytes, TransferInstructionFlags flags, Mesh& mesh)
    {
        MemoryCacheReader source(bytes);
        StreamedBinaryRead<kSwap> read;
        read.Init(flags, kMemTempAlloc).InitRead(source, 0, bytes.size());
        mesh.Transfer(read);
        read.GetCachedReader().End();
    }

    // Works in two passes: the mesh first describes its own fields into a type tree, then the
    // bytes are read as data laid out by that tree. Byte order is told to this reader through the
    // flags alone.
    void ReadByName(const dynamic_array<std::uint8_t>& bytes, TransferInstructionFlags flags, Mesh& mesh)
    {
        TypeTree tree(kMemTempAlloc);
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, &mesh, int(sizeof(Mesh)));
        // The begin and end calls wrap the fields in one root node, which the reader starts from
        // below.
        proxy.BeginTransfer("Base", "Mesh", reinterpret_cast<char*>(&mesh), kNoTransferFlags);
        mesh.Transfer(proxy);
        proxy.EndTransfer();
        MemoryCacheReader source(bytes);
        SafeBinaryRead reader;
        CachedReader& cache = reader.Init(tree.Root(), 0, bytes.size(), flags, kMemTempAlloc);
        cache.InitRead(source, 0, bytes.size());
        mesh.VirtualRedirectTransfer(reader);
        cache.End();
    }

    // Queries come first, then combining, which takes the mesh as its source, then the steps that
    // work on the mesh itself. Upload stays last, after everything else that needs the vertices.
    void Use(Mesh& mesh)
    {
        dynamic_array<uint32_t> triangles(kMemTempAlloc);
        mesh.GetTriangles(triangles);
        mesh.RecalculateBounds();
        mesh.GetSkinInfluence(2);
        mesh.GetSkinInfluence(1);
        // The limit is the mesh's own bind pose count, so stored bone indices are checked against
        // stored bind poses.
        mesh.VerifyBoneIndices(int(mesh.GetBindposes().size()));
        mesh.GetCachedBonesBounds();
        mesh.CalculateTriangleCount();
        for (uint32_t s = 0; s < mesh.GetSubMeshCount(); ++s)
            mesh.GetSubMeshDrawBuffersRange(s, true);

        Mesh* combined = NewMesh();
        if (combined != nullptr)
        {
            CombineInstances instances(kMemTempAlloc);
            CombineInstance instance;
            instance.mesh = &mesh;
            // The same mesh goes in twice, so the combiner has to join two sources and not just
            // pass one through.
            instances.push_back(instance);
            instances.push_back(instance);
            CombineMeshes(instances, *combined, false, true);
            // The target already holds the combined result here, so the copy has to replace
            // existing contents.
            combined->CopyTransformed(mesh, Matrix4x4f::identity);
            DestroySingleObject(combined);
        }
        OptimizeReorderVertexBuffer(mesh);
        mesh.RecalculateNormals();
        mesh.UploadMeshData(true);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartObjectModel();
    if (size == 0)
        return 0;
    const std::uint8_t control = data[0];
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    // With a single input byte the range is empty, and the mesh is read from no data at all.
    bytes.assign(data + 1, data + size);
    TransferInstructionFlags flags = kInstrReadingSerializedFile;
    if (control & 1)
        flags = TransferInstructionFlags(flags | kInstrSwapBytes);
    if (control & 2)
        flags = TransferInstructionFlags(flags | kInstrCopyingObject);

    Mesh* mesh = NewMesh();
    if (mesh == nullptr)
        return 0;
    // Bit 2 wins over bit 0 in choosing the reader: a control byte of 5 reads by name with the
    // swap flag set, 1 takes the swapping streamed reader, and 3 does so with the clone flag
    // added.
    if (control & 4)
        ReadByName(bytes, flags, *mesh);
    else if (control & 1)
        ReadStreamed<true>(bytes, flags, *mesh);
    else
        ReadStreamed<false>(bytes, flags, *mesh);
    Use(*mesh);
    DestroySingleObject(mesh);
    return 0;
}
