/*
 * Turns compute shader source into GL programs, reads a linked program's interface into the kernel
 * records, and sets uniforms and dispatches through those records. A program handle points to a
 * heap cell that holds the GL name, and the functions that use the program check that name first,
 * so a failed compile or link makes them return without GL work. Resolving comes before setting
 * uniforms, because the locations and shapes it records are what the setter uses. It either builds
 * the records from the program or refreshes bindings in records that already exist. A dispatch
 * makes the program current and flushes owed barriers before it starts the work.
 */
#include "Runtime/GfxDevice/opengles/ComputeProgramGLES.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/ComputeHostGLES.h"
#include "Runtime/GfxDevice/opengles/GlslParamsGLES.h"
#include "Runtime/Shaders/ComputeShaderRecords.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <string>

namespace
{
    // One signature for all uniform types, so that a setter can be picked from a table by type and
    // shape. The vector versions ignore transpose, which their GL calls do not take.
    typedef void (*UniformSetter)(const ApiGLES* api, GLuint program, GLint location, GLsizei count,
                                  GLboolean transpose, const void* data);

    // The entry point is a template argument, but the function pointer is read from the api object
    // at call time, so the tables can be constant while the pointers are loaded later. The 1 to 4
    // component calls share one pointer type.
    template <PFNGLPROGRAMUNIFORM1FVPROC ApiGLES::*Entry>
    void FloatVector(const ApiGLES* api, GLuint program, GLint location, GLsizei count, GLboolean, const void* data)
    {
        (api->*Entry)(program, location, count, static_cast<const GLfloat*>(data));
    }

    // All the matrix calls share the signature of the 2 by 2 one, so one template serves the
    // square and the non-square shapes.
    template <PFNGLPROGRAMUNIFORMMATRIX2FVPROC ApiGLES::*Entry>
    void FloatMatrix(const ApiGLES* api, GLuint program, GLint location, GLsizei count, GLboolean transpose,
                     const void* data)
    {
        (api->*Entry)(program, location, count, transpose, static_cast<const GLfloat*>(data));
    }

    template <PFNGLPROGRAMUNIFORM1IVPROC ApiGLES::*Entry>
    void IntVector(const ApiGLES* api, GLuint program, GLint location, GLsizei count, GLboolean, const void* data)
    {
        (api->*Entry)(program, location, count, static_cast<const GLint*>(data));
    }

    template <PFNGLPROGRAMUNIFORM1UIVPROC ApiGLES::*Entry>
    void UIntVector(const ApiGLES* api, GLuint program, GLint location, GLsizei count, GLboolean, const void* data)
    {
        (api->*Entry)(program, location, count, static_cast<const GLuint*>(data));
    }

    // By column count - 1, then row count - 1. Single-row matrices do not
    // exist in GLSL.
    const UniformSetter floatUniformFuncs[4][4] = {
        { &FloatVector<&ApiGLES::glProgramUniform1fv>, &FloatVector<&ApiGLES::glProgramUniform2fv>,
          &FloatVector<&ApiGLES::glProgramUniform3fv>, &FloatVector<&ApiGLES::glProgramUniform4fv> },
        { nullptr, &FloatMatrix<&ApiGLES::glProgramUniformMatrix2fv>,
          &FloatMatrix<&ApiGLES::glProgramUniformMatrix2x3fv>, &FloatMatrix<&ApiGLES::glProgramUniformMatrix2x4fv> },
        { nullptr, &FloatMatrix<&ApiGLES::glProgramUniformMatrix3x2fv>,
          &FloatMatrix<&ApiGLES::glProgramUniformMatrix3fv>, &FloatMatrix<&ApiGLES::glProgramUniformMatrix3x4fv> },
        { nullptr, &FloatMatrix<&ApiGLES::glProgramUniformMatrix4x2fv>,
          &FloatMatrix<&ApiGLES::glProgramUniformMatrix4x3fv>, &FloatMatrix<&ApiGLES::glProgramUniformMatrix4fv> },
    };
    // Indexed by row count - 1. There is no column index because GLSL has no integer matrices.
    const UniformSetter intUniformFuncs[4] = {
        &IntVector<&ApiGLES::glProgramUniform1iv>, &IntVector<&ApiGLES::glProgramUniform2iv>,
        &IntVector<&ApiGLES::glProgramUniform3iv>, &IntVector<&ApiGLES::glProgramUniform4iv>,
    };
    // Also serves the parameter types that are neither float nor int, since the choice in
    // SetComputeUniform falls through to this table.
    const UniformSetter uintUniformFuncs[4] = {
        &UIntVector<&ApiGLES::glProgramUniform1uiv>, &UIntVector<&ApiGLES::glProgramUniform2uiv>,
        &UIntVector<&ApiGLES::glProgramUniform3uiv>, &UIntVector<&ApiGLES::glProgramUniform4uiv>,
    };

