// The worker's side of the hand-read resource commands: property sheets,
// dynamic batches, skinning, the other uploads, debug names and compute.
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceStreamReads.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorkerMarkers.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

using namespace gfxstream;

// Runs either form of the property sheet command. The shared form carries a pointer to a sheet
// together with a reference to it; the other form carries a byte count and the serialized sheet,
// from which a temporary sheet is rebuilt. Either way the device sees nothing until the whole
// command has been read.
GfxDeviceWorker::CommandResult GfxDeviceWorker::RunPropertySheet(int command, ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    if (command == kGfxCmd_SetShaderPropertiesShared)
    {
        ShaderPropertySheet* sheet = nullptr;
        // A null pointer counts as unreadable, because the sheet is dereferenced for the device
        // and then released.
        if (!ReadInto(stream, sheet) || sheet == nullptr)
            return kCommandUnreadable;
        device.SetShaderPropertiesShared(*sheet);
        // The client's reference: the last holder frees the sheet.
        sheet->Release();
        return kCommandRun;
    }
    uint32_t size = 0;
    if (!ReadInto(stream, size))
        return kCommandUnreadable;
    const uint8_t* bytes = ReadArray<uint8_t>(stream, int32_t(size));
    // The read takes a signed count, and a size above INT32_MAX turns negative in that cast, so
    // such a size is refused whatever the read returned.
    if (bytes == nullptr || size > uint32_t(INT32_MAX))
        return kCommandUnreadable;
    ShaderPropertySheet sheet(kMemTempAlloc);
    sheet.SerializeFromExternal(const_cast<uint8_t*>(bytes), size);
    // The sheet is a local in temporary memory and is gone on return, so the device has to take
    // the values during this call. No reference is involved, unlike the shared form.
    device.SetShaderPropertiesCopied(sheet);
    return kCommandRun;
}

// A batch spans several commands: one begin, its meshes, then one end, which is the default case.
// m_DynamicBatchOpen is the only state this method keeps between them, and it pairs the profiler
// sample opened by the begin with the one closed by the end.
GfxDeviceWorker::CommandResult GfxDeviceWorker::RunDynamicBatching(int command, ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    switch (command)
    {
        case kGfxCmd_BeginDynamicBatching:
        {
            // The arguments are read where they lie in the stream, so the pointer may be used only
            // until the stream's data is released. The read also comes before the sample is
            // opened: a begin that cannot be read leaves no sample open.
            const gfxcmd::BeginDynamicBatch* a = ReadInPlace<gfxcmd::BeginDynamicBatch>(stream);
            if (a == nullptr)
                return kCommandUnreadable;
            // The batch's sample runs until its end command.
            profiler_begin_object(&gfxworkermarkers::gDrawDynamicBatch, nullptr);
            m_DynamicBatchOpen = true;
            device.BeginDynamicBatching(a->channels, a->channelMask, a->stride, a->declaration, size_t(a->maxVertices),
                                        size_t(a->maxIndices), a->topology);
            return kCommandRun;
        }
        case kGfxCmd_DynamicBatchMesh:
        {
            const gfxcmd::DynamicBatchMesh* a = ReadInPlace<gfxcmd::DynamicBatchMesh>(stream);
            if (a == nullptr)
                return kCommandUnreadable;
            device.DynamicBatchMesh(a->matrix, a->vertices, a->firstVertex, a->vertexCount, a->indices, a->indexCount, a->flags);
            return kCommandRun;
        }
        default:
        {
            TransformType transformType = kNoScaleTransform;
            if (!ReadInto(stream, transformType))
                return kCommandUnreadable;
            device.EndDynamicBatching(transformType);
            // The sample is closed only if a begin opened it. An end without a begin would
            // otherwise close whichever sample encloses this one.
            if (m_DynamicBatchOpen)
                profiler_end();
            m_DynamicBatchOpen = false;
            stream.ReadReleaseData();
            return kCommandRun;
        }
    }
}

