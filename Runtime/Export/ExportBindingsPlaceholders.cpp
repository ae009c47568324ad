// The areas without bindings register nothing. An area with a bindings
// unit defines its function there and has no row here.
#include "Runtime/Export/ExportBindingsRegistration.h"

void ExportCullingGroupBindings() {}
void ExportReflectionProbeBindings() {}
void ExportTextureBindings() {}
void ExportGUIElementBindings() {}
void ExportNorvoEngineCameraBindings() {}
void ExportNorvoEngineComputeShaderBindings() {}
void ExportLODBindings() {}
void ExportNorvoEngineDisplayBindings() {}
void ExportNorvoEngineLightBindings() {}
void ExportSpritesBindings() {}
void ExportLightProbeBindings() {}
void ExportRenderingCommandBufferBindings() {}
void ExportNetworkingBindings() {}
void ExportWindZoneBindings() {}
