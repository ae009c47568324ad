#include "Fuzz/Seeds/SeedSet.h"

#include <cstring>

namespace
{
    struct StoredFields
    {
        SeedBytes bytes;

        void Word(std::uint32_t value)
        {
            const std::uint8_t* raw = reinterpret_cast<const std::uint8_t*>(&value);
            bytes.insert(bytes.end(), raw, raw + 4);
        }
        void Float(float value)
        {
            std::uint32_t word;
            std::memcpy(&word, &value, 4);
            Word(word);
        }
        void Text(const char* text)
        {
            const size_t length = std::strlen(text);
            Word(std::uint32_t(length));
            bytes.insert(bytes.end(), text, text + length);
            while (bytes.size() % 4 != 1)  // the mode byte leads
                bytes.push_back(0);
        }
    };

    // FuzzFields of the test game, in declaration order, after the mode byte.
    // countAt replaces the count of that field by count.
    SeedBytes Fields(std::uint8_t mode, int countAt, std::uint32_t count)
    {
        StoredFields s;
        s.bytes.push_back(mode);
        auto countOf = [&](int field, std::uint32_t real) { s.Word(field == countAt ? count : real); };
        s.Word(1);  // flag, padded
        s.Word(42);  // number
        if (countAt == 0)
            s.Word(count);
        else
            s.Text("abc");
        countOf(1, 2), s.Word(1), s.Word(2);  // numbers
        countOf(2, 1), s.Float(0.5F);  // floats
        countOf(3, 1), s.Text("a");  // texts
        s.Float(1), s.Float(2), s.Float(3);  // position
        for (int i = 0; i < 16; ++i)
            s.Float(i % 5 == 0 ? 1.0F : 0.0F);  // matrix
        s.Word(0x04030201);  // tint
        s.Word(0x20);  // layers
        countOf(4, 3), s.bytes.insert(s.bytes.end(), {1, 2, 3, 0});  // raw, padded
        countOf(5, 1), s.Text("n");  // names
        return s.bytes;
    }
}

void WriteScriptFieldSeeds(SeedSet& seeds)
{
    for (std::uint8_t mode = 0; mode < 2; ++mode)
        seeds.AddValid("fields-mode" + std::to_string(mode), Fields(mode, -1, 0));
    for (int field = 0; field < 6; ++field)
    {
        seeds.AddHostile("huge-count-" + std::to_string(field), Fields(0, field, 0x7FFFFFFF));
        seeds.AddHostile("negative-count-" + std::to_string(field), Fields(0, field, 0xFFFFFFFF));
        seeds.AddHostile("swapped-huge-count-" + std::to_string(field), Fields(1, field, 0xFFFFFF7F));
    }
}
