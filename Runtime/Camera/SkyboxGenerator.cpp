#include "Runtime/Camera/SkyboxGenerator.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Graphics/Mesh/VertexDataConversion.h"
#include <cmath>
#include <utility>

namespace SkyboxGenerator
{
    namespace
    {
        const uint32_t kWhite = 0xFFFFFFFFu;

        // TL, TR, BR, TL, BR, BL of one face.
#define NORVO_SKY_FACE(tl, tr, br, bl)                                                                  \
    {Vector3f tl, kWhite, Vector2f(0, 1)}, {Vector3f tr, kWhite, Vector2f(1, 1)},                   \
        {Vector3f br, kWhite, Vector2f(1, 0)}, {Vector3f tl, kWhite, Vector2f(0, 1)},               \
        {Vector3f br, kWhite, Vector2f(1, 0)}, {Vector3f bl, kWhite, Vector2f(0, 0)}

        GfxBuffer* g_SkyboxVB = nullptr;
        GfxBuffer* g_SkyboxVBUVW = nullptr;
        int gCubemapSkyboxVertexCount = 0;
        MeshVertexFormat* g_SkyboxVertexFormatCached = nullptr;
        MeshVertexFormat* g_CubemapSkyboxVertexFormat = nullptr;


        Vector3f Mid(const Vector3f& a, const Vector3f& b) { return Normalize(a * 0.5F + b * 0.5F); }

        float SquaredDistance(const Vector3f& a, const Vector3f& b)
        {
            const Vector3f d = a - b;
            return d.x * d.x + d.y * d.y + d.z * d.z;
        }

        typedef dynamic_array<Vector3f> Corners;

        void Emit(Corners& out, const Vector3f& a, const Vector3f& b, const Vector3f& c)
        {
            out.push_back(a);
            out.push_back(b);
            out.push_back(c);
        }

        void Subdivide(const Corners& in, Corners& out)
        {
            out.clear();
            for (size_t i = 0; i + 2 < in.size(); i += 3)
            {
                const Vector3f& a = in[i];
                const Vector3f& b = in[i + 1];
                const Vector3f& c = in[i + 2];
                const Vector3f ab = Mid(a, b), bc = Mid(b, c), ca = Mid(c, a);
                Emit(out, a, ab, ca);
                Emit(out, ab, b, bc);
                Emit(out, bc, ca, ab);
                Emit(out, c, ca, bc);
            }
        }

        // Splits the triangles near the horizon along their flattest edge, so
        // the sky's horizon band gets denser.
        void RefineHorizon(const Corners& in, Corners& out, float height)
        {
            out.clear();
            for (size_t i = 0; i + 2 < in.size(); i += 3)
            {
                const Vector3f& a = in[i];
                const Vector3f& b = in[i + 1];
                const Vector3f& c = in[i + 2];
                if (std::max(std::max(std::fabs(a.y), std::fabs(b.y)), std::fabs(c.y)) > height)
                {
                    Emit(out, a, b, c);
                    continue;
                }
                const float dAB = std::fabs(b.y - a.y), dBC = std::fabs(b.y - c.y), dCA = std::fabs(c.y - a.y);
                const Vector3f *p, *q, *r;
                if (dAB < dBC && dAB < dCA)
                    p = &a, q = &b, r = &c;
                else if (dBC < dAB && dBC < dCA)
                    p = &b, q = &c, r = &a;
                else
                    p = &c, q = &a, r = &b;
                const Vector3f m1 = Mid(*r, *q), m2 = Mid(*r, *p);
                Emit(out, *r, m2, m1);
                if (SquaredDistance(m1, *p) <= SquaredDistance(m2, *q))
                {
                    Emit(out, m1, m2, *p);
                    Emit(out, m1, *p, *q);
                }
                else
                {
                    Emit(out, m2, *p, *q);
                    Emit(out, m1, m2, *q);
                }
            }
        }

        MeshVertexFormat* BuildCubemapVertexFormat()
        {
            VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
            layout.channels[kShaderChannelTexCoord0].dimension = 3;
            VertexChannelsInfo channels = {};
            BuildSingleStreamChannelInfo(kSkyboxChannelMask, layout, channels.channels);
            return GetMeshVertexFormatManager().GetMeshVertexFormat(channels);
        }
    }

