/*
 * Chooses a pass's sub-programs and device states at draw time and sends both to the device.
 * Set-up stores a program per stage, builds state blocks ahead of drawing and gathers the property
 * names behind the state values. ApplyShaderState then resolves a sub-program per stage for the
 * wanted keywords, turns to the default shader's programs on an error, and finds or builds the
 * state block for the key. The block cache, the unsupported keyword sets and the unsupported flag
 * are shared by these steps and outlive a draw.
 */
#include "Runtime/Shaders/ShaderImpl/ShaderState.h"

#include "External/MurmurHash/MurmurHash2.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/ShaderParameterBuffer.h"
#include "Runtime/Shaders/ShaderImpl/SubProgram.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>

namespace
{

    // The kind of GLSL programs on the OpenGL devices: they need a vertex stage.
    const int kGpuProgramKindGLSL = 6;

    bool IsFactor(int value, int a, int b) { return value == a || value == b; }
    bool IsSubOp(int op) { return op == 1 || op == 2; }
    bool IsMinMaxOp(int op) { return op == 3 || op == 4; }
    bool IsLogicOp(int op) { return op >= 5 && op <= 20; }
    bool IsAdvancedOp(int op) { return op >= 21 && op <= 35; }

    // Gives the first reason the GPU cannot run this blend state, or null when no check objects. A
    // state with several problems reports just one: colour op 1 with alpha op 0 on a GPU without
    // separate alpha reports separate alpha, even if subtract is missing too.
    const char* BlendUnsupportedReason(const GfxBlendState& blend, const GraphicsCaps& caps)
    {
        // Factor numbers: 2 DstColor, 3 SrcColor, 4 OneMinusDstColor, 6 OneMinusSrcColor.
        if ((IsFactor(blend.dstBlend, 4, 2) || IsFactor(blend.srcBlend, 3, 6)) && !caps.supportsBlendSquare)
            return "GPU does not have basic blending capabilities";
        if (!caps.supportsSeparateAlphaBlend &&
            (blend.srcBlend != blend.srcBlendAlpha || blend.dstBlend != blend.dstBlendAlpha || blend.blendOp != blend.blendOpAlpha))
            return "GPU does not support separate alpha blending";
        if ((IsSubOp(blend.blendOp) || IsSubOp(blend.blendOpAlpha)) && !caps.supportsBlendSubtract)
            return "GPU does not support subtract blending";
        if ((IsMinMaxOp(blend.blendOp) || IsMinMaxOp(blend.blendOpAlpha)) && !caps.supportsBlendMinMax)
            return "GPU does not support min/max blending";
        if (IsLogicOp(blend.blendOp) && !caps.supportsBlendLogicOps)
            return "GPU does not support logical blend operations";
        if (IsAdvancedOp(blend.blendOp) && !caps.supportsBlendAdvanced)
            return "GPU does not support advanced blend operations";
        // One advanced op forces both ops to be equal, whatever the GPU supports: 21 with 21
        // passes, 21 with 0 does not.
        if ((IsAdvancedOp(blend.blendOp) || IsAdvancedOp(blend.blendOpAlpha)) && blend.blendOp != blend.blendOpAlpha)
            return "Advanced blend operations do not support separate alpha";
        return nullptr;
    }
}

namespace Prismal
{
    constinit HookSlot<ShaderStateFailureHooks> gShaderStateFailureHooks;
    constinit HookSlot<StateBlockReusedFunc> gStateBlockReusedHook;

    // The defaults are searched even when an earlier value already added the name, so the result
    // speaks for this value and does not tell whether the list grew.
    bool AddPropertyToArray(const FloatVal& value, const ShaderPropertySheet& defaults, dynamic_array<FastPropertyName>& names)
    {
        if (value.IsConstant() || value.name.IsBuiltin())
            return false;
        if (std::find(names.begin(), names.end(), value.name) == names.end())
            names.push_back(value.name);
        return defaults.FindFloatOffset(value.name) < 0;
    }

