/*
 * Reads a linked GL program's interface through the driver and enters it into a
 * GpuProgramParameters table. FillParamsBaseGLES runs in a fixed order: uniform blocks, then
 * atomic counter buffer bindings, then the active uniforms, then storage blocks. Later stages use
 * what earlier ones gathered, so counters found among the uniforms are held back until their
 * storage block turns up. Names go through a remap table and prefix stripping before they are
 * entered, and arrays are expanded element by element by the two AddSized functions. The program
 * must be current during the fill, because sampler units are written with glUniform1i.
 */
#include "Runtime/GfxDevice/opengles/GlslParamsGLES.h"
#include "Runtime/GfxDevice/GLSLUtilities.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cstring>
#include <string>
#include <vector>

namespace
{
    struct RemapEntry
    {
        const char* glslName;
        const char* propertyName;
    };

    // Matched by exact string comparison, including the index and member part, so
    // "_glesLightSource[0].diffuse" is found but "_glesLightSource" is not. Each GLSL name occurs
    // once, so the order of entries has no effect.
    const RemapEntry kglslesProperties[] = {
        { "gl_ProjectionMatrix", "glstate_matrix_projection" },
        { "gl_ModelViewProjectionMatrix", "glstate_matrix_mvp" },
        { "gl_ModelViewMatrixTranspose", "glstate_matrix_transpose_modelview0" },
        { "gl_ModelViewMatrixInverseTranspose", "glstate_matrix_invtrans_modelview0" },
        { "gl_ModelViewMatrix", "glstate_matrix_modelview0" },
        { "_glesLightSource[0].diffuse", "norvo_LightColor0" },
        { "_glesLightSource[1].diffuse", "norvo_LightColor1" },
        { "_glesLightSource[2].diffuse", "norvo_LightColor2" },
        { "_glesLightSource[3].diffuse", "norvo_LightColor3" },
        { "_glesLightSource[0].position", "norvo_LightPosition0" },
        { "_glesLightSource[1].position", "norvo_LightPosition1" },
        { "_glesLightSource[2].position", "norvo_LightPosition2" },
        { "_glesLightSource[3].position", "norvo_LightPosition3" },
        { "_glesLightSource[0].spotDirection", "norvo_SpotDirection0" },
        { "_glesLightSource[1].spotDirection", "norvo_SpotDirection1" },
        { "_glesLightSource[2].spotDirection", "norvo_SpotDirection2" },
        { "_glesLightSource[3].spotDirection", "norvo_SpotDirection3" },
        { "_glesLightSource[0].atten", "norvo_LightAtten0" },
        { "_glesLightSource[1].atten", "norvo_LightAtten1" },
        { "_glesLightSource[2].atten", "norvo_LightAtten2" },
        { "_glesLightSource[3].atten", "norvo_LightAtten3" },
        { "_glesLightModel.ambient", "glstate_lightmodel_ambient" },
    };

    // Prefix removed from a uniform's name before it is entered: "hlslcc_zcmp_ShadowMap" is
    // entered as "_ShadowMap".
    const char kComparisonPrefix[] = "hlslcc_zcmp";
    // Ties an atomic counter to its storage block: the counter "_Out_counter" belongs to the block
    // whose property name is "_Out".
    const char kCounterSuffix[] = "_counter";
    // Upper limit on the elements entered for one array; the error text in FillParamsBaseGLES
    // spells out the same number and has to change with it.
    const int kMaxArraySize = 99;
    const int kNameBufferSize = 1024;

    // The name a uniform is entered under.
    const char* PropertyNameOf(const char* glslName)
    {
        // The remap is tried first, on the full name, so a table entry wins over prefix stripping.
        // The result points either at static text or into glslName itself, so it lives only as
        // long as the caller's buffer; FillParamsBaseGLES copies it into a std::string for that
        // reason.
        if (const char* remapped = GetGLSLPropertyNameRemapGLES(glslName))
            return remapped;
        // The sizeof of the array counts the terminating zero, hence the minus one both in the
        // comparison and in the skip.
        if (strncmp(glslName, kComparisonPrefix, sizeof(kComparisonPrefix) - 1) == 0)
            return glslName + sizeof(kComparisonPrefix) - 1;
        return glslName;
    }

