/*
 * Interns shader property names: each distinct text gets one 32-bit index, kept in a map from text
 * to index, with an array leading back from ordinary indices to text. Lookups and registrations
 * share one mutex. Until StaticInitialize creates the map, Init only records the call in a fixed
 * queue; start-up then registers the queued names in call order and writes the indices back into
 * the waiting objects. StaticCleanup frees the text copies and both tables.
 */
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Shaders/ShaderImpl/ShaderLanguageRoot.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/BuiltinShaderParamsNames.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/CRC.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"
#include <map>
#include <vector>

namespace Prismal
{
    // Ordering by strcmp rather than by pointer lets a caller's own buffer find the stored copy,
    // and makes iteration run in name order, which InitBy28BitHash relies on.
    typedef std::map<const char*, int32_t, CStringCompare,
                     stl_allocator<std::pair<const char* const, int32_t>, kMemShaderId>> FastPropertyMap;
    typedef std::vector<const char*, stl_allocator<const char*, kMemShaderId>> FastPropertyIndexArray;

    // Every name ever registered, built-in ones included; the keys are the
    // map's own copies of the text.
    FastPropertyMap* gFastPropertyMap = nullptr;
    // Element i is the text of ordinary index i (the same copies).
    FastPropertyIndexArray* gFastPropertyIndexArray = nullptr;
    // The next ordinary index. It moves together with the index array, so it equals that array's
    // size whenever the lock is free.
    int32_t gFastPropertyFreeIndex = 0;

    // One Init call waiting for start-up. Only the two pointers are kept, so the object must still
    // be at the same address when the queue is resolved.
    struct StaticFastProperty
    {
        FastPropertyName* property;
        const char* name;
    };
    // Filled by static initialisers, before any allocator may be used.
    StaticFastProperty gStaticInitializedFastProperties[kStaticFastPropertyCapacity];
    // Counts every queued call, dropped ones too.
    int gStaticFastPropertyCount = 0;

    namespace
    {
        // Names come from the loading thread and from the render thread while
        // a waiting thread has it create programs; the lock keeps a slip in
        // that discipline from corrupting the map.
        Mutex& NamesMutex()
        {
            // Built on first use, so an Init call from another source file's static initialiser
            // finds it constructed whatever the initialisation order.
            static Mutex mutex;
            return mutex;
        }

        // Returns the tagged index of a built-in name, or -1 to tell RegisterLocked to hand out
        // the next ordinary number. For example norvo_World2Shadow, matrix 5, becomes 0x80000005.
        int32_t BuiltinOrNewIndex(const char* name)
        {
            int builtin = -1;
            if (IsVectorBuiltinParam(name, &builtin))
                return int32_t(kBuiltinVectorTag | uint32_t(builtin));
            if (IsMatrixBuiltinParam(name, &builtin))
                return int32_t(kBuiltinMatrixTag | uint32_t(builtin));
            if (IsTexEnvBuiltinParam(name, &builtin))
                return int32_t(kBuiltinTexEnvTag | uint32_t(builtin));
            return -1;
        }

        // The caller holds the lock and the map exists.
        int32_t RegisterLocked(const char* name)
        {
            FastPropertyMap::iterator found = gFastPropertyMap->find(name);
            if (found != gFastPropertyMap->end())
                return found->second;

            // The copy and its entries are the language's, not the loading object's.
            ShaderLanguageRootScope root;
            const size_t length = strlen(name);
            // The caller's text may be a temporary, so the tables point at a copy; the extra byte
            // holds the terminator.
            char* copy = static_cast<char*>(NORVO_MALLOC(kMemShader, length + 1));
            memcpy(copy, name, length + 1);
            int32_t index = BuiltinOrNewIndex(copy);
            if (index == -1)
            {
                // Only ordinary names take a number and an array element. A built-in name goes
                // into the map alone, as its text comes from the built-in tables.
                index = gFastPropertyFreeIndex++;
                gFastPropertyIndexArray->push_back(copy);
            }
            gFastPropertyMap->emplace(copy, index);
            return index;
        }

        void StaticInitializeCallback(void*) { CommonPropertyNames::StaticInitialize(); }
        void StaticCleanupCallback(void*) { CommonPropertyNames::StaticCleanup(); }
        RegisterRuntimeInitializeAndCleanup s_CommonPropertyNamesCallbacks(StaticInitializeCallback, StaticCleanupCallback, 0);
    }

    void FastPropertyName::Init(const char* name)
    {
        // Taken before the map is tested, because the lock guards the queue and its count as well.
        Mutex::AutoLock lock(NamesMutex());
        if (gFastPropertyMap == nullptr)
        {
            // The queue only records; nothing past its end is written.
            if (gStaticFastPropertyCount < kStaticFastPropertyCapacity)
                gStaticInitializedFastProperties[gStaticFastPropertyCount] = StaticFastProperty{this, name};
            // Counting past the capacity is what lets start-up report the loss: 503 calls give 500
            // queued and 3 dropped.
            ++gStaticFastPropertyCount;
            return;
        }
        index = RegisterLocked(name);
    }

