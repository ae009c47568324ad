/*
 * Resolves a property name to a value in a fixed order: no name gives the type's default, a
 * built-in name of the matching kind reads the built-in table, and what is left searches the local
 * sheet and then the global one. The float, vector and matrix getters share one search that stops
 * at the first sheet holding the name, while textures and buffers run their own loops because an
 * entry there can exist and still not serve. Each getter writes the location on every path, so a
 * caller can reuse one between calls.
 */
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
                // Offset 0 is a real place, so only negative values mean absent.
                if (offset >= 0)
                {
                    location.source = i == 0 ? kSourceLocalSheet : kSourceGlobalSheet;
                    location.index = offset;
                    sheet = sheets[i];
                    return offset;
                }
            }
            // The sheet pointer is left as the caller set it, so callers test the offset before
            // using it.
            location.source = kSourceNotFound;
            location.index = -1;
            return -1;
        }

        // Doubles as the early exit of the getters: when it returns true the location is already
        // filled and the caller only has to return its default.
        bool IsUnnamed(Prismal::FastPropertyName name, PropertyLocation& location)
        {
            if (name.IsValid())
                return false;
            location.source = kSourceNoName;
            location.index = -1;
            return true;
        }

        // A table passed in replaces the current one for this read, which spares fetching the
        // current one on each lookup.
        const BuiltinShaderParamValues& BuiltinValues(const BuiltinShaderParamValues* given)
        {
            return given != nullptr ? *given : CurrentBuiltinValues();
        }

        // The stored index is the position in the table of its own kind, so the same number can
        // mean a vector, a matrix or a texture depending on the getter.
        void SetBuiltinLocation(Prismal::FastPropertyName name, PropertyLocation& location)
        {
            location.source = kSourceBuiltin;
            location.index = name.BuiltinIndex();
        }
    }

    // A built-in always reads its defined start value, even before a device.
    const BuiltinShaderParamValues& CurrentBuiltinValues()
    {
        // Built once on the first call and kept until the program ends, so a reference to it stays
        // valid; one to the device's table lasts only as long as that table.
        static const BuiltinShaderParamValues kDefaults;
        const BuiltinShaderParamValues* values = GetCurrentBuiltinShaderParamValues();
        return values != nullptr ? *values : kDefaults;
    }

    float GetFloat(const ShaderPropertySheet* local, const ShaderPropertySheet* global, Prismal::FastPropertyName name,
                   PropertyLocation& location, const BuiltinShaderParamValues* builtins)
    {
        if (IsUnnamed(name, location))
            return 0.0f;
        // The kind and the range are both tested: a built-in matrix name, or an index past the
        // last vector, falls through to the sheets.
        if (name.IsBuiltinVector() && name.BuiltinIndex() < kShaderVecCount)
        {
            SetBuiltinLocation(name, location);
            // A built-in read as a float takes the x part of its vector: (3, 5, 0, 0) reads as 3.
            return BuiltinValues(builtins).GetVectorParam(BuiltinShaderVectorParam(name.BuiltinIndex())).x;
        }
        const ShaderPropertySheet* sheet = nullptr;
        const int offset = FindInSheets(local, global, ShaderPropertySheet::kFloat, name, location, sheet);
        return offset >= 0 ? sheet->GetFloatValue(offset) : 0.0f;
    }

    Vector4f GetVector(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
                       Prismal::FastPropertyName name, PropertyLocation& location,
                       const BuiltinShaderParamValues* builtins)
    {
        if (IsUnnamed(name, location))
            return Vector4f();
        if (name.IsBuiltinVector() && name.BuiltinIndex() < kShaderVecCount)
        {
            SetBuiltinLocation(name, location);
            return BuiltinValues(builtins).GetVectorParam(BuiltinShaderVectorParam(name.BuiltinIndex()));
        }
        const ShaderPropertySheet* sheet = nullptr;
        const int offset = FindInSheets(local, global, ShaderPropertySheet::kVector, name, location, sheet);
        return offset >= 0 ? sheet->GetVectorValue(offset) : Vector4f();
    }

    Matrix4x4f GetMatrix(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
                         Prismal::FastPropertyName name, PropertyLocation& location,
                         const BuiltinShaderParamValues* builtins)
    {
        if (IsUnnamed(name, location))
            return Matrix4x4f::identity;
        if (name.IsBuiltinMatrix() && name.BuiltinIndex() < kShaderMatCount)
        {
            SetBuiltinLocation(name, location);
            return BuiltinValues(builtins).GetMatrixParam(BuiltinShaderMatrixParam(name.BuiltinIndex()));
        }
        const ShaderPropertySheet* sheet = nullptr;
        const int offset = FindInSheets(local, global, ShaderPropertySheet::kMatrix, name, location, sheet);
        // Identity rather than zeros, so a missing matrix leaves what it multiplies unchanged.
        return offset >= 0 ? sheet->GetMatrixValue(offset) : Matrix4x4f::identity;
    }

    namespace
    {
        // An environment serves a request when it has a texture of the asked
        // dimension; "any" takes every dimension.
        bool Serves(const Prismal::TexEnv& texEnv, TextureDimension dimension)
        {
            return texEnv.m_TextureID.IsValid() && (dimension == kTexDimAny || texEnv.m_TexDim == dimension);
        }

        // The device's environment of a built-in texture name, when it serves.
        bool FindBuiltinTexEnv(Prismal::FastPropertyName name, TextureDimension dimension, Prismal::TexEnv& out,
                               PropertyLocation& location)
        {
            if (!name.IsBuiltinTexEnv() || name.BuiltinIndex() >= kShaderTexEnvCount)
                return false;
            const Prismal::TexEnv& texEnv = CurrentBuiltinValues().GetTexEnvParam(
                BuiltinShaderTexEnvParam(name.BuiltinIndex()));
            // A built-in of the wrong dimension or without a texture is refused with location and
            // out untouched, so the caller can go on searching.
            if (!Serves(texEnv, dimension))
                return false;
            SetBuiltinLocation(name, location);
            out = texEnv;
            return true;
        }
    }

    Prismal::TexEnv GetTexEnv(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
                              Prismal::FastPropertyName name, TextureDimension dimension,
                              PropertyLocation& location)
    {
        if (IsUnnamed(name, location))
            return builtintex::GetDefaultTexEnv(dimension);
        Prismal::TexEnv found;
        // Unlike in the value getters, a built-in name within range that does not serve still goes
        // on to the sheets.
        if (FindBuiltinTexEnv(name, dimension, found, location))
            return found;
        const ShaderPropertySheet* const sheets[2] = {local, global};
        for (int i = 0; i < 2; ++i)
        {
            if (sheets[i] == nullptr)
                continue;
            const int offset = sheets[i]->FindTextureOffset(name);
            if (offset < 0)
                continue;
            // Say a 2D texture is found when a cube is asked: it does not serve, so its default
            // name is tried, and only then the next sheet.
            const Prismal::TexEnv& texEnv = sheets[i]->GetTextureProperty(offset).texEnv;
            if (Serves(texEnv, dimension))
            {
                location.source = i == 0 ? kSourceLocalSheet : kSourceGlobalSheet;
                location.index = offset;
                return texEnv;
            }
            // Without a fitting texture the property's built-in default
            // ("white", a black cube ...) may still serve.
            if (FindBuiltinTexEnv(texEnv.m_DefaultTextureName, dimension, found, location))
                return found;
        }
        // The default environment returned here may itself hold a texture, so callers tell it from
        // a real hit by the source.
        location.source = kSourceNotFound;
        location.index = -1;
        return builtintex::GetDefaultTexEnv(dimension);
    }

    ComputeBufferID GetComputeBuffer(const ShaderPropertySheet* local, const ShaderPropertySheet* global,
                                     Prismal::FastPropertyName name, PropertyLocation& location)
    {
        if (IsUnnamed(name, location))
            return ComputeBufferID();
        // A property that holds no buffer (set to null) leaves the search to
        // the next sheet.
        const ShaderPropertySheet* const sheets[2] = {local, global};
        for (int i = 0; i < 2; ++i)
        {
            if (sheets[i] == nullptr)
                continue;
            const int offset = sheets[i]->FindPropertyOffset(ShaderPropertySheet::kComputeBuffer, name);
            if (offset < 0)
                continue;
            const ComputeBufferID buffer = sheets[i]->GetBufferValue(offset);
            // A local buffer ID of 0 with a global one of 7 therefore ends at 7 and reports the
            // global sheet.
            if (!buffer.IsValid())
                continue;
            location.source = i == 0 ? kSourceLocalSheet : kSourceGlobalSheet;
            location.index = offset;
            return buffer;
        }
        // Also reached when a sheet has the property but no buffer in it, so this result does not
        // prove the property absent.
        location.source = kSourceNotFound;
        location.index = -1;
        return ComputeBufferID();
    }
}
