#pragma once
// What becomes of an exception that nothing caught on a thread of the
// script runtime: the engine runs scripts under the runtime's legacy policy,
// where such a thread ends and the player goes on.

// Once, after the runtime made its root domain.
void InstallScriptThreadExceptionHandling();
