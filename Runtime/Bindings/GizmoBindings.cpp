// The internal calls of NorvoEngine.Gizmos. The player draws no gizmos:
// each call only checks the thread; the getters answer fixed values and the
// setters store nothing.
#include "Runtime/Bindings/BindingsUtility.h"
#include "Runtime/Bindings/ICallEntry.h"
#include "Runtime/Export/ExportBindingsRegistration.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

using namespace bindings;

namespace
{
    // Gives the script gizmo calls a native end that accepts them and draws nothing. Each function
    // passes GizmoSite the line it stands on, so a failed thread check can point to the exact call
    // under the Gizmo unit name, and __LINE__ has to be written at the call for that to work. No
    // state is kept between calls, so the getters cannot reflect what the setters were given. The
    // export function puts all of them into one table and registers it.
    BindingSite GizmoSite(int line)
    {
        return BindingSite{NORVO_BINDINGS_UNIT("Gizmo"), line};
    }

    // The parameters are unnamed because nothing reads them, but their types must stay as they
    // are, since the script side passes its arguments to match this signature.
    void Gizmos_CUSTOM_INTERNAL_CALL_DrawLine(const Vector3f*, const Vector3f*)
    {
        CheckMainThread("INTERNAL_CALL_DrawLine", GizmoSite(__LINE__));
    }

    void Gizmos_CUSTOM_INTERNAL_CALL_DrawWireSphere(const Vector3f*, float)
    {
        CheckMainThread("INTERNAL_CALL_DrawWireSphere", GizmoSite(__LINE__));
    }

    void Gizmos_CUSTOM_INTERNAL_CALL_DrawSphere(const Vector3f*, float)
    {
        CheckMainThread("INTERNAL_CALL_DrawSphere", GizmoSite(__LINE__));
    }

    void Gizmos_CUSTOM_INTERNAL_CALL_DrawWireCube(const Vector3f*, const Vector3f*)
    {
        CheckMainThread("INTERNAL_CALL_DrawWireCube", GizmoSite(__LINE__));
    }

    void Gizmos_CUSTOM_INTERNAL_CALL_DrawCube(const Vector3f*, const Vector3f*)
    {
        CheckMainThread("INTERNAL_CALL_DrawCube", GizmoSite(__LINE__));
    }

    // The mesh object is not resolved, so a missing mesh raises nothing here.
    void Gizmos_CUSTOM_INTERNAL_CALL_DrawMesh(MonoObject*, int, const Vector3f*, const Quaternionf*, const Vector3f*)
    {
        CheckMainThread("INTERNAL_CALL_DrawMesh", GizmoSite(__LINE__));
    }

    void Gizmos_CUSTOM_INTERNAL_CALL_DrawWireMesh(MonoObject*, int, const Vector3f*, const Quaternionf*, const Vector3f*)
    {
        CheckMainThread("INTERNAL_CALL_DrawWireMesh", GizmoSite(__LINE__));
    }

    // The icon name is never converted to native text, so any string, null included, passes
    // without effect.
    void Gizmos_CUSTOM_INTERNAL_CALL_DrawIcon(const Vector3f*, MonoString*, unsigned char)
    {
        CheckMainThread("INTERNAL_CALL_DrawIcon", GizmoSite(__LINE__));
    }

    // The texture and the last object are left unresolved, and the four ints are not range
    // checked, because no drawing follows.
    void Gizmos_CUSTOM_INTERNAL_CALL_DrawGUITexture(const RectT<float>*, MonoObject*, int, int, int, int, MonoObject*)
    {
        CheckMainThread("INTERNAL_CALL_DrawGUITexture", GizmoSite(__LINE__));
    }

    // The out value must be written even though nothing is drawn, or the script would read
    // whatever its variable held. It is opaque white regardless of earlier set_color calls.
    void Gizmos_CUSTOM_INTERNAL_get_color(ColorRGBAf* value)
    {
        CheckMainThread("INTERNAL_get_color", GizmoSite(__LINE__));
        *value = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    }