    const SixFaceSkyboxVertex kSkyboxVB[kSixFaceVertexCount] = {
        NORVO_SKY_FACE((-1, 1, 1), (1, 1, 1), (1, -1, 1), (-1, -1, 1)),
        NORVO_SKY_FACE((1, 1, -1), (-1, 1, -1), (-1, -1, -1), (1, -1, -1)),
        NORVO_SKY_FACE((1, 1, 1), (1, 1, -1), (1, -1, -1), (1, -1, 1)),
        NORVO_SKY_FACE((-1, 1, -1), (-1, 1, 1), (-1, -1, 1), (-1, -1, -1)),
        NORVO_SKY_FACE((-1, 1, -1), (1, 1, -1), (1, 1, 1), (-1, 1, 1)),
        NORVO_SKY_FACE((-1, -1, 1), (1, -1, 1), (1, -1, -1), (-1, -1, -1)),
    };
#undef NORVO_SKY_FACE

    const Vector3f octaVerts[24] = {
        Vector3f(0, 1, 0),  Vector3f(0, 0, -1), Vector3f(1, 0, 0),  Vector3f(0, 1, 0),  Vector3f(1, 0, 0),
        Vector3f(0, 0, 1),  Vector3f(0, 1, 0),  Vector3f(0, 0, 1),  Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
        Vector3f(-1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, -1, 0), Vector3f(1, 0, 0),  Vector3f(0, 0, -1),
        Vector3f(0, -1, 0), Vector3f(0, 0, 1),  Vector3f(1, 0, 0),  Vector3f(0, -1, 0), Vector3f(-1, 0, 0),
        Vector3f(0, 0, 1),  Vector3f(0, -1, 0), Vector3f(0, 0, -1), Vector3f(-1, 0, 0),
    };

    void BuildCubemapSkyboxVertices(dynamic_array<CubemapSkyboxVertex>& out, int horizonRefinements)
    {
        Corners current(kMemDynamicArray), next(kMemDynamicArray);
        for (const Vector3f& corner : octaVerts)
            current.push_back(Normalize(corner));
        for (int step = 0; step < 3; ++step)
        {
            Subdivide(current, next);
            std::swap(current, next);
        }
        for (int step = 0; step < horizonRefinements; ++step)
        {
            RefineHorizon(current, next, std::pow(0.5F, float(step + 1)));
            std::swap(current, next);
        }
        out.clear();
        out.reserve(current.size());
        for (const Vector3f& position : current)
            out.push_back(CubemapSkyboxVertex{position, kWhite, position});
    }

    GfxBuffer* GetSixFaceSkyboxVB()
    {
        if (g_SkyboxVB == nullptr)
        {
            GfxDevice& device = *GetGfxDevice();
            g_SkyboxVB = device.CreateVertexBuffer();
            if (g_SkyboxVB != nullptr)
                device.UpdateBuffer(g_SkyboxVB, kGfxBufferModeImmutable, kGfxBufferLabelInternal, sizeof(kSkyboxVB),
                                    kSkyboxVB, 0);
        }
        return g_SkyboxVB;
    }

    MeshVertexFormat* GetSixFaceSkyboxVertexFormat()
    {
        if (g_SkyboxVertexFormatCached == nullptr)
            g_SkyboxVertexFormatCached = GetMeshVertexFormatManager().GetDefault(kSkyboxChannelMask);
        return g_SkyboxVertexFormatCached;
    }

    GfxBuffer* GetCubemapSkyboxVB()
    {
        if (g_SkyboxVBUVW == nullptr)
        {
            GfxDevice& device = *GetGfxDevice();
            g_SkyboxVBUVW = device.CreateVertexBuffer();
            dynamic_array<CubemapSkyboxVertex> vertices(kMemDynamicArray);
            BuildCubemapSkyboxVertices(vertices);
            if (g_SkyboxVBUVW != nullptr)
                device.UpdateBuffer(g_SkyboxVBUVW, kGfxBufferModeImmutable, kGfxBufferLabelInternal,
                                    vertices.size() * sizeof(CubemapSkyboxVertex), vertices.data(), 0);
            gCubemapSkyboxVertexCount = int(vertices.size());
        }
        return g_SkyboxVBUVW;
    }

    MeshVertexFormat* GetCubemapSkyboxVertexFormat()
    {
        if (g_CubemapSkyboxVertexFormat == nullptr)
            g_CubemapSkyboxVertexFormat = BuildCubemapVertexFormat();
        return g_CubemapSkyboxVertexFormat;
    }

    int GetCubemapSkyboxVertexCount() { return gCubemapSkyboxVertexCount; }

    void ReleaseSkyboxVertexBuffers()
    {
        if (!IsGfxDevice())
            return;
        GfxDevice& device = *GetGfxDevice();
        for (GfxBuffer** buffer : {&g_SkyboxVB, &g_SkyboxVBUVW})
        {
            if (*buffer != nullptr)
                device.DeleteBuffer(*buffer);
            *buffer = nullptr;
        }
    }
}
