/*
 * Serves the audio kit's memory and file requests from the engine. Memory calls turn the kit's
 * type into a label and may push an allocation root around the call. File calls hand the kit an
 * AudioKitFile as its opaque handle, made by open and deleted by close. A name with the stored
 * prefix is looked up in a process-wide table of weak references, so NameOf must have issued it
 * before open can resolve it.
 */
#include "Runtime/Audio/AudioKitCallbacks.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Serialize/StoredStreamPath.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/VirtualFileSystem/FileAccessor.h"
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>

namespace
{
    // Raised only once an open has succeeded, so failed opens leave it unchanged.
    std::atomic<int> s_AudioKitOpenFileCount{0};

    const char kStoredFilePrefix[] = "storedfile:";

    // A file the kit opened: by name through the file system, or a stored
    // file read at its own position.
    struct AudioKitFile
    {
        FileAccessor accessor;
        std::shared_ptr<const StoredFile> stored;
        // Moves for stored files only; with an accessor it stays 0.
        uint64_t position = 0;
    };

    // Stored files the kit may open by their names, while someone holds them.
    class StoredFileNames
    {
    public:
        // One pass both looks for the file and erases entries whose file is gone, so a live file
        // keeps its serial and dead entries don't pile up.
        std::string NameOf(const std::shared_ptr<const StoredFile>& file)
        {
            Mutex::AutoLock lock(m_Mutex);
            // Serials start at 1, which leaves 0 free to mean not found.
            uint64_t serial = 0;
            for (auto it = m_Files.begin(); it != m_Files.end();)
            {
                const std::shared_ptr<const StoredFile> held = it->second.lock();
                if (held == file)
                    serial = it->first;
                // erase already returns the next entry, so the loop header must not advance as
                // well.
                it = held == nullptr ? m_Files.erase(it) : std::next(it);
            }
            if (serial == 0)
            {
                serial = ++m_LastSerial;
                m_Files[serial] = file;
            }
            // Serial 3 with path /data/a.ogg gives "storedfile:3:/data/a.ogg".
            return kStoredFilePrefix + std::to_string(serial) + ":" + file->AbsolutePath();
        }
        std::shared_ptr<const StoredFile> Find(uint64_t serial)
        {
            Mutex::AutoLock lock(m_Mutex);
            auto found = m_Files.find(serial);
            return found != m_Files.end() ? found->second.lock() : nullptr;
        }

    private:
        Mutex m_Mutex;
        uint64_t m_LastSerial = 0;
        // Weak, so having a name does not keep a file alive.
        std::map<uint64_t, std::weak_ptr<const StoredFile>> m_Files;
    };

    StoredFileNames& GetStoredFileNames()
    {
        static StoredFileNames names;
        return names;
    }

    // The stored file a name stands for; null for other names, and for a
    // stored file's name once no one holds the file.
    std::shared_ptr<const StoredFile> FindStoredFile(const char* name, bool& isStoredName)
    {
        // sizeof counts the terminating zero; without the -1 no longer name would ever match the
        // prefix.
        isStoredName = strncmp(name, kStoredFilePrefix, sizeof(kStoredFilePrefix) - 1) == 0;
        if (!isStoredName)
            return nullptr;
        char* end = nullptr;
        const unsigned long long serial = strtoull(name + sizeof(kStoredFilePrefix) - 1, &end, 10);
        // The digits must end at a colon: "storedfile:7:/a" looks up 7, while "storedfile:7x"
        // gives null. With no digits the serial is 0, which is never issued.
        return end != nullptr && *end == ':' ? GetStoredFileNames().Find(serial) : nullptr;
    }

    // Kit memory that is neither stream nor sample data belongs to the audio
    // manager; stream and sample memory to the clip being loaded, if any.
    bool PushAudioKitAllocationOwner(audiokit::MemoryType type)
    {
        const bool clipData = (type & (audiokit::kMemoryStreamFile | audiokit::kMemoryStreamDecode |
                                       audiokit::kMemorySampleData)) != 0;
        // The root already in force stays the owner. False tells the caller that nothing was
        // pushed, so it must not pop.
        if (clipData && get_current_allocation_root_reference_internal() != nullptr)
            return false;
        return gAudioManager != nullptr && push_allocation_root(gAudioManager, nullptr, false);
    }
}

