// Three measures of a canvas's batch work, on the null device:
//   canvas-batch-sort: a canvas of 1000 buttons (a background and a label
//     on two materials, 2000 renderables on a grid) reordered for batching,
//     against std::sort of the same entries by (material, texture, index),
//     which gives this layout the same order; the orders are checked equal.
//     Target: ratio >= 0.8.
//   canvas-geometry: the geometry job writing 2,000 quads (positions,
//     colours and uvs from their meshes, each under its own transform and
//     colour) against a plain loop writing the same vertices and indices
//     from plain arrays; the bytes are checked equal. Target: within 1.2x
//     (ratio >= 0.83).
//   canvas-rebuild: a canvas of 100, 1,000 and 10,000 elements of that
//     button layout rebuilt from scratch (order, renderer syncs, batches and
//     geometry), its cost per element at each size.
// Prints:
//   bench canvas-batch-sort: <sort / ours> (±<spread>; ours <ms> ms, std-sort <ms> ms)
//   bench canvas-geometry: <loop / ours> (±<spread>; ours <ms> ms, plain-loop <ms> ms)
//   figure canvas-rebuild-<n>: <us per element> us
//   bench canvas-rebuild-growth: <cost at 100 / cost at 10,000>
//       (±<spread>; ours <us at 10,000> us/element, linear <us at 100> us/element)
#include "Benchmarks/BenchGrowth.h"
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "Benchmarks/SceneBenchStartup.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/UI/BatchSorting.h"
#include "Runtime/UI/testing/CanvasSceneHelpers.h"
#include "Runtime/UI/testing/CanvasTestFixture.h"
#include "Runtime/UI/testing/GeometryJobInput.h"
#include "Runtime/UI/UIGeometryJobs.h"
#include "Runtime/UI/UIVertex.h"
#include <algorithm>
#include <chrono>
#include <cstring>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
    // Buttons fill rows of 40: button 41 is column 1 of row 1, so its origin is (150, 60).
    const int kButtonColumns = 40;
    const float kButtonPitchX = 150.0F, kButtonPitchY = 60.0F;
    // At 140 x 50 on a 150 x 60 pitch, backgrounds leave a gap of 10 on both axes, so no two
    // buttons overlap. The label lies wholly inside its own background and touches no other. That
    // is what makes the order "all backgrounds, then all labels" a valid one; rectangles larger
    // than the pitch would break the equality check in BenchBatchSort.
    const Rectf kBackgroundRect(0.0F, 0.0F, 140.0F, 50.0F);
    const Rectf kLabelRect(10.0F, 10.0F, 120.0F, 30.0F);

    // Four vertices per quad are addressed with 16-bit indices: 2000 quads end at vertex 7999. The
    // count has to stay at or below 16384, or the rebased indices would wrap.
    const int kGeometryQuads = 2000;
    const int kGeometryRounds = 200;

    // Element rebuilds per timed round at every size.
    const int kRebuildElementWork = 40000;
    // Timed rounds within one pass, of which MeasureRebuild keeps the best; kRebuildPasses counts
    // the passes over all sizes.
    const int kRebuildRounds = 2;
    const int kRebuildPasses = kMinBenchRounds;

    Vector2f ButtonOrigin(int button)
    {
        return Vector2f(float(button % kButtonColumns) * kButtonPitchX, float(button / kButtonColumns) * kButtonPitchY);
    }

    double MillisecondsSince(std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    // The background's material sorts first, so that sorting by material
    // alone draws every background under every label, as batching does.
    struct TwoMaterials
    {
        TwoMaterials()
            : background(CreateObjectFromCode<Norvo::Material>()), label(CreateObjectFromCode<Norvo::Material>())
        {
            // The peer sort compares instance IDs first, so the lower ID has to belong to the
            // background whichever way the two were handed out.
            if (label->GetInstanceID() < background->GetInstanceID())
                std::swap(background, label);
        }
        ~TwoMaterials()
        {
            DestroySingleObject(background);
            DestroySingleObject(label);
        }
        Norvo::Material* background;
        Norvo::Material* label;
    };

    // Stores the box twice, with one corner negated each time, so that an overlap test is a single
    // componentwise comparison of one box's minNegMax with the other's maxNegMin. The label of
    // button 1, at origin (150, 0), spans 160..280 by 10..40 and gives (160, 10, -280, -40) and
    // (280, 40, -160, -10).
    void SetBox(UI::RenderableUIInstruction& r, const Rectf& rect, const Vector2f& origin)
    {
        const float x0 = origin.x + rect.x, y0 = origin.y + rect.y;
        const float x1 = x0 + rect.width, y1 = y0 + rect.height;
        r.minNegMax = Vector4f(x0, y0, -x1, -y1);
        r.maxNegMin = Vector4f(x1, y1, -x0, -y0);
    }

    bool BenchBatchSort()
    {
        Mesh* mesh = canvastest::NewQuadMesh(kBackgroundRect);
        // This reference is given back by the Release at the end, before the mesh itself is
        // destroyed. All 2000 entries share this one mesh data; their differing boxes come from
        // SetBox alone.
        SharedMeshData* meshData = mesh->AcquireSharedMeshData();
        TwoMaterials materials;

        const int kButtons = 1000;
        std::vector<UI::RenderableUIInstruction> input(2 * kButtons);
        for (int b = 0; b < kButtons; ++b)
        {
            UI::RenderableUIInstruction& back = input[2 * b];
            UI::RenderableUIInstruction& text = input[2 * b + 1];
            back.material = materials.background;
            SetBox(back, kBackgroundRect, ButtonOrigin(b));
            text.material = materials.label;
            SetBox(text, kLabelRect, ButtonOrigin(b));
            for (UI::RenderableUIInstruction* r : {&back, &text})
            {
                r->texture = TextureID(0);
                r->meshData = meshData;
            }
            // The index is the draw order, each background just before its label. It is also
            // unique, which the comparison of the two results relies on.
            back.index = 2 * b;
            text.index = 2 * b + 1;
        }

        // Both result arrays are allocated here, so that no timed run pays for them.
        std::vector<UI::RenderableUIInstruction> output(input.size());
        std::vector<UI::RenderableUIInstruction> plain(input.size());
        BenchCandidate ours{[&] { UI::SortForBatching(input.data(), int(input.size()), output.data()); }};
        BenchCandidate peer{[&] {
            // std::sort works in place, so each run starts from a new copy; without it, every run
            // after the first would sort data already in order. The copy counts towards the peer's
            // time.
            std::copy(input.begin(), input.end(), plain.begin());
            // Every texture is 0 here, so the index settles all ties within a material. As no two
            // keys are equal, the result is fully determined even though std::sort is not stable:
            // 0, 2, ... 1998, then 1, 3, ... 1999.
            std::sort(plain.begin(), plain.end(), [](const UI::RenderableUIInstruction& a, const UI::RenderableUIInstruction& b) {
                return std::make_tuple(a.material.GetInstanceID(), a.texture.m_ID, a.index) <
                       std::make_tuple(b.material.GetInstanceID(), b.texture.m_ID, b.index);
            });
        }};
        // One untimed run of each fills the arrays for the check below and warms the caches before
        // the measurement.
        ours.run();
        peer.run();
        bool same = true;
        for (size_t i = 0; i < input.size(); ++i)
            same = same && output[i].index == plain[i].index;
        // A ratio between two different orders would mean nothing, so timing depends on the check.
        // There is no early return, because the mesh data and the mesh still have to be released.
        if (same)
        {
            MeasureRounds(15, ours, peer);
            ReportRounds("canvas-batch-sort", ours, "std-sort", peer);
        }
        else
        {
            PrintBenchFailure("canvas-batch-sort", "the batching order differs from the sort by material, texture and index");
        }
        meshData->Release();
        DestroySingleObject(mesh);
        return same;
    }

    // 2,000 quads of their own meshes, and the same quads as plain arrays.
    struct QuadField
    {
        // Builds each quad twice from the same local arrays, once as a mesh with its instruction
        // and once as plain data. Even quads are backgrounds and odd ones labels, so quads 4 and 5
        // are the two of button 2, at (300, 0). Any change to one form has to be made to the
        // other, or the byte comparison in BenchGeometry fails.
        QuadField()
        {
            const Vector2f uvs[] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0)};
            const uint16_t indices[] = {0, 1, 2, 2, 3, 0};
            for (int q = 0; q < kGeometryQuads; ++q)
            {
                const Rectf rect = q % 2 == 0 ? kBackgroundRect : kLabelRect;
                const Vector3f positions[] = {Vector3f(rect.x, rect.y, 0), Vector3f(rect.x, rect.y + rect.height, 0),
                                              Vector3f(rect.x + rect.width, rect.y + rect.height, 0),
                                              Vector3f(rect.x + rect.width, rect.y, 0)};
                // Colours differ by vertex and by quad, so that a mixed-up vertex shows in the
                // byte comparison. Red wraps at 256: quad 300 gets 44.
                ColorRGBA32 colors[4];
                for (int v = 0; v < 4; ++v)
                    colors[v] = ColorRGBA32(uint8_t(q), uint8_t(40 * v), 200, 255);
                Mesh* mesh = CreateObjectFromCode<Mesh>();
                mesh->SetVertices(positions, 4);
                mesh->SetColors(colors, 4);
                mesh->SetUv(0, uvs, 4);
                mesh->SetSubMeshCount(1, true);
                // The same six values as the 16-bit indices above, in the 32-bit form handed to
                // the mesh.
                const uint32_t wideIndices[] = {0, 1, 2, 2, 3, 0};
                mesh->SetIndices(wideIndices, 6, 0, kPrimitiveTriangles);
                meshes.push_back(mesh);

                const Vector2f origin = ButtonOrigin(q / 2);
                UI::TransformGeometryInstruction entry;
                // Taken once the mesh is filled, so that the ranges read from its submesh below
                // describe this data. The destructor releases it.
                entry.meshData = mesh->AcquireSharedMeshData();
                const SubMesh& subMesh = mesh->GetSubMesh(0);
                entry.firstVertex = subMesh.firstVertex;
                entry.vertexCount = subMesh.vertexCount;
                entry.firstByte = subMesh.firstByte;
                entry.indexCount = subMesh.indexCount;
                entry.transform.SetTranslate(Vector3f(origin.x, origin.y, 0.0F));
                // Three different colour factors and an alternating alpha make a swapped channel
                // or a neighbour's colour visible in the output bytes.
                entry.colorMultiply = ColorRGBAf(1.0F, 0.9F, 0.8F, q % 2 == 0 ? 1.0F : 0.5F);
                entry.valid = true;
                entries.push_back(entry);

                plainPositions.insert(plainPositions.end(), positions, positions + 4);
                plainColors.insert(plainColors.end(), colors, colors + 4);
                plainUvs.insert(plainUvs.end(), uvs, uvs + 4);
                // Indices stay relative to their own quad, 0 to 3; WritePlainQuads adds the quad's
                // first vertex.
                plainIndices.insert(plainIndices.end(), indices, indices + 6);
            }
        }
        ~QuadField()
        {
            // The references the instructions hold go first, then the meshes they were taken from.
            for (UI::TransformGeometryInstruction& entry : entries)
                entry.meshData->Release();
            for (Mesh* mesh : meshes)
                DestroySingleObject(mesh);
        }

        std::vector<Mesh*> meshes;
        std::vector<UI::TransformGeometryInstruction> entries;
        // The plain arrays run parallel to entries: quad q owns vertices 4q to 4q + 3 and indices
        // 6q to 6q + 5.
        std::vector<Vector3f> plainPositions;
        std::vector<ColorRGBA32> plainColors;
        std::vector<Vector2f> plainUvs;
        std::vector<uint16_t> plainIndices;
    };

    // The job writes through raw pointers into the two vectors, so they must already have their
    // final size and must not be resized before it has run. Every call of the job gets a newly
    // made input, which is not touched afterwards.
    UI::UIGeometryJobData* MakeGeometryJobData(const QuadField& field, std::vector<uint8_t>& vertices,
                                               std::vector<uint16_t>& indices)
    {
        return canvastest::MakeGeometryJobInput(field.entries.data(), field.entries.size(), vertices.data(),
                                                uint32_t(vertices.size()), indices.data(), uint32_t(indices.size()));
    }

    // What a game writing its own quads would do: the same vertex rule over
    // arrays of known layout.
    void WritePlainQuads(const QuadField& field, uint8_t* vertexOut, uint16_t* indexOut)
    {
        for (size_t q = 0; q < field.entries.size(); ++q)
        {
            const Matrix4x4f& m = field.entries[q].transform;
            const ColorRGBAf& multiply = field.entries[q].colorMultiply;
            const float axisLength = Magnitude(m.GetAxisX());
            // Undoes the transform's scale for the normal and tangent: an x axis of length 2 gives
            // 0.5. A collapsed axis keeps the factor 1 instead of dividing by nearly zero.
            const float h = axisLength > 1e-6F ? 1.0F / axisLength : 1.0F;
            UI::UIVertex v;
            // Normal, tangent and uv1 depend on the transform alone, so they are set once per
            // quad; the inner loop changes only position, colour and uv0.
            v.normal = m.MultiplyVector3(Vector3f(0.0F, 0.0F, -1.0F)) * h;
            v.uv1 = Vector2f(0.0F, 0.0F);
            v.tangent = Vector4f(m.MultiplyVector3(Vector3f(1.0F, 0.0F, 0.0F)) * h, -1.0F);
            for (size_t j = 4 * q; j < 4 * q + 4; ++j)
            {
                v.position = m.MultiplyPoint3(field.plainPositions[j]);
                v.color = UI::MultiplyVertexColor(field.plainColors[j], multiply, false, false);
                v.uv0 = field.plainUvs[j];
                std::memcpy(vertexOut + j * UI::kUIVertexStride, &v, sizeof(v));
            }
            // Rebases the indices onto the shared vertex array: in quad 3, local index 2 becomes
            // 14.
            for (size_t k = 6 * q; k < 6 * q + 6; ++k)
                indexOut[k] = uint16_t(field.plainIndices[k] + 4 * q);
        }
    }

    bool BenchGeometry()
    {
        QuadField field;
        std::vector<uint8_t> ourVertices(size_t(kGeometryQuads) * 4 * UI::kUIVertexStride);
        std::vector<uint16_t> ourIndices(size_t(kGeometryQuads) * 6);
        std::vector<uint8_t> plainVertices(ourVertices.size());
        std::vector<uint16_t> plainIndices(ourIndices.size());

        UI::UIGeometryJob(MakeGeometryJobData(field, ourVertices, ourIndices));
        WritePlainQuads(field, plainVertices.data(), plainIndices.data());
        // The comparison is exact to the bit, floats included, so even a reordered multiplication
        // in the plain loop can make it fail. These first runs are untimed and also touch all four
        // buffers before the measurement.
        if (ourVertices != plainVertices || ourIndices != plainIndices)
        {
            PrintBenchFailure("canvas-geometry", "the job and the plain loop wrote different bytes");
            return false;
        }

        // Only the writing is timed: the job's input is made before each
        // run. The two take turns going first.
        BenchCandidate ours, peer;
        // The clock starts only after the input is made. For that reason the rounds are timed by
        // hand and pushed into roundMs, instead of going through the candidates' run functions.
        auto timeOurs = [&] {
            UI::UIGeometryJobData* data = MakeGeometryJobData(field, ourVertices, ourIndices);
            const auto start = std::chrono::steady_clock::now();
            UI::UIGeometryJob(data);
            ours.roundMs.push_back(MillisecondsSince(start));
        };
        auto timePeer = [&] {
            const auto start = std::chrono::steady_clock::now();
            WritePlainQuads(field, plainVertices.data(), plainIndices.data());
            peer.roundMs.push_back(MillisecondsSince(start));
        };
        // Each lambda adds exactly one value per round, so equal positions in the two roundMs
        // lists belong to the same round, whichever side went first.
        for (int round = 0; round < std::max(kGeometryRounds, kMinBenchRounds); ++round)
        {
            if (round % 2 == 0)
            {
                timeOurs();
                timePeer();
            }
            else
            {
                timePeer();
                timeOurs();
            }
        }
        ReportRounds("canvas-geometry", ours, "plain-loop", peer);
        return true;
    }

    // A screen-space canvas of count elements: buttons of a background and a
    // label, two renderers each, on the grid.
    struct ButtonCanvas : canvastest::CanvasObjects
    {
        ButtonCanvas(int count, const TwoMaterials& materials, Mesh& background, Mesh& label)
        {
            canvas = MakeCanvas("Canvas");
            canvas->SetRenderMode(UI::Canvas::ScreenSpaceOverlay);
            for (int e = 0; e < count; ++e)
            {
                // Even elements are backgrounds and odd ones labels, both placed at the origin of
                // button e / 2: element 7 is the label of button 3.
                const bool isBackground = e % 2 == 0;
                UI::CanvasRenderer* renderer = MakeRenderer(isBackground ? "Background" : "Label", TransformOf(canvas));
                renderer->SetMesh(isBackground ? &background : &label);
                renderer->SetMaterialCount(1);
                renderer->SetMaterial(isBackground ? materials.background : materials.label, 0);
                const Vector2f origin = ButtonOrigin(e / 2);
                TransformOf(renderer)->SetLocalPosition(Vector3f(origin.x, origin.y, 0.0F));
            }
            // This first rebuild falls outside the timing and gives MeasureRebuild batches to
            // check.
            Rebuild();
        }

        void Rebuild()
        {
            // Marking the canvas dirty first makes every call do the full work, where an unchanged
            // canvas could be skipped. Waiting at the end puts the batch generation inside the
            // measured time and leaves none running when the next rebuild starts or the canvas is
            // destroyed.
            canvas->SetDirty();
            canvas->UpdateBatches(false);
            UI::WaitOnBatchGeneration(canvas->GetBatches());
        }

        UI::Canvas* canvas;
    };

    // Best time per element of a full rebuild, in microseconds; 0 when the
    // canvas made no batch.
    double MeasureRebuild(int count, const TwoMaterials& materials, Mesh& background, Mesh& label)
    {
        ButtonCanvas buttons(count, materials, background, label);
        // A 0 is how a failed measure is reported: EveryBenchGrowthSizeMeasured rejects any pass
        // not above 0, so no growth is printed from it.
        if (buttons.canvas->GetBatches().batches.empty())
            return 0.0;
        // Keeps the elements rebuilt per round equal across sizes: 400 rebuilds of 100 elements,
        // 40 of 1000, 4 of 10,000. A count above kRebuildElementWork still gets one rebuild.
        const int rebuilds = std::max(1, kRebuildElementWork / count);
        BenchCandidate ours{[&buttons, rebuilds] {
            for (int i = 0; i < rebuilds; ++i)
                buttons.Rebuild();
        }};
        MeasureRounds(kRebuildRounds, {&ours});
        // Milliseconds per round become microseconds per element: 20 ms for 400 rebuilds of 100
        // elements is 20 * 1000 / 400 / 100 = 0.5 us.
        return ours.bestMs * 1000.0 / rebuilds / count;
    }

    bool BenchRebuildGrowth()
    {
        RecordingScreenManager screen;
        screen.width = 1920;
        screen.height = 1080;
        TwoMaterials materials;
        Mesh* background = canvastest::NewQuadMesh(kBackgroundRect);
        Mesh* label = canvastest::NewQuadMesh(kLabelRect);
        // The order matters: the growth line takes the first size as the smallest and the last as
        // the largest.
        const std::vector<int> sizes = {100, 1000, 10000};
        const BenchPerItem best = MeasurePerItemBySize(
            sizes, kRebuildPasses, [&](int count) { return MeasureRebuild(count, materials, *background, *label); });
        // Each canvas using these meshes lived only inside its MeasureRebuild call, so they can go
        // now, ahead of the check that may return early.
        DestroySingleObject(background);
        DestroySingleObject(label);
        if (!EveryBenchGrowthSizeMeasured("canvas-rebuild", sizes, best, "the canvas made no batch"))
            return false;
        PrintBenchGrowth("canvas-rebuild", sizes, best, "us", "element");
        return true;
    }
}

int main()
{
    StartScenesForBench();
    bool ok = true;
    {
        // The null device and its scope end with this block, before the object model is cleaned
        // up.
        GfxDeviceNull device;
        ScopedGfxDeviceForTests scope(&device, &device);
        ok = BenchBatchSort();
        // The benchmark is called on the left of &&, so it runs even after an earlier one failed;
        // with ok first, it would be skipped.
        ok = BenchGeometry() && ok;
        ok = BenchRebuildGrowth() && ok;
        // The cached vertex formats are released while the device is still in place.
        GetMeshVertexFormatManager().ReleaseAll();
    }
    CleanupObjectModel();
    return ok ? 0 : 1;
}
