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

#include <atomic>
#include <cstdio>
#include <execinfo.h>
#include <ucontext.h>
#include <unordered_set>
#include <vector>

// Exported by this Mono but left out of its headers.
extern "C" void* mono_vtable_get_static_field_data(MonoVTable* vtable);

namespace
{
    enum { kTypeDefTokenTable = 0x02000000, kMethodDefTokenTable = 0x06000000 };
    // ECMA-335 attribute bits this Mono's public headers leave out.
    enum
    {
        TYPE_ATTRIBUTE_INTERFACE = 0x20,
        TYPE_ATTRIBUTE_ABSTRACT = 0x80,
        FIELD_ATTRIBUTE_STATIC = 0x10,
        FIELD_ATTRIBUTE_LITERAL = 0x40
    };

    // Whether a GenericParam row names the type or method definition as owner
    // (a TypeOrMethodDef coded index: row << 1 | tag, tag 0 type, 1 method).
    bool OwnsGenericParameters(MonoImage* image, uint32_t token)
    {
        if (image == nullptr || token == 0)
            return false;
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
    return mono_norvo_class_is_inflated(mono_method_get_class(method)) && !norvo_mono_method_is_generic(method);
}

// Class words: open addressing over a fixed table. The writer fills the value
// before publishing the key, so a reader that sees the key sees its word.
namespace
{
    enum { kUserDataSlots = 1 << 14 };
    struct UserDataSlot
    {
        std::atomic<MonoClass*> klass;
        std::atomic<uint32_t> word;
    };
    UserDataSlot s_UserData[kUserDataSlots];

    size_t UserDataHome(MonoClass* klass)
    {
        uintptr_t bits = reinterpret_cast<uintptr_t>(klass);
        return size_t((bits >> 4) * 0x9E3779B97F4A7C15ull >> 50) & (kUserDataSlots - 1);
    }
}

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
    snprintf(message, sizeof(message), "Could not load the signature of %s.%s",
             mono_class_get_name(mono_method_get_class(method)), mono_method_get_name(method));
    return mono_exception_from_name_msg(mono_get_corlib(), "System", "TypeLoadException", message);
}

size_t mono_norvo_backtrace_from_context(void* signalContext, void** buffer, size_t capacity)
{
    if (capacity == 0)
        return 0;
    void* interrupted = nullptr;
#if defined(__x86_64__)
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
    std::unordered_set<MonoObject*> visited;
    std::vector<uint32_t> pins;
    std::vector<MonoObject*> pending;
    std::vector<MonoObject*> found;
};

