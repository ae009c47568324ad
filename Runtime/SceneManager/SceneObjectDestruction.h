#pragma once
// Destroying what a scene holds: a game object goes with its components and
// its whole hierarchy, any other object on its own. The scene manager's
// stand-in for the engine's high-level destruction, which also sends the
// scripting messages once behaviours run.
class Object;

void DestroyObjectWithHierarchy(Object* object);
