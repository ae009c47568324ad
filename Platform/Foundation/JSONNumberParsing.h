#pragma once
// How every reader of JSON text in the player parses it: RapidJSON's reader
// in place, at its fast default number conversion, with each double it
// converts checked against its text.
//
// The default conversion may land a double one step from the nearest, so a
// value written with the digits that round-trip (0.1 + 0.2 as
// 0.30000000000000004) would read back as another value, and a saved balance
// or time stamp would creep at each save. It is exact while the significand
// fits below 2^53 and one exact power of ten scales it; where the text does
// not show that (more than 15 digits, or a power beyond 22 either way), the
// standard library's exact conversion reads the text again. RapidJSON's
// full-precision flag does the same job but copies every number's digits
// aside, integers too, which cost a tenth of every parse.
//
// A text the caller keeps is parsed in a copy made in the document's pool,
// so the document's strings point into that copy instead of each being
// pushed aside and copied on its own.
//
// The reader's stack comes from CheckedJSONAllocator unless the caller names
// another: memory refused while parsing throws std::bad_alloc out of these,
// for the reader to say so, and never writes through a null.
#include "Platform/Foundation/CheckedJSONAllocator.h"
#include <rapidjson/reader.h>

#include <charconv>
#include <cstddef>
#include <cstring>
#include <system_error>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace jsonnumbers
{
    // Digits of a decimal significand that fit below 2^53 whatever they are.
    const int kExactSignificandDigits = 15;
    // The powers of ten a double holds exactly: one multiply or divide by
    // one rounds once, to the nearest.
    const int kExactPowerOfTen = 22;

    inline bool IsDigit(char c)
    {
        return c >= '0' && c <= '9';
    }

    // Whether RapidJSON's default conversion of the number whose text starts
    // at text (a JSON number the reader has taken, before limit) is the
    // nearest double; end is where the text ends.
    inline bool DefaultConversionIsNearest(const char* text, const char* limit, const char*& end)
    {
        const char* at = text;
        if (at != limit && *at == '-')
            ++at;
        int significantDigits = 0;
        int fractionDigits = 0;
        bool inFraction = false;
        for (; at != limit; ++at)
        {
            const char c = *at;
            if (IsDigit(c))
            {
                if (c != '0' || significantDigits > 0)
                    ++significantDigits;
                fractionDigits += inFraction ? 1 : 0;
            }
            else if (c == '.')
                inFraction = true;
            else
                break;
        }
        int exponent = 0;
        bool exponentSmall = true;
        if (at != limit && (*at == 'e' || *at == 'E'))
        {
            ++at;
            bool negative = false;
            if (at != limit && (*at == '+' || *at == '-'))
                negative = *at++ == '-';
            for (; at != limit && IsDigit(*at); ++at)
            {
                // Past any power the default takes exactly; the digits are
                // still read to find the end.
                exponent = exponent * 10 + (*at - '0');
                if (exponent > 1000)
                {
                    exponent = 1000;
                    exponentSmall = false;
                }
            }
            exponent = negative ? -exponent : exponent;
        }
        end = at;
        const int power = exponent - fractionDigits;
        return exponentSmall && significantDigits <= kExactSignificandDigits && power >= -kExactPowerOfTen &&
               power <= kExactPowerOfTen;
    }

    // The nearest double to the number whose text starts at text, given the
    // reader's own conversion of it. NaN and the infinities (the
    // NaN-and-Inf flag's words), and numbers beyond a double's range, keep
    // the reader's value.
    __attribute__((noinline)) inline double NearestDoubleOfText(const char* text, const char* limit, double converted)
    {
        if (text == limit || !(IsDigit(*text) || (*text == '-' && text + 1 != limit && IsDigit(text[1]))))
            return converted;
        const char* end = nullptr;
        if (DefaultConversionIsNearest(text, limit, end))
            return converted;
        double nearest = 0.0;
        const std::from_chars_result read = std::from_chars(text, end, nearest);
        return read.ec == std::errc() && read.ptr == end ? nearest : converted;
    }

#if defined(__SSE2__)
    // How many of the 16 characters from text on are a number's digits,
    // points or signs before the first that is not; 16 when all are.
    inline int NumberCharactersWithin16(const char* text)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
        // '0'..'9' moved to the bottom of the signed range: one compare.
        const __m128i digits = _mm_cmplt_epi8(_mm_sub_epi8(bytes, _mm_set1_epi8('0' - 128)), _mm_set1_epi8(-128 + 10));
        const __m128i marks = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('.')),
                                           _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-')));
        const unsigned inNumber = unsigned(_mm_movemask_epi8(_mm_or_si128(digits, marks)));
        return __builtin_ctz(~inNumber | 0x10000u);
    }
