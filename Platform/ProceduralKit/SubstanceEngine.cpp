/*
 * Runs linked packages behind a C-style interface of contexts and handles. A handle owns the
 * parsed package, the current input values, a queue of requested outputs and the finished
 * textures. The caller pushes inputs and outputs, and a start works through the queue on the
 * calling thread, reporting through the context's callbacks. Textures wait under their linked uid
 * until they are fetched, which passes their buffers to the caller. Numeric inputs last from one
 * start to the next, while image records have to be pushed again.
 */
#include "Platform/ProceduralKit/SubstanceEngine.h"
#include "Platform/ProceduralKit/ProceduralPackage.h"
#include "Platform/ProceduralKit/ProceduralRender.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

using namespace ProceduralKit;

// What the handles made from one context share. A null callback is not called. The two counters
// are atomic, but the callbacks are plain pointers, so they should be set before other threads use
// the context.
struct SubstanceContext
{
    void (*outputCompleted)(SubstanceHandle_*, unsigned, size_t) = nullptr;
    void (*outOfMemory)(SubstanceHandle_*, int) = nullptr;
    void* (*allocate)(size_t, size_t) = nullptr;
    void (*release)(void*) = nullptr;
    void (*imageLock)(SubstanceHandle_*, size_t, unsigned, SubstanceTextureInput*, const SubstanceTextureInput*) = nullptr;
    void (*imageUnlock)(SubstanceHandle_*, size_t, unsigned, const SubstanceTextureInput*) = nullptr;
    // One for the context's owner and one per handle: a context released
    // while handles live goes with the last of them.
    std::atomic<unsigned> references{1};
    // Sums over all handles and keeps the share of those already released.
    std::atomic<unsigned> computed{0};

    void Release()
    {
        // fetch_sub returns the count before the subtraction, so 1 means this was the last
        // reference. The caller must not touch the context afterwards.
        if (references.fetch_sub(1) == 1)
            delete this;
    }
};

namespace
{
    // Leads from a flat index to a graph and a position in it. With graphs of 3 and 2 inputs, flat
    // input 4 is graph 1, index 1.
    struct Slot
    {
        size_t graph;
        size_t index;
    };
    // One requested output; jobUserData is handed to the callbacks unchanged.
    struct PushedOutput
    {
        unsigned outputIndex;
        size_t jobUserData;
    };
}

struct SubstanceHandle_
{
    SubstanceContext* context = nullptr;
    // Not modified once the handle is made. Descriptions give out pointers to its strings and
    // default values.
    ProceduralPackage package;
    std::vector<Slot> inputs;
    std::vector<Slot> outputs;
    // Per graph, per input.
    std::vector<std::vector<ProceduralInputValue> > values;
    // The records pushed for image inputs; the pusher may update them in
    // place up to the lock callback. Valid for the next computation only.
    std::vector<const SubstanceTextureInput*> images;
    std::vector<PushedOutput> pushed;
    // Keyed by linked uid. An entry owns its buffer until it is fetched or replaced, or the handle
    // is released.
    std::map<uint32_t, SubstanceTexture_> results;
    // In bytes, with 0 for no limit. It is compared with each output's buffer by itself, not with
    // their sum.
    uint32_t budget = 0;
    // Counts renders, so an output computed twice adds 2.
    unsigned computed = 0;

    // Pairs with Free: the malloc and free callbacks should be set together, and before the first
    // start, so that a buffer goes back to the allocator it came from.
    void* Allocate(size_t bytes) const
    {
        return context->allocate != nullptr ? context->allocate(bytes, 16) : std::malloc(bytes);
    }
    void Free(void* buffer) const
    {
        if (buffer == nullptr)
            return;
        if (context->release != nullptr)
            context->release(buffer);
        else
            std::free(buffer);
    }
    // The index is not checked here, so callers have to compare it with inputs.size() first.
    const ProceduralInput& Input(unsigned index) const { return package.graphs[inputs[index].graph].inputs[inputs[index].index]; }
    const ProceduralOutput& Output(unsigned index) const
    {
        return package.graphs[outputs[index].graph].outputs[outputs[index].index];
    }
};