    // 0 stands for a null handle, kInvalidValue for a program whose link check failed. Both must
    // be kept away from GL calls.
    bool IsLinked(GLuint name)
    {
        return name != 0 && name != ApiGLES::kInvalidValue;
    }

    // Kernel records count a vector as one column of n rows; the parameter
    // table counts it as one row of n columns.
    ComputeShaderParam ToComputeParam(const GpuProgramParameters::ValueParameter& value)
    {
        // A vec4 arrives as 4 columns and leaves as rowCount 4, colCount 1, while a matrix keeps
        // its two counts. The offset is a location for a loose uniform and a byte offset for a
        // block member.
        ComputeShaderParam param;
        param.name = value.m_Name;
        param.type = int(value.m_Type);
        param.offset = value.m_Index;
        param.arraySize = value.m_ArraySize;
        param.rowCount = value.m_IsMatrix ? value.m_RowCount : value.m_ColCount;
        param.colCount = value.m_IsMatrix ? value.m_ColCount : 1;
        return param;
    }

    // A vector entered with no columns only makes an array's name known.
    bool IsPlaceholder(const GpuProgramParameters::ValueParameter& value)
    {
        return !value.m_IsMatrix && value.m_ColCount == 0;
    }

    // An array enters its name as a placeholder followed by its elements
    // ("name0", "name1", ...): the array's own parameter covers them all
    // from the first one's place (a location, or an offset in its block),
    // so a script sets the whole array by its name in one call. False when
    // the driver dropped every element.
    template<class Values>
    bool LooseArrayParam(const Values& values, size_t placeholder, ComputeShaderParam& param)
    {
        // For a placeholder "_Weights" followed by "_Weights0", "_Weights1" and "_Weights2", the
        // scan stops three places on and the result is one parameter "_Weights" with arraySize 3.
        // Counting starts at 0 and must have no gaps: if "_Weights1" were absent, only the first
        // element would be covered.
        const std::string base = values[placeholder].m_Name.GetName();
        size_t end = placeholder + 1;
        while (end < values.size() && !IsPlaceholder(values[end]) &&
               values[end].m_Name.GetName() == base + std::to_string(end - placeholder - 1))
            ++end;
        if (end == placeholder + 1)
            return false;
        // Type, shape and place come from element 0, because the placeholder has no columns. Name
        // and length are then replaced by those of the array.
        param = ToComputeParam(values[placeholder + 1]);
        param.name = values[placeholder].m_Name;
        param.arraySize = int(end - placeholder - 1);
        return true;
    }

    // Every value, an array as one parameter besides its elements.
    template<class Values>
    void AppendComputeParams(const Values& values, std::vector<ComputeShaderParam>& params)
    {
        // The loop does not skip the elements after their array, so "_Weights" and "_Weights0" can
        // both be set by name. A placeholder without elements adds nothing.
        for (size_t i = 0; i < values.size(); ++i)
        {
            ComputeShaderParam array;
            if (!IsPlaceholder(values[i]))
                params.push_back(ToComputeParam(values[i]));
            else if (LooseArrayParam(values, i, array))
                params.push_back(array);
        }
    }

    // The counter keeps its default values; storage buffers fill it in afterwards. An unset
    // generated name marks a record built from the program itself.
    ComputeShaderResource MakeResource(Prismal::FastPropertyName name, int bindPoint)
    {
        ComputeShaderResource resource;
        resource.name = name;
        resource.generatedName = Prismal::FastPropertyName();
        resource.bindPoint = bindPoint;
        return resource;
    }