MemLabelId GetAudioKitMemoryLabel(audiokit::MemoryType type)
{
    // The masked value is compared whole, so a type with two kind bits set takes the default
    // label, though the owner test above accepts any one of its bits.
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
    // The label is worked out again from the type, so the kit has to pass the type the block was
    // allocated with.
    free_alloc_internal(block, GetAudioKitMemoryLabel(type));
}

audiokit::Result AudioKitFileOpen(const char* name, int, uint64_t* fileSize, void** handle, void**)
{
    if (name == nullptr || fileSize == nullptr || handle == nullptr)
        return audiokit::kErrInvalidParam;
    bool isStoredName = false;
    std::shared_ptr<const StoredFile> stored = FindStoredFile(name, isStoredName);
    // A stored name that no longer resolves fails here instead of being tried as an ordinary path.
    if (isStoredName && (stored == nullptr || stored->GetState() != StoredFile::kOpened))
        return audiokit::kErrFileNotFound;
    AudioKitFile* file = NORVO_NEW(AudioKitFile, kMemAudio)();
    if (file == nullptr)
        return audiokit::kErrMemory;
    file->stored = std::move(stored);
    if (file->stored == nullptr && !file->accessor.Open(PathToAbsolutePath(name).c_str(), kReadPermission))
    {
        NORVO_DELETE(file, kMemAudio);
        return audiokit::kErrFileNotFound;
    }
    *fileSize = file->stored != nullptr ? file->stored->Size() : file->accessor.Size();
    *handle = file;
    s_AudioKitOpenFileCount.fetch_add(1);
    return audiokit::kOK;
}

audiokit::Result AudioKitFileClose(void* handle, void*)
{
    AudioKitFile* file = static_cast<AudioKitFile*>(handle);
    if (file == nullptr)
        return audiokit::kErrInvalidParam;
    // A stored file is not closed here; deleting the handle only drops its reference. The handle
    // is gone even when the accessor's close fails.
    const bool closed = file->stored != nullptr || file->accessor.Close();
    NORVO_DELETE(file, kMemAudio);
    s_AudioKitOpenFileCount.fetch_sub(1);
    return closed ? audiokit::kOK : audiokit::kErrFileBad;
}

audiokit::Result AudioKitFileRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, void*)
{
    AudioKitFile* file = static_cast<AudioKitFile*>(handle);
    if (file == nullptr)
        return audiokit::kErrInternal;
    uint64_t read = 0;
    if (file->stored != nullptr)
    {
        // A read at the end is short, as a file's is.
        const uint64_t length = file->stored->Size();
        // With 10 bytes, position 9 and size 8 this reads 1. The comparison comes first because
        // the unsigned subtraction would wrap for a position beyond the end.
        read = file->position < length ? std::min<uint64_t>(size, length - file->position) : 0;
        if (read != 0 && !file->stored->ReadAt(file->position, buffer, read))
            return audiokit::kErrFileBad;
        file->position += read;
    }
    else if (!file->accessor.Read(size, buffer, &read))
        return audiokit::kErrFileBad;
    if (bytesRead != nullptr)
        *bytesRead = static_cast<unsigned int>(read);
    // A short read still delivers its bytes and count along with the end-of-file result. A read
    // that stops exactly at the end is kOK, and the next one reports the end.
    return read == size ? audiokit::kOK : audiokit::kErrFileEOF;
}

audiokit::Result AudioKitFileSeek(void* handle, uint64_t position, void*)
{
    AudioKitFile* file = static_cast<AudioKitFile*>(handle);
    if (file == nullptr)
        return audiokit::kErrInternal;
    if (file->stored != nullptr)
    {
        // Any position is accepted; past the end, the next read returns 0 bytes and end of file.
        file->position = position;
        return audiokit::kOK;
    }
    return file->accessor.Seek(static_cast<int64_t>(position), kBeginning) ? audiokit::kOK : audiokit::kErrFileBad;
}

int GetAudioKitOpenFileCount()
{
    return s_AudioKitOpenFileCount.load();
}

std::string AudioKitNameOfStoredFile(const std::shared_ptr<const StoredFile>& file)
{
    return GetStoredFileNames().NameOf(file);
}
