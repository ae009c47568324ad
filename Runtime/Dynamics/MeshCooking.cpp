/*
 * Turns an engine mesh into collision objects of the physics layer in three stages, each usable on
 * its own. ExtractDataFromMesh checks the sub-meshes and welds the positions, CookMeshStream
 * transforms the result and has the layer write it into a byte vector, and CreateMeshFromStream
 * makes a layer object from those bytes. CreateMeshFromNorvoMesh runs the whole chain, with
 * failure passed up as false and then null. Results leave as void pointers, so the caller has to
 * remember which kind was made and hand it to the matching release function.
 */
#include "Runtime/Dynamics/MeshCooking.h"
#include "Platform/PhysicsSdk/Cooking.h"
#include "Platform/PhysicsSdk/PhysicsSdk.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/TransformType.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/VertexWelding.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include <cstdio>
#include <string>

std::string JoinMessageParts(const std::string& a, const char* separator, const std::string& b)
{
    // With one side empty the sum is just the other side, so no stray separator appears: "" and
    // "B" give "B", two empty strings give "".
    if (a.empty() || b.empty())
        return a + b;
    return a + separator + b;
}

std::string MeshLocationDetail(const std::string& owner, const Mesh& mesh)
{
    PersistentManager* persistent = GetPersistentManagerPtr();
    // Without a persistent manager the path is empty, and the text then reads `Mesh asset path
    // ""`, as for a mesh that has no file.
    const std::string path = persistent != nullptr ? persistent->GetPathName(mesh.GetInstanceID()) : std::string();
    const std::string asset = "Mesh asset path \"" + path + "\"";
    const std::string name = std::string("Mesh name \"") + mesh.GetName() + "\"";
    // The asset and name parts hold at least their labels, so only an empty owner can drop its
    // separator here.
    return JoinMessageParts(JoinMessageParts(owner, ", ", asset), " ", name);
}

namespace
{
    ProfilerInformation gMeshBakeMarker("Mesh.Bake PhysX CollisionData", kGroupPhysics);
    ProfilerInformation gMeshBakeScaledMarker("Mesh.Bake Scaled Mesh PhysX CollisionData", kGroupPhysics);


    const char* CookingTopologyName(uint32_t topology)
    {
        // Indexed by the raw topology value, so the order of the names has to follow the
        // enumerators; a value of 6 or more gets the fallback text.
        static const char* const kNames[] = {"Triangles", "TriangleStrip", "Quads", "Lines", "LineStrip", "Points"};
        return topology < 6 ? kNames[topology] : "Unknown type";
    }

    void LogCookingError(const Mesh& mesh, const std::string& message)
    {
        // A per-object instance is named by where its owner sits in the scene.
        const int owner = mesh.GetOwnerInstanceID();
        // An owner ID of 0 means no owner; the path then stays empty and the message goes straight
        // on to the asset path.
        const std::string ownerPath = owner != 0 ? GetSceneHierarchyPathDescriptive(Object::IDToPointer(owner)) : std::string();
        ErrorStringObject(JoinMessageParts(message, " ", MeshLocationDetail(ownerPath, mesh)).c_str(), &mesh);
    }

    // A stream the layer writes into: always a buffer of its own, grown
    // with zeros, exactly the written bytes kept.
    class CookingByteStream : public physicssdk::OutputStream
    {
    public:
        // Clears the caller's vector at once, so earlier contents are lost even if nothing is
        // written. Only a reference is held, so the vector has to outlive the stream.
        explicit CookingByteStream(std::vector<unsigned char>& bytes) : m_Bytes(bytes) { m_Bytes.clear(); }
        ~CookingByteStream() override = default;
        uint32_t write(const void* bytes, uint32_t count) override
        {
            const unsigned char* from = static_cast<const unsigned char*>(bytes);
            // Appending makes successive writes one contiguous stream in call order.
            m_Bytes.insert(m_Bytes.end(), from, from + count);
            return count;
        }

