#include "Fuzz/Seeds/SeedSet.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include <cstdio>
#include <filesystem>

void SeedSet::AddValid(const std::string& name, const SeedBytes& bytes)
{
    Write(name, bytes);
    // Cut at the places readers check most: inside the first words, half-way,
    // and one byte short.
    for (size_t cut : {size_t(3), size_t(17), bytes.size() / 2, bytes.size() - 1})
        if (cut < bytes.size())
            Write(name + "-cut" + std::to_string(cut), SeedBytes(bytes.begin(), bytes.begin() + cut));
    // Repeatable flips, denser near the start where the headers are.
    std::uint32_t state = 2166136261u;
    for (int flip = 0; flip < 6 && !bytes.empty(); ++flip)
    {
        state = state * 1664525u + 1013904223u;
        const size_t span = flip < 3 ? std::min<size_t>(bytes.size(), 128) : bytes.size();
        const size_t at = (state >> 8) % span;
        SeedBytes flipped = bytes;
        flipped[at] ^= std::uint8_t(1u << (state & 7));
        Write(name + "-flip" + std::to_string(at), flipped);
    }
}

void SeedSet::AddHostile(const std::string& name, const SeedBytes& bytes)
{
    Write("hostile-" + name, bytes);
}

void SeedSet::Write(const std::string& name, const SeedBytes& bytes)
{
    std::error_code error;
    std::filesystem::create_directories(m_Folder, error);
    const std::string path = m_Folder + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        m_Ok = false;
        return;
    }
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        m_Ok = false;
    std::fclose(file);
}

SeedBytes StoredObjectSeed(std::uint8_t control, Object& object)
{
    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    WriteObjectToVector(object, &bytes, kNoTransferInstructionFlags);
    SeedBytes out{control};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}
