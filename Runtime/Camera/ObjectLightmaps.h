#pragma once
// Lightmap state of a pass and of each object: the lightmap keywords, the
// lightmap textures in the device's built-in slots and the decode values.
struct LightmapIndices;
struct LightmapTables;
struct ShaderPassContext;

// Per object: exactly one directional keyword, baked on or off, realtime on
// or off; the entries' textures go to the built-in slots.
void SetupObjectLightmaps(const LightmapTables& settings, const LightmapIndices& indices, ShaderPassContext& context);
// Per pass: "norvo_Lightmap_HDR" and "norvo_DynamicLightmap_HDR".
void SetupLightmaps(const LightmapTables& settings, ShaderPassContext& context);
// The scene's lightmap tables, or empty ones without lightmap settings.
const LightmapTables& GetCurrentLightmapTables();
