// Detail prototype preparation and the prototype texture atlas.
#include "Runtime/Terrain/DetailDatabase.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture2DAtlasPacking.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainTextures.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
    // Both the loading thread and the main thread pack with this limit, so an atlas does not
    // depend on which of them made it.
    const int kMaxAtlasSize = 2048;

    // The reason is for a reader of this code only: a prototype that
    // cannot be prepared silently draws nothing.
    void CleanupPrototype(DetailPrototype& prototype, const char* /*reason*/)
    {
        // An earlier refresh may have filled these arrays. Emptying them stops a prototype from
        // drawing its old shape after its prefab or texture has gone.
        prototype.vertices.clear();
        prototype.uvs.clear();
        prototype.colors.clear();
        prototype.triangles.clear();
    }

    void MakeGrassQuad(DetailPrototype& prototype)
    {
        // One unit wide, centred on x = 0 and one unit high from the ground up, in the order root,
        // tip, tip, root. The mesh tests rely on corners 0 and 3 being the roots.
        const Vector3f vertices[4] = {Vector3f(-0.5f, 0.0f, 0.0f), Vector3f(-0.5f, 1.0f, 0.0f), Vector3f(0.5f, 1.0f, 0.0f),
                                      Vector3f(0.5f, 0.0f, 0.0f)};
        // Grey, transparent roots under white, opaque tips.
        const ColorRGBA32 colors[4] = {ColorRGBA32(160, 160, 160, 0), ColorRGBA32(255, 255, 255, 255),
                                       ColorRGBA32(255, 255, 255, 255), ColorRGBA32(160, 160, 160, 0)};
        const Vector2f uvs[4] = {Vector2f(0.0f, 0.0f), Vector2f(0.0f, 1.0f), Vector2f(1.0f, 1.0f), Vector2f(1.0f, 0.0f)};
        const uint16_t triangles[6] = {0, 1, 2, 2, 3, 0};
        // Assigning replaces whatever the last refresh left, so the uvs are back at 0 to 1 before
        // the atlas remap is applied again.
        prototype.vertices.assign(vertices, vertices + 4);
        prototype.colors.assign(colors, colors + 4);
        prototype.uvs.assign(uvs, uvs + 4);
        prototype.triangles.assign(triangles, triangles + 6);
    }

    // The prefab's mesh, or false (the reason set) when it lacks a part.
    bool TakePrefabMesh(Norvo::GameObject& gameObject, DetailPrototype& prototype, Texture2D*& texture, const char*& reason)
    {
        Renderer* renderer = dynamic_cast<Renderer*>(gameObject.QueryComponentImplementation(Renderer::kClassID));
        // Each prototype gets one atlas rectangle, taken from the texture of one material, so a
        // prefab with several materials is turned down.
        if (renderer == nullptr || renderer->GetMaterialCount() != 1)
            return (reason = "the prefab needs a renderer with exactly one material"), false;
        Norvo::Material* material = renderer->GetMaterial(0);
        if (material == nullptr)
            return (reason = "the prefab's material is missing"), false;
        MeshFilter* filter = dynamic_cast<MeshFilter*>(gameObject.QueryComponentImplementation(MeshFilter::kClassID));
        // A missing filter and a filter without a mesh both end as null and share the check below.
        Mesh* mesh = filter != nullptr ? static_cast<Mesh*>(filter->GetSharedMesh()) : nullptr;
        if (mesh == nullptr)
            return (reason = "the prefab has no mesh"), false;
        const uint32_t channels = mesh->GetAvailableChannels();
        const size_t vertexCount = mesh->GetVertexCount();
        dynamic_array<uint32_t> indices(kMemTempAlloc);
        mesh->GetTriangles(indices);
        if (vertexCount == 0 || (channels & (1u << kShaderChannelTexCoord0)) == 0 || indices.empty())
            return (reason = "the prefab's mesh needs vertices, texture coordinates and triangles"), false;

        // The data is copied out of the mesh because the uvs are rewritten for the atlas, which
        // must not alter the prefab's own mesh.
        prototype.vertices.resize_uninitialized(vertexCount);
        mesh->ExtractVertexArray(prototype.vertices.data());
        if ((channels & (1u << kShaderChannelColor)) != 0)
        {
            prototype.colors.resize_uninitialized(vertexCount);
            mesh->ExtractColorArray(prototype.colors.data());
        }
        else
            prototype.colors.resize_initialized(vertexCount, ColorRGBA32(255, 255, 255, 255));
        // Without normals each vertex points straight up, just as missing colours become opaque
        // white, so later steps find one entry per vertex in both arrays.
        if ((channels & (1u << kShaderChannelNormal)) != 0)
        {
            prototype.normals.resize_uninitialized(vertexCount);
            mesh->ExtractNormalArray(prototype.normals.data());
        }
        else
            prototype.normals.resize_initialized(vertexCount, Vector3f(0.0f, 1.0f, 0.0f));
        prototype.uvs.resize_uninitialized(vertexCount);
        mesh->ExtractUvArray(0, reinterpret_cast<float*>(prototype.uvs.data()), 2);
        prototype.triangles.resize_uninitialized(indices.size());
        for (size_t i = 0; i < indices.size(); ++i)
            prototype.triangles[i] = uint16_t(indices[i]);

        // Static, so the name is looked up on the first call and reused afterwards.
        static const Prismal::FastPropertyName mainTex = Prismal::MakeFastPropertyName("_MainTex");
        // A material without a 2D texture here leaves the pointer null, and the call still
        // succeeds: the prototype keeps its mesh and merely adds no texture to the atlas.
        texture = dynamic_cast<Texture2D*>(material->GetTexture(mainTex));
        return true;
    }

    TextureColorSpace AtlasColorSpace(Texture2D* const* textures, int count)
    {
        // The atlas has one colour space for all its sources, so a single texture that is not
        // linear makes the whole atlas sRGB. Null entries have no say, and an empty list gives
        // linear.
        for (int i = 0; i < count; ++i)
        {
            if (textures[i] != nullptr && textures[i]->GetStoredColorSpace() != kTexColorSpaceLinear)
                return kTexColorSpaceSRGB;
        }
        return kTexColorSpaceLinear;
    }
}

