#pragma once
// The internal calls of the effector classes, in registration order; they
// close the module's table.
#include "Runtime/Physics2D/Physics2DBindings.h"

const Physics2DBindingEntry* GetEffector2DBindings(size_t& count);
