#pragma once
// The Graphics area of the rendering script API spans many classes: each
// class group's calls live in a unit of their own, which hands its rows to
// the area's one export function (GraphicsBindings.cpp) in table order.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include <cstddef>

namespace bindings
{
    // The generated unit every Graphics call reports its main-thread error from.
    inline constexpr char kGraphicsUnit[] = NORVO_BINDINGS_UNIT("Graphics");

    inline BindingSite GraphicsSite(int line)
    {
        return BindingSite{kGraphicsUnit, line};
    }

    struct ICallGroup
    {
        const ICallEntry* entries;
        size_t count;
    };

    template<size_t N>
    ICallGroup MakeICallGroup(const ICallEntry (&entries)[N])
    {
        return ICallGroup{entries, N};
    }

    // One declaration per built class group, in the area's table order (see
    // GraphicsBindings.cpp).
    ICallGroup OcclusionAreaICalls();
    ICallGroup OcclusionPortalICalls();
    ICallGroup RenderSettingsICalls();
    ICallGroup QualitySettingsICalls();
    ICallGroup MeshFilterICalls();
    ICallGroup CombineInstanceICalls();
    ICallGroup MeshICalls();
    ICallGroup SkinnedMeshRendererICalls();
    ICallGroup LensFlareICalls();
    ICallGroup RendererICalls();
    ICallGroup ProjectorICalls();
    ICallGroup SkyboxICalls();
    ICallGroup TrailRendererICalls();
    ICallGroup LineRendererICalls();
    ICallGroup MaterialPropertyBlockICalls();
    ICallGroup RenderBufferHelperICalls();
    ICallGroup GraphicsICalls();
    ICallGroup LightProbesICalls();
    ICallGroup LightmapSettingsICalls();
    ICallGroup GeometryUtilityICalls();
    ICallGroup ScreenICalls();
    ICallGroup GLICalls();
    ICallGroup MeshRendererICalls();
    ICallGroup StaticBatchingUtilityICalls();
}