    // Gives the first match, or null. The pointer refers into the list and does not outlive a
    // change to the list's size.
    ComputeShaderResource* FindByName(std::vector<ComputeShaderResource>& list, Prismal::FastPropertyName name)
    {
        for (ComputeShaderResource& resource : list)
            if (resource.name == name)
                return &resource;
        return nullptr;
    }

    // An existing entry keeps its size, even if this program reports another one. The returned
    // reference lasts until the next entry is added, so it must be used before the next call.
    ComputeShaderCB& FindOrAddByName(std::vector<ComputeShaderCB>& buffers, Prismal::FastPropertyName name, int size)
    {
        for (ComputeShaderCB& buffer : buffers)
            if (buffer.name == name)
                return buffer;
        ComputeShaderCB added;
        added.name = name;
        added.byteSize = size;
        buffers.push_back(added);
        return buffers.back();
    }

    // When building, all storage buffers go to inBuffers, since the interface does not say here
    // which ones a kernel writes. When refreshing, inputs are searched before outputs, and buffers
    // that the records do not name are ignored.
    void ResolveStorageBuffers(const GpuProgramParameters& params, ComputeShaderKernel& kernel, bool resolved)
    {
        for (const GpuProgramParameters::BufferParameter& buffer : params.GetBufferParams())
        {
            // The list is indexed by binding: unused bindings hold fillers.
            if (!buffer.m_Name.IsValid())
                continue;
            if (!resolved)
            {
                ComputeShaderResource resource = MakeResource(buffer.m_Name, buffer.m_Index);
                resource.counter.bindpoint = buffer.m_ExtraA;
                resource.counter.offset = buffer.m_ExtraB;
                kernel.inBuffers.push_back(resource);
                continue;
            }
            ComputeShaderResource* found = FindByName(kernel.inBuffers, buffer.m_Name);
            if (found == nullptr)
                found = FindByName(kernel.outBuffers, buffer.m_Name);
            if (found == nullptr)
                continue;
            found->bindPoint = buffer.m_Index;
            // A negative value means that the program reported no counter for this buffer, so the
            // counter already in the record is kept.
            if (buffer.m_ExtraA >= 0)
            {
                found->counter.bindpoint = buffer.m_ExtraA;
                found->counter.offset = buffer.m_ExtraB;
            }
        }
    }

    // textures and builtinSamplers run in parallel: the sampler at index i belongs to the texture
    // at index i. Additions and removals have to treat both alike.
    void ResolveTextures(const GpuProgramParameters& params, ComputeShaderKernel& kernel, bool resolved)
    {
        const dynamic_array<GpuProgramParameters::TextureParameter>& textures = params.GetTextureParams();
        if (!resolved)
        {
            for (const GpuProgramParameters::TextureParameter& texture : textures)
            {
                kernel.textures.push_back(MakeResource(texture.m_Name, texture.m_Index));
                ComputeShaderBuiltinSampler sampler;
                sampler.sampler = 4;
                sampler.bindPoint = 0;
                kernel.builtinSamplers.push_back(sampler);
            }
            return;
        }
        // Runs backwards so that erasing entry i moves only entries that have been handled
        // already.
        for (size_t i = kernel.textures.size(); i-- > 0;)
        {
            const GpuProgramParameters::TextureParameter* match = nullptr;
            // Compares with generatedName, the name used in the GLSL text, and not with name. A
            // record whose name is "_MainTex" and whose generated name is "_Tex" matches the
            // program's "_Tex".
            for (const GpuProgramParameters::TextureParameter& texture : textures)
                if (texture.m_Name == kernel.textures[i].generatedName)
                {
                    match = &texture;
                    break;
                }
            // Stored records may have fewer samplers than textures, so the index is checked before
            // the sampler list is touched. It is taken before the erase, while both lists still
            // line up.
            const bool hasSampler = i < kernel.builtinSamplers.size();
            if (match == nullptr)
            {
                kernel.textures.erase(kernel.textures.begin() + ptrdiff_t(i));
                if (hasSampler)
                    kernel.builtinSamplers.erase(kernel.builtinSamplers.begin() + ptrdiff_t(i));
                continue;
            }
            int& bindPoint = kernel.textures[i].bindPoint;
            // Only the lower 16 bits carry the texture unit. A stored 0x00050007 with unit 3
            // becomes 0x00050003. The work is done unsigned so that masking the upper half is well
            // defined.
            bindPoint = int((uint32_t(bindPoint) & 0xFFFF0000u) | (uint32_t(match->m_Index) & 0xFFFFu));
            if (hasSampler)
                kernel.builtinSamplers[i].bindPoint = match->m_Index;
        }
    }