#endif

    // The same, most numbers decided at a glance: a number of fewer than 16
    // characters with no exponent has at most 14 digits and 13 decimals.
    inline double NearestDouble(const char* text, const char* limit, double converted)
    {
#if defined(__SSE2__)
        if (limit - text >= 16)
        {
            const int length = NumberCharactersWithin16(text);
            if (length < 16 && text[length] != 'e' && text[length] != 'E')
                return converted;
        }
#endif
        return NearestDoubleOfText(text, limit, converted);
    }

    // Forwards every event to the handler, a double as the nearest one to
    // its text. The reader works on a copy of the stream while it reads a
    // value (the in-place stream's copyOptimization), so while Double runs
    // the stream itself still points at the number's first character.
    template<class Handler>
    struct NearestDoubleHandler
    {
        typedef char Ch;
        Handler& handler;
        const rapidjson::InsituStringStream& stream;
        // Where the text ends, for the glance past a number.
        const char* limit;

        bool Null() { return handler.Null(); }
        bool Bool(bool b) { return handler.Bool(b); }
        bool Int(int i) { return handler.Int(i); }
        bool Uint(unsigned i) { return handler.Uint(i); }
        bool Int64(int64_t i) { return handler.Int64(i); }
        bool Uint64(uint64_t i) { return handler.Uint64(i); }
        bool Double(double d) { return handler.Double(NearestDouble(stream.src_, limit, d)); }
        bool RawNumber(const Ch* text, rapidjson::SizeType length, bool copy)
        {
            return handler.RawNumber(text, length, copy);
        }
        bool String(const Ch* text, rapidjson::SizeType length, bool copy)
        {
            return handler.String(text, length, copy);
        }
        bool Key(const Ch* text, rapidjson::SizeType length, bool copy) { return handler.Key(text, length, copy); }
        bool StartObject() { return handler.StartObject(); }
        bool EndObject(rapidjson::SizeType count) { return handler.EndObject(count); }
        bool StartArray() { return handler.StartArray(); }
        bool EndArray(rapidjson::SizeType count) { return handler.EndArray(count); }
    };

    static_assert(rapidjson::StreamTraits<rapidjson::InsituStringStream>::copyOptimization == 1,
                  "the handler finds a number's text at the stream");

    // The byte-order mark's bytes at the start of a text, skipped as
    // RapidJSON's own parse of a text of known length skips them.
    inline size_t ByteOrderMarkLength(const char* text, size_t length)
    {
        size_t skipped = 0;
        for (unsigned char mark : {0xEFu, 0xBBu, 0xBFu})
            if (skipped < length && (unsigned char)text[skipped] == mark)
                ++skipped;
        return skipped;
    }
}

// Parses a null-terminated text of that length in place into a SAX handler
// (a document's handler too), every double the nearest to its text: its
// strings are unescaped over it, and a document keeps pointing into it.
template<unsigned kFlags, class StackAllocator = CheckedJSONAllocator, class Handler>
rapidjson::ParseResult ParseJSONTextInsitu(char* text, size_t length, Handler& handler,
                                           StackAllocator* stackAllocator = nullptr)
{
    static_assert((kFlags & (rapidjson::kParseFullPrecisionFlag | rapidjson::kParseNumbersAsStringsFlag)) == 0,
                  "doubles are made exact here, from the default conversion");
    rapidjson::InsituStringStream stream(text);
    jsonnumbers::NearestDoubleHandler<Handler> nearest{handler, stream, text + length};
    rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, StackAllocator> reader(stackAllocator);
    return reader.template Parse<kFlags | rapidjson::kParseInsituFlag>(stream, nearest);
}

// The same over a copy of length bytes of text made in the allocator (a
// document's pool, so the copy lives as long as the document). A byte-order
// mark is skipped as RapidJSON's own parse of a text of known length skips
// it, and an error's offset counts from the text's first byte.
template<unsigned kFlags, class Allocator, class StackAllocator = CheckedJSONAllocator, class Handler>
rapidjson::ParseResult ParseJSONTextCopy(const char* text, size_t length, Allocator& allocator, Handler& handler,
                                         StackAllocator* stackAllocator = nullptr)
{
    const size_t skipped = jsonnumbers::ByteOrderMarkLength(text, length);
    const size_t kept = length - skipped;
    char* copy = static_cast<char*>(allocator.Malloc(kept + 1));
    std::memcpy(copy, text + skipped, kept);
    copy[kept] = '\0';
    rapidjson::ParseResult result = ParseJSONTextInsitu<kFlags>(copy, kept, handler, stackAllocator);
    if (result.IsError())
        result.Set(result.Code(), result.Offset() + skipped);
    return result;
}

// Parses the text into a document, as the document's own Parse (in a copy)
// or ParseInsitu (over the text) do; the result is returned, not kept by
// the document, which keeps its value when the text does not parse.
template<unsigned kFlags, class Document, class StackAllocator = CheckedJSONAllocator>
rapidjson::ParseResult ParseJSONDocument(Document& document, const char* text, size_t length, bool inSitu = false,
                                         StackAllocator* stackAllocator = nullptr)
{
    rapidjson::ParseResult result;
    auto generate = [&](Document& target) {
        result = inSitu ? ParseJSONTextInsitu<kFlags>(const_cast<char*>(text), length, target, stackAllocator)
                        : ParseJSONTextCopy<kFlags>(text, length, target.GetAllocator(), target, stackAllocator);
        return !result.IsError();
    };
    document.Populate(generate);
    return result;
}
