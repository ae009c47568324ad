/*
 * Merges pushed packages into one binary whose inputs and outputs have linked UIDs. A push parses
 * a package, settles its UIDs against those taken by earlier pushes, and adds its graphs to the
 * handle. Selecting, fixing an input's value and creating mapped outputs look things up by linked
 * UID, so they come after the push that brings the UID in. Linking builds a fresh package from the
 * handle's graphs, selection and constants, leaving those as they are, so more can be changed and
 * linked again.
 */
#include "Platform/ProceduralKit/SubstanceLinker.h"
#include "Platform/ProceduralKit/ProceduralPackage.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

using namespace ProceduralKit;

struct SubstanceLinkerContext
{
    // Null means renames go unreported; they still happen.
    void (*uidCollision)(SubstanceLinkerHandle*, unsigned, unsigned, unsigned) = nullptr;
};

// The state gathered between pushes and links; it belongs to one caller-held handle and is freed
// by substanceLinkerHandleRelease.
struct SubstanceLinkerHandle
{
    // Not owned. Pushes read the callback through it, so it must outlive the last push on this
    // handle.
    SubstanceLinkerContext* context = nullptr;
    // Every graph's linkedUid fields hold the UIDs of the link being built.
    std::vector<ProceduralGraph> graphs;
    // Linked UIDs already taken. Inputs and outputs have separate sets, so an input and an output
    // may share a number without a rename.
    std::set<uint32_t> usedInputs;
    std::set<uint32_t> usedOutputs;
    // Linked UIDs of the outputs to keep; empty keeps every output.
    std::set<uint32_t> selected;
    // Four floats for each fixed input, by linked UID. They are applied to the copies made while
    // linking, not to graphs.
    std::map<uint32_t, std::vector<float> > constants;
    // Backs the pointer the last successful link handed out.
    std::vector<uint8_t> binary;
};

namespace
{
    // Looks at package and linked UIDs of inputs and outputs alike, so a number above the result
    // is free in both roles. Gives 0 when there are no graphs.
    uint32_t HighestUID(const std::vector<ProceduralGraph>& graphs)
    {
        uint32_t highest = 0;
        for (const ProceduralGraph& graph : graphs)
        {
            for (const ProceduralInput& input : graph.inputs)
                highest = std::max({highest, input.uid, input.linkedUid});
            for (const ProceduralOutput& output : graph.outputs)
                highest = std::max({highest, output.uid, output.linkedUid});
        }
        return highest;
    }

    // The link's UID: the package UID unless an earlier push took it.
    uint32_t LinkUID(SubstanceLinkerHandle& handle, std::set<uint32_t>& used, uint32_t& highest, unsigned type, uint32_t uid)
    {
        uint32_t linked = uid;
        // A failed insert means the UID is taken, by an earlier push or earlier in the same
        // package. With highest at 40, a second 12 becomes 41 and the next collision 42; highest
        // is passed by reference so the count carries on.
        if (!used.insert(uid).second)
        {
            linked = ++highest;
            used.insert(linked);
            if (handle.context->uidCollision != nullptr)
                handle.context->uidCollision(&handle, type, uid, linked);
        }
        return linked;
    }

    // How many of the package's UIDs pushing it would rename.
    uint64_t CountCollisions(const SubstanceLinkerHandle& handle, const ProceduralPackage& package)
    {
        // Works on copies of the sets, so the handle is untouched if the push is then refused.
        // UIDs repeated inside the package count too, as LinkUID would rename them.
        std::set<uint32_t> outputs = handle.usedOutputs;
        std::set<uint32_t> inputs = handle.usedInputs;
        uint64_t count = 0;
        for (const ProceduralGraph& graph : package.graphs)
        {
            for (const ProceduralOutput& output : graph.outputs)
                count += outputs.insert(output.uid).second ? 0 : 1;
            for (const ProceduralInput& input : graph.inputs)
                count += inputs.insert(input.uid).second ? 0 : 1;
        }
        return count;
    }

    // The graph holding the output of that linked UID and the output's place in it.
    ProceduralGraph* FindGraphWithOutput(SubstanceLinkerHandle& handle, uint32_t linkedUid, size_t& index)
    {
        // index is only meaningful when a graph is returned; after a miss it holds a leftover
        // count.
        for (ProceduralGraph& graph : handle.graphs)
            for (index = 0; index < graph.outputs.size(); ++index)
                if (graph.outputs[index].linkedUid == linkedUid)
                    return &graph;
        return nullptr;
    }

