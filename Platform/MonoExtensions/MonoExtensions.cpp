/*
 * Answers questions about classes and methods from their metadata, keeps one word per class in a
 * lock-free table, trims signal backtraces and walks the managed heap for objects of a class. The
 * walk is a series of calls on one state: begin, then walks from statics or roots, then end, which
 * releases the pins. Reach queues an object once, Drain follows the slots listed in cached class
 * layouts, and Flush hands matches to the callback. Statics are found through recorded vtables, so
 * mono_norvo_liveness_watch_statics has to run before the classes of interest get theirs.
 */
#include "Platform/MonoExtensions/MonoExtensions.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/class.h>
#include <mono/metadata/exception.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>
#include <mono/metadata/row-indexes.h>
#include <mono/metadata/image.h>
#include <mono/metadata/profiler.h>

#include <atomic>
#include <cstdio>
#include <execinfo.h>
#include <mutex>
#include <ucontext.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Exported by this Mono but left out of its headers.
extern "C" void* mono_vtable_get_static_field_data(MonoVTable* vtable);

namespace
{
    enum
    {
        kMethodDefTokenTable = 0x06000000
    };
    // ECMA-335 attribute bits this Mono's public headers leave out.
    enum
    {
        TYPE_ATTRIBUTE_INTERFACE = 0x20,
        TYPE_ATTRIBUTE_ABSTRACT = 0x80,
        FIELD_ATTRIBUTE_STATIC = 0x10,
        FIELD_ATTRIBUTE_LITERAL = 0x40,
        FIELD_ATTRIBUTE_HAS_FIELD_RVA = 0x100
    };

    // Whether a GenericParam row names the type or method definition as owner
    // (a TypeOrMethodDef coded index: row << 1 | tag, tag 0 type, 1 method).
    bool OwnsGenericParameters(MonoImage* image, uint32_t token)
    {
        // Metadata rows count from 1, so token 0 names no definition and can own no parameters.
        if (image == nullptr || token == 0)
            return false;
        // The top byte of a token names its table and the rest is the row. Method token 0x06000005
        // gives owner 5 << 1 | 1 = 11, while type token 0x02000005 gives 10, so a type and a
        // method with the same row are not confused.
        uint32_t table = token & 0xff000000u;
        uint32_t row = token & 0x00ffffffu;
        uint32_t owner = (row << 1) | (table == kMethodDefTokenTable ? 1u : 0u);
        const MonoTableInfo* params = mono_image_get_table_info(image, MONO_TABLE_GENERICPARAM);
        int rows = params != nullptr ? mono_table_info_get_rows(params) : 0;
        for (int i = 0; i < rows; ++i)
            if (mono_metadata_decode_row_col(params, i, MONO_GENERICPARAM_OWNER) == owner)
                return true;
        return false;
    }
}

bool mono_norvo_class_is_abstract(MonoClass* klass)
{
    return (mono_class_get_flags(klass) & TYPE_ATTRIBUTE_ABSTRACT) != 0;
}

bool mono_norvo_class_is_interface(MonoClass* klass)
{
    return (mono_class_get_flags(klass) & TYPE_ATTRIBUTE_INTERFACE) != 0;
}

bool mono_norvo_class_is_inflated(MonoClass* klass)
{
    return mono_type_get_type(mono_class_get_type(klass)) == MONO_TYPE_GENERICINST;
}

bool mono_norvo_class_is_generic(MonoClass* klass)
{
    // An instance such as List<int> carries the token of its definition, so the table lookup alone
    // would call it generic too.
    if (mono_norvo_class_is_inflated(klass))
        return false;
    return OwnsGenericParameters(mono_class_get_image(klass), mono_class_get_type_token(klass));
}

bool norvo_mono_method_is_generic(MonoMethod* method)
{
    return OwnsGenericParameters(mono_class_get_image(mono_method_get_class(method)), mono_method_get_token(method));
}

bool norvo_mono_method_is_inflated(MonoMethod* method)
{
    // The declaring class decides: an instantiated generic method in a plain class gives false
    // here.
    return mono_norvo_class_is_inflated(mono_method_get_class(method)) && !norvo_mono_method_is_generic(method);
}

// Class words: open addressing over a fixed table. The writer fills the value
// before publishing the key, so a reader that sees the key sees its word.
namespace
{
    // Must stay a power of two, because probing wraps with a mask of kUserDataSlots - 1.
    enum { kUserDataSlots = 1 << 14 };
    struct UserDataSlot
    {
        std::atomic<MonoClass*> klass;
        std::atomic<uint32_t> word;
    };
    UserDataSlot s_UserData[kUserDataSlots];

