#pragma once
// Tests only: MPEG audio files from float samples, through Debian's encoders
// (libmp3lame for layer 3, libtwolame for layer 2), and libmpg123's own
// decode of a file, the reference the kit's decode is compared with.
#include <cstdint>
#include <string>
#include <vector>

namespace audiokit_testing
{
// An MP3 (constant `kbps`) with a LAME tag, so decoders drop the encoder's
// delay and padding. Empty when the encoder refuses the parameters.
std::vector<uint8_t> MakeMp3(int channels, int rate, const std::vector<float>& interleaved, int kbps = 128);
// An MP2 (constant `kbps`).
std::vector<uint8_t> MakeMp2(int channels, int rate, const std::vector<float>& interleaved, int kbps = 192);

// The interleaved float frames libmpg123 decodes from the file at `path` with
// a plain mpg123_read loop; empty on failure.
std::vector<float> DecodeMpegWithLibrary(const std::string& path, int* channels = nullptr, int* rate = nullptr);
} // namespace audiokit_testing