    // The first of the outputs the most channels name.
    size_t MostUsedSource(const size_t sources[4])
    {
        size_t best = sources[0];
        int bestCount = 0;
        for (int i = 0; i < 4; ++i)
        {
            const int count = int(std::count(sources, sources + 4, sources[i]));
            // Strictly greater, so a tie goes to the earlier channel: sources 2, 5, 5, 2 give 2,
            // while 1, 3, 3, 0 give 3.
            if (count > bestCount)
            {
                best = sources[i];
                bestCount = count;
            }
        }
        return best;
    }

    const ProceduralInput* FindInput(const SubstanceLinkerHandle& handle, uint32_t linkedUid)
    {
        for (const ProceduralGraph& graph : handle.graphs)
            for (const ProceduralInput& input : graph.inputs)
                if (input.linkedUid == linkedUid)
                    return &input;
        return nullptr;
    }
}

int substanceLinkerContextInit(SubstanceLinkerContext** context)
{
    if (context == nullptr)
        return kSubstanceInvalidArgument;
    *context = new (std::nothrow) SubstanceLinkerContext;
    return *context != nullptr ? kSubstanceOk : kSubstanceOutOfMemory;
}

int substanceLinkerContextSetCallback(SubstanceLinkerContext* context, unsigned kind, void* function)
{
    if (context == nullptr || kind != kSubstanceLinkerCallbackUIDCollision)
        return kSubstanceInvalidArgument;
    // The pointer arrives untyped and is not checked: it must have exactly this signature. Null
    // turns reporting off.
    context->uidCollision = reinterpret_cast<void (*)(SubstanceLinkerHandle*, unsigned, unsigned, unsigned)>(function);
    return kSubstanceOk;
}

int substanceLinkerContextRelease(SubstanceLinkerContext* context)
{
    delete context;
    return kSubstanceOk;
}

int substanceLinkerHandleInit(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context)
{
    if (handle == nullptr || context == nullptr)
        return kSubstanceInvalidArgument;
    *handle = new (std::nothrow) SubstanceLinkerHandle;
    if (*handle == nullptr)
        return kSubstanceOutOfMemory;
    (*handle)->context = context;
    return kSubstanceOk;
}

int substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const char* data, size_t size)
{
    if (handle == nullptr)
        return kSubstanceInvalidArgument;
    ProceduralPackage package;
    std::string error;
    // Parsed into a local package, so a bad one leaves the handle unchanged.
    if (!ReadProceduralPackage(data, size, package, error))
        return kSubstanceBadPackage;
    for (ProceduralGraph& graph : package.graphs)
    {
        // A linked binary pushed again links from the UIDs it was made with.
        if (package.linked)
        {
            for (ProceduralInput& input : graph.inputs)
                input.uid = input.linkedUid;
            for (ProceduralOutput& output : graph.outputs)
                output.uid = output.linkedUid;
        }
    }
    uint32_t highest = HighestUID(handle->graphs);
    for (const ProceduralGraph& graph : package.graphs)
        highest = std::max(highest, HighestUID({graph}));
    // Renamed UIDs count up from the highest: refused whole when they would
    // run past the last one and wrap onto UIDs in use.
    if (uint64_t(highest) + CountCollisions(*handle, package) > UINT32_MAX)
        return kSubstanceBadPackage;
    for (ProceduralGraph& graph : package.graphs)
    {
        // The callback runs inside these loops, before the graph joins the handle, so a UID it
        // reports cannot be selected or fixed from within it.
        for (ProceduralOutput& output : graph.outputs)
            output.linkedUid = LinkUID(*handle, handle->usedOutputs, highest, 1, output.uid);
        for (ProceduralInput& input : graph.inputs)
            input.linkedUid = LinkUID(*handle, handle->usedInputs, highest, 0, input.uid);
        handle->graphs.push_back(std::move(graph));
    }
    return kSubstanceOk;
}

int substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, unsigned outputUID)
{
    if (handle == nullptr)
        return kSubstanceInvalidArgument;
    size_t index = 0;
    if (FindGraphWithOutput(*handle, outputUID, index) == nullptr)
        return kSubstanceUnknownUID;
    // Selections add up, and selecting the same UID twice changes nothing. Once one is made,
    // created outputs must be selected as well to be linked.
    handle->selected.insert(outputUID);
    return kSubstanceOk;
}

int substanceLinkerConstifyInput(SubstanceLinkerHandle* handle, unsigned inputUID, const float value[4])
{
    if (handle == nullptr || value == nullptr)
        return kSubstanceInvalidArgument;
    const ProceduralInput* input = FindInput(*handle, inputUID);
    // An image input has no four-float value to fix, so it is answered like an unknown UID.
    if (input == nullptr || input->type == kInputImage)
        return kSubstanceUnknownUID;
    // The value is copied; a later call for the same input replaces it.
    handle->constants[inputUID] = std::vector<float>(value, value + 4);
    return kSubstanceOk;
}

