/*
 * Gives the abstract timer query base its out-of-line virtual destructor.
 */
#include "Runtime/GfxDevice/GfxTimerQuery.h"

GfxTimerQuery::~GfxTimerQuery() = default;
