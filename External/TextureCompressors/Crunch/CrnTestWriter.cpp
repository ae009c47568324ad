/*
 * Builds small CRN texture files in memory from DXT blocks or from ready-made parts.
 * WriteCrnFromBlocks collects the distinct endpoints and selectors into palettes, turns each level
 * into a list of model symbols, derives Huffman codes from the symbol counts and writes the bits
 * through CrnBitWriter. AssembleCrnFile then lays out header, tables, palettes and levels, and
 * FixCrnChecksums fills in the checksums last. Counting has to finish before any symbol is
 * written, since the code lengths depend on the totals.
 */
#include "External/TextureCompressors/Crunch/CrnTestWriter.h"
#include <algorithm>
#include <map>
#include <queue>

namespace
{
    // PutModel sends the lengths of the token codes in this order and cuts off the zeros at the
    // end, so the order decides how many are sent.
    const uint8_t kCodeLengthOrder[21] = {17, 18, 19, 20, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15, 16};
    // These two tables turn a selector as stored in a block into the number that the selector
    // palettes take their differences in.
    const uint8_t kDXT1ToLinear[4] = {0, 3, 1, 2};
    const uint8_t kDXT5ToLinear[8] = {0, 7, 1, 2, 3, 4, 5, 6};

    // Huffman lengths for the frequencies, at most limit bits: frequencies
    // are halved until the tree is shallow enough. A lone symbol gets 1.
    std::vector<uint8_t> CodeLengthsFor(std::vector<uint64_t> frequencies, int limit)
    {
        const size_t count = frequencies.size();
        std::vector<uint8_t> lengths(count, 0);
        // With nothing counted, symbol 0 still gets a one-bit code, so the model isn't left
        // without codes. An empty alphabet also lands here and returns no lengths.
        if (std::all_of(frequencies.begin(), frequencies.end(), [](uint64_t f) { return f == 0; }))
        {
            if (count != 0)
                lengths[0] = 1;
            return lengths;
        }
        for (;;)
        {
            // A leaf has a symbol and no children; a joined node has symbol -1 and the indices of
            // its two children in nodes.
            struct Node
            {
                uint64_t weight;
                int left, right, symbol;
            };
            std::vector<Node> nodes;
            // Weight first, then node index: equal weights leave the queue in index order, which
            // makes the tree the same on each run.
            typedef std::pair<uint64_t, int> Entry;
            std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
            for (size_t s = 0; s < count; ++s)
                if (frequencies[s] != 0)
                {
                    nodes.push_back({frequencies[s], -1, -1, int(s)});
                    queue.push({frequencies[s], int(nodes.size() - 1)});
                }
            // A lone leaf would be the root at depth 0, and a code of no bits can't be written.
            if (nodes.size() == 1)
            {
                lengths[nodes[0].symbol] = 1;
                return lengths;
            }
            while (queue.size() > 1)
            {
                const Entry a = queue.top();
                queue.pop();
                const Entry b = queue.top();
                queue.pop();
                nodes.push_back({a.first + b.first, a.second, b.second, -1});
                queue.push({a.first + b.first, int(nodes.size() - 1)});
            }
            std::fill(lengths.begin(), lengths.end(), 0);
            int deepest = 0;
            // Walks the tree without recursion, as pairs of node index and depth. The one entry
            // left in the queue is the root.
            std::vector<std::pair<int, int>> stack = {{queue.top().second, 0}};
            while (!stack.empty())
            {
                const std::pair<int, int> top = stack.back();
                stack.pop_back();
                const Node& node = nodes[top.first];
                if (node.symbol >= 0)
                {
                    lengths[node.symbol] = uint8_t(std::max(top.second, 1));
                    deepest = std::max(deepest, top.second);
                    continue;
                }
                stack.push_back({node.left, top.second + 1});
                stack.push_back({node.right, top.second + 1});
            }
            if (deepest <= limit)
                return lengths;
            // Rounding up keeps a used symbol at 1 or more, so it never loses its code, while the
            // ratios shrink: 1 and 9 become 1 and 5, then 1 and 3. The limit must leave room for
            // all used symbols even when their weights are equal, or the loop would not end.
            for (uint64_t& f : frequencies)
                if (f != 0)
                    f = (f + 1) / 2;
        }
    }

