/*
 * Turns lists of tree instances into quad meshes and hands them to a camera as intermediate
 * renderers. A quad's four vertices share the tree's world position while the corner offsets
 * travel in the second texture coordinate, so a turning camera needs new shader values but no new
 * vertices. Build and Write copy the tree list into the batch; Order relies on that copy and on
 * the vertices laid out from it, and Draw passes on whatever meshes the batch holds. Sorting works
 * on quad numbers, so for a list that fits one mesh a change of side replaces nothing but indices.
 */
#include "Runtime/Terrain/TreeBillboards.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/ColorSpaceConversion.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Terrain/ImposterRenderTexture.h"
#include "Runtime/Terrain/TerrainTextures.h"
#include "Runtime/Terrain/TreeBinaryTree.h"
#include "Runtime/Terrain/TreeDatabase.h"

#include <algorithm>
#include <cmath>

namespace
{
    typedef Prismal::FastPropertyName Name;

    struct TreeBillboardPropertyNames
    {
        Name cameraRight = Prismal::MakeFastPropertyName("_TreeBillboardCameraRight");
        Name cameraUp = Prismal::MakeFastPropertyName("_TreeBillboardCameraUp");
        Name cameraFront = Prismal::MakeFastPropertyName("_TreeBillboardCameraFront");
        Name cameraPos = Prismal::MakeFastPropertyName("_TreeBillboardCameraPos");
        Name distances = Prismal::MakeFastPropertyName("_TreeBillboardDistances");
    };

    // The names are made on the first call and kept, so none is created during static
    // initialisation.
    const TreeBillboardPropertyNames& TreeBillboardNames()
    {
        static const TreeBillboardPropertyNames names;
        return names;
    }

    // The channels GenerateTreeBillboardMesh fills; one added here needs its own array and its own
    // setter call there.
    const uint32_t kTreeBillboardChannels =
        (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1);

    // Rounds to the nearest byte: 0.5 gives floor(127.5 + 0.5) = 128. The clamp has to come first,
    // because converting a float beyond the range of uint8_t is undefined.
    uint8_t BillboardColorByte(float x)
    {
        // NaN falls to 0 with the clamp's comparisons.
        x = x > 0.0f ? std::min(x, 1.0f) : 0.0f;
        return uint8_t(std::floor(x * 255.0f + 0.5f));
    }

    // Both colours are brought to 0..1 before they are multiplied, so white leaves the other
    // unchanged and 128 times 128 gives 64. The product, not its factors, goes through the gamma
    // conversion; the loop stops before alpha.
    ColorRGBA32 BillboardColor(const TreeInstance& instance, bool linear)
    {
        float channels[4] = {
            (instance.color.r / 255.0f) * (instance.lightmapColor.r / 255.0f),
            (instance.color.g / 255.0f) * (instance.lightmapColor.g / 255.0f),
            (instance.color.b / 255.0f) * (instance.lightmapColor.b / 255.0f),
            (instance.color.a / 255.0f) * (instance.lightmapColor.a / 255.0f),
        };
        if (linear)
            for (int c = 0; c < 3; ++c)
                channels[c] = GammaToLinearSpace(channels[c]);
        return ColorRGBA32(BillboardColorByte(channels[0]), BillboardColorByte(channels[1]), BillboardColorByte(channels[2]), BillboardColorByte(channels[3]));
    }

    // The vertex arrays of one mesh's quads.
    struct BillboardQuadArrays
    {
        // Sized without initialising, so each element must be written before the arrays go to a
        // mesh. WriteBillboardQuad fills the four corners on its failing path too.
        BillboardQuadArrays(size_t quads)
            : positions(kMemTempAlloc), colors(kMemTempAlloc), uv0(kMemTempAlloc), uv1(kMemTempAlloc)
        {
            positions.resize_uninitialized(quads * 4);
            colors.resize_uninitialized(quads * 4);
            uv0.resize_uninitialized(quads * 4);
            uv1.resize_uninitialized(quads * 4);
        }
        dynamic_array<Vector3f> positions;
        dynamic_array<ColorRGBA32> colors;
        dynamic_array<Vector2f> uv0;
        dynamic_array<Vector2f> uv1;
    };

