#pragma once
// Whether a procedural input should be shown: its visibleIf text is an
// expression over the material's input values ("input.a > 0.5 &&
// !input[\"b\"]"). Errors are logged and never fail the question.
#include <string>

class ProceduralMaterial;

// True for an empty expression and when no input has that name.
bool IsProceduralInputVisible(const ProceduralMaterial& material, const std::string& name);