    private:
        std::vector<unsigned char>& m_Bytes;
    };
}

// Checks all sub-meshes before it copies and welds the positions. The outputs are meaningful only
// on true: a failure in a later sub-mesh leaves the triangles of the earlier ones in `indices`.
bool ExtractDataFromMesh(const Mesh& mesh, dynamic_array<Vector3f>& positions, dynamic_array<uint32_t>& indices,
                         dynamic_array<uint32_t>& remap)
{
    positions.clear();
    indices.clear();
    remap.clear();
    const uint32_t vertexCount = mesh.GetVertexCount();
    // Tested before readability, so a mesh that is both empty and unreadable fails without a
    // message.
    if (vertexCount == 0)
        return false;
    if (!mesh.IsReadable())
    {
        LogCookingError(mesh, "CollisionMeshData couldn't be created because the mesh has been marked as non-accessible.");
        return false;
    }
    char message[512];
    dynamic_array<uint32_t> subMeshTriangles(kMemTempAlloc);
    for (uint32_t s = 0; s < mesh.GetSubMeshCount(); ++s)
    {
        const SubMesh& sub = mesh.GetSubMesh(s);
        if (sub.topology != kPrimitiveTriangles && sub.topology != kPrimitiveTriangleStrip)
        {
            std::snprintf(message, sizeof(message),
                          "Failed to extract collision data: Submesh %u uses unsupported primitive type \"%s\". Please use either \"%s\" or \"%s\".%s",
                          s, CookingTopologyName(sub.topology), "TriangleStrip", "Triangles",
                          sub.topology == kPrimitiveQuads ? " Please make sure you have unchecked \"Keep Quads\" on your model's Import Settings." : "");
            LogCookingError(mesh, message);
            return false;
        }
        // A sub-mesh with no indices passes and adds nothing; only one that claims indices but has
        // no buffer is an error.
        if (sub.indexCount > 0 && mesh.GetSubMeshBuffer16(s) == nullptr)
        {
            std::snprintf(message, sizeof(message), "Failed getting triangles. Submesh %u has no indices.", s);
            LogCookingError(mesh, message);
            return false;
        }
        // One buffer serves all sub-meshes, and clearing it keeps the two checks below to the
        // triangles of this sub-mesh.
        subMeshTriangles.clear();
        mesh.AppendTriangles(subMeshTriangles, s);
        // Seven indices, for example, leave a remainder of 1 and are refused. The check keeps
        // `indices` a whole number of triangles, which CookMeshStream relies on when it divides by
        // 3.
        if (subMeshTriangles.size() % 3 != 0)
        {
            std::snprintf(message, sizeof(message), "Failed to extract collision data: Submesh %u holds a partial triangle.", s);
            LogCookingError(mesh, message);
            return false;
        }
        for (uint32_t index : subMeshTriangles)
        {
            // Indices still use the mesh's own numbering here, so 24 is already too high for 24
            // vertices. The test has to come before the weld, which renumbers them.
            if (index >= vertexCount)
            {
                std::snprintf(message, sizeof(message), "Failed to extract collision data: Submesh %u has an index beyond the %u vertices.", s,
                              vertexCount);
                LogCookingError(mesh, message);
                return false;
            }
            indices.push_back(index);
        }
    }

    positions.resize_uninitialized(vertexCount);
    mesh.ExtractVertexArray(positions.data());
    // A false result alone is not treated as a failed weld. Only when `remap` also lacks an entry
    // per vertex is the identity filled in, so callers can look up any mesh vertex on return.
    if (!WeldVertexArray(positions, indices, remap) && remap.size() != vertexCount)
    {
        // Too many positions for the weld's table: every vertex stays its own.
        remap.resize_uninitialized(vertexCount);
        for (uint32_t v = 0; v < vertexCount; ++v)
            remap[v] = v;
    }
    return true;
}