    // Writes quad k; false (a quad folded to the terrain's corner) for an
    // index or prototype that is not there.
    bool WriteBillboardQuad(BillboardQuadArrays& out, size_t k, const TreeBillboardInputs& inputs, uint32_t treeIndex, MinMaxAABB& bounds)
    {
        const dynamic_array<TreeInstance>& instances = inputs.trees->GetInstances();
        const dynamic_array<TreeDatabase::Prototype>& prototypes = inputs.trees->GetPrototypes();
        const size_t v = k * 4;
        // The order of the tests matters: the tree must exist before its prototype number is read,
        // and a negative number is refused before the cast to size_t.
        if (treeIndex >= instances.size() || instances[treeIndex].index < 0 || size_t(instances[treeIndex].index) >= prototypes.size())
        {
            // The quad keeps its place with equal corners, so it covers no area and the numbers of
            // the quads after it do not shift.
            for (size_t j = 0; j < 4; ++j)
            {
                out.positions[v + j] = inputs.terrainPosition;
                out.colors[v + j] = ColorRGBA32(0, 0, 0, 0);
                out.uv0[v + j] = Vector2f(0.0f, 0.0f);
                out.uv1[v + j] = Vector2f(0.0f, 0.0f);
            }
            return false;
        }
        const TreeInstance& instance = instances[treeIndex];
        const size_t prototypeIndex = size_t(instance.index);
        const TreeDatabase::Prototype& prototype = prototypes[prototypeIndex];
        // A prototype without a picture gets an empty area: both u values become 0, while the quad
        // keeps its full size.
        const Rectf area = prototypeIndex < inputs.imposterAreaCount ? inputs.imposterAreas[prototypeIndex] : Rectf(0.0f, 0.0f, 0.0f, 0.0f);

        const Vector3f p = GetTreeWorldPosition(instance, inputs.terrainPosition, inputs.terrainSize);
        const float w = instance.widthScale, h = instance.heightScale;
        // The figure is the larger of width and height, and the pad spreads what the height lacks
        // evenly above and below. Width 12, bounds height 10, top height 9 and unit scales give
        // figure 12, pad 1, bottom -(10 - 9 + 1) = -2 and top 9 + 1 = 10. With width 4 the figure
        // is 10 and the pad 0, so the quad runs from -1 to 9.
        const float figure = std::max(prototype.billboardWidth, prototype.boundsHeight);
        const float textureHalf = w * prototype.scale.x * figure * 0.5f;
        const float halfWidth = w * prototype.scale.x * prototype.billboardWidth * 0.5f;
        const float vertical = h * prototype.scale.y;
        const float pad = (figure - prototype.boundsHeight) * 0.5f;
        const float bottom = -(prototype.boundsHeight - prototype.topHeight + pad) * vertical;
        const float top = (prototype.topHeight + pad) * vertical;

        const ColorRGBA32 color = BillboardColor(instance, inputs.linearColorSpace);
        // The corners go bottom left, bottom right, top left, top right. SetBillboardQuadIndices
        // counts on this order, and uv1 must follow it too.
        const Vector2f uv0[4] = {Vector2f(area.x, -textureHalf), Vector2f(area.x + area.width, -textureHalf), Vector2f(area.x, textureHalf),
                                 Vector2f(area.x + area.width, textureHalf)};
        const Vector2f uv1[4] = {Vector2f(-halfWidth, bottom), Vector2f(halfWidth, bottom), Vector2f(-halfWidth, top),
                                 Vector2f(halfWidth, top)};
        for (size_t j = 0; j < 4; ++j)
        {
            out.positions[v + j] = p;
            out.colors[v + j] = color;
            out.uv0[v + j] = uv0[j];
            out.uv1[v + j] = uv1[j];
        }
        // The quad turns with the camera, so its half width is used along x and z alike. At ground
        // height 5, with bounds height 10, top height 9 and unit scales, the centre lies at 5 + (9
        // - 5) = 9 and the box spans 4 to 14.
        const AABB box(Vector3f(p.x, p.y + (prototype.topHeight - prototype.boundsHeight * 0.5f) * vertical, p.z),
                       Vector3f(halfWidth, prototype.boundsHeight * vertical * 0.5f, halfWidth));
        bounds.Encapsulate(box);
        return true;
    }

