/*
 * Tests how a pass's state descriptions become device states, how its sub-programs are chosen, and
 * what reaches the device when the pass is applied. Most tests fill a ShaderState, run it against
 * a recording device, then compare the created states or the recorded calls. Derived devices
 * replace program creation to force one outcome each: an unsupported program, a program covering
 * two stages, or none at all. Failure hooks and graphics capabilities are process-wide, so small
 * scope objects set them up around a test. Keys passed to the state name its blocks, and a key
 * already built gives no new device states.
 */
#include <UnitTest++/UnitTest++.h>

#include "External/MurmurHash/MurmurHash2.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderImpl/Program.h"
#include "Runtime/Shaders/ShaderImpl/ShaderState.h"
#include "Runtime/Shaders/ShaderImpl/SubProgram.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <climits>
#include <cmath>
#include <string>

using namespace Prismal;

namespace
{
    FastPropertyName Name(const char* text)
    {
        FastPropertyName name;
        name.Init(text);
        return name;
    }

    // A value that refers to a property by name index, so it is looked up in the property sheets
    // when states are built; FloatVal(15.0f) in contrast is a fixed number.
    FloatVal Prop(const char* text) { return FloatVal::Named(Name(text).index); }

    // Creation with this type succeeds and gives a non-null object that reports itself
    // unsupported, which is a different path from a creation that returns null.
    class UnsupportedGpuProgram : public GpuProgram
    {
    public:
        UnsupportedGpuProgram() { m_NotSupported = true; }
        void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
    };

    // A real-renderer device whose programs never run.
    class FailingProgramDevice : public GfxDeviceRecording
    {
    public:
        FailingProgramDevice() : GfxDeviceRecording(kGfxRendererOpenGLCore) {}
        GpuProgram* CreateGpuProgram(ShaderGpuProgramType, const dynamic_array<uint8_t>&, CreateGpuProgramOutput&) override
        {
            return NORVO_NEW(UnsupportedGpuProgram, kMemShader)();
        }
    };

    // Claims both stages whatever stage was asked for, so a request for a fragment program also
    // gets one that says it covers the vertex stage.
    class CombinedGpuProgram : public GpuProgram
    {
    public:
        CombinedGpuProgram() { m_ImplementedStage = kShaderVertexFragment; }
        void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
    };

    // A real-renderer device whose programs implement both stages in one.
    class CombinedProgramDevice : public GfxDeviceRecording
    {
    public:
        CombinedProgramDevice() : GfxDeviceRecording(kGfxRendererOpenGLCore) {}
        GpuProgram* CreateGpuProgram(ShaderGpuProgramType, const dynamic_array<uint8_t>&, CreateGpuProgramOutput&) override
        {
            return NORVO_NEW(CombinedGpuProgram, kMemShader)();
        }
    };

    // Member order matters. The scope takes the address of the device declared before it, and
    // destruction runs in reverse, so the state releases what it holds while the device still
    // exists.
    struct StateFixture
    {
        StateFixture() : scope(&device), props(kMemShader), defaults(kMemShader) {}

        // Searches the blocks by key and falls back to the first block when the key is absent. At
        // least one block must have been built, and a test should ask only for keys it built
        // itself.
        const GfxStencilState& StencilOf(uint32_t key) const
        {
            for (const ShaderState::StateBlock& block : state.GetStateBlocks())
                if (block.key == key)
                    return block.stencil->sourceState;
            return state.GetStateBlocks()[0].stencil->sourceState;
        }

        GfxDeviceRecording device;
        ScopedGfxDeviceForTests scope;
        ShaderPropertySheet props;
        ShaderPropertySheet defaults;
        ShaderPassContext context;
        ShaderState state;
    };

    // Copies the whole global capability set and writes it back at the end of the scope, so a test
    // may switch flags freely without changing what later tests see.
    struct CapsScope
    {
        CapsScope() : saved(GetGraphicsCaps()) {}
        ~CapsScope() { GetGraphicsCaps() = saved; }
        GraphicsCaps saved;
    };

    // The hooks are static functions that receive only the shader, so their counters have to be
    // static as well. The table of default programs has one entry per shader type and starts out
    // all null, meaning no default shader is available.
    struct HookCounts
    {
        static int notSupported, hasErrors;
        static Program* defaults[kShaderTypeCount];
        static void NotSupported(Shader*) { ++notSupported; }
        static void HasErrors(Shader*) { ++hasErrors; }
        static Program* const* Defaults() { return defaults; }
    };
    int HookCounts::notSupported = 0;
    int HookCounts::hasErrors = 0;
    Program* HookCounts::defaults[kShaderTypeCount] = {};

