#pragma once
// Start-up hook for the floating-point exception mask. Floats run with the
// default masked exceptions here, so there is nothing to set up.
inline void InitFloatExceptions() {}
