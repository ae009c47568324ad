#include "PlatformDependent/OSX/Cursors.h"
#include <UnitTest++/UnitTest++.h>
#include <map>

namespace
{
    // Textures, screen and drawing as the cursor sees them; objects are
    // opaque keys here.
    struct RecordingHost : Cursors::CursorHost
    {
        struct Texture
        {
            Cursors::CursorTexture info;
            int instanceID;
        };
        struct Draw
        {
            float x, y, width, height;
            Object* texture;
            int tint;
        };

        Object* AddTexture(std::uint32_t id, int width, int height)
        {
            Object* key = reinterpret_cast<Object*>(&storage[textures.size()]);
            Texture texture;
            texture.info.textureID = id;
            texture.info.width = width;
            texture.info.height = height;
            texture.instanceID = int(id) * 2;
            textures[key] = texture;
            return key;
        }

        bool GetTexture(Object* texture, Cursors::CursorTexture& out) override
        {
            auto found = textures.find(texture);
            if (found == textures.end())
                return false;
            out = found->second.info;
            return true;
        }
        bool ReadPixels(Object* texture, std::vector<std::uint8_t>& rgba) override
        {
            Cursors::CursorTexture info;
            if (!GetTexture(texture, info))
                return false;
            // Row r holds the value r in every byte.
            rgba.clear();
            for (int row = 0; row < info.height; ++row)
                rgba.insert(rgba.end(), size_t(info.width) * 4, std::uint8_t(row));
            return true;
        }
        int GetInstanceID(Object* object) override { return textures.count(object) ? textures[object].instanceID : 0; }
        Object* ResolveInstanceID(int id) override
        {
            for (auto& texture : textures)
                if (texture.second.instanceID == id && !destroyed.count(texture.first))
                    return texture.first;
            return nullptr;
        }
        bool IsLoaded(int id) override { return ResolveInstanceID(id) != nullptr; }
        Object* GetBlackTexture() override { return black; }
        bool GetShowCursor() override { return showCursor; }
        Vector2f GetMousePosition() override { return mouse; }
        void BeginScreenPixelDrawing() override { ++pixelScopes; }
        void EndScreenPixelDrawing() override { --pixelScopes; }
        void DrawGUITexture(float x, float y, float w, float h, Object* texture, const std::uint8_t tint[4]) override
        {
            CHECK_EQUAL(1, pixelScopes);
            draws.push_back(Draw{x, y, w, h, texture, tint[0] + tint[1] + tint[2] + tint[3]});
        }

        char storage[256];
        std::map<Object*, Texture> textures;
        std::map<Object*, bool> destroyed;
        Object* black = nullptr;
        bool showCursor = true;
        Vector2f mouse;
        int pixelScopes = 0;
        std::vector<Draw> draws;
    };

    struct RecordingPlatform : Cursors::CursorPlatform
    {
        struct Made
        {
            int width, height, hotX, hotY;
            std::uint8_t firstRowByte;
            bool arrow;
        };
        Cursors::CursorHandle Make(const Made& made)
        {
            cursors.push_back(made);
            return reinterpret_cast<Cursors::CursorHandle>(cursors.size());
        }
        Cursors::CursorHandle CreateColorCursor(const std::uint8_t* rgba, int w, int h, int x, int y) override
        {
            return Make(Made{w, h, x, y, rgba[0], false});
        }
        Cursors::CursorHandle CreateArrowCursor() override { return Make(Made{0, 0, 0, 0, 0, true}); }
        void SetActiveCursor(Cursors::CursorHandle cursor) override { active = cursor; }
        void ReleaseCursor(Cursors::CursorHandle cursor) override
        {
            if (cursor != nullptr)
                ++releases;
        }
        const Made& Of(Cursors::CursorHandle handle) const { return cursors[reinterpret_cast<size_t>(handle) - 1]; }

        std::vector<Made> cursors;
        Cursors::CursorHandle active = nullptr;
        int releases = 0;
    };

    struct CursorFixture
    {
        CursorFixture()
        {
            Cursors::CleanupCursors();
            Cursors::gCursorHostHook.Install(&host);
            Cursors::gCursorPlatformHook.Install(&platform);
        }
        ~CursorFixture()
        {
            // The cursors go back to this platform before the built-ins return.
            Cursors::CleanupCursors();
        }
        RecordingHost host;
        RecordingPlatform platform;
        ScopedHook<Cursors::CursorHost*> keepHost{Cursors::gCursorHostHook, Cursors::gCursorHostHook.Get()};
        ScopedHook<Cursors::CursorPlatform*> keepPlatform{Cursors::gCursorPlatformHook,
                                                          Cursors::gCursorPlatformHook.Get()};
    };
}

