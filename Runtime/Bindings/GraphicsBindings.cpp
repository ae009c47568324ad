// The Graphics area's export: every class group's calls, in table order.
#include "Runtime/Bindings/GraphicsBindingsGroups.h"
#include "Runtime/Export/ExportBindingsRegistration.h"

#include <span>

namespace
{
    using GroupSource = bindings::ICallGroup (*)();

    // The table order of the area: OcclusionArea, OcclusionPortal,
    // RenderSettings, QualitySettings, MeshFilter, CombineInstance, Mesh,
    // SkinnedMeshRenderer, LensFlare, Renderer, Projector, Skybox,
    // TrailRenderer, LineRenderer, MaterialPropertyBlock, RenderBufferHelper,
    // Graphics, LightProbes, LightmapSettings, GeometryUtility, Screen, GL,
    // MeshRenderer, StaticBatchingUtility. A group joins at its place.
    const GroupSource kGraphicsGroups[] = {
        &bindings::OcclusionAreaICalls,
        &bindings::OcclusionPortalICalls,
        &bindings::RenderSettingsICalls,
        &bindings::QualitySettingsICalls,
        &bindings::MeshFilterICalls,
        &bindings::CombineInstanceICalls,
        &bindings::MeshICalls,
        &bindings::SkinnedMeshRendererICalls,
        &bindings::LensFlareICalls,
        &bindings::RendererICalls,
        &bindings::ProjectorICalls,
        &bindings::SkyboxICalls,
        &bindings::TrailRendererICalls,
        &bindings::LineRendererICalls,
        &bindings::MaterialPropertyBlockICalls,
        &bindings::RenderBufferHelperICalls,
        &bindings::GraphicsICalls,
        &bindings::LightProbesICalls,
        &bindings::LightmapSettingsICalls,
        &bindings::GeometryUtilityICalls,
        &bindings::ScreenICalls,
        &bindings::GLICalls,
        &bindings::MeshRendererICalls,
        &bindings::StaticBatchingUtilityICalls,
    };
}

void ExportGraphicsBindings()
{
    for (GroupSource source : kGraphicsGroups)
    {
        if (source == nullptr)
            continue;
        const bindings::ICallGroup group = source();
        bindings::RegisterICalls(std::span(group.entries, group.count));
    }
}