namespace
{
    bool IsIntegerType(uint32_t type)
    {
        return type == kInputInteger1 || (type >= kInputInteger2 && type <= kInputInteger4);
    }

    bool IsReadablePixelFormat(unsigned format)
    {
        return format == kSubstancePixelFormatRGBA8 || format == kSubstancePixelFormatRGB8 || format == kSubstancePixelFormatL8 ||
               format == kSubstancePixelFormatRGBA16 || format == kSubstancePixelFormatRGB16 || format == kSubstancePixelFormatL16;
    }

    // An image input's default value names the pixel format it asks for.
    uint8_t PreferredImageFormat(const ProceduralInput& input)
    {
        const float wanted = input.defaultValue[0];
        // The range test comes before the conversion because a float outside it may not fit; NaN
        // fails both comparisons. A fraction is cut off.
        if (wanted >= 0.0f && wanted <= 255.0f && IsReadablePixelFormat(unsigned(wanted)))
            return uint8_t(wanted);
        return kSubstancePixelFormatRGBA8;
    }

    // Compares exactly the fields that ToRGBA8 reads.
    bool SameTextureInput(const SubstanceTextureInput& a, const SubstanceTextureInput& b)
    {
        return a.pixels == b.pixels && a.width == b.width && a.height == b.height && a.pixelFormat == b.pixelFormat;
    }

    // The input's pixels as RGBA8 for the render; false for none.
    bool ToRGBA8(const SubstanceTextureInput& image, std::vector<uint8_t>& rgba)
    {
        if (image.pixels == nullptr || image.width == 0 || image.height == 0 || !IsReadablePixelFormat(image.pixelFormat))
            return false;
        // The format's bits tell the layout: 0x10 marks 16 bits a channel, both bits of 0xC mark
        // grey, and 0x8 without 0x4 marks three channels. Grey has to be tested first because it
        // contains 0x8 as well.
        const bool wide = (image.pixelFormat & 0x10) != 0;
        const bool grey = (image.pixelFormat & 0xC) == 0xC;
        const int channels = grey ? 1 : ((image.pixelFormat & 0x8) != 0 ? 3 : 4);
        const size_t count = size_t(image.width) * image.height;
        rgba.resize(count * 4);
        const uint8_t* narrow = static_cast<const uint8_t*>(image.pixels);
        const uint16_t* broad = static_cast<const uint16_t*>(image.pixels);
        for (size_t p = 0; p < count; ++p)
        {
            // Formats without alpha keep the 255 set here.
            uint8_t value[4] = {0, 0, 0, 255};
            // 16-bit channels keep their high byte, so 0x80FF becomes 0x80. Rows are taken as
            // tightly packed.
            for (int c = 0; c < channels; ++c)
                value[c] = wide ? uint8_t(broad[p * channels + c] >> 8) : narrow[p * channels + c];
            if (grey)
                value[1] = value[2] = value[0];
            std::memcpy(&rgba[p * 4], value, 4);
        }
        return true;
    }

    // One image input during one start: the record after the lock callback, its converted pixels,
    // and the user data of the job that locked it, which the unlock gets as well.
    struct LockedImage
    {
        SubstanceTextureInput record;
        std::vector<uint8_t> rgba;
        bool usable = false;
        size_t jobUserData = 0;
    };

    // The image inputs of a graph, as flat input indexes.
    std::vector<unsigned> ImageInputsOf(const SubstanceHandle_& handle, size_t graph)
    {
        std::vector<unsigned> indexes;
        for (unsigned i = 0; i < handle.inputs.size(); ++i)
        {
            if (handle.inputs[i].graph == graph && handle.Input(i).type == kInputImage)
                indexes.push_back(i);
        }
        return indexes;
    }

