// The GeometryUtility group of the Graphics area: a matrix's frustum planes
// and the plane-box test, over managed Plane arrays read and written in place.
#include "Runtime/Bindings/GraphicsBindingsGroups.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/PlaneCulling.h"
#include "Runtime/Geometry/ProjectionPlanes.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Scripting/Backend/ScriptingBackendApi.h"

#include <cstdint>

using namespace bindings;

namespace
{
    // A managed Plane is the native one: normal, then distance.
    static_assert(sizeof(Plane) == 16, "managed Plane is 16 bytes");

    Plane* GeometryUtilityPlaneStorage(MonoArray* planes)
    {
        return static_cast<Plane*>(scripting_array_element_ptr(planes, 0, sizeof(Plane)));
    }

    void GeometryUtility_CUSTOM_INTERNAL_CALL_Internal_ExtractPlanes(MonoArray* planes, const Matrix4x4f* matrix)
    {
        CheckMainThread("INTERNAL_CALL_Internal_ExtractPlanes", GraphicsSite(__LINE__));
        // Scripts can pass any array: six planes go only where six fit.
        if (planes == nullptr || scripting_array_length_safe(planes) < uint32_t(kPlaneFrustumNum))
            return;
        ExtractProjectionPlanes(*matrix, GeometryUtilityPlaneStorage(planes));
    }

    unsigned char GeometryUtility_CUSTOM_INTERNAL_CALL_TestPlanesAABB(MonoArray* planes, const AABB* bounds)
    {
        CheckMainThread("INTERNAL_CALL_TestPlanesAABB", GraphicsSite(__LINE__));
        // No planes, or no array, exclude nothing.
        const uint32_t count = scripting_array_length_safe(planes);
        if (count == 0)
            return ToBool(true);
        return ToBool(TestPlanesAABB(GeometryUtilityPlaneStorage(planes), int(count), *bounds));
    }

    const ICallEntry kGeometryUtilityCalls[] = {
        NORVO_ICALL("NorvoEngine.GeometryUtility::INTERNAL_CALL_Internal_ExtractPlanes",
                    GeometryUtility_CUSTOM_INTERNAL_CALL_Internal_ExtractPlanes),
        NORVO_ICALL("NorvoEngine.GeometryUtility::INTERNAL_CALL_TestPlanesAABB", GeometryUtility_CUSTOM_INTERNAL_CALL_TestPlanesAABB),
    };
}

namespace bindings
{
    ICallGroup GeometryUtilityICalls()
    {
        return MakeICallGroup(kGeometryUtilityCalls);
    }
}