// On return `bytes` holds a whole cooked stream or nothing: it is emptied on entry in case
// extraction fails, and again after a failed cook, which may have written part of its output.
bool CookMeshStream(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformType, std::vector<unsigned char>& bytes)
{
    bytes.clear();
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    dynamic_array<uint32_t> remap(kMemTempAlloc);
    if (!ExtractDataFromMesh(mesh, positions, indices, remap))
        return false;
    // Positions are transformed after the weld, so each distinct one is multiplied once. Points
    // that the matrix makes equal, as a zero scale would, stay separate entries.
    if (transformType != 0)
        for (Vector3f& position : positions)
            position = matrix.MultiplyVector3(position);

    CookingByteStream stream(bytes);
    bool cooked = false;
    if (convex)
    {
        // The hull is built from the points alone. The triangles were still extracted and checked,
        // so an unsupported sub-mesh makes a convex cook fail too.
        physicssdk::ConvexMeshDesc desc;
        desc.points = positions.data();
        desc.pointCount = uint32_t(positions.size());
        desc.pointStride = sizeof(Vector3f);
        cooked = physicssdk::cookConvexMesh(desc, stream);
    }
    else
    {
        physicssdk::TriangleMeshDesc desc;
        desc.points = positions.data();
        desc.pointCount = uint32_t(positions.size());
        desc.pointStride = sizeof(Vector3f);
        desc.triangles = indices.data();
        // A cube's 36 indices give 12 triangles of three 32-bit indices each.
        desc.triangleCount = uint32_t(indices.size() / 3);
        desc.triangleStride = 3 * sizeof(uint32_t);
        // The type is a set of bits, hence the mask: 6 has the bit and flips, 2 does not.
        // Mirroring along an odd number of axes turns triangles inside out, and the flag turns
        // them back.
        if (transformType & kTransformOddNegativeScale)
            desc.flags |= physicssdk::kMeshFlipNormals;
        cooked = physicssdk::cookTriangleMesh(desc, stream);
    }
    if (!cooked)
        bytes.clear();
    return cooked;
}

// `convex` has to be the value the stream was cooked with, as it picks both the layer's reader and
// the type behind the returned pointer.
void* CreateMeshFromStream(bool convex, const void* bytes, size_t size)
{
    physicssdk::Sdk* sdk = GetPhysicsSdk();
    if (sdk == nullptr || bytes == nullptr || size == 0)
        return nullptr;
    if (convex)
        return sdk->createConvexMesh(bytes, size);
    return sdk->createTriangleMesh(bytes, size);
}

void* CreateMeshFromNorvoMesh(Mesh* mesh, bool convex, const Matrix4x4f& matrix, int transformType)
{
    if (mesh == nullptr)
        return nullptr;
    // Transform type 0 means the matrix is not applied, so such bakes are timed apart from the
    // scaled ones.
    PROFILER_AUTO_OBJECT(transformType == 0 ? gMeshBakeMarker : gMeshBakeScaledMarker, mesh);
    std::vector<unsigned char> bytes;
    if (!CookMeshStream(*mesh, convex, matrix, transformType, bytes))
        return nullptr;
    return CreateMeshFromStream(convex, bytes.data(), bytes.size());
}

void ReleaseCookedTriangleMesh(void* mesh)
{
    // The cast cannot check the kind of mesh, so only a pointer made with `convex` false belongs
    // here; null is ignored.
    if (mesh != nullptr)
        static_cast<physicssdk::TriangleMesh*>(mesh)->release();
}

void ReleaseCookedConvexMesh(void* mesh)
{
    if (mesh != nullptr)
        static_cast<physicssdk::ConvexMesh*>(mesh)->release();
}

void* CreateCookedHeightField(const void* description)
{
    physicssdk::Sdk* sdk = GetPhysicsSdk();
    // Both a missing SDK and a null description end in null rather than a call into the layer.
    return sdk != nullptr && description != nullptr ? sdk->createHeightField(description) : nullptr;
}

void ReleaseCookedHeightField(void* field)
{
    if (field != nullptr)
        static_cast<physicssdk::HeightField*>(field)->release();
}
