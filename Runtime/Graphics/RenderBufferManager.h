#pragma once
// The pool of temporary render textures: a request that matches a texture
// given back earlier gets that texture instead of new surfaces. Returned
// textures wait in a free list stamped with the collection counter; the
// per-frame collection destroys those unused for too long. One process-wide
// instance. Main thread only.
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Utilities/LinkedList.h"
#include "Runtime/Utilities/vector_set.h"

// 0 follow the active colour space, 1 linear, 2 sRGB.
typedef int32_t RenderTextureReadWrite;
enum
{
    kRTReadWriteDefault = 0,
    kRTReadWriteLinear = 1,
    kRTReadWriteSRGB = 2,
};

class RenderBufferManager
{
public:
    // Request options.
    enum
    {
        kRBCubemap = 1,
        // A new texture is not created at once; a reused one has its
        // contents discarded.
        kRBCreatedFromScript = 2,
        kRBDepthResolveTarget = 4,
    };

    RenderBufferManager() = default;
    ~RenderBufferManager();
    RenderBufferManager(const RenderBufferManager&) = delete;
    RenderBufferManager& operator=(const RenderBufferManager&) = delete;

    static void InitRenderBufferManager();
    // Frees the lists and the pool without destroying any texture.
    static void CleanupRenderBufferManager();

    // Sizes of 0 or less are taken from the current camera's viewport (a
    // negative size divides it). Null for an invalid request.
    RenderTexture* GetTempBuffer(int width, int height, DepthBufferFormat depthFormat, RenderTextureFormat colorFormat,
                                 unsigned options, RenderTextureReadWrite readWrite, int antiAliasing);
    void ReleaseTempBuffer(RenderTexture* texture);
    // Destroys free textures older than maxAge collections.
    void CollectUnused(int maxAge);
    // Destroys every texture of the pool, taken or free.
    void DestroyAllTextures();

    // The same on the one pool, when it exists: the player loop collects
    // with 15 once a frame, scene clean-up with 0.
    static void GarbageCollect(int maxAge);
    static void Cleanup();

    size_t GetFreeCount() const { return m_FreeList.size_slow(); }
    size_t GetTakenCount() const { return m_Taken.size(); }
    int GetFrameCounter() const { return m_FrameCounter; }

private:
    struct FreeEntry : public ListElement
    {
        int frameStamp = 0;
        int instanceID = 0;
    };

    static RenderTexture* Resolve(int instanceID);
    void FreeEntryBlock(FreeEntry* entry);
    RenderTexture* CreateTexture(int width, int height, DepthBufferFormat depthFormat, RenderTextureFormat colorFormat,
                                 unsigned options, bool sRGB, int antiAliasing);

    List<FreeEntry> m_FreeList;
    vector_set<int> m_Taken;
    int m_NameCounter = 0;
    int m_FrameCounter = 0;
};

RenderBufferManager& GetRenderBufferManager();
// Null before start-up and after shutdown.
RenderBufferManager* GetRenderBufferManagerPtr();

// The back buffer's sample count that fits the video memory: 0 without
// multisampling (or when it would be 1).
int ChooseSuitableFSAALevel(int width, int height, int backBufferBytesPerPixel, int frontBufferBytesPerPixel,
                            int depthBytesPerPixel, int samples);
