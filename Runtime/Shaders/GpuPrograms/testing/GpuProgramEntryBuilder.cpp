/*
 * Serialises one entry into a flat byte vector of little-endian 32-bit words and length-prefixed
 * strings. Build walks the public fields in a fixed order and writes each list as a count followed
 * by its elements, so the order of its statements is the layout itself. Values pass through
 * unchecked.
 */
#include "Runtime/Shaders/GpuPrograms/testing/GpuProgramEntryBuilder.h"

void GpuProgramEntryBuilder::AppendWord(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(value >> shift));
}

void GpuProgramEntryBuilder::AppendString(std::vector<uint8_t>& out, const std::string& text)
{
    AppendWord(out, uint32_t(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    // Padding counts from the start of out, not of the text, so out should be at a multiple of
    // four on entry. "abc" then takes 4 + 3 + 1 = 8 bytes, and an empty string only its length
    // word.
    while (out.size() % 4 != 0)
        out.push_back(0);
}

std::vector<uint8_t> GpuProgramEntryBuilder::Build() const
{
    std::vector<uint8_t> out;
    AppendWord(out, magic);
    AppendWord(out, programType);
    // Three zero words with no field behind them; they put the keyword count at byte 20.
    for (int i = 0; i < 3; ++i)
        AppendWord(out, 0);
    AppendWord(out, uint32_t(keywords.size()));
    for (const std::string& keyword : keywords)
        AppendString(out, keyword);
    AppendString(out, code);
    AppendWord(out, sourceChannelMask);
    AppendWord(out, uint32_t(channelBindings.size()));
    for (const std::pair<uint32_t, uint32_t>& binding : channelBindings)
    {
        AppendWord(out, binding.first);
        AppendWord(out, binding.second);
    }
    AppendWord(out, uint32_t(constantBuffers.size()));
    for (const ConstantBuffer& buffer : constantBuffers)
    {
        AppendString(out, buffer.name);
        AppendWord(out, buffer.size);
        AppendWord(out, uint32_t(buffer.parameters.size()));
        for (const Parameter& parameter : buffer.parameters)
        {
            AppendString(out, parameter.name);
            AppendWord(out, parameter.type);
            AppendWord(out, parameter.rows);
            AppendWord(out, parameter.columns);
            AppendWord(out, parameter.isMatrix);
            AppendWord(out, 0);
            AppendWord(out, parameter.index);
        }
    }
    AppendWord(out, uint32_t(bindings.size()));
    for (const Binding& binding : bindings)
    {
        AppendString(out, binding.name);
        AppendWord(out, binding.kind);
        AppendWord(out, binding.index);
        AppendWord(out, binding.extra);
    }
    return out;
}