    // Changes the drawing order and leaves the vertices where they are; a null quadOrder means
    // list order. Quad 1 owns corners 4..7 and gives 4, 5, 6, 6, 5, 7: two triangles that share
    // the edge from 5 to 6 and wind the same way.
    void SetBillboardQuadIndices(Mesh& mesh, const uint32_t* quadOrder, size_t count)
    {
        if (mesh.GetSubMeshCount() == 0)
            mesh.SetSubMeshCount(1, false);
        const int flags = Mesh::kIndicesFrom16Bit | Mesh::kIndicesWholeVertexRange | Mesh::kIndicesKeepBounds;
        if (count == 0)
        {
            mesh.SetIndicesComplex(nullptr, 0, 0, kPrimitiveTriangles, flags);
            return;
        }
        dynamic_array<uint16_t> indices(kMemTempAlloc);
        indices.resize_uninitialized(count * 6);
        for (size_t k = 0; k < count; ++k)
        {
            const uint32_t q = quadOrder != nullptr ? quadOrder[k] : uint32_t(k);
            // The cast loses nothing: the last quad of a full mesh is 16382, so first is at most
            // 65528 and the last corner 65531.
            const uint16_t first = uint16_t(q * 4);
            uint16_t* quad = indices.data() + k * 6;
            quad[0] = first;
            quad[1] = uint16_t(first + 1);
            quad[2] = uint16_t(first + 2);
            quad[3] = uint16_t(first + 2);
            quad[4] = uint16_t(first + 1);
            quad[5] = uint16_t(first + 3);
        }
        mesh.SetIndicesComplex(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles, flags);
    }

    Vector3f MatrixColumn(const Matrix4x4f& matrix, int column)
    {
        return Vector3f(matrix.Get(0, column), matrix.Get(1, column), matrix.Get(2, column));
    }
}

// 65535 / 4 rounds down to 16383 quads, which have 65532 corners. Beyond 16384 quads the 16-bit
// corner numbers would wrap as well.
static_assert(TreeBillboardBatch::kMaxQuadsPerMesh * 4 <= Mesh::kMaxVertexCount, "every quad's corners fit one mesh");

// Indexed by the result of TreeBillboardSortRegion, so the two must change together: rows run from
// z +1 to -1, columns from x -1 to +1. The diagonals are longer than 1, which does no harm because
// depths are compared within one region.
const Vector3f kTreeBillboardSortDirections[9] = {
    Vector3f(-1.0f, 0.0f, 1.0f),  Vector3f(0.0f, 0.0f, 1.0f),  Vector3f(1.0f, 0.0f, 1.0f),
    Vector3f(-1.0f, 0.0f, 0.0f),  Vector3f(0.0f, 0.0f, 0.0f),  Vector3f(1.0f, 0.0f, 0.0f),
    Vector3f(-1.0f, 0.0f, -1.0f), Vector3f(0.0f, 0.0f, -1.0f), Vector3f(1.0f, 0.0f, -1.0f),
};

int TreeBillboardSortRegion(const Vector3f& camera, const AABB& leafBounds)
{
    return TreeBillboardSortRegion(camera, MinMaxAABB(leafBounds));
}