namespace
{
    bool IsReferenceType(MonoType* type)
    {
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

    void Reach(NorvoLivenessState& state, MonoObject* object)
    {
        if (object == nullptr || !state.visited.insert(object).second)
            return;
        state.pins.push_back(mono_gchandle_new(object, true));
        state.pending.push_back(object);
    }

    void Flush(NorvoLivenessState& state)
    {
        if (!state.found.empty() && state.callback != nullptr)
            state.callback(state.found.data(), int(state.found.size()), state.userData);
        state.found.clear();
    }

    MonoClass* ThreadStaticAttribute()
    {
        static MonoClass* attribute = mono_class_from_name(mono_get_corlib(), "System", "ThreadStaticAttribute");
        return attribute;
    }

    // Thread and context statics live elsewhere: only plain statics inside
    // the class's static block are read.
    bool IsPlainStaticInBlock(MonoClass* klass, MonoClassField* field)
    {
        int32_t offset = int32_t(mono_field_get_offset(field));
        if (offset < 0 || offset % int32_t(sizeof(void*)) != 0 || offset + int32_t(sizeof(void*)) > mono_class_data_size(klass))
            return false;
        MonoCustomAttrInfo* attributes = mono_custom_attrs_from_field(klass, field);
        if (attributes == nullptr)
            return true;
        bool threadStatic = mono_custom_attrs_has_attr(attributes, ThreadStaticAttribute()) != 0;
        mono_custom_attrs_free(attributes);
        return !threadStatic;
    }

    void ReachFields(NorvoLivenessState& state, char* base, MonoClass* klass, bool statics)
    {
        for (MonoClass* k = klass; k != nullptr; k = statics ? nullptr : mono_class_get_parent(k))
        {
            void* iter = nullptr;
            while (MonoClassField* field = mono_class_get_fields(k, &iter))
            {
                uint32_t flags = mono_field_get_flags(field);
                bool isStatic = (flags & FIELD_ATTRIBUTE_STATIC) != 0;
                if (isStatic != statics || (flags & FIELD_ATTRIBUTE_LITERAL) != 0)
                    continue;
                if (!IsReferenceType(mono_field_get_type(field)) || (statics && !IsPlainStaticInBlock(k, field)))
                    continue;
                Reach(state, *reinterpret_cast<MonoObject**>(base + mono_field_get_offset(field)));
            }
        }
    }

    void Drain(NorvoLivenessState& state)
    {
        while (!state.pending.empty())
        {
            MonoObject* object = state.pending.back();
            state.pending.pop_back();
            MonoClass* klass = mono_object_get_class(object);
            if (state.filter != nullptr && mono_object_isinst(object, state.filter) != nullptr)
            {
                state.found.push_back(object);
                if (state.found.size() >= state.maxCount)
                    Flush(state);
            }
            if (mono_class_get_rank(klass) > 0)
            {
                MonoClass* element = mono_class_get_element_class(klass);
                if (mono_class_is_valuetype(element))
                    continue;
                MonoArray* array = reinterpret_cast<MonoArray*>(object);
                uintptr_t length = mono_array_length(array);
                for (uintptr_t i = 0; i < length; ++i)
                    Reach(state, *reinterpret_cast<MonoObject**>(mono_array_addr_with_size(array, sizeof(void*), i)));
                continue;
            }
            ReachFields(state, reinterpret_cast<char*>(object), klass, false);
        }
    }

    void ReachStaticsOfImage(NorvoLivenessState& state, MonoImage* image)
    {
        MonoDomain* domain = mono_domain_get();
        const MonoTableInfo* types = mono_image_get_table_info(image, MONO_TABLE_TYPEDEF);
        int rows = types != nullptr ? mono_table_info_get_rows(types) : 0;
        for (int i = 1; i < rows; ++i)
        {
            MonoClass* klass = mono_class_get(image, kTypeDefTokenTable | uint32_t(i + 1));
            if (klass == nullptr || mono_norvo_class_is_generic(klass))
                continue;
            bool hasStaticReferences = false;
            void* iter = nullptr;
            while (MonoClassField* field = mono_class_get_fields(klass, &iter))
            {
                uint32_t flags = mono_field_get_flags(field);
                if ((flags & FIELD_ATTRIBUTE_STATIC) && !(flags & FIELD_ATTRIBUTE_LITERAL) &&
                    IsReferenceType(mono_field_get_type(field)))
                {
                    hasStaticReferences = true;
                    break;
                }
            }
            if (!hasStaticReferences)
                continue;
            MonoVTable* vtable = mono_class_vtable(domain, klass);
            char* data = vtable != nullptr ? static_cast<char*>(mono_vtable_get_static_field_data(vtable)) : nullptr;
            if (data != nullptr)
                ReachFields(state, data, klass, true);
        }
    }
}

NorvoLivenessState* mono_norvo_liveness_calculation_begin(MonoClass* filter, uint32_t maxCount, NorvoLivenessCallback callback,
                                                           void* userData, NorvoLivenessWorldCallback onWorldStarted,
                                                           NorvoLivenessWorldCallback onWorldStopped)
{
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
    mono_assembly_foreach([](void* assembly, void* user) {
        NorvoLivenessState& walk = *static_cast<NorvoLivenessState*>(user);
        ReachStaticsOfImage(walk, mono_assembly_get_image(static_cast<MonoAssembly*>(assembly)));
    }, state);
    Drain(*state);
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
    for (uint32_t pin : state->pins)
        mono_gchandle_free(pin);
    NorvoLivenessWorldCallback onWorldStarted = state->onWorldStarted;
    delete state;
    if (onWorldStarted != nullptr)
        onWorldStarted();
}