    // Drops the low four bits, which hardly vary between aligned pointers, then multiplies and
    // keeps the top 14 of 64 bits. That matches 1 << 14 slots; if the table size changes, the
    // shift by 50 has to change with it.
    size_t UserDataHome(MonoClass* klass)
    {
        uintptr_t bits = reinterpret_cast<uintptr_t>(klass);
        return size_t((bits >> 4) * 0x9E3779B97F4A7C15ull >> 50) & (kUserDataSlots - 1);
    }
}

// Claiming an empty slot is a separate load and store, not one atomic step, so two threads setting
// words at once could take the same slot. Writers must therefore be kept to one at a time. Setting
// a class again overwrites its word in place.
bool mono_norvo_class_set_userdata(MonoClass* klass, uint32_t word)
{
    size_t home = UserDataHome(klass);
    for (size_t probe = 0; probe < kUserDataSlots; ++probe)
    {
        UserDataSlot& slot = s_UserData[(home + probe) & (kUserDataSlots - 1)];
        MonoClass* owner = slot.klass.load(std::memory_order_relaxed);
        if (owner == klass)
        {
            slot.word.store(word, std::memory_order_release);
            return true;
        }
        if (owner == nullptr)
        {
            slot.word.store(word, std::memory_order_relaxed);
            // The release store makes the word written just above visible to a reader that finds
            // this key with its acquire load. Swapping the two stores would let a reader see the
            // key with the word still 0.
            slot.klass.store(klass, std::memory_order_release);
            return true;
        }
    }
    return false;
}

uint32_t mono_norvo_class_get_userdata(MonoClass* klass)
{
    size_t home = UserDataHome(klass);
    for (size_t probe = 0; probe < kUserDataSlots; ++probe)
    {
        UserDataSlot& slot = s_UserData[(home + probe) & (kUserDataSlots - 1)];
        MonoClass* owner = slot.klass.load(std::memory_order_acquire);
        if (owner == klass)
            return slot.word.load(std::memory_order_acquire);
        // Slots are not given back, so the first empty one ends the probe chain: a class stored
        // further on would have taken this slot instead.
        if (owner == nullptr)
            return 0;
    }
    return 0;
}

void mono_norvo_set_embeddinghostname(const char*)
{
}

void mono_norvo_socket_security_enabled_set(bool)
{
}

MonoException* mono_norvo_loader_error_exception(MonoMethod* method)
{
    char message[1024];
    // Names too long for the buffer are cut, and the text still ends in a null character.
    snprintf(message, sizeof(message), "Could not load the signature of %s.%s",
             mono_class_get_name(mono_method_get_class(method)), mono_method_get_name(method));
    return mono_exception_from_name_msg(mono_get_corlib(), "System", "TypeLoadException", message);
}

// Walks the current stack and drops the frames above the interrupted one. With frames handler,
// trampoline, X, Y and X interrupted, first becomes 2 and X, Y are stored. The walk itself is
// limited to 256 frames, whatever the capacity.
size_t mono_norvo_backtrace_from_context(void* signalContext, void** buffer, size_t capacity)
{
    if (capacity == 0)
        return 0;
    void* interrupted = nullptr;
#if defined(__x86_64__)
    // Only x86-64 reads the interrupted address. Elsewhere, or without a context, it stays null
    // and the result begins with the first frame of this walk.
    if (signalContext != nullptr)
        interrupted = reinterpret_cast<void*>(static_cast<ucontext_t*>(signalContext)->uc_mcontext.gregs[REG_RIP]);
#endif
    void* frames[256];
    int count = backtrace(frames, 256);
    // The walk passes through the handler and the signal trampoline first.
    int first = 0;
    if (interrupted != nullptr)
    {
        first = -1;
        for (int i = 0; i < count; ++i)
            if (frames[i] == interrupted)
            {
                first = i;
                break;
            }
    }
    size_t stored = 0;
    // The walk did not pass through the interrupted address, so no frame can be matched to it.
    // That address is stored alone, and setting first to count skips the copy loop. The early
    // return for capacity 0 is what leaves room for it.
    if (first < 0)
    {
        buffer[stored++] = interrupted;
        first = count;
    }
    for (int i = first; i < count && stored < capacity; ++i)
        buffer[stored++] = frames[i];
    return stored;
}

