#pragma once
// Cull results that shadow preparation accepts, for tests: the camera's
// shadow culling record, and one visible caster without any caster pass,
// so a light gets a job that has nothing to draw.
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ShadowCullData.h"

namespace shadowtest
{
    // The results own the record; the view is 640 x 480.
    inline void SetUpShadowCullData(Camera& camera, CullResults& results)
    {
        results.shadowCullData = NORVO_NEW(ShadowCullData, kMemTempAlloc)();
        SetupShadowCullData(camera, camera.GetPosition(), nullptr, -1, &results.sceneCullParameters,
                            *results.shadowCullData);
        results.shadowCullData->viewWidth = 640.0f;
        results.shadowCullData->viewHeight = 480.0f;
    }

    class NoMaterialRenderer : public BaseRenderer
    {
    public:
        NoMaterialRenderer() : BaseRenderer(kRendererMesh) {}
        void Render(int, const ChannelAssigns&) override {}
        int GetLayer() const override { return 0; }
        int GetMaterialCount() const override { return 0; }
        PPtr<Norvo::Material> GetMaterial(int) const override { return PPtr<Norvo::Material>(); }
        void UpdateTransformInfo() override {}
    };

    struct CasterWithoutCasterPass
    {
        // The only node of the dynamic list, and the only entry of the
        // light's dynamic caster list (which needs room for one).
        void AddTo(CullResults& results, ShadowedLight& shadowed)
        {
            node.renderer = &renderer;
            bounds = AABB(Vector3f(0, 0, -5), Vector3f(1, 1, 1));
            RendererCullData& dynamic = results.sceneCullParameters.renderers[kDynamicRenderers];
            dynamic.nodes = &node;
            dynamic.bounds = &bounds;
            dynamic.count = 1;
            results.shadowCullData->sceneCullParameters = &results.sceneCullParameters;
            IndexList& list = shadowed.visibleShadowCasters[kDynamicRenderers];
            list[0] = 0;
            list.size = 1;
        }

        NoMaterialRenderer renderer;
        SceneNode node;
        AABB bounds;
    };
}
