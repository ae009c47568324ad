/*
 * Tests how detail prototypes are turned into drawable geometry and how their textures share one
 * atlas. Set passes a list through SetDetailPrototypes, which prepares it at once, and the checks
 * then read vertices, colours and remapped uvs back from the database. Further tests drive the
 * load in two steps, AwakeFromLoadThreaded and then AwakeFromLoad, with complete, short and
 * unresolved source lists. The last ones destroy the atlas ahead of its database and try the
 * removal call.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/testing/ShaderAssetTestFixture.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <vector>

namespace
{
    // Owns the textures, materials and prefabs that the prototypes refer to. They have to outlive
    // each refresh, since preparation reads them anew every time.
    struct DetailPrototypesFixture : shadertest::ShaderAssetFixture
    {
        DetailPrototypesFixture() : data(*NewTestObject<TerrainData>(true)), details(data.GetDetailDatabase()) {}
        ~DetailPrototypesFixture() override
        {
            // Prefabs go first, then the database gives up its atlas, and the source textures and
            // materials go last. The atlas is never put into owned, so it is not destroyed twice.
            for (Norvo::GameObject* gameObject : gameObjects)
                DestroyObjectHighLevel(gameObject);
            data.MainThreadCleanup();
            for (Object* object : owned)
                DestroySingleObject(object);
        }

        Texture2D* Texture(int side = 4)
        {
            Texture2D* texture = CreateObjectFromCode<Texture2D>();
            // The side length is what the atlas test later finds again as the width of the
            // rectangle in pixels.
            texture->InitTexture(side, side, kTexFormatARGB32, 0, 1, 1);
            owned.push_back(texture);
            return texture;
        }

        static DetailPrototype Grass(Texture2D* texture)
        {
            DetailPrototype prototype;
            // Leaves usePrototypeMesh at its default, which selects the textured quad. A null
            // texture is allowed and gives an empty prototype.
            prototype.prototypeTexture = texture;
            return prototype;
        }

        // A prefab of a renderer with the given materials on _MainTex
        // materials, and a filter with a one-quad mesh.
        Norvo::GameObject& Prefab(int materialCount, Texture2D* mainTex, bool colors, bool normals)
        {
            Norvo::GameObject& gameObject = CreateGameObject("DetailPrefab", "MeshRenderer", "MeshFilter", nullptr);
            gameObjects.push_back(&gameObject);
            Shader* shader = Make(shadertest::ShaderText("DetailPrefabShader", "Properties { _MainTex (\"\", 2D) = \"\" {} } SubShader { " +
                                                                                shadertest::PassWith("") + " }"));
            Renderer* renderer = dynamic_cast<Renderer*>(gameObject.QueryComponentImplementation(Renderer::kClassID));
            // Two materials give a prefab that preparation must refuse although everything else
            // about it is usable.
            renderer->SetMaterialCount(materialCount);
            for (int i = 0; i < materialCount; ++i)
            {
                Norvo::Material* material = Norvo::Material::CreateMaterial(*shader, 0, false);
                owned.push_back(material);
                // The same property name that TakePrefabMesh reads, so this texture ends up in the
                // atlas.
                material->SetTexture(Prismal::MakeFastPropertyName("_MainTex"), mainTex);
                renderer->SetMaterial(PPtr<Norvo::Material>(material), i);
            }
            Mesh* mesh = NewTestObject<Mesh>(true);
            // A single triangle with its second vertex at height 2 and uv (0, 1). That vertex is
            // the one the tests look at, because its values differ from zero.
            const Vector3f vertices[3] = {Vector3f(0, 0, 0), Vector3f(0, 2, 0), Vector3f(1, 0, 0)};
            const Vector2f uvs[3] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 0)};
            const Vector3f normal[3] = {Vector3f(1, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 0, 0)};
            const ColorRGBA32 color[3] = {ColorRGBA32(1, 2, 3, 4), ColorRGBA32(1, 2, 3, 4), ColorRGBA32(1, 2, 3, 4)};
            const uint16_t indices[3] = {0, 1, 2};
            mesh->SetVertices(vertices, 3);
            mesh->SetUv(0, uvs, 3);
            if (normals)
                mesh->SetNormals(normal, 3);
            if (colors)
                mesh->SetColors(color, 3);
            mesh->SetIndices(indices, 3, 0, kPrimitiveTriangles);
            dynamic_cast<MeshFilter*>(gameObject.QueryComponentImplementation(MeshFilter::kClassID))->SetSharedMesh(PPtr<Object>(mesh));
            return gameObject;
        }

        static DetailPrototype MeshPrototype(Norvo::GameObject* gameObject, Texture2D* texture = nullptr)
        {
            DetailPrototype prototype;
            prototype.prototype = gameObject;
            // Set along with the prefab pointer to show that a mesh prototype without a prefab
            // does not use its texture instead.
            prototype.prototypeTexture = texture;
            prototype.usePrototypeMesh = 1;
            return prototype;
        }

        void Set(std::vector<DetailPrototype> prototypes)
        {
            dynamic_array<DetailPrototype> list(kMemTempAlloc);
            for (const DetailPrototype& prototype : prototypes)
                list.push_back(prototype);
            // The database copies the list and refreshes it before returning, so At shows prepared
            // prototypes straight away.
            details.SetDetailPrototypes(list);
        }

        // Refers into the database's own list, so a reference should not be kept across a call to
        // Set.
        const DetailPrototype& At(size_t i) const { return details.GetDetailPrototypes()[i]; }

        // Must stay declared before details, because members are initialised in this order and
        // details is obtained from data.
        TerrainData& data;
        DetailDatabase& details;
        std::vector<Norvo::GameObject*> gameObjects;
        std::vector<Object*> owned;
    };

    // Undoes the remap of a grass quad: corner 0 lands on the rectangle's origin and corner 2 on
    // its far corner, so their difference is the size. The prototype must have its four uvs, so an
    // emptied one cannot be passed.
    Rectf RectOf(const DetailPrototype& quad)
    {
        // The quad's uvs span (0, 0)..(1, 1) before the remap.
        return Rectf(quad.uvs[0].x, quad.uvs[0].y, quad.uvs[2].x - quad.uvs[0].x, quad.uvs[2].y - quad.uvs[0].y);
    }
}

SUITE(DetailPrototypesTests)
{
    TEST_FIXTURE(DetailPrototypesFixture, TexturePrototype_BecomesAGrassQuadInItsAtlasRectangle)
    {
        Texture2D* shared = Texture();
        Texture2D* other = Texture(8);
        // The first and third prototypes share a texture, and the second has one of another size,
        // so both reuse and separation show in one atlas.
        Set({Grass(shared), Grass(other), Grass(shared)});
        // Stops the test if the quad is missing, since the next lines index into its arrays.
        REQUIRE CHECK_EQUAL(4u, At(0).vertices.size());
        CHECK_EQUAL(6u, At(0).triangles.size());
        CHECK(At(0).vertices[1] == Vector3f(-0.5f, 1.0f, 0.0f));
        CHECK(At(0).colors[0] == ColorRGBA32(160, 160, 160, 0));
        CHECK(At(0).colors[1] == ColorRGBA32(255, 255, 255, 255));
        const uint16_t expected[6] = {0, 1, 2, 2, 3, 0};
        CHECK_ARRAY_EQUAL(expected, At(0).triangles.data(), 6);

        Texture2D* atlas = details.GetDetailAtlas();
        REQUIRE CHECK(atlas != nullptr);
        CHECK(atlas->GetInstanceID() != 0);
        CHECK_EQUAL(61, atlas->GetHideFlags());
        // Packed once: the same texture has the same rectangle; both fit
        // side by side in the atlas.
        const Rectf a = RectOf(At(0)), b = RectOf(At(1)), c = RectOf(At(2));
        CHECK(a == c);
        CHECK(!(a == b));
        // Rectangles are fractions of the atlas, so multiplying by its width gives pixels back: 4
        // for the small texture and 8 for the large one, neither of them scaled down.
        CHECK_CLOSE(4.0f, a.width * atlas->GetDataWidth(), 1e-4f);
        CHECK_CLOSE(8.0f, b.width * atlas->GetDataWidth(), 1e-4f);
        CHECK(!details.NeedsPrototypeRefresh());
    }

    TEST_FIXTURE(DetailPrototypesFixture, MeshPrototype_TakesThePrefabMeshOrNothing)
    {
        Texture2D* texture = Texture();
        Norvo::GameObject& plain = Prefab(1, texture, false, false);
        Norvo::GameObject& full = Prefab(1, texture, true, true);
        Norvo::GameObject& twoMaterials = Prefab(2, texture, true, true);
        Set({MeshPrototype(&plain), MeshPrototype(&full), MeshPrototype(&twoMaterials), MeshPrototype(nullptr, texture)});

        // Without colours and normals: opaque white and up.
        REQUIRE CHECK_EQUAL(3u, At(0).vertices.size());
        CHECK(At(0).vertices[1] == Vector3f(0, 2, 0));
        CHECK(At(0).colors[2] == ColorRGBA32(255, 255, 255, 255));
        CHECK(At(0).normals[2] == Vector3f(0, 1, 0));
        CHECK_EQUAL(3u, At(0).triangles.size());
        // Guards the colour read below, which would run past an empty array if the prefab had been
        // refused.
        REQUIRE CHECK_EQUAL(3u, At(1).colors.size());
        CHECK(At(1).colors[0] == ColorRGBA32(1, 2, 3, 4));
        CHECK(At(1).normals[0] == Vector3f(1, 0, 0));
        // The material's texture went into the atlas: the uvs are remapped.
        CHECK_CLOSE(At(0).uvs[1].y, At(1).uvs[1].y, 1e-6f);
        // The uv was (0, 1), so its y is now the rectangle's y plus its height. Had packing
        // failed, the rectangle would be all zeros and this would be 0.
        CHECK(At(0).uvs[1].y > 0.0f);

        // Two materials, or a missing prefab even with a valid texture:
        // nothing to draw.
        for (size_t i : {size_t(2), size_t(3)})
        {
            // Vertices, triangles and uvs are all emptied, so nothing of an unusable prototype is
            // left to instance.
            CHECK(At(i).vertices.empty());
            CHECK(At(i).triangles.empty());
            CHECK(At(i).uvs.empty());
        }
    }

    TEST_FIXTURE(DetailPrototypesFixture, MissingTexture_EmptiesThePrototypeAndRefreshRebuildsIt)
    {
        Texture2D* texture = Texture();
        // The empty prototype comes first, so its neighbour also shows that a null texture does
        // not shift the rectangles of those after it.
        Set({Grass(nullptr), Grass(texture)});
        CHECK(At(0).vertices.empty());
        CHECK_EQUAL(4u, At(1).vertices.size());
        // Every refresh starts from the quad again, so uvs are not remapped twice.
        const Rectf before = RectOf(At(1));
        // Only marks the list; the refresh itself happens in the next call.
        details.SetDetailPrototypesDirty();
        details.UpdateDetailPrototypesIfDirty();
        // Remapping twice would multiply the width by itself, so a rectangle half the atlas wide
        // would come back as a quarter.
        CHECK(RectOf(At(1)) == before);
    }

    TEST_FIXTURE(DetailPrototypesFixture, ThreadedLoad_PacksTheAtlasThatTheMainThreadCompletes)
    {
        Texture2D* first = Texture();
        Texture2D* second = Texture(8);
        struct Case
        {
            size_t preloadEntries;
        } cases[] = {{2}, {1}};
        // Two entries match the two prototypes, so the loaded rectangles are used. One entry is
        // too few and makes the main thread pack again.
        for (const Case& c : cases)
        {
            Set({Grass(first), Grass(second)});
            // Set has already made an atlas, and the loading step does nothing while one is held,
            // so it has to go first.
            details.MainThreadCleanup();
            CHECK(details.GetDetailAtlas() == nullptr);
            // The list is not touched by MainThreadCleanup, so entries from the previous case
            // would otherwise remain.
            details.GetPreloadTextureAtlasData().clear();
            const PPtr<Texture2D> sources[2] = {PPtr<Texture2D>(first), PPtr<Texture2D>(second)};
            details.GetPreloadTextureAtlasData().assign(sources, sources + c.preloadEntries);

            details.AwakeFromLoadThreaded();
            // The flag was cleared by Set; the loading step raises it again because the prototypes
            // are still to be completed.
            CHECK(details.NeedsPrototypeRefresh());
            // Holds for the short list too: the loading thread packs whatever sources it was
            // given, and the shortage is noticed on the main thread.
            REQUIRE CHECK(details.DidThreadedLoadCreateTextureAtlas());
            details.AwakeFromLoad(0);
            // The atlas is registered now, which the nonzero instance ID below confirms as well.
            CHECK(!details.DidThreadedLoadCreateTextureAtlas());
            REQUIRE CHECK(details.GetDetailAtlas() != nullptr);
            CHECK(details.GetDetailAtlas()->GetInstanceID() != 0);
            // A short source list is packed again, so the second prototype
            // still gets its own rectangle.
            const Rectf a = RectOf(At(0)), b = RectOf(At(1));
            CHECK(a.width > 0.0f);
            // With the short list this would be the full 0 to 1 range if the remap had stopped
            // after one prototype, so the comparison with the first rectangle matters as well.
            CHECK(b.width > 0.0f);
            CHECK(!(a == b));
        }
    }

    TEST_FIXTURE(DetailPrototypesFixture, ThreadedLoad_AnUnresolvedSourceLeavesTheAtlasToTheMainThread)
    {
        Set({Grass(Texture())});
        details.MainThreadCleanup();
        // A null reference cannot be resolved, so the loading step returns before it creates a
        // texture.
        details.GetPreloadTextureAtlasData().push_back(PPtr<Texture2D>());
        details.AwakeFromLoadThreaded();
        CHECK(details.GetDetailAtlas() == nullptr);
        // With no atlas held, the refresh takes the branch that creates one and packs it from the
        // prototypes' own textures, not from the stored list.
        details.AwakeFromLoad(0);
        REQUIRE CHECK(details.GetDetailAtlas() != nullptr);
        CHECK(RectOf(At(0)).width > 0.0f);
    }

    // At engine clean-up every object goes in one pass, the atlas possibly
    // before the terrain data that built it; both the main-thread atlas and
    // the one registered after a threaded load.
    TEST_FIXTURE(DetailPrototypesFixture, AtlasDestroyedBeforeItsDatabase_IsNotReachedAgainAndIsRebuiltOnDemand)
    {
        Texture2D* source = Texture();
        for (bool threaded : {false, true})
        {
            Set({Grass(source)});
            if (threaded)
            {
                // Drops the atlas made by Set, so that the one tested in this pass really comes
                // from the loading thread.
                details.MainThreadCleanup();
                details.GetPreloadTextureAtlasData().clear();
                details.GetPreloadTextureAtlasData().push_back(PPtr<Texture2D>(source));
                details.AwakeFromLoadThreaded();
                details.AwakeFromLoad(0);
            }
            Texture2D* atlas = details.GetDetailAtlas();
            REQUIRE CHECK(atlas != nullptr);
            // Noted before the object goes, since the pointer must not be used afterwards.
            const int atlasID = atlas->GetInstanceID();
            DestroySingleObject(atlas);
            // The database's handle has to report null by itself here, as nobody told the database
            // that its atlas was destroyed.
            CHECK(details.GetDetailAtlas() == nullptr);
            // Has to cope with an atlas that is already gone, as happens when the terrain data is
            // cleaned up after it.
            details.MainThreadCleanup();
            CHECK(Object::IDToPointer(atlasID) == nullptr);

            details.RefreshPrototypes();
            REQUIRE CHECK(details.GetDetailAtlas() != nullptr);
            // A different ID shows that a new texture was created and the old one was not found
            // again.
            CHECK(details.GetDetailAtlas()->GetInstanceID() != atlasID);
            details.GetPreloadTextureAtlasData().clear();
        }
    }

    TEST_FIXTURE(DetailPrototypesFixture, SetDetailPrototypes_TellsUsersAndRemoveOnlyLogs)
    {
        Set({Grass(Texture()), Grass(Texture())});
        // Announced before the call, so that the error it logs is expected rather than counted as
        // a failure.
        ExpectLogMessageTriggeredByTest(LogType_Error, "only implemented in editor");
        details.RemoveDetailPrototype(0);
        // The list keeps both prototypes, because the call logs its message and changes nothing.
        CHECK_EQUAL(2u, details.GetDetailPrototypes().size());
    }
}
