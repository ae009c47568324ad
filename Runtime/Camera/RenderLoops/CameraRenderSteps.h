#pragma once
// Steps of a camera's render that need the render loops' passes and lights,
// called directly by the camera: the replacement pass of its depth-normals
// texture, whether screen-space shadows want its depth texture, and the
// release of one render's temporaries.
class Camera;
class Shader;
struct CullResults;
struct ShaderPassContext;

void RenderCameraWithReplacement(Camera& camera, const CullResults& results, Shader* shader, const char* tag,
                                 ShaderPassContext& context);
// Directional shadows collected into screen space read the camera's depth
// texture.
bool CameraNeedsScreenSpaceShadowDepth(const Camera& camera, const CullResults& results);
// Without it every render would keep its loop's buffers and its command
// buffers' temporaries taken from the pool for good. results may be null
// (a camera's clean-up).
void CleanupCameraAfterRendering(Camera& camera, const CullResults* results);
