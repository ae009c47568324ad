/*
 * Turns shader text into a run-time shader: ParseShader gets a parse tree, and the CreateFrom
 * functions walk it down through sub-shaders, passes, programs and sub-programs, building each
 * level from the parsed one. A null from a lower level means that part is left out, except that a
 * use pass that adds nothing takes its whole sub-shader with it. The dependency list, the baked
 * flag and the error list travel down from ParseShader, and one set of property names is shared by
 * a pass's state and its programs. Fallbacks and dependencies are resolved once the shader's own
 * sub-shaders are in place.
 */
#include "Runtime/Shaders/ShaderParser/ShaderParser.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/GpuPrograms/GpuProgramLoader.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/PropertyNamesSet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/ShaderErrors.h"
#include "Runtime/Shaders/ShaderImpl/ShaderLanguageRoot.h"
#include "Runtime/Shaders/ShaderImpl/ShaderState.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderImpl/SubProgram.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include "Runtime/Shaders/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserData.h"
#include "Runtime/Shaders/ShaderParser/ShaderParserUtilities.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/VirtualFileSystem.h"
#include <climits>
#include <mutex>
#include <set>

using namespace Prismal;

namespace
{
    // kLightModeTag is a key of the tag maps and kVertexTagValue a value stored under it. Both are
    // written out as numbers, so they have to agree with the ids that shadertag gives, which
    // HasTagValue compares against.
    enum { kShadowsNativeKeyword = 11, kLightModeTag = 0, kVertexTagValue = 3 };

    // A missing device counts as the null renderer, so callers need no device check of their own.
    GfxDeviceRenderer CurrentRenderer()
    {
        const GfxDevice* device = GetUncheckedGfxDevice();
        return device != nullptr ? device->GetRenderer() : kGfxRendererNull;
    }

    // The dependency list and mode of the construction in progress, for the
    // run-time shader's fallback and dependency lookups.
    struct LookupContext
    {
        // Borrowed from the caller. The context itself lives on the stack of
        // CreateFromParsedShader, so the callback's pointer must not be kept after the lookups
        // return.
        std::vector<PPtr<Shader> >* dependencies;
        bool baked;
    };

    // Reports two things separately: found says whether a shader of that name exists, and the
    // result is its run-time part. A shader that exists without an IntShader gives found as true
    // and a null result.
    IntShader* FindForConstruction(const std::string& name, bool& found, void* context)
    {
        LookupContext& lookup = *static_cast<LookupContext*>(context);
        Shader* shader = FindPrismalShader(name, *lookup.dependencies, lookup.baked);
        found = shader != nullptr;
        return shader != nullptr ? shader->GetShader() : nullptr;
    }

    const char* NameForMessages(const Shader* shader)
    {
        return shader != nullptr ? shader->GetNameForMessages() : "<unknown shader>";
    }

    // Once per shader: the file that holds its damaged program data, and
    // the data archive's entry when the file is one.
    void NameTheFileOfTheBlob(const Shader* shader)
    {
        PersistentManager* manager = GetPersistentManagerPtr();
        // Stays empty without a shader or a manager, or when the shader has no file. The function
        // then returns before the id is recorded, so the same shader can still be named later.
        const std::string file = shader != nullptr && manager != nullptr ? manager->GetPathName(shader->GetInstanceID())
                                                                         : "";
        if (file.empty())
            return;
        // Both live as long as the process, because the once-per-shader rule spans all loads. The
        // lock covers just the insert; path lookup and logging run outside it.
        static std::mutex namedLock;
        static std::set<int> named;
        {
            std::lock_guard<std::mutex> guard(namedLock);
            // insert gives false in second when the id is already there, so test and record are
            // one step and two threads cannot both go on.
            if (!named.insert(shader->GetInstanceID()).second)
                return;
        }
        const std::string path = PathToAbsolutePath(file);
        const std::string entry = FileSystemIsMounted() ? GetFileSystem().DescribeDataArchiveEntry(path.c_str()) : "";
        // The joined ", entry" text is a temporary that lives until this whole call ends, so its
        // c_str is still valid while Format reads it.
        DebugStringToFile(
            Format("The program data of the shader '%s' in '%s'%s is damaged: the programs it cannot give "
                   "are left out",
                   NameForMessages(shader), path.c_str(), entry.empty() ? "" : (", " + entry).c_str()),
            0, __FILE__, __LINE__, kLogModeWarning, shader->GetInstanceID());
    }

