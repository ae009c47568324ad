// Throughput of the asynchronous read manager against a plain pread loop on
// the same page-cached 256 MiB file in the system temp folder, with two
// commands in flight. Two commands in flight need two buffers, so the pread
// loop fills the same two buffers in turn: both sides move the same bytes
// through the same memory, and the ratio is the manager's own cost. Prints
// per command size:
//   bench <name>: <ours / pread> (±<spread>; ours <MB/s>, pread <MB/s>)
//   figure <name>-cost-per-command: <microseconds ours spends beyond pread per command>
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "Runtime/File/AsyncReadManagerThreaded.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
    const uint64_t kFileSize = 256ull << 20;
    volatile uint64_t gSink;

    bool WriteTestFile(const std::string& path)
    {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0)
            return false;
        std::vector<uint32_t> block((1u << 20) / 4);
        bool written = true;
        for (uint64_t offset = 0; offset < kFileSize && written; offset += 1u << 20)
        {
            for (size_t i = 0; i < block.size(); ++i)
                block[i] = uint32_t(offset / 4 + i);
            written = write(fd, block.data(), 1u << 20) == (ssize_t)(1u << 20);
        }
        close(fd);
        return written;
    }

    // Reads the whole file through the manager, two commands in flight.
    bool AsyncPass(const std::string& path, uint32_t chunk, std::vector<char>* buffers)
    {
        AsyncReadCommand commands[2];
        uint64_t next = 0;
        bool ok = true;
        auto issue = [&](int i) {
            if (next >= kFileSize)
                return false;
            commands[i].fileName = path;
            commands[i].buffer = buffers[i].data();
            commands[i].offset = uint32_t(next);
            commands[i].size = chunk;
            next += chunk;
            AsyncReadRequest(&commands[i]);
            return true;
        };
        bool active[2] = {issue(0), issue(1)};
        for (int i = 0; active[0] || active[1]; i ^= 1)
        {
            if (!active[i])
                continue;
            AsyncReadWaitDone(&commands[i]);
            ok = ok && commands[i].status == AsyncReadCommand::kCompleted;
            gSink = gSink + uint8_t(buffers[i][chunk - 1]);
            active[i] = issue(i);
        }
        return ok;
    }

    bool PreadPass(int fd, uint32_t chunk, std::vector<char>* buffers, int bufferCount)
    {
        int i = 0;
        for (uint64_t offset = 0; offset < kFileSize; offset += chunk, i = (i + 1) % bufferCount)
        {
            if (pread(fd, buffers[i].data(), chunk, off_t(offset)) != (ssize_t)chunk)
                return false;
            gSink = gSink + uint8_t(buffers[i][chunk - 1]);
        }
        return true;
    }

    bool Compare(const char* name, const std::string& path, int fd, uint32_t chunk)
    {
        std::vector<char> buffers[2] = {std::vector<char>(chunk), std::vector<char>(chunk)};
        BenchRatePass ours{[&] { return AsyncPass(path, chunk, buffers); }};
        BenchRatePass peer{[&] { return PreadPass(fd, chunk, buffers, 2); }};
        if (!MeasureRateRounds(kMinBenchRounds, kFileSize, {&ours, &peer}))
        {
            PrintBenchFailure(name, "a read did not complete");
            return false;
        }
        PrintBenchRounds(name, BenchSense::kHigherIsBetter, "MB/s", PairRounds(ours.rounds, peer.rounds), "pread");
        // What a command costs beyond its read: the hand-off to the reader
        // thread and back, and the reader's seek before it reads.
        if (ours.best > 0 && peer.best > 0)
        {
            const double extraMicroseconds = double(chunk) / 1e6 * (1e6 / ours.best - 1e6 / peer.best);
            const std::string figure = std::string(name) + "-cost-per-command";
            PrintBenchFigure(figure.c_str(), extraMicroseconds, "us");
        }
        return true;
    }
}

int main()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    const std::string path = (std::filesystem::temp_directory_path() / "norvo-bench-async-read.bin").string();
    if (!WriteTestFile(path))
    {
        PrintBenchFailure("async-read", "cannot write %s", path.c_str());
        return 1;
    }
    int fd = open(path.c_str(), O_RDONLY);
    std::vector<char> warm(1u << 20);
    // Page-cache the file before either side is timed.
    bool ok = fd >= 0 && PreadPass(fd, 1u << 20, &warm, 1);

    InitializeAsyncReadManager();
    ok = ok && Compare("async-read-1MiB", path, fd, 1u << 20);
    ok = ok && Compare("async-read-64KiB", path, fd, 64u << 10);
    AsyncReadForceCloseAllFiles();
    CleanupAsyncReadManager();

    if (fd >= 0)
        close(fd);
    unlink(path.c_str());
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    return ok ? 0 : 1;
}
