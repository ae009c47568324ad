/*
 * Turns shader keyword names into small numbers and converts between space-separated text and bit
 * sets of those numbers. On the way in, text is cut into pieces, Create gives each piece an index,
 * and that index is the bit switched on. On the way back each bit is looked up as a name, and the
 * names are sorted and joined. Both ways share one map, built on first use, and the helpers ending
 * in Locked expect the caller to hold the registry mutex.
 */
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/LogUtility.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cstring>
#include <map>

namespace
{
    // Compares characters, not pointers, so a name in a caller's buffer finds the key stored at
    // another address.
    struct smaller_cstring
    {
        bool operator()(const char* a, const char* b) const { return strcmp(a, b) < 0; }
    };

    typedef std::map<const char*, int, smaller_cstring, stl_allocator<std::pair<const char* const, int>, kMemShaderId>>
        KeywordMap;

    const char* const kBuiltinKeywords[] = {
        "SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE",
        "SHADOWS_OFF", "SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT",
        "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE", "SHADOWS_SINGLE_CASCADE",
        "LIGHTMAP_OFF", "LIGHTMAP_ON", "DIRLIGHTMAP_OFF", "DIRLIGHTMAP_COMBINED", "DIRLIGHTMAP_SEPARATE",
        "DYNAMICLIGHTMAP_OFF", "DYNAMICLIGHTMAP_ON",
        "FOG_LINEAR", "FOG_EXP", "FOG_EXP2",
        "_EMISSION", "VERTEXLIGHT_ON", "SOFTPARTICLES_ON", "HDR_LIGHT_PREPASS_ON", "ENABLE_LOD_FADE",
        "NORVO_HDR_ON", "LOD_FADE_PERCENTAGE", "LOD_FADE_CROSSFADE",
    };
    // Checks the length of the list only; swapping two names passes here and still changes their
    // indices.
    static_assert(sizeof(kBuiltinKeywords) / sizeof(kBuiltinKeywords[0]) == keywords::kBuiltinKeywordCount,
                  "built-in keyword indices are fixed");

    KeywordMap* s_KeywordMap = nullptr;

    // Keyword strings are parsed on the loading thread while the main thread
    // registers names, so every touch of the registry goes through this lock.
    Mutex& RegistryMutex()
    {
        static Mutex mutex;
        return mutex;
    }

    // Expects a name that is not in the map yet. The size before the insert becomes the index, so
    // with the 31 built-ins present the next name gets 31.
    int InsertLocked(const char* name)
    {
        const int index = (int)s_KeywordMap->size();
        const bool pushed = push_allocation_root(nullptr, nullptr, false);
        const size_t length = strlen(name) + 1;
        // The map stores just the pointer, so the characters need their own copy;
        // StringToKeywordSet overwrites its scratch buffer for the next piece.
        char* copy = static_cast<char*>(NORVO_MALLOC_ALIGNED(kMemShader, length, 16));
        memcpy(copy, name, length);
        s_KeywordMap->insert(std::make_pair(copy, index));
        if (pushed)
            pop_allocation_root();
        return index;
    }

    void InitializeLocked()
    {
        if (s_KeywordMap != nullptr)
            return;
        s_KeywordMap = NORVO_NEW(KeywordMap, kMemShader)();
        // List order decides the indices: SPOT enters an empty map and gets 0, LOD_FADE_CROSSFADE
        // gets 30.
        for (const char* name : kBuiltinKeywords)
            InsertLocked(name);
    }

    // The map is ordered by name, so an index takes a linear scan. The pointer returned is the
    // map's own key and is valid until Cleanup.
    const char* FindNameLocked(int index)
    {
        for (const auto& entry : *s_KeywordMap)
        {
            if (entry.second == index)
                return entry.first;
        }
        return "";
    }

    void SortNames(std::vector<std::string>& names)
    {
        std::sort(names.begin(), names.end());
    }
}

namespace keywords
{
    void Initialize()
    {
        Mutex::AutoLock lock(RegistryMutex());
        InitializeLocked();
    }

    void Cleanup()
    {
        Mutex::AutoLock lock(RegistryMutex());
        if (s_KeywordMap == nullptr)
            return;
        // The map does not own the characters, so they are freed while its entries can still be
        // walked.
        for (auto& entry : *s_KeywordMap)
            NORVO_FREE(kMemShader, const_cast<char*>(entry.first));
        NORVO_DELETE(s_KeywordMap, kMemShader);
    }

