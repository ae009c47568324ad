#pragma once
// The asset that lists, per shader, the variants (pass type and keyword set)
// a game draws, so they can be compiled ahead of use by drawing each once
// into an off-screen triangle. Any change makes it cold; warming it up
// again draws everything it lists.
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/Warmup/ShaderVariantSet.h"
#include <string>
#include <vector>

class Shader;

class ShaderVariantCollection : public NamedObject
{
    DECLARE_OBJECT_CLASS(ShaderVariantCollection, NamedObject, 200)
    DECLARE_OBJECT_SERIALIZE()
public:
    // The stored form of one variant: the keywords as text.
    struct StoredVariantInfo
    {
        DECLARE_SERIALIZE_NO_PPTR(VariantInfo)
        std::string keywords;
        int passType = 0;
    };
    struct StoredShaderInfo
    {
        DECLARE_SERIALIZE_NO_PPTR(ShaderInfo)
        std::vector<StoredVariantInfo> variants;
    };

    ShaderVariantCollection(MemLabelId label, ObjectCreationMode mode);
    ~ShaderVariantCollection() override;

    // Null shaders and pass types outside 0..11 are refused (false).
    bool AddVariant(Shader* shader, int passType, const ShaderKeywordSet& keywords);
    bool AddVariant(Shader* shader, int passType, const std::vector<std::string>& keywordNames);
    bool RemoveVariant(Shader* shader, int passType, const ShaderKeywordSet& keywords);
    bool RemoveVariant(Shader* shader, int passType, const std::vector<std::string>& keywordNames);
    bool ContainsVariant(Shader* shader, int passType, const ShaderKeywordSet& keywords) const;
    bool ContainsVariant(Shader* shader, int passType, const std::vector<std::string>& keywordNames) const;
    void ClearVariants();
    int GetVariantCount() const { return m_Variants.GetVariantCount(); }
    bool IsWarmedUp() const { return m_WarmedUp; }
    const ShaderVariantSet& GetVariants() const { return m_Variants; }

    // Draws every listed variant once; a warm collection does nothing.
    void WarmupShaders();
    // Every variant of every loaded shader, never a pass or program twice.
    static void WarmupAllShaders();

    void ThreadedCleanup() {}

private:
    ShaderVariantSet m_Variants;
    bool m_WarmedUp = false;
};

void RegisterClass_ShaderVariantCollection();