    // One symbol of the code that carries a model's lengths, followed by extraBits raw bits that
    // hold the run size above the symbol's minimum.
    struct CodeLengthToken
    {
        uint32_t symbol;
        uint32_t extra;
        int extraBits;
    };

    // Run-length codes a model's lengths. Symbols 0 to 16 are lengths themselves; 17 and 18 stand
    // for runs of zeros, 19 and 20 for repeats of the length just sent.
    std::vector<CodeLengthToken> TokenizeLengths(const std::vector<uint8_t>& lengths)
    {
        std::vector<CodeLengthToken> tokens;
        size_t i = 0;
        while (i < lengths.size())
        {
            size_t run = 1;
            while (i + run < lengths.size() && lengths[i + run] == lengths[i])
                ++run;
            if (lengths[i] == 0 && run >= 3)
            {
                // A run of 140 zeros gives symbol 18 with extra 127 for 138 of them; the last two
                // are too few for a run and go out as literals.
                const size_t take = std::min<size_t>(run, run >= 11 ? 138 : 10);
                if (take >= 11)
                    tokens.push_back({18, uint32_t(take - 11), 7});
                else
                    tokens.push_back({17, uint32_t(take - 3), 3});
                i += take;
                continue;
            }
            // Four is the smallest run that pays here: one literal plus the minimum repeat of 3.
            // Six equal lengths become the literal and symbol 19 with extra 2, and 80 take two
            // rounds, of 71 and 9.
            if (lengths[i] != 0 && run >= 4)
            {
                // The first one literal, then repeats of it.
                tokens.push_back({lengths[i], 0, 0});
                const size_t repeat = std::min<size_t>(run - 1, 70);
                if (repeat >= 7)
                    tokens.push_back({20, uint32_t(repeat - 7), 6});
                else
                    tokens.push_back({19, uint32_t(repeat - 3), 2});
                i += 1 + repeat;
                continue;
            }
            tokens.push_back({lengths[i], 0, 0});
            ++i;
        }
        return tokens;
    }
}

// Bits go out highest first and fill each byte from the top, so Put(5, 3) on an empty writer gives
// 0xA0. Unused low bits of the last byte stay 0, and a count of 0 writes nothing.
void CrnBitWriter::Put(uint32_t value, int count)
{
    for (int bit = count - 1; bit >= 0; --bit)
    {
        if (m_BitCount % 8 == 0)
            m_Bytes.push_back(0);
        if ((value >> bit) & 1)
            m_Bytes.back() |= uint8_t(0x80 >> (m_BitCount % 8));
        ++m_BitCount;
    }
}

// Characters other than 0 and 1 are skipped, so "10 1" writes three bits.
void CrnBitWriter::PutBitString(const char* bits)
{
    for (; *bits != '\0'; ++bits)
        if (*bits == '0' || *bits == '1')
            Put(*bits == '1' ? 1 : 0, 1);
}

// Gives codes by length, then by symbol order, so the lengths alone are enough to rebuild them.
// Lengths {2, 1, 2} give codes 10, 0 and 11. No length may exceed 16, the last slot of counts.
std::vector<uint32_t> CrnBitWriter::CanonicalCodes(const std::vector<uint8_t>& codeLengths)
{
    uint32_t counts[17] = {};
    for (uint8_t length : codeLengths)
        if (length != 0)
            ++counts[length];
    uint32_t next[18] = {};
    uint32_t code = 0;
    for (int length = 1; length <= 16; ++length)
    {
        next[length] = code;
        // The first code of the next length follows the last one of this length, with a zero bit
        // appended.
        code = (code + counts[length]) << 1;
    }
    std::vector<uint32_t> codes(codeLengths.size(), 0);
    for (size_t s = 0; s < codeLengths.size(); ++s)
        if (codeLengths[s] != 0)
            codes[s] = next[codeLengths[s]]++;
    return codes;
}

// Both tables must come from the same lengths. A symbol of length 0 writes no bits at all, so it
// would vanish from the stream unnoticed.
void CrnBitWriter::PutSymbol(const std::vector<uint8_t>& codeLengths, const std::vector<uint32_t>& codes, uint32_t symbol)
{
    Put(codes[symbol], codeLengths[symbol]);
}