// The comparisons are strict, so a camera exactly at a maximum counts as inside and one exactly at
// a minimum as outside. For a leaf from 5 to 15 on both axes, a camera at x 20, z 10 gives gx 2
// plus 3, region 5. Height plays no part.
int TreeBillboardSortRegion(const Vector3f& camera, const MinMaxAABB& leafBounds)
{
    const Vector3f& minimum = leafBounds.GetMin();
    const Vector3f& maximum = leafBounds.GetMax();
    const int gx = camera.x > maximum.x ? 2 : (camera.x > minimum.x ? 1 : 0);
    if (camera.z > maximum.z)
        return gx;
    if (camera.z > minimum.z)
        return gx + 3;
    return gx + 6;
}

// Ascending depth means farthest first, because the direction points towards the camera. In region
// 5 it is +x, so trees at x 0.2, 0.5, 0.1 and 0.9 give the quads 2, 0, 1, 3. The results are
// places in treeIndices, not instance indices.
void SortTreeBillboardQuads(const TreeDatabase& trees, const uint32_t* treeIndices, size_t count, int region,
                            dynamic_array<uint32_t>& quadOrder)
{
    quadOrder.resize_uninitialized(count);
    // Has to precede the table lookup, which holds entries 0..8.
    if (region == 4 || region < 0 || region > 8)
    {
        for (size_t k = 0; k < count; ++k)
            quadOrder[k] = uint32_t(k);
        return;
    }
    const dynamic_array<TreeInstance>& instances = trees.GetInstances();
    const Vector3f& direction = kTreeBillboardSortDirections[region];
    dynamic_array<TreeBillboardBatchItem> items(kMemTempAlloc);
    items.resize_uninitialized(count);
    for (size_t k = 0; k < count; ++k)
    {
        const uint32_t tree = treeIndices[k];
        // An index beyond the instances sorts at depth 0 instead of being dropped, so quadOrder
        // still names each quad once.
        const Vector3f position = tree < instances.size() ? instances[tree].position : Vector3f(0.0f, 0.0f, 0.0f);
        items[k].quad = uint32_t(k);
        items[k].depth = Dot(position, direction);
    }
    // Stable, so trees at one depth keep the leaf's order.
    std::stable_sort(items.begin(), items.end());
    for (size_t k = 0; k < count; ++k)
        quadOrder[k] = items[k].quad;
}

void GenerateTreeBillboardMesh(Mesh& mesh, const TreeBillboardInputs& inputs, const uint32_t* treeIndices, size_t count, bool withIndices)
{
    count = std::min<size_t>(count, TreeBillboardBatch::kMaxQuadsPerMesh);
    // With no trees the mesh is still resized, so it ends up empty instead of keeping old quads.
    if (inputs.trees == nullptr)
        count = 0;
    BillboardQuadArrays arrays(count);
    MinMaxAABB bounds;
    for (size_t k = 0; k < count; ++k)
        WriteBillboardQuad(arrays, k, inputs, treeIndices[k], bounds);

    mesh.ResizeVertices(uint32_t(count * 4), kTreeBillboardChannels);
    if (count != 0)
    {
        mesh.SetVertices(arrays.positions.data(), arrays.positions.size());
        mesh.SetColors(arrays.colors.data(), arrays.colors.size());
        mesh.SetUv(0, arrays.uv0.data(), arrays.uv0.size());
        mesh.SetUv(1, arrays.uv1.data(), arrays.uv1.size());
    }
    // The box has to be given: a quad's vertices lie on one point, so a box taken from the
    // positions would miss its width and height. When no tree contributed, it is a zero box at the
    // origin.
    mesh.SetBounds(bounds.IsValid() ? AABB(bounds.GetCenter(), bounds.GetExtent()) : AABB(Vector3f::zero, Vector3f::zero));
    mesh.SetChannelsDirty(mesh.GetAvailableChannels(), false);
    if (withIndices)
        SetBillboardQuadIndices(mesh, nullptr, count);
}

