// Areas whose bindings are not built yet register nothing. Each bindings
// unit that lands deletes its row here and defines the function itself.
#include "Runtime/Export/ExportBindingsRegistration.h"

void ExportSortingLayerBindings() {}
void ExportGradientBindings() {}
void ExportCullingGroupBindings() {}
void ExportGraphicsBindings() {}
void ExportReflectionProbeBindings() {}
void ExportRenderingClassesBindings() {}
void ExportTextureBindings() {}
void ExportGUIElementBindings() {}
void ExportGizmoBindings() {}
void ExportFlareLayerBindings() {}
void ExportNorvoEngineCameraBindings() {}
void ExportNorvoEngineComputeShaderBindings() {}
void ExportLODBindings() {}
void ExportShaderBindings() {}
void ExportNorvoEngineDisplayBindings() {}
void ExportNorvoEngineLightBindings() {}
void ExportDynamicGIBindings() {}
void ExportGIDebugVisualisationBindings() {}
void ExportSpritesBindings() {}
void ExportLightProbeBindings() {}
void ExportBillboardRendererBindings() {}
void ExportRenderingCommandBufferBindings() {}
void ExportSphericalHarmonicsL2Bindings() {}
void ExportNetworkingBindings() {}
void ExportSubstanceUtilityBindings() {}
void ExportWindZoneBindings() {}
