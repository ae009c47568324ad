// Writes a file's samples as libmpg123 decodes it or as libopenmpt renders
// it (stereo, played once, up to the length libopenmpt estimates for the
// song, as a sound of the kit is as long) to a raw file of interleaved native
// floats, and prints "<channels> <rate> <frames>".
//   norvo-audiokit-reference mpeg <file> <raw out>
//   norvo-audiokit-reference tracker <file> <rate> <raw out>
#include "Platform/AudioKit/testing/AudioKitMpegBuilder.h"
#include "Platform/AudioKit/testing/AudioKitTestBuilder.h"
#include "Platform/AudioKit/testing/AudioKitTrackerBuilder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
    // Far above any test file; a larger one is refused before it is read.
    const std::uintmax_t kMaxInputBytes = 64u << 20;

    int Usage(const char* program)
    {
        std::fprintf(stderr, "usage: %s mpeg <file> <raw out> | tracker <file> <rate> <raw out>\n", program);
        return 2;
    }

    bool InputFits(const std::string& path)
    {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        if (error || size == 0 || size > kMaxInputBytes)
        {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error ? error.message().c_str() : "empty or too large");
            return false;
        }
        return true;
    }

    int WriteSamples(const std::vector<float>& samples, int channels, int rate, const std::string& path)
    {
        if (samples.empty() || channels <= 0)
        {
            std::fprintf(stderr, "the library gave no samples\n");
            return 1;
        }
        std::vector<std::uint8_t> bytes(samples.size() * sizeof(float));
        std::memcpy(bytes.data(), samples.data(), bytes.size());
        if (!audiokit_testing::WriteFileBytes(path, bytes))
        {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            return 1;
        }
        std::printf("%d %d %zu\n", channels, rate, samples.size() / size_t(channels));
        return 0;
    }
}

int main(int argc, const char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "mpeg") == 0)
    {
        if (!InputFits(argv[2]))
            return 1;
        int channels = 0;
        int rate = 0;
        const std::vector<float> samples = audiokit_testing::DecodeMpegWithLibrary(argv[2], &channels, &rate);
        return WriteSamples(samples, channels, rate, argv[3]);
    }
    if (argc == 5 && std::strcmp(argv[1], "tracker") == 0)
    {
        char* end = nullptr;
        const long rate = std::strtol(argv[3], &end, 10);
        if (end == argv[3] || *end != '\0' || rate < 8000 || rate > 192000)
            return Usage(argv[0]);
        if (!InputFits(argv[2]))
            return 1;
        const std::vector<std::uint8_t> module = audiokit_testing::ReadFileBytes(argv[2]);
        std::vector<float> samples = audiokit_testing::RenderModuleWithLibrary(module, int(rate));
        const std::uint64_t frames = audiokit_testing::ModuleFramesWithLibrary(module, int(rate));
        samples.resize(std::min<std::size_t>(samples.size(), std::size_t(frames) * 2));
        return WriteSamples(samples, 2, int(rate), argv[4]);
    }
    return Usage(argv[0]);
}
