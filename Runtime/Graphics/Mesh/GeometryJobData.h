#pragma once
// The header of a geometry job's argument block is the device's: the
// scheduler stores the mapped ranges of the job's buffers there before the
// job function runs.
#include "Runtime/GfxDevice/GeometryJobs.h"
