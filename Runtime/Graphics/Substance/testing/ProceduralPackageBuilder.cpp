/*
 * Assembles the bytes of a procedural package in memory, so that tests need no package file. The
 * Add calls collect graphs with their inputs and outputs, and Build writes them out in the order
 * they were added. Numbers are four bytes, lowest first, and each text or list is preceded by its
 * length.
 */
#include "Runtime/Graphics/Substance/testing/ProceduralPackageBuilder.h"

#include <cstring>

namespace
{
    // Shifting makes the result independent of the machine's byte order: 0x01020304 becomes 04 03
    // 02 01.
    void Put(std::vector<uint8_t>& bytes, uint32_t value)
    {
        const uint8_t little[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
        bytes.insert(bytes.end(), little, little + 4);
    }
    // No terminator is written, so "Rock" takes 8 bytes: the length 4, then its four characters.
    void Put(std::vector<uint8_t>& bytes, const std::string& text)
    {
        Put(bytes, uint32_t(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
}

ProceduralPackageBuilder& ProceduralPackageBuilder::AddGraph(const std::string& name)
{
    m_Graphs.push_back(Graph{name, {}, {}});
    return *this;
}

ProceduralPackageBuilder& ProceduralPackageBuilder::AddInput(const std::string& identifier, uint32_t uid, uint32_t type, float x,
                                                             float y, float z, float w)
{
    // An input added before any graph opens one called "Graph"; otherwise it goes to the graph
    // added last.
    if (m_Graphs.empty())
        AddGraph("Graph");
    m_Graphs.back().inputs.push_back(Input{identifier, uid, type, {x, y, z, w}});
    return *this;
}

ProceduralPackageBuilder& ProceduralPackageBuilder::AddOutput(const std::string& identifier, uint32_t uid, uint32_t format,
                                                              uint32_t channel)
{
    if (m_Graphs.empty())
        AddGraph("Graph");
    m_Graphs.back().outputs.push_back(Output{identifier, uid, format, channel});
    return *this;
}

std::vector<uint8_t> ProceduralPackageBuilder::Build() const
{
    // Works on a local buffer and leaves the builder unchanged, so it can be called again after
    // further additions.
    std::vector<uint8_t> bytes;
    Put(bytes, m_Magic);
    Put(bytes, m_Version);
    Put(bytes, uint32_t(m_Graphs.size()));
    for (const Graph& graph : m_Graphs)
    {
        Put(bytes, graph.name);
        Put(bytes, uint32_t(graph.inputs.size()));
        for (const Input& input : graph.inputs)
        {
            Put(bytes, input.identifier);
            Put(bytes, input.uid);
            Put(bytes, input.type);
            // All four components are written whatever the input's type, so each input has the
            // same size after its identifier. The bits are copied, not converted: 1.0f is stored
            // as 0x3F800000.
            for (float component : input.value)
            {
                uint32_t bits;
                std::memcpy(&bits, &component, sizeof(bits));
                Put(bytes, bits);
            }
        }
        Put(bytes, uint32_t(graph.outputs.size()));
        for (const Output& output : graph.outputs)
        {
            Put(bytes, output.identifier);
            Put(bytes, output.uid);
            Put(bytes, output.format);
            Put(bytes, output.channel);
        }
    }
    return bytes;
}

// Two graphs in one package, with UIDs that differ across both. The order of the chain matters:
// whatever follows the second AddGraph belongs to "Sand".
std::vector<uint8_t> BuildRockPackage()
{
    return ProceduralPackageBuilder()
        .AddGraph("Rock")
        .AddInput("color", 10, 3, 0.8f, 0.4f, 0.2f, 1.0f)
        .AddInput("$randomseed", 11, 4, 7.0f)
        .AddInput("$outputsize", 12, 8, 2.0f, 3.0f)
        .AddInput("mask", 13, 5)
        .AddOutput("Rock_Diffuse", 20, 1, 0)
        .AddOutput("Rock_Height", 21, 3, 1)
        .AddGraph("Sand")
        .AddInput("tint", 30, 2, 0.9f, 0.8f, 0.5f)
        .AddOutput("Sand_Diffuse", 40, 1, 0)
        .Build();
}