// Handles skinning on the GPU and, for the other command, the upload of a pose buffer. The first
// has all its arguments in one struct; the second has a short header followed by the bone
// matrices.
GfxDeviceWorker::CommandResult GfxDeviceWorker::RunSkinning(int command, ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    if (command == kGfxCmd_SkinOnGPU)
    {
        const gfxcmd::SkinOnGPU* a = ReadInPlace<gfxcmd::SkinOnGPU>(stream);
        if (a == nullptr)
            return kCommandUnreadable;
        // Only the lowest bit of lastThisFrame is looked at. The stream is released after this
        // call, since the arguments still lie in it.
        device.SkinOnGPU(a->source, a->skinBuffer, a->poseBuffer, a->destination, a->vertexCount, a->bonesPerVertex,
                         a->channelMask, (a->lastThisFrame & 1) != 0);
        stream.ReadReleaseData();
        return kCommandRun;
    }
    gfxcmd::SkinPoses a;
    // A negative bone count has to be refused before the size is worked out: cast to size_t it
    // would become an enormous number. A count of 50 asks for 50 * 64 = 3200 bytes.
    if (!ReadInto(stream, a) || a.boneCount < 0)
        return kCommandUnreadable;
    const void* poses = ReadBufferData(stream, sizeof(Matrix4x4f) * size_t(a.boneCount), false);
    if (poses == nullptr)
        return kCommandUnreadable;
    device.UpdateSkinPoseBuffer(a.poseBuffer, static_cast<const Matrix4x4f*>(poses), a.boneCount);
    // Comes after the device call, because the poses pointer obtained from ReadBufferData is in
    // use until then.
    ReadBufferDataComplete();
    return kCommandRun;
}

// Uploads a cube, a 3D texture or, for any other command, one tile of a sparse texture. Each
// branch reads a header, then the pixel data, then calls the device; the two completion calls at
// the end are shared. A branch that cannot read its input returns before them and uploads nothing.
// The profiler sample covers the reading as well as the upload.
GfxDeviceWorker::CommandResult GfxDeviceWorker::RunTextureUpload(int command, ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    PROFILER_AUTO(gfxworkermarkers::gUploadTexture);
    if (command == kGfxCmd_UploadTextureCube)
    {
        // The header is copied into a local, so its fields stay usable while the pixel data behind
        // it is being read.
        gfxcmd::UploadTextureCube a;
        if (!ReadInto(stream, a) || a.srcSize < 0)
            return kCommandUnreadable;
        // Bit 0 of the upload flags is passed on to the read here and for 3D textures; sparse
        // tiles pass false. The flags still go to the device whole.
        const void* data = ReadBufferData(stream, size_t(a.srcSize), (a.uploadFlags & 1) != 0);
        if (data == nullptr)
            return kCommandUnreadable;
        device.UploadTextureCube(a.texture, static_cast<const uint8_t*>(data), a.srcSize, a.faceDataSize, a.size, a.format, a.mipCount,
                                 a.uploadFlags, a.colorSpace);
    }
    else if (command == kGfxCmd_UploadTexture3D)
    {
        gfxcmd::UploadTexture3D a;
        // Checked before the cast to size_t, where a negative size would turn into a huge one.
        if (!ReadInto(stream, a) || a.srcSize < 0)
            return kCommandUnreadable;
        const void* data = ReadBufferData(stream, size_t(a.srcSize), (a.uploadFlags & 1) != 0);
        if (data == nullptr)
            return kCommandUnreadable;
        device.UploadTexture3D(a.texture, static_cast<const uint8_t*>(data), a.srcSize, a.width, a.height, a.depth, a.format,
                               a.mipCount, a.uploadFlags);
    }
    else
    {
        gfxcmd::SparseTextureTile a;
        if (!ReadInto(stream, a) || a.srcSize < 0)
            return kCommandUnreadable;
        const void* data = nullptr;
        // A tile may come with no data: a size of 0 skips the read and hands the device a null
        // pointer. With any other size, a null pointer means the read failed.
        if (a.srcSize != 0 && (data = ReadBufferData(stream, size_t(a.srcSize), false)) == nullptr)
            return kCommandUnreadable;
        device.UploadSparseTextureTile(a.texture, a.tileX, a.tileY, a.mip, static_cast<const uint8_t*>(data), a.srcSize, a.srcPitch);
    }
    // Both calls wait until the device is done with the data pointer.
    stream.ReadReleaseData();
    ReadBufferDataComplete();
    return kCommandRun;
}

// Reads a header and the name's characters, then picks the device call by command. The command
// alone decides what the header's object pointer is cast to, so a command paired with the wrong
// kind of object would not be noticed here.
GfxDeviceWorker::CommandResult GfxDeviceWorker::RunName(int command, ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    gfxcmd::Named a;
    if (!ReadInto(stream, a))
        return kCommandUnreadable;
    const void* object = a.object;
    const uint32_t length = a.length;
    // The length counts the zero byte: "Sky" travels as length 4 with name[3] zero. The checks
    // below run in order, so a null name or a length of 0 is turned away before name[length - 1]
    // is looked at; with length 0 that index would wrap around.
    const char* name = ReadArray<char>(stream, int32_t(length));
    // The zero byte travels with the name.
    if (name == nullptr || length == 0 || length > uint32_t(INT32_MAX) || name[length - 1] != '\0')
        return kCommandUnreadable;
    switch (command)
    {
        case kGfxCmd_SetTextureName:
            // Textures are named by the header's texture field; the other three cases use its
            // object pointer.
            device.SetTextureName(a.texture, name);
            break;
        case kGfxCmd_SetRenderSurfaceName:
            device.SetRenderSurfaceName(static_cast<RenderSurfaceBase*>(const_cast<void*>(object)), name);
            break;
        case kGfxCmd_SetBufferName:
            device.SetBufferName(static_cast<GfxBuffer*>(const_cast<void*>(object)), name);
            break;
        default:
            device.SetGpuProgramName(static_cast<GpuProgram*>(const_cast<void*>(object)), name);
            break;
    }
    return kCommandRun;
}

