#pragma once
// One complete way of drawing a shader: its passes, tags and LOD, and what
// they add up to (paths served, shadow casting, queue).
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Shader;
class ShaderErrors;
template<class T> class PPtr;

namespace Prismal
{
    class Pass;
    struct ParserSubShader;

    class SubShader
    {
    public:
        SubShader();
        ~SubShader();
        SubShader(const SubShader&) = delete;
        SubShader& operator=(const SubShader&) = delete;

        // Shares the other's passes; the summary is recomputed by PostLoad.
        static SubShader* CreateFromSubShader(const SubShader& other);
        static SubShader* CreateForTests();
        void AddPassForTests(Pass* pass) { AddPass(pass); }
        // Built with the shader asset (ShaderParser.cpp); null when a use
        // pass found nothing.
        static SubShader* CreateFromParsedSubShader(const ParserSubShader& parsed, std::vector<PPtr<Shader> >& dependencies,
                                                    bool baked, ShaderErrors& errors, Shader* shader);
        // Takes a reference of its own on the pass.
        void AddPass(Pass* pass);

        void FindNamedPasses(const std::string& name, dynamic_array<Pass*>& out) const;
        // May drop passes; a rendering path survives only when all its passes run.
        bool IsSubShaderSupported();
        void PostLoad();

        int GetValidPassCount() const { return m_PassCount; }
        Pass* GetPass(int index) const { return m_Passes[index]; }
        std::map<int, int>& GetTags() { return m_Tags; }
        const std::map<int, int>& GetTags() const { return m_Tags; }
        int GetLOD() const { return m_LOD; }
        void SetLOD(int lod) { m_LOD = lod; }
        int GetRenderPathMask() const { return m_RenderPathMask; }
        bool GetHasForwardAddPass() const { return m_HasForwardAddPass; }
        bool GetForwardAddShadows() const { return m_ForwardAddShadows; }
        bool GetHasPath023() const { return m_HasPath023; }
        bool GetCastsShadows() const { return m_CastsShadows; }
        int GetShadowCasterPass() const { return m_ShadowCasterPass; }
        int GetRenderQueue() const { return m_RenderQueue; }
        // Serves the vertex-lit, forward or deferred-lighting paths.
        bool GetLit() const { return (m_RenderPathMask & (1 | 2 | 4 | 8)) != 0; }

    private:
        SubShader(const SubShader& other, int);
        void RemovePassAt(int index);

        dynamic_array<Pass*> m_Passes;
        int32_t m_PassCount = 0;
        std::map<int, int> m_Tags;
        int32_t m_LOD = 0;
        int32_t m_RenderPathMask = 0;
        bool m_HasForwardAddPass = false;
        bool m_ForwardAddShadows = false;
        bool m_HasPath023 = false;
        bool m_CastsShadows = true;
        int32_t m_ShadowCasterPass = -1;
        int32_t m_RenderQueue = -1;
    };

    int FindLightModePass(SubShader* subShader, int passType);
}
