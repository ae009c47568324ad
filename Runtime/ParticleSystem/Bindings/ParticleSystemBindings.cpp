// The registration table of the particle internal calls: the groups of the
// accessor, component, renderer and collision-event units in their fixed
// order, registered when the script runtime asks the module for them.
#include "Runtime/ParticleSystem/Bindings/ParticleSystemBindings.h"

#include "Runtime/Modules/StaticModules.h"
#include "Runtime/ParticleSystem/Bindings/ParticleSystemBindingSupport.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

#include <cstring>

namespace particlebindings
{
    namespace
    {
        // Three parallel arrays share one index: row i holds a call's name, its function and its
        // native shape.
        struct ICallTable
        {
            // The slot past kInternalCallCount is not filled by BuildTable, so it keeps the null
            // it was initialised with.
            const char* names[kInternalCallCount + 1];
            const void* functions[kInternalCallCount + 1];
            const InternalCallShape* shapes[kInternalCallCount + 1];
            int count;
        };

        ICallTable BuildTable()
        {
            ICallTable table{};
            const ICallGroup groups[] = {GetModuleICalls(), GetMoreModuleICalls(), GetComponentICalls(), GetRendererICalls(),
                                         GetCollisionEventICalls()};
            // The groups are laid end to end, so a group starts at the sum of the counts before
            // it, and adding a call shifts the rows behind it. The copy stops at
            // kInternalCallCount.
            for (const ICallGroup& group : groups)
                for (int i = 0; i < group.count && table.count < kInternalCallCount; ++i, ++table.count)
                {
                    table.names[table.count] = group.entries[i].name;
                    table.functions[table.count] = group.entries[i].function;
                    table.shapes[table.count] = group.entries[i].shape;
                }
            return table;
        }

        // Null-terminated after the last row.
        const ICallTable& Table()
        {
            // Built on the first lookup; the initialisation of a function-local static runs once
            // even when threads race for it.
            static const ICallTable table = BuildTable();
            return table;
        }
    }

    const char* InternalCallName(int index)
    {
        // The limit is the filled count, so an index past the last filled row gives null.
        return index >= 0 && index < Table().count ? Table().names[index] : nullptr;
    }

    const void* InternalCallFunction(int index)
    {
        return index >= 0 && index < Table().count ? Table().functions[index] : nullptr;
    }

    const InternalCallShape* InternalCallShapeAt(int index)
    {
        return index >= 0 && index < Table().count ? Table().shapes[index] : nullptr;
    }

    const void* FindInternalCall(const char* name)
    {
        // A linear search that returns the first match; name goes straight to strcmp and must not
        // be null.
        for (int i = 0; i < Table().count; ++i)
            if (std::strcmp(Table().names[i], name) == 0)
                return Table().functions[i];
        return nullptr;
    }
}

void ExportParticleSystemBindings()
{
    // Indices without a name are skipped, so just the filled rows are registered.
    for (int i = 0; i < particlebindings::kInternalCallCount; ++i)
        if (const char* name = particlebindings::InternalCallName(i))
            scripting_add_internal_call(name, particlebindings::InternalCallFunction(i),
                                        particlebindings::InternalCallShapeAt(i));
}

void RegisterModuleICalls_ParticleSystem()
{
    ExportParticleSystemBindings();
}