// Reachability walk. Nothing here allocates managed memory; every object the
// walk has seen is pinned until the walk ends, so the addresses it keeps stay
// valid if another thread collects meanwhile.
struct NorvoLivenessState
{
    MonoClass* filter;
    uint32_t maxCount;
    NorvoLivenessCallback callback;
    void* userData;
    NorvoLivenessWorldCallback onWorldStarted;
    // Kept from one walk to the next on the same state, so an object already reached from statics
    // is neither followed nor reported again from a later root.
    std::unordered_set<MonoObject*> visited;
    // One pinned handle for each visited object, freed when the calculation ends.
    std::vector<uint32_t> pins;
    // An explicit stack in place of recursion, so a long linked list cannot exhaust the thread's
    // stack.
    std::vector<MonoObject*> pending;
    std::vector<MonoObject*> found;
};

namespace
{
    // Value types nest only so deep in any sane program; deeper ones are
    // left out rather than followed without end.
    const int kMaxValueNesting = 32;
    // A thread-static value type is copied to the stack (where the collector
    // sees it) before it is read.
    const int32_t kMaxThreadStaticValueBytes = 512;

    // Where a class keeps its object references: byte offsets of every
    // reference slot, the fields of value types it holds inline flattened in.
    // Instances: from the object's start (a boxed value's from its data's).
    // Statics: from the static block, plus the thread-static fields, read one
    // by one through the runtime.
    struct ReferenceLayout
    {
        std::vector<uint32_t> offsets;
        std::vector<MonoClassField*> threadStatics;
    };

    // Classes live as long as the process (this host never unloads a domain).
    std::mutex gLayoutMutex;
    // One class can need a different layout in each cache. With a 16-byte object header, a
    // struct's reference 8 bytes into its data is at 24 in a boxed instance but at 8 in an array
    // element.
    std::unordered_map<MonoClass*, ReferenceLayout> gInstanceLayouts;
    std::unordered_map<MonoClass*, ReferenceLayout> gValueLayouts;
    std::unordered_map<MonoClass*, ReferenceLayout> gStaticLayouts;

    // Every vtable the runtime makes, recorded from start-up: the classes
    // whose statics exist, closed generic instances among them.
    std::mutex gVTableMutex;
    std::vector<MonoVTable*> gVTables;

    // Called by the runtime on whichever thread makes the vtable, hence the lock. Entries are not
    // removed.
    void RecordVTable(MonoProfiler*, MonoVTable* vtable)
    {
        std::lock_guard<std::mutex> lock(gVTableMutex);
        gVTables.push_back(vtable);
    }

    bool IsReferenceType(MonoType* type)
    {
        // A generic instance can be either kind, so its class decides: List<int> is a reference,
        // KeyValuePair<int, int> is not. A field typed as string takes the default and is not
        // followed; a string holds no references itself.
        switch (mono_type_get_type(type))
        {
            case MONO_TYPE_CLASS:
            case MONO_TYPE_OBJECT:
            case MONO_TYPE_SZARRAY:
            case MONO_TYPE_ARRAY:
                return true;
            case MONO_TYPE_GENERICINST:
                return !mono_class_is_valuetype(mono_class_from_mono_type(type));
            default:
                return false;
        }
    }

    // The value type stored inline, or null for references and primitives.
    MonoClass* InlineValueClass(MonoType* type)
    {
        const int kind = mono_type_get_type(type);
        // Primitives report their own kind and stop here. That also ends the descent at a type
        // such as Int32, whose instance field is again an int. Enums are turned away below, since
        // they hold just a number.
        if (kind != MONO_TYPE_VALUETYPE && kind != MONO_TYPE_GENERICINST)
            return nullptr;
        MonoClass* klass = mono_class_from_mono_type(type);
        return klass != nullptr && mono_class_is_valuetype(klass) && !mono_class_is_enum(klass) ? klass : nullptr;
    }

    MonoClass* ThreadStaticAttribute()
    {
        static MonoClass* attribute = mono_class_from_name(mono_get_corlib(), "System", "ThreadStaticAttribute");
        return attribute;
    }

    MonoClass* ContextStaticAttribute()
    {
        static MonoClass* attribute = mono_class_from_name(mono_get_corlib(), "System", "ContextStaticAttribute");
        return attribute;
    }

