/*
 * Checks the stored form of meshes by writing them to bytes, reading those bytes into fresh meshes
 * and comparing the two. Some tests look at exact byte offsets or at the type tree, others patch
 * the bytes or the live data first and expect a logged error and a mesh that is still consistent.
 * Old layouts are imitated by small structs that transfer the earlier field names and versions.
 * Two tests go further and load through a serialized file and the persistent manager, which brings
 * in byte order, type trees and the cooking of collision meshes.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Mesh/MeshSerialization.h"
#include "Runtime/Graphics/Mesh/MeshTestFixture.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/testing/PersistenceScope.h"
#include "Runtime/Serialize/testing/SerializedFileBuilder.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Utilities/Word.h"
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
    typedef dynamic_array<uint8_t> Bytes;

    // The mesh is not const because Transfer is one method for both directions and changes the
    // mesh while it writes: swizzled colours are turned to stored order and back.
    Bytes Write(Mesh& mesh, TransferInstructionFlags flags = kNoTransferInstructionFlags)
    {
        Bytes bytes(kMemTempAlloc);
        WriteTypeToVector(mesh, &bytes, flags);
        return bytes;
    }

    // kSwap picks the reader type, while the flags are handed over separately, so a caller that
    // reads foreign byte order gives both, as in Read<true> with kInstrSwapBytes. The flags must
    // also match those of the write when they choose a branch in Transfer.
    template<bool kSwap = false>
    void Read(const Bytes& bytes, Mesh& mesh, TransferInstructionFlags flags = kNoTransferInstructionFlags)
    {
        MemoryCacheReader source(bytes);
        StreamedBinaryRead<kSwap> read;
        read.Init(flags, kMemTempAlloc).InitRead(source, 0, bytes.size());
        mesh.Transfer(read);
        read.GetCachedReader().End();
    }

    // Looks at direct children only and returns a null iterator when the name is absent. An
    // array's element is reached in two steps, through its "Array" node and then "data".
    TypeTreeIterator Child(const TypeTreeIterator& node, const char* name)
    {
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
            if (std::string(child.Name().c_str()) == name)
                return child;
        return TypeTreeIterator();
    }

    // Runs the same Transfer with a proxy that records fields in the caller's tree instead of
    // moving data. The returned dump lets two layouts be compared as strings; callers that need
    // the nodes use the tree itself.
    std::string TreeText(Mesh& mesh, TypeTree& tree)
    {
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, &mesh, int(sizeof(Mesh)));
        proxy.BeginTransfer("Base", "Mesh", reinterpret_cast<char*>(&mesh), kNoTransferFlags);
        mesh.Transfer(proxy);
        proxy.EndTransfer();
        std::string text;
        tree.Root().DebugPrint(text);
        return text;
    }

    float FloatAt(const Bytes& bytes, size_t offset)
    {
        float value;
        // Copied rather than cast, as an offset into a byte array promises no alignment for a
        // float.
        memcpy(&value, bytes.data() + offset, 4);
        return value;
    }

    // A mesh with every plain field filled.
    Mesh* FillMesh(MeshFixture& fixture)
    {
        Mesh* mesh = fixture.NewQuad();
        // The first colour has different red and blue values, so its first byte tells the orders
        // apart: 10 is red first, 30 is blue first.
        const ColorRGBA32 colors[4] = {ColorRGBA32(10, 20, 30, 40), ColorRGBA32(1, 2, 3, 4), ColorRGBA32(5, 6, 7, 8), ColorRGBA32(9, 9, 9, 9)};
        mesh->SetColors(colors, 4);
        const Matrix4x4f poses[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
        mesh->SetBindposes(poses, 2);
        // Vertex 2 is shared half and half by bones 0 and 1, which gives the later checks a second
        // weight that is not zero. Both bones have a bind pose above, and there is one entry for
        // each of the four vertices, as the load check demands.
        const BoneInfluence weights[4] = {{{1, 0, 0, 0}, {1, 0, 0, 0}}, {{1, 0, 0, 0}, {0, 0, 0, 0}}, {{0.5F, 0.5F, 0, 0}, {0, 1, 0, 0}},
                                          {{1, 0, 0, 0}, {1, 0, 0, 0}}};
        mesh->SetBoneWeights(weights, 4);
        mesh->SetName("Filled");
        return mesh;
    }

    // Compares counts, indices and the y of each position, the latter within a tolerance so that
    // quantised meshes can use it too. Callers that need exact vertices compare the whole block
    // with memcmp as well.
    void CheckSameGeometry(const Mesh& expected, const Mesh& actual, float tolerance)
    {
        CHECK_EQUAL(expected.GetVertexCount(), actual.GetVertexCount());
        CHECK(MeshFixture::IndicesFromBuffer(expected) == MeshFixture::IndicesFromBuffer(actual));
        const std::vector<Vector3f> a = MeshFixture::PositionsOf(expected), b = MeshFixture::PositionsOf(actual);
        // Stops at the shorter list; a difference in length has already been reported by the
        // vertex count check.
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            CHECK_CLOSE(a[i].y, b[i].y, tolerance);
        CHECK_EQUAL(expected.GetBoneWeights().size(), actual.GetBoneWeights().size());
        CHECK_EQUAL(expected.GetSubMeshCount(), actual.GetSubMeshCount());
    }

    // Old stored forms, written the way older data was laid out.
    struct StoredSubMeshV1
    {
        // The strip flag is deliberately neither 0 nor 1, and the conversion is expected to turn
        // it into the triangle strip topology. The defaults describe one triangle of three indices
        // from byte 0.
        unsigned firstByte = 0, indexCount = 3, isTriStrip = 7, firstVertex = 0, vertexCount = 3;
        AABB localAABB;
        // The node has to carry the same type name as today's sub-mesh, so that the reader sees an
        // older version of that type and not another type.
        static const char* GetTypeString() { return "SubMesh"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(1);
            transfer.Transfer(firstByte, "firstByte");
            transfer.Transfer(indexCount, "indexCount");
            transfer.Transfer(isTriStrip, "isTriStrip");
            transfer.Transfer(firstVertex, "firstVertex");
            transfer.Transfer(vertexCount, "vertexCount");
            transfer.Transfer(localAABB, "localAABB");
        }
    };

    // Holds just a few of the old fields. Arrays such as m_Normals and m_Colors are absent on
    // purpose: the legacy path finds them empty and gives them no channel.
    struct StoredMeshV5
    {
        core::string name = "Old";
        std::vector<StoredSubMeshV1> subMeshes = std::vector<StoredSubMeshV1>(1);
        dynamic_array<uint8_t> indexBuffer{kMemTempAlloc};
        dynamic_array<BoneInfluence> skin{kMemTempAlloc};
        dynamic_array<Vector3f> vertices{kMemTempAlloc};
        dynamic_array<Vector2f> uv{kMemTempAlloc};
        AABB bounds;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // Version 5 is the newest one that Mesh::Transfer sends to the separate vertex arrays;
            // from 6 on it expects m_VertexData.
            transfer.SetVersion(5);
            transfer.Transfer(name, "m_Name");
            transfer.Transfer(subMeshes, "m_SubMeshes");
            transfer.Transfer(indexBuffer, "m_IndexBuffer");
            transfer.Transfer(skin, "m_Skin");
            transfer.Transfer(vertices, "m_Vertices");
            transfer.Transfer(uv, "m_UV");
            transfer.Transfer(bounds, "m_LocalAABB");
        }
    };
}

SUITE(MeshTransferTests)
{
    // The tree must not depend on the compression level, because both branches of Transfer name
    // the same fields in the same order. A field added to one branch alone would show up here as
    // different text.
    TEST_FIXTURE(MeshFixture, TypeTree_IsOneShapeForEveryLevel)
    {
        Mesh* mesh = FillMesh(*this);
        TypeTree plain(kMemTempAlloc), compressed(kMemTempAlloc);
        const std::string plainText = TreeText(*mesh, plain);
        mesh->SetMeshCompression(2);
        CHECK_EQUAL(plainText, TreeText(*mesh, compressed));

        const TypeTreeIterator root = plain.Root();
        CHECK_EQUAL(std::string("Mesh"), std::string(root.Type().c_str()));
        CHECK_EQUAL(8, int(root->m_Version));
        const TypeTreeIterator subMesh = Child(Child(Child(root, "m_SubMeshes"), "Array"), "data");
        CHECK_EQUAL(std::string("SubMesh"), std::string(subMesh.Type().c_str()));
        CHECK_EQUAL(2, int(subMesh->m_Version));
        // The old sub-mesh above has this size too, five 4-byte values and a box of six floats, 20
        // + 24 = 44, so the version is what tells the two layouts apart.
        CHECK_EQUAL(44, subMesh->m_ByteSize);
        // These two flags come from the Align calls that follow m_KeepIndices and m_VertexData in
        // the plain branch. Moving either call would shift the fields stored after it.
        CHECK(Child(root, "m_KeepIndices")->m_MetaFlag & kMetaAlignAfter);
        CHECK(Child(root, "m_VertexData")->m_MetaFlag & kMetaAlignAfter);
        const TypeTreeIterator center = Child(Child(root, "m_LocalAABB"), "m_Center");
        CHECK_EQUAL(0x200000u, center->m_MetaFlag & 0x200000u);
        const TypeTreeIterator shape = Child(Child(Child(Child(root, "m_Shapes"), "shapes"), "Array"), "data");
        CHECK_EQUAL(std::string("MeshBlendShape"), std::string(shape.Type().c_str()));
        // Two 4-byte values and two bools make 10. The padding up to 12 is not counted in the
        // node's size, though it is in the stream, as the record layout test shows.
        CHECK_EQUAL(10, shape->m_ByteSize);
        CHECK(!Child(root, "m_BakedTriangleCollisionMesh").IsNull());
    }

    // Takes one filled mesh through the streamed reader and through the safe one, and expects no
    // loss from either, hence the tolerance of zero.
    TEST_FIXTURE(MeshFixture, PlainMeshes_ComeBackThroughEveryReader)
    {
        Mesh* source = FillMesh(*this);
        const Bytes bytes = Write(*source);
        Mesh* streamed = NewMesh();
        Read(bytes, *streamed);
        CheckSameGeometry(*source, *streamed, 0.0F);
        CHECK_EQUAL(std::string("Filled"), std::string(streamed->GetName()));
        CHECK_EQUAL(2u, uint32_t(streamed->GetBindposes().size()));
        CHECK_EQUAL(source->GetLocalAABB().GetExtent().x, streamed->GetLocalAABB().GetExtent().x);
        // Comparing the raw block also covers what CheckSameGeometry leaves out, such as x and z,
        // colours and the layout inside the streams.
        CHECK(memcmp(source->GetVertexData().GetDataPtr(), streamed->GetVertexData().GetDataPtr(), source->GetVertexData().GetDataSize()) == 0);

        Mesh* safe = NewMesh();
        ReadStoredFormSafely(*source, "Mesh", *safe);
        CheckSameGeometry(*source, *safe, 0.0F);
        CHECK_EQUAL(0.5F, safe->GetBoneWeights()[2].weight[1]);

        // Writing the result again gives the same bytes.
        const Bytes again = Write(*streamed);
        // A second write that differed would mean that the read had dropped or altered a stored
        // value, even one that no check above looks at.
        CHECK(std::vector<uint8_t>(bytes.begin(), bytes.end()) == std::vector<uint8_t>(again.begin(), again.end()));
    }

    // A level above 0 stores the quantised form on an ordinary write, but the copying flag
    // overrides it and keeps the plain fields.
    TEST_FIXTURE(MeshFixture, CompressedMeshes_StoreTheQuantisedForm_ButClonesCopyTheLiveData)
    {
        Mesh* source = FillMesh(*this);
        const Bytes plain = Write(*source);
        source->SetMeshCompression(2);
        const Bytes compressed = Write(*source);
        CHECK(compressed.size() < plain.size());
        Mesh* loaded = NewMesh();
        Read(compressed, *loaded);
        // Quantised positions do not come back bit for bit, so a small tolerance replaces the
        // exact comparison.
        CheckSameGeometry(*source, *loaded, 0.001F);
        CHECK_EQUAL(2, loaded->GetMeshCompression());

        source->SetMeshCompression(3);
        // The copying flag goes to both the write and the read. With it on one side only, one
        // would fill the plain fields while the other looked for the compressed ones.
        const Bytes cloned = Write(*source, kInstrCopyingObject);
        Mesh* clone = NewMesh();
        Read(cloned, *clone, kInstrCopyingObject);
        CheckSameGeometry(*source, *clone, 0.0F);
        // Exact equality at compression level 3 proves that the clone did not pass through
        // quantisation.
        CHECK(memcmp(source->GetVertexData().GetDataPtr(), clone->GetVertexData().GetDataPtr(), source->GetVertexData().GetDataSize()) == 0);
    }

    TEST_FIXTURE(MeshFixture, SwizzledColours_AreStoredInRgbaOrder_AndStayInDeviceOrderLive)
    {
        GraphicsCaps saved = GetGraphicsCaps();
        // Set before the mesh is filled, since the colours take their device order when they are
        // given to the mesh. The whole caps object is saved first and put back before the load.
        GetGraphicsCaps().swizzleVertexColors = true;
        Mesh* source = FillMesh(*this);
        CHECK(source->GetStateBits() & Mesh::kColorsSwizzled);
        const Bytes bytes = Write(*source);
        // The write turned the live colours to stored order for a while; blue, 30, being first
        // again shows that Transfer exchanged them back.
        CHECK_EQUAL(30, source->GetVertexData().GetChannelPointer(kShaderChannelColor)[0]);
        CHECK(source->GetStateBits() & Mesh::kColorsSwizzled);
        GetGraphicsCaps() = saved;

        Mesh* loaded = NewMesh();
        Read(bytes, *loaded);
        // Loaded without the swizzle, the first byte is red, so the stored bytes were in RGBA
        // order whatever the writer's device wanted.
        CHECK_EQUAL(10, loaded->GetVertexData().GetChannelPointer(kShaderChannelColor)[0]);
    }

    // Pins byte offsets, so that a change of field order, padding or matrix order fails even if
    // writer and reader change together and still agree.
    TEST_FIXTURE(MeshFixture, RecordLayouts_BindPosesByRow_BlendShapesPadded)
    {
        Mesh* mesh = NewMesh();
        Matrix4x4f pose = Matrix4x4f::identity;
        // Elements 12 to 14 are the fourth column in memory. Stored by row, the fourth column's
        // values are the last of each row, at float positions 3, 7 and 11.
        pose.m_Data[12] = 5;
        pose.m_Data[13] = 6;
        pose.m_Data[14] = 7;
        mesh->SetBindposes(&pose, 1);
        const Bytes bytes = Write(*mesh);
        // Name 4, one sub-mesh 4 + 44, four empty shape arrays 16, count 4.
        const size_t record = 4 + 48 + 16 + 4;
        // The record starts at 4 + 48 + 16 + 4 = 72, so the three values are at bytes 84, 100 and
        // 116.
        CHECK_EQUAL(5.0F, FloatAt(bytes, record + 3 * 4));
        CHECK_EQUAL(6.0F, FloatAt(bytes, record + 7 * 4));
        CHECK_EQUAL(7.0F, FloatAt(bytes, record + 11 * 4));

        Mesh* shaped = NewLine(1);
        shaped->SetName("");
        BlendShapeData shapes;
        // Three vectors of three floats and a 4-byte index, 36 + 4 = 40 bytes, as the offset below
        // assumes.
        shapes.vertices.push_back(BlendShapeVertex{{1, 2, 3}, {0, 0, 0}, {0, 0, 0}, 0});
        shapes.shapes.push_back(BlendShape{0, 1, true, true});
        shapes.fullWeights.push_back(100.0F);
        shaped->SwapBlendShapeData(shapes);
        const Bytes shapeBytes = Write(*shaped);
        // Name 4, sub-meshes 48, one vertex 4 + 40, then the shapes' count.
        const size_t shapesAt = 4 + 48 + 44;
        uint32_t count;
        memcpy(&count, shapeBytes.data() + shapesAt, 4);
        CHECK_EQUAL(1u, count);
        // After the count at 0 come the first vertex at 4, the vertex count at 8 and the bools at
        // 12 and 13. Bytes 14 and 15 are padding, so the next array's count begins at 16 and not
        // at 14.
        CHECK_EQUAL(1, shapeBytes[shapesAt + 12]);
        CHECK_EQUAL(1, shapeBytes[shapesAt + 13]);
        CHECK_EQUAL(0, shapeBytes[shapesAt + 14]);
        CHECK_EQUAL(0, shapeBytes[shapesAt + 15]);
        memcpy(&count, shapeBytes.data() + shapesAt + 16, 4);
        CHECK_EQUAL(0u, count);  // no channels
    }

    TEST_FIXTURE(MeshFixture, OldVertexArrays_AndOldSubMeshes_AreConverted)
    {
        StoredMeshV5 stored;
        for (int i = 0; i < 100; ++i)
            stored.vertices.push_back(Vector3f(float(i), 0, 0));
        // There are fewer UVs than positions on purpose. The first 80 vertices get theirs and the
        // other 20 must stay zero; the 0.5 in each stored x makes an uncopied entry easy to tell.
        for (int i = 0; i < 80; ++i)
            stored.uv.push_back(Vector2f(0.5F, float(i)));
        const uint16_t strip[3] = {0, 1, 2};
        stored.indexBuffer.assign(reinterpret_cast<const uint8_t*>(strip), reinterpret_cast<const uint8_t*>(strip) + 6);
        Mesh* mesh = NewMesh();
        ReadStoredFormSafely(stored, "Mesh", *mesh);
        CHECK_EQUAL(100u, mesh->GetVertexCount());
        CHECK_EQUAL(99.0F, PositionsOf(*mesh)[99].x);
        std::vector<Vector2f> uvs(100);
        mesh->ExtractUvArray(0, &uvs[0].x, 2);
        CHECK_EQUAL(79.0F, uvs[79].y);
        CHECK_EQUAL(0.0F, uvs[80].x);
        CHECK_EQUAL(int(kPrimitiveTriangleStrip), int(mesh->GetSubMesh(0).topology));
        // Without weights, one stream holds all the channels that the mesh has.
        CHECK_EQUAL(mesh->GetAvailableChannels(), mesh->GetVertexData().GetStream(0).channelMask);

        // With weights the channels split into the hot and cold streams.
        stored.skin.resize_initialized(100, BoneInfluence{{1, 0, 0, 0}, {0, 0, 0, 0}});
        Mesh* skinned = NewMesh();
        ReadStoredFormSafely(stored, "Mesh", *skinned);
        // Bit 0 is the position channel, alone in stream 0; bit 3 is the first UV set, moved to
        // stream 1.
        CHECK_EQUAL(0x01u, skinned->GetVertexData().GetStream(0).channelMask);
        CHECK_EQUAL(0x08u, skinned->GetVertexData().GetStream(1).channelMask);
    }

    // Each case breaks one rule of FindLoadedDataFault in a good mesh, writes it and expects the
    // read to name that rule. The write itself does not check, which is what lets the damage reach
    // the bytes.
    TEST_FIXTURE(MeshFixture, InconsistentStoredData_IsCaughtAndTheMeshEndsEmpty)
    {
        typedef std::function<void(Mesh&)> Damage;
        struct Case
        {
            Damage damage;
            const char* check;
        };
        // The quad has four vertices and six indices in 12 bytes. Index 4 is therefore one too
        // far, three weights are one too few, and seven indices need 14 bytes.
        const Case cases[] = {
            {[](Mesh& m) { m.GetWritableSharedMeshData().GetIndices()[2] = 4; }, "index past the vertices"},
            {[](Mesh& m) { m.GetWritableSharedMeshData().m_Skinning.skin.resize_uninitialized(3); }, "bone weights not one per vertex"},
            {[](Mesh& m) { m.GetWritableSharedMeshData().m_SubMeshes[0].indexCount = 7; }, "sub-mesh outside the index buffer"},
            {[](Mesh& m) { m.GetWritableSharedMeshData().m_SubMeshes[0].topology = GfxPrimitiveType(6); }, "sub-mesh topology"},
            {[](Mesh& m) {
                 // The shape range and the full weight are right, so that the vertex index 4 on a
                 // four-vertex mesh is the one fault left to find.
                 BlendShapeData shapes;
                 shapes.vertices.push_back(BlendShapeVertex{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 4});
                 shapes.shapes.push_back(BlendShape{0, 1, false, false});
                 shapes.fullWeights.push_back(1);
                 m.SwapBlendShapeData(shapes);
             },
             "blend-shape vertex past the vertices"},
            {[](Mesh& m) {
                 BlendShapeData shapes;
                 // The shape asks for two vertices where none are stored: 0 + 2 > 0.
                 shapes.shapes.push_back(BlendShape{0, 2, false, false});
                 shapes.fullWeights.push_back(1);
                 m.SwapBlendShapeData(shapes);
             },
             "blend-shape vertex range"},
            {[](Mesh& m) {
                 BlendShapeData shapes;
                 BlendShapeChannel channel;
                 // The channel points at one frame, but there are no shapes: 0 + 1 > 0. The full
                 // weights, also none, match the shapes and cause no fault.
                 channel.frameIndex = 0;
                 channel.frameCount = 1;
                 shapes.channels.push_back(channel);
                 m.SwapBlendShapeData(shapes);
             },
             "blend-shape channel frames"},
        };
        for (const Case& c : cases)
        {
            Mesh* source = FillMesh(*this);
            c.damage(*source);
            const Bytes bytes = Write(*source);
            Mesh* loaded = NewMesh();
            // Registered before the read, as the error is logged during it. The text stops before
            // the closing bracket.
            ExpectLogMessageTriggeredByTest(LogType_Error, (std::string("Mesh 'Filled' has inconsistent stored data (") + c.check).c_str());
            Read(bytes, *loaded);
            CHECK_EQUAL(0u, loaded->GetVertexCount());
            CHECK_EQUAL(0u, loaded->GetAvailableChannels());
            CHECK_EQUAL(0u, loaded->GetTotalIndexCount());
            CHECK(loaded->GetBoneWeights().empty());
            CHECK(loaded->GetBindposes().empty());
            CHECK(loaded->GetBlendShapeData().IsEmpty());
            // An emptied mesh still has one sub-mesh, with no indices in it.
            CHECK_EQUAL(1u, loaded->GetSubMeshCount());
        }
    }

    TEST_FIXTURE(MeshFixture, AHugeStoredWeightCount_IsRefusedBeforeAnythingIsSized)
    {
        Mesh* source = NewQuad();
        // A recognisable hash serves as a marker in the stream, so the test can find its place
        // without knowing the size of the fields before it.
        source->SetRootBoneNameHash(0xA5A5A5A5u);
        Bytes bytes = Write(*source);
        size_t marker = 0;
        while (marker + 4 <= bytes.size() && !(bytes[marker] == 0xA5 && bytes[marker + 1] == 0xA5 && bytes[marker + 2] == 0xA5))
            ++marker;
        // The hash, four flag bytes, the index count and its 12 bytes.
        const size_t skinCount = marker + 4 + 4 + 4 + 12;
        // At 32 bytes a weight this asks for far more than the stream holds, so the count has to
        // be refused before it is used as a size.
        const uint32_t huge = 0x7FFFFFFF;
        memcpy(bytes.data() + skinCount, &huge, 4);
        Mesh* loaded = NewMesh();
        ExpectLogMessageTriggeredByTest(LogType_Error, "is corrupted");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Vertex data size 0 does not match");
        Read(bytes, *loaded);
        // The reader stopped at the count: no weights, and a vertex block
        // that matches its layout, however little of it was read.
        CHECK(loaded->GetBoneWeights().empty());
        CHECK_EQUAL(4u, loaded->GetVertexCount());
        CHECK(loaded->GetVertexData().GetDataPtr() != nullptr);
    }

    TEST_FIXTURE(MeshFixture, AVertexCountTheStoredBytesCannotBack_AllocatesNothing)
    {
        Mesh* source = NewQuad();
        source->SetRootBoneNameHash(0xA5A5A5A5u);
        Bytes bytes = Write(*source);
        size_t marker = 0;
        while (marker + 4 <= bytes.size() && !(bytes[marker] == 0xA5 && bytes[marker + 1] == 0xA5 && bytes[marker + 2] == 0xA5))
            ++marker;
        // The hash, four flag bytes, the indices, the empty weights, the channel mask.
        const size_t vertexCount = marker + 4 + 4 + 4 + 12 + 4 + 4;
        const uint32_t huge = 0x00FFFFFF;
        memcpy(bytes.data() + vertexCount, &huge, 4);
        Mesh* loaded = NewMesh();
        ExpectLogMessageTriggeredByTest(LogType_Error, "Vertex data of 16777215 vertices needs");
        // With no vertices accepted, the quad's own indices are all past the end, which is why the
        // load check names this fault and not the vertex count.
        ExpectLogMessageTriggeredByTest(LogType_Error, "has inconsistent stored data (index past the vertices)");
        Read(bytes, *loaded);
        CHECK_EQUAL(0u, loaded->GetVertexCount());
        CHECK(loaded->GetVertexData().GetDataPtr() == nullptr);
        // The stream stayed in step: the fields after the vertices still read.
        CHECK_EQUAL(source->GetLocalAABB().GetExtent().x, loaded->GetLocalAABB().GetExtent().x);
    }

    // Builds by hand what a file of the other byte order would hold, reads it with the swapping
    // reader and expects the native mesh back.
    TEST_FIXTURE(MeshFixture, ByteSwappedPlainData_ComesBackInNativeOrder)
    {
        Mesh* native = FillMesh(*this);
        const Vector4f tangents[4] = {Vector4f(1, 0, 0, -1), Vector4f(1, 0, 0, 1), Vector4f(0, 1, 0, 1), Vector4f(0, 0, 1, 1)};
        native->SetTangents(tangents, 4);
        // The other byte order as a big-endian file holds it: vertex
        // components and indices swapped, then every stored value.
        Mesh* foreign = NewMesh();
        // A copy is damaged instead of the original, which is needed untouched for the comparisons
        // at the end.
        Read(Write(*native), *foreign);
        // The vertex block and the indices are plain bytes to the type tree, so the tree-driven
        // swap below would pass over them; they are swapped first, in the live mesh.
        foreign->GetWritableSharedMeshData().m_VertexData.SwapEndianess();
        foreign->ByteSwapIndices();
        Bytes bytes = Write(*foreign);
        TypeTree tree(kMemTempAlloc);
        // Called for the tree it fills; the text is not used.
        TreeText(*foreign, tree);
        CHECK(SwapStreamedBytesByTypeTree(tree.Root(), bytes.data(), bytes.size()));

        Mesh* loaded = NewMesh();
        Read<true>(bytes, *loaded, kInstrSwapBytes);
        CheckSameGeometry(*native, *loaded, 0.0F);
        CHECK(memcmp(native->GetVertexData().GetDataPtr(), loaded->GetVertexData().GetDataPtr(), native->GetVertexData().GetDataSize()) == 0);
        // A colour is four single bytes, so neither swap may reorder it and red stays first.
        CHECK_EQUAL(10, loaded->GetVertexData().GetChannelPointer(kShaderChannelColor)[0]);  // colour bytes as stored
        CHECK_EQUAL(0.5F, loaded->GetBoneWeights()[2].weight[1]);
        CHECK_EQUAL(std::string("Filled"), std::string(loaded->GetName()));
    }

    // A big-endian file of old data (separate vertex arrays) loads with its
    // positions and UVs as stored: the arrays are swapped as they are read,
    // once.
    TEST_FIXTURE(MeshFixture, OldVertexArraysOfABigEndianFile_LoadAsStored)
    {
        PersistenceScope persistence;
        logtest::TemporaryFolder folder;
        StoredMeshV5 stored;
        for (int i = 0; i < 4; ++i)
        {
            // Values like 2 and -3 turn to garbage if their bytes are swapped an odd number of
            // times in all, so a second swap after the read would be seen.
            stored.vertices.push_back(Vector3f(float(i), 2.0F, -3.0F));
            stored.uv.push_back(Vector2f(0.25F, float(i)));
        }
        // The index bytes are the file's 16-bit units, high byte first.
        const uint8_t strip[6] = {0, 0, 0, 1, 0, 2};
        stored.indexBuffer.assign(strip, strip + 6);
        TypeTree tree(kMemTempAlloc);
        // TreeText takes a Mesh, so the tree of the old struct is made here with the same calls.
        ProxyTransfer proxy(tree, kNoTransferInstructionFlags, &stored, int(sizeof(stored)));
        proxy.BeginTransfer("Base", "Mesh", reinterpret_cast<char*>(&stored), kNoTransferFlags);
        stored.Transfer(proxy);
        proxy.EndTransfer();
        Bytes bytes(kMemTempAlloc);
        WriteTypeToVector(stored, &bytes, kNoTransferInstructionFlags);
        REQUIRE CHECK(SwapStreamedBytesByTypeTree(tree.Root(), bytes.data(), bytes.size()));

        SerializedFileBuilder file;
        file.bigEndian = true;
        file.typeTrees = true;
        // The file carries the old layout's tree, from which the reader can see version 5 and
        // match the fields by name.
        file.AddType(Mesh::kClassID).tree = tree;
        file.AddObject(1, Mesh::kClassID, bytes.data(), bytes.size());
        REQUIRE CHECK(file.WriteToFile(folder / "sharedassets3.assets"));
        PersistentManager& persistent = GetPersistentManager();
        persistent.SetPathRemap("meshtransfertests/sharedassets3.assets", folder / "sharedassets3.assets");
        Mesh* loaded = dynamic_cast<Mesh*>(ReadObjectFromPersistentManager(
            persistent.GetInstanceIDFromPathAndFileID("meshtransfertests/sharedassets3.assets", 1)));
        REQUIRE CHECK(loaded != nullptr);
        // Required and not merely checked, because the loop below indexes four positions.
        REQUIRE CHECK_EQUAL(4u, loaded->GetVertexCount());
        const std::vector<Vector3f> positions = PositionsOf(*loaded);
        std::vector<Vector2f> uvs(4);
        loaded->ExtractUvArray(0, &uvs[0].x, 2);
        for (int i = 0; i < 4; ++i)
        {
            CHECK_EQUAL(float(i), positions[i].x);
            CHECK_EQUAL(2.0F, positions[i].y);
            CHECK_EQUAL(-3.0F, positions[i].z);
            CHECK_EQUAL(0.25F, uvs[i].x);
            CHECK_EQUAL(float(i), uvs[i].y);
        }
        // This mesh came from the persistent manager and not from the fixture's own helpers, so
        // the test destroys it itself.
        DestroySingleObject(loaded);
    }

    // A game's file marks which collision meshes to cook ahead: the loader
    // cooks them as it reads the mesh, and the first collider finds them.
    TEST_FIXTURE(MeshFixture, UsageFlags_CookTheSharedCollisionMeshesAsTheFileLoads)
    {
        // Static because the hooks are plain function pointers and their lambdas can capture
        // nothing. It outlives each pass, hence the clear in the loop.
        static std::string cooked;
        static const CollisionMeshHooks kCountingHooks = {[](Mesh&, bool convex) -> void* {
                                                              cooked += convex ? "convex " : "triangles ";
                                                              // Made-up addresses, 1 for triangles and 2 for
                                                              // convex, which are compared but never dereferenced
                                                              // here; the other two hooks do nothing.
                                                              return reinterpret_cast<void*>(uintptr_t(convex ? 2 : 1));
                                                          },
                                                          [](void*) {}, [](void*) {}};
        ScopedHook<const CollisionMeshHooks*> counting(gCollisionMeshHooks, &kCountingHooks);
        PersistenceScope persistence;
        logtest::TemporaryFolder folder;

        // The expected text fixes the order as well: with both flags set, triangles are cooked
        // before convex.
        const struct
        {
            int flags;
            const char* cooked;
        } cases[] = {
            {0, ""},
            {Mesh::kMeshUsageCookTriangleCollision, "triangles "},
            {Mesh::kMeshUsageCookConvexCollision, "convex "},
            {Mesh::kMeshUsageCookTriangleCollision | Mesh::kMeshUsageCookConvexCollision, "triangles convex "}};
        SerializedFileBuilder file;
        for (size_t i = 0; i < std::size(cases); ++i)
        {
            Mesh* source = FillMesh(*this);
            source->SetMeshUsageFlags(cases[i].flags);
            // File ids start at 1, and the loading loop uses the same i + 1 to find its case
            // again.
            file.AddObject(int64_t(i + 1), *source);
        }
        REQUIRE CHECK(file.WriteToFile(folder / "sharedassets2.assets"));
        PersistentManager& persistent = GetPersistentManager();
        persistent.SetPathRemap("meshtransfertests/sharedassets2.assets", folder / "sharedassets2.assets");
        for (size_t i = 0; i < std::size(cases); ++i)
        {
            cooked.clear();
            Mesh* loaded = dynamic_cast<Mesh*>(ReadObjectFromPersistentManager(
                persistent.GetInstanceIDFromPathAndFileID("meshtransfertests/sharedassets2.assets", int64_t(i + 1))));
            REQUIRE CHECK(loaded != nullptr);
            CHECK_EQUAL(cases[i].flags, loaded->GetMeshUsageFlags());
            CHECK_EQUAL(std::string(cases[i].cooked), cooked);
            // What was cooked ahead is what a collider gets, without cooking again.
            if ((cases[i].flags & Mesh::kMeshUsageCookTriangleCollision) != 0)
                CHECK(loaded->GetCollisionMesh().GetSharedPhysicsMesh(*loaded, false) ==
                      reinterpret_cast<void*>(uintptr_t(1)));
            // Unchanged text after the request means that the collider's lookup used the mesh
            // cooked during the load.
            CHECK_EQUAL(std::string(cases[i].cooked), cooked);
            DestroySingleObject(loaded);
        }
    }

    // A mesh read over one that held more keeps no spare room: its sub-mesh
    // list, blend-shape channels and index bytes hold what was read.
    TEST_FIXTURE(MeshFixture, ReadOverALargerMesh_LeavesNoSpareRoom)
    {
        // Builds a mesh with one separate triangle per sub-mesh and one single-frame blend-shape
        // channel per shape, so the two arguments set the array sizes directly.
        auto withShapes = [this](uint32_t subMeshes, uint32_t channels) {
            Mesh* mesh = NewLine(3 * subMeshes);
            mesh->SetSubMeshCount(subMeshes, true);
            for (uint32_t s = 0; s < subMeshes; ++s)
            {
                const uint32_t triangle[3] = {3 * s, 3 * s + 1, 3 * s + 2};
                mesh->SetIndices(triangle, 3, s, kPrimitiveTriangles);
            }
            BlendShapeData shapes;
            for (uint32_t c = 0; c < channels; ++c)
            {
                // A shape without vertices has the range 0 to 0, which passes the load check. It
                // still needs its full weight, as the two arrays must be of equal length.
                shapes.shapes.push_back(BlendShape{0, 0, false, false});
                shapes.fullWeights.push_back(100.0F);
                BlendShapeChannel channel;
                channel.name = Format("shape%u", c).c_str();
                channel.frameIndex = int(c);
                channel.frameCount = 1;
                shapes.channels.push_back(channel);
            }
            mesh->SwapBlendShapeData(shapes);
            return mesh;
        };
        const Bytes small = Write(*withShapes(3, 3));
        // The target holds ten of each before the read, so arrays that merely shrank would keep
        // room for ten.
        Mesh& target = *withShapes(10, 10);
        Read(small, target);
        const SharedMeshData& data = target.GetSharedMeshData();
        CHECK_EQUAL(3u, data.m_SubMeshes.size());
        CHECK_EQUAL(3u, data.m_SubMeshes.capacity());
        CHECK_EQUAL(3u, target.GetBlendShapeData().channels.size());
        CHECK_EQUAL(3u, target.GetBlendShapeData().channels.capacity());
        CHECK_EQUAL(std::string("shape2"), std::string(target.GetBlendShapeData().channels[2].name.c_str()));
        // Three sub-meshes of three 16-bit indices take 18 bytes, where the target held 60 before.
        CHECK_EQUAL(18u, data.m_IndexBuffer.size());
        CHECK_EQUAL(18u, data.m_IndexBuffer.capacity());
        // The third triangle starts at vertex 3 * 2 = 6, so the trimming kept the contents as well
        // as the size.
        CHECK(std::vector<uint32_t>({6, 7, 8}) == IndicesOf(target, 2));
    }
}
