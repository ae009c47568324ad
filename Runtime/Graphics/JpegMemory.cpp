/*
 * Connects libjpeg's buffer callbacks to a decoder's read function on the input side and to a
 * caller's buffer, with an optional write callback, on the output side. Each extended struct
 * begins with libjpeg's own manager, so info->src or info->dest can be cast back to reach the
 * extra fields. The structs live in the permanent pool, so they last as long as the libjpeg object
 * and a repeated setup call reuses them. Errors raised along the way leave through a long jump and
 * do not return to the library.
 */
#include "Runtime/Graphics/JpegMemory.h"
#include <cstring>

namespace
{
    const size_t kSourceBufferSize = 65536;

    struct UserSource
    {
        jpeg_source_mgr manager;
        ImageDecoder::UserContext* context;
        // Room for the end-of-image marker after a full read.
        JOCTET buffer[kSourceBufferSize + 2];
    };

    // Nothing is left to do here, since jpeg_user_src has already filled the buffer.
    void InitSource(j_decompress_ptr)
    {
    }

    void TermSource(j_decompress_ptr)
    {
    }

    // Reports TRUE even at the end of the data, so libjpeg never suspends. A read of 100 bytes
    // leaves 102 in the buffer, the last two being the marker; a null read function leaves just
    // the marker.
    boolean FillInputBuffer(j_decompress_ptr info)
    {
        UserSource* source = reinterpret_cast<UserSource*>(info->src);
        ImageDecoder::UserContext* context = source->context;
        size_t count = context->read != nullptr ? context->read(context->user, source->buffer, kSourceBufferSize) : 0;
        if (count < kSourceBufferSize)
        {
            source->buffer[count++] = 0xFF;
            source->buffer[count++] = JPEG_EOI;
        }
        source->manager.next_input_byte = source->buffer;
        source->manager.bytes_in_buffer = count;
        return TRUE;
    }

    void SkipInputData(j_decompress_ptr info, long count)
    {
        if (count <= 0)
            return;
        jpeg_source_mgr* manager = info->src;
        // Skipping 70000 bytes with 65536 buffered leaves 4464 to skip after one refill. Past the
        // end of the stream each refill still supplies the two marker bytes, so the loop ends.
        while (size_t(count) > manager->bytes_in_buffer)
        {
            count -= long(manager->bytes_in_buffer);
            FillInputBuffer(info);
        }
        manager->next_input_byte += count;
        manager->bytes_in_buffer -= size_t(count);
    }

    struct MemoryDestination
    {
        jpeg_destination_mgr manager;
        JOCTET* buffer;
        size_t size;
        size_t pending;
        size_t* total;
        size_t overflow;
        void* user;
        ImageWriteFunction write;
    };

    void InitDestination(j_compress_ptr info)
    {
        MemoryDestination* destination = reinterpret_cast<MemoryDestination*>(info->dest);
        destination->manager.next_output_byte = destination->buffer;
        destination->manager.free_in_buffer = destination->size;
    }

    // libjpeg calls this when the buffer is full and expects all of it to be consumed, hence size
    // is used rather than the manager's free count.
    boolean EmptyOutputBuffer(j_compress_ptr info)
    {
        MemoryDestination* destination = reinterpret_cast<MemoryDestination*>(info->dest);
        if (destination->write != nullptr)
            destination->write(destination->user, destination->buffer, destination->size);
        else
            destination->overflow += destination->size;
        if (destination->total != nullptr)
            *destination->total += destination->size;
        destination->manager.next_output_byte = destination->buffer;
        destination->manager.free_in_buffer = destination->size;
        return TRUE;
    }

    void TermDestination(j_compress_ptr info)
    {
        MemoryDestination* destination = reinterpret_cast<MemoryDestination*>(info->dest);
        // A 4096-byte buffer with 1000 bytes free has 3096 pending. They are not passed to write;
        // the caller collects them from the buffer using jpeg_memory_pending.
        destination->pending = destination->size - destination->manager.free_in_buffer;
        if (destination->total != nullptr)
            *destination->total += destination->pending;
    }
}

void jpeg_user_src(j_decompress_ptr info, ImageDecoder::UserContext* context)
{
    // A manager that is already present is taken to be a UserSource, so one libjpeg object must
    // not mix this source with another kind.
    if (info->src == nullptr)
        info->src = static_cast<jpeg_source_mgr*>((*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(UserSource)));
    UserSource* source = reinterpret_cast<UserSource*>(info->src);
    source->context = context;
    source->manager.init_source = &InitSource;
    source->manager.fill_input_buffer = &FillInputBuffer;
    source->manager.skip_input_data = &SkipInputData;
    source->manager.resync_to_restart = &jpeg_resync_to_restart;
    source->manager.term_source = &TermSource;
    // Filling at once gives the manager a valid pointer and byte count, which the pool allocation
    // does not initialise. It also means that context must be ready to read before this call.
    FillInputBuffer(info);
}

void jpeg_memory_dest(j_compress_ptr info, uint8_t* buffer, size_t size, size_t* total, void* user, ImageWriteFunction write)
{
    if (info->dest == nullptr)
        info->dest = static_cast<jpeg_destination_mgr*>(
            (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(MemoryDestination)));
    MemoryDestination* destination = reinterpret_cast<MemoryDestination*>(info->dest);
    destination->manager.init_destination = &InitDestination;
    destination->manager.empty_output_buffer = &EmptyOutputBuffer;
    destination->manager.term_destination = &TermDestination;
    destination->buffer = buffer;
    destination->size = size;
    destination->pending = 0;
    // The counter is only added to, so the caller must set its starting value.
    destination->total = total;
    destination->overflow = 0;
    destination->user = user;
    destination->write = write;
}

void jpeg_memory_dest(j_compress_ptr info, uint8_t* buffer, size_t size, size_t* total)
{
    jpeg_memory_dest(info, buffer, size, total, nullptr, nullptr);
}

// Gives 0 until TermDestination has run, even if the buffer already holds bytes.
size_t jpeg_memory_pending(j_compress_ptr info)
{
    return info->dest != nullptr ? reinterpret_cast<MemoryDestination*>(info->dest)->pending : 0;
}

void JpegRecoveringErrorExit(j_common_ptr info)
{
    (*info->err->output_message)(info);
    // libjpeg does not expect error_exit to return. The function that called setjmp must still be
    // active at this point.
    longjmp(reinterpret_cast<JpegErrorBlock*>(info->err)->jump, 1);
}
