// The areas without bindings register nothing. An area with a bindings
// unit defines its function there and has no row here.
#include "Runtime/Export/ExportBindingsRegistration.h"

void ExportNetworkingBindings() {}
