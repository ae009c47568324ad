// DecompressCrunch of a 2048 x 2048 DXT5 stream with all its mips against
// zlib's uncompress of the same DXT bytes (deflated at level 6): the output
// rate of each in MB/s, and peer time / our time.
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "External/TextureCompressors/Crunch/CrnTestWriter.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/CrunchCompression.h"
#include <cstdio>
#include <cstring>
#include <vector>
#include <zlib.h>

// Builds one set of DXT5 blocks and packs it twice, as a crunched stream and as a deflate stream,
// so both decoders must produce the same number of bytes. The crunched result is compared byte for
// byte before any timing. The timed runs then add only a cheap size check to the shared flag, and
// that flag decides after the rounds whether a result is reported or the program exits with 1.
int main()
{
    const int side = 2048;
    // Halving 2048 down to 1 takes 11 steps, so the full chain has 12 levels.
    const int levels = 12;
    const std::vector<uint8_t> blocks = MakeTestBlocks(crnd::cCRNFmtDXT5, side, side, 1, levels, 2048);
    const std::vector<uint8_t> crunched = WriteCrnFromBlocks(crnd::cCRNFmtDXT5, side, side, 1, levels, blocks.data());

    // compress2 overwrites this bound with the real length, which uncompress later needs; the
    // vector itself stays at the larger size.
    uLongf deflatedSize = compressBound(uLong(blocks.size()));
    std::vector<uint8_t> deflated(deflatedSize);
    if (compress2(deflated.data(), &deflatedSize, blocks.data(), uLong(blocks.size()), 6) != Z_OK)
        return 1;
    std::vector<uint8_t> inflated(blocks.size());

    bool same = true;
    BenchCandidate ours;
    ours.run = [&]() {
        uint32_t size = uint32_t(crunched.size());
        TextureFormat format = kTexFormatDXT5Crunched;
        uint8_t* out = DecompressCrunch(crunched.data(), size, format, levels, side, side, 1, kMemTempAlloc);
        same = same && out != nullptr && size == blocks.size();
        if (out != nullptr)
            NORVO_FREE(kMemTempAlloc, out);
    };
    // Checked once, outside the timing.
    {
        uint32_t size = uint32_t(crunched.size());
        TextureFormat format = kTexFormatDXT5Crunched;
        uint8_t* out = DecompressCrunch(crunched.data(), size, format, levels, side, side, 1, kMemTempAlloc);
        // Assigned rather than and-ed, so it must come before the first ours.run(), which can only
        // turn the flag false. The size test comes first to keep memcmp within blocks.
        same = out != nullptr && size == blocks.size() && memcmp(out, blocks.data(), size) == 0;
        if (out != nullptr)
            NORVO_FREE(kMemTempAlloc, out);
    }
    BenchCandidate peer;
    peer.run = [&]() {
        // Reset on each run because uncompress takes it as the buffer's capacity and overwrites it
        // with the length written.
        uLongf size = uLongf(inflated.size());
        uncompress(inflated.data(), &size, deflated.data(), deflatedSize);
    };
    ours.run();
    peer.run();
    MeasureRounds(7, ours, peer);
    if (!same)
    {
        PrintBenchFailure("crunch-decode-2048", "decoded blocks differ");
        return 1;
    }
    const double megabytes = double(blocks.size()) / 1e6;
    std::fprintf(stderr, "crunch %zu bytes, deflate %lu bytes, DXT %zu bytes: DecompressCrunch %.0f MB/s, uncompress %.0f MB/s\n",
                 crunched.size(), (unsigned long)deflatedSize, blocks.size(), megabytes / (ours.bestMs / 1000.0),
                 megabytes / (peer.bestMs / 1000.0));
    ReportRounds("crunch-decode-2048", ours, "uncompress", peer);
    return 0;
}
