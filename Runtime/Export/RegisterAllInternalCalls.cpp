/*
 * Runs the registration functions that make native code callable from managed scripts.
 * RegisterAllInternalCalls walks the fixed core table first and then invokes a shared list that
 * other units fill through GetModuleICallRegistrations. A callback has to be in that list before
 * the walk, because one added later is not run by it.
 */
#include "Runtime/Export/RegisterAllInternalCalls.h"

#include "Runtime/Export/ExportBindingsRegistration.h"

namespace
{
    // The table holds plain function addresses, so each row needs a definition at link time even
    // when its area has nothing to register; ExportNetworkingBindings is such an empty function. A
    // new area takes effect here once it has a row. The functions run from top to bottom.
    const InternalCallRegistrationFunc sMonoBindingsRegistration[] = {
        ExportBaseClassBindings,
        ExportLayerMaskBindings,
        ExportSortingLayerBindings,
        ExportCrashReporterBindings,
        ExportAssetBundleBindings,
        ExportAssetBundleManifestBindings,
        ExportCachingBindings,
        ExportGradientBindings,
        ExportCullingGroupBindings,
        ExportGraphicsBindings,
        ExportReflectionProbeBindings,
        ExportRenderingClassesBindings,
        ExportTextureBindings,
        ExportGUIElementBindings,
        ExportGizmoBindings,
        ExportFlareLayerBindings,
        ExportMathBindings,
        ExportColorUtilityBindings,
        ExportNorvoEngineAsyncOperationBindings,
        ExportNorvoEngineObjectBindings,
        ExportNorvoEngineCameraBindings,
        ExportNorvoEngineComponentBindings,
        ExportNorvoEngineComputeShaderBindings,
        ExportNorvoEngineGameObjectBindings,
        ExportNorvoEngineMonoBehaviourBindings,
        ExportNorvoEngineTransformBindings,
        ExportLODBindings,
        ExportShaderBindings,
        ExportNorvoEngineTimeBindings,
        ExportNorvoEngineBehaviourBindings,
        ExportNorvoEngineDebugBindings,
        ExportNorvoEngineDisplayBindings,
        ExportNorvoEngineLightBindings,
        ExportDynamicGIBindings,
        ExportGIDebugVisualisationBindings,
        ExportNorvoEngineRandomBindings,
        ExportNorvoEngineInputBindings,
        ExportNorvoEngineApplicationBindings,
        ExportSpritesBindings,
        ExportLightProbeBindings,
        ExportCursorBindings,
        ExportPlayerPrefsBindings,
        ExportBillboardRendererBindings,
        ExportDirectorPlayerBindings,
        ExportPlayableBindings,
        ExportRenderingCommandBufferBindings,
        ExportRectTransformBindings,
        ExportSphericalHarmonicsL2Bindings,
        ExportRuntimeUndoBindings,
        ExportResourcesBindings,
        ExportNetworkingBindings,
        ExportTextAssetBindings,
        ExportUtilsBindings,
        ExportSubstanceUtilityBindings,
        ExportGameCenterServicesBindings,
        ExportWindZoneBindings,
        ExportSceneBindings,
        ExportSceneManagerBindings,
    };

    // One list for the whole program. The accessor returns it by reference, so what a caller
    // registers or removes changes the list that is invoked at start-up.
    CallbackArray<InternalCallRegistrationFunc> s_ModuleICallRegistrations;
}

CallbackArray<InternalCallRegistrationFunc>& GetModuleICallRegistrations()
{
    return s_ModuleICallRegistrations;
}

void RegisterAllInternalCalls()
{
    // The rows are called without a null check, so a row must name a real function.
    for (InternalCallRegistrationFunc registration : sMonoBindingsRegistration)
        registration();
    // The list holds what units added to it. The static modules' own
    // internal calls are the module manager's: the engine start registers
    // them once the manager has loaded the modules, after this runs.
    s_ModuleICallRegistrations.Invoke();
}
