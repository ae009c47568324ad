/*
 * Maps tag names to small integers and back. A new name gets the table's current size as its ID,
 * so IDs run without gaps from 0 and stay fixed while the table lives. Both look-ups create the
 * table if needed; the one by name searches the map, the one by ID scans it.
 */
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Shaders/ShaderImpl/ShaderLanguageRoot.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Utilities/Word.h"
#include <map>

namespace
{
    struct CaseInsensitiveLess
    {
        bool operator()(const std::string& a, const std::string& b) const { return StrICmp(a.c_str(), b.c_str()) < 0; }
    };

    typedef std::map<std::string, int, CaseInsensitiveLess, stl_allocator<std::pair<const std::string, int>, kMemShaderId>> TagTable;
    TagTable* s_ShaderTagIDs = nullptr;

    // Position is the ID, so LIGHTMODE is 0 and QUEUE is 7. Reordering changes IDs, and names must
    // differ by more than case.
    const char* const kFixedTagNames[] = {
        "LIGHTMODE", "SHADOWCASTER", "SHADOWCOLLECTOR", "Vertex", "VertexLM", "VertexLMRGBM",
        "true", "QUEUE", "REQUIREOPTIONS", "FORCENOSHADOWCASTING", "IGNOREPROJECTOR", "SHADOWSUPPORT",
    };
}

namespace shadertag
{
    void Initialize()
    {
        if (s_ShaderTagIDs != nullptr)
            return;
        s_ShaderTagIDs = NORVO_NEW(TagTable, kMemShader)();
        for (const char* name : kFixedTagNames)
            s_ShaderTagIDs->emplace(name, int(s_ShaderTagIDs->size()));
    }

    void Cleanup()
    {
        NORVO_DELETE(s_ShaderTagIDs, kMemShader);
    }

    int GetShaderTagID(const std::string& name)
    {
        // The module's start-up normally creates the table; parsing before it must still work.
        Initialize();
        TagTable::iterator it = s_ShaderTagIDs->find(name);
        if (it != s_ShaderTagIDs->end())
            return it->second;
        const int id = int(s_ShaderTagIDs->size());
        // Makes the new entry's memory belong to the shader language, not to the object being
        // loaded.
        Prismal::ShaderLanguageRootScope root;
        s_ShaderTagIDs->emplace(name, id);
        return id;
    }

    std::string GetShaderTagName(int id)
    {
        Initialize();
        for (const TagTable::value_type& entry : *s_ShaderTagIDs)
        {
            if (entry.second == id)
                return entry.first;
        }
        return "<unknown tag>";
    }
}
