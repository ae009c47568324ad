#pragma once
// Test-only CRN files. CrnBitWriter and AssembleCrnFile let a test lay out
// a file by hand; WriteCrnFromBlocks encodes DXT block data (engine layout:
// face-major, each face's levels largest first) losslessly, so decoding it
// must give the same bytes back.
#include "External/TextureCompressors/Crunch/inc/crn_decomp.h"
#include <cstdint>
#include <vector>

class CrnBitWriter
{
public:
    // The low count bits of value, most significant first.
    void Put(uint32_t value, int count);
    void PutBitString(const char* bits);
    // Sends a model with the given code lengths (one per symbol) the way
    // the decoder receives it.
    void PutModel(const std::vector<uint8_t>& codeLengths);
    // Codes of a model as the decoder assigns them from the lengths.
    static std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& codeLengths);
    void PutSymbol(const std::vector<uint8_t>& codeLengths, const std::vector<uint32_t>& codes, uint32_t symbol);
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }
    size_t BitCount() const { return m_BitCount; }

private:
    std::vector<uint8_t> m_Bytes;
    size_t m_BitCount = 0;
};

struct CrnFileParts
{
    int width = 1;
    int height = 1;
    int faces = 1;
    crnd::crn_format format = crnd::cCRNFmtDXT1;
    uint32_t userData0 = 0;
    uint32_t userData1 = 0;
    std::vector<uint8_t> tables;
    // Palette blocks with their entry counts; an empty block with count 0
    // is absent.
    std::vector<uint8_t> colorEndpoints, colorSelectors, alphaEndpoints, alphaSelectors;
    uint32_t colorEndpointCount = 0, colorSelectorCount = 0, alphaEndpointCount = 0, alphaSelectorCount = 0;
    std::vector<std::vector<uint8_t>> levels;
};

// Header, tables, palettes and levels in that order, with valid CRCs.
std::vector<uint8_t> AssembleCrnFile(const CrnFileParts& parts);
// Offsets of the header fields for tests that damage them.
enum CrnHeaderOffsets
{
    kCrnHeaderSizeOffset = 2,
    kCrnDataSizeOffset = 6,
    kCrnWidthOffset = 12,
    kCrnLevelsOffset = 16,
    kCrnFacesOffset = 17,
    kCrnFormatOffset = 18,
    kCrnColorEndpointsOffset = 33,
    kCrnTablesSizeOffset = 65,
    kCrnTablesOffsetOffset = 67,
    kCrnLevelOffsetsOffset = 70,
};
void WriteBigEndian(std::vector<uint8_t>& file, size_t offset, uint32_t value, int bytes);
// Recomputes both CRCs after a test changed the file.
void FixCrnChecksums(std::vector<uint8_t>& file);

// Formats 0 (DXT1), 2-6 (DXT5 family), 7-8 (DXN) and 9 (DXT5A).
std::vector<uint8_t> WriteCrnFromBlocks(crnd::crn_format format, int width, int height, int faces, int levels, const uint8_t* blocks);
// Bytes of the block data WriteCrnFromBlocks takes.
size_t CrnBlockDataSize(crnd::crn_format format, int width, int height, int faces, int levels);
// Deterministic block data with a few repeated endpoints and selectors, so
// palettes and every chunk encoding get used.
std::vector<uint8_t> MakeTestBlocks(crnd::crn_format format, int width, int height, int faces, int levels, uint32_t seed);