// Writes the alphabet size, then the lengths of the token code, then the tokens themselves. A size
// of 0 ends the model after its 14 bits.
void CrnBitWriter::PutModel(const std::vector<uint8_t>& codeLengths)
{
    Put(uint32_t(codeLengths.size()), 14);
    if (codeLengths.empty())
        return;
    const std::vector<CodeLengthToken> tokens = TokenizeLengths(codeLengths);
    std::vector<uint64_t> frequencies(21, 0);
    for (const CodeLengthToken& token : tokens)
        ++frequencies[token.symbol];
    // The limit is 7 because each of these lengths is sent in three bits.
    const std::vector<uint8_t> lengthLengths = CodeLengthsFor(frequencies, 7);
    // Finds the last used entry in sending order; at least one length is sent, and the largest
    // value, 21, fits the five bits.
    int sent = 1;
    for (int i = 0; i < 21; ++i)
        if (lengthLengths[kCodeLengthOrder[i]] != 0)
            sent = i + 1;
    Put(uint32_t(sent), 5);
    for (int i = 0; i < sent; ++i)
        Put(lengthLengths[kCodeLengthOrder[i]], 3);
    const std::vector<uint32_t> codes = CanonicalCodes(lengthLengths);
    for (const CodeLengthToken& token : tokens)
    {
        PutSymbol(lengthLengths, codes, token.symbol);
        Put(token.extra, token.extraBits);
    }
}

// Overwrites bytes that must already exist. Bits above the given width are dropped, so 0x12345 in
// two bytes is stored as 23 45.
void WriteBigEndian(std::vector<uint8_t>& file, size_t offset, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        file[offset + size_t(i)] = uint8_t(value >> (8 * (bytes - 1 - i)));
}

// Takes both sizes from the file's own header, so it can run again after bytes have been changed.
// A checksum whose range doesn't fit the file keeps its old value.
void FixCrnChecksums(std::vector<uint8_t>& file)
{
    const uint32_t headerSize = uint32_t(file[2]) << 8 | file[3];
    const uint32_t dataSize = uint32_t(file[6]) << 24 | uint32_t(file[7]) << 16 | uint32_t(file[8]) << 8 | file[9];
    // The data checksum comes first: it sits at offset 10, inside the range from offset 6 that the
    // header checksum covers.
    if (dataSize >= headerSize && dataSize <= file.size())
        WriteBigEndian(file, 10, crnd::crc16(file.data() + headerSize, dataSize - headerSize), 2);
    if (headerSize <= file.size())
        WriteBigEndian(file, 4, crnd::crc16(file.data() + 6, headerSize - 6), 2);
}

std::vector<uint8_t> AssembleCrnFile(const CrnFileParts& parts)
{
    const uint32_t levels = uint32_t(parts.levels.size());
    // Four bytes of offset per level after the first 70, with room for at least one level: three
    // levels make 82 bytes.
    const uint32_t headerSize = std::max<uint32_t>(74, 70 + 4 * levels);
    std::vector<uint8_t> file(headerSize, 0);
    WriteBigEndian(file, 0, 0x4878, 2);
    WriteBigEndian(file, 2, headerSize, 2);
    WriteBigEndian(file, 12, uint32_t(parts.width), 2);
    WriteBigEndian(file, 14, uint32_t(parts.height), 2);
    file[16] = uint8_t(levels);
    file[17] = uint8_t(parts.faces);
    file[18] = uint8_t(parts.format);
    WriteBigEndian(file, 25, parts.userData0, 4);
    WriteBigEndian(file, 29, parts.userData1, 4);

    // Returns where the block starts, for the header field that points to it. Offsets stay valid
    // when the vector reallocates; pointers into it would not.
    auto append = [&file](const std::vector<uint8_t>& block) {
        const uint32_t offset = uint32_t(file.size());
        file.insert(file.end(), block.begin(), block.end());
        return offset;
    };
    const uint32_t tablesOffset = append(parts.tables);
    WriteBigEndian(file, 65, uint32_t(parts.tables.size()), 2);
    WriteBigEndian(file, 67, tablesOffset, 3);
    const struct
    {
        const std::vector<uint8_t>* block;
        uint32_t count;
    } palettes[4] = {{&parts.colorEndpoints, parts.colorEndpointCount},
                     {&parts.colorSelectors, parts.colorSelectorCount},
                     {&parts.alphaEndpoints, parts.alphaEndpointCount},
                     {&parts.alphaSelectors, parts.alphaSelectorCount}};
    for (int p = 0; p < 4; ++p)
    {
        // Each palette entry is 8 bytes: offset in 3, size in 3 and count in 2. The four start at
        // 33, 41, 49 and 57 and end where the tables size begins, at 65.
        const size_t field = 33 + 8 * size_t(p);
        // An absent palette leaves its header entry zero. An empty block with a nonzero count is
        // still recorded.
        if (palettes[p].block->empty() && palettes[p].count == 0)
            continue;
        const uint32_t offset = append(*palettes[p].block);
        WriteBigEndian(file, field, offset, 3);
        WriteBigEndian(file, field + 3, uint32_t(palettes[p].block->size()), 3);
        WriteBigEndian(file, field + 6, palettes[p].count, 2);
    }
    for (uint32_t level = 0; level < levels; ++level)
        WriteBigEndian(file, 70 + 4 * level, append(parts.levels[level]), 4);
    // The total size must be in place before the checksums, which read it back and also cover it.
    WriteBigEndian(file, 6, uint32_t(file.size()), 4);
    FixCrnChecksums(file);
    return file;
}

