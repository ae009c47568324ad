#pragma once
// What the persistent manager needs of the preload manager until its loading
// thread lands: the cancel that stops every further whole-file load.
void CancelAndStopPreloadManager();
