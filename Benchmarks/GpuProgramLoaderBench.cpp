// Loading 10,000 generated 4 KiB GPU program entries (mostly program text,
// with keywords, a constant buffer, parameters and texture bindings as a
// compiled variant has them) into parsed sub-programs, against memcpy of
// the same bytes. Prints
//   bench gpu-program-load: <memcpy time / ours> (±<spread>; ours <MB/s>, memcpy <MB/s>)
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/MedianTiming.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Shaders/GpuPrograms/testing/GpuProgramEntryBuilder.h"
#include "Runtime/Shaders/GpuPrograms/GpuProgramLoader.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserData.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
    const int kEntryCount = 10000;
    const size_t kEntrySize = 4096;
    const int kRounds = kMinBenchRounds;
    // Volatile, so the store of a copied byte into it counts as a visible effect and the memcpy
    // cannot be dropped as unused.
    volatile std::uint8_t gSink;

    // Builds the entry twice: once without program text to learn how much the rest takes up, then
    // with text that fills the remainder of kEntrySize.
    std::vector<std::uint8_t> MakeEntry(int variant)
    {
        GpuProgramEntryBuilder entry;
        entry.programType = 6;
        entry.keywords = {"DIRECTIONAL", variant % 2 ? "SHADOWS_SCREEN" : "SHADOWS_OFF"};
        entry.sourceChannelMask = 0x0B;
        entry.channelBindings = {{0, 0}, {1, 2}, {3, 4}};
        GpuProgramEntryBuilder::ConstantBuffer globals{"$Globals", 0, {}};
        for (int i = 0; i < 8; ++i)
        {
            GpuProgramEntryBuilder::Parameter parameter;
            parameter.name = Format("_Param%d", i);
            // Byte offsets 16 apart, one four-float vector each: _Param0 at 0, _Param7 at 112. The
            // matrix below follows at 8 * 16 = 128.
            parameter.index = uint32_t(16 * i);
            globals.parameters.push_back(parameter);
        }
        GpuProgramEntryBuilder::Parameter matrix;
        matrix.name = "norvo_ObjectToWorld";
        matrix.isMatrix = 1;
        matrix.rows = 4;
        matrix.index = 128;
        globals.parameters.push_back(matrix);
        entry.constantBuffers = {globals};
        entry.bindings = {{"_MainTex", 0, 0, 0xFFFFFF02u}, {"_BumpMap", 0, 1, 0xFFFFFF02u}, {"_Cube", 0, 2, 0xFFFFFF04u}};
        // If the entry without text takes 300 bytes, the text gets 4096 - 300 = 3796. The rest
        // must stay smaller than kEntrySize, since the subtraction is unsigned.
        const size_t withoutCode = entry.Build().size();
        // The variant number makes each program text different.
        std::string code = Format("#version 150\n// variant %d\n", variant);
        while (code.size() + withoutCode < kEntrySize)
            code += "uniform vec4 _Param; void main() { gl_FragColor = _Param; }\n";
        // The loop stops at or past the target, so this cuts the surplus, possibly in the middle
        // of a statement. The text is there for its size.
        code.resize(kEntrySize - withoutCode);
        entry.code = code;
        return entry.Build();
    }
}

int main()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();

    std::vector<std::uint8_t> blob;
    std::vector<size_t> offsets;
    for (int i = 0; i < kEntryCount; ++i)
    {
        const std::vector<std::uint8_t> entry = MakeEntry(i);
        // Taken before the append, so it is the entry's start. With the total size pushed after
        // the loop, entry i spans offsets[i] to offsets[i + 1], the last one included.
        offsets.push_back(blob.size());
        blob.insert(blob.end(), entry.begin(), entry.end());
    }
    offsets.push_back(blob.size());
    std::vector<std::uint8_t> destination(blob.size());

    bool ok = true;
    const double megabytes = double(blob.size()) / (1024.0 * 1024.0);
    BenchRounds rates;
    // A failed load lets the current round finish but starts no further one, and no rates are
    // printed.
    for (int round = 0; round < kRounds && ok; ++round)
    {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kEntryCount; ++i)
        {
            Prismal::ParserSubProgram* program = LoadGpuProgramFromData(blob.data() + offsets[i], blob.data() + offsets[i + 1]);
            ok = ok && program != nullptr;
            // Freeing the parsed program is inside the timed span, so our rate covers load and
            // delete together.
            NORVO_DELETE(program, kMemShader);
        }
        const double ours = SecondsSince(start);

        start = std::chrono::steady_clock::now();
        std::memcpy(destination.data(), blob.data(), blob.size());
        // Read before the clock is stopped on the next line, which keeps the copy inside the
        // measured span.
        gSink = destination[size_t(round) % destination.size()];
        // Both rates use the same byte count: 10,000 entries of 4096 bytes are 39.06 MB, so a pass
        // of 0.1 s gives about 391 MB/s.
        rates.Add(megabytes / ours, megabytes / SecondsSince(start));
    }

    if (ok)
        PrintBenchRounds("gpu-program-load", BenchSense::kHigherIsBetter, "MB/s", rates, "memcpy");
    else
        PrintBenchFailure("gpu-program-load", "a generated entry did not load");
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    return ok ? 0 : 1;
}
