/*
 * Stores shader variants per shader instance ID, each list sorted and free of duplicates. Adding
 * and removing keep that order by working at the position lower_bound finds, loading restores it,
 * and lookups rely on it for binary search. Keyword names from callers become sets through
 * ScriptingKeywordNamesToMask.
 */
#include "Runtime/Shaders/Warmup/ShaderVariantSet.h"

#include "Runtime/Shaders/ShaderKeywords.h"
#include <algorithm>

bool VariantInfo::operator<(const VariantInfo& other) const
{
    // Pass type decides first; for equal pass types the keyword words are compared from the
    // highest down, as one large number would be. Sorting, inserting and searching must all use
    // this one order.
    if (passType != other.passType)
        return passType < other.passType;
    for (int word = ShaderKeywordSet::kWordCount - 1; word >= 0; --word)
        if (keywords.GetWord(word) != other.keywords.GetWord(word))
            return keywords.GetWord(word) < other.keywords.GetWord(word);
    return false;
}

namespace
{
    VariantInfo MakeVariant(int passType, const ShaderKeywordSet& keywords)
    {
        VariantInfo variant;
        variant.passType = passType;
        variant.keywords = keywords;
        return variant;
    }
}

bool ShaderVariantSet::AddVariant(int shaderInstanceID, int passType, const ShaderKeywordSet& keywords)
{
    // Checked before the map is indexed, since indexing would create an empty entry for a refused
    // call.
    if (shaderInstanceID == 0 || !IsValidPassType(passType))
        return false;
    std::vector<VariantInfo>& variants = m_Shaders[shaderInstanceID].variants;
    const VariantInfo variant = MakeVariant(passType, keywords);
    // One search serves both steps: with pass types 0, 4, 8 and equal keywords, 6 lands on 8,
    // which is not equal, so it is inserted before it.
    auto position = std::lower_bound(variants.begin(), variants.end(), variant);
    if (position != variants.end() && *position == variant)
        return false;
    variants.insert(position, variant);
    return true;
}

bool ShaderVariantSet::RemoveVariant(int shaderInstanceID, int passType, const ShaderKeywordSet& keywords)
{
    if (shaderInstanceID == 0 || !IsValidPassType(passType))
        return false;
    auto shader = m_Shaders.find(shaderInstanceID);
    if (shader == m_Shaders.end())
        return false;
    std::vector<VariantInfo>& variants = shader->second.variants;
    const VariantInfo variant = MakeVariant(passType, keywords);
    auto position = std::lower_bound(variants.begin(), variants.end(), variant);
    if (position == variants.end() || !(*position == variant))
        return false;
    variants.erase(position); // an emptied entry stays listed
    return true;
}

bool ShaderVariantSet::ContainsVariant(int shaderInstanceID, int passType, const ShaderKeywordSet& keywords) const
{
    if (shaderInstanceID == 0 || !IsValidPassType(passType))
        return false;
    auto shader = m_Shaders.find(shaderInstanceID);
    if (shader == m_Shaders.end())
        return false;
    return std::binary_search(shader->second.variants.begin(), shader->second.variants.end(), MakeVariant(passType, keywords));
}

int ShaderVariantSet::GetVariantCount() const
{
    int count = 0;
    for (const auto& shader : m_Shaders)
        count += (int)shader.second.variants.size();
    return count;
}

void ShaderVariantSet::SetLoadedVariants(int shaderInstanceID, std::vector<VariantInfo> variants)
{
    // Equal neighbours also fail the strict test, so 4, 4, 8 with equal keywords takes the sorting
    // path, where unique removes the repeat. unique drops adjacent repeats only, hence the sort
    // before it.
    bool strictlySorted = true;
    for (size_t i = 1; i < variants.size() && strictlySorted; ++i)
        strictlySorted = variants[i - 1] < variants[i];
    if (!strictlySorted)
    {
        std::sort(variants.begin(), variants.end());
        variants.erase(std::unique(variants.begin(), variants.end()), variants.end());
    }
    m_Shaders[shaderInstanceID].variants = std::move(variants);
}

ShaderKeywordSet ScriptingKeywordNamesToMask(const std::vector<std::string>& names)
{
    ShaderKeywordSet set;
    for (const std::string& name : names)
    {
        // Trims blanks at both ends: in " \tWARMUP_A\t " first is 2 and last is 9, so 8 characters
        // are kept. An empty or all-blank name gives npos and is skipped.
        const size_t first = name.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        const size_t last = name.find_last_not_of(" \t");
        set.Enable(keywords::Create(name.substr(first, last - first + 1).c_str()));
    }
    return set;
}
