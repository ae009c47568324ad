#pragma once
// The persistent manager's side of cancelling loads: sets its abort flag so
// no further whole-file load starts. Stopping the loading thread itself is
// StopPreloadManager's job, one layer up.
void CancelAndStopPreloadManager();