    int Create(const char* name)
    {
        std::string overflowMessage;
        {
            // The inner block releases the lock before the logging call; the message is built
            // inside it because that walks the map.
            Mutex::AutoLock lock(RegistryMutex());
            InitializeLocked();
            KeywordMap::const_iterator found = s_KeywordMap->find(name);
            if (found != s_KeywordMap->end())
                return found->second;
            if (s_KeywordMap->size() < kMaxShaderKeywords)
                return InsertLocked(name);

            overflowMessage = Format(
                "Maximum number (%i) of shader keywords exceeded, keyword %s will be ignored.\n"
                "You will have to delete some shaders or make them use less keywords.\n"
                "Keywords used in project now:",
                (int)kMaxShaderKeywords, name);
            for (const auto& entry : *s_KeywordMap)
            {
                overflowMessage += ' ';
                overflowMessage += entry.first;
            }
        }
        LogRepeatingStringWithFlags(overflowMessage, kLogModeScriptError);
        // 127 is also the index of the last name registered, so a rejected name shares that
        // keyword's bit.
        return kMaxShaderKeywords - 1;
    }

    const char* GetKeywordName(int index)
    {
        Mutex::AutoLock lock(RegistryMutex());
        InitializeLocked();
        return FindNameLocked(index);
    }

    int GetRegisteredCount()
    {
        Mutex::AutoLock lock(RegistryMutex());
        // Asking for the count does not build the registry.
        return s_KeywordMap != nullptr ? (int)s_KeywordMap->size() : 0;
    }

    void StringToKeywordSet(const NorvoStr& text, ShaderKeywordSet& out)
    {
        out.Reset();
        const size_t length = text.size();
        // A piece has at most length characters plus its terminator. Texts of up to 1983
        // characters use the stack, as 1983 + 16 = 1999.
        const size_t scratchSize = length + 16;
        const bool onStack = scratchSize < 2000;
        char stackScratch[2000] __attribute__((aligned(16)));
        char* scratch = onStack ? stackScratch : static_cast<char*>(NORVO_MALLOC_ALIGNED(kMemTempAlloc, scratchSize, 16));

        size_t offset = 0;
        // For "A B " the pieces are [0,1), [2,3) and, with offset equal to length, the empty
        // [4,4), which is skipped.
        while (offset <= length)
        {
            size_t space = text.find(' ', offset);
            const size_t end = space == NorvoStr::npos ? length : space;
            if (end > offset)
            {
                memcpy(scratch, text.data() + offset, end - offset);
                scratch[end - offset] = '\0';
                out.Enable(Create(scratch));
            }
            if (space == NorvoStr::npos)
                break;
            offset = space + 1;
        }

        if (!onStack)
            NORVO_FREE(kMemTempAlloc, scratch);
    }

    void KeywordSetToKeywordNames(const ShaderKeywordSet& set, std::vector<std::string>& out)
    {
        out.clear();
        out.reserve(set.CountEnabled());
        {
            Mutex::AutoLock lock(RegistryMutex());
            InitializeLocked();
            for (int index = 0; index < ShaderKeywordSet::kBitCount; ++index)
            {
                // One lock covers the whole set, hence FindNameLocked and not GetKeywordName,
                // which takes the lock itself. A bit without a name adds an empty string.
                if (set.IsEnabled(index))
                    out.push_back(FindNameLocked(index));
            }
        }
        // Bits come out in index order, which depends on who registered first; sorting makes the
        // text independent of that.
        SortNames(out);
    }

    void KeywordSetToString(const ShaderKeywordSet& set, NorvoStr& out)
    {
        std::vector<std::string> names;
        KeywordSetToKeywordNames(set, names);
        KeywordSetToStringDontSort(names, out);
    }

    void KeywordNamesToString(const std::vector<NorvoStr>& names, NorvoStr& out)
    {
        std::vector<std::string> sorted;
        sorted.reserve(names.size());
        for (const NorvoStr& name : names)
            sorted.emplace_back(name.data(), name.size());
        SortNames(sorted);
        KeywordSetToStringDontSort(sorted, out);
    }

    void KeywordNamesToString(const std::vector<std::string>& names, NorvoStr& out)
    {
        std::vector<std::string> sorted(names);
        SortNames(sorted);
        KeywordSetToStringDontSort(sorted, out);
    }
}

void KeywordSetToStringDontSort(const std::vector<std::string>& names, NorvoStr& out)
{
    size_t total = 0;
    for (const std::string& name : names)
        total += name.size() + 1;
    out.clear();
    out.reserve(total);
    for (const std::string& name : names)
    {
        // Tests the output, not the position, so empty names at the front add no leading space.
        if (!out.empty())
            out += ' ';
        out += name;
    }
}