    // The format needs exactly one %s, which takes the shader's name. This message is logged on
    // every call; only the one naming the file is limited to once per shader.
    void WarnAboutBlob(const char* format, const Shader* shader)
    {
        DebugStringToFile(Format(format, NameForMessages(shader)), 0, __FILE__, __LINE__, kLogModeWarning,
                          shader != nullptr ? shader->GetInstanceID() : 0);
        NameTheFileOfTheBlob(shader);
    }

    // A pair takes the property; its literal only when it has none.
    FloatVal CopyPair(const FloatVal& parsed)
    {
        // For a named property only the index is carried over; a literal parsed beside it is
        // dropped.
        return parsed.IsConstant() ? parsed : FloatVal::Named(parsed.name.index);
    }

    // All the inputs have the same type, so a swapped argument still compiles: keep the order
    // compare, pass, fail, depth fail at each call.
    void CopyStencilOp(const FloatVal& comp, const FloatVal& pass, const FloatVal& fail, const FloatVal& zFail, ShaderStencilOp& out)
    {
        out.comp = CopyPair(comp);
        out.pass = CopyPair(pass);
        out.fail = CopyPair(fail);
        out.zFail = CopyPair(zFail);
    }

    // Tag values are stored as ids, so the text is turned into an id before comparing. A missing
    // tag matches nothing.
    bool HasTagValue(const ShaderTagMap& tags, int tag, const char* value)
    {
        auto found = tags.find(tag);
        return found != tags.end() && found->second == shadertag::GetShaderTagID(value);
    }

    // constantBufferIndex is -1 for parameters outside any buffer, otherwise the index
    // AddConstantBuffer returned. Names are added to the set given, which is the pass's own during
    // pass construction.
    void AddGpuProgramParameters(GpuProgramParameters& params, const std::vector<ParserSubProgram::MatrixParameter>& matrices,
                                 const std::vector<ParserSubProgram::VectorParameter>& vectors, int constantBufferIndex,
                                 PropertyNamesSet* names)
    {
        for (const ParserSubProgram::VectorParameter& vector : vectors)
            params.AddVectorParam(vector.m_Index, vector.m_Type, vector.m_Dim, vector.m_Name.c_str(), constantBufferIndex, names);
        for (const ParserSubProgram::MatrixParameter& matrix : matrices)
            params.AddMatrixParam(matrix.m_Index, matrix.m_Type, matrix.m_Name.c_str(), matrix.m_RowCount, 4, constantBufferIndex,
                                  names);
    }

    // Sizes round up to whole 16-byte registers without passing INT_MAX.
    int RoundConstantBufferSize(int size)
    {
        if (size <= 0)
            return 0;
        // Done in 64 bits because adding 15 near INT_MAX would overflow an int. A size of 20
        // becomes 35 and then 32; 2147483640 would round to 2147483648, so it returns 2147483632,
        // the largest multiple of 16 that fits.
        const int64_t rounded = (int64_t(size) + 15) & ~int64_t(15);
        return rounded > INT_MAX ? INT_MAX & ~15 : int(rounded);
    }

    // The parse tree's masks are named the other way round: its target map
    // holds the channels used, with or without a component.
    void TakeChannels(const ParserBindChannels& parsed, ChannelAssigns& channels)
    {
        // The map goes from component to channel, and a negative entry means the component is not
        // used.
        for (int component = 0; component < kVertexCompCount; ++component)
            if (parsed.m_Map[component] >= 0)
                channels.Bind(ShaderChannel(parsed.m_Map[component]), VertexComponent(component));
        // A channel can be used without having a component, and only the target map tells so.
        // Component -1 stands for none; channels bound in the first loop pass through here too.
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
            if (parsed.m_TargetMap & (1u << channel))
                channels.Bind(ShaderChannel(channel), VertexComponent(-1));
    }

