#include "PlatformDependent/OSX/Cursors.h"
#include "Platform/AppKit/PlatformCursor.h"
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

namespace Cursors
{
    namespace
    {
        const float kHotspotTolerance = 0.000001f;

        struct NorvoCursor
        {
            CursorHandle hardwareCursor = nullptr;
            // Instance ID of the software texture; 0 for a hardware cursor.
            int softwareTexture = 0;
            // Instance ID of the texture the cursor was made from.
            int sourceTexture = 0;
            Vector2f hotspot;
        };

        struct CursorManager
        {
            NorvoCursor defaultCursor;
            NorvoCursor currentCursor;
            std::map<std::uint32_t, NorvoCursor> cache;
            Object* defaultTexture = nullptr;
            int initializeCount = 0;
        };

        // Knows no textures: every texture cursor falls back to nothing.
        class NoTexturesHost : public CursorHost
        {
        public:
            bool GetTexture(Object*, CursorTexture&) override { return false; }
            bool ReadPixels(Object*, std::vector<std::uint8_t>&) override { return false; }
            int GetInstanceID(Object*) override { return 0; }
            Object* ResolveInstanceID(int) override { return nullptr; }
            bool IsLoaded(int) override { return false; }
            Object* GetBlackTexture() override { return nullptr; }
            bool GetShowCursor() override { return true; }
            Vector2f GetMousePosition() override { return Vector2f(); }
            void BeginScreenPixelDrawing() override {}
            void EndScreenPixelDrawing() override {}
            void DrawGUITexture(float, float, float, float, Object*, const std::uint8_t*) override {}
        };

        class SDLCursorPlatform : public CursorPlatform
        {
        public:
            CursorHandle CreateColorCursor(const std::uint8_t* rgba, int width, int height, int hotX, int hotY) override
            {
                return CreateColorCursorRGBA(rgba, width, height, hotX, hotY);
            }
            CursorHandle CreateArrowCursor() override { return ::CreateArrowCursor(); }
            void SetActiveCursor(CursorHandle cursor) override { SetActivePlatformCursor(cursor); }
            void ReleaseCursor(CursorHandle cursor) override { ReleasePlatformCursor(cursor); }
        };

        NoTexturesHost gNoTexturesHost;
        SDLCursorPlatform gSDLPlatform;
    }

    constinit HookSlot<CursorHost*> gCursorHostHook(&gNoTexturesHost);
    constinit HookSlot<CursorPlatform*> gCursorPlatformHook(&gSDLPlatform);

    namespace
    {
        CursorHost& Host()
        {
            return *gCursorHostHook.Get();
        }
        CursorPlatform& Platform()
        {
            return *gCursorPlatformHook.Get();
        }

        std::unique_ptr<CursorManager> s_CursorManager;

        CursorManager& Manager()
        {
            if (!s_CursorManager)
                s_CursorManager.reset(new CursorManager());
            return *s_CursorManager;
        }

        bool SameHotspot(const Vector2f& a, const Vector2f& b)
        {
            return std::fabs(a.x - b.x) <= kHotspotTolerance && std::fabs(a.y - b.y) <= kHotspotTolerance;
        }

        void Activate(const NorvoCursor& cursor)
        {
            if (cursor.hardwareCursor != nullptr)
                Platform().SetActiveCursor(cursor.hardwareCursor);
        }

        void ReplaceDefaultCursor(CursorManager& manager, CursorHandle cursor)
        {
            if (manager.defaultCursor.hardwareCursor != nullptr && manager.defaultCursor.hardwareCursor != cursor)
                Platform().ReleaseCursor(manager.defaultCursor.hardwareCursor);
            manager.defaultCursor.hardwareCursor = cursor;
        }

        bool IsReusable(const NorvoCursor& entry, const Vector2f& hotspot, int mode)
        {
            if (!SameHotspot(entry.hotspot, hotspot))
                return false;
            if (mode == kSoftwareCursor)
                return entry.softwareTexture != 0 && Host().ResolveInstanceID(entry.softwareTexture) != nullptr;
            if (mode == kHardwareCursor)
                return entry.hardwareCursor != nullptr;
            return true;
        }

        // A destroyed texture's cursor is never asked for again (a texture
        // made anew has another ID): without this a game that builds its
        // cursor textures as it goes would keep every system cursor made.
        void ForgetCursorsOfDestroyedTextures(CursorManager& manager)
        {
            for (auto entry = manager.cache.begin(); entry != manager.cache.end();)
            {
                if (Host().IsLoaded(entry->second.sourceTexture))
                {
                    ++entry;
                    continue;
                }
                Platform().ReleaseCursor(entry->second.hardwareCursor);
                entry = manager.cache.erase(entry);
            }
        }
    }