    // Renders one queued output and stores it. The locks are shared by the jobs of a start, so a
    // second output of the same graph reuses the images already converted.
    int Compute(SubstanceHandle_& handle, const PushedOutput& job, std::map<unsigned, LockedImage>& locks)
    {
        const size_t graphIndex = handle.outputs[job.outputIndex].graph;
        const ProceduralGraph& graph = handle.package.graphs[graphIndex];
        const ProceduralOutput& output = handle.Output(job.outputIndex);
        // A copy, because the image pointers set below hold only for this start while
        // handle.values lasts.
        std::vector<ProceduralInputValue> values = handle.values[graphIndex];
        uint32_t width = 0, height = 0;
        GetOutputSize(graph, values, width, height);

        // Each image input given a record is locked once per start, at the
        // size of the first output that needs it, and unlocked when the
        // start ends.
        for (unsigned imageInput : ImageInputsOf(handle, graphIndex))
        {
            auto found = locks.find(imageInput);
            if (found == locks.end())
            {
                // An entry is made even when no record was pushed, so the input is not looked at
                // again. Map entries do not move on later inserts, which keeps the pointers into
                // rgba valid.
                LockedImage& lock = locks[imageInput];
                lock.jobUserData = job.jobUserData;
                const SubstanceTextureInput* pushed = handle.images[imageInput];
                // Kept to tell afterwards whether the callback changed the record it was given.
                const SubstanceTextureInput before = pushed != nullptr ? *pushed : SubstanceTextureInput();
                lock.record = before;
                if (pushed != nullptr && handle.context->imageLock != nullptr)
                {
                    SubstanceTextureInput preferred;
                    // Fits in 16 bits, since GetOutputSize gives at most 2048.
                    preferred.width = uint16_t(width);
                    preferred.height = uint16_t(height);
                    preferred.pixelFormat = PreferredImageFormat(handle.Input(imageInput));
                    handle.context->imageLock(&handle, job.jobUserData, imageInput, &lock.record, &preferred);
                    // The callback either fills current or updates the record it pushed.
                    if (SameTextureInput(lock.record, before))
                        lock.record = *pushed;
                }
                // Converts into a copy of its own, so rendering does not read the caller's pixels.
                lock.usable = ToRGBA8(lock.record, lock.rgba);
                found = locks.find(imageInput);
            }
            // An unusable image stays null in values, and the render then passes over it. The flat
            // index is turned back into the position in the graph.
            if (found->second.usable)
                values[handle.inputs[imageInput].index].image =
                    ProceduralImage{found->second.rgba.data(), found->second.record.width, found->second.record.height};
        }

        // At most 2048 × 2048 × 4 = 16 MiB.
        const size_t bytes = size_t(width) * height * 4;
        // A 256 × 256 output needs 262144 bytes, so a budget of 200000 brings the callback here.
        if (handle.budget != 0 && bytes > handle.budget && handle.context->outOfMemory != nullptr)
            handle.context->outOfMemory(&handle, int(kSubstanceOutOfMemory));
        int status = kSubstanceOk;
        uint8_t* pixels = nullptr;
        // The budget is tested anew because the callback may have raised it through
        // substanceHandleSwitchHard, in which case the output is computed after all.
        if (handle.budget != 0 && bytes > handle.budget)
            status = kSubstanceOutOfMemory;
        else if ((pixels = static_cast<uint8_t*>(handle.Allocate(bytes))) == nullptr)
            status = kSubstanceOutOfMemory;
        if (pixels != nullptr)
        {
            RenderProceduralOutput(graph, output, values, width, height, pixels);
            ++handle.computed;
            ++handle.context->computed;
            // A first result starts from an empty entry. If an earlier one was not fetched, its
            // buffer is freed and replaced.
            SubstanceTexture_& result = handle.results[output.linkedUid];
            handle.Free(result.buffer);
            result.buffer = pixels;
            result.level0Width = uint16_t(width);
            result.level0Height = uint16_t(height);
            result.pixelFormat = kSubstancePixelFormatRGBA8;
            result.channelsOrder = 0;
            result.mipmapCount = 1;
        }
        // Comes after the result is stored, so the callback can already fetch it.
        if (pixels != nullptr && handle.context->outputCompleted != nullptr)
            handle.context->outputCompleted(&handle, job.outputIndex, job.jobUserData);
        return status;
    }
}