    // The use pass "Shader/Pass": the named shader's first sub-shader's passes
    // of that name. False when the text cannot be split or nothing was added.
    bool AppendUsedPasses(const NorvoStr& text, SubShader& subShader, std::vector<PPtr<Shader> >& dependencies, bool baked,
                          ShaderErrors& errors)
    {
        // Split at the last slash because shader names may contain slashes themselves:
        // "Effects/Blur/FINAL" gives the shader "Effects/Blur" and the pass "FINAL". A slash at
        // position 0 would leave no shader name, so it is refused like a missing one.
        const size_t slash = text.rfind('/');
        if (slash == NorvoStr::npos || slash == 0)
        {
            errors.AddShaderError("UsePass: unable to separate shader/passname part in '" + std::string(text.c_str()) + "'", -1,
                                  false, false);
            return false;
        }
        // Held whole: names of any length resolve.
        const std::string shaderName(text.c_str(), slash);
        // A text ending in a slash gets past the test above and gives an empty pass name.
        const std::string passName(text.c_str() + slash + 1);
        Shader* shader = FindPrismalShader(shaderName, dependencies, baked);
        // No message is added for a shader that is missing or has no sub-shaders; the false result
        // alone makes the caller drop its sub-shader.
        if (shader == nullptr || shader->GetShader() == nullptr || shader->GetShader()->GetSubShaderCount() == 0)
            return false;
        dynamic_array<Pass*> passes(kMemTempAlloc);
        shader->GetShader()->GetSubShader(0).FindNamedPasses(passName, passes);
        // Each pass found comes with a reference to give up, so it is released once the sub-shader
        // has it, just like a newly made pass.
        for (Pass* pass : passes)
        {
            subShader.AddPass(pass);
            pass->Release();
        }
        return !passes.empty();
    }
}

// CheckGpuProgramUsable answers 0 when nothing stands against the type. The shader argument plays
// no part in the result.
bool IsGpuProgramUsable(ShaderGpuProgramType type, const Shader*)
{
    return CheckGpuProgramUsable(type) == 0;
}

// Accepts null, which lets the TreeOwner in ParseShader call it whether or not it holds a tree. A
// caller that took the tree from ParseShader ends it here.
void DestroyParsedShader(ParserShader* tree)
{
    if (tree != nullptr)
        NORVO_DELETE(tree, kMemShader);
}

// Returns a shader the caller owns, or null when the text has errors or no sub-shader is left. A
// caller that passes parseTree also owns the tree, even when the result is null.
IntShader* ParseShader(const char* text, unsigned long length, std::vector<PPtr<Shader> >& dependencies, bool baked,
                       ParserShader** parseTree, ShaderErrors& errors, GfxDeviceRenderer renderer, Shader* shader)
{
    // Messages tied to programs are kept; the others would otherwise pile up from one parse to the
    // next.
    errors.ClearNonProgramErrors();
    ParserShader* tree = PreParseShader(text, length, renderer, errors);
    // A caller that does not take the tree has it destroyed on return.
    struct TreeOwner
    {
        // Null when the caller takes the tree, so only one side destroys it. The owner stands
        // before the first return and so covers every exit, while the tree stays alive for
        // m_FallbackOff further down.
        ParserShader* tree;
        ~TreeOwner() { DestroyParsedShader(tree); }
    } owner{parseTree != nullptr ? nullptr : tree};
    // Handed out before the error check, so the caller receives the tree even when parsing found
    // errors.
    if (parseTree != nullptr)
        *parseTree = tree;
    if (tree == nullptr || errors.HasErrors())
        return nullptr;

    IntShader* intShader = IntShader::CreateFromParsedShader(*tree, dependencies, baked, errors, shader);
    // Counted after CreateFromParsedShader has resolved the fallback, not straight after the
    // shader's own sub-shaders were built.
    if (intShader->GetSubShaderCount() > 0)
        return intShader;
    // With the fallback switched off in the text, ending up without sub-shaders gives null but
    // adds no message.
    if (!tree->m_FallbackOff)
    {
        // A shader object that exists but is not persistent gets the hint about the Material
        // constructor; a persistent one, or a call without an object, gets the message about the
        // GPU.
        if (shader == nullptr || shader->IsPersistent())
            errors.AddShaderError("Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)", -1, true, false);
        else
            errors.AddShaderError("Shader is not supported. Are you creating a fixed function shader using Material(string) constructor?",
                                  -1, true, false);
    }
    NORVO_DELETE(intShader, kMemShader);
    return nullptr;
}

