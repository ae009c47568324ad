#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace shaderprops
{
    namespace
    {
        typedef ShaderPropertySheet::PropertyType PropertyType;

        // The value offset of name in the first sheet that holds a value for
        // it, with the location filled; -1 when neither does.
        int FindInSheets(const ShaderPropertySheet* local, const ShaderPropertySheet* global, PropertyType type,
                         Prismal::FastPropertyName name, PropertyLocation& location,
                         const ShaderPropertySheet*& sheet)
        {
            const ShaderPropertySheet* const sheets[2] = {local, global};
            for (int i = 0; i < 2; ++i)
            {
                if (sheets[i] == nullptr)
                    continue;
                const int offset = sheets[i]->FindPropertyOffset(type, name);
                if (offset >= 0)
                {
                    location.source = i == 0 ? kSourceLocalSheet : kSourceGlobalSheet;
                    location.index = offset;
                    sheet = sheets[i];
                    return offset;
                }
            }
            location.source = kSourceNotFound;
            location.index = -1;
            return -1;
        }

        bool IsUnnamed(Prismal::FastPropertyName name, PropertyLocation& location)
        {
            if (name.IsValid())
                return false;
            location.source = kSourceNoName;
            location.index = -1;
            return true;
        }

        // The device's values, or the defaults of a new device while none
        // exists, so a built-in always reads its defined start value.
        const BuiltinShaderParamValues& BuiltinValues()
        {
            static const BuiltinShaderParamValues kDefaults;
            const BuiltinShaderParamValues* values = GetCurrentBuiltinShaderParamValues();
            return values != nullptr ? *values : kDefaults;
        }

        void SetBuiltinLocation(Prismal::FastPropertyName name, PropertyLocation& location)
        {
            location.source = kSourceBuiltin;
            location.index = name.BuiltinIndex();
        }
    }

    float GetFloat(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
                   Prismal::FastPropertyName name, PropertyLocation& location)
    {
        if (IsUnnamed(name, location))
            return 0.0f;
        if (name.IsBuiltinVector() && name.BuiltinIndex() < kShaderVecCount)
        {
            SetBuiltinLocation(name, location);
            return BuiltinValues().GetVectorParam(BuiltinShaderVectorParam(name.BuiltinIndex())).x;
        }
        const ShaderPropertySheet* sheet = nullptr;
        const int offset = FindInSheets(local, global, ShaderPropertySheet::kFloat, name, location, sheet);
        return offset >= 0 ? sheet->GetFloatValue(offset) : 0.0f;
    }

    Vector4f GetVector(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
                       Prismal::FastPropertyName name, PropertyLocation& location)
    {
        if (IsUnnamed(name, location))
            return Vector4f();
        if (name.IsBuiltinVector() && name.BuiltinIndex() < kShaderVecCount)
        {
            SetBuiltinLocation(name, location);
            return BuiltinValues().GetVectorParam(BuiltinShaderVectorParam(name.BuiltinIndex()));
        }
        const ShaderPropertySheet* sheet = nullptr;
        const int offset = FindInSheets(local, global, ShaderPropertySheet::kVector, name, location, sheet);
        return offset >= 0 ? sheet->GetVectorValue(offset) : Vector4f();
    }

    Matrix4x4f GetMatrix(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
                         Prismal::FastPropertyName name, PropertyLocation& location)
    {
        Matrix4x4f zero;
        for (float& element : zero.m_Data)
            element = 0.0f;
        if (IsUnnamed(name, location))
            return zero;
        if (name.IsBuiltinMatrix() && name.BuiltinIndex() < kShaderMatCount)
        {
            SetBuiltinLocation(name, location);
            return BuiltinValues().GetMatrixParam(BuiltinShaderMatrixParam(name.BuiltinIndex()));
        }
        const ShaderPropertySheet* sheet = nullptr;
        const int offset = FindInSheets(local, global, ShaderPropertySheet::kMatrix, name, location, sheet);
        return offset >= 0 ? sheet->GetMatrixValue(offset) : zero;
    }

    Prismal::TexEnv GetTexEnv(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
                              Prismal::FastPropertyName name, TextureDimension dimension,
                              PropertyLocation& location)
    {
        if (IsUnnamed(name, location))
            return Prismal::TexEnv();
        if (name.IsBuiltinTexEnv() && name.BuiltinIndex() < kShaderTexEnvCount)
        {
            SetBuiltinLocation(name, location);
            return BuiltinValues().GetTexEnvParam(BuiltinShaderTexEnvParam(name.BuiltinIndex()));
        }
        const ShaderPropertySheet* const sheets[2] = {local, global};
        for (int i = 0; i < 2; ++i)
        {
            if (sheets[i] == nullptr)
                continue;
            const int offset = sheets[i]->FindTextureOffset(name);
            if (offset < 0)
                continue;
            const Prismal::TexEnv& texEnv = sheets[i]->GetTextureProperty(offset).texEnv;
            // A texture of another dimension does not serve this parameter.
            if (dimension != kTexDimAny && texEnv.m_TexDim != kTexDimNone && texEnv.m_TexDim != dimension)
                continue;
            location.source = i == 0 ? kSourceLocalSheet : kSourceGlobalSheet;
            location.index = offset;
            return texEnv;
        }
        location.source = kSourceNotFound;
        location.index = -1;
        return Prismal::TexEnv();
    }

    ComputeBufferID GetComputeBuffer(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
                                     Prismal::FastPropertyName name, PropertyLocation& location)
    {
        if (IsUnnamed(name, location))
            return ComputeBufferID();
        const ShaderPropertySheet* sheet = nullptr;
        const int offset = FindInSheets(local, global, ShaderPropertySheet::kComputeBuffer, name, location, sheet);
        return offset >= 0 ? sheet->GetBufferValue(offset) : ComputeBufferID();
    }
}
