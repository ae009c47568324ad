#pragma once
// Meshes for the mesh suites: made like engine code makes them and destroyed
// at tear-down, plus a few standard shapes.
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/MessageTestSupport.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <vector>

class MeshFixture : public TestFixtureBase
{
public:
    Mesh* NewMesh() { return NewTestObject<Mesh>(true); }

    // A unit quad in the XY plane at (x0, y0): four vertices, normals +Z,
    // UV0 over the full square, triangles (0 1 2) (0 2 3).
    Mesh* NewQuad(float x0 = 0.0F, float y0 = 0.0F, float size = 1.0F)
    {
        Mesh* mesh = NewMesh();
        const Vector3f positions[4] = {Vector3f(x0, y0, 0), Vector3f(x0 + size, y0, 0), Vector3f(x0 + size, y0 + size, 0),
                                       Vector3f(x0, y0 + size, 0)};
        const Vector3f normals[4] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1)};
        const Vector2f uvs[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
        const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetVertices(positions, 4);
        mesh->SetNormals(normals, 4);
        mesh->SetUv(0, uvs, 4);
        mesh->SetIndices(indices, 6, 0, kPrimitiveTriangles);
        return mesh;
    }

    // n positions (i, 0, 0).
    Mesh* NewLine(uint32_t count)
    {
        Mesh* mesh = NewMesh();
        std::vector<Vector3f> positions(count);
        for (uint32_t i = 0; i < count; ++i)
            positions[i] = Vector3f(float(i), 0, 0);
        mesh->SetVertices(positions.data(), count);
        return mesh;
    }

    static std::vector<uint32_t> IndicesOf(const Mesh& mesh, uint32_t subMesh)
    {
        dynamic_array<uint32_t> out(kMemTempAlloc);
        mesh.GetIndices(out, subMesh);
        return std::vector<uint32_t>(out.begin(), out.end());
    }
    static std::vector<uint32_t> TrianglesOf(const Mesh& mesh, uint32_t subMesh)
    {
        dynamic_array<uint32_t> out(kMemTempAlloc);
        mesh.GetTriangles(out, subMesh);
        return std::vector<uint32_t>(out.begin(), out.end());
    }
    // The whole index buffer, whatever the sub-meshes say.
    static std::vector<uint32_t> IndicesFromBuffer(const Mesh& mesh)
    {
        const SharedMeshData& data = mesh.GetSharedMeshData();
        return std::vector<uint32_t>(data.GetIndices(), data.GetIndices() + data.m_IndexBuffer.size() / 2);
    }
    static std::vector<Vector3f> PositionsOf(const Mesh& mesh)
    {
        std::vector<Vector3f> out(mesh.GetVertexCount());
        if (!out.empty())
            mesh.ExtractVertexArray(out.data());
        return out;
    }
};

// Records the mesh messages that users of a mesh receive; users are test
// components dispatched as mesh filters.
class MeshUserFixture : public MeshFixture
{
public:
    typedef messagetest::TestComponent<ClassIDType(33)> User;

    MeshUserFixture()
    {
        LeaveOnModify() = nullptr;
        handler.Register(ClassIDType(33), kDidModifyMesh, &RecordModify);
        handler.Register(ClassIDType(33), kDidModifyBounds, &messagetest::Record<'B'>);
        handler.Register(ClassIDType(33), kDidDeleteMesh, &messagetest::Record<'D'>, 43);
        handler.Build();
    }

    User* NewUser(Mesh& mesh, Mesh::ObjectUserNode& node)
    {
        User* user = NewTestObject<User>(true);
        node.SetData(user);
        mesh.GetObjectUsers().push_back(node);
        return user;
    }

    // A user whose node this names unlinks itself when told of a change.
    static Mesh::ObjectUserNode*& LeaveOnModify()
    {
        static Mesh::ObjectUserNode* node = nullptr;
        return node;
    }

    messagetest::ScopedMessageHandler handler;

private:
    static void RecordModify(void* receiver, int messageID, MessageData& data)
    {
        messagetest::Record<'M'>(receiver, messageID, data);
        Mesh::ObjectUserNode* leaving = LeaveOnModify();
        if (leaving != nullptr && leaving->GetData() == receiver)
            leaving->RemoveFromList();
    }
};