namespace Prismal
{
    IntShader* IntShader::CreateFromParsedShader(const ParserShader& tree, std::vector<PPtr<Shader> >& dependencies, bool baked,
                                                 ShaderErrors& errors, Shader* shader)
    {
        // A baked build looks shaders up with the list it was given, so clearing it would lose
        // those entries. Otherwise the list starts over for this construction.
        if (!baked)
            dependencies.clear();
        IntShader* intShader = NORVO_NEW(IntShader, kMemShader)();

        // The test for an empty name comes first because a shader with neither a name nor a
        // fallback would otherwise compare equal and get this message. A shader naming itself
        // keeps no fallback, since the lookup would lead back to it.
        if (!tree.m_FallbackName.empty() && tree.m_FallbackName == tree.m_Name)
            errors.AddShaderError(Format("can't fallback to the same shader name '%s'", tree.m_Name.c_str()), 0, true, false);
        else
            intShader->SetFallbackName(tree.m_FallbackName);
        intShader->SetCustomEditorName(tree.m_CustomEditorName);
        for (const auto& dependency : tree.m_Dependencies)
            intShader->AddDependency(dependency.first, dependency.second);

        ShaderPropertySheet* defaults = NORVO_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
        for (const ParserProperty& property : tree.m_Props.m_Props)
        {
            FastPropertyName name;
            name.Init(property.m_Name.c_str());
            // Applies to vectors, floats and ranges. Colours ignore it and are set with the flag
            // on in every case.
            const bool gamma = (property.m_Flags & ParserProperty::kFlagGamma) != 0;
            const Vector4f value(property.m_DefValue[0], property.m_DefValue[1], property.m_DefValue[2], property.m_DefValue[3]);
            switch (property.m_Type)
            {
                case ParserProperty::kColor: defaults->SetVector(name, value, true); break;
                case ParserProperty::kVector: defaults->SetVector(name, value, gamma); break;
                // Floats and ranges share one case and use just the first of the four default
                // values.
                case ParserProperty::kFloat:
                case ParserProperty::kRange: defaults->SetFloat(name, property.m_DefValue[0], gamma); break;
                case ParserProperty::kTexture: defaults->AddTextureFromInfo(name, &property.m_TexProperty); break;
            }
        }
        intShader->SetDefaultProperties(defaults);
        // Drops the reference from creation; the sheet lives on through the one the shader holds.
        defaults->Release();

        intShader->ReserveSubShaders(tree.m_SubShaders.size());
        for (const ParserSubShader* parsed : tree.m_SubShaders)
        {
            SubShader* subShader = SubShader::CreateFromParsedSubShader(*parsed, dependencies, baked, errors, shader);
            // Null means a use pass in it added nothing. The shader goes on with its remaining
            // sub-shaders, in their written order.
            if (subShader != nullptr)
                intShader->AddSubShader(subShader);
        }

        LookupContext lookup{&dependencies, baked};
        intShader->ResolveFallback(&FindForConstruction, &lookup);
        intShader->LinkShader(&FindForConstruction, &lookup);
        return intShader;
    }

    // Returns null only when a use pass fails. A normal pass that cannot be built is skipped, so
    // the result may have fewer passes than the text, or none.
    SubShader* SubShader::CreateFromParsedSubShader(const ParserSubShader& parsed, std::vector<PPtr<Shader> >& dependencies,
                                                    bool baked, ShaderErrors& errors, Shader* shader)
    {
        SubShader* subShader = NORVO_NEW(SubShader, kMemShader)();
        subShader->m_Passes.reserve(parsed.m_Passes.size());
        for (const ParserBasePass* base : parsed.m_Passes)
        {
            // m_Type decides which derived type the static_cast may name, so the tag and the
            // object's real type have to agree. Passes are added in the order of the text.
            if (base->m_Type == ParserBasePass::kPassNormal)
            {
                Pass* pass = Pass::CreateFromParsedPass(static_cast<const ParserPass&>(*base), errors, shader);
                if (pass == nullptr)
                    continue;
                subShader->AddPass(pass);
                pass->Release();
            }
            else if (base->m_Type == ParserBasePass::kPassGrab)
            {
                Pass* pass = Pass::CreateFromParsedPass(static_cast<const ParserGrabPass&>(*base));
                subShader->AddPass(pass);
                pass->Release();
            }
            else if (base->m_Type == ParserBasePass::kPassUse)
            {
                const ParserUsePass& use = static_cast<const ParserUsePass&>(*base);
                if (!AppendUsedPasses(use.m_Name, *subShader, dependencies, baked, errors))
                {
                    // One failed use pass discards the sub-shader together with the passes already
                    // added, rather than leaving one that would draw only part of its passes.
                    NORVO_DELETE(subShader, kMemShader);
                    return nullptr;
                }
            }
        }
        subShader->m_Tags = parsed.m_Tags;
        subShader->m_LOD = parsed.m_LOD;
        return subShader;
    }

