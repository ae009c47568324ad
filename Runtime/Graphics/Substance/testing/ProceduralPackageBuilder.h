#pragma once
// Test support: writes procedural packages byte by byte, for the kit's and
// the procedural materials' tests. It shares no code with the kit's reader,
// so a reader that misreads the format is caught.
#include <cstdint>
#include <string>
#include <vector>

class ProceduralPackageBuilder
{
public:
    // Later inputs and outputs go to this graph.
    ProceduralPackageBuilder& AddGraph(const std::string& name);
    ProceduralPackageBuilder& AddInput(const std::string& identifier, uint32_t uid, uint32_t type, float x = 0.0f,
                                       float y = 0.0f, float z = 0.0f, float w = 0.0f);
    ProceduralPackageBuilder& AddOutput(const std::string& identifier, uint32_t uid, uint32_t format = 1, uint32_t channel = 0);

    // For damaged packages.
    ProceduralPackageBuilder& SetMagic(uint32_t magic)
    {
        m_Magic = magic;
        return *this;
    }
    ProceduralPackageBuilder& SetVersion(uint32_t version)
    {
        m_Version = version;
        return *this;
    }

    std::vector<uint8_t> Build() const;

    // Byte offset of the graph count.
    static const size_t kGraphCountOffset = 8;

private:
    struct Input
    {
        std::string identifier;
        uint32_t uid;
        uint32_t type;
        float value[4];
    };
    struct Output
    {
        std::string identifier;
        uint32_t uid;
        uint32_t format;
        uint32_t channel;
    };
    struct Graph
    {
        std::string name;
        std::vector<Input> inputs;
        std::vector<Output> outputs;
    };

    std::vector<Graph> m_Graphs;
    uint32_t m_Magic = 0x4B505250u;
    uint32_t m_Version = 1;
};

// The package most tests use: graph "Rock" with a colour (float4, uid 10),
// "$randomseed" (int1, uid 11, 7), "$outputsize" (int2, uid 12, 2 and 3) and
// an image "mask" (uid 13); outputs "Rock_Diffuse" (uid 20, raw with alpha,
// colour) and "Rock_Height" (uid 21, raw, luminance). A second graph
// "Sand" has one colour input (uid 30) and one output (uid 40).
std::vector<uint8_t> BuildRockPackage();