    bool HasAttribute(MonoClass* klass, MonoClassField* field, MonoClass* attribute)
    {
        MonoCustomAttrInfo* attributes = mono_custom_attrs_from_field(klass, field);
        if (attributes == nullptr)
            return false;
        // A null attribute class, when the lookup by name found none, counts as not present; the
        // info is freed either way.
        const bool has = attribute != nullptr && mono_custom_attrs_has_attr(attributes, attribute) != 0;
        mono_custom_attrs_free(attributes);
        return has;
    }

    void AppendValueOffsets(MonoClass* valueClass, uint32_t base, std::vector<uint32_t>& offsets, int depth);

    // One field's reference slots at the field's own address.
    void AppendFieldOffsets(MonoType* type, uint32_t at, std::vector<uint32_t>& offsets, int depth)
    {
        if (IsReferenceType(type))
            offsets.push_back(at);
        else if (MonoClass* value = InlineValueClass(type))
            AppendValueOffsets(value, at, offsets, depth + 1);
    }

    // Instance fields of a value type whose data starts at base (its fields'
    // offsets count from a boxed copy's start).
    void AppendValueOffsets(MonoClass* valueClass, uint32_t base, std::vector<uint32_t>& offsets, int depth)
    {
        if (depth > kMaxValueNesting)
            return;
        void* iter = nullptr;
        while (MonoClassField* field = mono_class_get_fields(valueClass, &iter))
        {
            if ((mono_field_get_flags(field) & FIELD_ATTRIBUTE_STATIC) != 0)
                continue;
            // Turns the boxed offset into one within the data: with a 16-byte header, a field
            // reported at 24 lies at 8. The subtraction is signed so that a result below zero is
            // dropped rather than wrapping to a huge offset.
            const int32_t offset = int32_t(mono_field_get_offset(field)) - int32_t(sizeof(MonoObject));
            if (offset >= 0)
                AppendFieldOffsets(mono_field_get_type(field), base + uint32_t(offset), offsets, depth);
        }
    }

    ReferenceLayout MakeInstanceLayout(MonoClass* klass)
    {
        ReferenceLayout layout;
        if (mono_class_is_valuetype(klass))
        {
            // Adding the header size back cancels the subtraction in AppendValueOffsets, so the
            // offsets count from the boxed object's start, as Drain expects.
            AppendValueOffsets(klass, uint32_t(sizeof(MonoObject)), layout.offsets, 0);
            return layout;
        }
        // mono_class_get_fields lists only the fields a class declares itself, so inherited
        // references are found by climbing the parents.
        for (MonoClass* k = klass; k != nullptr; k = mono_class_get_parent(k))
        {
            void* iter = nullptr;
            while (MonoClassField* field = mono_class_get_fields(k, &iter))
                if ((mono_field_get_flags(field) & FIELD_ATTRIBUTE_STATIC) == 0)
                    AppendFieldOffsets(mono_field_get_type(field), mono_field_get_offset(field), layout.offsets, 0);
        }
        return layout;
    }

    ReferenceLayout MakeValueLayout(MonoClass* valueClass)
    {
        ReferenceLayout layout;
        AppendValueOffsets(valueClass, 0, layout.offsets, 0);
        return layout;
    }

    // Plain statics sit in the class's static block, value types inline;
    // thread statics live per thread elsewhere, and context statics are
    // never used by this player's scripts.
    ReferenceLayout MakeStaticLayout(MonoClass* klass)
    {
        ReferenceLayout layout;
        const int32_t blockSize = mono_class_data_size(klass);
        void* iter = nullptr;
        while (MonoClassField* field = mono_class_get_fields(klass, &iter))
        {
            const uint32_t flags = mono_field_get_flags(field);
            // Constants have no storage in the static block, and fields with an RVA take their
            // data from the image, so neither has a slot to read there.
            if ((flags & FIELD_ATTRIBUTE_STATIC) == 0 ||
                (flags & (FIELD_ATTRIBUTE_LITERAL | FIELD_ATTRIBUTE_HAS_FIELD_RVA)) != 0)
                continue;
            MonoType* type = mono_field_get_type(field);
            // Fields that can hold no reference leave before the attribute lookups, which cost far
            // more than these type tests.
            if (!IsReferenceType(type) && InlineValueClass(type) == nullptr)
                continue;
            if (HasAttribute(klass, field, ThreadStaticAttribute()))
            {
                layout.threadStatics.push_back(field);
                continue;
            }
            if (HasAttribute(klass, field, ContextStaticAttribute()))
                continue;
            std::vector<uint32_t> slots;
            AppendFieldOffsets(type, mono_field_get_offset(field), slots, 0);
            // Keeps only aligned slots that lie wholly inside the block. In a block of 16 bytes, a
            // slot at 8 ends at 16 and stays, while one at 16 is dropped. The 64-bit sum cannot
            // overflow for a large offset.
            for (uint32_t slot : slots)
                if (int64_t(slot) + int64_t(sizeof(void*)) <= blockSize && slot % sizeof(void*) == 0)
                    layout.offsets.push_back(slot);
        }
        return layout;
    }