    struct VectorType
    {
        ShaderParamType type;
        int columns;
    };

    // Splits a GL scalar or vector type into component type and column count, for example
    // GL_INT_VEC3 into kShaderParamInt and 3. On false, out is left unwritten and must not be
    // read.
    bool VectorTypeOf(GLenum glType, VectorType& out)
    {
        switch (glType)
        {
            case GL_FLOAT: out = { kShaderParamFloat, 1 }; return true;
            case GL_FLOAT_VEC2: out = { kShaderParamFloat, 2 }; return true;
            case GL_FLOAT_VEC3: out = { kShaderParamFloat, 3 }; return true;
            case GL_FLOAT_VEC4: out = { kShaderParamFloat, 4 }; return true;
            case GL_INT: out = { kShaderParamInt, 1 }; return true;
            case GL_INT_VEC2: out = { kShaderParamInt, 2 }; return true;
            case GL_INT_VEC3: out = { kShaderParamInt, 3 }; return true;
            case GL_INT_VEC4: out = { kShaderParamInt, 4 }; return true;
            case GL_UNSIGNED_INT: out = { kShaderParamUIntGLES, 1 }; return true;
            case GL_UNSIGNED_INT_VEC2: out = { kShaderParamUIntGLES, 2 }; return true;
            case GL_UNSIGNED_INT_VEC3: out = { kShaderParamUIntGLES, 3 }; return true;
            case GL_UNSIGNED_INT_VEC4: out = { kShaderParamUIntGLES, 4 }; return true;
            case GL_BOOL: out = { kShaderParamBool, 1 }; return true;
            case GL_BOOL_VEC2: out = { kShaderParamBool, 2 }; return true;
            case GL_BOOL_VEC3: out = { kShaderParamBool, 3 }; return true;
            case GL_BOOL_VEC4: out = { kShaderParamBool, 4 }; return true;
            default: return false;
        }
    }

    // Shadow samplers share the dimension of their plain counterparts. kTexDimNone doubles as "not
    // a sampler handled here", which lets the caller go on to test for images and counters.
    TextureDimension SamplerDimensionOf(GLenum glType)
    {
        switch (glType)
        {
            case GL_SAMPLER_2D:
            case GL_SAMPLER_2D_SHADOW: return kTexDim2D;
            case GL_SAMPLER_3D: return kTexDim3D;
            case GL_SAMPLER_CUBE:
            case GL_SAMPLER_CUBE_SHADOW: return kTexDimCUBE;
            default: return kTexDimNone;
        }
    }

    bool IsImageType(GLenum glType)
    {
        switch (glType)
        {
            case GL_IMAGE_2D:
            case GL_IMAGE_3D:
            case GL_IMAGE_CUBE:
            case GL_IMAGE_2D_ARRAY:
            case GL_INT_IMAGE_2D:
            case GL_INT_IMAGE_3D:
            case GL_INT_IMAGE_CUBE:
            case GL_INT_IMAGE_2D_ARRAY:
            case GL_UNSIGNED_INT_IMAGE_2D:
            case GL_UNSIGNED_INT_IMAGE_3D:
            case GL_UNSIGNED_INT_IMAGE_CUBE:
            case GL_UNSIGNED_INT_IMAGE_2D_ARRAY: return true;
            default: return false;
        }
    }

    // An atomic counter waiting for its storage block: name has the suffix already removed,
    // binding is that of the counter buffer (-1 if unknown), and offset is the counter's byte
    // offset inside that buffer.
    struct RememberedCounter
    {
        std::string name;
        int binding;
        int offset;
    };

