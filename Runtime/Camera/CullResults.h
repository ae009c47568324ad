#pragma once
// The record one camera's culling fills and its rendering reads. Empty until
// the scene-culling step arrives; the render manager only constructs one per
// camera, hands it on and destroys it.
struct CullResults
{
};