// Runs the compute commands. Small ones are handled in place, and the two that unpack lists into
// parallel arrays have methods of their own. Counts and sizes are checked against fixed limits
// before the data they describe is read.
GfxDeviceWorker::CommandResult GfxDeviceWorker::RunCompute(int command, ThreadedStreamBuffer& stream)
{
    GfxDevice& device = *m_RealDevice;
    const uint32_t limit = gfxcmd::kMaxGatheredListEntries;
    switch (command)
    {
        case kGfxCmd_SetComputeBufferData:
        {
            gfxcmd::ComputeBufferData a;
            if (!ReadInto(stream, a) || a.size > ThreadedStreamBuffer::kMaxBlockSize)
                return kCommandUnreadable;
            // ReadStreamed leaves the bytes in m_Scratch, which the constant buffer update uses
            // too. They are good only until the next streamed read, so the device call follows
            // directly.
            ReadStreamed(stream, size_t(a.size));
            device.SetComputeBufferData(a.buffer, m_Scratch.data(), size_t(a.size));
            ReadBufferDataComplete();
            return kCommandRun;
        }
        case kGfxCmd_DestroyComputeProgram:
        {
            ComputeProgramHandle program;
            if (!ReadInto(stream, program))
                return kCommandUnreadable;
            device.DestroyComputeProgram(program);
            return kCommandRun;
        }
        case kGfxCmd_DestroyComputeConstantBuffers:
        {
            uint32_t count = 0;
            // The limit is also the length of the local array, so a count that passes cannot run
            // past its end.
            if (!ReadInto(stream, count) || count > limit)
                return kCommandUnreadable;
            ConstantBufferHandle handles[gfxcmd::kMaxGatheredListEntries];
            // With a count of 0 there is no array to read, and a null result would be taken for a
            // failure. The device is still called, with a count of 0 and an array whose contents
            // are not set.
            if (count > 0)
            {
                const ConstantBufferHandle* read = ReadArray<ConstantBufferHandle>(stream, int32_t(count));
                if (read == nullptr)
                    return kCommandUnreadable;
                std::copy(read, read + count, handles);
            }
            device.DestroyComputeConstantBuffers(count, handles);
            stream.ReadReleaseData();
            return kCommandRun;
        }
        case kGfxCmd_SetComputeUniform:
        {
            gfxcmd::ComputeUniform a;
            if (!ReadInto(stream, a) || a.size > ThreadedStreamBuffer::kMaxBlockSize)
                return kCommandUnreadable;
            const uint8_t* data = ReadArray<uint8_t>(stream, int32_t(a.size));
            if (data == nullptr)
                return kCommandUnreadable;
            // The value goes from the read pointer straight to the device, without passing through
            // m_Scratch.
            device.SetComputeUniform(a.program, a.param, size_t(a.size), data);
            return kCommandRun;
        }
        case kGfxCmd_UpdateComputeConstantBuffers:
            return RunComputeConstantBuffers(stream);
        default:
            return RunComputeResources(stream);
    }
}

// Reads three parts in stream order: the header, one entry for each buffer, then the data of all
// buffers as a single block. The entries have to be consumed first, or the data read would start
// in the middle of them.
GfxDeviceWorker::CommandResult GfxDeviceWorker::RunComputeConstantBuffers(ThreadedStreamBuffer& stream)
{
    gfxcmd::ComputeConstantBuffers a;
    if (!ReadInto(stream, a) || a.count > gfxcmd::kMaxGatheredListEntries || a.dataSize > ThreadedStreamBuffer::kMaxBlockSize)
        return kCommandUnreadable;
    ConstantBufferHandle handles[gfxcmd::kMaxGatheredListEntries];
    uint32_t sizes[gfxcmd::kMaxGatheredListEntries];
    uint32_t offsets[gfxcmd::kMaxGatheredListEntries];
    int bindPoints[gfxcmd::kMaxGatheredListEntries];
    using Entry = gfxcmd::ComputeConstantBuffer;
    // Turns the stream's array of structs into the parallel arrays the device takes: entry 2 fills
    // handles[2], sizes[2], offsets[2] and bindPoints[2].
    const bool read = ReadEntries<Entry>(stream, a.count, [&](uint32_t i, const Entry& entry) {
        handles[i] = entry.handle;
        sizes[i] = entry.size;
        offsets[i] = entry.offset;
        bindPoints[i] = entry.bindPoint;
    });
    if (!read)
        return kCommandUnreadable;
    ReadStreamed(stream, size_t(a.dataSize));
    // The data lies in m_Scratch, so it has to be used before another streamed read replaces it.
    m_RealDevice->UpdateComputeConstantBuffers(a.count, handles, a.dirty, size_t(a.dataSize), m_Scratch.data(), sizes, offsets,
                                               bindPoints);
    ReadBufferDataComplete();
    return kCommandRun;
}