void DetailDatabase::AwakeFromLoadThreaded()
{
    // Set even if the atlas gets packed here, because the prototypes' geometry and uvs are
    // prepared later, in RefreshPrototypes.
    m_NeedsPrototypeRefresh = true;
    GenerateTextureAtlasThreaded();
}

void DetailDatabase::AwakeFromLoad(int /*mode*/)
{
    // Finishes what the loading thread began: registers and uploads its atlas, or packs one if
    // there is none.
    RefreshPrototypes();
}

void DetailDatabase::MainThreadCleanup()
{
    m_DetailAtlas.Destroy();
    // The rectangles describe the atlas just destroyed and would be wrong for the next one.
    m_AtlasRectsFromLoad.clear();
}

void DetailDatabase::SetDetailPrototypes(const dynamic_array<DetailPrototype>& prototypes)
{
    m_DetailPrototypes = prototypes;
    // Refreshing comes before the notification, so users that react at once find finished geometry
    // and uvs.
    RefreshPrototypes();
    if (m_Owner != nullptr)
        m_Owner->NotifyUsers(TerrainData::kPrototypesChanged);
}

void DetailDatabase::RemoveDetailPrototype(int /*index*/)
{
    ErrorStringObject("only implemented in editor", m_Owner);
}

void DetailDatabase::UpdateDetailPrototypesIfDirty()
{
    if (m_NeedsPrototypeRefresh)
        RefreshPrototypes();
}

bool DetailDatabase::DidThreadedLoadCreateTextureAtlas() const
{
    // True from the moment the loading thread hands over its atlas until RefreshPrototypes
    // registers it.
    return m_DetailAtlas.IsUnregistered();
}

void DetailDatabase::RefreshPrototypesStep1(Texture2D** textures)
{
    // The caller supplies one slot per prototype. Each slot is written, with null where there is
    // no texture, so that texture, rectangle and prototype share an index.
    for (size_t i = 0; i < m_DetailPrototypes.size(); ++i)
    {
        DetailPrototype& prototype = m_DetailPrototypes[i];
        textures[i] = nullptr;
        if (prototype.usePrototypeMesh != 0)
        {
            Norvo::GameObject* gameObject = prototype.prototype;
            // This reason holds for a null prefab; TakePrefabMesh replaces it when a later check
            // fails.
            const char* reason = "the prefab is missing";
            if (gameObject == nullptr || !TakePrefabMesh(*gameObject, prototype, textures[i], reason))
                CleanupPrototype(prototype, reason);
            // A mesh prototype never falls back on prototypeTexture, even when its prefab is
            // unusable.
            continue;
        }
        if (Texture2D* texture = prototype.prototypeTexture)
        {
            MakeGrassQuad(prototype);
            textures[i] = texture;
        }
        else
            CleanupPrototype(prototype, "the texture is missing");
    }
}

