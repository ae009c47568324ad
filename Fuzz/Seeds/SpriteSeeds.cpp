// Seeds of the stored sprite reader: quad, tight and polygon sprites in each
// reader's form, and sprites whose arrays, counts and numbers no sprite could
// draw.
#include "Fuzz/Seeds/SeedSet.h"
#include "Fuzz/Seeds/StoredFieldWriter.h"
#include <cmath>
#include <limits>
#include <vector>

namespace
{
    // Assembles stored sprites byte by byte and puts one control byte in front of each. A plain
    // struct holds the fields that vary, with defaults that describe a consistent quad; each seed
    // copies or creates one, changes a few fields and passes it to the function that writes every
    // field in the reader's order. The writer class adds the sprite's compound fields to the
    // shared base, and its calls return the writer so that they chain.
    class Writer : public fuzzseeds::StoredFieldWriter<Writer>
    {
    public:
        Writer& Floats(std::initializer_list<float> values)
        {
            for (float value : values)
                Float(value);
            return *this;
        }
        Writer& NullReference() { return Int(0).Word(0).Word(0); }
        Writer& Bool(bool value)
        {
            // Adds a single byte and no padding, so the caller must align before the next word, as
            // Stored does after the polygon flag.
            bytes.push_back(value ? 1 : 0);
            return *this;
        }
        Writer& Shorts(const std::vector<uint16_t>& values)
        {
            // The count is in elements, not bytes. Three values take 4 + 6 bytes and then 2 of
            // padding, so the next field starts on a multiple of 4.
            Word(uint32_t(values.size()));
            for (uint16_t value : values)
            {
                bytes.push_back(uint8_t(value));
                bytes.push_back(uint8_t(value >> 8));
            }
            return Align();
        }
    };

    struct SpriteFields
    {
        float rectWidth = 32.0F;
        float pixelsToUnits = 100.0F;
        bool isPolygon = false;
        uint32_t vertexCount = 4;
        // Four corners as x, y, z. A 32 pixel side at 100 pixels per unit is 0.32 units, hence
        // 0.16 to each side of the centre.
        std::vector<float> positions = {-0.16F, 0.16F, 0, 0.16F, 0.16F, 0, -0.16F, -0.16F, 0, 0.16F, -0.16F, 0};
        std::vector<uint16_t> indices = {0, 1, 2, 2, 1, 3};
        uint32_t settingsRaw = 0x40;
    };

    SeedBytes Stored(const SpriteFields& fields, std::uint8_t control)
    {
        Writer out;
        out.String("Sprite").Floats({0, 0, fields.rectWidth, 32}).Floats({0, 0}).Floats({1, 2, 3, 4});
        out.Float(fields.pixelsToUnits).Word(0).Bool(fields.isPolygon).Align();
        out.NullReference().NullReference();
        // Written as given and not derived from the positions, which lets a seed claim more
        // vertices than it stores.
        out.Word(fields.vertexCount);
        for (float value : fields.positions)
            out.Float(value);
        out.Shorts(fields.indices);
        out.Floats({0, 0, fields.rectWidth, 32}).Floats({0, 0}).Word(fields.settingsRaw).Floats({100, 16, 100, 16});
        // The control byte goes in front only now: alignment counts from the stored sprite's start.
        SeedBytes seed{control};
        seed.insert(seed.end(), out.bytes.begin(), out.bytes.end());
        return seed;
    }
}

void WriteSpriteSeeds(SeedSet& seeds)
{
    SpriteFields quad;
    seeds.AddValid("quad", Stored(quad, 0));
    seeds.AddValid("quad-swapped-flag", Stored(quad, 1));
    seeds.AddValid("quad-by-name", Stored(quad, 2));
    SpriteFields polygon;
    polygon.isPolygon = true;
    seeds.AddValid("polygon", Stored(polygon, 0));
    seeds.AddValid("polygon-by-name", Stored(polygon, 2));

    SpriteFields pastVertices = polygon;
    // Still six indices, so whole triangles, but 9 is outside the 0 to 3 that four vertices allow.
    pastVertices.indices = {0, 1, 9, 2, 1, 3};
    seeds.AddHostile("index-past-vertices", Stored(pastVertices, 0));
    seeds.AddHostile("index-past-vertices-by-name", Stored(pastVertices, 2));
    SpriteFields partial = polygon;
    // Every index is in range, but four of them make one triangle and a leftover.
    partial.indices = {0, 1, 2, 2};
    seeds.AddHostile("partial-triangle", Stored(partial, 0));
    SpriteFields huge;
    // At 12 bytes a position this claims about 25.8 GB, a product that also overflows 32 bits,
    // while 48 bytes of positions follow.
    huge.vertexCount = 0x7FFFFFFFu;
    seeds.AddHostile("vertex-count-huge", Stored(huge, 0));
    seeds.AddHostile("vertex-count-huge-by-name", Stored(huge, 2));
    SpriteFields notNumbers;
    // Reaches the seed twice, since Stored writes the width into both rectangles.
    notNumbers.rectWidth = std::numeric_limits<float>::quiet_NaN();
    notNumbers.pixelsToUnits = 0.0F;
    notNumbers.positions[0] = std::numeric_limits<float>::infinity();
    notNumbers.settingsRaw = 0xFFFFFFFFu;
    seeds.AddHostile("not-numbers", Stored(notNumbers, 0));
}
