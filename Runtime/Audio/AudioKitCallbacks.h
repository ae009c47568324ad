#pragma once
// The engine services the audio kit runs on: all its memory through the
// engine's memory manager, all its files through the virtual file system.
// Installed by the audio manager when it creates the kit's system.
#include "Platform/AudioKit/AudioKitTypes.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include <memory>
#include <string>

class StoredFile;

// The label of kit memory of a kind (low 16 bits of the kit's type).
MemLabelId GetAudioKitMemoryLabel(audiokit::MemoryType type);

void* AudioKitMemoryAlloc(unsigned int size, audiokit::MemoryType type, const char* source);
void* AudioKitMemoryRealloc(void* block, unsigned int size, audiokit::MemoryType type, const char* source);
void AudioKitMemoryFree(void* block, audiokit::MemoryType type, const char* source);

audiokit::Result AudioKitFileOpen(const char* name, int unicode, uint64_t* fileSize, void** handle, void** userData);
audiokit::Result AudioKitFileClose(void* handle, void* userData);
audiokit::Result AudioKitFileRead(void* handle, void* buffer, unsigned int size, unsigned int* bytesRead, void* userData);
audiokit::Result AudioKitFileSeek(void* handle, uint64_t position, void* userData);

// Files the kit holds open through these callbacks.
int GetAudioKitOpenFileCount();

// The name the kit opens an opened stored file by: its bytes are read from
// the file's descriptor, never from its path, and the name opens nothing
// once no one holds the file. The path stays at the end of the name, so the
// kit sees its extension.
std::string AudioKitNameOfStoredFile(const std::shared_ptr<const StoredFile>& file);