namespace
{
    // The values also index the two-element palette and pool arrays, so they must stay 0 and 1.
    enum ChannelKind
    {
        kColor,
        kAlpha
    };

    // The kinds of a block's 8-byte halves in storage order. With one channel the second entry is
    // filler.
    struct FormatLayout
    {
        int channelCount;
        ChannelKind kinds[2];
    };

    FormatLayout LayoutOf(crnd::crn_format format)
    {
        if (format == crnd::cCRNFmtDXT1)
            return {1, {kColor, kColor}};
        if (format == crnd::cCRNFmtDXT5A)
            return {1, {kAlpha, kAlpha}};
        if (format == crnd::cCRNFmtDXN_A2XY || format == crnd::cCRNFmtDXN_ATI2)
            return {2, {kAlpha, kAlpha}};
        // The remaining formats are taken as an alpha half followed by a color half.
        return {2, {kAlpha, kColor}};
    }

    // The first byte ends up lowest: 34 12 reads as 0x1234.
    uint64_t ReadLittle(const uint8_t* bytes, int count)
    {
        uint64_t value = 0;
        for (int i = count - 1; i >= 0; --i)
            value = (value << 8) | bytes[i];
        return value;
    }

    struct Half
    {
        uint64_t endpoint;
        uint64_t selector;
    };

    // Both kinds take 8 bytes, split 4 and 4 for color but 2 and 6 for alpha.
    Half ReadHalf(const uint8_t* half, ChannelKind kind)
    {
        if (kind == kColor)
            return {ReadLittle(half, 4), ReadLittle(half + 4, 4)};
        return {ReadLittle(half, 2), ReadLittle(half + 2, 6)};
    }

    // Numbers distinct values by first appearance. The map and the vector are inverses of each
    // other, and IndexOf throws for a value that was never added.
    struct Palette
    {
        std::map<uint64_t, uint32_t> index;
        std::vector<uint64_t> entries;
        uint32_t IndexOf(uint64_t value) const { return index.at(value); }
        void Add(uint64_t value)
        {
            if (index.emplace(value, uint32_t(entries.size())).second)
                entries.push_back(value);
        }
    };

    // One model's symbol stream, sent after all its symbols are known.
    struct Event
    {
        int model;
        uint32_t symbol;
    };

    // The order must match the list of sizes given to ModelSet in WriteCrnFromBlocks, as these
    // values index its vectors.
    enum Models
    {
        kChunkModel,
        kColorEndpointDelta,
        kColorSelectorDelta,
        kAlphaEndpointDelta,
        kAlphaSelectorDelta,
        kModelCount
    };

    // Used in the order Count, Build, Put: Build turns the totals into codes, and Put relies on
    // each symbol having been counted.
    struct ModelSet
    {
        std::vector<uint32_t> sizes;
        std::vector<std::vector<uint64_t>> frequencies;
        std::vector<std::vector<uint8_t>> lengths;
        std::vector<std::vector<uint32_t>> codes;

