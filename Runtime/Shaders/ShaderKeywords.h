#pragma once
// The process-wide registry of shader keyword names. Every distinct name gets
// a permanent index 0..127; the 31 built-ins come first at fixed indices that
// engine code switches by number.
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <string>
#include <vector>

namespace keywords
{
    enum { kMaxShaderKeywords = 128 };
    constexpr unsigned kBuiltinKeywordCount = 31;

    // Creates the registry with the built-ins; does nothing when it exists.
    void Initialize();
    // Frees every name and the registry; the next use starts over.
    void Cleanup();

    // The index of name, registered when new. With the registry full the name
    // is not registered: the error is logged once per name and 127 returned.
    int Create(const char* name);
    // "" for an index that no name has.
    const char* GetKeywordName(int index);

    // Names separated by single spaces (0x20 only); empty pieces are skipped.
    void StringToKeywordSet(const NorvoStr& text, ShaderKeywordSet& out);
    // The names of the set, sorted by byte order.
    void KeywordSetToKeywordNames(const ShaderKeywordSet& set, std::vector<std::string>& out);
    void KeywordSetToString(const ShaderKeywordSet& set, NorvoStr& out);
    // Sort a copy of the names and join it; the input stays as it is.
    void KeywordNamesToString(const std::vector<NorvoStr>& names, NorvoStr& out);
    void KeywordNamesToString(const std::vector<std::string>& names, NorvoStr& out);

    // Number of registered names.
    int GetRegisteredCount();
}

// Joins names with single spaces in the given order.
void KeywordSetToStringDontSort(const std::vector<std::string>& names, NorvoStr& out);
