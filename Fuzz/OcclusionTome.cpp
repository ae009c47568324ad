// Baked occlusion bytes through the occlusion module's loader, then what
// culling asks of a loaded tome: user IDs, gate states, visibilities sized
// by its counts, a six-job portal query and the merge of its results.
//   the whole input: the tome's bytes
#include "Fuzz/FuzzTarget.h"
#include "Platform/Occlusion/Tome.h"
#include "Platform/Occlusion/Visibility.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Umbra/UmbraCullingRecords.h"
#include "Runtime/Umbra/UmbraModule.h"

namespace
{
    // Runs a loaded tome through its queries in a fixed order. The tome's own counts size the
    // index list and the gate buffer; six visibilities are then filled one after another on this
    // thread, each with its job index out of six, and merged into one output. All the queries
    // share the same parameters, gate bytes and output, so those buffers are released last. The
    // entry point comes here only with a tome that loaded, and cleans the tome up afterwards.
    void QueryTome(UmbraModule& module, const Umbra::Tome* tome)
    {
        const int objects = module.GetUmbraObjectCount(tome);
        for (int i = 0; i < objects; ++i)
            module.GetObjectUserID(tome, i);
        for (int i = 0; i < tome->getGateCount(); ++i)
            tome->getGateUserID(i);

        const size_t gateBytes = tome->getGateStateSize();
        // A tome without gate bytes still gets a 4-byte block, so there is a buffer to pass on and
        // to free.
        void* gates = NORVO_MALLOC_ALIGNED(kMemTempAlloc, gateBytes > 0 ? gateBytes : 4, 16);
        Umbra::GateStateVector cleared(gates, gateBytes, true);
        // Odd gates are switched on and even ones off: of five gates, 1 and 3 are on.
        for (int i = 0; i < tome->getGateCount(); ++i)
            module.SetOcclusionPortalEnabled(tome, gates, unsigned(i), (i & 1) != 0);

        CullingOutput output;
        int* visibleStatic = static_cast<int*>(NORVO_MALLOC_ALIGNED(kMemTempAlloc, sizeof(int) * size_t(objects > 0 ? objects : 1), 16));
        output.visible[kStaticRenderers] = IndexList{visibleStatic, 0, objects};
        SceneCullingParameters parameters;
        parameters.umbraTome = tome;
        parameters.umbraGateState = gates;
        parameters.cullingOutput = &output;
        const int kJobs = 6;
        Umbra::Visibility* visibilities[kJobs];
        for (int job = 0; job < kJobs; ++job)
        {
            // Job 0 writes into the static index list made above; the others are given no buffer
            // and use the job allocator. The frees below must repeat the same split.
            visibilities[job] = module.AllocateVisibility(tome, job == 0 ? visibleStatic : nullptr,
                                                          job == 0 ? kMemTempAlloc : kMemTempJobAlloc);
            module.QueryPortalVisibility(visibilities[job], parameters, 0, job, kJobs);
        }
        // The merge reads all six visibilities, so none may be freed before it.
        module.RemoveDuplicatesFromMultipleIndexLists(output, tome, visibilities, kJobs);
        module.FreeVisibility(visibilities[0], false, kMemTempAlloc);
        for (int job = 1; job < kJobs; ++job)
            module.FreeVisibility(visibilities[job], true, kMemTempJobAlloc);
        NORVO_FREE(kMemTempAlloc, visibleStatic);
        NORVO_FREE(kMemTempAlloc, gates);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartRuntime();
    UmbraModule module;
    const Umbra::Tome* tome = module.LoadUmbraTome(data, size);
    if (tome == nullptr)
        return 0;
    QueryTome(module, tome);
    module.CleanupUmbraTomeData(tome);
    return 0;
}