        explicit ModelSet(const std::vector<uint32_t>& symbolCounts) : sizes(symbolCounts)
        {
            for (uint32_t count : symbolCounts)
                frequencies.emplace_back(count, 0);
        }
        void Count(const std::vector<Event>& events)
        {
            for (const Event& e : events)
                ++frequencies[e.model][e.symbol];
        }
        void Build()
        {
            lengths.clear();
            codes.clear();
            for (const std::vector<uint64_t>& f : frequencies)
            {
                // Sixteen bits is the longest code CanonicalCodes can number.
                lengths.push_back(CodeLengthsFor(f, 16));
                codes.push_back(CrnBitWriter::CanonicalCodes(lengths.back()));
            }
        }
        void Put(CrnBitWriter& writer, const std::vector<Event>& events) const
        {
            for (const Event& e : events)
                writer.PutSymbol(lengths[e.model], codes[e.model], e.symbol);
        }
    };

    // Packs a palette into one self-contained stream: its models in index order, then the symbols
    // coded with them.
    std::vector<uint8_t> SinglePalette(const std::vector<uint32_t>& symbolCounts, const std::vector<Event>& events)
    {
        ModelSet models(symbolCounts);
        models.Count(events);
        models.Build();
        CrnBitWriter writer;
        for (const std::vector<uint8_t>& lengths : models.lengths)
            writer.PutModel(lengths);
        models.Put(writer, events);
        return writer.Bytes();
    }

    // Indexed by encoding, then by block, where bit 0 of the block is its column and bit 1 its
    // row. Blocks with the same number share one endpoint; row {0, 0, 1, 1} pairs the upper two
    // and the lower two.
    const uint8_t kTileOfBlock[8][4] = {{0, 0, 0, 0}, {0, 0, 1, 1}, {0, 1, 0, 1}, {0, 0, 1, 2},
                                        {1, 2, 0, 0}, {0, 1, 0, 2}, {1, 0, 2, 0}, {0, 1, 2, 3}};
    const uint8_t kTileCount[8] = {1, 2, 2, 3, 3, 3, 3, 4};
}

// Sizes are clamped to one texel and rounded up to whole 4x4 blocks. A 10x5 DXT1 image takes 3 * 2
// * 8 = 48 bytes, its next level 2 * 1 * 8 = 16. Zero levels give 0.
size_t CrnBlockDataSize(crnd::crn_format format, int width, int height, int faces, int levels)
{
    const size_t blockBytes = format == crnd::cCRNFmtDXT1 || format == crnd::cCRNFmtDXT5A ? 8 : 16;
    size_t face = 0;
    for (int level = 0; level < levels; ++level)
        face += size_t((std::max(1, width >> level) + 3) / 4) * size_t((std::max(1, height >> level) + 3) / 4) * blockBytes;
    return face * size_t(faces);
}

