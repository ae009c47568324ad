// Seeds of the stored material, written field by field as its reader takes
// them: a material with keywords, a tag and one value of each kind, and
// hostile ones (map and tag counts of billions over a few bytes, a keyword
// text longer than the file, a texture pointing at a random object).
#include "Fuzz/Seeds/StoredFieldWriter.h"
#include <cstring>
#include <string>

namespace
{
    class Writer : public fuzzseeds::StoredFieldWriter<Writer>
    {
    public:
        // An in-memory reference: the instance ID, then a zero path ID.
        Writer& Reference(int32_t instanceID) { return Int(instanceID).Int(0).Int(0); }
    };

    struct Shape
    {
        uint32_t tagCount = 1;
        uint32_t texEnvCount = 1;
        uint32_t floatCount = 2;
        uint32_t colorCount = 1;
        uint32_t keywordLength = 0;
        int32_t texture = 0;
    };

    SeedBytes Material(const Shape& shape)
    {
        Writer w;
        w.String("Seed material");
        w.Reference(0);
        if (shape.keywordLength != 0)
            w.Word(shape.keywordLength);
        else
            w.String("_ALPHATEST_ON _EMISSION");
        w.Word(5).Int(-1);
        w.Word(shape.tagCount);
        w.String("RenderType").String("Opaque");
        w.Word(shape.texEnvCount);
        w.String("_MainTex").Reference(shape.texture).Float(2).Float(3).Float(0.5F).Float(0);
        w.Word(shape.floatCount);
        w.String("_Glossiness").Float(0.5F);
        w.String("_Glossiness").Float(0.9F);  // the first wins
        w.Word(shape.colorCount);
        w.String("_Color").Float(1).Float(0.5F).Float(0.25F).Float(1);
        return w.bytes;
    }
}

void WriteMaterialSeeds(SeedSet& seeds)
{
    seeds.AddValid("one-of-each", Material(Shape()));
    const uint32_t billion = 0x40000000u;
    Shape tags;
    tags.tagCount = billion;
    seeds.AddHostile("tag-count-huge", Material(tags));
    Shape floats;
    floats.floatCount = billion;
    seeds.AddHostile("float-count-huge", Material(floats));
    Shape colours;
    colours.colorCount = 0xFFFFFFFFu;
    seeds.AddHostile("colour-count-minus-one", Material(colours));
    Shape keywords;
    keywords.keywordLength = 0x7FFFFFF0u;
    seeds.AddHostile("keyword-text-past-the-end", Material(keywords));
    Shape texture;
    texture.texture = 0x12345;
    seeds.AddHostile("texture-random-instance", Material(texture));
}