    // Images count as outputs in both modes. When refreshing, an image without a record is skipped
    // and no record is removed.
    void ResolveImages(const GpuProgramParameters& params, ComputeShaderKernel& kernel, bool resolved)
    {
        for (const GpuProgramParameters::ImageParameter& image : params.GetImageParams())
        {
            if (!resolved)
                kernel.outBuffers.push_back(MakeResource(image.m_Name, image.m_Binding));
            else if (ComputeShaderResource* found = FindByName(kernel.outBuffers, image.m_Name))
                found->bindPoint = image.m_Binding;
        }
    }
}

namespace gles
{
    // Gives 0 for a null handle. After a failed link it gives kInvalidValue, so a nonzero result
    // alone does not mean that the program can be used.
    GLuint GetComputeProgramName(ComputeProgramHandle program)
    {
        return program.IsValid() ? *static_cast<const GLuint*>(program.object) : 0;
    }

    // Gives a null handle when compute is not supported, the code is null or the shader does not
    // compile. A failed link is reported but still gives a valid handle, which the caller must
    // destroy like any other.
    ComputeProgramHandle CreateComputeProgram(ApiGLES& api, const uint8_t* code, size_t size)
    {
        if (!GetGraphicsCaps().supportsComputeShaders || code == nullptr)
            return ComputeProgramHandle();
        // The text need not end in a zero.
        const std::string source(reinterpret_cast<const char*>(code), size);
        GLuint shader = api.CreateShader(gl::kComputeShaderStage, source.c_str());
        if (!api.CheckShader(shader, false))
        {
            api.DeleteShader(shader);
            return ComputeProgramHandle();
        }
        GLuint program = api.CreateComputeProgram(shader);
        // The shader object is not needed beyond this point. GL keeps an attached shader alive
        // until the program lets go of it, so releasing our name here does not harm the program.
        api.DeleteShader(shader);
        // The check deletes a program that did not link and leaves its name
        // invalid.
        if (!api.CheckProgram(program))
            ErrorString("ERROR: Unable to link compute shader!");
        // The cell belongs to the handle and is freed in DestroyComputeProgram.
        return ComputeProgramHandle(new GLuint(program));
    }

    // Resets the caller's handle, so a second call with it does nothing. Copies of the handle
    // still point to the freed cell and must not be used again.
    void DestroyComputeProgram(ApiGLES& api, ComputeProgramHandle& program)
    {
        if (!program.IsValid())
            return;
        GLuint* cell = static_cast<GLuint*>(program.object);
        api.DeleteProgram(*cell);
        delete cell;
        program.Reset();
    }