SUITE(Cursors)
{
    TEST_FIXTURE(CursorFixture, HardwareCursor_CachedPerTextureAndHotspot)
    {
        Object* texture = host.AddTexture(7, 16, 8);
        Cursors::SetCursor(texture, Vector2f(4.0f, 4.0f), Cursors::kHardwareCursor);
        Cursors::SetCursor(texture, Vector2f(4.0f, 4.0000005f), Cursors::kHardwareCursor);
        REQUIRE CHECK_EQUAL(1u, platform.cursors.size());
        CHECK_EQUAL(16, platform.cursors[0].width);
        CHECK_EQUAL(4, platform.cursors[0].hotX);
        // The image runs top-down: its first row is the texture's last.
        CHECK_EQUAL(7, int(platform.cursors[0].firstRowByte));
        CHECK(platform.active == Cursors::GetHardwareCursor());

        Cursors::SetCursor(texture, Vector2f(4.0f, 5.0f), Cursors::kHardwareCursor);
        CHECK_EQUAL(2u, platform.cursors.size());
        CHECK_EQUAL(1, platform.releases);
        CHECK_EQUAL(1u, Cursors::GetCachedCursorCount());
        CHECK_EQUAL(5.0f, Cursors::GetCursorHotspot().y);
    }

    TEST_FIXTURE(CursorFixture, SoftwareCursor_HidesTheSystemCursorAndDrawsAtTheMouse)
    {
        host.black = host.AddTexture(1, 4, 4);
        Object* texture = host.AddTexture(9, 32, 32);
        Cursors::SetCursor(texture, Vector2f(2.0f, 3.0f), Cursors::kSoftwareCursor);
        REQUIRE CHECK_EQUAL(1u, platform.cursors.size());
        CHECK_EQUAL(4, platform.cursors[0].width);
        CHECK_EQUAL(0, platform.cursors[0].hotX);
        CHECK(Cursors::GetSoftwareCursor() == texture);

        host.mouse = Vector2f(100.0f, 100.0f);
        Cursors::RenderSoftwareCursor();
        REQUIRE CHECK_EQUAL(1u, host.draws.size());
        CHECK_EQUAL(98.0f, host.draws[0].x);
        CHECK_EQUAL(103.0f, host.draws[0].y);
        CHECK_EQUAL(32.0f, host.draws[0].width);
        CHECK_EQUAL(-32.0f, host.draws[0].height);
        CHECK_EQUAL(512, host.draws[0].tint);
        CHECK_EQUAL(0, host.pixelScopes);

        host.showCursor = false;
        Cursors::RenderSoftwareCursor();
        CHECK_EQUAL(1u, host.draws.size());

        // Same request again reuses the entry; a hardware request of the
        // same texture and hot spot reuses the software entry too.
        Cursors::SetCursor(texture, Vector2f(2.0f, 3.0f), Cursors::kSoftwareCursor);
        Cursors::SetCursor(texture, Vector2f(2.0f, 3.0f), Cursors::kHardwareCursor);
        CHECK_EQUAL(1u, platform.cursors.size());
        // A destroyed texture's entry is rebuilt.
        host.destroyed[texture] = true;
        Cursors::SetCursor(texture, Vector2f(2.0f, 3.0f), Cursors::kSoftwareCursor);
        CHECK_EQUAL(2u, platform.cursors.size());
    }

    TEST_FIXTURE(CursorFixture, DefaultCursor_ArrowWithoutTextureAndRestoredWithoutOne)
    {
        Cursors::InitializeCursors(nullptr, Vector2f(1.0f, 1.0f));
        REQUIRE CHECK_EQUAL(1u, platform.cursors.size());
        CHECK(platform.cursors[0].arrow);
        CHECK(platform.active == Cursors::GetHardwareCursor());

        Object* texture = host.AddTexture(3, 8, 8);
        Cursors::SetCursor(texture, Vector2f(), Cursors::kHardwareCursor);
        Cursors::SetCursor(nullptr, Vector2f(), Cursors::kHardwareCursor);
        CHECK(platform.Of(platform.active).arrow);

        // A default made from a texture replaces the arrow.
        Cursors::InitializeCursors(texture, Vector2f(2.0f, 6.0f));
        CHECK(!platform.Of(platform.active).arrow);
        CHECK_EQUAL(6, platform.Of(platform.active).hotY);
        CHECK_EQUAL(1, platform.releases);
        platform.active = nullptr;
        Cursors::ResetCursor();
        CHECK(platform.active == Cursors::GetHardwareCursor());
    }

    // A game that makes a texture for each cursor it shows and destroys it
    // later keeps no system cursor of the destroyed ones; a live texture's
    // cursor stays cached.
    TEST_FIXTURE(CursorFixture, DestroyedTextures_LeaveNoCursorInTheCache)
    {
        host.black = host.AddTexture(1, 4, 4);
        Object* kept = host.AddTexture(2, 8, 8);
        Cursors::SetCursor(kept, Vector2f(), Cursors::kHardwareCursor);
        const int modes[] = {Cursors::kHardwareCursor, Cursors::kSoftwareCursor};
        for (int i = 0; i < 100; ++i)
        {
            Object* texture = host.AddTexture(std::uint32_t(10 + i), 8, 8);
            Cursors::SetCursor(texture, Vector2f(1.0f, 1.0f), modes[i % 2]);
            host.destroyed[texture] = true;
        }
        CHECK_EQUAL(2u, Cursors::GetCachedCursorCount());
        CHECK_EQUAL(99, platform.releases);
        const size_t made = platform.cursors.size();
        Cursors::SetCursor(kept, Vector2f(), Cursors::kHardwareCursor);
        CHECK_EQUAL(made, platform.cursors.size());
        CHECK(platform.active == Cursors::GetHardwareCursor());
    }

    TEST_FIXTURE(CursorFixture, Cleanup_EmptiesTheCacheAndTheSoftwareCursor)
    {
        Object* texture = host.AddTexture(5, 2, 2);
        Cursors::SetCursor(texture, Vector2f(), Cursors::kSoftwareCursor);
        Cursors::CleanupCursors();
        CHECK(Cursors::GetSoftwareCursor() == nullptr);
        CHECK_EQUAL(0u, Cursors::GetCachedCursorCount());
        CHECK_EQUAL(0, Cursors::GetInitializeCount());
    }
}