// The w components carry the scalars: the fade factor rides with the up axis and the angle factor
// with the camera position. The axes are the first three columns of the matrix.
void WriteTreeBillboardProperties(ShaderPropertySheet& sheet, const Matrix4x4f& imposterCameraToWorld, float angleFactor,
                                  float fadeFactor, const Vector3f& cameraPosition, float maxDistanceSq)
{
    const TreeBillboardPropertyNames& names = TreeBillboardNames();
    const Vector3f right = MatrixColumn(imposterCameraToWorld, 0);
    const Vector3f up = MatrixColumn(imposterCameraToWorld, 1);
    const Vector3f front = MatrixColumn(imposterCameraToWorld, 2);
    // Cleared first, so that values from an earlier use do not stay beside the five.
    sheet.Clear(true);
    sheet.ReservePropertyCount(5);
    sheet.SetVector(names.cameraRight, Vector4f(right.x, right.y, right.z, 0.0f));
    sheet.SetVector(names.cameraUp, Vector4f(up.x, up.y, up.z, fadeFactor));
    sheet.SetVector(names.cameraFront, Vector4f(front.x, front.y, front.z, 0.0f));
    sheet.SetVector(names.cameraPos, Vector4f(cameraPosition.x, cameraPosition.y, cameraPosition.z, angleFactor));
    sheet.SetVector(names.distances, Vector4f(maxDistanceSq, 0.0f, 0.0f, 0.0f));
    // Comes last because the hash has to cover the final values.
    sheet.ComputeHash();
}

void UpdateTreeBillboardProperties(ShaderPropertySheet& sheet, const ImposterRenderTexture& imposter, const Vector3f& cameraPosition,
                                   float maxDistanceSq)
{
    // Returns before the sheet is touched, so the values of an earlier update stay in place.
    if (!imposter.IsSupported())
        return;
    float angleFactor = 0.0f, fadeFactor = 0.0f;
    imposter.GetBillboardParams(angleFactor, fadeFactor);
    WriteTreeBillboardProperties(sheet, imposter.GetCameraMatrix(), angleFactor, fadeFactor, cameraPosition, maxDistanceSq);
}

TreeBillboardBatch::TreeBillboardBatch(bool dynamic) : m_Trees(kMemTerrain), m_Meshes(kMemTerrain), m_Dynamic(dynamic)
{
}

TreeBillboardBatch::~TreeBillboardBatch()
{
    DestroyMeshes();
}

// Do not keep the pointer across Build, Write or Order: EnsureMeshes may destroy or replace the
// mesh.
Mesh* TreeBillboardBatch::GetMesh(size_t piece) const
{
    return piece < m_Meshes.size() ? static_cast<Mesh*>(m_Meshes[piece]) : nullptr;
}

void TreeBillboardBatch::DestroyMeshes()
{
    for (const PPtr<Mesh>& held : m_Meshes)
        if (Mesh* mesh = held)
            DestroySingleObject(mesh);
    m_Meshes.clear();
}

void TreeBillboardBatch::EnsureMeshes(size_t pieces)
{
    // Meshes lost behind our back are made again.
    for (PPtr<Mesh>& held : m_Meshes)
        if (static_cast<Mesh*>(held) == nullptr)
            held = PPtr<Mesh>();
    // Surplus meshes go from the back, so the remaining pieces keep theirs.
    while (m_Meshes.size() > pieces)
    {
        if (Mesh* mesh = m_Meshes.back())
            DestroySingleObject(mesh);
        m_Meshes.pop_back();
    }
    m_Meshes.resize_initialized(pieces, PPtr<Mesh>());
    for (PPtr<Mesh>& held : m_Meshes)
    {
        // Entries emptied by the first loop and entries just appended are both null here, so lost
        // and new pieces are made the same way.
        if (!held.IsNull())
            continue;
        const bool dynamic = m_Dynamic;
        Mesh* mesh = CreateObjectFromCode<Mesh>(kAwakeCreatedByCode, kMemBaseObject, [dynamic](Mesh& made) {
            made.SetHideFlags(TerrainTextures::kHideAndDontSave);
            made.SetName("tree billboard");
            if (dynamic)
                made.MarkDynamic();
        });
        held = mesh;
    }
}