    // The returned reference stays valid after the lock is released, because an unordered_map does
    // not move its elements when it grows and nothing erases them. The lock is held while make
    // runs, so a make function must not call LayoutOf: the mutex is not recursive.
    const ReferenceLayout& LayoutOf(std::unordered_map<MonoClass*, ReferenceLayout>& cache, MonoClass* klass,
                                    ReferenceLayout (*make)(MonoClass*))
    {
        std::lock_guard<std::mutex> lock(gLayoutMutex);
        auto found = cache.find(klass);
        if (found == cache.end())
            found = cache.emplace(klass, make(klass)).first;
        return found->second;
    }

    // Marks an object on first sight and ignores it afterwards, which is what ends the walk on
    // cycles. The object is pinned before it is queued, so its raw address stays good while it
    // waits.
    void Reach(NorvoLivenessState& state, MonoObject* object)
    {
        if (object == nullptr || !state.visited.insert(object).second)
            return;
        state.pins.push_back(mono_gchandle_new(object, true));
        state.pending.push_back(object);
    }

    void ReachSlots(NorvoLivenessState& state, const char* base, const std::vector<uint32_t>& offsets)
    {
        for (uint32_t offset : offsets)
            Reach(state, *reinterpret_cast<MonoObject* const*>(base + offset));
    }

    void Flush(NorvoLivenessState& state)
    {
        // Without a callback the matches are simply discarded.
        if (!state.found.empty() && state.callback != nullptr)
            state.callback(state.found.data(), int(state.found.size()), state.userData);
        state.found.clear();
    }

    // Any rank, jagged or not: the elements lie one after another.
    void ReachArray(NorvoLivenessState& state, MonoArray* array, MonoClass* arrayClass)
    {
        MonoClass* element = mono_class_get_element_class(arrayClass);
        const uintptr_t length = mono_array_length(array);
        // A reference array is a row of pointers. In a jagged array those pointers are the inner
        // arrays, which Drain later handles in their turn.
        if (!mono_class_is_valuetype(element))
        {
            for (uintptr_t i = 0; i < length; ++i)
                Reach(state, *reinterpret_cast<MonoObject**>(mono_array_addr_with_size(array, sizeof(void*), i)));
            return;
        }
        // Elements have no object header, so the value layout, counted from the data's start, is
        // the right one. An int array gets an empty layout and is left without touching its
        // elements.
        const ReferenceLayout& layout = LayoutOf(gValueLayouts, element, MakeValueLayout);
        if (layout.offsets.empty())
            return;
        const int stride = mono_array_element_size(arrayClass);
        for (uintptr_t i = 0; i < length; ++i)
            ReachSlots(state, mono_array_addr_with_size(array, stride, i), layout.offsets);
    }

    void Drain(NorvoLivenessState& state)
    {
        while (!state.pending.empty())
        {
            MonoObject* object = state.pending.back();
            state.pending.pop_back();
            MonoClass* klass = mono_object_get_class(object);
            // Matching only affects reporting: an object outside the filter is still followed, as
            // it may lead to one inside. A null filter reports nothing.
            if (state.filter != nullptr && mono_object_isinst(object, state.filter) != nullptr)
            {
                state.found.push_back(object);
                if (state.found.size() >= state.maxCount)
                    Flush(state);
            }
            if (mono_class_get_rank(klass) > 0)
                ReachArray(state, reinterpret_cast<MonoArray*>(object), klass);
            else
                ReachSlots(state, reinterpret_cast<const char*>(object),
                           LayoutOf(gInstanceLayouts, klass, MakeInstanceLayout).offsets);
        }
    }