    // Hashes the raw bytes of the floats in list order, so the same names in another order would
    // give another key. Values are read through FloatVal, as the descriptions do when a block is
    // built, so the key follows the values that block would get.
    uint32_t ComputeStateBlockValuesHash(const dynamic_array<FastPropertyName>& names, const ShaderPropertySheet* props,
                                         const ShaderPropertySheet* globalProps)
    {
        // Without names the values cannot vary between materials, so one key is enough.
        if (names.empty())
            return 0;
        dynamic_array<float> values(kMemTempAlloc);
        values.resize_uninitialized(names.size());
        for (size_t i = 0; i < names.size(); ++i)
            values[i] = FloatVal::Named(names[i].index).Read(props, globalProps);
        return MurmurHash2A(values.data(), int(values.size() * sizeof(float)), kStateHashSeed);
    }

    ShaderState::ShaderState()
        : m_StateBlocks(kMemShader), m_UnsupportedKeywordSets(kMemShader), m_StatePropertyNames(kMemShader)
    {
    }

    // Gives back the reference that SetProgram took on each stored program.
    ShaderState::~ShaderState()
    {
        for (Program*& program : m_Programs)
        {
            if (program != nullptr)
                program->Release();
            program = nullptr;
        }
    }

    // Fills the cache ahead of drawing. The result can be dropped because ApplyShaderState finds
    // the block again by its key.
    void ShaderState::BuildDeviceStates(uint32_t key, const ShaderPropertySheet* props, const ShaderPropertySheet* globalProps)
    {
        FindOrBuildStateBlock(key, props, globalProps);
    }

    // Searches the cached blocks, at most 64, and converts the descriptions only on a miss. A
    // block that is found is returned without reading the properties, so the key has to stand for
    // their values. The returned reference holds only until another block is built, since that may
    // move the array or overwrite the entry.
    const ShaderState::StateBlock& ShaderState::FindOrBuildStateBlock(uint32_t key, const ShaderPropertySheet* props,
                                                                      const ShaderPropertySheet* globalProps)
    {
        for (const StateBlock& block : m_StateBlocks)
            if (block.key == key)
                return block;

        GfxBlendState blend;
        m_Blend.ToGfxBlendState(props, globalProps, blend);
        GfxDepthState depth;
        m_Depth.ToGfxDepthState(props, globalProps, depth);
        GfxRasterState raster;
        m_Raster.ToGfxRasterState(props, globalProps, raster);
        GfxStencilState stencil;
        // Comes after the raster conversion because the cull mode decides which faces the
        // operation for both faces applies to.
        m_Stencil.ToGfxStencilState(props, globalProps, raster, stencil);

        GfxDevice& device = *GetGfxDevice();
        StateBlock block;
        block.key = key;
        block.blend = device.CreateBlendState(blend);
        block.depth = device.CreateDepthState(depth);
        block.raster = device.CreateRasterState(raster);
        block.stencil = device.CreateStencilState(stencil);
        if (m_StateBlocks.size() < kMaxStateBlocks)
        {
            // Doubling from 1 keeps a pass with a single key from reserving room for blocks it
            // never builds.
            if (m_StateBlocks.size() == m_StateBlocks.capacity())
                m_StateBlocks.reserve(std::max<size_t>(1, m_StateBlocks.capacity() * 2));
            m_StateBlocks.push_back(block);
            return m_StateBlocks.back();
        }

        // Blend, depth and stencil values have few distinct forms, so their
        // device states stay; raster biases have countless, so the reused
        // block's raster state is let go (after the new one was made, which
        // may be the same).
        StateBlock& reused = m_StateBlocks[m_NextReusedBlock];
        // Saved before the entry is overwritten, as the pointer is still needed for the release
        // below.
        const DeviceRasterState* replacedRaster = reused.raster;
        reused = block;
        // Goes from 1 up to 63 and then back to 1: at 63, 64 is not below the limit. Block 0 stays
        // because IsShaderStateSupported reads its blend state.
        m_NextReusedBlock = m_NextReusedBlock + 1 < kMaxStateBlocks ? m_NextReusedBlock + 1 : 1;
        // Passes that hash undeclared values are never recorded.
        if (!m_DependsOnUndeclaredProperties)
            if (const StateBlockReusedFunc dropRecordedPasses = gStateBlockReusedHook.Get())
                dropRecordedPasses();
        // Must come after the hook, since recorded passes may still refer to this raster state
        // until they are dropped.
        device.ReleaseRasterState(replacedRaster);
        return reused;
    }