    // The member initializer installs the hooks before the constructor body zeroes the counters.
    // The table of default programs is not reset here, so a test that fills an entry must clear it
    // again.
    struct HooksScope
    {
        HooksScope() { HookCounts::notSupported = HookCounts::hasErrors = 0; }

        static ShaderStateFailureHooks CountingFailures()
        {
            ShaderStateFailureHooks hooks;
            hooks.markShaderStateNotSupported = &HookCounts::NotSupported;
            hooks.markShaderHasErrors = &HookCounts::HasErrors;
            hooks.getDefaultShaderPrograms = &HookCounts::Defaults;
            return hooks;
        }
        ScopedHook<ShaderStateFailureHooks> countingFailures{gShaderStateFailureHooks, CountingFailures()};
    };

    // Leaves the base class's settings alone, so it is neither marked unsupported nor given a
    // combined stage.
    class PlainGpuProgram : public GpuProgram
    {
    public:
        void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
    };

    // Compares what a pass set-up hands over for each stage with the block
    // the test expects, while the call lasts: the packed bytes live only that
    // long. It stops at the first differing byte, so a stale pointer is not
    // read far.
    class PackCheckingDevice : public GfxDeviceRecording
    {
    public:
        // Pointers to the program and parameters are kept for identity checks after the call. Of
        // the buffer, only its presence and the number of matching bytes are kept.
        struct Stage
        {
            GpuProgram* program = nullptr;
            const GpuProgramParameters* params = nullptr;
            bool hasBuffer = false;
            size_t matchingBytes = 0;
        };

        GpuProgram* CreateGpuProgram(ShaderGpuProgramType, const dynamic_array<uint8_t>&, CreateGpuProgramOutput&) override
        {
            // Null stands for a stage whose sub-program exists but has no GPU program.
            return makePrograms ? NORVO_NEW(PlainGpuProgram, kMemShader)() : nullptr;
        }
        // The three arrays are indexed by shader type. The call is forwarded to the base class
        // afterwards, so it is handled there as on the plain recording device.
        void SetShadersThreadable(GpuProgram** programs, const GpuProgramParameters** params,
                                  const uint8_t* const* buffers) override
        {
            ++calls;
            for (int stage = 0; stage < kShaderTypeCount; ++stage)
            {
                Stage& seen = stages[stage];
                seen.program = programs[stage];
                seen.params = params[stage];
                seen.hasBuffer = buffers[stage] != nullptr;
                seen.matchingBytes = 0;
                const dynamic_array<uint8_t>& block = expected[stage];
                // The count stops at the end of the expected block, so a complete match is a count
                // equal to its size. A missing buffer or an empty expected block both give 0,
                // which is why presence is recorded separately.
                while (seen.hasBuffer && seen.matchingBytes < block.size() &&
                       buffers[stage][seen.matchingBytes] == block[seen.matchingBytes])
                    ++seen.matchingBytes;
            }
            GfxDeviceRecording::SetShadersThreadable(programs, params, buffers);
        }

        bool makePrograms = true;
        // The test must fill these before it applies the pass, because the comparison happens
        // inside the call.
        dynamic_array<uint8_t> expected[kShaderTypeCount];
        Stage stages[kShaderTypeCount];
        int calls = 0;
    };

    // Parameters of one stage; floats, then vectors, then matrices.
    struct StageValues
    {
        // A stage that is not present has no sub-program at all. With gpuProgram false the
        // sub-program and its parameters exist, but the device makes no program for it.
        bool present;
        int floats, vectors, matrices;
        bool gpuProgram;
    };
    const StageValues kNoStage = {false, 0, 0, 0, false};

    // Names and values differ per stage, so a block read at another stage's
    // offset does not match; vectors come from the global sheet.
    std::string ValueName(int stage, const char* kind, int index)
    {
        return "_Pack" + std::to_string(stage) + kind + std::to_string(index);
    }

