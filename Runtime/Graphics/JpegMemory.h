#pragma once
// libjpeg sources and destinations over the decoders' read functions and
// the encoders' write callbacks.
#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/ImageEncoding.h"
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>

// Fills from the read function 64 KiB at a time; a short fill ends with an
// end-of-image marker, so a truncated stream finishes cleanly.
void jpeg_user_src(j_decompress_ptr info, ImageDecoder::UserContext* context);

// Writes into buffer; each time it is full, the whole buffer goes to write
// (without write the overflow is dropped and counted); total, when given,
// counts every byte. On termination the pending bytes are recorded.
void jpeg_memory_dest(j_compress_ptr info, uint8_t* buffer, size_t size, size_t* total);
void jpeg_memory_dest(j_compress_ptr info, uint8_t* buffer, size_t size, size_t* total, void* user, ImageWriteFunction write);
// Bytes written into the buffer and not yet handed on.
size_t jpeg_memory_pending(j_compress_ptr info);

// libjpeg's error manager followed by the jump buffer that abandons the
// operation.
struct JpegErrorBlock
{
    jpeg_error_mgr manager;
    jmp_buf jump;
};

// error_exit that prints the message and jumps back through the block's
// jump buffer (the manager must be the first member of a JpegErrorBlock).
void JpegRecoveringErrorExit(j_common_ptr info);
