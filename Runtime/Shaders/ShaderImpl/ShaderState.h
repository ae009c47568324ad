#pragma once
// The render state of one normal pass: its blend, depth, raster and stencil
// values, its programs per stage and its light mode. Device states are made
// once per distinct state key and cached; past kMaxStateBlocks keys the
// oldest block after key 0's is reused, so values a game animates every
// frame (an offset, say) keep the cache and the device's tables bounded.
#include "Runtime/Core/Hook.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Shaders/GpuProgramEnums.h"
#include "Runtime/Shaders/ShaderImpl/ShaderStateDescs.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class ChannelAssigns;
class Shader;
class ShaderPropertySheet;
struct ShaderPassContext;

struct PropertyNamesSet;

namespace Prismal
{
    struct ParserShaderState;
    class Pass;
    class Program;
    class SubProgram;

    typedef int32_t ShaderPassType;

    // How a pass reports a shader whose variants failed: the shader asset
    // installs these; without them nothing is reported and no stand-in
    // programs are used.
    struct ShaderStateFailureHooks
    {
        void (*markShaderStateNotSupported)(Shader* shader) = nullptr;
        void (*markShaderHasErrors)(Shader* shader) = nullptr;
        // The programs of the first pass of the default shader's active sub-shader.
        Program* const* (*getDefaultShaderPrograms)() = nullptr;
    };
    extern HookSlot<ShaderStateFailureHooks> gShaderStateFailureHooks;

    // A cached state block was reused: display lists recorded with its
    // device states must go before the device frees them. The material
    // system installs the drop of every material's recorded passes.
    typedef void (*StateBlockReusedFunc)();
    extern HookSlot<StateBlockReusedFunc> gStateBlockReusedHook;

    // Adds a value's property name to names (once); built-in and absent names
    // add nothing. True when the name is not a float the defaults store.
    bool AddPropertyToArray(const FloatVal& value, const ShaderPropertySheet& defaults, dynamic_array<FastPropertyName>& names);

    class ShaderState
    {
    public:
        enum
        {
            kMaxMarkingRounds = 10,
            kMaxStateBlocks = 64
        };

        struct StateBlock
        {
            uint32_t key;
            const DeviceBlendState* blend;
            const DeviceDepthState* depth;
            const DeviceRasterState* raster;
            const DeviceStencilState* stencil;
        };

        ShaderState();
        ~ShaderState();
        ShaderState(const ShaderState&) = delete;
        ShaderState& operator=(const ShaderState&) = delete;

        // Built with the shader asset (ShaderParser.cpp): takes the parsed
        // values and builds the device states of key 0.
        void FromParsedShaderState(const ParserShaderState& parsed, PropertyNamesSet* propertyNames);
        void BuildDeviceStates(uint32_t key, const ShaderPropertySheet* props, const ShaderPropertySheet* globalProps);
        void FindPropsAffectingStateBlocks(const ShaderPropertySheet& defaults, dynamic_array<FastPropertyName>& shaderNames);
        void SetProgram(ShaderType stage, Program* program, const Shader* shader);
        void RemoveUnsupportedPrograms(const Shader* shader);
        bool IsShaderStateSupported() const;
        void FindSubProgramsToUse(Shader* shader, Pass* pass, SubProgram* out[kShaderTypeCount], const ShaderPassContext& context);
        const ChannelAssigns* ApplyShaderState(uint32_t stateKey, const ShaderPropertySheet* props, ShaderPassContext& context,
                                               Shader* shader, Pass* pass);
        bool GetSupportsFullForwardShadows() const;

        ShaderBlendStateDesc& GetBlendDesc() { return m_Blend; }
        ShaderDepthStateDesc& GetDepthDesc() { return m_Depth; }
        ShaderRasterStateDesc& GetRasterDesc() { return m_Raster; }
        ShaderStencilStateDesc& GetStencilDesc() { return m_Stencil; }
        FloatVal& GetStencilRef() { return m_StencilRef; }
        Program* GetProgram(ShaderType stage) const { return m_Programs[stage]; }
        const dynamic_array<StateBlock>& GetStateBlocks() const { return m_StateBlocks; }
        const dynamic_array<ShaderKeywordSet>& GetUnsupportedKeywordSets() const { return m_UnsupportedKeywordSets; }
        const dynamic_array<FastPropertyName>& GetStatePropertyNames() const { return m_StatePropertyNames; }
        bool HasUnsupportedProgram() const { return m_HasUnsupportedProgram; }
        bool DependsOnUndeclaredProperties() const { return m_DependsOnUndeclaredProperties; }
        ShaderPassType GetLightMode() const { return m_LightMode; }
        void SetLightMode(ShaderPassType mode) { m_LightMode = mode; }
        int GetProgramID() const { return m_ProgramID; }
        void SetProgramID(int id) { m_ProgramID = id; }

    private:
        // The block of key, made (or a reused one remade) when missing.
        const StateBlock& FindOrBuildStateBlock(uint32_t key, const ShaderPropertySheet* props,
                                                const ShaderPropertySheet* globalProps);
        void UseDefaultShaderPrograms(SubProgram* out[kShaderTypeCount]) const;

        dynamic_array<StateBlock> m_StateBlocks;
        // The next block to reuse once the cache is full (never block 0).
        size_t m_NextReusedBlock = 1;
        FloatVal m_StencilRef;
        Program* m_Programs[kShaderTypeCount] = {};
        dynamic_array<ShaderKeywordSet> m_UnsupportedKeywordSets;
        bool m_HasUnsupportedProgram = false;
        dynamic_array<FastPropertyName> m_StatePropertyNames;
        bool m_DependsOnUndeclaredProperties = false;
        ShaderBlendStateDesc m_Blend;
        ShaderDepthStateDesc m_Depth;
        ShaderRasterStateDesc m_Raster;
        ShaderStencilStateDesc m_Stencil;
        ShaderPassType m_LightMode = 0;
        int32_t m_ProgramID = -1;
    };

    // The seed of the state hashes (External/MurmurHash's MurmurHash2A). Values
    // are only stable within one run of one build.
    enum : uint32_t { kStateHashSeed = 0x9747b28cu };

    // The key of a block whose values come from names: 0 without names, else
    // MurmurHash2A of the names' float values.
    uint32_t ComputeStateBlockValuesHash(const dynamic_array<FastPropertyName>& names, const ShaderPropertySheet* props,
                                         const ShaderPropertySheet* globalProps);
}