    Pass* Pass::CreateFromParsedPass(const ParserPass& parsed, ShaderErrors&, const Shader* shader)
    {
        // Deferred passes are left out where the device cannot run that loop; null tells the
        // sub-shader to go on with the next pass.
        if (!GetGraphicsCaps().supportsDeferredRenderLoop && HasTagValue(parsed.m_State.m_Tags, kLightModeTag, "Deferred"))
            return nullptr;
        Pass* pass;
        {
            // The scope closes after construction, so the state and programs below are built
            // outside it.
            ShaderLanguageRootScope root;
            pass = NORVO_NEW(Pass, kMemShader)(kPassNormal);
            pass->m_PropertyNames.names.clear();
        }
        // Has to come before the programs: it fills in the state that SetProgram then adds to, and
        // both record names in the same set.
        pass->m_State.FromParsedShaderState(parsed.m_State, &pass->m_PropertyNames);
        pass->m_Tags = parsed.m_State.m_Tags;
        // A lit pass without this tag gets the default value; a tag written in the text is left
        // alone.
        if (parsed.m_State.m_Lighting && pass->m_Tags.find(kLightModeTag) == pass->m_Tags.end())
            pass->m_Tags[kLightModeTag] = kVertexTagValue;
        pass->m_Name = parsed.m_State.m_Name.c_str();
        for (int stage = 0; stage < kShaderTypeCount; ++stage)
        {
            // A null entry means the pass has no program for that stage, and the state is left
            // without one.
            if (parsed.m_Programs[stage] == nullptr)
                continue;
            Program* program = Program::CreateFromParsedProgram(*parsed.m_Programs[stage], ShaderType(stage),
                                                                parsed.m_State.m_GpuProgramID, &pass->m_PropertyNames, shader);
            pass->m_State.SetProgram(ShaderType(stage), program, shader);
            // No null check is needed, since CreateFromParsedProgram returns a program even when
            // all its variants were left out. The state keeps its own reference.
            program->Release();
        }
        // Runs after the loop, when every stage that has a program has been set.
        pass->m_State.RemoveUnsupportedPrograms(shader);
        return pass;
    }

    Pass* Pass::CreateFromParsedPass(const ParserGrabPass& parsed)
    {
        Pass* pass;
        {
            ShaderLanguageRootScope root;
            pass = NORVO_NEW(Pass, kMemShader)(kPassGrab);
        }
        pass->m_Name = parsed.m_Name.c_str();
        pass->m_Tags = parsed.m_Tags;
        // Without a texture name, m_GrabTextureName stays as the constructor left it.
        if (!parsed.m_TextureName.empty())
            pass->m_GrabTextureName.Init(parsed.m_TextureName.c_str());
        return pass;
    }

