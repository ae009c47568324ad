#pragma once
// The internal calls of the script class NorvoAnalyticsManager (namespace
// NorvoEngine.Analytics).
void ExportNorvoAnalyticsManagerBindings();
