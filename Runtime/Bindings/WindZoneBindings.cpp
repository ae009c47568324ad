// The internal calls of NorvoEngine.WindZone: the zone's six serialized
// fields, read and written directly.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"
#include "Runtime/Terrain/WindZone.h"

using namespace bindings;

namespace
{
    BindingSite WindZoneSite(int line) { return BindingSite{"artifacts/generated/common/runtime/WindZoneBindings.gen", line}; }

    // Stores only a changed value; NaN never compares equal, so it is always stored.
    template<class T>
    void WindZoneStoreIfChanged(T& field, T value)
    {
        if (!(field == value))
            field = value;
    }

    int WindZone_Get_Custom_PropMode(MonoObject* self)
    {
        CheckMainThread("get_mode", WindZoneSite(__LINE__));
        return InstanceOrRaise<WindZone>(self).m_Mode;
    }

    void WindZone_Set_Custom_PropMode(MonoObject* self, int value)
    {
        CheckMainThread("set_mode", WindZoneSite(__LINE__));
        WindZoneStoreIfChanged(InstanceOrRaise<WindZone>(self).m_Mode, static_cast<WindZone::WindZoneMode>(value));
    }

#define NORVO_WINDZONE_FLOAT_PROPERTY(Property, Field, getName, setName)            \
    float WindZone_Get_Custom_Prop##Property(MonoObject* self)                       \
    {                                                                                \
        CheckMainThread(getName, WindZoneSite(__LINE__));                            \
        return InstanceOrRaise<WindZone>(self).Field;                                \
    }                                                                                \
    void WindZone_Set_Custom_Prop##Property(MonoObject* self, float value)           \
    {                                                                                \
        CheckMainThread(setName, WindZoneSite(__LINE__));                            \
        WindZoneStoreIfChanged(InstanceOrRaise<WindZone>(self).Field, value);        \
    }

    NORVO_WINDZONE_FLOAT_PROPERTY(Radius, m_Radius, "get_radius", "set_radius")
    NORVO_WINDZONE_FLOAT_PROPERTY(WindMain, m_WindMain, "get_windMain", "set_windMain")
    NORVO_WINDZONE_FLOAT_PROPERTY(WindTurbulence, m_WindTurbulence, "get_windTurbulence", "set_windTurbulence")
    NORVO_WINDZONE_FLOAT_PROPERTY(WindPulseMagnitude, m_WindPulseMagnitude, "get_windPulseMagnitude", "set_windPulseMagnitude")
    NORVO_WINDZONE_FLOAT_PROPERTY(WindPulseFrequency, m_WindPulseFrequency, "get_windPulseFrequency", "set_windPulseFrequency")

#undef NORVO_WINDZONE_FLOAT_PROPERTY
}

void ExportWindZoneBindings()
{
    const char* const names[] = {
        "NorvoEngine.WindZone::get_mode",
        "NorvoEngine.WindZone::set_mode",
        "NorvoEngine.WindZone::get_radius",
        "NorvoEngine.WindZone::set_radius",
        "NorvoEngine.WindZone::get_windMain",
        "NorvoEngine.WindZone::set_windMain",
        "NorvoEngine.WindZone::get_windTurbulence",
        "NorvoEngine.WindZone::set_windTurbulence",
        "NorvoEngine.WindZone::get_windPulseMagnitude",
        "NorvoEngine.WindZone::set_windPulseMagnitude",
        "NorvoEngine.WindZone::get_windPulseFrequency",
        "NorvoEngine.WindZone::set_windPulseFrequency",
    };
    const void* const functions[] = {
        reinterpret_cast<const void*>(&WindZone_Get_Custom_PropMode),
        reinterpret_cast<const void*>(&WindZone_Set_Custom_PropMode),
        reinterpret_cast<const void*>(&WindZone_Get_Custom_PropRadius),
        reinterpret_cast<const void*>(&WindZone_Set_Custom_PropRadius),
        reinterpret_cast<const void*>(&WindZone_Get_Custom_PropWindMain),
        reinterpret_cast<const void*>(&WindZone_Set_Custom_PropWindMain),
        reinterpret_cast<const void*>(&WindZone_Get_Custom_PropWindTurbulence),
        reinterpret_cast<const void*>(&WindZone_Set_Custom_PropWindTurbulence),
        reinterpret_cast<const void*>(&WindZone_Get_Custom_PropWindPulseMagnitude),
        reinterpret_cast<const void*>(&WindZone_Set_Custom_PropWindPulseMagnitude),
        reinterpret_cast<const void*>(&WindZone_Get_Custom_PropWindPulseFrequency),
        reinterpret_cast<const void*>(&WindZone_Set_Custom_PropWindPulseFrequency),
    };
    static_assert(sizeof(names) / sizeof(names[0]) == sizeof(functions) / sizeof(functions[0]), "one function per name");
    for (size_t i = 0; i < sizeof(names) / sizeof(names[0]); ++i)
        scripting_add_internal_call(names[i], functions[i]);
}