    void ShaderState::FromParsedShaderState(const ParserShaderState& parsed, PropertyNamesSet* propertyNames)
    {
        // Every value goes through CopyPair, so a field ends up either as a plain literal or as a
        // named property, not a mix of both.
        m_Blend.srcBlend = CopyPair(parsed.m_SrcBlend);
        m_Blend.destBlend = CopyPair(parsed.m_DstBlend);
        m_Blend.srcBlendAlpha = CopyPair(parsed.m_SrcBlendAlpha);
        m_Blend.destBlendAlpha = CopyPair(parsed.m_DstBlendAlpha);
        m_Blend.blendOp = CopyPair(parsed.m_BlendOp);
        m_Blend.blendOpAlpha = CopyPair(parsed.m_BlendOpAlpha);
        m_Blend.colMask = CopyPair(parsed.m_ColorMask);
        m_Blend.alphaToMask = CopyPair(parsed.m_AlphaToMask);
        m_Depth.depthWrite = CopyPair(parsed.m_ZWrite);
        m_Depth.depthFunc = CopyPair(parsed.m_ZTest);
        m_Raster.culling = CopyPair(parsed.m_Cull);
        m_Raster.depthBias = CopyPair(parsed.m_OffsetUnits);
        m_Raster.slopeScaledDepthBias = CopyPair(parsed.m_OffsetFactor);
        m_Stencil.readMask = CopyPair(parsed.m_StencilReadMask);
        m_Stencil.writeMask = CopyPair(parsed.m_StencilWriteMask);
        // The general, front and back sets are copied separately, each from its own parsed fields.
        CopyStencilOp(parsed.m_StencilComp, parsed.m_StencilPass, parsed.m_StencilFail, parsed.m_StencilZFail, m_Stencil.stencilOp);
        CopyStencilOp(parsed.m_StencilCompFront, parsed.m_StencilPassFront, parsed.m_StencilFailFront, parsed.m_StencilZFailFront,
                      m_Stencil.stencilOpFront);
        CopyStencilOp(parsed.m_StencilCompBack, parsed.m_StencilPassBack, parsed.m_StencilFailBack, parsed.m_StencilZFailBack,
                      m_Stencil.stencilOpBack);
        m_StencilRef = CopyPair(parsed.m_StencilRef);
        // The same id is also given to each Program of the pass, so state and programs agree on
        // it.
        m_ProgramID = parsed.m_GpuProgramID;

        // Shadow casters drop the usual "Offset 1, 1": the caster pass biases itself.
        const bool offsetIsOneOne = m_Raster.depthBias.IsConstant() && m_Raster.depthBias.val == 1.0F &&
                                    m_Raster.slopeScaledDepthBias.IsConstant() &&
                                    m_Raster.slopeScaledDepthBias.val == 1.0F;
        // Both values must be literal ones: "Offset 1, 2" stays as written, and so does an offset
        // taken from a property, whose value is not known yet. The test reads m_Raster, so it has
        // to follow the copying above.
        if (offsetIsOneOne && HasTagValue(parsed.m_Tags, kLightModeTag, "SHADOWCASTER"))
            m_Raster.depthBias.val = m_Raster.slopeScaledDepthBias.val = 0.0F;
        // Records the stencil reference's property among the names the pass uses. Indices outside
        // this range are not recorded, and a null set is accepted.
        if (propertyNames != nullptr && m_StencilRef.name.index >= 0 && m_StencilRef.name.index <= 0x3FFFFFFF)
            propertyNames->Insert(m_StencilRef.name.index);

        // Built last, from the finished blocks; before the offset was cleared, a shadow caster's
        // device state would still carry it.
        const ShaderPropertySheet* globals = &g_SharedPassContext->properties;
        BuildDeviceStates(0, globals, globals);
    }

    Program* Program::CreateFromParsedProgram(const ParserProgram& parsed, ShaderType stage, int gpuProgramID,
                                              PropertyNamesSet* names, const Shader* shader)
    {
        Program* program = NORVO_NEW(Program, kMemShader)(int(parsed.m_SubPrograms.size()), stage);
        program->SetProgramID(gpuProgramID);
        // Under the null renderer the native shadow map capability is not consulted, so variants
        // with that keyword are kept.
        const bool nullRenderer = CurrentRenderer() == kGfxRendererNull;
        for (size_t i = 0; i < parsed.m_SubPrograms.size(); ++i)
        {
            const ParserSubProgram& parsedSubProgram = *parsed.m_SubPrograms[i];
            if (!nullRenderer && !GetGraphicsCaps().supportsNativeShadowMap && parsedSubProgram.m_Keywords.IsEnabled(kShadowsNativeKeyword))
                continue;
            // Null means the variant's program type cannot be used here, and it is left out of the
            // program without a message.
            SubProgram* subProgram = SubProgram::CreateFromParsedSubProgram(parsedSubProgram, names, shader);
            if (subProgram == nullptr)
                continue;
            // Only the first stored variant compiles now; the rest on first use.
            if (i == 0)
                subProgram->EnsureCompiled();
            // The index counts stored variants, including those skipped above: when variant 0 is
            // left out, the next one does not take its place and nothing compiles ahead of use.
            program->AddSubProgram(subProgram);
        }
        return program;
    }

