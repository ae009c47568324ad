// The internal calls of NorvoEngine.Gizmos. The player draws no gizmos:
// each call only checks the thread; the getters answer fixed values and the
// setters store nothing.
#include "Runtime/Bindings/BindingsUtility.h"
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
    BindingSite GizmoSite(int line) { return BindingSite{"artifacts/generated/common/runtime/GizmoBindings.gen", line}; }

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

    void Gizmos_CUSTOM_INTERNAL_CALL_DrawMesh(MonoObject*, int, const Vector3f*, const Quaternionf*, const Vector3f*)
    {
        CheckMainThread("INTERNAL_CALL_DrawMesh", GizmoSite(__LINE__));
    }

    void Gizmos_CUSTOM_INTERNAL_CALL_DrawWireMesh(MonoObject*, int, const Vector3f*, const Quaternionf*, const Vector3f*)
    {
        CheckMainThread("INTERNAL_CALL_DrawWireMesh", GizmoSite(__LINE__));
    }

    void Gizmos_CUSTOM_INTERNAL_CALL_DrawIcon(const Vector3f*, MonoString*, unsigned char)
    {
        CheckMainThread("INTERNAL_CALL_DrawIcon", GizmoSite(__LINE__));
    }

    void Gizmos_CUSTOM_INTERNAL_CALL_DrawGUITexture(const RectT<float>*, MonoObject*, int, int, int, int, MonoObject*)
    {
        CheckMainThread("INTERNAL_CALL_DrawGUITexture", GizmoSite(__LINE__));
    }

    void Gizmos_CUSTOM_INTERNAL_get_color(ColorRGBAf* value)
    {
        CheckMainThread("INTERNAL_get_color", GizmoSite(__LINE__));
        *value = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    }

    void Gizmos_CUSTOM_INTERNAL_set_color(const ColorRGBAf*)
    {
        CheckMainThread("INTERNAL_set_color", GizmoSite(__LINE__));
    }

    void Gizmos_CUSTOM_INTERNAL_get_matrix(Matrix4x4f* value)
    {
        CheckMainThread("INTERNAL_get_matrix", GizmoSite(__LINE__));
        value->SetIdentity();
    }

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
    scripting_add_internal_call("NorvoEngine.Gizmos::INTERNAL_CALL_DrawLine", reinterpret_cast<const void*>(&Gizmos_CUSTOM_INTERNAL_CALL_DrawLine));
    scripting_add_internal_call("NorvoEngine.Gizmos::INTERNAL_CALL_DrawWireSphere",
                                reinterpret_cast<const void*>(&Gizmos_CUSTOM_INTERNAL_CALL_DrawWireSphere));
    scripting_add_internal_call("NorvoEngine.Gizmos::INTERNAL_CALL_DrawSphere", reinterpret_cast<const void*>(&Gizmos_CUSTOM_INTERNAL_CALL_DrawSphere));
    scripting_add_internal_call("NorvoEngine.Gizmos::INTERNAL_CALL_DrawWireCube", reinterpret_cast<const void*>(&Gizmos_CUSTOM_INTERNAL_CALL_DrawWireCube));
    scripting_add_internal_call("NorvoEngine.Gizmos::INTERNAL_CALL_DrawCube", reinterpret_cast<const void*>(&Gizmos_CUSTOM_INTERNAL_CALL_DrawCube));
    scripting_add_internal_call("NorvoEngine.Gizmos::INTERNAL_CALL_DrawMesh", reinterpret_cast<const void*>(&Gizmos_CUSTOM_INTERNAL_CALL_DrawMesh));
    scripting_add_internal_call("NorvoEngine.Gizmos::INTERNAL_CALL_DrawWireMesh", reinterpret_cast<const void*>(&Gizmos_CUSTOM_INTERNAL_CALL_DrawWireMesh));
    scripting_add_internal_call("NorvoEngine.Gizmos::INTERNAL_CALL_DrawIcon", reinterpret_cast<const void*>(&Gizmos_CUSTOM_INTERNAL_CALL_DrawIcon));
    scripting_add_internal_call("NorvoEngine.Gizmos::INTERNAL_CALL_DrawGUITexture",
                                reinterpret_cast<const void*>(&Gizmos_CUSTOM_INTERNAL_CALL_DrawGUITexture));
    scripting_add_internal_call("NorvoEngine.Gizmos::INTERNAL_get_color", reinterpret_cast<const void*>(&Gizmos_CUSTOM_INTERNAL_get_color));
    scripting_add_internal_call("NorvoEngine.Gizmos::INTERNAL_set_color", reinterpret_cast<const void*>(&Gizmos_CUSTOM_INTERNAL_set_color));
    scripting_add_internal_call("NorvoEngine.Gizmos::INTERNAL_get_matrix", reinterpret_cast<const void*>(&Gizmos_CUSTOM_INTERNAL_get_matrix));
    scripting_add_internal_call("NorvoEngine.Gizmos::INTERNAL_set_matrix", reinterpret_cast<const void*>(&Gizmos_CUSTOM_INTERNAL_set_matrix));
    scripting_add_internal_call("NorvoEngine.Gizmos::INTERNAL_CALL_DrawFrustum", reinterpret_cast<const void*>(&Gizmos_CUSTOM_INTERNAL_CALL_DrawFrustum));
}
