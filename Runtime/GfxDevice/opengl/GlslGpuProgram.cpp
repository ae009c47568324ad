/*
 * Builds legacy GLSL programs from a single source text, reflects their uniforms and attributes,
 * and feeds them values at draw time. The constructor compiles the text once per stage, links,
 * then walks the active uniforms to fill the parameter lists and give samplers their texture
 * units. The uniform cache is sized from those parameters, so reflection has to come first.
 * Applying a program reads a packed stream of indexed values, skips uploads whose bits match the
 * cache, and hands the rest of the stream to the texture setup.
 */
#include "Runtime/GfxDevice/opengl/GlslGpuProgram.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GLSLUtilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengl/DeviceStateGL.h"
#include "Runtime/GfxDevice/opengl/GlslSourceGL.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <GL/glew.h>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
    // Names come back at most this long (with the terminator); the element
    // digits written after a name need room beyond it.
    const int kNameBufferSize = 1024;
    // The longest name is 1023 characters, so digits may start at offset 1023. Two digits and the
    // terminator then end at offset 1025, inside the 1028 bytes.
    const int kNameRoom = kNameBufferSize + 4;
    // Keeps element indices at 0 to 98, which fit the two digits WriteElementDigits can produce.
    const int kMaxArrayElements = 99;
    const uint32_t kQuietNaNBits = 0x7FC00000u;

    bool IsBuiltinName(const char* name) { return strncmp(name, "gl_", 3) == 0; }

    // Returns an empty string when the object has no log. The callers then skip the warning but
    // still treat the object as failed.
    std::string ReadInfoLog(unsigned object)
    {
        GLint length = 0;
        glGetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
        if (length <= 0)
            return std::string();
        dynamic_array<char> log(kMemTempAlloc);
        // One extra zeroed byte keeps the text terminated whatever the driver writes within
        // length.
        log.resize_initialized(size_t(length) + 1, 0);
        glGetInfoLogARB(object, length, nullptr, log.data());
        return std::string(log.data());
    }

    // Writes i (0 to 99) as one or two digits at position.
    void WriteElementDigits(char* position, int i)
    {
        if (i >= 10)
            *position++ = char('0' + i / 10);
        position[0] = char('0' + i % 10);
        position[1] = '\0';
    }

    // Asks GL for one element by its subscripted name, such as "lights[3]" for base "lights" and i
    // 3. The result is -1 when that element is not active.
    int ElementLocation(int program, const char* base, int i)
    {
        char element[kNameRoom + 8];
        snprintf(element, sizeof(element), "%s[%d]", base, i);
        return glGetUniformLocationARB(GLhandleARB(program), element);
    }

    // Values come from material data: NaN and out-of-range floats must not
    // reach an undefined conversion.
    GLint TruncateToInt(float value)
    {
        // Only NaN differs from itself, and it becomes 0.
        if (!(value == value))
            return 0;
        // 2147483520 is the largest float below 2^31. From there upwards the result saturates at
        // the largest int; below it the cast is defined and drops the fraction, so -3.7 gives -3.
        if (value >= 2147483520.0f)
            return 2147483647;
        if (value <= -2147483648.0f)
            return -2147483647 - 1;
        return GLint(value);
    }

    // Compares bits rather than values: 0.0 and -0.0 count as different, while two NaNs with
    // identical bits count as equal.
    bool SameBits(const float* a, const float* b, int count) { return memcmp(a, b, sizeof(float) * size_t(count)) == 0; }
}

UniformCache::UniformCache() : m_Values(kMemDynamicArray) {}