    // Collects the names whose values shape the device states, in the fixed order that the hash of
    // their values depends on. The stencil reference is not among them: it is handed to the device
    // on each apply and is no part of a block.
    void ShaderState::FindPropsAffectingStateBlocks(const ShaderPropertySheet& defaults, dynamic_array<FastPropertyName>& shaderNames)
    {
        // Both results start afresh so that the method can run again. The caller's shaderNames is
        // only added to.
        m_StatePropertyNames.clear();
        m_DependsOnUndeclaredProperties = false;
        // One line per description, in the order of the description records.
        // clang-format off
        const FloatVal* values[] = {
            &m_Blend.srcBlend, &m_Blend.destBlend, &m_Blend.srcBlendAlpha, &m_Blend.destBlendAlpha, &m_Blend.colMask,
            &m_Blend.alphaToMask, &m_Blend.blendOp, &m_Blend.blendOpAlpha,
            &m_Depth.depthWrite, &m_Depth.depthFunc,
            &m_Raster.culling, &m_Raster.depthBias, &m_Raster.slopeScaledDepthBias,
            &m_Stencil.readMask, &m_Stencil.writeMask,
            &m_Stencil.stencilOp.comp, &m_Stencil.stencilOp.pass, &m_Stencil.stencilOp.fail, &m_Stencil.stencilOp.zFail,
            &m_Stencil.stencilOpFront.comp, &m_Stencil.stencilOpFront.pass, &m_Stencil.stencilOpFront.fail,
            &m_Stencil.stencilOpFront.zFail,
            &m_Stencil.stencilOpBack.comp, &m_Stencil.stencilOpBack.pass, &m_Stencil.stencilOpBack.fail,
            &m_Stencil.stencilOpBack.zFail,
        };
        // clang-format on
        for (const FloatVal* value : values)
            if (AddPropertyToArray(*value, defaults, m_StatePropertyNames))
                m_DependsOnUndeclaredProperties = true;
        for (const FastPropertyName& name : m_StatePropertyNames)
            if (std::find(shaderNames.begin(), shaderNames.end(), name) == shaderNames.end())
                shaderNames.push_back(name);
    }

    // Stores a program for a stage and takes a reference on it. A null program or a stage out of
    // range changes nothing.
    void ShaderState::SetProgram(ShaderType stage, Program* program, const Shader* shader)
    {
        if (program == nullptr || stage < 0 || stage >= kShaderTypeCount)
            return;
        // A refused program is not stored and no reference is taken, so the stage keeps what it
        // had. The flag stays set from then on, and IsShaderStateSupported answers no.
        if (!program->IsSupported(shader))
        {
            m_HasUnsupportedProgram = true;
            return;
        }
        for (const ShaderKeywordSet& set : program->GetUnsupportedKeywordSets())
            m_UnsupportedKeywordSets.push_back(set);
        // The new reference is taken before the old one is released, so setting the program a
        // stage already holds cannot drop its last reference.
        program->AddRef();
        if (m_Programs[stage] != nullptr)
            m_Programs[stage]->Release();
        m_Programs[stage] = program;
        // Works out the answer that GetSupportsFullForwardShadows later reads from the program.
        program->ComputeSupportsShadows();
    }

    // Takes the sets gathered from all stages out of every stage's program, so a variant that
    // failed in one stage is no longer offered by the others.
    void ShaderState::RemoveUnsupportedPrograms(const Shader* shader)
    {
        if (m_UnsupportedKeywordSets.empty())
            return;
        for (Program* program : m_Programs)
        {
            if (program == nullptr)
                continue;
            program->RemoveVariants(m_UnsupportedKeywordSets);
            // Asked again after the removal, because a program may not pass with fewer variants.
            if (!program->IsSupported(shader))
                m_HasUnsupportedProgram = true;
        }
    }

    // Checks the programs first, then the blend state of block 0 alone; blocks made for other keys
    // are not looked at. With no block or no blend state there is nothing to test, and the answer
    // is yes.
    bool ShaderState::IsShaderStateSupported() const
    {
        if (m_HasUnsupportedProgram)
            return false;
        if (m_StateBlocks.empty() || m_StateBlocks[0].blend == nullptr)
            return true;
        const char* reason = BlendUnsupportedReason(m_StateBlocks[0].blend->sourceState, GetGraphicsCaps());
        if (reason == nullptr)
            return true;
        printf_console("Shader is not supported: %s\n", reason);
        return false;
    }