int substanceContextInitImpl(SubstanceContext** context)
{
    if (context == nullptr)
        return kSubstanceInvalidArgument;
    *context = new (std::nothrow) SubstanceContext;
    return *context != nullptr ? kSubstanceOk : kSubstanceOutOfMemory;
}

// The kind decides which signature the pointer is cast to, and a wrong one cannot be detected
// here. Null restores the default, which for the allocation callbacks is malloc and free.
int substanceContextSetCallback(SubstanceContext* context, unsigned kind, void* function)
{
    if (context == nullptr)
        return kSubstanceInvalidArgument;
    switch (kind)
    {
        case kSubstanceCallbackOutputCompleted:
            context->outputCompleted = reinterpret_cast<decltype(context->outputCompleted)>(function);
            return kSubstanceOk;
        case kSubstanceCallbackOutOfMemory:
            context->outOfMemory = reinterpret_cast<decltype(context->outOfMemory)>(function);
            return kSubstanceOk;
        case kSubstanceCallbackMalloc:
            context->allocate = reinterpret_cast<decltype(context->allocate)>(function);
            return kSubstanceOk;
        case kSubstanceCallbackFree:
            context->release = reinterpret_cast<decltype(context->release)>(function);
            return kSubstanceOk;
        case kSubstanceCallbackInputImageLock:
            context->imageLock = reinterpret_cast<decltype(context->imageLock)>(function);
            return kSubstanceOk;
        case kSubstanceCallbackInputImageUnlock:
            context->imageUnlock = reinterpret_cast<decltype(context->imageUnlock)>(function);
            return kSubstanceOk;
        default:
            return kSubstanceInvalidArgument;
    }
}

// Gives up the owner's reference, so it is to be called once. Handles still alive keep the context
// until they are released.
int substanceContextRelease(SubstanceContext* context)
{
    if (context == nullptr)
        return kSubstanceInvalidArgument;
    context->Release();
    return kSubstanceOk;
}

unsigned substanceContextGetComputedCount(const SubstanceContext* context)
{
    return context != nullptr ? context->computed.load() : 0;
}

int substanceHandleInit(SubstanceHandle_** handle, SubstanceContext* context, const unsigned char* binary, size_t size,
                        const SubstanceHardResources* resources)
{
    if (handle == nullptr || context == nullptr)
        return kSubstanceInvalidArgument;
    *handle = nullptr;
    ProceduralPackage package;
    std::string error;
    // Plain packages are refused as well as damaged ones. The reason text is dropped, and the
    // caller gets the status alone.
    if (!ReadProceduralPackage(binary, size, package, error) || !package.linked)
        return kSubstanceBadPackage;
    SubstanceHandle_* made = new (std::nothrow) SubstanceHandle_;
    if (made == nullptr)
        return kSubstanceOutOfMemory;
    made->context = context;
    // Taken only after the handle exists, so the returns above leave the count as it was.
    ++context->references;
    made->package = std::move(package);
    // Numbers inputs and outputs graph by graph in stored order. These flat numbers are the
    // indexes used by the functions below.
    for (size_t g = 0; g < made->package.graphs.size(); ++g)
    {
        const ProceduralGraph& graph = made->package.graphs[g];
        for (size_t i = 0; i < graph.inputs.size(); ++i)
            made->inputs.push_back(Slot{g, i});
        for (size_t i = 0; i < graph.outputs.size(); ++i)
            made->outputs.push_back(Slot{g, i});
        made->values.push_back(GetDefaultValues(graph));
    }
    // New elements are null, which means no image has been pushed.
    made->images.resize(made->inputs.size());
    if (resources != nullptr)
        made->budget = resources->GetMemoryBudget();
    *handle = made;
    return kSubstanceOk;
}

// The new budget applies from the next size check on; finished results are kept.
int substanceHandleSwitchHard(SubstanceHandle_* handle, unsigned, const SubstanceHardResources* resources)
{
    if (handle == nullptr || resources == nullptr)
        return kSubstanceInvalidArgument;
    handle->budget = resources->GetMemoryBudget();
    return kSubstanceOk;
}

