#pragma once
// Everything a Transfer member template or a transfer kind needs to know
// about value types.
#include "Runtime/Serialize/SerializeTraitsBase.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