    // The colour is dropped. A script that saves the colour, changes it and restores it still
    // runs, and reads white at each step.
    void Gizmos_CUSTOM_INTERNAL_set_color(const ColorRGBAf*)
    {
        CheckMainThread("INTERNAL_set_color", GizmoSite(__LINE__));
    }

    void Gizmos_CUSTOM_INTERNAL_get_matrix(Matrix4x4f* value)
    {
        CheckMainThread("INTERNAL_get_matrix", GizmoSite(__LINE__));
        // Identity is the neutral transform, so script code that multiplies by the gizmo matrix
        // gets its own matrix back unchanged.
        value->SetIdentity();
    }

    // The matrix is not stored, so the getter keeps answering identity after this call.
    void Gizmos_CUSTOM_INTERNAL_set_matrix(const Matrix4x4f*)
    {
        CheckMainThread("INTERNAL_set_matrix", GizmoSite(__LINE__));
    }

    void Gizmos_CUSTOM_INTERNAL_CALL_DrawFrustum(const Vector3f*, float, float, float, float)
    {
        CheckMainThread("INTERNAL_CALL_DrawFrustum", GizmoSite(__LINE__));
    }
}

void ExportGizmoBindings()
{
    // The table is a local array that ends with this function, so RegisterICalls must be finished
    // with the array itself by the time it returns. A new gizmo call needs both a function above
    // and a row here.
    const bindings::ICallEntry calls[] = {
        NORVO_ICALL("NorvoEngine.Gizmos::INTERNAL_CALL_DrawLine", Gizmos_CUSTOM_INTERNAL_CALL_DrawLine),
        NORVO_ICALL("NorvoEngine.Gizmos::INTERNAL_CALL_DrawWireSphere", Gizmos_CUSTOM_INTERNAL_CALL_DrawWireSphere),
        NORVO_ICALL("NorvoEngine.Gizmos::INTERNAL_CALL_DrawSphere", Gizmos_CUSTOM_INTERNAL_CALL_DrawSphere),
        NORVO_ICALL("NorvoEngine.Gizmos::INTERNAL_CALL_DrawWireCube", Gizmos_CUSTOM_INTERNAL_CALL_DrawWireCube),
        NORVO_ICALL("NorvoEngine.Gizmos::INTERNAL_CALL_DrawCube", Gizmos_CUSTOM_INTERNAL_CALL_DrawCube),
        NORVO_ICALL("NorvoEngine.Gizmos::INTERNAL_CALL_DrawMesh", Gizmos_CUSTOM_INTERNAL_CALL_DrawMesh),
        NORVO_ICALL("NorvoEngine.Gizmos::INTERNAL_CALL_DrawWireMesh", Gizmos_CUSTOM_INTERNAL_CALL_DrawWireMesh),
        NORVO_ICALL("NorvoEngine.Gizmos::INTERNAL_CALL_DrawIcon", Gizmos_CUSTOM_INTERNAL_CALL_DrawIcon),
        NORVO_ICALL("NorvoEngine.Gizmos::INTERNAL_CALL_DrawGUITexture", Gizmos_CUSTOM_INTERNAL_CALL_DrawGUITexture),
        NORVO_ICALL("NorvoEngine.Gizmos::INTERNAL_get_color", Gizmos_CUSTOM_INTERNAL_get_color),
        NORVO_ICALL("NorvoEngine.Gizmos::INTERNAL_set_color", Gizmos_CUSTOM_INTERNAL_set_color),
        NORVO_ICALL("NorvoEngine.Gizmos::INTERNAL_get_matrix", Gizmos_CUSTOM_INTERNAL_get_matrix),
        NORVO_ICALL("NorvoEngine.Gizmos::INTERNAL_set_matrix", Gizmos_CUSTOM_INTERNAL_set_matrix),
        NORVO_ICALL("NorvoEngine.Gizmos::INTERNAL_CALL_DrawFrustum", Gizmos_CUSTOM_INTERNAL_CALL_DrawFrustum),
    };
    bindings::RegisterICalls(calls);
}