    // Writes every entry of out, so nothing from a failed selection remains. A stage is null when
    // the hook is not installed, the default shader has no program for it, or that program has no
    // sub-programs.
    void ShaderState::UseDefaultShaderPrograms(SubProgram* out[kShaderTypeCount]) const
    {
        const auto getDefaultShaderPrograms = gShaderStateFailureHooks.Get().getDefaultShaderPrograms;
        Program* const* defaults = getDefaultShaderPrograms != nullptr ? getDefaultShaderPrograms() : nullptr;
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
        {
            out[stage] = nullptr;
            Program* program = defaults != nullptr ? defaults[stage] : nullptr;
            if (program == nullptr || program->GetSubProgramCount() == 0)
                continue;
            out[stage] = program->GetSubProgram(0);
            out[stage]->EnsureCompiled();
        }
    }

    // Asks each stage's program for the sub-program that fits the wanted keywords. When one stage
    // reports its variant as unsupported, the variant is marked in all programs and the search
    // starts again, so that the stages agree on what is excluded. Any error ends with the default
    // programs in out and a report through the hooks.
    void ShaderState::FindSubProgramsToUse(Shader* shader, Pass* pass, SubProgram* out[kShaderTypeCount],
                                           const ShaderPassContext& context)
    {
        const ShaderKeywordSet wanted = context.keywords;
        ShaderKeywordSet matched;
        // Not reset on a restart: a failure in one round leads to the default programs even if a
        // later round finds a match everywhere.
        bool error = false;
        int retries = 0;
        bool variantsMarked = false;

        for (int stage = 0; stage < kShaderTypeCount; ++stage)
        {
            Program* program = m_Programs[stage];
            if (program == nullptr)
            {
                out[stage] = nullptr;
                continue;
            }
            ShaderSnippetResult result = kShaderSnippetOK;
            out[stage] = program->GetMatchingSubProgram(shader, pass, wanted, matched, result);
            if (result == kShaderSnippetFailed)
                error = true;
            if (result != kShaderSnippetUnsupported)
                continue;
            for (Program* other : m_Programs)
            {
                if (other == nullptr)
                    continue;
                // Both sets are marked, since the matched set can differ from the wanted one and
                // the next round should pick neither.
                other->MarkVariantAsUnsupported(wanted);
                other->MarkVariantAsUnsupported(matched);
            }
            // Drops the choices made in this round, which may belong to the variant just marked.
            for (int i = 0; i < kShaderTypeCount; ++i)
                out[i] = nullptr;
            ++retries;
            variantsMarked = true;
            // With stage at -1 the loop's increment lands on 0. The tenth marking sets the error
            // instead of restarting, so the search ends even if marking does not change the
            // outcome.
            if (retries < kMaxMarkingRounds)
                stage = -1; // start over with the marked sets excluded
            else
                error = true;
        }

        if (variantsMarked)
        {
            // Each set once: repeated failures would otherwise grow the list per draw.
            for (Program* program : m_Programs)
                if (program != nullptr)
                    for (const ShaderKeywordSet& set : program->GetUnsupportedKeywordSets())
                        if (std::find(m_UnsupportedKeywordSets.begin(), m_UnsupportedKeywordSets.end(), set) ==
                            m_UnsupportedKeywordSets.end())
                            m_UnsupportedKeywordSets.push_back(set);
            // Runs after the sets are gathered, because it removes exactly what that list holds.
            RemoveUnsupportedPrograms(shader);
            // The flag may have been raised just now or earlier by SetProgram; either way the
            // defaults are used.
            if (m_HasUnsupportedProgram)
                error = true;
        }

        // A fragment program alone is an error only for the GLSL kind; other kinds go on without a
        // vertex stage.
        if (!error && out[kShaderVertex] == nullptr && out[kShaderFragment] != nullptr)
        {
            GpuProgram* fragment = out[kShaderFragment]->GetGpuProgram();
            if (fragment != nullptr && (int)fragment->GetImplementedStage() == kGpuProgramKindGLSL)
                error = true;
        }

        if (!error)
            return;
        UseDefaultShaderPrograms(out);
        // Marked variants mean the GPU lacks support, so the shader is reported as not supported.
        // An error without marking, such as a failed snippet, is reported as a shader error.
        if (variantsMarked)
        {
            if (const auto markShaderStateNotSupported = gShaderStateFailureHooks.Get().markShaderStateNotSupported)
                markShaderStateNotSupported(shader);
        }
        else if (const auto markShaderHasErrors = gShaderStateFailureHooks.Get().markShaderHasErrors)
            markShaderHasErrors(shader);
    }