// Reads four lists, each with its own count, in the order textures, samplers, input buffers,
// outputs. The writer has to use the same order, since nothing here tells one list from another.
// The device is called once, after all four have been read.
GfxDeviceWorker::CommandResult GfxDeviceWorker::RunComputeResources(ThreadedStreamBuffer& stream)
{
    const uint32_t limit = gfxcmd::kMaxGatheredListEntries;
    TextureID textures[gfxcmd::kMaxGatheredListEntries];
    TextureDimension dimensions[gfxcmd::kMaxGatheredListEntries];
    int textureBinds[gfxcmd::kMaxGatheredListEntries];
    uint32_t samplers[gfxcmd::kMaxGatheredListEntries];
    ComputeBufferID inBuffers[gfxcmd::kMaxGatheredListEntries];
    int inBinds[gfxcmd::kMaxGatheredListEntries];
    ComputeBufferCounter inCounters[gfxcmd::kMaxGatheredListEntries];
    ComputeBufferID outBuffers[gfxcmd::kMaxGatheredListEntries];
    TextureID outTextures[gfxcmd::kMaxGatheredListEntries];
    TextureDimension outDimensions[gfxcmd::kMaxGatheredListEntries];
    uint32_t outBinds[gfxcmd::kMaxGatheredListEntries];
    ComputeBufferCounter outCounters[gfxcmd::kMaxGatheredListEntries];

    uint32_t textureCount = 0, samplerCount = 0, inCount = 0, outCount = 0;
    using gfxcmd::ComputeInBuffer, gfxcmd::ComputeOutput, gfxcmd::ComputeTexture;
    // The && chain stops at the first list that fails, so no later list is read from a wrong
    // position. Each list is capped at the length of the arrays its entries go into.
    const bool read =
        ReadCountedList<ComputeTexture>(stream, limit, textureCount, [&](uint32_t i, const ComputeTexture& entry) {
            textures[i] = entry.texture;
            dimensions[i] = entry.dimension;
            textureBinds[i] = entry.bindPoint;
        }) &&
        ReadCountedList<uint32_t>(stream, limit, samplerCount, [&](uint32_t i, uint32_t sampler) { samplers[i] = sampler; }) &&
        ReadCountedList<ComputeInBuffer>(stream, limit, inCount, [&](uint32_t i, const ComputeInBuffer& entry) {
            inBuffers[i] = entry.buffer;
            inBinds[i] = entry.bindPoint;
            inCounters[i] = entry.counter;
        }) &&
        ReadCountedList<ComputeOutput>(stream, limit, outCount, [&](uint32_t i, const ComputeOutput& entry) {
            outBuffers[i] = entry.buffer;
            outTextures[i] = entry.texture;
            outDimensions[i] = entry.dimension;
            outBinds[i] = entry.bindPoint;
            outCounters[i] = entry.counter;
        });
    if (!read)
        return kCommandUnreadable;
    // An empty list reaches the device as no list, as callers pass one.
    auto listOf = [](uint32_t count, auto* entries) { return count != 0 ? entries : nullptr; };
    // With two textures and no samplers, the device gets 2 with three filled arrays, and 0 with a
    // null sampler pointer. The unset contents of an empty list's array are thus never passed on.
    m_RealDevice->UpdateComputeResources(textureCount, listOf(textureCount, textures), listOf(textureCount, dimensions),
                                         listOf(textureCount, textureBinds), samplerCount, listOf(samplerCount, samplers), inCount,
                                         listOf(inCount, inBuffers), listOf(inCount, inBinds), listOf(inCount, inCounters), outCount,
                                         listOf(outCount, outBuffers), listOf(outCount, outTextures), listOf(outCount, outDimensions),
                                         listOf(outCount, outBinds), listOf(outCount, outCounters));
    stream.ReadReleaseData();
    return kCommandRun;
}