    // Adds the parameters and stores a matching value for each one in a property sheet. Floats and
    // matrices go to the local sheet and vectors to the global one, so packing has to read both.
    // The caller must pass the same two sheets when it packs or applies the pass.
    SubProgram* StageWithValues(int stage, const StageValues& values, ShaderPropertySheet& local,
                                ShaderPropertySheet& global)
    {
        SubProgram* subProgram = SubProgram::CreateForTests();
        GpuProgramParameters& params = subProgram->GetParams();
        // One counter runs through all three kinds, so no two parameters of a stage share a
        // location.
        int location = 0;
        for (int i = 0; i < values.floats; ++i)
        {
            const std::string name = ValueName(stage, "F", i);
            params.AddVectorParam(location++, kShaderParamFloat, 1, name.c_str(), -1, nullptr);
            // Stage 2, float 1 becomes 2 * 100 + 1 + 0.5 = 201.5.
            local.SetFloat(Name(name.c_str()), float(stage * 100 + i) + 0.5f);
        }
        for (int i = 0; i < values.vectors; ++i)
        {
            const std::string name = ValueName(stage, "V", i);
            params.AddVectorParam(location++, kShaderParamFloat, 4, name.c_str(), -1, nullptr);
            // Stage 2, vector 1 starts at 2 * 1000 + 4 = 2004 and holds 2004 to 2007.
            const float base = float(stage * 1000 + i * 4);
            global.SetVector(Name(name.c_str()), Vector4f(base, base + 1, base + 2, base + 3));
        }
        for (int i = 0; i < values.matrices; ++i)
        {
            const std::string name = ValueName(stage, "M", i);
            params.AddMatrixParam(location++, kShaderParamFloat, name.c_str(), 4, 4, -1, nullptr);
            Matrix4x4f matrix;
            for (int k = 0; k < 16; ++k)
                matrix.m_Data[k] = float(stage * 10000 + i * 16 + k);
            local.SetMatrix(Name(name.c_str()), matrix);
        }
        return subProgram;
    }

    // A sub-program with exactly one keyword enabled. Different keywords give different keyword
    // sets, so variants of one program can be told apart.
    SubProgram* Variant(int keyword)
    {
        SubProgram* subProgram = SubProgram::CreateForTests();
        ShaderKeywordSet set;
        set.Enable(keyword);
        subProgram->SetKeywords(set);
        return subProgram;
    }
}

