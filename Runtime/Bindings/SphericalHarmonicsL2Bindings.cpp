// The calls of NorvoEngine.Rendering.SphericalHarmonicsL2: each changes the
// caller's value in place.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Math/SphericalHarmonics.h"

using namespace bindings;

namespace
{
    // The script passes a pointer to its own value and the calls below use it directly as the
    // native type. A size mismatch would make them read or write past the script's value: 27
    // floats are 108 bytes. The check covers the size only, not the order of the coefficients.
    static_assert(sizeof(SphericalHarmonicsL2) == 27 * sizeof(float), "the script value is 27 floats");

    BindingSite SphericalHarmonicsSite(int line) { return BindingSite{NORVO_BINDINGS_UNIT("SphericalHarmonicsL2"), line}; }

    // Works on the caller's storage, so there is no result to return or copy back.
    void SphericalHarmonicsL2_CUSTOM_INTERNAL_CALL_ClearInternal(SphericalHarmonicsL2* sh)
    {
        CheckMainThread("INTERNAL_CALL_ClearInternal", SphericalHarmonicsSite(__LINE__));
        sh->SetZero();
    }

    // Nothing is cleared before the light is added. To start from zero, the caller runs
    // ClearInternal first and then adds its lights one after another.
    void SphericalHarmonicsL2_CUSTOM_INTERNAL_CALL_AddAmbientLightInternal(const ColorRGBAf* color, SphericalHarmonicsL2* sh)
    {
        CheckMainThread("INTERNAL_CALL_AddAmbientLightInternal", SphericalHarmonicsSite(__LINE__));
        sh->AddAmbientLight(*color);
    }

    // The direction is handed on as given, with no scaling to unit length at this level.
    void SphericalHarmonicsL2_CUSTOM_INTERNAL_CALL_AddDirectionalLightInternal(const Vector3f* direction, const ColorRGBAf* color,
                                                                               SphericalHarmonicsL2* sh)
    {
        CheckMainThread("INTERNAL_CALL_AddDirectionalLightInternal", SphericalHarmonicsSite(__LINE__));
        sh->AddDirectionalLight(*direction, *color);
    }

    const ICallEntry s_SphericalHarmonicsL2_Icalls[] = {
        NORVO_ICALL("NorvoEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_ClearInternal",
                    SphericalHarmonicsL2_CUSTOM_INTERNAL_CALL_ClearInternal),
        NORVO_ICALL("NorvoEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_AddAmbientLightInternal",
                    SphericalHarmonicsL2_CUSTOM_INTERNAL_CALL_AddAmbientLightInternal),
        NORVO_ICALL("NorvoEngine.Rendering.SphericalHarmonicsL2::INTERNAL_CALL_AddDirectionalLightInternal",
                    SphericalHarmonicsL2_CUSTOM_INTERNAL_CALL_AddDirectionalLightInternal),
    };
}

// Makes the three calls reachable from script; until it has run, the names in the table aren't
// bound by this code.
void ExportSphericalHarmonicsL2Bindings()
{
    RegisterICalls(s_SphericalHarmonicsL2_Icalls);
}
