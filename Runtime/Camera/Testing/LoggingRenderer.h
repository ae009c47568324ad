/*
 * Turns draw requests into lines of text in a vector the test owns, so the order and batching
 * choices of a render loop can be compared as strings. Renderers can share one log, where the name
 * tells their lines apart.
 */
#pragma once
// A renderer for render-loop tests: appends how it is asked to draw to a
// log ("a.Render(0)", "a.RenderMultiple(2, dynamic)").
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include <string>
#include <vector>

class LoggingRenderer : public BaseRenderer
{
public:
    // The log is held by reference and must outlive the renderer; the name is copied.
    LoggingRenderer(std::vector<std::string>& log, const std::string& name, bool batching = true,
                    RendererType type = kRendererMesh)
        : BaseRenderer(type), m_Log(log), m_Name(name), m_Batching(batching)
    {
    }
    void Render(int subset, const ChannelAssigns&) override { m_Log.push_back(m_Name + ".Render(" + std::to_string(subset) + ")"); }
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns&) override
    {
        m_Log.push_back(m_Name + ".RenderMultiple(" + std::to_string(data.instanceCount) + ", " +
                        (data.allowDynamicBatching ? "dynamic" : "static") + ")");
    }
    bool AllowsBatching() const override { return m_Batching; }
    int GetLayer() const override { return 0; }
    // Zero materials leaves a caller no valid index for GetMaterial, which returns an empty
    // reference.
    int GetMaterialCount() const override { return 0; }
    PPtr<Norvo::Material> GetMaterial(int) const override { return PPtr<Norvo::Material>(); }
    void UpdateTransformInfo() override {}

private:
    std::vector<std::string>& m_Log;
    std::string m_Name;
    bool m_Batching;
};
