// Seeds of the stored compute shader, written field by field as its reader
// takes them: a shader with two kernels and a constant buffer, and hostile
// ones (a negative or huge constant-buffer size, parameters whose offsets
// lie outside their buffer, more resources than a kernel's tables hold,
// counts of billions over a few bytes).
#include "Fuzz/Seeds/StoredFieldWriter.h"
#include <string>
#include <vector>

namespace
{
    class Writer : public fuzzseeds::StoredFieldWriter<Writer>
    {
    public:
        // name, generatedName, bindPoint, counter (bindpoint, offset)
        Writer& Resource(const std::string& name, int32_t bindPoint)
        {
            return String(name).String(name + "_g").Int(bindPoint).Int(-1).Int(0);
        }
    };

    struct Shape
    {
        int32_t cbSize = 32;
        int32_t paramOffset = 16;
        uint32_t textureCount = 1;
        uint32_t kernelCount = 2;
    };

    SeedBytes Shader(const Shape& shape)
    {
        Writer w;
        w.String("Kernels").Word(1);  // one variant
        w.Int(4).Int(0);              // the Null renderer, any level
        w.Word(shape.kernelCount);
        for (uint32_t k = 0; k < shape.kernelCount; ++k)
        {
            w.String("Kernel" + std::to_string(k));
            w.Word(1).Resource("CB0", 0);
            w.Word(shape.textureCount);
            for (uint32_t t = 0; t < shape.textureCount; ++t)
                w.Resource("_Tex" + std::to_string(t), int32_t(t));
            w.Word(1).Int(7).Int(3);       // a built-in sampler
            w.Word(1).Resource("_In", 0);
            w.Word(1).Resource("_Out", 1);
            w.String("#version 430\nvoid main() {}\n");  // code
        }
        w.Word(1);  // one constant buffer
        w.String("CB0").Int(shape.cbSize).Word(2);
        w.String("_Value").Int(0).Int(shape.paramOffset).Int(0).Int(1).Int(4);
        w.String("_First").Int(0).Int(0).Int(0).Int(1).Int(1);
        w.bytes.push_back(1);  // resources resolved
        w.Align();
        return w.bytes;
    }
}

void WriteComputeShaderSeeds(SeedSet& seeds)
{
    seeds.AddValid("two-kernels", Shader(Shape()));
    Shape negative;
    negative.cbSize = -64;
    seeds.AddHostile("constant-buffer-size-negative", Shader(negative));
    Shape huge;
    huge.cbSize = 0x7FFFFFFF;
    seeds.AddHostile("constant-buffer-size-2g", Shader(huge));
    Shape outside;
    outside.paramOffset = -8;
    seeds.AddHostile("parameter-offset-negative", Shader(outside));
    outside.paramOffset = 0x7FFFFFF0;
    seeds.AddHostile("parameter-offset-past-buffer", Shader(outside));
    Shape many;
    many.textureCount = 40;
    seeds.AddHostile("textures-past-the-tables", Shader(many));
    SeedBytes counted = Shader(Shape());
    // After the name (12 bytes), the variant count, renderer and level: the
    // kernel count, here claiming a billion.
    const uint32_t billion = 0x40000000u;
    for (int i = 0; i < 4; ++i)
        counted[24 + i] = uint8_t(billion >> (8 * i));
    seeds.AddHostile("kernel-count-huge", counted);
}