    void FastPropertyName::InitBy28BitHash(unsigned hash)
    {
        // Cleared first, so an old index does not survive a failed search. Before start-up the
        // result is -1 too, as a hash search is not queued.
        index = -1;
        Mutex::AutoLock lock(NamesMutex());
        if (gFastPropertyMap == nullptr)
            return;
        // Hashes every registered name on each call and does not stop at a match, which is why the
        // last one in name order wins.
        for (const FastPropertyMap::value_type& entry : *gFastPropertyMap)
        {
            if (GenerateFastPropertyName28BitHash(entry.first) == hash)
                index = entry.second;
        }
    }

    const char* FastPropertyName::GetName() const
    {
        // Must come before the switch: -1 has all bits set and would otherwise pass for a texture
        // environment index.
        if (index == -1)
            return "<noninit>";
        const int builtin = BuiltinIndex();
        switch (uint32_t(index) & kBuiltinTagMask)
        {
            case kBuiltinMatrixTag: return GetBuiltinMatrixParamName(builtin);
            case kBuiltinTexEnvTag: return GetBuiltinTexEnvParamName(builtin);
            case kBuiltinVectorTag: return GetBuiltinVectorParamName(builtin);
            default: break;
        }
        Mutex::AutoLock lock(NamesMutex());
        // No tag bits are set here, so the index is not negative and one comparison bounds it. The
        // returned text stays valid until StaticCleanup frees it.
        if (gFastPropertyIndexArray != nullptr && size_t(index) < gFastPropertyIndexArray->size())
            return (*gFastPropertyIndexArray)[index];
        return "<noninit>";
    }

    int GetFastPropertyIndexByName(const char* name)
    {
        FastPropertyName property;
        property.Init(name);
        return property.index;
    }

    unsigned GenerateFastPropertyName28BitHash(const char* name)
    {
        const size_t length = strlen(name);
        if (length == 0)
            return 0;
        // CRC-32 of "abc" is 0x352441C2; dropping the top four bits leaves 0x52441C2.
        return CRCDone(CRCFeed(CRCBegin(), name, length)) & 0x0FFFFFFFu;
    }

    namespace CommonPropertyNames
    {
        void StaticInitialize()
        {
            // Comes before the queue is resolved, since RegisterLocked asks the built-in lookups
            // about each new name.
            InitializeBuiltinShaderParamNames();
            int queued = 0;
            int dropped = 0;
            {
                Mutex::AutoLock lock(NamesMutex());
                // A repeated call leaves the existing names and their indices alone.
                if (gFastPropertyMap != nullptr)
                    return;
                gFastPropertyMap = NORVO_NEW(FastPropertyMap, kMemShader)();
                gFastPropertyIndexArray = NORVO_NEW(FastPropertyIndexArray, kMemShader)();
                queued = gStaticFastPropertyCount < kStaticFastPropertyCapacity ? gStaticFastPropertyCount : int(kStaticFastPropertyCapacity);
                dropped = gStaticFastPropertyCount - queued;
                // Going through the queue in call order keeps the numbering by first use: A, B, A
                // become 0, 1, 0.
                for (int i = 0; i < queued; ++i)
                {
                    const StaticFastProperty& pending = gStaticInitializedFastProperties[i];
                    pending.property->index = RegisterLocked(pending.name);
                }
                // Empties the queue, so names set after a later StaticCleanup are recorded from
                // the first slot again.
                gStaticFastPropertyCount = 0;
            }
            // The counts were copied out so that the message is logged after the lock is released.
            if (dropped > 0)
            {
                ErrorString(Format("%d shader property names were set before start-up after the queue of %d was full; they stay uninitialized",
                                   dropped, int(kStaticFastPropertyCapacity)));
            }
        }

        void StaticCleanup()
        {
            {
                Mutex::AutoLock lock(NamesMutex());
                if (gFastPropertyMap != nullptr)
                {
                    // The map owns the copies and the index array merely shares them, so they are
                    // freed once, here. The keys dangle afterwards, but destroying the map does
                    // not compare them.
                    for (FastPropertyMap::value_type& entry : *gFastPropertyMap)
                        NORVO_FREE(kMemShader, const_cast<char*>(entry.first));
                }
                NORVO_DELETE(gFastPropertyMap, kMemShader);
                NORVO_DELETE(gFastPropertyIndexArray, kMemShader);
                // Numbering starts over with the next start-up, so indices from before the cleanup
                // no longer identify the same names.
                gFastPropertyFreeIndex = 0;
            }
            CleanupBuiltinShaderParamNames();
        }
    }
}