// Makes room for locations up to the highest one used by a non-array value or a built-in matrix.
// If the highest is 5, six slots are needed. With no usable location, highest stays -1, wanted is
// 0 and nothing is allocated. The storage never shrinks here.
void UniformCache::Resize(const GpuProgramParameters& params)
{
    int highest = -1;
    for (const GpuProgramParameters::ValueParameter& param : params.GetValueParamsUnchecked())
    {
        if (param.m_ArraySize == 1)
            highest = std::max(highest, std::max(param.m_Index, -1));
    }
    for (const BuiltinShaderParamIndices::MatrixParamData& builtin : params.GetBuiltinParams().mat)
        highest = std::max(highest, std::max(builtin.gpuIndex, -1));
    const size_t wanted = size_t(highest + 1) * kFloatsPerLocation;
    if (wanted <= m_Values.size())
        return;
    // The fill is a NaN pattern that no finite float matches bit for bit, so the first ordinary
    // value written to a slot is seen as a change and uploaded.
    float nan;
    memcpy(&nan, &kQuietNaNBits, sizeof(nan));
    m_Values.resize_initialized(wanted, nan);
}

float* UniformCache::Slot(int location)
{
    // The whole slot must fit, not just its first float. Null means the location is not cached.
    if (location < 0 || size_t(location) * kFloatsPerLocation + kFloatsPerLocation > m_Values.size())
        return nullptr;
    return m_Values.data() + size_t(location) * kFloatsPerLocation;
}

// Returns true when the caller must upload. Locations without a slot and values too large for one
// also return true, so they bypass the cache and are sent each time. Otherwise the slot is
// overwritten before returning, so the caller has to follow a true result with the upload or the
// cache no longer mirrors GL.
bool UniformCache::UpdateIfChanged(int location, const float* values, int count)
{
    if (location < 0 || count > kFloatsPerLocation || Slot(location) == nullptr)
        return true;
    float* slot = Slot(location);
    if (SameBits(slot, values, count))
        return false;
    memcpy(slot, values, sizeof(float) * size_t(count));
    return true;
}

namespace gl
{
    // Does not look at the compile result; CheckShaderErrors must be called on the returned object
    // to learn it.
    unsigned CompileShader(unsigned stage, const std::string& source)
    {
        const GLhandleARB shader = glCreateShaderObjectARB(stage);
        const char* text = source.c_str();
        glShaderSourceARB(shader, 1, &text, nullptr);
        glCompileShaderARB(shader);
        return unsigned(shader);
    }

    // Returns true on failure, not on success. The failed object is deleted and the caller's
    // handle set to zero, which stops the destructor from deleting it again.
    bool CheckShaderErrors(unsigned& shader, ShaderType stage)
    {
        GLint status = 0;
        glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &status);
        if (status == 1)
            return false;
        const std::string log = ReadInfoLog(shader);
        if (!log.empty())
            WarningString(Format("GLSL shader load error (stage %i shader %i):\n%s\n", int(stage), int(shader), log.c_str()));
        glDeleteObjectARB(shader);
        shader = 0;
        return true;
    }

    bool CheckProgramErrors(unsigned& program)
    {
        GLint status = 0;
        glGetObjectParameterivARB(program, GL_OBJECT_LINK_STATUS_ARB, &status);
        if (status == 1)
            return false;
        const std::string log = ReadInfoLog(program);
        if (!log.empty())
            WarningString(Format("GLSL program load error (program %i):\n%s\n", int(program), log.c_str()));
        glDeleteObjectARB(program);
        program = 0;
        return true;
    }
}

// Registers a uniform as one parameter per array element, each with its own location. position
// marks where the element digits go in name, and the buffer is modified in place. For "lights[0]"
// with count 3 the parameters are named "lights0", "lights1" and "lights2".
void AddSizedVectorParam(GpuProgramParameters& params, ShaderParamType type, int program, int columns, int location,
                         int count, char* name, char* position, PropertyNamesSet* names)
{
    if (count <= 1)
    {
        // A location of -1 means GL has no settable uniform under this name, so no parameter is
        // made.
        if (location != -1)
            params.AddVectorParam(location, type, columns, name, -1, names);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        *position = '\0';
        // The lookup needs the bare base name, so it must run between cutting name at position and
        // writing the digits.
        const int elementLocation = ElementLocation(program, name, i);
        WriteElementDigits(position, i);
        if (elementLocation != -1)
            params.AddVectorParam(elementLocation, type, columns, name, -1, names);
    }
}