// Expects the blocks face by face, each face with its full chain of levels, CrnBlockDataSize bytes
// in total. Palettes come first, then level events, shared models and finally the bits.
std::vector<uint8_t> WriteCrnFromBlocks(crnd::crn_format format, int width, int height, int faces, int levels, const uint8_t* blocks)
{
    const FormatLayout layout = LayoutOf(format);
    const size_t blockBytes = size_t(8 * layout.channelCount);
    const size_t faceBytes = CrnBlockDataSize(format, width, height, 1, levels);

    // Palettes of every distinct endpoint and selector.
    Palette endpoints[2], selectors[2];
    auto blockAt = [&](int face, int level, int bx, int by) {
        // Passing level as the level count adds up the levels before it, which is this level's
        // offset within the face.
        size_t offset = size_t(face) * faceBytes + CrnBlockDataSize(format, width, height, 1, level);
        const int blocksX = (std::max(1, width >> level) + 3) / 4;
        return blocks + offset + (size_t(by) * size_t(blocksX) + size_t(bx)) * blockBytes;
    };
    // Runs over all blocks before any event is made, because the deltas below wrap at the final
    // palette size. Two channels of the same kind share a palette.
    for (int level = 0; level < levels; ++level)
    {
        const int blocksX = (std::max(1, width >> level) + 3) / 4;
        const int blocksY = (std::max(1, height >> level) + 3) / 4;
        for (int face = 0; face < faces; ++face)
            for (int by = 0; by < blocksY; ++by)
                for (int bx = 0; bx < blocksX; ++bx)
                    for (int c = 0; c < layout.channelCount; ++c)
                    {
                        const Half half = ReadHalf(blockAt(face, level, bx, by) + 8 * c, layout.kinds[c]);
                        endpoints[layout.kinds[c]].Add(half.endpoint);
                        selectors[layout.kinds[c]].Add(half.selector);
                    }
    }

    // Level streams as events; a chunk-encoding symbol is patched once the
    // three chunks it carries are known.
    std::vector<std::vector<Event>> levelEvents(static_cast<size_t>(levels));
    for (int level = 0; level < levels; ++level)
    {
        std::vector<Event>& events = levelEvents[size_t(level)];
        const int blocksX = (std::max(1, width >> level) + 3) / 4;
        const int blocksY = (std::max(1, height >> level) + 3) / 4;
        // A chunk is 2x2 blocks; with an odd block count the last one hangs over the edge.
        const int chunksX = (blocksX + 1) / 2;
        const int chunksY = (blocksY + 1) / 2;
        // Running indices restart at 0 for each level, so no level's stream depends on another.
        // They are kept per channel, even where two channels share a palette.
        uint32_t endpointIndex[2] = {}, selectorIndex[2] = {};
        size_t pendingChunkEvent = 0;
        // Starting at 3, as if a symbol were full, makes the first chunk open a new one.
        int chunksInSymbol = 3;
        for (int face = 0; face < faces; ++face)
            for (int y = 0; y < chunksY; ++y)
                for (int step = 0; step < chunksX; ++step)
                {
                    // Odd rows run right to left, so neighbouring steps stay neighbours across a
                    // row change.
                    const int x = (y & 1) != 0 ? chunksX - 1 - step : step;
                    bool inside[4];
                    Half halves[4][2] = {};
                    for (int b = 0; b < 4; ++b)
                    {
                        const int bx = 2 * x + (b & 1), by = 2 * y + (b >> 1);
                        inside[b] = bx < blocksX && by < blocksY;
                        if (inside[b])
                            for (int c = 0; c < layout.channelCount; ++c)
                                halves[b][c] = ReadHalf(blockAt(face, level, bx, by) + 8 * c, layout.kinds[c]);
                    }
                    int encoding = 7;
                    // Takes the first tiling whose shared blocks have equal endpoints in all
                    // channels; the table runs from few tiles to many, so this is one with the
                    // fewest. Blocks outside the level never conflict, and the last tiling gives
                    // each block its own tile, so a match is certain.
                    for (int e = 0; e < 8 && encoding == 7; ++e)
                    {
                        bool consistent = true;
                        for (int c = 0; c < layout.channelCount && consistent; ++c)
                            for (int a = 0; a < 4 && consistent; ++a)
                                for (int b = a + 1; b < 4 && consistent; ++b)
                                    if (inside[a] && inside[b] && kTileOfBlock[e][a] == kTileOfBlock[e][b] &&
                                        halves[a][c].endpoint != halves[b][c].endpoint)
                                        consistent = false;
                        if (consistent)
                            encoding = e;
                    }
                    if (chunksInSymbol == 3)
                    {
                        pendingChunkEvent = events.size();
                        events.push_back({kChunkModel, 0});
                        chunksInSymbol = 0;
                    }
                    // Three chunks share a symbol, three bits each: encodings 0, 7 and 2 give 0 +
                    // 56 + 128 = 184. The event is found by index because the vector grows
                    // meanwhile. Places left over at the end of the level stay 0.
                    events[pendingChunkEvent].symbol |= uint32_t(encoding) << (3 * chunksInSymbol);
                    ++chunksInSymbol;

                    for (int c = 0; c < layout.channelCount; ++c)
                    {
                        const ChannelKind kind = layout.kinds[c];
                        const uint32_t count = uint32_t(endpoints[kind].entries.size());
                        for (int t = 0; t < kTileCount[encoding]; ++t)
                        {
                            // A tile wholly outside the level keeps the current index and so costs
                            // a delta of 0.
                            uint32_t target = endpointIndex[c];
                            for (int b = 0; b < 4; ++b)
                                if (inside[b] && kTileOfBlock[encoding][b] == t)
                                {
                                    target = endpoints[kind].IndexOf(halves[b][c].endpoint);
                                    break;
                                }
                            // The step is taken modulo the palette size, which keeps it unsigned:
                            // from index 5 to 1 among 8 entries it is (1 + 8 - 5) % 8 = 4.
                            events.push_back({kind == kColor ? kColorEndpointDelta : kAlphaEndpointDelta,
                                              (target + count - endpointIndex[c]) % count});
                            endpointIndex[c] = target;
                        }
                    }
                    // Selectors follow all of the chunk's endpoints and go block by block,
                    // channels inside; the endpoints went channel by channel.
                    for (int b = 0; b < 4; ++b)
                        for (int c = 0; c < layout.channelCount; ++c)
                        {
                            const ChannelKind kind = layout.kinds[c];
                            const uint32_t count = uint32_t(selectors[kind].entries.size());
                            // Blocks outside the level keep the index.
                            const uint32_t target = inside[b] ? selectors[kind].IndexOf(halves[b][c].selector) : selectorIndex[c];
                            events.push_back({kind == kColor ? kColorSelectorDelta : kAlphaSelectorDelta,
                                              (target + count - selectorIndex[c]) % count});
                            selectorIndex[c] = target;
                        }
                }
    }

    const bool hasColor = !endpoints[kColor].entries.empty();
    const bool hasAlpha = !endpoints[kAlpha].entries.empty();
    // 512 covers three 3-bit encodings. A kind the format lacks gets a one-symbol model that fills
    // its slot but is not written to the tables.
    ModelSet models({512, std::max<uint32_t>(1, uint32_t(endpoints[kColor].entries.size())),
                     std::max<uint32_t>(1, uint32_t(selectors[kColor].entries.size())),
                     std::max<uint32_t>(1, uint32_t(endpoints[kAlpha].entries.size())),
                     std::max<uint32_t>(1, uint32_t(selectors[kAlpha].entries.size()))});
    // All levels are counted together because they share one set of codes.
    for (const std::vector<Event>& events : levelEvents)
        models.Count(events);
    models.Build();

    CrnFileParts parts;
    parts.width = width;
    parts.height = height;
    parts.faces = faces;
    parts.format = format;
    CrnBitWriter tables;
    tables.PutModel(models.lengths[kChunkModel]);
    if (hasColor)
    {
        tables.PutModel(models.lengths[kColorEndpointDelta]);
        tables.PutModel(models.lengths[kColorSelectorDelta]);
    }
    if (hasAlpha)
    {
        tables.PutModel(models.lengths[kAlphaEndpointDelta]);
        tables.PutModel(models.lengths[kAlphaSelectorDelta]);
    }
    parts.tables = tables.Bytes();

    if (hasColor)
    {
        std::vector<Event> events;
        uint32_t previous[6] = {};
        for (uint64_t entry : endpoints[kColor].entries)
        {
            const uint32_t e = uint32_t(entry);
            // Splits the two 16-bit colors, low one first, into fields of 5, 6 and 5 bits; model 1
            // is the 6-bit alphabet.
            const uint32_t components[6] = {(e >> 11) & 31, (e >> 5) & 63, e & 31, (e >> 27) & 31, (e >> 21) & 63, (e >> 16) & 31};
            const int model[6] = {0, 1, 0, 0, 1, 0};
            for (int i = 0; i < 6; ++i)
            {
                const uint32_t mask = model[i] == 0 ? 31 : 63;
                // Differences wrap within the field's width, so 2 after 30 in five bits is (2 -
                // 30) & 31 = 4.
                events.push_back({model[i], (components[i] - previous[i]) & mask});
                previous[i] = components[i];
            }
        }
        parts.colorEndpoints = SinglePalette({32, 64}, events);
        parts.colorEndpointCount = uint32_t(endpoints[kColor].entries.size());

        events.clear();
        // Holds the previous entry's value for each texel, so a difference is taken against the
        // same texel one entry earlier.
        int linear[16] = {};
        for (uint64_t entry : selectors[kColor].entries)
            for (int j = 0; j < 8; ++j)
            {
                uint32_t delta[2];
                for (int k = 0; k < 2; ++k)
                {
                    const int texel = 2 * j + k;
                    const int value = kDXT1ToLinear[(entry >> (2 * texel)) & 3];
                    delta[k] = uint32_t(value - linear[texel]) & 3;
                    linear[texel] = value;
                }
                // Two differences share a symbol, each shifted by 3 into one of 7 places: 1 and 2
                // give 4 + 7 * 5 = 39, below the alphabet size of 49.
                events.push_back({0, (delta[0] + 3) + 7 * (delta[1] + 3)});
            }
        parts.colorSelectors = SinglePalette({49}, events);
        parts.colorSelectorCount = uint32_t(selectors[kColor].entries.size());
    }
    if (hasAlpha)
    {
        std::vector<Event> events;
        uint32_t previous[2] = {};
        for (uint64_t entry : endpoints[kAlpha].entries)
            for (int i = 0; i < 2; ++i)
            {
                // The two endpoint bytes share one model, but each is compared with its own
                // predecessor.
                const uint32_t value = uint32_t(entry >> (8 * i)) & 255;
                events.push_back({0, (value - previous[i]) & 255});
                previous[i] = value;
            }
        parts.alphaEndpoints = SinglePalette({256}, events);
        parts.alphaEndpointCount = uint32_t(endpoints[kAlpha].entries.size());

        events.clear();
        int linear[16] = {};
        for (uint64_t entry : selectors[kAlpha].entries)
            for (int j = 0; j < 8; ++j)
            {
                uint32_t delta[2];
                for (int k = 0; k < 2; ++k)
                {
                    const int texel = 2 * j + k;
                    const int value = kDXT5ToLinear[(entry >> (3 * texel)) & 7];
                    delta[k] = uint32_t(value - linear[texel]) & 7;
                    linear[texel] = value;
                }
                // The same pairing with 15 places per difference; the largest pair, 7 and 7, gives
                // 14 + 15 * 14 = 224, the last symbol of 225.
                events.push_back({0, (delta[0] + 7) + 15 * (delta[1] + 7)});
            }
        parts.alphaSelectors = SinglePalette({225}, events);
        parts.alphaSelectorCount = uint32_t(selectors[kAlpha].entries.size());
    }

    for (const std::vector<Event>& events : levelEvents)
    {
        CrnBitWriter level;
        models.Put(level, events);
        // A level without events, as with zero faces, still gets one byte.
        if (level.Bytes().empty())
            level.Put(0, 8);
        parts.levels.push_back(level.Bytes());
    }
    return AssembleCrnFile(parts);
}