    // Works in two ways. With an index other than -1 it loads the stored entry and calls itself on
    // the result; otherwise it builds from the fields of the parsed entry. Null means the program
    // type is not usable.
    SubProgram* SubProgram::CreateFromParsedSubProgram(const ParserSubProgram& parsed, PropertyNamesSet* names, const Shader* shader)
    {
        if (parsed.m_GpuProgramIndex != -1)
        {
            const uint8_t* data = nullptr;
            unsigned size = 0;
            if (shader != nullptr && shader->GetBlobData(unsigned(parsed.m_GpuProgramIndex), data, size))
            {
                // The type is read before the full load, so an unusable program is dropped without
                // decoding or warning. An unknown type goes on to the loader, which decides
                // whether the data can be read.
                const ShaderGpuProgramType type = GetGpuProgramTypeFromData(data, data + size);
                if (type != kShaderGpuProgramUnknown && !IsGpuProgramUsable(type, shader))
                    return nullptr;
                ParserSubProgram* loaded = LoadGpuProgramFromData(data, data + size);
                if (loaded != nullptr)
                {
                    // The stored entry names no further entry.
                    loaded->m_GpuProgramIndex = -1;
                    // With the index just set to -1, this call takes the direct path, so the
                    // recursion is one level deep.
                    SubProgram* result = CreateFromParsedSubProgram(*loaded, names, shader);
                    // The loaded entry ends here while the result lives on, so a sub-program may
                    // not keep pointers into the entry it was built from.
                    NORVO_DELETE(loaded, kMemShader);
                    return result;
                }
                WarnAboutBlob("Failed to load GpuProgram from binary shader data in '%s'.", shader);
            }
            else
                WarnAboutBlob("Failed to find expected binary shader data in '%s'.", shader);
        }
        // Also reached after a failed blob load: once the warning is logged, the parsed entry's
        // own type and code are tried instead.
        if (!IsGpuProgramUsable(parsed.m_GpuProgramType, shader))
            return nullptr;

        SubProgram* subProgram = NORVO_NEW(SubProgram, kMemShader)(parsed.m_GpuProgramType, parsed.m_ProgramCode, names);
        subProgram->SetKeywords(parsed.m_Keywords);
        // For this renderer the sub-program is complete once it has its code and keywords;
        // channels and parameters from the parse tree are not applied.
        if (CurrentRenderer() == kGfxRendererPSM)
            return subProgram;

        // Channels already present after construction win over those in the parse tree.
        if (subProgram->m_Channels.IsEmpty())
        {
            TakeChannels(parsed.m_Channels, subProgram->m_Channels);
            // Neither source named a channel, so the vertex position is bound and the target map
            // does not stay empty.
            if (subProgram->m_Channels.GetTargetMap() == 0)
                subProgram->m_Channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        }

        GpuProgramParameters& params = subProgram->GetParams();
        // Index -1 marks these as lying outside any constant buffer.
        AddGpuProgramParameters(params, parsed.m_MatrixParams, parsed.m_VectorParams, -1, names);
        GfxDevice* device = GetUncheckedGfxDevice();
        for (const ParserSubProgram::ConstantBuffer& buffer : parsed.m_ConstantBuffers)
        {
            FastPropertyName name;
            name.Init(buffer.m_Name.c_str());
            const int size = RoundConstantBufferSize(buffer.m_Size);
            // Stays -1 when no binding has the buffer's name. The loop does not stop at a match,
            // so with several bindings of one name the last one counts.
            int bindPoint = -1;
            for (const ParserSubProgram::BufferBinding& binding : parsed.m_ConstantBufferBindings)
                if (binding.m_Name == buffer.m_Name)
                    bindPoint = binding.m_Index;
            const int index = params.AddConstantBuffer(buffer.m_Name.c_str(), size, bindPoint);
            // The device is told the rounded size even when the buffer got no valid index; without
            // a device this step is skipped.
            if (device != nullptr)
                device->SetConstantBufferInfo(name.index, size);
            // The check matters because -1 also means "no buffer": passing a failed index on would
            // file the buffer's parameters among the loose ones.
            if (index >= 0)
                AddGpuProgramParameters(params, buffer.m_MatrixParams, buffer.m_VectorParams, index, names);
        }
        // Stands after the last vector, matrix and constant buffer and before the texture and
        // buffer parameters; a new value parameter belongs above this call.
        params.MakeReady();
        for (const ParserSubProgram::TextureParameter& texture : parsed.m_TextureParams)
            params.AddTextureParam(texture.m_Index, texture.m_SamplerIndex, texture.m_Name.c_str(), texture.m_Dim, names);
        for (const ParserSubProgram::BufferBinding& buffer : parsed.m_BufferParams)
            params.AddBufferParam(buffer.m_Index, buffer.m_Name.c_str(), names, -1, -1);
        return subProgram;
    }
}