// Follows the same naming scheme as AddSizedVectorParam, with a fixed 4 by 4 float shape.
void AddSizedMatrixParam(GpuProgramParameters& params, int program, int location, int count, char* name,
                         char* position, PropertyNamesSet* names)
{
    if (count <= 1)
    {
        if (location != -1)
            params.AddMatrixParam(location, kShaderParamFloat, name, 4, 4, -1, names);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        *position = '\0';
        const int elementLocation = ElementLocation(program, name, i);
        WriteElementDigits(position, i);
        if (elementLocation != -1)
            params.AddMatrixParam(elementLocation, kShaderParamFloat, name, 4, 4, -1, names);
    }
}

GlslGpuProgram::GlslGpuProgram(ShaderGpuProgramType type, const dynamic_array<uint8_t>& code,
                               CreateGpuProgramOutput& output)
{
    m_GpuProgramType = type;
    m_ImplementedStage = kShaderVertexFragment;
    // Empty code leaves early without compiling anything and without marking the program as
    // unsupported.
    if (code.empty())
        return;
    if (!Create(type, code))
    {
        m_NotSupported = true;
        return;
    }
    GpuProgramParameters& params = output.CreateParams();
    // The order matters: FillParams records the uniform locations from which Resize works out the
    // cache size.
    FillParams(m_Program, params, output.m_PropertyNames);
    m_UniformCache.Resize(params);
    FillChannels(output.CreateChannelAssigns());
    // Each registered sampler took its own unit, so more of them than the hardware has units makes
    // the program unusable even though it linked.
    if (int(params.GetTextureParams().size()) > GetGraphicsCaps().maxTextureImageUnits)
        m_NotSupported = true;
}

GlslGpuProgram::~GlslGpuProgram()
{
    // A zero handle means the object was never created or was already deleted by a failed check.
    // After a failed Create, whatever remains is released here.
    if (m_VertexShader != 0)
        glDeleteObjectARB(m_VertexShader);
    if (m_FragmentShader != 0)
        glDeleteObjectARB(m_FragmentShader);
    if (m_Program != 0)
        glDeleteObjectARB(m_Program);
}

bool GlslGpuProgram::Create(ShaderGpuProgramType, const dynamic_array<uint8_t>& code)
{
    // The byte array carries no promise of a terminator, so the length is passed explicitly.
    const std::string text(reinterpret_cast<const char*>(code.data()), code.size());
    m_VertexShader = gl::CompileShader(GL_VERTEX_SHADER_ARB, glsl::InsertStageDefines(text, "VERTEX"));
    m_FragmentShader = gl::CompileShader(GL_FRAGMENT_SHADER_ARB, glsl::InsertStageDefines(text, "FRAGMENT"));
    m_Program = unsigned(glCreateProgramObjectARB());
    glAttachObjectARB(m_Program, m_VertexShader);
    glAttachObjectARB(m_Program, m_FragmentShader);
    glLinkProgramARB(m_Program);
    // Both shaders are checked before the program, so a compile error is reported by its own log
    // rather than as a link failure. The first failure ends the checks, and a fragment error stays
    // unreported while the vertex shader is broken.
    if (gl::CheckShaderErrors(m_VertexShader, kShaderVertex))
        return false;
    if (gl::CheckShaderErrors(m_FragmentShader, kShaderFragment))
        return false;
    return !gl::CheckProgramErrors(m_Program);
}

