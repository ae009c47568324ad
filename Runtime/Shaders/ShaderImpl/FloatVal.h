#pragma once
// A render-state value: a literal, or the name of a float property whose
// value is read at use time (the literal is then unused).
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"

class ShaderPropertySheet;

namespace Prismal
{
    struct FloatVal
    {
        float val = 0.0F;
        FastPropertyName name; // -1: the value itself

        FloatVal() = default;
        explicit FloatVal(float value) : val(value) {}
        FloatVal(float value, FastPropertyName property) : val(value), name(property) {}
        static FloatVal Literal(float value) { return FloatVal(value); }
        static FloatVal Named(int nameIndex)
        {
            FloatVal v;
            v.name.index = nameIndex;
            return v;
        }
        bool IsConstant() const { return name.index == -1; }
        // Defined with the run-time states (norvo_shaders).
        float Read(const ShaderPropertySheet* props, const ShaderPropertySheet* globalProps) const;
    };
}
