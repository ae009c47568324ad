// Seeds of the small targets: codec blocks, preferences files, command
// lines and reply header blocks.
#include "Fuzz/Seeds/SeedSet.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/testing/TestArchiveBuilder.h"
#include <string>

namespace
{
    // The compressed-block target's four leading bytes.
    SeedBytes BlockInput(bool lzma, std::uint32_t decodedSize, const SeedBytes& stored)
    {
        // Byte 0 picks the codec, 1 for LZMA and 0 for LZ4. The decoded size follows in three
        // bytes, low byte first: 20000 is 0x4E20 and goes out as 20 4E 00. Bits above the 24th are
        // dropped, so a size must not exceed 0xFFFFFF.
        SeedBytes out{std::uint8_t(lzma ? 1 : 0), std::uint8_t(decodedSize), std::uint8_t(decodedSize >> 8),
                      std::uint8_t(decodedSize >> 16)};
        out.insert(out.end(), stored.begin(), stored.end());
        return out;
    }

    SeedBytes Text(const std::string& text)
    {
        return SeedBytes(text.begin(), text.end());
    }

    std::string Repeat(const std::string& piece, int count)
    {
        std::string text;
        // One reservation covers the whole result, which matters at 100000 repeats. The count must
        // not be negative, as the cast to size_t would turn it into an enormous reservation.
        text.reserve(piece.size() * size_t(count));
        for (int i = 0; i < count; ++i)
            text += piece;
        return text;
    }
}

void WriteCompressedBlockSeeds(SeedSet& seeds)
{
    const TestArchive::Bytes pattern = TestArchive::PatternBytes(20000, 7);
    const TestArchive::Bytes random = TestArchive::RandomBytes(3000, 8);
    // The sizes are those of the unpacked buffers, so each valid block declares the length of the
    // data it was encoded from.
    const std::uint32_t patternSize = std::uint32_t(pattern.size()), randomSize = std::uint32_t(random.size());
    seeds.AddValid("lz4-pattern", BlockInput(false, patternSize, TestArchive::EncodeLz4(pattern.data(), pattern.size())));
    seeds.AddValid("lz4hc-pattern", BlockInput(false, patternSize, TestArchive::EncodeLz4(pattern.data(), pattern.size(), true)));
    seeds.AddValid("lz4-random", BlockInput(false, randomSize, TestArchive::EncodeLz4(random.data(), random.size())));
    seeds.AddValid("lzma-pattern", BlockInput(true, patternSize, TestArchive::EncodeLzma(pattern.data(), pattern.size())));
    seeds.AddValid("lzma-random", BlockInput(true, randomSize, TestArchive::EncodeLzma(random.data(), random.size(), 1u << 16)));

    // A match reaching before the first byte, and one of length 0xFFFF... in
    // extension bytes.
    seeds.AddHostile("lz4-offset-before-start", BlockInput(false, 64, SeedBytes{0x1F, 'a', 0xFF, 0xFF, 0xFF}));
    // The token 0x1F means one literal and a match length of 15 that continues in extension bytes;
    // the offset 01 00 points one byte back, at the literal. The 300 bytes of 0xFF add 300 * 255 =
    // 76500 to the length, far past the 4096 declared, and no smaller byte ends the run.
    SeedBytes longRun{0x1F, 'a', 0x01, 0x00};
    longRun.insert(longRun.end(), 300, 0xFF);
    seeds.AddHostile("lz4-length-runs-past-output", BlockInput(false, 4096, longRun));
    // The block holds a single literal, yet declares the largest size the three size bytes can
    // carry.
    seeds.AddHostile("lz4-decoded-size-0xFFFFFF", BlockInput(false, 0xFFFFFF, SeedBytes{0x10, 'a'}));
    // LZMA properties: lc/lp/pb byte and a 4-byte dictionary size.
    SeedBytes dictionary{0x5D, 0xFF, 0xFF, 0xFF, 0xFF};
    dictionary.insert(dictionary.end(), 64, 0);
    seeds.AddHostile("lzma-dictionary-0xFFFFFFFF", BlockInput(true, 4096, dictionary));
    // The properties byte packs its three values as (pb * 5 + lp) * 9 + lc, which reaches 224 at
    // most, so 0xFF is out of range; 0x5D in the other seeds is 93, or lc 3, lp 0, pb 2. The
    // dictionary size here is an ordinary 65536, leaving the first byte as the bad one.
    seeds.AddHostile("lzma-properties-invalid", BlockInput(true, 4096, SeedBytes{0xFF, 0, 0, 1, 0, 0, 0, 0}));
    seeds.AddHostile("lzma-properties-cut", BlockInput(true, 16, SeedBytes{0x5D, 0}));
}

