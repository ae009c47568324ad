/*
 * Allocates a byte array to test for room and keeps only a weak handle, through which the later
 * queries look.
 */
#include "Runtime/Scripting/ScriptHeapRoomProbe.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

namespace Scripting
{
    bool ScriptHeapRoomProbe::Take(size_t bytes)
    {
        // Done first, so a failed attempt leaves no earlier array to report.
        Release();
        MonoArray* array = mono_array_new(mono_domain_get(), mono_get_byte_class(), bytes);
        if (array == nullptr)
            return false;
        m_Handle = mono_gchandle_new_weakref(reinterpret_cast<MonoObject*>(array), false);
        return true;
    }

    int64_t ScriptHeapRoomProbe::BytesStillHeld() const
    {
        MonoObject* array = LastArray();
        // The object's whole size, header included, so more than the bytes asked for.
        return array != nullptr ? int64_t(mono_object_get_size(array)) : 0;
    }

    MonoObject* ScriptHeapRoomProbe::LastArray() const
    {
        return m_Handle != 0 ? mono_gchandle_get_target(m_Handle) : nullptr;
    }

    void ScriptHeapRoomProbe::Release()
    {
        if (m_Handle != 0)
            mono_gchandle_free(m_Handle);
        m_Handle = 0;
    }
}
