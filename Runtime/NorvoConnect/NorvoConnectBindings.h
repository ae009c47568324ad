#pragma once
// The internal calls of the script classes NorvoPurchasingSettings and
// NorvoAnalyticsSettings (namespace NorvoEngine.Connect).
void ExportNorvoPurchasingSettingsBindings();
void ExportNorvoAnalyticsSettingsBindings();