void GlslGpuProgram::FillParams(unsigned program, GpuProgramParameters& params, PropertyNamesSet* names)
{
    if (program == 0)
        return;
    // Sampler units are set below with glUniform1iARB, which acts on the current program. Binding
    // it here replaces whatever was in use, hence the invalidation that follows.
    glUseProgram(program);
    InvalidateActiveShaderStateGL();

    GLint uniformCount = 0;
    glGetObjectParameterivARB(program, GL_OBJECT_ACTIVE_UNIFORMS_ARB, &uniformCount);
    for (GLint i = 0; i < uniformCount; ++i)
    {
        char name[kNameRoom] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniformARB(program, GLuint(i), kNameBufferSize, &length, &size, &type, name);
        length = std::clamp(length, 0, kNameBufferSize - 1);
        name[length] = '\0';
        if (IsBuiltinName(name))
            continue;
        // Looked up while name is still exactly as GL reported it; the code below may cut the
        // subscript off.
        const int location = glGetUniformLocationARB(program, name);

        bool endsWithIndex = false;
        // By default the element digits are appended at the end of the name.
        char* position = name + length;
        if (IsShaderParameterArray(name, unsigned(length), size, &endsWithIndex))
        {
            if (size > kMaxArrayElements)
            {
                ErrorString("GLSL: array sizes larger than 99 not supported");
                size = kMaxArrayElements;
            }
            if (endsWithIndex && length >= 3)
            {
                // Steps back over the three characters of "[0]" and puts a plain 0 there:
                // "lights[0]" has length 9, position becomes offset 6 and the name reads
                // "lights0".
                position = name + length - 3;
                position[0] = '0';
                position[1] = '\0';
            }
        }

        switch (type)
        {
            case GL_FLOAT: AddSizedVectorParam(params, kShaderParamFloat, program, 1, location, size, name, position, names); break;
            case GL_FLOAT_VEC2: AddSizedVectorParam(params, kShaderParamFloat, program, 2, location, size, name, position, names); break;
            case GL_FLOAT_VEC3: AddSizedVectorParam(params, kShaderParamFloat, program, 3, location, size, name, position, names); break;
            case GL_FLOAT_VEC4: AddSizedVectorParam(params, kShaderParamFloat, program, 4, location, size, name, position, names); break;
            case GL_INT: AddSizedVectorParam(params, kShaderParamInt, program, 1, location, size, name, position, names); break;
            case GL_INT_VEC2: AddSizedVectorParam(params, kShaderParamInt, program, 2, location, size, name, position, names); break;
            case GL_INT_VEC3: AddSizedVectorParam(params, kShaderParamInt, program, 3, location, size, name, position, names); break;
            case GL_INT_VEC4: AddSizedVectorParam(params, kShaderParamInt, program, 4, location, size, name, position, names); break;
            case GL_BOOL: AddSizedVectorParam(params, kShaderParamBool, program, 1, location, size, name, position, names); break;
            case GL_BOOL_VEC2: AddSizedVectorParam(params, kShaderParamBool, program, 2, location, size, name, position, names); break;
            case GL_BOOL_VEC3: AddSizedVectorParam(params, kShaderParamBool, program, 3, location, size, name, position, names); break;
            case GL_BOOL_VEC4: AddSizedVectorParam(params, kShaderParamBool, program, 4, location, size, name, position, names); break;
            case GL_FLOAT_MAT4: AddSizedMatrixParam(params, program, location, size, name, position, names); break;
            case GL_SAMPLER_2D:
            case GL_SAMPLER_2D_SHADOW:
            case GL_SAMPLER_2D_RECT_ARB:
            case GL_SAMPLER_3D:
            case GL_SAMPLER_CUBE:
            {
                // Leaves the switch before a unit is taken, so inactive samplers make no gaps in
                // the numbering.
                if (location == -1)
                    break;
                // Units follow the order of registration: the first sampler gets 0, the next 1.
                // The value is stored in the program object, so it need not be set again at draw
                // time.
                const int unit = int(params.GetTextureParams().size());
                glUniform1iARB(location, unit);
                const TextureDimension dimension = type == GL_SAMPLER_3D     ? kTexDim3D
                                                   : type == GL_SAMPLER_CUBE ? kTexDimCUBE
                                                                             : kTexDim2D;
                params.AddTextureParam(unit, -1, name, dimension, names);
                break;
            }
            // Uniforms of other types, such as 3 by 3 matrices, get no parameter and so are never
            // set by ApplyGpuProgram.
            default:
                break;
        }
    }
}