    GLint ActiveUniformParameter(ApiGLES& api, GLuint program, GLuint index, GLenum pname)
    {
        // GL leaves the output alone when a query raises an error, so -1 also stands for a failed
        // query and callers can test for a negative value.
        GLint value = -1;
        api.glGetActiveUniformsiv(program, 1, &index, pname, &value);
        return value;
    }
}

// Returns static text that the caller must not free. The scan is linear, which is acceptable
// because it runs while a program's parameters are gathered and the table is short.
const char* GetGLSLPropertyNameRemapGLES(const char* name)
{
    for (const RemapEntry& entry : kglslesProperties)
        if (strcmp(entry.glslName, name) == 0)
            return entry.propertyName;
    return nullptr;
}

void AddSizedVectorParamGLES(ApiGLES& api, GLuint program, GpuProgramParameters& params, int location,
                             ShaderParamType type, int columns, int count, int constantBuffer, const char* name,
                             const char* glslName, PropertyNamesSet* names)
{
    // A single value needs no expansion: the location passed in is used as it is, whether it is a
    // uniform location or a byte offset in a block.
    if (count <= 1)
    {
        params.AddVectorParam(location, type, columns, name, constantBuffer, names);
        return;
    }
    // Uniforms inside a block have no location, so -1 here tells a block member from a loose
    // uniform and decides how the elements are addressed below.
    const GLint baseLocation = api.glGetUniformLocation(program, glslName);
    const bool inBlock = baseLocation == -1;
    // The base name is made known without uploading anything.
    params.AddVectorParam(inBlock ? location : baseLocation, type, 0, name, constantBuffer, names);
    for (int element = 0; element < count; ++element)
    {
        int elementLocation;
        // Elements of a vector or scalar array in a std140 block are 16 bytes apart whatever their
        // column count. An array at offset 32 with three elements yields 32, 48 and 64.
        if (inBlock)
            elementLocation = location + 16 * element;
        else
        {
            elementLocation = api.glGetUniformLocation(program, Format("%s[%d]", glslName, element).c_str());
            // Elements the driver dropped have no location to enter.
            if (elementLocation < 0)
                continue;
        }
        // GLSL and property spellings differ: element 2 of "_Arr" is looked up as "_Arr[2]" but
        // entered as "_Arr2".
        params.AddVectorParam(elementLocation, type, columns, Format("%s%d", name, element).c_str(), constantBuffer,
                              names);
    }
}

void AddSizedMatrixParamGLES(ApiGLES& api, GLuint program, GpuProgramParameters& params, int location, int rows,
                             int columns, int count, int constantBuffer, const char* name, const char* glslName,
                             PropertyNamesSet* names)
{
    // As with vectors, a lone matrix keeps the location it was given, so a matrix in a block is
    // entered by its byte offset.
    if (count <= 1)
    {
        params.AddMatrixParam(location, kShaderParamFloat, name, rows, columns, constantBuffer, names);
        return;
    }
    for (int element = 0; element < count; ++element)
    {
        // Elements are looked up by their GLSL name and entered under the property name plus
        // index. Unlike the vector version, no entry is made for the bare array name.
        const GLint elementLocation =
            api.glGetUniformLocation(program, Format("%s[%d]", glslName, element).c_str());
        if (elementLocation < 0)
            continue;
        params.AddMatrixParam(elementLocation, kShaderParamFloat, Format("%s%d", name, element).c_str(), rows,
                              columns, constantBuffer, names);
    }
}

