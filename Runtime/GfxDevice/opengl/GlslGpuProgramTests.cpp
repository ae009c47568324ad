/*
 * Checks parameter discovery, channel binding, uniform upload and the uniform cache without a GL
 * context. FakeProgram puts its own functions into GLEW's pointers, answers queries from tables
 * the test fills and writes uploads down as text. DiscoveryFixture adds an empty GlslGpuProgram
 * and a parameter table, and UploadFixture goes on to run discovery and size the cache. A test
 * describes its uniforms first, then calls FillParams, then sizes the cache, then applies value
 * blocks, and compares the recorded calls with the expected ones.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/opengl/GlslGpuProgram.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/Word.h"
#include <GL/glew.h>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// Uniform and attribute discovery and the per-draw upload against a program
// the test describes: GLEW's shader-object entry points are replaced while
// a test runs.
SUITE(GlslGpuProgram)
{
    // Swaps one function pointer for the lifetime of the object. The old pointer is saved before
    // the constructor body overwrites it, and slot is a reference, so the destructor writes back
    // to the same global even when a test returns early.
    template <typename Pointer>
    struct ScopedEntryPoint
    {
        ScopedEntryPoint(Pointer& slot, Pointer replacement) : slot(slot), saved(slot) { slot = replacement; }
        ~ScopedEntryPoint() { slot = saved; }
        Pointer& slot;
        Pointer saved;
    };

    // One entry as GL would report it: size is the number of array elements, 1 for a plain
    // variable, and type is the GL type constant.
    struct ActiveVariable
    {
        std::string name;
        GLint size;
        GLenum type;
    };

    // Plays the part of the GL program object. The replacements have to be static, since a GL
    // entry point carries no object pointer, so they find the tables through Current(). Only one
    // instance can be alive at a time: a second one would take over Current() and leave it null
    // when destroyed.
    struct FakeProgram
    {
        static FakeProgram*& Current()
        {
            static FakeProgram* current = nullptr;
            return current;
        }

        static void GLAPIENTRY GetParameter(GLhandleARB, GLenum name, GLint* value)
        {
            // Queries other than the two counts are answered with 0.
            FakeProgram& fake = *Current();
            *value = name == GL_OBJECT_ACTIVE_UNIFORMS_ARB     ? GLint(fake.uniforms.size())
                     : name == GL_OBJECT_ACTIVE_ATTRIBUTES_ARB ? GLint(fake.attributes.size())
                                                               : 0;
        }
        static void Describe(const ActiveVariable& variable, GLsizei bufferSize, GLsizei* length, GLint* size,
                             GLenum* type, GLcharARB* name)
        {
            // Follows GL's contract for name buffers: at most bufferSize - 1 characters are
            // copied, a terminator follows, and the reported length leaves the terminator out. A
            // 1023-character name therefore needs a buffer of 1024. bufferSize must be at least 1.
            const GLsizei copied = std::min(GLsizei(variable.name.size()), bufferSize - 1);
            memcpy(name, variable.name.data(), size_t(copied));
            name[copied] = '\0';
            *length = copied;
            *size = variable.size;
            *type = variable.type;
        }
        static void GLAPIENTRY GetActiveUniform(GLhandleARB, GLuint index, GLsizei bufferSize, GLsizei* length,
                                                GLint* size, GLenum* type, GLcharARB* name)
        {
            Describe(Current()->uniforms[index], bufferSize, length, size, type, name);
        }
        static void GLAPIENTRY GetActiveAttribute(GLhandleARB, GLuint index, GLsizei bufferSize, GLsizei* length,
                                                  GLint* size, GLenum* type, GLcharARB* name)
        {
            Describe(Current()->attributes[index], bufferSize, length, size, type, name);
        }
        static GLint Find(const std::map<std::string, GLint>& table, const GLcharARB* name)
        {
            // GL reports -1 for a name without a location, so a name the test never entered
            // behaves like one the linker removed.
            auto found = table.find(name);
            return found != table.end() ? found->second : -1;
        }
        static GLint GLAPIENTRY UniformLocation(GLhandleARB, const GLcharARB* name)
        {
            return Find(Current()->uniformLocations, name);
        }
        static GLint GLAPIENTRY AttributeLocation(GLhandleARB, const GLcharARB* name)
        {
            return Find(Current()->attributeLocations, name);
        }
        static void GLAPIENTRY UseProgram(GLuint program) { Current()->Record("glUseProgram", program); }
        static void GLAPIENTRY Uniform1i(GLint location, GLint value) { Current()->Record("glUniform1i", location, float(value)); }
        static void GLAPIENTRY Uniform4fv(GLint location, GLsizei, const GLfloat* v)
        {
            // Only the first and last components are written down, which is enough to tell the
            // tests' values apart. The element count is not recorded.
            Current()->Record("glUniform4fv", location, v[0], v[3]);
        }
        static void GLAPIENTRY Uniform1fv(GLint location, GLsizei, const GLfloat* v) { Current()->Record("glUniform1fv", location, v[0]); }
        static void GLAPIENTRY Uniform2iv(GLint location, GLsizei, const GLint* v)
        {
            Current()->Record("glUniform2iv", location, float(v[0]), float(v[1]));
        }
        static void GLAPIENTRY UniformMatrix4fv(GLint location, GLsizei, GLboolean, const GLfloat* v)
        {
            // Elements 0 and 15 stand for the whole matrix, so two matrices that differ only in
            // between leave the same text.
            Current()->Record("glUniformMatrix4fv", location, v[0], v[15]);
        }

        void Record(const char* name, long long location, float a = 0, float b = 0)
        {
            // %g prints six significant digits and drops trailing zeros: 1.0 becomes "1" and
            // 2147483647 becomes "2.14748e+09". Expected strings have to be written that way, with
            // 0 for arguments a call does not have.
            calls.push_back(Format("%s(%lld, %g, %g)", name, location, a, b));
        }
        int Count(const char* prefix) const
        {
            int count = 0;
            // Matches by prefix, so "glUniform1" would count both glUniform1i and glUniform1fv
            // calls.
            for (const std::string& call : calls)
                count += call.compare(0, strlen(prefix), prefix) == 0 ? 1 : 0;
            return count;
        }

        FakeProgram()
            : parameter(__glewGetObjectParameterivARB, &GetParameter), uniform(__glewGetActiveUniformARB, &GetActiveUniform),
              attribute(__glewGetActiveAttribARB, &GetActiveAttribute),
              uniformLocation(__glewGetUniformLocationARB, &UniformLocation),
              attributeLocation(__glewGetAttribLocationARB, &AttributeLocation), use(__glewUseProgram, &UseProgram),
              uniform1i(__glewUniform1iARB, &Uniform1i), uniform1fv(__glewUniform1fvARB, &Uniform1fv),
              uniform4fv(__glewUniform4fvARB, &Uniform4fv), uniform2iv(__glewUniform2ivARB, &Uniform2iv),
              matrix(__glewUniformMatrix4fvARB, &UniformMatrix4fv)
        {
            // Set once the pointers are replaced; a replacement called while Current() is null
            // would dereference it.
            Current() = this;
        }
        ~FakeProgram() { Current() = nullptr; }

        // A uniform and, for arrays, its elements' locations ("name[i]").
        void AddUniform(const std::string& name, GLenum type, GLint location, GLint size = 1)
        {
            uniforms.push_back({ name, size, type });
            uniformLocations[name] = location;
        }

        std::vector<ActiveVariable> uniforms;
        std::vector<ActiveVariable> attributes;
        std::map<std::string, GLint> uniformLocations;
        std::map<std::string, GLint> attributeLocations;
        std::vector<std::string> calls;

        // The hooks are declared after the tables they serve. Members are destroyed in reverse
        // order, so GLEW's pointers are restored before the tables go away.
        ScopedEntryPoint<PFNGLGETOBJECTPARAMETERIVARBPROC> parameter;
        ScopedEntryPoint<PFNGLGETACTIVEUNIFORMARBPROC> uniform;
        ScopedEntryPoint<PFNGLGETACTIVEATTRIBARBPROC> attribute;
        ScopedEntryPoint<PFNGLGETUNIFORMLOCATIONARBPROC> uniformLocation;
        ScopedEntryPoint<PFNGLGETATTRIBLOCATIONARBPROC> attributeLocation;
        ScopedEntryPoint<PFNGLUSEPROGRAMPROC> use;
        ScopedEntryPoint<PFNGLUNIFORM1IARBPROC> uniform1i;
        ScopedEntryPoint<PFNGLUNIFORM1FVARBPROC> uniform1fv;
        ScopedEntryPoint<PFNGLUNIFORM4FVARBPROC> uniform4fv;
        ScopedEntryPoint<PFNGLUNIFORM2IVARBPROC> uniform2iv;
        ScopedEntryPoint<PFNGLUNIFORMMATRIX4FVARBPROC> matrix;
    };

    // A program object that was never compiled: only discovery and uploads run.
    struct DiscoveryFixture : public FakeProgram
    {
        // The base class is built first, so the replacements are in place before the program's
        // constructor runs. They also outlive the program, because the base is destroyed last.
        DiscoveryFixture() : program(ShaderGpuProgramType(1), dynamic_array<uint8_t>(), output) {}

        std::string Describe(const GpuProgramParameters::ValueParameter& param) const
        {
            // Gives the parameter as one comparable line, rows before columns: a vec4 at location
            // 3 reads "_Color@3 type 0 1x4". In the expected strings type 0 is float, 1 is int and
            // 2 is bool. This overload hides the static Describe of the base, which the
            // replacements call from within FakeProgram.
            return Format("%s@%d type %d %dx%d%s", param.m_Name.GetName(), param.m_Index, int(param.m_Type),
                          int(param.m_RowCount), int(param.m_ColCount), param.m_IsMatrix ? " matrix" : "");
        }
        std::vector<std::string> ValueParams() const
        {
            std::vector<std::string> described;
            // The order is that of the parameter table, so comparing the lists checks the order of
            // entry too.
            for (const auto& param : params.GetValueParamsUnchecked())
                described.push_back(Describe(param));
            return described;
        }

        // Declared before program, whose constructor receives a reference to it.
        CreateGpuProgramOutput output;
        GlslGpuProgram program;
        GpuProgramParameters params;
    };

    // Mixes uniforms that must be entered with ones that must not. The mat3, the "gl_" name and
    // the two without a location disappear; the rest keep their order.
    TEST_FIXTURE(DiscoveryFixture, FillParams_EntersSupportedTypes_SkipsBuiltinsOthersAndMissingLocations)
    {
        AddUniform("_Color", GL_FLOAT_VEC4, 3);
        AddUniform("_Count", GL_INT, 4);
        AddUniform("_Flags", GL_BOOL_VEC2, 5);
        AddUniform("_Matrix", GL_FLOAT_MAT4, 6);
        AddUniform("_Rotation", GL_FLOAT_MAT3, 10);
        AddUniform("gl_ModelViewMatrix", GL_FLOAT_MAT4, 11);
        AddUniform("_Hidden", GL_FLOAT_VEC4, -1);
        // An array of one element is still an array to GL, so its bracketed name becomes "_One0".
        AddUniform("_One[0]", GL_FLOAT, 12);
        // Samplers are numbered in order of discovery: units 0, 1 and 2 for the three with
        // locations. Their m_Index is the texture unit, not the uniform location.
        AddUniform("_MainTex", GL_SAMPLER_2D, 20);
        AddUniform("_Cube", GL_SAMPLER_CUBE, 21);
        AddUniform("_Volume", GL_SAMPLER_3D, 22);
        AddUniform("_Lost", GL_SAMPLER_2D, -1);
        program.FillParams(7, params, nullptr);

        const std::vector<std::string> expected = {
            "_Color@3 type 0 1x4", "_Count@4 type 1 1x1", "_Flags@5 type 2 1x2", "_Matrix@6 type 0 4x4 matrix", "_One0@12 type 0 1x1",
        };
        CHECK(expected == ValueParams());
        const auto& textures = params.GetTextureParams();
        CHECK_EQUAL(3u, textures.size());
        const struct { const char* name; int unit; TextureDimension dimension; } kTextures[] = {
            { "_MainTex", 0, kTexDim2D }, { "_Cube", 1, kTexDimCUBE }, { "_Volume", 2, kTexDim3D },
        };
        // CHECK does not stop the test, so the loop is bounded by both lists; a wrong texture
        // count must not read past kTextures.
        for (size_t i = 0; i < textures.size() && i < 3; ++i)
        {
            CHECK_EQUAL(kTextures[i].name, textures[i].m_Name.GetName());
            CHECK_EQUAL(kTextures[i].unit, textures[i].m_Index);
            CHECK_EQUAL(int(kTextures[i].dimension), int(textures[i].m_Dim));
        }
        // glUniform1i writes to the current program, so glUseProgram has to come before the
        // sampler units. The location is the first number and the unit the second: _Cube at 21
        // gets unit 1.
        const std::vector<std::string> expectedCalls = { "glUseProgram(7, 0, 0)", "glUniform1i(20, 0, 0)",
                                                         "glUniform1i(21, 1, 0)", "glUniform1i(22, 2, 0)" };
        CHECK(expectedCalls == calls);
    }

    TEST_FIXTURE(DiscoveryFixture, FillParams_ArrayElements_EnteredAtTheirOwnLocations_OptimisedOnesLeftOut)
    {
        AddUniform("_Base[0]", GL_FLOAT_VEC4, 30, 3);
        // The middle element has no location. It must be left out without renaming the one after
        // it, which stays "_Base2" at 32.
        uniformLocations["_Base[1]"] = -1;
        uniformLocations["_Base[2]"] = 32;
        AddUniform("_Bones[0]", GL_FLOAT_MAT4, 40, 2);
        // Four past the first element, as on a driver that gives a mat4 four locations. Element
        // locations are looked up by name, so no fixed stride is assumed.
        uniformLocations["_Bones[1]"] = 44;
        program.FillParams(7, params, nullptr);
        // The element lookup asks for "_Base[0]" too, which the program knows.
        const std::vector<std::string> expected = {
            "_Base0@30 type 0 1x4", "_Base2@32 type 0 1x4", "_Bones0@40 type 0 4x4 matrix", "_Bones1@44 type 0 4x4 matrix",
        };
        CHECK(expected == ValueParams());
    }

    TEST_FIXTURE(DiscoveryFixture, FillParams_ArraysAbove99_AreCutWithAnError_EvenWithTheLongestName)
    {
        // Two hundred elements are cut to the 99 with indices 0 to 98, which keeps an element
        // number within two digits.
        AddUniform("_Big[0]", GL_FLOAT, 100, 200);
        for (int i = 0; i < 200; ++i)
            uniformLocations[Format("_Big[%d]", i)] = 100 + i;
        // A name as long as GL returns: the element digits go after it.
        const std::string longest = "_" + std::string(1022, 'x');
        AddUniform(longest, GL_FLOAT_VEC4, 400, 100);
        for (int i = 0; i < 100; ++i)
            uniformLocations[Format("%s[%d]", longest.c_str(), i)] = 400 + i;
        // One message for each of the two arrays, since 200 and 100 are both above 99.
        ExpectLogMessageTriggeredByTest(LogType_Error, "GLSL: array sizes larger than 99 not supported");
        ExpectLogMessageTriggeredByTest(LogType_Error, "GLSL: array sizes larger than 99 not supported");
        program.FillParams(7, params, nullptr);

        const auto& values = params.GetValueParamsUnchecked();
        // 99 elements from either array make 198. _Big fills entries 0 to 98, so entry 98 is
        // _Big98 at 100 + 98 = 198, and entry 197 is the last of the long name at 400 + 98 = 498.
        CHECK_EQUAL(198u, values.size());
        // The checks below index up to 197, which a shorter list would not have.
        if (values.size() != 198u)
            return;
        CHECK_EQUAL("_Big98", values[98].m_Name.GetName());
        CHECK_EQUAL(198, values[98].m_Index);
        CHECK_EQUAL(longest + "98", values[197].m_Name.GetName());
        CHECK_EQUAL(498, values[197].m_Index);
    }

    TEST_FIXTURE(DiscoveryFixture, FillChannels_FixedNamesByTable_GenericOnesByLocation)
    {
        attributes = { { "gl_Vertex", 1, GL_FLOAT_VEC4 },
                       { "gl_MultiTexCoord1", 1, GL_FLOAT_VEC4 },
                       { "gl_Foo", 1, GL_FLOAT_VEC4 },
                       { "TANGENT", 1, GL_FLOAT_VEC4 } };
        // Only TANGENT is given a location. The "gl_" names would look up as -1 and must be bound
        // all the same, because their targets come from the fixed table.
        attributeLocations["TANGENT"] = 3;
        ChannelAssigns channels;
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unrecognized vertex attribute: gl_Foo");
        FillChannelsGL(9, channels);
        CHECK_EQUAL(int(kShaderChannelVertex), int(channels.GetSourceForTarget(kVertexCompVertex)));
        CHECK_EQUAL(int(kShaderChannelTexCoord1), int(channels.GetSourceForTarget(VertexComponent(kVertexCompTexCoord0 + 1))));
        // Location 3 is added to the first generic component, 12, which gives 15.
        CHECK_EQUAL(int(kShaderChannelTangent), int(channels.GetSourceForTarget(VertexComponent(15))));
        // Three targets for four attributes: gl_Foo logs its error and binds nothing.
        CHECK_EQUAL(3u, unsigned(__builtin_popcount(channels.GetTargetMap())));
    }

    struct UploadFixture : public DiscoveryFixture
    {
        // The order of the AddUniform calls fixes the parameter indices the tests put into their
        // blocks: 0 _Color, 1 _Steps, 2 _Matrix, 3 _Scale. The cache can only be sized once
        // FillParams has entered the locations, and the calls made by discovery are dropped so
        // that tests see uploads alone.
        UploadFixture()
        {
            AddUniform("_Color", GL_FLOAT_VEC4, 2);
            AddUniform("_Steps", GL_INT_VEC2, 3);
            AddUniform("_Matrix", GL_FLOAT_MAT4, 4);
            AddUniform("_Scale", GL_FLOAT, 9);
            program.FillParams(7, params, nullptr);
            program.GetUniformCache().Resize(params);
            calls.clear();
        }

        // One value block: (parameter index, value) records, -1, no textures.
        std::vector<uint8_t> Block(const std::vector<std::pair<int, std::vector<float>>>& values)
        {
            std::vector<uint8_t> block;
            // Appends raw bytes without padding. A vector record is 4 bytes of index and 16 of
            // floats, a matrix record 4 and 64.
            auto append = [&block](const void* data, size_t size) {
                block.insert(block.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
            };
            for (const auto& value : values)
            {
                append(&value.first, 4);
                append(value.second.data(), value.second.size() * sizeof(float));
            }
            // Index -1 ends the value records; the texture count after it is 0.
            const int32_t end = -1, textures = 0;
            append(&end, 4);
            append(&textures, 4);
            return block;
        }
    };

    TEST_FIXTURE(UploadFixture, ApplyGpuProgram_SendsAValueOnlyWhenItDiffersFromTheCache)
    {
        std::vector<float> matrix(16, 0.0F);
        matrix[0] = matrix[15] = 1.0F;
        // Vector values take four floats in the block whatever the parameter's width, so _Steps
        // and _Scale are padded with zeros.
        const std::vector<uint8_t> first = Block({ { 0, { 1, 2, 3, 4 } }, { 1, { 5.9F, -2.5F, 0, 0 } }, { 2, matrix }, { 3, { 0.5F, 0, 0, 0 } } });
        program.ApplyGpuProgram(params, first.data());
        // Integer parameters travel as floats and are truncated toward zero on upload, 5.9 to 5
        // and -2.5 to -2. No glUseProgram appears in the list: ApplyGpuProgram relies on the
        // program being current already.
        const std::vector<std::string> sent = { "glUniform4fv(2, 1, 4)", "glUniform2iv(3, 5, -2)",
                                                "glUniformMatrix4fv(4, 1, 1)", "glUniform1fv(9, 0.5, 0)" };
        CHECK(sent == calls);

        calls.clear();
        program.ApplyGpuProgram(params, first.data());
        // The same bytes again match the cache in full, so nothing at all may be sent.
        CHECK(calls.empty());

        // Only the columns a parameter has are compared.
        const std::vector<uint8_t> second = Block({ { 0, { 1, 2, 3, 5 } }, { 3, { 0.5F, 7, 7, 7 } } });
        program.ApplyGpuProgram(params, second.data());
        CHECK((std::vector<std::string>{ "glUniform4fv(2, 1, 5)" }) == calls);
    }

    TEST_FIXTURE(UploadFixture, ApplyGpuProgram_IntegerValuesOutOfRangeAreClamped)
    {
        // Converting a NaN or an out-of-range float to int is undefined in C++, so the upload has
        // to bound the value first: NaN becomes 0 and 1e20 ends at the top of the int range.
        const std::vector<uint8_t> block = Block({ { 1, { NAN, 1e20F, 0, 0 } } });
        program.ApplyGpuProgram(params, block.data());
        CHECK((std::vector<std::string>{ "glUniform2iv(3, 0, 2.14748e+09)" }) == calls);
    }

    TEST(UniformCache_CoversTheHighestLocationAndTheBuiltinMatrices)
    {
        GpuProgramParameters params;
        // A negative location takes no room, so the cache stays empty.
        params.AddVectorParam(-5, kShaderParamFloat, 4, "_Low", -1, nullptr);
        UniformCache cache;
        cache.Resize(params);
        CHECK_EQUAL(0u, cache.GetFloatCount());
        params.AddVectorParam(6, kShaderParamFloat, 4, "_High", -1, nullptr);
        // This one lands in the built-in table, yet it has the highest location and must be
        // counted: (9 + 1) * 16 = 160 floats. The vector at 6 alone would give 112.
        params.AddMatrixParam(9, kShaderParamFloat, "_Object2World", 4, 4, -1, nullptr);
        cache.Resize(params);
        CHECK_EQUAL(size_t(10) * UniformCache::kFloatsPerLocation, cache.GetFloatCount());
        const float values[16] = {};
        // Zeros are sent the first time because a new slot holds NaN, which compares equal to
        // nothing. The second call finds them stored.
        CHECK(cache.UpdateIfChanged(9, values, 16));
        CHECK(!cache.UpdateIfChanged(9, values, 16));
        // Outside the cache nothing is remembered: always sent.
        CHECK(cache.UpdateIfChanged(10, values, 4));
        CHECK(cache.UpdateIfChanged(10, values, 4));
    }

    // The driver gives each matrix a single location, so matrices sit at
    // neighbouring locations; a value must never look sent when GL has
    // another.
    TEST_FIXTURE(DiscoveryFixture, ApplyGpuProgram_MatricesAtNeighbouringLocations_KeepTheirOwnCache)
    {
        AddUniform("_First", GL_FLOAT_MAT4, 4);
        AddUniform("_Second", GL_FLOAT_MAT4, 5);
        program.FillParams(7, params, nullptr);
        program.GetUniformCache().Resize(params);
        calls.clear();
        auto send = [this](int index, const float* matrix) {
            // Laid out by hand: the index at 0, sixteen floats from 4, the end mark at 68 and the
            // texture count at 72, 76 bytes in total.
            uint8_t block[4 + 64 + 8];
            const int32_t end = -1, textures = 0;
            memcpy(block, &index, 4);
            memcpy(block + 4, matrix, 64);
            memcpy(block + 68, &end, 4);
            memcpy(block + 72, &textures, 4);
            program.ApplyGpuProgram(params, block);
        };
        float a[16], b[16], mixed[16];
        for (int i = 0; i < 16; ++i)
        {
            a[i] = float(i);
            b[i] = float(100 + i);
        }
        // What four-float slots from location 4 would hold after both.
        memcpy(mixed, a, 16);
        // mixed becomes 0, 1, 2, 3, 100 to 111. With four floats per location, a would fill floats
        // 16 to 31 and b floats 20 to 35, leaving exactly this pattern in the first matrix's
        // range.
        memcpy(mixed + 4, b, 48);
        send(0, a);
        send(1, b);
        send(0, mixed);
        // The third send has to reach GL, since _First still holds a there. Overlapping slots
        // would take mixed for already sent and stop at two uploads.
        CHECK_EQUAL(3, Count("glUniformMatrix4fv"));
    }
}
