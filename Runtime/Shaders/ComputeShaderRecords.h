/*
 * Gives property names and counter records a stored form, and declares the plain data that hangs
 * below a shader variant. A kernel owns its resource lists but refers to constant buffers by name
 * alone; the buffers, with their params, are kept in a list beside the kernels. Positions in these
 * lists matter, because the runtime tables are indexed the same way.
 */
#pragma once
// The stored records of a compute shader's kernels: resources with their
// binding points, builtin samplers, constant buffers and their parameters.
// The devices fill and read them when they resolve a kernel's resources.
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>
#include <string>
#include <vector>

// Property names are stored as their text and interned on reading.
template<>
class SerializeTraits<Prismal::FastPropertyName> : public SerializeTraitsBase<Prismal::FastPropertyName>
{
public:
    static const char* GetTypeString() { return "FastPropertyName"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    static void Transfer(Prismal::FastPropertyName& data, TransferFunction& transfer)
    {
        std::string name;
        // An invalid name is written as empty text, and GetName is not called on it.
        if (!transfer.IsReading() && data.IsValid())
            name = data.GetName();
        transfer.Transfer(name, "name");
        if (transfer.IsReading())
        {
            // Reset before the test, so empty text leaves an invalid name instead of whatever the
            // object held before the read.
            data = Prismal::FastPropertyName();
            if (!name.empty())
                data.Init(name.c_str());
        }
    }
};

template<>
class SerializeTraits<ComputeBufferCounter> : public SerializeTraitsBase<ComputeBufferCounter>
{
public:
    static const char* GetTypeString() { return "ComputeBufferCounter"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    static void Transfer(ComputeBufferCounter& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.bindpoint, "bindpoint");
        transfer.Transfer(data.offset, "offset");
    }
};

class ComputeShaderResource
{
public:
    DECLARE_SERIALIZE_NO_PPTR(ComputeShaderResource)
    Prismal::FastPropertyName name;
    Prismal::FastPropertyName generatedName;
    int bindPoint = 0;
    ComputeBufferCounter counter;
};

class ComputeShaderBuiltinSampler
{
public:
    DECLARE_SERIALIZE_NO_PPTR(ComputeShaderBuiltinSampler)
    int sampler = 0;
    int bindPoint = 0;
};

class ComputeShaderParam
{
public:
    DECLARE_SERIALIZE_NO_PPTR(ComputeShaderParam)
    Prismal::FastPropertyName name;
    int type = 0;
    // Counted in bytes from the start of the owning buffer. Stored data can hold a negative one,
    // which SetValueParam has to refuse.
    int offset = 0;
    int arraySize = 0;
    int rowCount = 0;
    int colCount = 0;
};

class ComputeShaderCB
{
public:
    DECLARE_SERIALIZE_NO_PPTR(ComputeShaderCB)
    Prismal::FastPropertyName name;
    int byteSize = 0;
    std::vector<ComputeShaderParam> params;
};

class ComputeShaderKernel
{
public:
    DECLARE_SERIALIZE_NO_PPTR(ComputeShaderKernel)
    Prismal::FastPropertyName name;
    // Matched by name against the variant's constant buffers; CreateRuntimeData takes only the
    // name and bindPoint from these entries.
    std::vector<ComputeShaderResource> cbs;
    std::vector<ComputeShaderResource> textures;
    std::vector<ComputeShaderBuiltinSampler> builtinSamplers;
    std::vector<ComputeShaderResource> inBuffers;
    std::vector<ComputeShaderResource> outBuffers;
    dynamic_array<uint8_t> code;
};
