/*
 * Recognizes array parameters by size or name, and cuts the blocks of one define out of shader
 * text. The extraction is plain text scanning: it looks for the opening line, counts nested
 * conditionals to find the closing one, and copies body and surroundings to separate strings. No
 * condition is evaluated.
 */
#include "Runtime/GfxDevice/GLSLUtilities.h"
#include <algorithm>
#include <cstring>

bool IsShaderParameterArray(const char* name, unsigned length, int arraySize, bool* endsWithIndex)
{
    // The shortest name that passes is one character plus the suffix, as in "a[0]"; a bare "[0]"
    // does not.
    const bool endsWith = name != nullptr && length >= 4 && memcmp(name + length - 3, "[0]", 3) == 0;
    if (endsWithIndex != nullptr)
        *endsWithIndex = endsWith;
    return arraySize > 1 || endsWith;
}

namespace glsl
{
    namespace
    {
        bool IsBlockSpace(char c)
        {
            return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
        }

        // Position of the "#endif" that closes a block whose body starts at
        // bodyStart, or npos when the block is never closed.
        size_t FindMatchingEndif(const std::string& source, size_t bodyStart)
        {
            int depth = 1;
            for (size_t pos = source.find('#', bodyStart); pos != std::string::npos; pos = source.find('#', pos + 1))
            {
                // Three characters are enough to match #if, #ifdef and #ifndef alike. #else and
                // #elif leave the depth alone and stay in the body.
                if (source.compare(pos, 3, "#if") == 0)
                    ++depth;
                else if (source.compare(pos, 6, "#endif") == 0 && --depth == 0)
                    return pos;
            }
            return std::string::npos;
        }
    }

    std::string ExtractDefineBlock(const std::string& define, const std::string& source, std::string* remainder)
    {
        std::string result;
        if (remainder != nullptr)
            remainder->clear();

        const std::string opening = "#ifdef " + define;
        // Everything before kept has been either copied to remainder or cut out.
        size_t kept = 0;
        size_t searchFrom = 0;
        for (;;)
        {
            const size_t blockStart = source.find(opening, searchFrom);
            if (blockStart == std::string::npos)
                break;
            const size_t bodyStart = blockStart + opening.size();
            // A longer name with the same prefix opens no block of ours.
            if (bodyStart >= source.size() || !IsBlockSpace(source[bodyStart]))
            {
                searchFrom = blockStart + 1;
                continue;
            }
            const size_t endif = FindMatchingEndif(source, bodyStart);
            // kept is unchanged here, so the unclosed block reaches remainder with the tail.
            if (endif == std::string::npos)
                break;

            result.append(source, bodyStart, endif - bodyStart);
            if (remainder != nullptr)
                remainder->append(source, kept, blockStart - kept);
            // Six characters of "#endif" plus the one after it, limited for a source that ends
            // right there.
            kept = std::min(endif + 7, source.size());
            searchFrom = kept;
        }
        if (remainder != nullptr && kept < source.size())
            remainder->append(source, kept, std::string::npos);
        return result;
    }
}