    void ResolveComputeProgramResources(ApiGLES& api, ComputeHostGLES& host, ComputeProgramHandle program,
                                        ComputeShaderKernel& kernel, std::vector<ComputeShaderCB>& constantBuffers,
                                        std::vector<ComputeShaderParam>& uniforms, bool resolved)
    {
        const GLuint name = GetComputeProgramName(program);
        // A program that did not link has no interface to read.
        if (!IsLinked(name))
            return;
        // When refreshing, the lists stay because they hold data that the program cannot supply,
        // such as the names that differ from the generated ones.
        if (!resolved)
        {
            kernel.textures.clear();
            kernel.builtinSamplers.clear();
            kernel.inBuffers.clear();
            kernel.outBuffers.clear();
        }
        // Cleared in both modes, since the loop below adds one entry for each block of this
        // program; without this, a second resolve would list them twice.
        kernel.cbs.clear();

        // Leaves this program current after the call, with the host's device state aware of it.
        host.UseProgram(name);
        GpuProgramParameters params;
        FillParamsBaseGLES(api, name, params, nullptr);

        // Appends without clearing or looking for duplicates, so one list can collect the uniforms
        // of several kernels, whose locations differ from program to program.
        AppendComputeParams(params.GetValueParamsUnchecked(), uniforms);

        for (const GpuProgramParameters::ConstantBuffer& buffer : params.GetConstantBuffers())
        {
            // The block descriptions are shared by name across calls, and the first one that has
            // members wins. The bind index can differ between programs, so it goes into the
            // kernel's own list.
            ComputeShaderCB& entry = FindOrAddByName(constantBuffers, buffer.m_Name, buffer.m_Size);
            if (entry.params.empty())
                AppendComputeParams(buffer.m_ValueParams, entry.params);
            kernel.cbs.push_back(MakeResource(buffer.m_Name, buffer.m_BindIndex));
        }

        ResolveStorageBuffers(params, kernel, resolved);
        ResolveTextures(params, kernel, resolved);
        ResolveImages(params, kernel, resolved);
    }

    // Writes to the program by name, so it need not be current. The data has to cover the whole
    // parameter, arrays included: too little sets nothing, too much is cut off with a warning.
    void SetComputeUniform(ApiGLES& api, ComputeProgramHandle program, const ComputeShaderParam& param,
                           size_t byteCount, const void* data)
    {
        const GLuint name = GetComputeProgramName(program);
        if (!IsLinked(name))
            return;
        const int rows = param.rowCount;
        const int columns = param.colCount;
        UniformSetter setter = nullptr;
        // The range check protects the table lookups. Shapes inside the range can still have no
        // setter: a float with 1 row and 2 columns finds a null entry, and an integer with several
        // columns gets no lookup.
        if (rows >= 1 && rows <= 4 && columns >= 1 && columns <= 4)
        {
            if (param.type == kShaderParamFloat)
                setter = floatUniformFuncs[columns - 1][rows - 1];
            else if (columns == 1)
                setter = param.type == kShaderParamInt ? intUniformFuncs[rows - 1] : uintUniformFuncs[rows - 1];
        }
        if (setter == nullptr)
        {
            ErrorString(Format("ComputeShader: uniform of %i rows and %i columns has no setter. Could not set uniform.",
                               rows, columns));
            return;
        }
        // Elements are 4 bytes wide and leftover bytes are dropped by the division. For an array
        // of two vec4, 8 elements are expected: 10 give a warning and set 8, while 7 set nothing.
        const int64_t elements = int64_t(byteCount / 4);
        const int64_t expected = int64_t(rows) * columns * param.arraySize;
        if (elements > expected)
            WarningString(Format("ComputeShader: Trying to set uniform with %i elements whereas only %i were expected. "
                                 "The excess data is being discarded.",
                                 int(elements), int(expected)));
        else if (elements < expected)
        {
            ErrorString(Format("ComputeShader: Trying to set uniform with %i elements whereas %i were expected. "
                               "Could not set uniform.",
                               int(elements), int(expected)));
            return;
        }
        // The count passed is the parameter's own array size and not one derived from byteCount,
        // which is what discards the excess. Matrices are read column by column, as transpose is
        // off.
        setter(&api, name, param.offset, param.arraySize, GL_FALSE, data);
    }

    void DispatchComputeProgram(ApiGLES& api, ComputeHostGLES& host, ComputeProgramHandle program, uint32_t x,
                                uint32_t y, uint32_t z)
    {
        const GLuint name = GetComputeProgramName(program);
        if (!IsLinked(name))
            return;
        host.UseProgram(name);
        // The mask has to be set before the flush, which issues only the pending bits inside it.
        // The flush in turn has to come before the dispatch, so that the kernel sees what earlier
        // work has written.
        host.SetBarrierMask(ComputeHostGLES::kDispatchBarrierMask);
        host.FlushMemoryBarriers();
        api.Dispatch(x, y, z);
    }
}