int substanceHandlePushSetInput(SubstanceHandle_* handle, unsigned flags, unsigned inputIndex, unsigned inputType,
                                const void* value, size_t)
{
    if (handle == nullptr || inputIndex >= handle->inputs.size())
        return kSubstanceInvalidArgument;
    const ProceduralInput& input = handle->Input(inputIndex);
    // Comes before the hint test, so a hint for a frozen input is also answered with
    // kSubstanceConstantInput.
    if ((input.flags & kInputFlagConstant) != 0)
        return kSubstanceConstantInput;
    // A hint carries no value (and may carry no type).
    if ((flags & kSubstancePushHint) != 0)
        return kSubstanceOk;
    if (input.type != inputType)
        return kSubstanceInvalidArgument;
    if (input.type == kInputImage)
    {
        // Only the pointer is kept, so the record must outlive the lock in the next start. Null
        // withdraws an image pushed before.
        handle->images[inputIndex] = static_cast<const SubstanceTextureInput*>(value);
        return kSubstanceOk;
    }
    if (value == nullptr)
        return kSubstanceInvalidArgument;
    float* target = handle->values[handle->inputs[inputIndex].graph][handle->inputs[inputIndex].index].value;
    // Four components are read whatever the type, so value must point to four ints or four floats
    // even for a one-component input. Integers are kept as floats, which are exact up to 2^24.
    for (int c = 0; c < 4; ++c)
        target[c] = IsIntegerType(input.type) ? float(static_cast<const int*>(value)[c]) : static_cast<const float*>(value)[c];
    return kSubstanceOk;
}

int substanceHandlePushOutputs(SubstanceHandle_* handle, unsigned flags, const unsigned* outputs, unsigned count,
                               size_t jobUserData)
{
    if (handle == nullptr || (outputs == nullptr && count != 0))
        return kSubstanceInvalidArgument;
    // Every entry is resolved before anything is queued, so one bad entry leaves the queue
    // unchanged.
    std::vector<unsigned> indexes(count);
    for (unsigned i = 0; i < count; ++i)
    {
        indexes[i] = outputs[i];
        if ((flags & kSubstancePushOutputsByUID) != 0)
        {
            // One past the last index serves as the mark for not found. If a linked uid occurs
            // twice, the later output is taken.
            indexes[i] = unsigned(handle->outputs.size());
            for (unsigned o = 0; o < handle->outputs.size(); ++o)
            {
                if (handle->Output(o).linkedUid == outputs[i])
                    indexes[i] = o;
            }
            if (indexes[i] == handle->outputs.size())
                return kSubstanceUnknownUID;
        }
        if (indexes[i] >= handle->outputs.size())
            return kSubstanceInvalidArgument;
    }
    // A hint still has its outputs checked but queues nothing.
    if ((flags & kSubstancePushHint) != 0)
        return kSubstanceOk;
    // Repeats are kept: an output pushed twice is computed twice, and the second result replaces
    // the first.
    for (unsigned index : indexes)
        handle->pushed.push_back(PushedOutput{index, jobUserData});
    return kSubstanceOk;
}

int substanceHandleStart(SubstanceHandle_* handle, unsigned)
{
    if (handle == nullptr)
        return kSubstanceInvalidArgument;
    std::vector<PushedOutput> jobs;
    // Empties the queue before computing, so outputs pushed from a callback wait for the next
    // start.
    jobs.swap(handle->pushed);
    int status = kSubstanceOk;
    std::map<unsigned, LockedImage> locks;
    for (const PushedOutput& job : jobs)
    {
        const int result = Compute(*handle, job, locks);
        // A failed output does not stop the others. The status returned is that of the last
        // failure, or success if there was none.
        if (result != kSubstanceOk)
            status = result;
    }
    for (const auto& lock : locks)
    {
        // Tests for a pushed record as the lock did, so an input without one gets no unlock call.
        if (handle->images[lock.first] != nullptr && handle->context->imageUnlock != nullptr)
            handle->context->imageUnlock(handle, lock.second.jobUserData, lock.first, &lock.second.record);
    }
    // The pointers are dropped so that a later start cannot read a record its owner has since
    // freed.
    std::fill(handle->images.begin(), handle->images.end(), nullptr);
    return status;
}

