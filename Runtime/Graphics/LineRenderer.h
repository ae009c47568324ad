#pragma once
// One connected, camera-facing strip through a list of positions, its width
// and colour running from a start to an end value. The strip is rebuilt for
// every camera that draws it, in that camera's space, by geometry jobs that
// write into the device's dynamic vertex buffer after culling.
#include "Runtime/Graphics/LineBuilder.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Utilities/dynamic_array.h"

class LineRenderer : public Renderer, public LineGeometrySource
{
    DECLARE_OBJECT_CLASS(LineRenderer, Renderer, 120)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef dynamic_array<Vector3f> PositionArray;

    LineRenderer(MemLabelId label, ObjectCreationMode mode);
    ~LineRenderer() override;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // A negative count logs and becomes 0; more than kMaxLinePoints logs
    // and is cut to it. Existing positions keep their values.
    void SetVertexCount(int count);
    int GetVertexCount() const { return int(m_Positions.size()); }
    // Outside 0 .. count - 1 logs and stores nothing.
    void SetPosition(int index, const Vector3f& position);
    // Copies at most the position count (more logs); never changes the count.
    void SetPositions(const Vector3f* positions, int count);
    const PositionArray& GetPositions() const { return m_Positions; }
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetUseWorldSpace(bool useWorldSpace);

    // The script API writes these straight into the parameters.
    const LineParameters& GetParameters() const { return m_Parameters; }
    void SetWidth(float startWidth, float endWidth)
    {
        m_Parameters.startWidth = startWidth;
        m_Parameters.endWidth = endWidth;
    }
    void SetColors(const ColorRGBA32& startColor, const ColorRGBA32& endColor)
    {
        m_Parameters.startColor = startColor;
        m_Parameters.endColor = endColor;
    }

    // Bounds of the positions; the width is not added.
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool AllowsBatching() const override { return true; }
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels) override;

    // Registered for renderer type 7.
    static void RendererCullingOutputReady(BaseRenderer** renderers, int count, const Camera* camera);
    static void RenderGeometryJob(LineRendererGeometryJob* job);

    size_t GetLinePointCount() const override { return m_Positions.size(); }
    void FillLineGeometryJob(LineRendererGeometryJob& job) override;

private:
    bool m_UseWorldSpace = false;
    LineParameters m_Parameters;
    PositionArray m_Positions;
};

void RegisterClass_LineRenderer();