    // The calling thread's value of each thread static.
    void ReachThreadStatics(NorvoLivenessState& state, MonoVTable* vtable, const std::vector<MonoClassField*>& fields)
    {
        for (MonoClassField* field : fields)
        {
            MonoType* type = mono_field_get_type(field);
            if (IsReferenceType(type))
            {
                MonoObject* value = nullptr;
                // The runtime finds the calling thread's storage; values held by other threads are
                // not seen by this walk.
                mono_field_static_get_value(vtable, field, &value);
                Reach(state, value);
                continue;
            }
            MonoClass* valueClass = InlineValueClass(type);
            const ReferenceLayout& layout = LayoutOf(gValueLayouts, valueClass, MakeValueLayout);
            // A value type without references needs no copy, and one larger than the buffer would
            // overrun it, so both are passed over.
            const int32_t size = mono_class_value_size(valueClass, nullptr);
            if (layout.offsets.empty() || size <= 0 || size > kMaxThreadStaticValueBytes)
                continue;
            alignas(16) char copy[kMaxThreadStaticValueBytes];
            mono_field_static_get_value(vtable, field, copy);
            // The copy holds bare data without a header, which fits the value layout's offsets.
            ReachSlots(state, copy, layout.offsets);
        }
    }

    void ReachStatics(NorvoLivenessState& state)
    {
        MonoDomain* domain = mono_domain_get();
        std::vector<MonoVTable*> vtables;
        {
            // The list is copied so that the lock is free during the walk. If following the
            // statics made a new vtable on this thread, RecordVTable would otherwise block on a
            // mutex its own thread holds. Such late vtables wait for the next walk.
            std::lock_guard<std::mutex> lock(gVTableMutex);
            vtables = gVTables;
        }
        for (MonoVTable* vtable : vtables)
        {
            // Each domain has its own vtable and statics for a class; only those of the current
            // domain are walked.
            if (mono_vtable_domain(vtable) != domain)
                continue;
            MonoClass* klass = mono_vtable_class(vtable);
            const ReferenceLayout& layout = LayoutOf(gStaticLayouts, klass, MakeStaticLayout);
            if (!layout.offsets.empty())
                if (const char* data = static_cast<const char*>(mono_vtable_get_static_field_data(vtable)))
                    ReachSlots(state, data, layout.offsets);
            ReachThreadStatics(state, vtable, layout.threadStatics);
        }
    }
}

void mono_norvo_liveness_watch_statics()
{
    // The static initializer runs once, so further calls do not register a second callback and
    // record vtables twice.
    static MonoProfilerHandle handle = [] {
        MonoProfilerHandle made = mono_profiler_create(nullptr);
        mono_profiler_set_vtable_loaded_callback(made, RecordVTable);
        return made;
    }();
    (void)handle;
}

NorvoLivenessState* mono_norvo_liveness_calculation_begin(MonoClass* filter, uint32_t maxCount, NorvoLivenessCallback callback,
                                                           void* userData, NorvoLivenessWorldCallback onWorldStarted,
                                                           NorvoLivenessWorldCallback onWorldStopped)
{
    // The state belongs to the caller until mono_norvo_liveness_calculation_end deletes it. A
    // maxCount of 0 is taken as 1, so each match is handed over singly.
    NorvoLivenessState* state = new NorvoLivenessState();
    state->filter = filter;
    state->maxCount = maxCount == 0 ? 1 : maxCount;
    state->callback = callback;
    state->userData = userData;
    state->onWorldStarted = onWorldStarted;
    if (onWorldStopped != nullptr)
        onWorldStopped();
    return state;
}

void mono_norvo_liveness_calculation_from_statics(NorvoLivenessState* state)
{
    ReachStatics(*state);
    Drain(*state);
    // Drain flushes full batches only. With maxCount 10 and 23 matches it hands over 10 and 10,
    // and this call delivers the last 3.
    Flush(*state);
}

void mono_norvo_liveness_calculation_from_root(MonoObject* root, NorvoLivenessState* state)
{
    Reach(*state, root);
    Drain(*state);
    Flush(*state);
}

void mono_norvo_liveness_calculation_end(NorvoLivenessState* state)
{
    if (state == nullptr)
        return;
    // Found objects are pinned only up to here; a caller that keeps their addresses longer needs
    // handles of its own.
    for (uint32_t pin : state->pins)
        mono_gchandle_free(pin);
    // Taken out before the delete, since the callback is run last, when the pins and the state are
    // gone.
    NorvoLivenessWorldCallback onWorldStarted = state->onWorldStarted;
    delete state;
    if (onWorldStarted != nullptr)
        onWorldStarted();
}