    namespace
    {
        // Devices that may sit behind a render thread take programs,
        // parameter records and packed values, never sub-programs.
        void SetShadersOnDevice(GfxDevice& device, SubProgram* subPrograms[kShaderTypeCount], const ShaderPropertySheet* props,
                                const ShaderPropertySheet* globalProps)
        {
            GfxThreadableDevice* threadable = device.AsThreadable();
            // A device without the threadable interface takes the sub-programs and sheets
            // directly, so nothing is packed.
            if (threadable == nullptr)
            {
                device.SetShadersMainThread(subPrograms, props, globalProps);
                return;
            }
            // Packed here, on the calling thread, as the threaded client
            // does: without values a program keeps whatever its uniforms held.
            // Every stage's values go into one array, on the stack unless a
            // pass has unusually many; the device takes them before returning.
            alignas(16) uint8_t stackBytes[4096];
            dynamic_array<uint8_t> packed(kMemTempAlloc);
            packed.assign_external(stackBytes, stackBytes + sizeof(stackBytes));
            // The array starts out counting the whole stack buffer as content; a size of zero
            // turns those 4096 bytes into room to fill.
            packed.resize_uninitialized(0);
            GpuProgram* programs[kShaderTypeCount];
            const GpuProgramParameters* params[kShaderTypeCount];
            const uint8_t* buffers[kShaderTypeCount];
            GraphicsHelper::PrepareShaderParameterBuffer(packed, programs, params, buffers, subPrograms, props,
                                                         globalProps);
            threadable->SetShadersThreadable(programs, params, buffers);
        }
    }

    // Applies programs, then state, and returns the vertex channels of the sub-programs really
    // used, or null without a vertex stage. The sub-programs are settled first because an error
    // may replace them with the default ones.
    const ChannelAssigns* ShaderState::ApplyShaderState(uint32_t stateKey, const ShaderPropertySheet* props,
                                                        ShaderPassContext& context, Shader* shader, Pass* pass)
    {
        SubProgram* subPrograms[kShaderTypeCount];
        FindSubProgramsToUse(shader, pass, subPrograms, context);

        GfxDevice& device = *GetGfxDevice();
        SetShadersOnDevice(device, subPrograms, props, &context.properties);
        const ChannelAssigns* channels = subPrograms[kShaderVertex] != nullptr ? &subPrograms[kShaderVertex]->GetChannels() : nullptr;

        // The caller's key cannot reflect values missing from the shader's defaults, which may
        // come from the global sheet. It is replaced by a hash of the values as they are for this
        // draw.
        if (m_DependsOnUndeclaredProperties)
            stateKey = ComputeStateBlockValuesHash(m_StatePropertyNames, props, &context.properties);
        // A key whose block was reused since its material built it is made
        // again from the material's values.
        const StateBlock& block = FindOrBuildStateBlock(stateKey, props, &context.properties);
        // The block reference is used at once, before another build could move or overwrite it.
        device.SetBlendState(block.blend);
        device.SetDepthState(block.depth);
        device.SetRasterState(block.raster);

        // Read on each apply, so an animated reference value needs no new state block.
        const int stencilRef = SaturateToInt(m_StencilRef.Read(props, &context.properties));
        // When the pass has its stencil switched off, the block's stencil state is not set, but
        // the device is still told the reference value.
        if (context.passStencilEnabled)
            device.SetStencilState(block.stencil, stencilRef);
        else
            device.SetStencilRefWhenStencilWasSkipped(stencilRef);
        return channels;
    }

    // One stage with shadow support is enough. The answer was computed when SetProgram stored the
    // program.
    bool ShaderState::GetSupportsFullForwardShadows() const
    {
        for (Program* program : m_Programs)
            if (program != nullptr && program->GetSupportsShadows())
                return true;
        return false;
    }
}
