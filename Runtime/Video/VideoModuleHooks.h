#pragma once
// Installs what the audio library asks of the video library: the movie
// facts a movie clip needs and the video slots of the audio module. Done at
// start-up; tests that replace the hooks call it to put them back.
void InstallVideoModuleHooks();
void UninstallVideoModuleHooks();