SUITE(ShaderStateTests)
{
    // Converting a NaN or an out-of-range float to int is undefined in C++, so the limits must be
    // applied before the conversion. Values inside the range are truncated, not rounded: 9.99
    // gives 9.
    TEST(ClampToInt_LimitsInFloatFirst_SoHugeAndNaNValuesAreDefined)
    {
        struct Case { float value; int expected; };
        const Case cases[] = {
            {12.7f, 10}, {-1.0f, 0}, {9.99f, 9}, {3.0f, 3}, {NAN, 0}, {1e30f, 10}, {-1e30f, 0}, {INFINITY, 10},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, ClampToInt(c.value, 0, 10));

        struct Saturate { float value; int expected; };
        // The last value is 2 to the power 31, one more than INT_MAX. A float cannot hold INT_MAX
        // itself and rounds it to this number, so the boundary has to saturate too. Negative
        // values truncate toward zero: -3.9 gives -3.
        const Saturate saturated[] = {
            {3.9f, 3}, {-3.9f, -3}, {1e30f, INT_MAX}, {-1e30f, INT_MIN}, {NAN, 0}, {2147483648.0f, INT_MAX},
        };
        for (const Saturate& c : saturated)
            CHECK_EQUAL(c.expected, SaturateToInt(c.value));
    }

    // Out-of-range factors are pulled to the nearest limit instead of being rejected: 12.7 becomes
    // 10 and -1 becomes 0. The second build with key 7 must find the existing block, so there is
    // still one block and one blend state creation.
    TEST_FIXTURE(StateFixture, BuildDeviceStates_PropertyDrivenFactors_AreClampedIntoTheirRange)
    {
        state.GetBlendDesc().srcBlend = Prop("_StateSrc");
        state.GetBlendDesc().destBlend = Prop("_StateDst");
        state.GetBlendDesc().colMask = FloatVal(15.0f);
        props.SetFloat(Name("_StateSrc"), 12.7f);
        props.SetFloat(Name("_StateDst"), -1.0f);
        state.BuildDeviceStates(7, &props, nullptr);
        state.BuildDeviceStates(7, &props, nullptr); // exists: no new states
        CHECK_EQUAL(1u, state.GetStateBlocks().size());
        CHECK_EQUAL(1u, device.CountOf("CreateBlendState"));
        const GfxBlendState& blend = state.GetStateBlocks()[0].blend->sourceState;
        CHECK_EQUAL(10, blend.srcBlend);
        CHECK_EQUAL(0, blend.dstBlend);
        CHECK_EQUAL(15u, blend.renderTargetWriteMask);
        // The four creations in their order.
        const std::vector<std::string> lines = device.GetLines();
        CHECK_EQUAL(4u, lines.size());
        // A failed CHECK_EQUAL records the failure and lets the test go on, so the indexing below
        // needs its own guard.
        if (lines.size() == 4)
        {
            // A search backwards from position 0 can match only at the start, which makes this a
            // prefix test that ignores the recorded arguments.
            CHECK(lines[0].rfind("CreateBlendState", 0) == 0);
            CHECK(lines[1].rfind("CreateDepthState", 0) == 0);
            CHECK(lines[2].rfind("CreateRasterState", 0) == 0);
            CHECK(lines[3].rfind("CreateStencilState", 0) == 0);
        }
    }

    // Three ways a value can be unusable. A bias of -1e30 saturates to INT_MIN, a culling property
    // that no sheet holds reads as 0 and so means kCullOff, and a constant NaN depth function
    // becomes 0.
    TEST_FIXTURE(StateFixture, BuildDeviceStates_DepthBiasSaturates_AndMissingPropertiesReadZero)
    {
        state.GetRasterDesc().depthBias = Prop("_StateBias");
        state.GetRasterDesc().culling = Prop("_StateCullNowhere");
        state.GetDepthDesc().depthFunc = FloatVal(NAN);
        props.SetFloat(Name("_StateBias"), -1e30f);
        state.BuildDeviceStates(0, &props, nullptr);
        const ShaderState::StateBlock& block = state.GetStateBlocks()[0];
        CHECK_EQUAL(INT_MIN, block.raster->sourceState.depthBias);
        CHECK_EQUAL(kCullOff, block.raster->sourceState.cullMode);
        CHECK_EQUAL(0, block.depth->sourceState.depthFunc);
    }

    TEST_FIXTURE(StateFixture, Stencil_GroupsReplaceFacesByCullMode)
    {
        struct Case { float cull; bool front; bool back; };
        // The common stencil operation replaces a face's own only where that face can be drawn.
        // Culling 2 gives comparison 3 and pass operation 2 to the front while the back keeps 8
        // and 0; culling 1 does the reverse; culling 0 gives them to both faces.
        const Case cases[] = {{2.0f, true, false}, {1.0f, false, true}, {0.0f, true, true}};
        uint32_t key = 0;
        for (const Case& c : cases)
        {
            // A new state for each case, so block 0 is the one just built.
            ShaderState local;
            local.GetRasterDesc().culling = FloatVal(c.cull);
            local.GetStencilDesc().stencilOp.comp = FloatVal(3.0f);
            local.GetStencilDesc().stencilOp.pass = FloatVal(2.0f);
            local.BuildDeviceStates(++key, nullptr, nullptr);
            const GfxStencilState& stencil = local.GetStateBlocks()[0].stencil->sourceState;
            CHECK(stencil.stencilEnable);
            CHECK_EQUAL(c.front ? 3 : 8, stencil.stencilFuncFront);
            CHECK_EQUAL(c.front ? 2 : 0, stencil.stencilPassOpFront);
            CHECK_EQUAL(c.back ? 3 : 8, stencil.stencilFuncBack);
            CHECK_EQUAL(c.back ? 2 : 0, stencil.stencilPassOpBack);
        }
    }

    // Comparison 8 with operation 0 has no effect, so the stencil stays off even though a read
    // mask is set. The mask is still stored, cut to its low byte: 300 & 0xFF is 44.
    TEST_FIXTURE(StateFixture, Stencil_AlwaysAndKeepOnly_StaysDisabled_ButANamedValueCounts)
    {
        state.GetStencilDesc().stencilOp.comp = FloatVal(8.0f);
        state.GetStencilDesc().stencilOp.pass = FloatVal(0.0f);
        state.GetStencilDesc().readMask = FloatVal(300.0f); // low byte kept
        state.BuildDeviceStates(0, nullptr, nullptr);
        CHECK(!StencilOf(0).stencilEnable);
        CHECK_EQUAL(300 & 0xFF, StencilOf(0).readMask);

        state.GetStencilDesc().stencilOpBack.comp = Prop("_StateStencilComp");
        // Needs a new key, because key 0 already has a block and would not be rebuilt with the
        // changed description.
        state.BuildDeviceStates(1, nullptr, nullptr);
        CHECK(StencilOf(1).stencilEnable);
        CHECK_EQUAL(0, StencilOf(1).stencilFuncBack); // the property is missing: 0
    }

    // The reference is a property read when the pass is applied, not when its block is built, and
    // 3.9 is truncated to 3. Turning the pass stencil off changes only where the reference goes;
    // blend state and shaders are still set.
    TEST_FIXTURE(StateFixture, ApplyShaderState_StencilReference_GoesToTheStateOrOnlyToTheSkippedReference)
    {
        state.GetStencilRef() = Prop("_StateStencilRef");
        props.SetFloat(Name("_StateStencilRef"), 3.9f);
        state.BuildDeviceStates(0, nullptr, nullptr);

        // Drops the creation calls recorded by the build, so the counts below cover one
        // application only.
        device.ClearEntries();
        // The state has no programs, so there is no sub-program to return.
        CHECK(state.ApplyShaderState(0, &props, context, nullptr, nullptr) == nullptr);
        CHECK_EQUAL(1u, device.CountOf("SetStencilState"));
        CHECK_EQUAL(0u, device.CountOf("SetStencilRefWhenStencilWasSkipped"));
        const std::vector<std::string> lines = device.GetLines();
        // The last recorded call carries the reference 3 as its final argument.
        CHECK(!lines.empty() && lines.back().find(", 3)") != std::string::npos);

        device.ClearEntries();
        // With the pass stencil disabled, the device still learns the reference through the
        // separate call, while no stencil state is set.
        context.passStencilEnabled = false;
        state.ApplyShaderState(0, &props, context, nullptr, nullptr);
        CHECK_EQUAL(0u, device.CountOf("SetStencilState"));
        CHECK_EQUAL(1u, device.CountOf("SetStencilRefWhenStencilWasSkipped"));
        CHECK_EQUAL(3, device.GetStencilRefWhenStencilWasSkipped());
        CHECK_EQUAL(1u, device.CountOf("SetBlendState"));
        CHECK_EQUAL(1u, device.CountOf("SetShadersThreadable"));
    }

    // A property that the shader does not declare can change without the caller's key changing.
    // The state must therefore hash the current values itself at each application and build a
    // block when the hash is new.
    TEST_FIXTURE(StateFixture, ApplyShaderState_UndeclaredNames_RecomputeTheKeyAtEveryApplication)
    {
        state.GetBlendDesc().srcBlend = Prop("_StateGlobalSrc");
        state.GetBlendDesc().destBlend = Prop("_StateDeclaredDst");
        defaults.SetFloat(Name("_StateDeclaredDst"), 0.0f);
        dynamic_array<FastPropertyName> shaderNames;
        shaderNames.push_back(Name("_StateDeclaredDst"));
        // Adds the state's property names to the shader's list without duplicates: the destination
        // name is already there, so only the source name is new and the list grows from one to
        // two.
        state.FindPropsAffectingStateBlocks(defaults, shaderNames);
        CHECK(state.DependsOnUndeclaredProperties());
        CHECK_EQUAL(2u, state.GetStatePropertyNames().size());
        CHECK_EQUAL(2u, shaderNames.size()); // each name once
        state.BuildDeviceStates(0, &defaults, nullptr);

        // The source factor is set in the pass context, which no key from the caller reflects.
        context.properties.SetFloat(Name("_StateGlobalSrc"), 5.0f);
        state.ApplyShaderState(0, &props, context, nullptr, nullptr);
        context.properties.SetFloat(Name("_StateGlobalSrc"), 9.0f);
        state.ApplyShaderState(0, &props, context, nullptr, nullptr);
        // One block from the explicit build with key 0, then one each for source factors 5 and 9.
        // Both applications passed key 0, so reusing the caller's key would have left a single
        // block.
        CHECK_EQUAL(3u, state.GetStateBlocks().size());
        CHECK_EQUAL(9, state.GetStateBlocks()[2].blend->sourceState.srcBlend);
        // The key is the hash of the values in the order of the state's own name list, read from
        // the same two sheets the application used.
        CHECK_EQUAL(ComputeStateBlockValuesHash(state.GetStatePropertyNames(), &props, &context.properties),
                    state.GetStateBlocks()[2].key);

        // Declared-only names keep the caller's key.
        ShaderState declared;
        declared.GetBlendDesc().destBlend = Prop("_StateDeclaredDst");
        // This state uses only the destination factor, which both the default sheet and the name
        // list hold.
        declared.FindPropsAffectingStateBlocks(defaults, shaderNames);
        CHECK(!declared.DependsOnUndeclaredProperties());
    }

    // A property that no sheet holds still takes part as 0.0, so two names always hash eight
    // bytes. Without any names the result is 0 and nothing is hashed.
    TEST(ComputeStateBlockValuesHash_NoNamesIsZero_ElseMurmurOfTheFloats)
    {
        ShaderPropertySheet props(kMemShader);
        props.SetFloat(Name("_StateHashA"), 2.5f);
        dynamic_array<FastPropertyName> names;
        CHECK_EQUAL(0u, ComputeStateBlockValuesHash(names, &props, nullptr));
        names.push_back(Name("_StateHashA"));
        names.push_back(Name("_StateHashMissing"));
        const float values[] = {2.5f, 0.0f};
        // The seed is written out here, so a change of the seed used by the function makes this
        // check fail.
        CHECK_EQUAL(MurmurHash2A(values, sizeof(values), 0x9747b28cu), ComputeStateBlockValuesHash(names, &props, nullptr));
        // Inputs that differ in their last byte, and a three-byte input shorter than the hash's
        // four-byte word, must still give different results for different bytes or seeds.
        CHECK(MurmurHash2A("abcd", 4, kStateHashSeed) != MurmurHash2A("abce", 4, kStateHashSeed));
        CHECK(MurmurHash2A("abc", 3, kStateHashSeed) != MurmurHash2A("abc", 3, 0));
    }

    TEST_FIXTURE(StateFixture, IsShaderStateSupported_PrintsTheFirstMissingBlendCapability)
    {
        CapsScope restore;
        struct Case { float src, dst, srcA, dstA, op, opA; const char* reason; };
        // Each row needs the capability at its own index, and all earlier ones are present, so
        // exactly one reason can be printed. The alpha operation alone is enough to need min/max
        // support. The row with alpha operation 30 fails with all six capabilities present, since
        // it is the combination that is refused, and the last row passes.
        const Case cases[] = {
            {1, 2, 1, 2, 0, 0, "GPU does not have basic blending capabilities"},
            {5, 10, 1, 0, 0, 0, "GPU does not support separate alpha blending"},
            {1, 1, 1, 1, 2, 2, "GPU does not support subtract blending"},
            {1, 1, 1, 1, 0, 4, "GPU does not support min/max blending"},
            {1, 1, 1, 1, 7, 7, "GPU does not support logical blend operations"},
            {1, 1, 1, 1, 21, 21, "GPU does not support advanced blend operations"},
            {1, 1, 1, 1, 0, 30, "Advanced blend operations do not support separate alpha"},
            {1, 1, 1, 1, 0, 0, nullptr},
        };
        for (int stage = 0; stage < 8; ++stage)
        {
            const Case& c = cases[stage];
            // Each case runs with every capability before its own present.
            GraphicsCaps& caps = GetGraphicsCaps();
            // The order must match the rows above: row 2 gets the first two flags and lacks
            // subtraction, while rows 6 and 7 get all six.
            bool* flags[] = {&caps.supportsBlendSquare, &caps.supportsSeparateAlphaBlend, &caps.supportsBlendSubtract,
                             &caps.supportsBlendMinMax, &caps.supportsBlendLogicOps, &caps.supportsBlendAdvanced};
            for (int i = 0; i < 6; ++i)
                *flags[i] = i < stage;

            ShaderState local;
            local.GetBlendDesc().srcBlend = FloatVal(c.src);
            local.GetBlendDesc().destBlend = FloatVal(c.dst);
            local.GetBlendDesc().srcBlendAlpha = FloatVal(c.srcA);
            local.GetBlendDesc().destBlendAlpha = FloatVal(c.dstA);
            local.GetBlendDesc().blendOp = FloatVal(c.op);
            local.GetBlendDesc().blendOpAlpha = FloatVal(c.opA);
            local.BuildDeviceStates(0, nullptr, nullptr);
            // Starts after the states are built, so the text holds only what the support check
            // prints. A supported state must print nothing.
            logtest::LogCapture capture;
            CHECK_EQUAL(c.reason == nullptr, local.IsShaderStateSupported());
            const std::string expected = c.reason ? std::string("Shader is not supported: ") + c.reason + "\n" : std::string();
            CHECK_EQUAL(expected, capture.Text());
        }
    }

    // Each variant that turns out unsupported is marked and the search repeats, up to a limit,
    // before the default shader's sub-program is used. The shader is reported as not supported
    // once, not once per variant.
    TEST_FIXTURE(StateFixture, FindSubProgramsToUse_VariantsThatNeverRun_FallBackToTheDefaultShader)
    {
        HooksScope hooks;
        FailingProgramDevice failing;
        // Placed over the fixture's device, so programs created from here on are the unsupported
        // ones.
        ScopedGfxDeviceForTests failingScope(&failing);

        Program* defaultProgram = Program::CreateForTests();
        // Keyword 50 also occurs among the program's own variants, so only comparing pointers
        // proves that the result came from the default program.
        SubProgram* stand = Variant(50);
        defaultProgram->AddSubProgramForTests(stand);
        HookCounts::defaults[kShaderVertex] = defaultProgram;

        Program* program = Program::CreateForTests();
        // Twelve variants are more than the ten rounds, so the fallback is reached by the limit
        // and not because the program ran empty.
        for (int keyword = 40; keyword < 52; ++keyword)
            program->AddSubProgramForTests(Variant(keyword));
        state.SetProgram(kShaderVertex, program, nullptr);
        program->Release(); // the state holds it now

        SubProgram* out[kShaderTypeCount];
        state.FindSubProgramsToUse(nullptr, nullptr, out, context);
        CHECK(out[kShaderVertex] == stand);
        CHECK_EQUAL(1, HookCounts::notSupported);
        CHECK_EQUAL(0, HookCounts::hasErrors);
        // Ten marking rounds removed ten variants; two remain.
        CHECK_EQUAL(2, program->GetSubProgramCount());
        // Failing while sub-programs are searched does not raise the flag that SetProgram raises
        // for a refused program.
        CHECK(!state.HasUnsupportedProgram());

        // The table is static and outlives the test, so the entry is cleared before the program it
        // points to is released.
        HookCounts::defaults[kShaderVertex] = nullptr;
        defaultProgram->Release();
    }

    // A program without sub-programs is refused: the stage stays null, and the flag alone makes
    // the whole state unsupported.
    TEST_FIXTURE(StateFixture, SetProgram_RefusesUnsupportedPrograms_AndHoldsAReference)
    {
        Program* empty = Program::CreateForTests();
        state.SetProgram(kShaderFragment, empty, nullptr);
        CHECK(state.HasUnsupportedProgram());
        CHECK(state.GetProgram(kShaderFragment) == nullptr);
        CHECK(!state.IsShaderStateSupported());
        // The refused program was not kept, so this gives back the test's own reference.
        empty->Release();

        ShaderState other;
        Program* program = Program::CreateForTests();
        SubProgram* shadow = Variant(7);
        program->AddSubProgramForTests(shadow);
        // The marked set is empty while the variant has keyword 7. The program is still accepted,
        // and the state takes over its record of unsupported sets.
        program->MarkVariantAsUnsupported(ShaderKeywordSet());
        other.SetProgram(kShaderVertex, program, nullptr);
        // One reference from the creation and one held by the state.
        CHECK_EQUAL(2, program->GetRefCount());
        CHECK(other.GetSupportsFullForwardShadows());
        CHECK_EQUAL(1u, other.GetUnsupportedKeywordSets().size());
        program->Release();
    }

    // A combined program needs the vertex stage to carry it. With only the fragment stage set, the
    // shader is marked as having errors, which is counted apart from being unsupported.
    TEST_FIXTURE(StateFixture, FindSubProgramsToUse_CombinedFragmentProgramWithoutVertexStage_IsAnError)
    {
        HooksScope hooks;
        CombinedProgramDevice combined;
        ScopedGfxDeviceForTests combinedScope(&combined);
        Program* fragment = Program::CreateForTests();
        fragment->AddSubProgramForTests(Variant(40));
        state.SetProgram(kShaderFragment, fragment, nullptr);
        fragment->Release();

        SubProgram* out[kShaderTypeCount];
        state.FindSubProgramsToUse(nullptr, nullptr, out, context);
        CHECK_EQUAL(0, HookCounts::notSupported);
        CHECK_EQUAL(1, HookCounts::hasErrors);
        for (SubProgram* subProgram : out)
            CHECK(subProgram == nullptr); // no default programs installed
    }

    // Applying a pass packs the values of all stages into shared memory, and the device must get
    // each stage's own bytes even when that memory has to grow midway. Each stage is therefore
    // also packed alone, and the two results are compared byte by byte.
    TEST(ApplyShaderState_HandsEachStageExactlyTheValuesItsOwnPackingMakes)
    {
        struct Case
        {
            const char* what;
            StageValues stages[kShaderTypeCount];
            // States whether the stages together exceed 4096 bytes, which is checked below so that
            // a case cannot silently stop testing what its name says.
            bool pastStackBuffer;
        };
        const StageValues small1 = {true, 1, 2, 0, true}, small2 = {true, 2, 1, 0, true};
        // A matrix holds 64 bytes of floats. In the second case 50 matrices are 3200 bytes and
        // fit, and 20 more add 1280 and cross 4096. In the third, 70 matrices are 4480 bytes in
        // the first stage already. In the fourth, each block of 100 is 6400 bytes, so the memory
        // grows again after an earlier stage was packed.
        const Case cases[] = {
            {"small pass", {kNoStage, small1, small2, kNoStage, kNoStage, kNoStage}, false},
            {"second stage crosses the stack buffer",
             {kNoStage, {true, 0, 2, 50, true}, {true, 1, 1, 20, true}, kNoStage, kNoStage, kNoStage}, true},
            {"first stage alone is past it",
             {kNoStage, {true, 0, 0, 70, true}, {true, 0, 3, 0, true}, {true, 0, 1, 5, true}, kNoStage, kNoStage}, true},
            {"two growths with an absent stage between",
             {kNoStage, {true, 0, 0, 100, true}, kNoStage, {true, 0, 0, 100, true}, {true, 1, 0, 0, true}, kNoStage},
             true},
            {"a sub-program without a GPU program",
             {kNoStage, small1, {true, 2, 1, 0, false}, kNoStage, kNoStage, kNoStage}, false},
            {"fragment stage alone", {kNoStage, kNoStage, small2, kNoStage, kNoStage, kNoStage}, false},
        };
        for (const Case& c : cases)
        {
            // A new device for each case, so the expected blocks, recorded stages and call count
            // start empty.
            PackCheckingDevice device;
            ScopedGfxDeviceForTests scope(&device);
            ShaderPropertySheet props(kMemShader);
            ShaderPassContext context;
            SubProgram* subPrograms[kShaderTypeCount] = {};
            // Dies first: its sub-programs go back through the device.
            ShaderState state;
            for (int stage = 0; stage < kShaderTypeCount; ++stage)
            {
                const StageValues& values = c.stages[stage];
                if (!values.present)
                    continue;
                subPrograms[stage] = StageWithValues(stage, values, props, context.properties);
                // Must be set before the sub-program is compiled, since compiling is what asks the
                // device for a program. Compiling here lets each stage get its own answer.
                device.makePrograms = values.gpuProgram;
                subPrograms[stage]->EnsureCompiled();
                Program* program = Program::CreateForTests();
                program->AddSubProgramForTests(subPrograms[stage]);
                state.SetProgram(ShaderType(stage), program, nullptr);
                // The state holds the program from now on, which keeps the raw sub-program
                // pointers valid for the checks below.
                program->Release();
            }
            // A stage meant to lack a GPU program must not gain one if the application asks the
            // device again.
            device.makePrograms = false;

            // Each stage packed alone, into its own array; a stage without a
            // GPU program is packed too, and the device passes it over.
            size_t total = 0;
            for (int stage = 0; stage < kShaderTypeCount; ++stage)
            {
                if (subPrograms[stage] == nullptr)
                    continue;
                // Uses the same two sheets, in the same roles, as the application below, so any
                // difference comes from how the blocks are placed and not from the values.
                subPrograms[stage]->GetParams().PrepareValues(&props, &context.properties, device.expected[stage]);
                total += device.expected[stage].size();
            }
            CHECK_EQUAL(c.pastStackBuffer, total > 4096);

            state.ApplyShaderState(0, &props, context, nullptr, nullptr);
            CHECK_EQUAL(1, device.calls);
            for (int stage = 0; stage < kShaderTypeCount; ++stage)
            {
                const PackCheckingDevice::Stage& seen = device.stages[stage];
                SubProgram* subProgram = subPrograms[stage];
                // The buffer depends only on there being a sub-program; its GPU program may be
                // null.
                const bool packed = subProgram != nullptr;
                CHECK(seen.program == (subProgram != nullptr ? subProgram->GetGpuProgram() : nullptr));
                CHECK(seen.params == (subProgram != nullptr ? &subProgram->GetParams() : nullptr));
                CHECK_EQUAL(packed, seen.hasBuffer);
                // The bytes that match, out of the block packed alone.
                const std::string where = std::string(c.what) + ", stage " + std::to_string(stage) + ": ";
                // The same text stands before both numbers, so a failure names the case and stage
                // without affecting the comparison.
                CHECK_EQUAL(where + std::to_string(device.expected[stage].size()),
                            where + std::to_string(seen.matchingBytes));
            }
        }
    }
}
