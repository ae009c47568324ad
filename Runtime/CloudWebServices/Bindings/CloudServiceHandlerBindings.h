#pragma once
// The internal calls of the script class NorvoEngine.Cloud.Service.CloudService.
void ExportCloudServiceHandlerBindings();
