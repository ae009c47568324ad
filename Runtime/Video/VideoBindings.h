#pragma once
// The internal calls of movie and webcam textures; the audio module
// registers them with its own.
void ExportNorvoEngineWebCamTextureBindings();
void ExportMovieTextureBindings();
