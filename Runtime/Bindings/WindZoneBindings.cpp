// The internal calls of NorvoEngine.WindZone: the zone's six serialized
// fields, read and written directly.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Terrain/WindZone.h"

using namespace bindings;

namespace
{
    BindingSite WindZoneSite(int line)
    {
        return BindingSite{NORVO_BINDINGS_UNIT("WindZone"), line};
    }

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

    const ICallEntry s_WindZoneICalls[] = {
        NORVO_ICALL("NorvoEngine.WindZone::get_mode", WindZone_Get_Custom_PropMode),
        NORVO_ICALL("NorvoEngine.WindZone::set_mode", WindZone_Set_Custom_PropMode),
        NORVO_ICALL("NorvoEngine.WindZone::get_radius", WindZone_Get_Custom_PropRadius),
        NORVO_ICALL("NorvoEngine.WindZone::set_radius", WindZone_Set_Custom_PropRadius),
        NORVO_ICALL("NorvoEngine.WindZone::get_windMain", WindZone_Get_Custom_PropWindMain),
        NORVO_ICALL("NorvoEngine.WindZone::set_windMain", WindZone_Set_Custom_PropWindMain),
        NORVO_ICALL("NorvoEngine.WindZone::get_windTurbulence", WindZone_Get_Custom_PropWindTurbulence),
        NORVO_ICALL("NorvoEngine.WindZone::set_windTurbulence", WindZone_Set_Custom_PropWindTurbulence),
        NORVO_ICALL("NorvoEngine.WindZone::get_windPulseMagnitude", WindZone_Get_Custom_PropWindPulseMagnitude),
        NORVO_ICALL("NorvoEngine.WindZone::set_windPulseMagnitude", WindZone_Set_Custom_PropWindPulseMagnitude),
        NORVO_ICALL("NorvoEngine.WindZone::get_windPulseFrequency", WindZone_Get_Custom_PropWindPulseFrequency),
        NORVO_ICALL("NorvoEngine.WindZone::set_windPulseFrequency", WindZone_Set_Custom_PropWindPulseFrequency),
    };
}

void ExportWindZoneBindings()
{
    RegisterICalls(s_WindZoneICalls);
}