    CursorHandle CreateNSCursor(Object* texture, const Vector2f& hotspot)
    {
        CursorTexture info;
        std::vector<std::uint8_t> pixels;
        CursorHost& host = Host();
        if (texture == nullptr || !host.GetTexture(texture, info) || info.width <= 0 || info.height <= 0 ||
            !host.ReadPixels(texture, pixels) || pixels.size() < size_t(info.width) * size_t(info.height) * 4)
            return nullptr;
        // Texture rows run bottom-up, the cursor image's top-down.
        const size_t rowBytes = size_t(info.width) * 4;
        std::vector<std::uint8_t> rows(rowBytes * size_t(info.height));
        for (int i = 0; i < info.height; ++i)
            std::memcpy(&rows[size_t(i) * rowBytes], &pixels[size_t(info.height - 1 - i) * rowBytes], rowBytes);
        return Platform().CreateColorCursor(rows.data(), info.width, info.height, int(hotspot.x), int(hotspot.y));
    }

    void InitializeCursors(Object* texture, const Vector2f& hotspot)
    {
        CursorManager& manager = Manager();
        if (texture != nullptr)
        {
            ReplaceDefaultCursor(manager, CreateNSCursor(texture, hotspot));
            manager.defaultCursor.hotspot = hotspot;
            manager.defaultCursor.softwareTexture = 0;
        }
        else
        {
            ReplaceDefaultCursor(manager, Platform().CreateArrowCursor());
            manager.defaultCursor.softwareTexture = 0;
        }
        manager.defaultTexture = texture;
        ++manager.initializeCount;
        manager.currentCursor = manager.defaultCursor;
        Activate(manager.currentCursor);
    }

    void SetCursor(Object* texture, const Vector2f& hotspot, int mode)
    {
        CursorManager& manager = Manager();
        CursorTexture info;
        CursorHost& host = Host();
        if (texture == nullptr || !host.GetTexture(texture, info))
        {
            manager.currentCursor = manager.defaultCursor;
            Activate(manager.currentCursor);
            return;
        }
        auto found = manager.cache.find(info.textureID);
        if (found != manager.cache.end() && !IsReusable(found->second, hotspot, mode))
        {
            Platform().ReleaseCursor(found->second.hardwareCursor);
            manager.cache.erase(found);
            found = manager.cache.end();
        }
        if (found == manager.cache.end())
        {
            ForgetCursorsOfDestroyedTextures(manager);
            NorvoCursor entry;
            entry.hotspot = hotspot;
            entry.sourceTexture = host.GetInstanceID(texture);
            if (mode == kHardwareCursor)
                entry.hardwareCursor = CreateNSCursor(texture, hotspot);
            else
            {
                // The system cursor goes invisible; the texture is drawn instead.
                entry.hardwareCursor = CreateNSCursor(host.GetBlackTexture(), Vector2f());
                entry.softwareTexture = host.GetInstanceID(texture);
            }
            found = manager.cache.emplace(info.textureID, entry).first;
        }
        Activate(found->second);
        manager.currentCursor = found->second;
    }

    void ResetCursor()
    {
        Activate(Manager().currentCursor);
    }

    Object* GetSoftwareCursor()
    {
        const int id = Manager().currentCursor.softwareTexture;
        return id != 0 ? Host().ResolveInstanceID(id) : nullptr;
    }

    Vector2f GetCursorHotspot()
    {
        return Manager().currentCursor.hotspot;
    }

    CursorHandle GetHardwareCursor()
    {
        return Manager().currentCursor.hardwareCursor;
    }

    void RenderSoftwareCursor()
    {
        Object* texture = GetSoftwareCursor();
        CursorTexture info;
        CursorHost& host = Host();
        if (texture == nullptr || !host.GetShowCursor() || !host.GetTexture(texture, info))
            return;
        host.BeginScreenPixelDrawing();
        const Vector2f mouse = host.GetMousePosition();
        const Vector2f hotspot = GetCursorHotspot();
        const std::uint8_t neutral[4] = {128, 128, 128, 128};
        host.DrawGUITexture(std::trunc(mouse.x - hotspot.x), std::trunc(mouse.y + hotspot.y), float(info.width),
                            -float(info.height), texture, neutral);
        host.EndScreenPixelDrawing();
    }

    void CleanupCursors()
    {
        if (!s_CursorManager)
            return;
        CursorPlatform& platform = Platform();
        for (auto& entry : s_CursorManager->cache)
            platform.ReleaseCursor(entry.second.hardwareCursor);
        platform.ReleaseCursor(s_CursorManager->defaultCursor.hardwareCursor);
        s_CursorManager.reset();
    }

    Object* GetDefaultCursorTexture()
    {
        return Manager().defaultTexture;
    }

    Vector2f GetDefaultCursorHotspot()
    {
        return Manager().defaultCursor.hotspot;
    }

    int GetInitializeCount()
    {
        return s_CursorManager ? s_CursorManager->initializeCount : 0;
    }

    size_t GetCachedCursorCount()
    {
        return s_CursorManager ? s_CursorManager->cache.size() : 0;
    }
}