void TreeBillboardBatch::WritePieces(const TreeBillboardInputs& inputs, const uint32_t* treeIndices, size_t count, bool withIndices)
{
    // Rounds up: 17383 trees make two pieces, of 16383 and 1000 quads. An empty list still gets
    // one piece, so a batch that held trees before has its mesh emptied.
    const size_t pieces = count == 0 ? 1 : (count + kMaxQuadsPerMesh - 1) / kMaxQuadsPerMesh;
    EnsureMeshes(pieces);
    for (size_t piece = 0; piece < pieces; ++piece)
    {
        const size_t first = piece * kMaxQuadsPerMesh;
        // The inner minimum keeps the unsigned difference from wrapping below zero.
        const size_t quads = std::min<size_t>(count - std::min(count, first), kMaxQuadsPerMesh);
        if (Mesh* mesh = GetMesh(piece))
            GenerateTreeBillboardMesh(*mesh, inputs, treeIndices != nullptr ? treeIndices + first : nullptr, quads, withIndices);
    }
}

void TreeBillboardBatch::Build(const TreeBillboardInputs& inputs, const uint32_t* treeIndices, size_t count)
{
    m_Trees.assign(treeIndices, treeIndices + count);
    WritePieces(inputs, m_Trees.data(), m_Trees.size(), false);
}

// Needs the list left by Build or Write. The count goes up even when there is no database and the
// indices stay as they were.
void TreeBillboardBatch::Order(const TreeBillboardInputs& inputs, int region)
{
    ++m_OrderCount;
    if (inputs.trees == nullptr)
        return;
    dynamic_array<uint32_t> order(kMemTempAlloc);
    SortTreeBillboardQuads(*inputs.trees, m_Trees.data(), m_Trees.size(), region, order);
    // In a single mesh the vertices still lie in m_Trees order, so the sorted quad numbers address
    // them directly. This path reads nothing of inputs but the trees; the rewrite below needs the
    // rest too, so callers must fill it in.
    if (m_Trees.size() <= kMaxQuadsPerMesh)
    {
        if (Mesh* mesh = GetMesh(0))
            SetBillboardQuadIndices(*mesh, order.data(), order.size());
        return;
    }
    // Quads cannot be ordered across meshes by indices: the trees are
    // written again in the sorted order, each mesh in its own order.
    dynamic_array<uint32_t> sorted(kMemTempAlloc);
    sorted.resize_uninitialized(order.size());
    // m_Trees itself keeps its order, so a later Order starts from the same list and breaks ties
    // the same way.
    for (size_t k = 0; k < order.size(); ++k)
        sorted[k] = m_Trees[order[k]];
    WritePieces(inputs, sorted.data(), sorted.size(), true);
}

void TreeBillboardBatch::Write(const TreeBillboardInputs& inputs, const uint32_t* treeIndices, size_t count)
{
    m_Trees.assign(treeIndices, treeIndices + count);
    WritePieces(inputs, m_Trees.data(), m_Trees.size(), true);
}

void TreeBillboardBatch::Draw(Norvo::Material* material, int layer, Camera& camera, const ShaderPropertySheet& properties) const
{
    // The vertices already hold world positions; any other matrix would move the trees a second
    // time.
    const Matrix4x4f identity = Matrix4x4f::CreateIdentity();
    for (size_t piece = 0; piece < m_Meshes.size(); ++piece)
    {
        Mesh* mesh = GetMesh(piece);
        if (mesh == nullptr)
            continue;
        MeshIntermediateRenderer* renderer =
            AddMeshIntermediateRenderer(identity, mesh, PPtr<Norvo::Material>(material), layer, kShadowCastingOn, true, 0, &camera);
        if (renderer != nullptr)
            renderer->CopyCustomPropertiesFrom(properties);
    }
}
