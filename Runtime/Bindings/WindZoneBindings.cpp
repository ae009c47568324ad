// The internal calls of NorvoEngine.WindZone: the zone's six serialized
// fields, read and written directly; a write stores only a changed value.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Terrain/WindZone.h"

using namespace bindings;

namespace
{
    constexpr char kWindZoneUnit[] = NORVO_BINDINGS_UNIT("WindZone");

    // Stores only a changed value; NaN never compares equal, so it is always stored.
    template<class T>
    void WindZoneStoreIfChanged(T& field, T value)
    {
        // Writing 2.0 over 2.0 stores nothing. Zeros of either sign compare equal too, so writing
        // -0.0 over 0.0 leaves 0.0 in the field.
        if (!(field == value))
            field = value;
    }

    // Each property has a getter and a setter entry that must name the same field, and nothing
    // here checks the text against the member pointer beside it. The store function takes a
    // reference to the field, so its type argument has to be the field's exact type: WindZoneMode
    // for the mode, float for the other five.
    const ICallEntry s_WindZoneICalls[] = {
        NORVO_ICALL_OF_AT("NorvoEngine.WindZone::get_mode", kWindZoneUnit, GetField<&WindZone::m_Mode>),
        NORVO_ICALL_OF_AT("NorvoEngine.WindZone::set_mode", kWindZoneUnit,
                          SetField<&WindZone::m_Mode, nullptr, &WindZoneStoreIfChanged<WindZone::WindZoneMode>>),
        NORVO_ICALL_OF_AT("NorvoEngine.WindZone::get_radius", kWindZoneUnit, GetField<&WindZone::m_Radius>),
        NORVO_ICALL_OF_AT("NorvoEngine.WindZone::set_radius", kWindZoneUnit,
                          SetField<&WindZone::m_Radius, nullptr, &WindZoneStoreIfChanged<float>>),
        NORVO_ICALL_OF_AT("NorvoEngine.WindZone::get_windMain", kWindZoneUnit, GetField<&WindZone::m_WindMain>),
        NORVO_ICALL_OF_AT("NorvoEngine.WindZone::set_windMain", kWindZoneUnit,
                          SetField<&WindZone::m_WindMain, nullptr, &WindZoneStoreIfChanged<float>>),
        NORVO_ICALL_OF_AT("NorvoEngine.WindZone::get_windTurbulence", kWindZoneUnit,
                          GetField<&WindZone::m_WindTurbulence>),
        NORVO_ICALL_OF_AT("NorvoEngine.WindZone::set_windTurbulence", kWindZoneUnit,
                          SetField<&WindZone::m_WindTurbulence, nullptr, &WindZoneStoreIfChanged<float>>),
        NORVO_ICALL_OF_AT("NorvoEngine.WindZone::get_windPulseMagnitude", kWindZoneUnit,
                          GetField<&WindZone::m_WindPulseMagnitude>),
        NORVO_ICALL_OF_AT("NorvoEngine.WindZone::set_windPulseMagnitude", kWindZoneUnit,
                          SetField<&WindZone::m_WindPulseMagnitude, nullptr, &WindZoneStoreIfChanged<float>>),
        NORVO_ICALL_OF_AT("NorvoEngine.WindZone::get_windPulseFrequency", kWindZoneUnit,
                          GetField<&WindZone::m_WindPulseFrequency>),
        NORVO_ICALL_OF_AT("NorvoEngine.WindZone::set_windPulseFrequency", kWindZoneUnit,
                          SetField<&WindZone::m_WindPulseFrequency, nullptr, &WindZoneStoreIfChanged<float>>),
    };
}

// Until this has run, the table above is only data. The table has static storage, so its entries
// and the unit text stay valid after the call returns.
void ExportWindZoneBindings()
{
    // The array itself is passed, without a separate count, so an entry added to the table needs
    // no second edit here.
    RegisterICalls(s_WindZoneICalls);
}