// Drops what was queued for the next start. Numeric inputs already set and results not yet fetched
// remain.
int substanceHandleFlush(SubstanceHandle_* handle)
{
    if (handle == nullptr)
        return kSubstanceInvalidArgument;
    handle->pushed.clear();
    std::fill(handle->images.begin(), handle->images.end(), nullptr);
    return kSubstanceOk;
}

int substanceHandleGetOutputs(SubstanceHandle_* handle, unsigned selector, unsigned first, unsigned count,
                              SubstanceTexture_* textures)
{
    if (handle == nullptr || (textures == nullptr && count != 0) ||
        (selector != kSubstanceOutputsByIndex && selector != kSubstanceOutputsByUID))
        return kSubstanceInvalidArgument;
    int status = kSubstanceOk;
    for (unsigned i = 0; i < count; ++i)
    {
        // By uid, the range is a run of consecutive uids: first 10 and count 3 ask for 10, 11 and
        // 12. By index, the number is first turned into that output's linked uid.
        uint32_t uid = first + i;
        if (selector == kSubstanceOutputsByIndex)
        {
            if (uid >= handle->outputs.size())
                return kSubstanceInvalidArgument;
            uid = handle->Output(uid).linkedUid;
        }
        auto found = handle->results.find(uid);
        if (found == handle->results.end())
        {
            // An empty texture marks the gap and the loop goes on, so the other textures can be
            // valid although the status is kSubstanceNoResult.
            textures[i] = SubstanceTexture_();
            status = kSubstanceNoResult;
            continue;
        }
        textures[i] = found->second;
        // Erased without freeing, because the buffer now belongs to the caller. Fetching the same
        // output again before it is recomputed finds nothing.
        handle->results.erase(found);
    }
    return status;
}

unsigned substanceHandleGetComputedCount(const SubstanceHandle_* handle)
{
    return handle != nullptr ? handle->computed : 0;
}

unsigned substanceHandleGetOutputCount(const SubstanceHandle_* handle)
{
    return handle != nullptr ? unsigned(handle->outputs.size()) : 0;
}

unsigned substanceHandleGetInputCount(const SubstanceHandle_* handle)
{
    return handle != nullptr ? unsigned(handle->inputs.size()) : 0;
}

int substanceHandleGetOutputDesc(const SubstanceHandle_* handle, unsigned outputIndex, SubstanceOutputDesc* description)
{
    if (handle == nullptr || description == nullptr || outputIndex >= handle->outputs.size())
        return kSubstanceInvalidArgument;
    const ProceduralOutput& output = handle->Output(outputIndex);
    // The same uid that pushing and fetching by uid expect.
    description->outputId = output.linkedUid;
    description->format = output.format;
    description->channel = output.channel;
    // Points into the handle's package, so it is valid until the handle is released.
    description->identifier = output.identifier.c_str();
    return kSubstanceOk;
}

int substanceHandleGetInputDesc(const SubstanceHandle_* handle, unsigned inputIndex, SubstanceInputDesc* description)
{
    if (handle == nullptr || description == nullptr || inputIndex >= handle->inputs.size())
        return kSubstanceInvalidArgument;
    const ProceduralInput& input = handle->Input(inputIndex);
    description->inputId = input.linkedUid;
    description->inputType = input.type;
    description->isConstant = (input.flags & kInputFlagConstant) != 0;
    description->identifier = input.identifier.c_str();
    // Four floats whatever the type, integers included. They are the package's defaults, not the
    // values pushed since.
    description->defaultValue = input.defaultValue;
    return kSubstanceOk;
}

int substanceHandleRelease(SubstanceHandle_* handle)
{
    if (handle == nullptr)
        return kSubstanceInvalidArgument;
    // Frees the results nobody fetched. This needs the context's release callback, so it has to
    // happen before the context's reference is dropped.
    for (auto& entry : handle->results)
        handle->Free(entry.second.buffer);
    // Saved first because the handle is gone when its reference is given up, and that may delete
    // the context too.
    SubstanceContext* context = handle->context;
    delete handle;
    context->Release();
    return kSubstanceOk;
}
