#pragma once
// What every fuzz target shares. A target is one file defining
// LLVMFuzzerTestOneInput over one reader's entry point; the same file links
// into the libFuzzer build (`make fuzz`) and into the replay run by
// `make test`. A target answers 0 whatever the bytes: a fault is a crash, a
// sanitizer report, a hang or memory out of proportion to the input.
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size);

namespace fuzz
{
    // Runs the ordered runtime initialisers once per process and mutes the
    // log: readers log every refusal, and a fuzzer feeds them millions.
    // NORVO_FUZZ_LOG=1 keeps the log.
    void StartRuntime();

    // The input held as a file of the memory file system ("mem:/..."), for
    // readers that open paths; deleted again at the end of the scope.
    class MemoryFileScope
    {
    public:
        MemoryFileScope(const char* path, const std::uint8_t* data, size_t size);
        ~MemoryFileScope();
        MemoryFileScope(const MemoryFileScope&) = delete;
        MemoryFileScope& operator=(const MemoryFileScope&) = delete;
        const std::string& Path() const { return m_Path; }

    private:
        std::string m_Path;
    };
}
