// Replays corpus files through one fuzz target, once each, in name order:
// the same target code libFuzzer drives, built in the sanitizer test tree.
//   norvo-fuzz-replay-<reader> <file or folder>...
// A folder that does not exist holds no inputs. A crash names the input.
// Each input's peak of live heap bytes is measured through the sanitizer's
// allocation hooks; an input that makes the reader hold more than a small
// multiple of its own size (plus a fixed allowance for caches and codec
// state) fails the run.
#include "Fuzz/FuzzTarget.h"
#include <sanitizer/common_interface_defs.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* pointer);

namespace
{
    // Never destroyed: the leak check at exit may call the death callback
    // after static destructors have run.
    std::string& gCurrentInput = *new std::string;

    // Live bytes; hooks run on every thread.
    std::atomic<std::int64_t> gLiveBytes{0};
    std::atomic<std::int64_t> gPeakBytes{0};

    void CountAllocation(const volatile void*, size_t size)
    {
        const std::int64_t live = gLiveBytes.fetch_add(std::int64_t(size), std::memory_order_relaxed) + std::int64_t(size);
        std::int64_t peak = gPeakBytes.load(std::memory_order_relaxed);
        while (live > peak && !gPeakBytes.compare_exchange_weak(peak, live, std::memory_order_relaxed))
        {
        }
    }

    void CountRelease(const volatile void* pointer)
    {
        if (pointer != nullptr)
            gLiveBytes.fetch_sub(std::int64_t(__sanitizer_get_allocated_size(pointer)), std::memory_order_relaxed);
    }

    const std::int64_t kFixedAllowance = 64ll << 20;
    const std::int64_t kBytesPerInputByte = 64;

    void NameInputOnDeath()
    {
        std::fprintf(stderr, "fuzz-replay: fault on input %s\n", gCurrentInput.c_str());
    }

    void Collect(const std::filesystem::path& path, std::vector<std::filesystem::path>& inputs)
    {
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error))
        {
            inputs.push_back(path);
            return;
        }
        if (!std::filesystem::is_directory(path, error))
            return;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path, error))
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
                inputs.push_back(entry.path());
    }
}

int main(int argc, char** argv)
{
    __sanitizer_set_death_callback(NameInputOnDeath);
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i)
        Collect(argv[i], inputs);
    std::sort(inputs.begin(), inputs.end());
    __sanitizer_install_malloc_and_free_hooks(CountAllocation, CountRelease);
    std::int64_t worstPeak = 0;
    std::string worstInput;
    int overBound = 0;
    for (const std::filesystem::path& input : inputs)
    {
        gCurrentInput = input.string();
        std::ifstream stream(input, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        // A copy of exactly the input's size, so reads past its end are caught.
        std::vector<std::uint8_t> exact(bytes.begin(), bytes.end());
        const std::int64_t before = gLiveBytes.load();
        gPeakBytes.store(before);
        LLVMFuzzerTestOneInput(exact.empty() ? nullptr : exact.data(), exact.size());
        const std::int64_t peak = gPeakBytes.load() - before;
        if (peak > worstPeak)
        {
            worstPeak = peak;
            worstInput = gCurrentInput;
        }
        if (peak > kFixedAllowance + kBytesPerInputByte * std::int64_t(exact.size()))
        {
            std::fprintf(stderr, "fuzz-replay: %s held %lld bytes from %zu input bytes\n", gCurrentInput.c_str(),
                         static_cast<long long>(peak), exact.size());
            ++overBound;
        }
    }
    std::printf("fuzz-replay: %zu inputs replayed, largest heap peak %lld bytes (%s)\n", inputs.size(),
                static_cast<long long>(worstPeak), worstInput.c_str());
    return inputs.empty() || overBound > 0 ? 1 : 0;
}
