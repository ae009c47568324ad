#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/BuiltinShaderParamsNames.h"
#include "Runtime/Threads/Mutex.h"
#include <map>
#include <string>
#include <vector>

namespace Prismal
{
    namespace
    {
        // Ordinary names; built-in names are tagged indices and never enter it.
        struct NameTable
        {
            std::map<std::string, int32_t, std::less<>> indexByName;
            std::vector<const char*> nameByIndex;
        };

        NameTable& GetNameTable()
        {
            static NameTable table;
            return table;
        }

        Mutex& GetNameTableMutex()
        {
            static Mutex mutex;
            return mutex;
        }

        bool FindBuiltinIndex(const char* name, int32_t& index)
        {
            int builtin = -1;
            if (IsVectorBuiltinParam(name, &builtin))
                index = int32_t(kBuiltinVectorTag | uint32_t(builtin));
            else if (IsMatrixBuiltinParam(name, &builtin))
                index = int32_t(kBuiltinMatrixTag | uint32_t(builtin));
            else if (IsTexEnvBuiltinParam(name, &builtin))
                index = int32_t(kBuiltinTexEnvTag | uint32_t(builtin));
            else
                return false;
            return true;
        }
    }

    void FastPropertyName::Init(const char* name)
    {
        if (FindBuiltinIndex(name, index))
            return;
        Mutex::AutoLock lock(GetNameTableMutex());
        NameTable& table = GetNameTable();
        auto found = table.indexByName.find(std::string_view(name));
        if (found != table.indexByName.end())
        {
            index = found->second;
            return;
        }
        const int32_t newIndex = (int32_t)table.nameByIndex.size();
        auto inserted = table.indexByName.emplace(name, newIndex).first;
        table.nameByIndex.push_back(inserted->first.c_str());
        index = newIndex;
    }

    const char* FastPropertyName::GetName() const
    {
        if (IsBuiltin())
        {
            const int builtin = int(uint32_t(index) & ~kBuiltinTagMask);
            switch (uint32_t(index) & kBuiltinTagMask)
            {
                case kBuiltinVectorTag: return GetBuiltinVectorParamName(builtin);
                case kBuiltinMatrixTag: return GetBuiltinMatrixParamName(builtin);
                default: return GetBuiltinTexEnvParamName(builtin);
            }
        }
        Mutex::AutoLock lock(GetNameTableMutex());
        const NameTable& table = GetNameTable();
        if (index >= 0 && (size_t)index < table.nameByIndex.size())
            return table.nameByIndex[index];
        return "<noninit>";
    }
}
