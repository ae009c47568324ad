#pragma once
// Writes a stored object field by field as the streamed reader takes it:
// little-endian 32-bit words, strings as a length then bytes padded to 4.
#include "Fuzz/Seeds/SeedSet.h"
#include <cstring>
#include <string>

namespace fuzzseeds
{
    // Derived adds its format's compound fields; every call returns it, so
    // plain and compound fields chain.
    template<class Derived>
    class StoredFieldWriter
    {
    public:
        Derived& Word(uint32_t value)
        {
            for (int i = 0; i < 4; ++i)
                bytes.push_back(uint8_t(value >> (8 * i)));
            return Self();
        }
        Derived& Int(int32_t value) { return Word(uint32_t(value)); }
        Derived& Float(float value)
        {
            uint32_t word;
            std::memcpy(&word, &value, 4);
            return Word(word);
        }
        Derived& String(const std::string& text)
        {
            Word(uint32_t(text.size()));
            bytes.insert(bytes.end(), text.begin(), text.end());
            return Align();
        }
        Derived& Align()
        {
            while (bytes.size() % 4 != 0)
                bytes.push_back(0);
            return Self();
        }

        SeedBytes bytes;

    private:
        Derived& Self() { return static_cast<Derived&>(*this); }
    };
}
