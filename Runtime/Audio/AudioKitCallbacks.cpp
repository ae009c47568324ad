#include "Runtime/Audio/AudioKitCallbacks.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include <atomic>

namespace
{
    std::atomic<int> s_AudioKitOpenFileCount{0};

    // Kit memory that is neither stream nor sample data belongs to the audio
    // manager; stream and sample memory to the clip being loaded, if any.
    bool PushAudioKitAllocationOwner(audiokit::MemoryType type)
    {
        const bool clipData = (type & (audiokit::kMemoryStreamFile | audiokit::kMemoryStreamDecode |
                                       audiokit::kMemorySampleData)) != 0;
        if (clipData && get_current_allocation_root_reference_internal() != nullptr)
            return false;
        return gAudioManager != nullptr && push_allocation_root(gAudioManager, nullptr, false);
    }
}

MemLabelId GetAudioKitMemoryLabel(audiokit::MemoryType type)
{
    switch (type & 0xFFFFu)
    {
        case audiokit::kMemoryStreamFile:
        case audiokit::kMemoryStreamDecode:
            return kMemFMODStream;
        case audiokit::kMemorySampleData:
            return kMemFMODSample;
        case audiokit::kMemoryDSPOutputBuffer:
            return kMemFMODExtraDSP;
        default:
            return kMemFMOD;
    }
}

void* AudioKitMemoryAlloc(unsigned int size, audiokit::MemoryType type, const char* source)
{
    const bool pushed = PushAudioKitAllocationOwner(type);
    void* block = malloc_internal(size, 16, GetAudioKitMemoryLabel(type), kAllocateOptionReturnNullIfOutOfMemory,
                                  source != nullptr ? source : __FILE__, __LINE__);
    if (pushed)
        pop_allocation_root();
    return block;
}

void* AudioKitMemoryRealloc(void* block, unsigned int size, audiokit::MemoryType type, const char* source)
{
    const bool pushed = PushAudioKitAllocationOwner(type);
    void* moved = realloc_internal(block, size, 16, GetAudioKitMemoryLabel(type), kAllocateOptionReturnNullIfOutOfMemory,
                                   source != nullptr ? source : __FILE__, __LINE__);
    if (pushed)
        pop_allocation_root();
    return moved;
}

void AudioKitMemoryFree(void* block, audiokit::MemoryType type, const char*)
{
    free_alloc_internal(block, GetAudioKitMemoryLabel(type));
}

audiokit::Result AudioKitFileOpen(const char* name, int, uint64_t* fileSize, void** handle, void**)
{
    if (name == nullptr || fileSize == nullptr || handle == nullptr)
        return audiokit::kErrInvalidParam;
    FileAccessor* file = NORVO_NEW(FileAccessor, kMemAudio)();
    if (file == nullptr)
        return audiokit::kErrMemory;
    if (!file->Open(PathToAbsolutePath(name).c_str(), kReadPermission))
    {
        NORVO_DELETE(file, kMemAudio);
        return audiokit::kErrFileNotFound;
    }
    *fileSize = file->Size();
    *handle = file;
    s_AudioKitOpenFileCount.fetch_add(1);
    return audiokit::kOK;
}

audiokit::Result AudioKitFileClose(void* handle, void*)
{
    FileAccessor* file = static_cast<FileAccessor*>(handle);
    if (file == nullptr)
        return audiokit::kErrInvalidParam;
    const bool closed = file->Close();
    NORVO_DELETE(file, kMemAudio);
    s_AudioKitOpenFileCount.fetch_sub(1);
    return closed ? audiokit::kOK : audiokit::kErrFileBad;
}

audiokit::Result AudioKitFileRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, void*)
{
    FileAccessor* file = static_cast<FileAccessor*>(handle);
    if (file == nullptr)
        return audiokit::kErrInternal;
    uint64_t read = 0;
    if (!file->Read(size, buffer, &read))
        return audiokit::kErrFileBad;
    if (bytesRead != nullptr)
        *bytesRead = static_cast<unsigned int>(read);
    return read == size ? audiokit::kOK : audiokit::kErrFileEOF;
}

audiokit::Result AudioKitFileSeek(void* handle, uint64_t position, void*)
{
    FileAccessor* file = static_cast<FileAccessor*>(handle);
    if (file == nullptr)
        return audiokit::kErrInternal;
    return file->Seek(static_cast<int64_t>(position), kBeginning) ? audiokit::kOK : audiokit::kErrFileBad;
}

int GetAudioKitOpenFileCount()
{
    return s_AudioKitOpenFileCount.load();
}