void DetailDatabase::RefreshPrototypes()
{
    const size_t count = m_DetailPrototypes.size();
    dynamic_array<Texture2D*> textures(count, nullptr, kMemTempAlloc);
    // Must run before any remap below: it puts the uvs back to their source values, and remapping
    // them a second time would shrink them into a part of their rectangle.
    RefreshPrototypesStep1(textures.data());

    bool pack = true;
    // There is no atlas on the first refresh, after a clean-up, or when the atlas was destroyed
    // from outside.
    if (m_DetailAtlas.Get() == nullptr)
    {
        Texture2D* atlas = CreateObjectFromCode<Texture2D>(kAwakeCreatedByCode, kMemBaseObject);
        m_DetailAtlas.Adopt(atlas);
        if (atlas != nullptr)
        {
            // A small starting size; packing below gives the atlas its real contents and
            // dimensions.
            atlas->InitTexture(2, 2, kTexFormatARGB32, Texture2D::kMipMapFlag, 1);
            atlas->SetHideFlags(TerrainTextures::kHideAndDontSave);
            atlas->SetWrapMode(1);
        }
    }
    else if (m_DetailAtlas.IsUnregistered())
    {
        // Packed on the loading thread: register, remap and upload. Fewer
        // rectangles than prototypes (a short stored source list) are not
        // read past their end: the atlas is packed again instead.
        m_DetailAtlas.Register();
        // The loading thread did not set the wrap mode, so it is set here to match an atlas
        // created above.
        m_DetailAtlas.Get()->SetWrapMode(1);
        // With one stored source for two prototypes, 1 >= 2 fails and the atlas is packed again.
        // An empty list, as left by a failed pack, also leads there.
        if (m_AtlasRectsFromLoad.size() >= count && !m_AtlasRectsFromLoad.empty())
        {
            RelocateProtoUVFromRects(m_AtlasRectsFromLoad.data(), m_AtlasRectsFromLoad.size());
            // The loading thread packed without uploading, so the pixels are sent here, on the
            // main thread.
            UploadTexture2DAtlas(*m_DetailAtlas.Get(), false);
            pack = false;
        }
        m_AtlasRectsFromLoad.clear();
    }
    // Creating the texture may have failed, in which case the uvs keep their unpacked values.
    if (pack && m_DetailAtlas.Get() != nullptr)
    {
        dynamic_array<Rectf> rects(count, Rectf(0.0f, 0.0f, 0.0f, 0.0f), kMemTempAlloc);
        CreateTextureAtlas(textures.data(), rects.data(), int(count), true);
        RelocateProtoUVFromRects(rects.data(), rects.size());
    }
    // Cleared on every path, also after a failed pack, so UpdateDetailPrototypesIfDirty does not
    // try again on each call.
    m_NeedsPrototypeRefresh = false;
}

// Both arrays must hold count entries, and rects[i] receives the place of textures[i].
void DetailDatabase::CreateTextureAtlas(Texture2D** textures, Rectf* rects, int count, bool upload)
{
    Texture2D* atlas = m_DetailAtlas.Get();
    if (atlas == nullptr)
        return;
    atlas->SetStoredColorSpaceNoDirtyNoApply(AtlasColorSpace(textures, count));
    if (!PackTexture2DAtlasSimple(*atlas, kMaxAtlasSize, count, textures, rects, 0, upload, false))
    {
        // Nothing placed: every uv collapses to the origin rather than into
        // a rectangle the atlas does not hold.
        for (int i = 0; i < count; ++i)
            rects[i] = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

void DetailDatabase::RelocateProtoUVFromRects(const Rectf* rects, size_t rectCount)
{
    // The shorter list decides, so neither is read past its end; prototypes beyond the rectangles
    // keep their uvs.
    const size_t count = std::min(rectCount, m_DetailPrototypes.size());
    for (size_t i = 0; i < count; ++i)
    {
        const Rectf& r = rects[i];
        // Scales and then shifts in place. In a rectangle at (0.5, 0) of size 0.25 x 0.5, the uv
        // (1, 1) becomes (0.75, 0.5).
        for (Vector2f& uv : m_DetailPrototypes[i].uvs)
            uv = Vector2f(uv.x * r.width + r.x, uv.y * r.height + r.y);
    }
}

void DetailDatabase::GenerateTextureAtlasThreaded()
{
    const size_t count = m_PreloadTextureAtlasData.size();
    // An atlas already held is left alone, whether registered or not, and without stored sources
    // there is nothing to pack.
    if (count == 0 || !m_DetailAtlas.IsEmpty())
        return;
    dynamic_array<Texture2D*> textures(count, nullptr, kMemTempAlloc);
    for (size_t i = 0; i < count; ++i)
    {
        // Sources are taken in stored order, which has to be that of the prototypes because
        // rectangle i is later applied to prototype i.
        textures[i] = TerrainTextures::Resolve(m_PreloadTextureAtlasData[i].GetInstanceID(), true);
        if (textures[i] == nullptr)
            return; // the main thread packs it instead
    }
    Texture2D* atlas = TerrainTextures::NewUnregistered(true);
    if (atlas == nullptr)
        return;
    // Handed over before packing, so if the pack fails the main thread still finds this atlas,
    // registers it and packs into it.
    m_DetailAtlas.Adopt(atlas);
    atlas->AwakeFromLoadThreaded();
    atlas->SetHideFlags(TerrainTextures::kHideAndDontSave);
    m_AtlasRectsFromLoad.resize_initialized(count, Rectf(0.0f, 0.0f, 0.0f, 0.0f));
    atlas->SetStoredColorSpaceNoDirtyNoApply(AtlasColorSpace(textures.data(), int(count)));
    if (!PackTexture2DAtlasSimple(*atlas, kMaxAtlasSize, int(count), textures.data(), m_AtlasRectsFromLoad.data(),
                                  0, false, false))
        m_AtlasRectsFromLoad.clear(); // repacked on the main thread
}
