#pragma once
// One pass of a sub-shader: a normal pass with its render state, a use pass
// (stands for another shader's pass, draws nothing) or a grab pass. Shared
// between sub-shaders by a plain reference count.
#include "Runtime/Core/Hook.h"
#include "Runtime/Shaders/PropertyNamesSet.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderState.h"
#include <cstdint>
#include <map>
#include <string>

class ChannelAssigns;
class Shader;
class ShaderKeywordSet;
class ShaderPropertySheet;
struct ShaderPassContext;

class ShaderErrors;

namespace Prismal
{
    struct ParserPass;
    struct ParserGrabPass;

    // The instance ID a shader reports to the device; the shader asset installs it.
    typedef int (*ShaderInstanceIDGetter)(const Shader* shader);
    extern HookSlot<ShaderInstanceIDGetter> gShaderInstanceIDHook;

    class Pass
    {
    public:
        enum PassType { kPassNormal = 0, kPassUse = 1, kPassGrab = 2 };

        explicit Pass(PassType kind);
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

        static Pass* CreateForTests();
        // Built with the shader asset (ShaderParser.cpp). A normal pass is
        // null when this device cannot use it (deferred without deferred).
        static Pass* CreateFromParsedPass(const ParserPass& pass, ShaderErrors& errors, const Shader* shader);
        static Pass* CreateFromParsedPass(const ParserGrabPass& pass);

        void Retain() { ++m_RefCount; }
        void Release();
        int GetRefCount() const { return m_RefCount; }

        // passIndex: the pass's place in its sub-shader, which the device
        // hands on to the frame debugger.
        const ChannelAssigns* ApplyPass(uint32_t stateKey, const ShaderPropertySheet* props, ShaderPassContext& context,
                                        Shader* shader, int passIndex);
        bool IsPassSupported() const;
        void SetupPassOptions();
        uint32_t ComputePassValuesHash(const ShaderKeywordSet& keywords, const ShaderPropertySheet* props,
                                       const ShaderPropertySheet* globalProps, Shader* shader);

        // Forgets the grab textures without releasing them: every temporary
        // texture was just destroyed.
        static void DidClearAllTempRenderTextures();

        ShaderState& GetState() { return m_State; }
        const ShaderState& GetState() const { return m_State; }
        PassType GetPassType() const { return m_Kind; }
        const std::string& GetName() const { return m_Name; }
        void SetName(const std::string& name) { m_Name = name; }
        std::map<int, int>& GetTags() { return m_Tags; }
        const std::map<int, int>& GetTags() const { return m_Tags; }
        bool GetRequireSoftVegetation() const { return m_RequireSoftVegetation; }
        FastPropertyName GetGrabTextureName() const { return m_GrabTextureName; }
        void SetGrabTextureName(FastPropertyName name) { m_GrabTextureName = name; }
        PropertyNamesSet& GetPropertyNames() { return m_PropertyNames; }
        const PropertyNamesSet& GetPropertyNames() const { return m_PropertyNames; }
        // Unique for the run; the values hash takes its low 32 bits.
        uint64_t GetSerial() const { return m_Serial; }

    private:
        ShaderState m_State;
        std::string m_Name;
        PassType m_Kind;
        int32_t m_RefCount = 1;
        bool m_RequireSoftVegetation = false;
        std::map<int, int> m_Tags;
        FastPropertyName m_GrabTextureName;
        PropertyNamesSet m_PropertyNames;
        uint64_t m_Serial;
    };
}
