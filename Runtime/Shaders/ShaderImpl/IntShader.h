#pragma once
// The run-time form of one parsed shader: its sub-shaders (most preferred
// first, fallback copies after), the sub-shader chosen per rendering path,
// its queue and LOD cap, and the property names its render states read.
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class Shader;
class ShaderPropertySheet;
class ShaderErrors;
template<class T> class PPtr;
struct MemLabelId;

namespace Prismal
{
    class SubShader;
    class IntShader;
    struct ParserShader;

    // The shader asset's name lookup: the run-time shader of the named
    // shader, `found` false when no shader has the name. The context is the
    // caller's (the asset passes its dependency list through it).
    typedef IntShader* (*FindPrismalShaderFunc)(const std::string& name, bool& found, void* context);

    class IntShader
    {
    public:
        enum { kRenderPathCount = 5, kDefaultRenderQueue = 2000 };

        IntShader();
        ~IntShader();
        IntShader(const IntShader&) = delete;
        IntShader& operator=(const IntShader&) = delete;

        static IntShader* CreateForTests();
        // Built with the shader asset (ShaderParser.cpp): never null. Shaders
        // found by name are appended to dependencies unless baked.
        static IntShader* CreateFromParsedShader(const ParserShader& tree, std::vector<PPtr<Shader> >& dependencies, bool baked,
                                                 ShaderErrors& errors, Shader* shader);
        // Takes ownership.
        void AddSubShader(SubShader* subShader) { m_SubShaders.push_back(subShader); }
        void AddSubShaderForTests(SubShader* subShader) { AddSubShader(subShader); }

        // Appends copies of the fallback's sub-shaders; missing fallbacks print
        // a line. Without a lookup every name is missing.
        void ResolveFallback(FindPrismalShaderFunc find, void* context);
        void LinkShader(FindPrismalShaderFunc find, void* context);
        // Drops sub-shaders (and passes of them) the device cannot run. The
        // summary below (active and per-path sub-shaders, queue, flags) still
        // counts the old list: PostLoad recomputes it.
        void RemoveUnsupportedSubShaders();
        void PostLoad();
        void SetMaximumShaderLOD(int lod);

        int GetTag(int tag, bool activeSubShaderOnly) const;
        const std::string* GetDependency(const std::string& name) const;
        int GetRenderQueue(int subShaderIndex) const;
        int GetRenderQueue() const { return m_RenderQueue; }
        ShaderPropertySheet* CreatePropertySheet(const MemLabelId& label) const;
        void CreateStateBlocksForKey(uint32_t key, const ShaderPropertySheet* props, const ShaderPropertySheet* globalProps);

        int GetSubShaderCount() const { return (int)m_SubShaders.size(); }
        SubShader& GetSubShader(int index) const { return *m_SubShaders[index]; }
        // -1 for a path no sub-shader serves, or no path.
        int GetSubShaderIndexForPath(int path) const
        {
            return path >= 0 && path < kRenderPathCount ? m_SubShaderForPath[path] : -1;
        }
        int GetActiveSubShaderIndex() const { return m_ActiveSubShader; }
        // Null without sub-shaders.
        SubShader* GetActiveSubShader() const
        {
            return m_ActiveSubShader >= 0 && m_ActiveSubShader < (int)m_SubShaders.size()
                       ? m_SubShaders[m_ActiveSubShader]
                       : nullptr;
        }
        int GetMaximumShaderLOD() const { return m_MaximumLOD; }
        bool GetIgnoreProjector() const { return m_IgnoreProjector; }
        int GetDisableBatching() const { return m_DisableBatching; }
        bool GetLit() const { return m_Lit; }
        const dynamic_array<FastPropertyName>& GetStatePropertyNames() const { return m_StatePropertyNames; }
        // Takes one reference on the sheet.
        void SetDefaultProperties(ShaderPropertySheet* sheet);
        const ShaderPropertySheet* GetDefaultProperties() const { return m_DefaultProperties; }
        void SetFallbackName(const std::string& name) { m_FallbackName = name; }
        void SetCustomEditorName(const std::string& name) { m_CustomEditorName = name; }
        const std::string& GetCustomEditorName() const { return m_CustomEditorName; }
        void ReserveSubShaders(size_t count) { m_SubShaders.reserve(count); }
        const std::string& GetFallbackName() const { return m_FallbackName; }
        void AddDependency(const std::string& name, const std::string& shaderName) { m_Dependencies.emplace_back(name, shaderName); }

    private:
        dynamic_array<SubShader*> m_SubShaders;
        int32_t m_SubShaderForPath[kRenderPathCount];
        int32_t m_ActiveSubShader = 0;
        int32_t m_RenderQueue = kDefaultRenderQueue;
        int32_t m_MaximumLOD = -1;
        bool m_IgnoreProjector = false;
        int32_t m_DisableBatching = 0;
        bool m_Lit = false;
        dynamic_array<FastPropertyName> m_StatePropertyNames;
        ShaderPropertySheet* m_DefaultProperties = nullptr;
        std::string m_CustomEditorName;
        std::string m_FallbackName;
        std::vector<std::pair<std::string, std::string>> m_Dependencies;
    };
}