void WritePreferencesSeeds(SeedSet& seeds)
{
    // The value of "big" is 2 to the 33rd, so it does not fit a 32-bit integer. NaN is not
    // standard JSON but counts as valid input here.
    seeds.AddValid("typed-values", Text("{\"name\":\"Ada\",\"level\":12,\"big\":8589934592,\"volume\":0.75,"
                                        "\"muted\":false,\"nested\":{\"a\":[1,2]},\"nan\":NaN}"));
    seeds.AddValid("empty-object", Text("{}"));
    // The doubled backslashes leave the escapes in the text for the parser to decode. The last two
    // form a surrogate pair, which stands for one character.
    seeds.AddValid("escapes", Text("{\"k\\u00e9y\":\"line\\nbreak \\ud83d\\ude00\",\"\":\"\"}"));
    seeds.AddHostile("nesting-100000-arrays", Text(Repeat("[", 100000)));
    seeds.AddHostile("nesting-100000-in-value", Text("{\"deep\":" + Repeat("{\"a\":", 100000)));
    // Unlike the two seeds above, this one closes every level, so a parser that gets down all
    // 100000 arrays also has to come back up.
    seeds.AddHostile("nesting-100000-closed", Text("{\"deep\":" + Repeat("[", 100000) + Repeat("]", 100000) + "}"));
    seeds.AddHostile("number-exponent-huge", Text("{\"a\":1e999999999,\"b\":-1e-999999999,\"c\":99999999999999999999999}"));
    seeds.AddHostile("string-unterminated", Text("{\"a\":\"" + Repeat("x", 1000)));
    seeds.AddHostile("surrogate-alone", Text("{\"a\":\"\\ud800\",\"b\":\"\\udc00x\"}"));
    // Spelled out byte by byte because a string built from a literal stops at the first zero: Text
    // would keep the 6 bytes before it and lose the other 8.
    seeds.AddHostile("nul-inside", SeedBytes{'{', '"', 'a', '"', ':', '1', 0, ',', '"', 'b', '"', ':', '2', '}'});
}

void WriteCommandLineSeeds(SeedSet& seeds)
{
    auto line = [](std::initializer_list<const char*> words) {
        SeedBytes out;
        for (const char* word : words)
        {
            // The length leaves out the word's terminator, and the push below adds it back as the
            // separator. The words "-" and "--" become 2D 00 2D 2D 00.
            out.insert(out.end(), word, word + std::char_traits<char>::length(word));
            out.push_back(0);
        }
        return out;
    };
    seeds.AddValid("player-options", line({"norvo-player", "-batchmode", "-logFile", "log.txt", "-screen-width", "640"}));
    seeds.AddValid("stack-trace-type", line({"norvo-player", "-stackTraceLogType", "Full", "-stackTraceLogType", "None"}));
    seeds.AddHostile("lone-dashes", line({"-", "-", "--", "-logFile"}));
    // Parentheses matter: this is 64 zero bytes, read as 64 empty words, while braces would give a
    // list of two bytes.
    seeds.AddHostile("empty-words", SeedBytes(64, 0));
}

void WriteHttpHeaderLinesSeeds(SeedSet& seeds)
{
    seeds.AddValid("plain-reply", Text("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 5\r\n\r\n"));
    // Two header blocks follow each other, and they frame the body differently: length 0 in the
    // redirect, chunked in the reply after it.
    seeds.AddValid("chunked-after-redirect",
                   Text("HTTP/1.1 302 Found\r\nLocation: /x\r\nContent-Length: 0\r\n\r\nHTTP/1.1 200 OK\r\n"
                        "transfer-encoding: chunked\r\n\r\n"));
    seeds.AddHostile("transfer-coding-gzip", Text("HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\n\r\n"));
    // Lines that begin with a space or tab continue the field above, so the value unfolds from
    // "identity" to a list that also names gzip and br.
    seeds.AddHostile("folded-encoding",
                     Text("HTTP/1.1 200 OK\r\nContent-Encoding: identity\r\n gzip\r\n\t, br\r\n\r\n"));
    seeds.AddHostile("lower-case-huge-length",
                     Text("HTTP/1.1 200 OK\r\ncontent-length: 99999999999999999999999\r\n\r\n"));
    seeds.AddHostile("folds-without-field", Text(" leading fold\r\n\t\r\n" + Repeat(" x", 5000) + "\r\n"));
    seeds.AddHostile("codings-of-empty-tokens", Text("Transfer-Encoding: ,;, ;q=1,,chunked;,\r\n"));
    // The last block has no status line: it holds trailers, and its Content-Length of 99 disagrees
    // with the chunked coding announced before it.
    seeds.AddValid("chunked-with-trailers", Text("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nTransfer-Encoding: "
                                                 "chunked\r\n\r\nContent-Length: 99\r\nX-Sum: 1\r\n \tfolded\r\n\r\n"));
    seeds.AddHostile("trailer-flood", Text("HTTP/1.1 200 OK\r\n\r\n" + Repeat("X-T: t\r\n", 1200)));
    seeds.AddHostile("blank-before-colon", Text("HTTP/1.1 200 OK\r\nTransfer-Encoding : gzip, chunked\r\n\r\n"));
    // Both values come to 2 to the 30th if the plus sign or the blank is skipped, so a lenient
    // number parser would accept a length that is not plain digits.
    seeds.AddHostile("signed-and-split-lengths",
                     Text("HTTP/1.1 200 OK\r\nContent-Length: +1073741824\r\nContent-Length: 1 073741824\r\n\r\n"));
}