int substanceLinkerHandleCreateOutput(SubstanceLinkerHandle* handle, unsigned* newUID, unsigned format, unsigned /*mipmaps*/,
                                      unsigned /*mode*/, const SubstanceLinkerChannelMapping* mapping)
{
    if (handle == nullptr || newUID == nullptr || mapping == nullptr || !IsKnownOutputFormat(format) || mapping->levelsUsed > 1)
        return kSubstanceInvalidArgument;
    ProceduralGraph* graph = nullptr;
    size_t sources[4] = {};
    for (int i = 0; i < 4; ++i)
    {
        const SubstanceLinkerChannel& channel = mapping->channels[i];
        ProceduralGraph* found = FindGraphWithOutput(*handle, channel.sourceUID, sources[i]);
        // All four channels must name outputs of one graph, since the created output is stored in
        // that graph and its mapping refers to outputs there.
        if (found == nullptr || (graph != nullptr && found != graph))
            return kSubstanceUnknownUID;
        // Created outputs are no sources: their pixels are already a mapping.
        if (channel.sourceChannel > 3 || found->outputs[sources[i]].mapped)
            return kSubstanceInvalidArgument;
        graph = found;
    }
    // Taken over every graph, so the new UID collides with no input or output; the check below
    // keeps the + 1 from wrapping to 0.
    const uint32_t highest = HighestUID(handle->graphs);
    if (highest == UINT32_MAX)
        return kSubstanceInvalidArgument;
    // The sources go into the mapping by what they compute, so the link
    // needs none of them.
    ProceduralOutput created = graph->outputs[MostUsedSource(sources)];
    // What is not overwritten here, the package UID included, stays as copied from the most used
    // source.
    created.linkedUid = highest + 1;
    created.format = format;
    created.mapped = true;
    for (int i = 0; i < 4; ++i)
    {
        const ProceduralOutput& source = graph->outputs[sources[i]];
        const SubstanceLinkerChannel& channel = mapping->channels[i];
        ProceduralChannelSource& mapped = created.mapping.channels[i];
        mapped.outputUid = source.uid;
        mapped.outputChannel = source.channel;
        mapped.channel = channel.sourceChannel;
        mapped.levelMin = channel.levelMin;
        mapped.levelMax = channel.levelMax;
    }
    created.mapping.levelsUsed = mapping->levelsUsed;
    // Marks the UID as taken, so a package pushed later that uses the same number is renamed.
    handle->usedOutputs.insert(created.linkedUid);
    // Only after the loop above: growing the vector could move the outputs its source reference
    // points into.
    graph->outputs.push_back(created);
    *newUID = created.linkedUid;
    return kSubstanceOk;
}

int substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const unsigned char** data, size_t* size)
{
    if (handle == nullptr || data == nullptr || size == nullptr)
        return kSubstanceInvalidArgument;
    ProceduralPackage linked;
    linked.linked = true;
    for (const ProceduralGraph& graph : handle->graphs)
    {
        ProceduralGraph result;
        result.name = graph.name;
        for (const ProceduralOutput& output : graph.outputs)
        {
            if (handle->selected.empty() || handle->selected.count(output.linkedUid) != 0)
                result.outputs.push_back(output);
        }
        // A graph with no kept output goes with its inputs, which shifts indexes in the binary but
        // not linked UIDs. If a dropped first graph had three inputs, the next graph's first input
        // moves from index 3 to 0.
        if (result.outputs.empty())
            continue;
        for (const ProceduralInput& input : graph.inputs)
        {
            ProceduralInput kept = input;
            auto constant = handle->constants.find(input.linkedUid);
            if (constant != handle->constants.end())
            {
                // A fixed input stays in the list, flagged and with its value as default, so the
                // inputs after it keep their places.
                kept.flags |= kInputFlagConstant;
                std::copy(constant->second.begin(), constant->second.end(), kept.defaultValue);
            }
            result.inputs.push_back(kept);
        }
        linked.graphs.push_back(std::move(result));
    }
    // Returns before binary is replaced, so the result of an earlier link stays valid.
    if (linked.graphs.empty())
        return kSubstanceNothingToLink;
    // The caller gets a view into the handle's own buffer, good until the next successful link or
    // the handle's release; copy it to keep it longer.
    handle->binary = WriteProceduralPackage(linked);
    *data = handle->binary.data();
    *size = handle->binary.size();
    return kSubstanceOk;
}

int substanceLinkerHandleRelease(SubstanceLinkerHandle* handle)
{
    // Also frees the linked binary, but not the context. A null handle is accepted.
    delete handle;
    return kSubstanceOk;
}
