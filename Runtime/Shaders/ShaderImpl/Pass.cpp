/*
 * Applies, validates and hashes a shader pass according to its kind. A normal pass delegates its
 * drawing state to ShaderState, a grab pass goes to the grab-texture code, and a use pass applies
 * nothing. SetupPassOptions turns the tags into a light mode and a vegetation flag, so it has to
 * run after the tags are filled in. The values hash mixes the pass's serial, the keywords and the
 * parameters of each stage's matching variant.
 */
#include "Runtime/Shaders/ShaderImpl/Pass.h"

#include "External/MurmurHash/MurmurHash2.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderImpl/GrabPassState.h"
#include "Runtime/Shaders/ShaderImpl/PassLightModes.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderImpl/SubProgram.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserUtilities.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <atomic>
#include <cstring>

namespace
{
    // Atomic, so passes built on different threads still draw distinct serials; the first one gets
    // 1.
    std::atomic<uint64_t> gNextPassSerial{1};

    bool FindTagValue(const std::map<int, int>& tags, const char* tagName, std::string& value)
    {
        auto found = tags.find(shadertag::GetShaderTagID(tagName));
        if (found == tags.end())
            return false;
        value = shadertag::GetShaderTagName(found->second);
        return true;
    }

    std::string ToUpperAscii(std::string text)
    {
        for (char& c : text)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        return text;
    }
}

namespace Prismal
{
    // Indexed by light mode, so the order must follow the enum in PassLightModes.h, as must the
    // path table below: FORWARDADD is 5 in both, and its path is 2.
    const char* const kPassLightModeTypeNames[kPassTypeCount] = {
        "ALWAYS", "VERTEX", "VERTEXLM", "VERTEXLMRGBM", "FORWARDBASE", "FORWARDADD",
        "PREPASSBASE", "PREPASSFINAL", "SHADOWCASTER", "SHADOWCOLLECTOR", "DEFERRED", "META",
    };
    const int32_t kPassLightModeToRenderPath[kPassTypeCount] = {5, 0, 1, 1, 2, 2, 3, 3, 5, 5, 4, 5};

    constinit HookSlot<ShaderInstanceIDGetter> gShaderInstanceIDHook;

    Pass::Pass(PassType kind) : m_Kind(kind), m_Serial(gNextPassSerial.fetch_add(1)) {}

    Pass::~Pass() = default;

    Pass* Pass::CreateForTests()
    {
        return NORVO_NEW(Pass, kMemShader)(kPassNormal);
    }

    void Pass::Release()
    {
        // The count starts at 1 for the creator and is a plain integer, so calls from several
        // threads need outside synchronisation. The caller must not touch the pass after dropping
        // the last reference.
        if (--m_RefCount == 0)
        {
            Pass* self = this;
            NORVO_DELETE(self, kMemShader);
        }
    }

    const ChannelAssigns* Pass::ApplyPass(uint32_t stateKey, const ShaderPropertySheet* props,
                                          ShaderPassContext& context, Shader* shader, int passIndex)
    {
        const ShaderInstanceIDGetter instanceIDOf = gShaderInstanceIDHook.Get();
        const int instanceID = shader != nullptr && instanceIDOf != nullptr ? instanceIDOf(shader) : 0;
        // Runs ahead of the switch, so the device hears of use and grab passes too, with ID 0 when
        // there is no shader or no installed getter.
        GetGfxDevice()->SetNextShaderInfo(instanceID, passIndex);
        switch (m_Kind)
        {
            case kPassNormal:
                return m_State.ApplyShaderState(stateKey, props, context, shader, this);
            case kPassGrab:
                ApplyGrabPass(m_GrabTextureName, context);
                return nullptr;
            default:
                return nullptr;
        }
    }

    bool Pass::IsPassSupported() const
    {
        if (m_Kind == kPassUse)
            return false;
        if (m_Kind == kPassGrab)
        {
            const GraphicsCaps& caps = GetGraphicsCaps();
            return caps.supportsRenderTextures && caps.npotSupport > 0;
        }
        if (m_State.GetProgram(kShaderVertex) == nullptr)
        {
            printf_console("WARNING: Shader ");
            printf_console("Unsupported: '%s' - Pass '%s' has no vertex shader\n", g_LastParsedShaderName.c_str(), m_Name.c_str());
            return false;
        }
        if (m_State.GetProgram(kShaderFragment) == nullptr)
        {
            printf_console("WARNING: Shader ");
            printf_console("Unsupported: '%s' - Pass '%s' has no fragment shader\n", g_LastParsedShaderName.c_str(), m_Name.c_str());
            return false;
        }
        return m_State.IsShaderStateSupported();
    }

    void Pass::SetupPassOptions()
    {
        int lightMode = 0;
        std::string value;
        if (FindTagValue(m_Tags, "LightMode", value))
        {
            // A present tag starts from -1, meaning no match yet, while an absent one keeps 0. The
            // loop stops at the first name that is equal ignoring case: "shadowcaster" gives 8,
            // while "Forward" equals no whole name, so it logs an error and falls back to 0.
            lightMode = -1;
            for (int i = 0; i < kPassTypeCount && lightMode < 0; ++i)
                if (StrICmp(value.c_str(), kPassLightModeTypeNames[i]) == 0)
                    lightMode = i;
            if (lightMode < 0)
            {
                ErrorString(("Invalid lightMode: " + value).c_str());
                lightMode = 0;
            }
        }
        m_State.SetLightMode(lightMode);

        // Cleared first, so a repeated call drops a flag whose tag has gone or changed.
        m_RequireSoftVegetation = false;
        if (FindTagValue(m_Tags, "REQUIREOPTIONS", value))
            m_RequireSoftVegetation = ToUpperAscii(value).find("SOFTVEGETATION") != std::string::npos;
    }

    uint32_t Pass::ComputePassValuesHash(const ShaderKeywordSet& keywords, const ShaderPropertySheet* props,
                                         const ShaderPropertySheet* globalProps, Shader* shader)
    {
        dynamic_array<uint8_t> buffer(kMemTempAlloc);
        const uint32_t serial = (uint32_t)m_Serial;
        // The serial fills bytes 0 to 3 and the raw keyword set follows, so two passes with equal
        // keywords and values still feed different bytes. PrepareValues then receives the same
        // buffer, stage by stage, in a fixed order.
        buffer.resize_uninitialized(4 + sizeof(ShaderKeywordSet));
        memcpy(buffer.data(), &serial, 4);
        memcpy(buffer.data() + 4, &keywords, sizeof(ShaderKeywordSet));
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
        {
            Program* program = m_State.GetProgram(ShaderType(stage));
            if (program == nullptr)
                continue;
            ShaderKeywordSet matched;
            ShaderSnippetResult result;
            SubProgram* subProgram = program->GetMatchingSubProgram(shader, this, keywords, matched, result);
            if (subProgram != nullptr)
                subProgram->GetParams().PrepareValues(props, globalProps, buffer);
        }
        return MurmurHash2A(buffer.data(), int(buffer.size()), kStateHashSeed);
    }

    void Pass::DidClearAllTempRenderTextures()
    {
        ForgetGrabPassTextures();
    }
}
