// Replays corpus files through one fuzz target, once each, in name order:
// the same target code libFuzzer drives, built in the sanitizer test tree.
//   norvo-fuzz-replay-<reader> <file or folder>...
// A folder that does not exist holds no inputs. A crash names the input.
#include "Fuzz/FuzzTarget.h"
#include <sanitizer/common_interface_defs.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
    std::string gCurrentInput;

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
    for (const std::filesystem::path& input : inputs)
    {
        gCurrentInput = input.string();
        std::ifstream stream(input, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        // A copy of exactly the input's size, so reads past its end are caught.
        std::vector<std::uint8_t> exact(bytes.begin(), bytes.end());
        LLVMFuzzerTestOneInput(exact.empty() ? nullptr : exact.data(), exact.size());
    }
    std::printf("fuzz-replay: %zu inputs replayed\n", inputs.size());
    return inputs.empty() ? 1 : 0;
}
