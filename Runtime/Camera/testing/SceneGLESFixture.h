#pragma once
// Camera image tests that draw scenes of the test kit: the core-device camera
// fixture in gamma space with a temporary-texture pool, torn down with the
// sky buffers, the pool's textures and the kit's objects while the device
// is still current.
#include "Runtime/Camera/SkyboxGenerator.h"
#include "Runtime/Camera/testing/CameraGLESFixture.h"
#include "Runtime/Camera/testing/SceneKitGLES.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"

namespace cameratest
{
    struct SceneGLESFixture : CameraGLESFixture
    {
        explicit SceneGLESFixture(int size, bool withDepth = false)
            : CameraGLESFixture(size, withDepth), ownsPool(GetRenderBufferManagerPtr() == nullptr)
        {
            SetActiveColorSpaceForTests(kColorSpaceGamma);
            if (ownsPool)
                RenderBufferManager::InitRenderBufferManager();
        }

        ~SceneGLESFixture() override
        {
            if (device != nullptr)
            {
                ScopedIgnoreDriverAllocationsGL ignore;
                SkyboxGenerator::ReleaseSkyboxVertexBuffers();
                RenderTexture::SetActiveBackBuffer();
                GetRenderBufferManager().DestroyAllTextures();
                kit.DestroyAll();
            }
            if (ownsPool)
                RenderBufferManager::CleanupRenderBufferManager();
        }

        bool ownsPool;
        scenekit::SceneKitGLES kit;
    };
}
