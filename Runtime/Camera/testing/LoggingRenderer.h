/*
 * Draw requests become text lines in a vector the caller owns, so renderers built on the same
 * vector record their draws in one common order. The other queries a loop makes are answered from
 * constants, constructor arguments or public fields that can be changed between draws.
 */
#pragma once
// A renderer for render-loop tests: appends how it is asked to draw to a
// log ("a.Render(0)", "a.RenderMultiple(2, dynamic)").
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include <string>
#include <vector>

class LoggingRenderer : public BaseRenderer
{
public:
    LoggingRenderer(std::vector<std::string>& log, const std::string& name, bool batching = true,
                    RendererType type = kRendererMesh)
        : BaseRenderer(type), m_Log(log), m_Name(name), m_Batching(batching)
    {
    }
    void Render(int subset, const ChannelAssigns&) override { m_Log.push_back(m_Name + ".Render(" + std::to_string(subset) + ")"); }
    // The channel assigns are ignored and leave no trace in the log. A renderer named "b" given 3
    // instances without dynamic batching logs "b.RenderMultiple(3, static)".
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns&) override
    {
        m_Log.push_back(m_Name + ".RenderMultiple(" + std::to_string(data.instanceCount) + ", " +
                        (data.allowDynamicBatching ? "dynamic" : "static") + ")");
    }
    bool AllowsBatching() const override { return m_Batching; }
    int GetLayer() const override { return 0; }
    float GetSortingFudge() const override { return sortingFudge; }
    int GetMaterialCount() const override { return int(materials.size()); }
    // The index is unchecked and must be below GetMaterialCount(); with the default empty list no
    // index is valid.
    PPtr<Norvo::Material> GetMaterial(int index) const override { return materials[size_t(index)]; }
    int GetStaticBatchIndex() const override { return staticBatchIndex; }
    void UpdateTransformInfo() override {}

    // What the render loops read of a renderer's slots; none by default.
    std::vector<PPtr<Norvo::Material> > materials;
    float sortingFudge = 0.0f;
    int staticBatchIndex = 0;

private:
    // Held by reference, so the vector must outlive this renderer.
    std::vector<std::string>& m_Log;
    std::string m_Name;
    bool m_Batching;
};
