#pragma once
// Text helpers of the OpenGL back ends.
#include <string>

// endsWithIndex (when given) is set when the name has at least 4
// characters and ends with "[0]"; true when arraySize is above 1 or the
// name so ends.
bool IsShaderParameterArray(const char* name, unsigned length, int arraySize, bool* endsWithIndex = nullptr);

namespace glsl
{
    // The bodies of every "#ifdef <define>" block of source, back to back.
    // remainder (when given) is replaced by source without those blocks,
    // each taken out with the character after its "#endif". A block whose
    // "#endif" is missing ends the search unextracted.
    std::string ExtractDefineBlock(const std::string& define, const std::string& source, std::string* remainder);
}
