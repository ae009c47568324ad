#pragma once
// The internal calls of the managed MonoBehaviour that reach delayed
// invocations and coroutines, and the managed Coroutine's release.
void RegisterMonoBehaviourCoroutineCalls();
