#pragma once
// Distant mesh trees drawn as camera-facing quads: the quads' geometry, the
// far-to-near order of a leaf's quads for the camera's side of the leaf,
// and the billboard shader's camera values. A list of trees is cut into
// meshes of at most kMaxQuadsPerMesh quads, so that every corner stays
// within what a mesh takes (65535 vertices, 16-bit indices) however many
// trees stand in one leaf. Main thread.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstddef>
#include <cstdint>

class AABB;
class Camera;
class ImposterRenderTexture;
class Matrix4x4f;
class Mesh;
class MinMaxAABB;
class ShaderPropertySheet;
class TreeDatabase;
struct TreeInstance;
namespace Norvo
{
    class Material;
}
template<class T>
struct RectT;
typedef RectT<float> Rectf;

// What the quads are made of: the trees and their prepared records, each
// prototype's picture in the imposter strip (missing ones read as empty),
// and where the terrain lies.
struct TreeBillboardInputs
{
    const TreeDatabase* trees = nullptr;
    const Rectf* imposterAreas = nullptr;
    size_t imposterAreaCount = 0;
    Vector3f terrainPosition = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f terrainSize = Vector3f(0.0f, 0.0f, 0.0f);
    bool linearColorSpace = false;
};

// Where the camera stands around a leaf in the x-z plane: 0..8, row by row
// from beyond the leaf's maximum z; 4 is above the leaf.
int TreeBillboardSortRegion(const Vector3f& cameraPosition, const AABB& leafBounds);
int TreeBillboardSortRegion(const Vector3f& cameraPosition, const MinMaxAABB& leafBounds);
// Per region, the direction from the leaf towards the camera (4: none).
extern const Vector3f kTreeBillboardSortDirections[9];

// One quad's place in the drawing order.
struct TreeBillboardBatchItem
{
    uint32_t quad;
    float depth;
    bool operator<(const TreeBillboardBatchItem& other) const { return depth < other.depth; }
};

// The quad numbers 0..count-1 of the listed trees, farthest from a camera
// in that region first (by the trees' normalised positions); region 4 and
// unknown regions keep list order. Trees are instance indices.
void SortTreeBillboardQuads(const TreeDatabase& trees, const uint32_t* treeIndices, size_t count, int region,
                            dynamic_array<uint32_t>& quadOrder);

// Writes one quad per listed tree into the mesh (four vertices: position,
// colour, two texture coordinates) with the union of the trees' boxes as
// bounds; with indices, two triangles per quad in list order. At most
// kMaxQuadsPerMesh trees; the caller cuts longer lists.
void GenerateTreeBillboardMesh(Mesh& mesh, const TreeBillboardInputs& inputs, const uint32_t* treeIndices, size_t count,
                               bool withIndices);

// The billboard sheet's five camera values, in their fixed order.
void WriteTreeBillboardProperties(ShaderPropertySheet& sheet, const Matrix4x4f& imposterCameraToWorld, float angleFactor,
                                  float fadeFactor, const Vector3f& cameraPosition, float maxDistanceSq);
// The same from the imposter's latest update; nothing when it is inert.
void UpdateTreeBillboardProperties(ShaderPropertySheet& sheet, const ImposterRenderTexture& imposter, const Vector3f& cameraPosition,
                                   float maxDistanceSq);

// The billboard meshes of one list of trees: a leaf's, kept while the leaf
// is drawn as a batch and reordered when the camera changes side, or the
// per-frame list of single billboards. Meshes are held by ID and destroyed
// with the batch.
class TreeBillboardBatch
{
public:
    enum { kMaxQuadsPerMesh = 65535 / 4 };

    explicit TreeBillboardBatch(bool dynamic);
    ~TreeBillboardBatch();
    TreeBillboardBatch(const TreeBillboardBatch&) = delete;
    TreeBillboardBatch& operator=(const TreeBillboardBatch&) = delete;

    // A leaf's trees in leaf order, without indices until Order.
    void Build(const TreeBillboardInputs& inputs, const uint32_t* treeIndices, size_t count);
    // Indices for a camera in that region. A list longer than one mesh is
    // rewritten in the sorted order instead, so that drawing the meshes one
    // after another keeps the order across them.
    void Order(const TreeBillboardInputs& inputs, int region);
    // The list as given, with indices in list order (the single billboards).
    void Write(const TreeBillboardInputs& inputs, const uint32_t* treeIndices, size_t count);
    // One draw per mesh, in order, for this frame of the camera: at the
    // world origin, casting and receiving shadows, with the sheet's values.
    void Draw(Norvo::Material* material, int layer, Camera& camera, const ShaderPropertySheet& properties) const;

    size_t GetTreeCount() const { return m_Trees.size(); }
    size_t GetMeshCount() const { return m_Meshes.size(); }
    // Null when the mesh was destroyed behind the batch's back.
    Mesh* GetMesh(size_t piece) const;
    // Index rebuilds so far, for the walk's bookkeeping.
    int GetOrderCount() const { return m_OrderCount; }

private:
    void EnsureMeshes(size_t pieces);
    void WritePieces(const TreeBillboardInputs& inputs, const uint32_t* treeIndices, size_t count, bool withIndices);
    void DestroyMeshes();

    dynamic_array<uint32_t> m_Trees;
    dynamic_array<PPtr<Mesh> > m_Meshes;
    bool m_Dynamic;
    int m_OrderCount = 0;
};
