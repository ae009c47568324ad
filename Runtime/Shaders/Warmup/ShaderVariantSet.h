#pragma once
// The variants a shader variant collection lists: per shader (by instance
// ID) a sorted set of (pass type, keyword set). Lookups are binary searches,
// so loaded sets are sorted and de-duplicated when a writer left them out of
// order.
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct VariantInfo
{
    ShaderKeywordSet keywords;
    int32_t passType = 0;

    // Pass type first, then the keyword words from the highest down.
    bool operator<(const VariantInfo& other) const;
    bool operator==(const VariantInfo& other) const { return passType == other.passType && keywords == other.keywords; }
};

struct ShaderVariantInfo
{
    std::vector<VariantInfo> variants; // sorted, unique
};

class ShaderVariantSet
{
public:
    enum { kMaxPassType = 11 };
    static bool IsValidPassType(int passType) { return passType >= 0 && passType <= kMaxPassType; }

    // Null shaders (instance ID 0) and pass types outside 0..11 are refused.
    bool AddVariant(int shaderInstanceID, int passType, const ShaderKeywordSet& keywords);
    bool RemoveVariant(int shaderInstanceID, int passType, const ShaderKeywordSet& keywords);
    bool ContainsVariant(int shaderInstanceID, int passType, const ShaderKeywordSet& keywords) const;
    void Clear() { m_Shaders.clear(); }
    int GetVariantCount() const;
    bool IsEmpty() const { return m_Shaders.empty(); }

    // A set as read from a file; restored to sorted unique order when it is not.
    void SetLoadedVariants(int shaderInstanceID, std::vector<VariantInfo> variants);

    const std::map<int, ShaderVariantInfo>& GetShaders() const { return m_Shaders; }

private:
    std::map<int, ShaderVariantInfo> m_Shaders;
};

// A script's keyword names as a set: names are trimmed of blanks and tabs, empty ones skipped.
ShaderKeywordSet ScriptingKeywordNamesToMask(const std::vector<std::string>& names);
