// Reordering a canvas of 1000 buttons (a background and a label on two
// materials, 2000 renderables on a grid) for batching, against a plain
// stable sort of the same entries by material (the floor of any reorder
// that groups them). Target: within 3x of the plain sort (ratio >= 0.33).
#include "Benchmarks/BestTimeComparison.h"
#include "Runtime/BaseClasses/ClassRegistration/ObjectModelStartup.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/UI/BatchSorting.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <algorithm>
#include <vector>

namespace
{
    void SetBox(UI::RenderableUIInstruction& r, float x0, float y0, float x1, float y1)
    {
        r.minNegMax = Vector4f(x0, y0, -x1, -y1);
        r.maxNegMin = Vector4f(x1, y1, -x0, -y0);
    }
}

int main()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    InitializeObjectModel();
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        const Vector3f positions[] = {Vector3f(-1, -1, 0), Vector3f(1, 1, 0)};
        mesh->SetVertices(positions, 2);
        SharedMeshData* meshData = mesh->AcquireSharedMeshData();
        Norvo::Material* background = CreateObjectFromCode<Norvo::Material>();
        Norvo::Material* label = CreateObjectFromCode<Norvo::Material>();

        const int kButtons = 1000, kColumns = 40;
        std::vector<UI::RenderableUIInstruction> input(2 * kButtons);
        for (int b = 0; b < kButtons; ++b)
        {
            const float x = float(b % kColumns) * 150.0F, y = float(b / kColumns) * 60.0F;
            UI::RenderableUIInstruction& back = input[2 * b];
            UI::RenderableUIInstruction& text = input[2 * b + 1];
            back.material = background;
            SetBox(back, x, y, x + 140.0F, y + 50.0F);
            text.material = label;
            SetBox(text, x + 10.0F, y + 10.0F, x + 130.0F, y + 40.0F);
            for (UI::RenderableUIInstruction* r : {&back, &text})
            {
                r->texture = TextureID(0);
                r->meshData = meshData;
            }
            back.index = 2 * b;
            text.index = 2 * b + 1;
        }

        std::vector<UI::RenderableUIInstruction> output(input.size());
        std::vector<UI::RenderableUIInstruction> plain(input.size());
        volatile int sink = 0;
        BenchCandidate ours{[&] {
            UI::SortForBatching(input.data(), int(input.size()), output.data());
            sink = sink + output.back().index;
        }};
        BenchCandidate peer{[&] {
            std::copy(input.begin(), input.end(), plain.begin());
            std::stable_sort(plain.begin(), plain.end(), [](const UI::RenderableUIInstruction& a, const UI::RenderableUIInstruction& b) {
                return a.material->GetInstanceID() < b.material->GetInstanceID();
            });
            sink = sink + plain.back().index;
        }};
        ours.run();
        peer.run();
        MeasureBestOf(15, ours, peer);
        ReportBestTimes("canvas-batch-sort", ours, "stable-sort-by-material", peer);

        meshData->Release();
        DestroySingleObject(mesh);
        DestroySingleObject(background);
        DestroySingleObject(label);
    }
    CleanupObjectModel();
    return 0;
}