void FillParamsBaseGLES(ApiGLES& api, GLuint program, GpuProgramParameters& params, PropertyNamesSet* names)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool hasCompute = caps.supportsComputeShaders;
    char nameBuffer[kNameBufferSize];

    // Block i is tied to binding point i and entered with the same number. The uniform loop later
    // uses GL's block index as the constant buffer number, so these numberings have to stay equal.
    if (caps.gles.hasUniformBuffers)
    {
        // The table holds nothing else yet: blocks are entered afresh.
        GLint blockCount = 0;
        api.glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blockCount);
        for (GLint block = 0; block < blockCount; ++block)
        {
            GLsizei length = 0;
            api.glGetActiveUniformBlockName(program, GLuint(block), kNameBufferSize, &length, nameBuffer);
            nameBuffer[kNameBufferSize - 1] = '\0';
            GLint size = 0;
            api.glGetActiveUniformBlockiv(program, GLuint(block), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            params.AddConstantBuffer(nameBuffer, size, block);
            api.glUniformBlockBinding(program, GLuint(block), GLuint(block));
        }
    }

    // Indexed by GL's atomic counter buffer index, which is what a counter uniform reports. The
    // vector turns that index into the real binding point, so a binding is pushed for each buffer,
    // even one left at -1.
    std::vector<int> counterBufferBindings;
    if (hasCompute)
    {
        GLint counterBuffers = 0;
        api.glGetProgramInterfaceiv(program, GL_ATOMIC_COUNTER_BUFFER, GL_ACTIVE_RESOURCES, &counterBuffers);
        for (GLint i = 0; i < counterBuffers; ++i)
        {
            const GLenum property = GL_BUFFER_BINDING;
            GLint binding = -1;
            api.glGetProgramResourceiv(program, GL_ATOMIC_COUNTER_BUFFER, GLuint(i), 1, &property, 1, nullptr,
                                       &binding);
            counterBufferBindings.push_back(binding);
        }
    }

    std::vector<RememberedCounter> counters;
    // Units are handed out in the order samplers appear among the active uniforms, starting from
    // 0; only samplers that are entered use one up.
    int textureUnit = 0;
    GLint uniformCount = 0;
    api.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniformCount);
    for (GLint uniform = 0; uniform < uniformCount; ++uniform)
    {
        GLsizei length = 0;
        GLint arraySize = 0;
        GLenum type = 0;
        api.glGetActiveUniform(program, GLuint(uniform), kNameBufferSize, &length, &arraySize, &type, nameBuffer);
        nameBuffer[kNameBufferSize - 1] = '\0';
        // Measured again after the forced terminator, so that the array suffix is cut relative to
        // the text really in the buffer.
        length = GLsizei(strlen(nameBuffer));
        // Names starting with "gl_" are reserved for GLSL built-ins, which the program does not
        // set through this table.
        if (strncmp(nameBuffer, "gl_", 3) == 0)
            continue;

        GLint location = api.glGetUniformLocation(program, nameBuffer);
        int constantBuffer = -1;
        // No location means the uniform lives in a buffer. From here on, location holds a byte
        // offset and constantBuffer the index of the uniform block, or of the counter buffer for
        // an atomic counter. For loose uniforms constantBuffer stays -1.
        if (location == -1)
        {
            location = ActiveUniformParameter(api, program, GLuint(uniform), GL_UNIFORM_OFFSET);
            constantBuffer = ActiveUniformParameter(api, program, GLuint(uniform), GL_UNIFORM_BLOCK_INDEX);
            // The uniform query spells the counter buffer's index with its
            // own name; the program-resource name is an invalid enum here.
            if (constantBuffer < 0)
                constantBuffer =
                    ActiveUniformParameter(api, program, GLuint(uniform), GL_UNIFORM_ATOMIC_COUNTER_BUFFER_INDEX);
        }

        bool endsWithIndex = false;
        if (IsShaderParameterArray(nameBuffer, unsigned(length), arraySize, &endsWithIndex))
        {
            if (arraySize > kMaxArraySize)
            {
                ErrorString("GLSL: array sizes larger than 99 not supported");
                arraySize = kMaxArraySize;
            }
            // Cuts the trailing "[0]": "_Arr[0]" has length 7, so the terminator goes to index 4
            // and leaves "_Arr". This has to precede the name mapping and the AddSized calls,
            // which append their own indices.
            if (endsWithIndex)
                nameBuffer[length - 3] = '\0';
        }
        const std::string propertyName = PropertyNameOf(nameBuffer);

        VectorType vector;
        const TextureDimension samplerDimension = SamplerDimensionOf(type);
        // The type tests exclude one another, and a type that matches none of the branches is
        // passed over without an entry.
        if (VectorTypeOf(type, vector))
            AddSizedVectorParamGLES(api, program, params, location, vector.type, vector.columns, arraySize,
                                    constantBuffer, propertyName.c_str(), nameBuffer, names);
        else if (type == GL_FLOAT_MAT3 || type == GL_FLOAT_MAT4)
        {
            const int size = type == GL_FLOAT_MAT3 ? 3 : 4;
            AddSizedMatrixParamGLES(api, program, params, location, size, size, arraySize, constantBuffer,
                                    propertyName.c_str(), nameBuffer, names);
        }
        else if (samplerDimension != kTexDimNone)
        {
            // The table stores the texture unit rather than the uniform's location, since the
            // sampler uniform is pointed at its unit once, here, and later binds only need the
            // unit.
            const int unit = textureUnit++;
            api.glUniform1i(location, unit);
            params.AddTextureParam(unit, -1, propertyName.c_str(), samplerDimension, names);
        }
        else if (IsImageType(type))
        {
            // Images keep the unit the program declares.
            GLint binding = -1;
            api.glGetUniformiv(program, location, &binding);
            params.AddImageParam(binding, propertyName.c_str(), names);
        }
        else if (type == GL_UNSIGNED_INT_ATOMIC_COUNTER)
        {
            const size_t suffixLength = sizeof(kCounterSuffix) - 1;
            // Requiring one character more than the suffix keeps a uniform named just "_counter"
            // from producing an empty block name.
            if (propertyName.size() >= suffixLength + 1 &&
                propertyName.compare(propertyName.size() - suffixLength, suffixLength, kCounterSuffix) == 0)
            {
                // constantBuffer is the counter buffer index here. With bindings {2} and index 0,
                // "_Out_counter" at offset 4 is remembered as "_Out", binding 2, offset 4. An
                // index out of range gives binding -1.
                const int binding = constantBuffer >= 0 && size_t(constantBuffer) < counterBufferBindings.size()
                                        ? counterBufferBindings[size_t(constantBuffer)]
                                        : -1;
                counters.push_back({ propertyName.substr(0, propertyName.size() - suffixLength), binding, location });
            }
        }
    }

    // Runs after the uniform loop because it needs the complete list of remembered counters.
    if (hasCompute)
    {
        GLint storageBlocks = 0;
        api.glGetProgramInterfaceiv(program, GL_SHADER_STORAGE_BLOCK, GL_ACTIVE_RESOURCES, &storageBlocks);
        for (GLint block = 0; block < storageBlocks; ++block)
        {
            GLsizei length = 0;
            api.glGetProgramResourceName(program, GL_SHADER_STORAGE_BLOCK, GLuint(block), kNameBufferSize, &length,
                                         nameBuffer);
            nameBuffer[kNameBufferSize - 1] = '\0';
            const GLenum property = GL_BUFFER_BINDING;
            GLint binding = -1;
            api.glGetProgramResourceiv(program, GL_SHADER_STORAGE_BLOCK, GLuint(block), 1, &property, 1, nullptr,
                                       &binding);
            const std::string propertyName = PropertyNameOf(nameBuffer);
            // A block without a matching counter is entered with binding -1 and offset 0, so -1 is
            // the mark for "no counter".
            int counterBinding = -1;
            int counterOffset = 0;
            for (const RememberedCounter& counter : counters)
                if (counter.name == propertyName)
                {
                    counterBinding = counter.binding;
                    counterOffset = counter.offset;
                    break;
                }
            params.AddBufferParam(binding, propertyName.c_str(), names, counterBinding, counterOffset);
        }
    }
}
