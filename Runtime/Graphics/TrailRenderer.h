#pragma once
// A fading ribbon behind a moving game object: once a frame the points older
// than the lifetime go and, when the object has moved far enough, its world
// position is recorded with the game time. The points are drawn newest to
// oldest as one camera-facing strip with a five-key colour gradient.
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/LineBuilder.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Utilities/dynamic_array.h"

// Colour keys at even steps from 0 to 1, stored as "m_Color[0]" ... without
// times.
template<int kKeyCount>
struct GradientDeprecated
{
    ColorRGBA32 m_Color[kKeyCount];

    static const char* GetTypeString() { return "Gradient"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[] = {"m_Color[0]", "m_Color[1]", "m_Color[2]", "m_Color[3]",
                                             "m_Color[4]", "m_Color[5]", "m_Color[6]", "m_Color[7]"};
        static_assert(kKeyCount <= 8, "names for up to eight keys");
        for (int i = 0; i < kKeyCount; ++i)
            transfer.Transfer(m_Color[i], kNames[i]);
    }
};

// The same record as a line's: world-space points, newest first, gradient on.
typedef LineRendererGeometryJob TrailRendererGeometryJob;

class TrailRenderer : public Renderer, public LineGeometrySource
{
    DECLARE_OBJECT_CLASS(TrailRenderer, Renderer, 96)
    DECLARE_OBJECT_SERIALIZE()
public:
    struct TrailPoint
    {
        Vector3f position;
        float time;
    };

    TrailRenderer(MemLabelId label, ObjectCreationMode mode);
    ~TrailRenderer() override;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;

    // Forgets every point and frees the ring; bounds and flags stay.
    void Clear();
    void TransformChanged(int mask);
    float GetHalfMaxLineWidth() const;

    // The script API writes these directly, with no bounds event.
    float GetTime() const { return m_Time; }
    void SetTime(float time) { m_Time = time; }
    float GetStartWidth() const { return m_Parameters.startWidth; }
    void SetStartWidth(float width) { m_Parameters.startWidth = width; }
    float GetEndWidth() const { return m_Parameters.endWidth; }
    void SetEndWidth(float width) { m_Parameters.endWidth = width; }
    bool GetAutodestruct() const { return m_Autodestruct; }
    void SetAutodestruct(bool autodestruct) { m_Autodestruct = autodestruct; }
    float GetMinVertexDistance() const { return m_MinVertexDistance; }
    void SetMinVertexDistance(float distance) { m_MinVertexDistance = distance; }
    const GradientDeprecated<5>& GetColors() const { return m_Colors; }
    void SetColor(int key, const ColorRGBA32& color)
    {
        if (key >= 0 && key < 5)
            m_Colors.m_Color[key] = color;
    }

    // The ring, for tests: capacity, count and point i from the oldest.
    size_t GetRingCapacity() const { return m_Points.size(); }
    int GetPointCount() const { return m_PointCount; }
    const TrailPoint& GetPointFromOldest(int i) const { return m_Points[(m_Oldest + size_t(i)) % m_Points.size()]; }
    const MinMaxAABB& GetBoundsBox() const { return m_Bounds; }

    // Ages, records, grows the bounds, autodestructs; back on the update
    // list every frame.
    void UpdateRenderer() override;
    // World bounds from the grown box, local ones without undoing scale.
    void UpdateTransformInfo() override;

    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    bool AllowsBatching() const override { return true; }
    void RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels) override;

    // Registered for renderer type 6.
    static void RendererCullingOutputReady(BaseRenderer** renderers, int count, const Camera* camera);
    static void RenderGeometryJob(TrailRendererGeometryJob* job);

    size_t GetLinePointCount() const override { return size_t(m_PointCount); }
    void FillLineGeometryJob(LineRendererGeometryJob& job) override;

private:
    void AddPoint(const Vector3f& position, float time);

    bool m_Moved = false;
    bool m_Shown = false;
    dynamic_array<TrailPoint> m_Points;
    uint32_t m_Newest = 0;
    uint32_t m_Oldest = 0;
    int m_PointCount = 0;
    MinMaxAABB m_Bounds{Vector3f(0.0F, 0.0F, 0.0F), Vector3f(0.0F, 0.0F, 0.0F)};
    GradientDeprecated<5> m_Colors;
    LineParameters m_Parameters;
    float m_Time = 0.0F;
    float m_MinVertexDistance = 0.0F;
    bool m_Autodestruct = false;
};

void RegisterClass_TrailRenderer();
