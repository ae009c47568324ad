#pragma once
// The engine side of the graphics interface published to plug-ins.
#include "Runtime/PluginInterface/INorvoGraphics.h"

// The table published under kNorvoGraphicsInterfaceGUID.
INorvoGraphics* GetNorvoGraphicsInterface();

// What GetRenderer tells plug-ins: Null until a device initialize event.
NorvoGfxRenderer GetNorvoGraphicsRenderer();
// The plug-in device broadcast stores each initialize event's renderer here.
void SetNorvoGraphicsRenderer(NorvoGfxRenderer renderer);
