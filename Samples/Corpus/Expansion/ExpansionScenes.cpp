// The downloaded-content game: a boot scene whose kept content manager
// installs an expansion shipped in StreamingAssets/Content (three asset
// bundles and two loose pictures, as a content server would serve them)
// and loads it every way a game does. The bundles: "textures" (two
// textures), "props" (the prefab "Lamp", a sprite of its own) and the scene
// bundle of the level "Outpost" (its camera, ground, towers and sign post,
// drawn by sprites of the bundle's own textures). Beside them the manifest
// bundle a build writes, named after their folder ("Content").
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/AssetBundles/testing/BundleArchiveWriter.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Utilities/SpookyV2.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

#include <functional>

namespace ExpansionScenesDetail
{
    using Pixel = std::function<ColorRGBA32(int, int)>;

    const ColorRGBA32 kCrateDark(110, 70, 30, 255);
    const ColorRGBA32 kCrateLight(210, 170, 100, 255);
    const ColorRGBA32 kBannerRed(200, 30, 40, 255);
    const ColorRGBA32 kBannerWhite(240, 240, 240, 255);

    Texture2D& MakeTexture(const char* name, int width, int height, const Pixel& pixel)
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>();
        texture->SetName(name);
        texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, 0);
        // Point sampling keeps a pattern's cells sharp on the screen.
        texture->SetFilterMode(0);
        std::vector<ColorRGBA32> pixels(size_t(width * height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[size_t(y * width + x)] = pixel(x, y);
        texture->SetPixels32(0, pixels.data(), int(pixels.size()));
        return *texture;
    }

    Sprite& MakeSprite(Texture2D& texture, float pixelsPerUnit)
    {
        Sprite* sprite = CreateObjectFromCode<Sprite>();
        sprite->SetName(texture.GetName());
        sprite->Initialize(&texture, Rectf(0, 0, float(texture.GetDataWidth()), float(texture.GetDataHeight())),
                           Vector2f(0.5f, 0.5f), pixelsPerUnit, 0, kSpriteMeshTypeFullRect, Vector4f::zero, false);
        return *sprite;
    }

    // A texture and its sprite, both held by the bundle.
    Sprite& AddSprite(BundleArchiveWriter& bundle, const char* name, int width, int height, float pixelsPerUnit,
                      const Pixel& pixel)
    {
        Texture2D& texture = MakeTexture(name, width, height, pixel);
        bundle.AddAsset(texture);
        Sprite& sprite = MakeSprite(texture, pixelsPerUnit);
        bundle.AddAsset(sprite);
        return sprite;
    }

    // The built-in sprite material, which a bundle refers to as a build's do.
    struct BuiltinSpriteMaterial
    {
        BuiltinSpriteMaterial() : material(CreateObjectFromCode<Norvo::Material>()) {}
        ~BuiltinSpriteMaterial() { DestroySingleObject(material); }
        void MapInto(BundleArchiveWriter& bundle) const
        {
            if (const BuiltinResourceManager::TableRow* row = BuiltinResourceManager::FindBuiltinTableRow(
                    Norvo::Material::kClassID, "Sprites-Default.mat"))
                bundle.MapToExternal(*material, BuiltinResourceManager::kResourcePath, row->fileID);
        }
        Norvo::Material* material;
    };

    void DrawSprite(BundleArchiveWriter& bundle, Transform& owner, Sprite& sprite, const Norvo::Material& material,
                    int sortingOrder = 0)
    {
        SpriteRenderer& renderer = static_cast<SpriteRenderer&>(bundle.AddComponent(owner, SpriteRenderer::kClassID));
        renderer.SetSprite(PPtr<Sprite>(&sprite));
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(PPtr<Norvo::Material>(const_cast<Norvo::Material*>(&material)), 0);
        renderer.SetSortingOrder(sortingOrder);
    }

    std::vector<std::uint8_t> TexturesBundle()
    {
        BundleArchiveWriter bundle("textures", "CAB-textures");
        // A crate of 8-pixel boards, and a banner of red and white stripes.
        Texture2D& crate = MakeTexture(
            "Crate", 32, 32, [](int x, int y) { return ((x / 8 + y / 8) % 2) == 0 ? kCrateDark : kCrateLight; });
        Texture2D& banner = MakeTexture("Banner", 32, 16,
                                        [](int, int y) { return (y / 4) % 2 == 0 ? kBannerRed : kBannerWhite; });
        bundle.AddAsset(crate);
        bundle.AddAsset(banner);
        bundle.ListAsset("assets/content/textures/crate.png", crate);
        bundle.ListAsset("assets/content/textures/banner.png", banner);
        return bundle.Build();
    }

    std::vector<std::uint8_t> PropsBundle(const BuiltinSpriteMaterial& material)
    {
        BundleArchiveWriter bundle("props", "CAB-props");
        material.MapInto(bundle);
        // A lamp: a yellow light on a dark post.
        Texture2D& picture = MakeTexture("Lamp", 8, 24, [](int x, int y) {
            if (y >= 16)
                return ColorRGBA32(250, 220, 60, 255);
            return x >= 3 && x <= 4 ? ColorRGBA32(50, 45, 40, 255) : ColorRGBA32(0, 0, 0, 0);
        });
        bundle.AddAsset(picture);
        Sprite& lamp = MakeSprite(picture, 16);
        bundle.AddAsset(lamp);
        Transform& root = bundle.AddGameObject("Lamp");
        DrawSprite(bundle, root, lamp, *material.material, 2);
        bundle.AddPrefab("assets/content/props/lamp.prefab", root, {&lamp, &picture});
        return bundle.Build();
    }

    std::vector<std::uint8_t> OutpostBundle(const BuiltinSpriteMaterial& material)
    {
        std::unique_ptr<BundleArchiveWriter> bundle = BundleArchiveWriter::ForScene("outpost", "Outpost",
                                                                                    "Assets/Content/Outpost.scene", {});
        material.MapInto(*bundle);
        Sprite& ground = AddSprite(*bundle, "Ground", 16, 4, 1, [](int, int y) {
            return y == 3 ? ColorRGBA32(90, 170, 70, 255) : ColorRGBA32(120, 85, 50, 255);
        });
        Sprite& tower = AddSprite(*bundle, "Tower", 8, 16, 4, [](int x, int y) {
            // Stone with one dark window.
            return (x >= 3 && x <= 4 && y >= 10 && y <= 12) ? ColorRGBA32(30, 30, 40, 255)
                                                            : ColorRGBA32(150, 150, 160, 255);
        });

        Transform& cameraObject = bundle->AddSceneObject("Outpost Camera");
        cameraObject.SetLocalPosition(Vector3f(0, 0, -10));
        cameraObject.GetGameObjectPtr()->SetTag(5); // "MainCamera"
        Camera& camera = static_cast<Camera&>(bundle->AddComponent(cameraObject, Camera::kClassID));
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(5);
        camera.SetBackgroundColor(ColorRGBAf(0.25f, 0.3f, 0.55f, 1));
        camera.SetClearFlags(2); // solid colour

        // The ground fills the bottom of the view, two towers stand on it.
        Transform& groundObject = bundle->AddSceneObject("Ground");
        groundObject.SetLocalPosition(Vector3f(0, -4, 0));
        groundObject.SetLocalScale(Vector3f(1, 0.5f, 1));
        DrawSprite(*bundle, groundObject, ground, *material.material);
        const struct
        {
            const char* name;
            float x;
        } kTowers[] = {{"West Tower", -5.0f}, {"East Tower", 5.0f}};
        for (const auto& each : kTowers)
        {
            Transform& towerObject = bundle->AddSceneObject(each.name);
            towerObject.SetLocalPosition(Vector3f(each.x, -1, 0));
            DrawSprite(*bundle, towerObject, tower, *material.material, 1);
        }
        // Where the game hangs what it downloaded.
        Transform& signs = bundle->AddSceneObject("Sign Post");
        signs.SetLocalPosition(Vector3f(0, 1, 0));
        return bundle->Build();
    }

    // A bundle of the set as its manifest lists it: its name, its bytes
    // (the hash is theirs) and the bundles it depends on directly, by index.
    struct ListedBundle
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::vector<int> dependsOn;
    };

    // The manifest bundle: the manifest is its one asset, listed as
    // "assetbundlemanifest".
    std::vector<std::uint8_t> ManifestBundle(const std::vector<ListedBundle>& bundles)
    {
        BundleArchiveWriter bundle("content", "CAB-content");
        AssetBundleManifest& manifest = *CreateObjectFromCode<AssetBundleManifest>();
        manifest.SetName("AssetBundleManifest");
        for (int index = 0; index < int(bundles.size()); ++index)
        {
            const ListedBundle& listed = bundles[size_t(index)];
            manifest.AssetBundleNames.insert(std::make_pair(index, NorvoStr(listed.name)));
            AssetBundleManifest::AssetBundleInfo info;
            std::uint64_t first = 0, second = 0;
            SpookyHash::Hash128(listed.bytes.data(), listed.bytes.size(), &first, &second);
            info.AssetBundleHash = Hash128(first, second);
            for (int dependency : listed.dependsOn)
                info.AssetBundleDependencies.insert(dependency);
            manifest.AssetBundleInfos.insert(std::make_pair(index, info));
        }
        bundle.AddAsset(manifest);
        bundle.ListAsset("assetbundlemanifest", manifest);
        return bundle.Build();
    }

    // A loose picture of the expansion, as a content server has one.
    std::vector<std::uint8_t> Picture(int width, int height, bool jpeg, const Pixel& pixel)
    {
        std::vector<std::uint8_t> rgb(size_t(width * height * 3));
        // The encoders take rows from the bottom up.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                const ColorRGBA32 colour = pixel(x, y);
                std::uint8_t* at = &rgb[size_t((y * width + x) * 3)];
                at[0] = colour.r;
                at[1] = colour.g;
                at[2] = colour.b;
            }
        std::vector<std::uint8_t> file;
        auto append = [](void* user, const void* bytes, size_t count) {
            auto& out = *static_cast<std::vector<std::uint8_t>*>(user);
            out.insert(out.end(), static_cast<const std::uint8_t*>(bytes),
                       static_cast<const std::uint8_t*>(bytes) + count);
        };
        const bool encoded = jpeg ? ConvertBufferToJPGBuffer(rgb.data(), width, height, width * 3, 95, &file, append)
                                  : ConvertBufferToPNGBuffer(rgb.data(), width, height, width * 3, kTexFormatRGB24,
                                                             &file, append);
        return encoded ? file : std::vector<std::uint8_t>();
    }

    bool WriteExpansion(CorpusGameWriter& game)
    {
        CorpusFile& boot = game.Scene();
        boot.MainCamera(Vector3f(0, 0, -10), Vector3f(0, 0, 0), ColorRGBAf(0.1f, 0.1f, 0.12f, 1));
        boot.Object("Content Manager").Script("ContentManager");

        BuiltinSpriteMaterial material;
        // The level hangs the props' lamp, and the lamp is shown beside the
        // textures: the content's plan loads each bundle after those.
        std::vector<ListedBundle> bundles;
        bundles.push_back({"textures", TexturesBundle(), {}});
        bundles.push_back({"props", PropsBundle(material), {0}});
        bundles.push_back({"outpost", OutpostBundle(material), {1}});
        for (const ListedBundle& each : bundles)
            game.StreamingAsset(std::string("Content/") + each.name + ".bundle", each.bytes);
        game.StreamingAsset("Content/Content", ManifestBundle(bundles));
        // A blue poster with a white frame, and an orange sign.
        const std::vector<std::uint8_t> poster = Picture(32, 16, false, [](int x, int y) {
            return (x < 2 || y < 2 || x >= 30 || y >= 14) ? ColorRGBA32(250, 250, 250, 255)
                                                          : ColorRGBA32(40, 90, 220, 255);
        });
        const std::vector<std::uint8_t> sign = Picture(16, 16, true,
                                                       [](int, int) { return ColorRGBA32(240, 140, 30, 255); });
        if (poster.empty() || sign.empty())
            return false;
        game.StreamingAsset("Content/poster.png", poster);
        game.StreamingAsset("Content/sign.jpg", sign);
        return true;
    }
}

CorpusGame ExpansionGame()
{
    return {"Expansion", {"Boot"}, &ExpansionScenesDetail::WriteExpansion};
}