void FillChannelsGL(unsigned program, ChannelAssigns& channels)
{
    if (program == 0)
        return;
    GLint attributeCount = 0;
    glGetObjectParameterivARB(program, GL_OBJECT_ACTIVE_ATTRIBUTES_ARB, &attributeCount);
    for (GLint i = 0; i < attributeCount; ++i)
    {
        char name[kNameRoom] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttribARB(program, GLuint(i), kNameBufferSize, &length, &size, &type, name);
        name[std::clamp(length, 0, kNameBufferSize - 1)] = '\0';
        // Built-in attributes have no generic location, so they are passed on with -1 and still
        // reach the channel binding by name.
        const int location = IsBuiltinName(name) ? -1 : glGetAttribLocationARB(program, name);
        glsl::BindAttributeChannel(channels, name, location);
    }
}

// Expects this program to be current already, since the glUniform calls act on the bound program
// and nothing here binds it. The buffer holds records of a 32-bit index into the value parameters
// followed by 16 floats for a matrix or array, or 4 for a vector: 68 or 20 bytes. An index outside
// the parameter list ends the records.
void GlslGpuProgram::ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* buffer)
{
    if (buffer == nullptr)
        return;
    const GpuProgramParameters::ValueParameterArray& values = params.GetValueParamsUnchecked();
    for (;;)
    {
        int32_t index = -1;
        // Copied with memcpy because the byte stream gives no alignment guarantee.
        memcpy(&index, buffer, sizeof(index));
        buffer += sizeof(index);
        if (index < 0 || size_t(index) >= values.size())
            break;
        const GpuProgramParameters::ValueParameter& param = values[size_t(index)];
        const int location = param.m_Index;
        if (param.m_IsMatrix || param.m_ArraySize > 1)
        {
            float matrix[16];
            memcpy(matrix, buffer, sizeof(matrix));
            // The buffer advances whether or not the value is uploaded; otherwise the next index
            // would be read from the middle of this record.
            buffer += sizeof(matrix);
            if (m_UniformCache.UpdateIfChanged(location, matrix, 16))
                glUniformMatrix4fvARB(location, 1, GL_FALSE, matrix);
            continue;
        }
        float vector[4];
        memcpy(vector, buffer, sizeof(vector));
        buffer += sizeof(vector);
        // The record always holds four floats, but only the declared columns are compared and
        // sent, so changes in the unused ones cause no upload.
        const int columns = std::min(int(param.m_ColCount), 4);
        if (columns == 0 || !m_UniformCache.UpdateIfChanged(location, vector, columns))
            continue;
        if (param.m_Type == kShaderParamFloat)
        {
            switch (columns)
            {
                case 1: glUniform1fvARB(location, 1, vector); break;
                case 2: glUniform2fvARB(location, 1, vector); break;
                case 3: glUniform3fvARB(location, 1, vector); break;
                default: glUniform4fvARB(location, 1, vector); break;
            }
            continue;
        }
        // Int and bool parameters also travel as floats. The cache compares those floats, so 1.2
        // after 1.4 is uploaded again although both become 1.
        const GLint integers[4] = { TruncateToInt(vector[0]), TruncateToInt(vector[1]), TruncateToInt(vector[2]),
                                   TruncateToInt(vector[3]) };
        switch (columns)
        {
            case 1: glUniform1ivARB(location, 1, integers); break;
            case 2: glUniform2ivARB(location, 1, integers); break;
            case 3: glUniform3ivARB(location, 1, integers); break;
            default: glUniform4ivARB(location, 1, integers); break;
        }
    }
    // The legacy programs have no constant buffers: the textures follow.
    GfxDevice* device = GetRealGfxDevice();
    if (device != nullptr)
        SetTextureParametersOnGfxDevice(buffer, *device, kShaderFragment, params);
}

namespace
{
    GpuProgram* MakeGlslGpuProgram(ShaderGpuProgramType type, const dynamic_array<uint8_t>& code,
                                   CreateGpuProgramOutput& output)
    {
        // A failed compile still yields an object, so callers must look at its unsupported flag
        // rather than test for null.
        return NORVO_NEW(GlslGpuProgram, kMemShader)(type, code, output);
    }
}

void RegisterGlslGpuProgramMaker() { SetGpuProgramMaker(kGpuProgramFamilyGLLegacy, &MakeGlslGpuProgram); }
