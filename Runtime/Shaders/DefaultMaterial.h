#pragma once
// The process-wide material that objects created from code start with.
class Object;

// Created on the first call (an empty material until shaders exist), the
// same object afterwards; made again if someone destroyed it.
Object* GetDefaultDiffuseMaterial();
