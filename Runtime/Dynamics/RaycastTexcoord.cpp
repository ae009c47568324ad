/*
 * Finds the texture coordinate at a raycast hit: for a mesh collider it blends the coordinates of
 * the hit triangle's corners, for other colliders it asks the collider itself, and whatever cannot
 * be resolved gives (0, 0).
 */
#include "Runtime/Dynamics/PhysicsQuery.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include <cstring>

Vector2f CalculateMeshTexcoord(const Mesh& mesh, uint32_t faceID, const Vector2f& barycentric, int texcoord)
{
    const Vector2f none(0.0F, 0.0F);
    if (texcoord < 0 || texcoord > 3)
        return none;
    int channel = mesh.GetPreferredTexCoordChannel(kShaderChannelTexCoord0 + texcoord);
    if (channel < 0)
        return none;
    const VertexData& data = mesh.GetVertexData();
    const ChannelInfo& info = data.GetChannel(ShaderChannel(channel));
    if (info.format != kChannelFormatFloat || info.dimension < 2)
        return none;
    uint32_t corners[3];
    if (!mesh.ExtractTriangle(faceID, corners))
        return none;
    const uint32_t vertexCount = mesh.GetVertexCount();
    Vector2f uv[3];
    for (int i = 0; i < 3; ++i)
    {
        // Guards the read below against an index buffer that points past the vertices.
        if (corners[i] >= vertexCount)
            return none;
        const uint8_t* at = data.GetChannelPointer(ShaderChannel(channel), corners[i]);
        if (at == nullptr)
            return none;
        std::memcpy(&uv[i], at, sizeof(Vector2f));
    }
    const float u = barycentric.x, v = barycentric.y;
    // The weights add up to 1: a barycentric (0.25, 0.5) takes 0.25 of corner 0, 0.25 of corner 1
    // and 0.5 of corner 2, and (0, 0) is exactly corner 0.
    return uv[0] * (1.0F - u - v) + uv[1] * u + uv[2] * v;
}

Vector2f CalculateRaycastTexcoord(const RaycastHit& hit, int texcoord)
{
    const Vector2f none(0.0F, 0.0F);
    if (hit.collider == nullptr)
        return none;
    if (const MeshCollider* collider = dynamic_cast<const MeshCollider*>(hit.collider))
    {
        const Mesh* mesh = static_cast<Mesh*>(PPtr<Mesh>(collider->GetSharedMesh()));
        return mesh != nullptr ? CalculateMeshTexcoord(*mesh, hit.faceID, hit.uv, texcoord) : none;
    }
    Vector2f planar;
    return hit.collider->GetPlanarTexcoord(hit.point, planar) ? planar : none;
}
