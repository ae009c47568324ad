#pragma once
// Writes GPU program blob entries byte for byte as the loader reads them,
// for tests, fuzz seeds and benchmarks. Every field is open so a test can
// write what a broken entry would hold.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct GpuProgramEntryBuilder
{
    struct Parameter
    {
        std::string name;
        uint32_t type = 0;
        uint32_t rows = 1;
        uint32_t columns = 4;
        uint32_t isMatrix = 0;
        uint32_t index = 0;
    };
    struct ConstantBuffer
    {
        std::string name;
        uint32_t size = 0;
        std::vector<Parameter> parameters;
    };
    struct Binding
    {
        std::string name;
        uint32_t kind = 0;
        uint32_t index = 0;
        uint32_t extra = 0;
    };

    uint32_t magic = 0x0C02C8A6u;
    uint32_t programType = 0;
    std::vector<std::string> keywords;
    std::string code;
    uint32_t sourceChannelMask = 0;
    // (source channel, target vertex component)
    std::vector<std::pair<uint32_t, uint32_t>> channelBindings;
    // The first stands for the loose parameters.
    std::vector<ConstantBuffer> constantBuffers;
    std::vector<Binding> bindings;

    std::vector<uint8_t> Build() const;

    // Little-endian words and padded strings, for hand-made hostile entries.
    static void AppendWord(std::vector<uint8_t>& out, uint32_t value);
    static void AppendString(std::vector<uint8_t>& out, const std::string& text);
};
