// The FlareLayer area keeps its place in the registration order and has no
// calls: the component has no script members of its own.
#include "Runtime/Export/ExportBindingsRegistration.h"

void ExportFlareLayerBindings() {}