// Fills blocks in the layout WriteCrnFromBlocks reads, from a pseudo-random sequence started by
// the seed.
std::vector<uint8_t> MakeTestBlocks(crnd::crn_format format, int width, int height, int faces, int levels, uint32_t seed)
{
    const FormatLayout layout = LayoutOf(format);
    std::vector<uint8_t> data(CrnBlockDataSize(format, width, height, faces, levels));
    uint32_t state = seed * 2654435761u + 1;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short cycles, so they are dropped. The 24
        // bits left are enough for the widest mask used below.
        return state >> 8;
    };
    // Small pools so palette entries repeat and neighbouring blocks often
    // share endpoints.
    uint64_t endpointPool[2][6], selectorPool[2][7];
    for (int kind = 0; kind < 2; ++kind)
    {
        for (uint64_t& e : endpointPool[kind])
            e = kind == kColor ? (uint64_t(next() & 0xFFFF) << 16 | (next() & 0xFFFF)) : (next() & 0xFFFF);
        for (uint64_t& s : selectorPool[kind])
            s = kind == kColor ? (uint64_t(next() & 0xFFFF) << 16 | (next() & 0xFFFF))
                               : ((uint64_t(next() & 0xFFFFFF) << 24) | (next() & 0xFFFFFF));
    }
    const size_t blockBytes = size_t(8 * layout.channelCount);
    uint64_t lastEndpoint[2] = {endpointPool[0][0], endpointPool[1][0]};
    for (size_t offset = 0; offset + blockBytes <= data.size(); offset += blockBytes)
        for (int c = 0; c < layout.channelCount; ++c)
        {
            const ChannelKind kind = layout.kinds[c];
            // In about one draw of three the previous endpoint of this kind is kept, which gives
            // runs that chunks can share.
            if (next() % 3 != 0)
                lastEndpoint[kind] = endpointPool[kind][next() % 6];
            const uint64_t selector = selectorPool[kind][next() % 7];
            uint8_t* half = data.data() + offset + 8 * c;
            const int endpointBytes = kind == kColor ? 4 : 2;
            // Stores the lowest byte first, the order in which ReadHalf puts the values together
            // again.
            for (int i = 0; i < endpointBytes; ++i)
                half[i] = uint8_t(lastEndpoint[kind] >> (8 * i));
            for (int i = 0; i < 8 - endpointBytes; ++i)
                half[endpointBytes + i] = uint8_t(selector >> (8 * i));
        }
    return data;
}
