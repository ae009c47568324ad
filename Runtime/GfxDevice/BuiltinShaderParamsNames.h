#pragma once
// Name lookups of the built-in shader parameters. The lists are built by
// InitializeBuiltinShaderParamNames (a lookup before it builds them too) and
// are read-only afterwards, so lookups may run on any thread.

void InitializeBuiltinShaderParamNames();
void CleanupBuiltinShaderParamNames();

// Exact, case-sensitive matches; index (when given) receives the entry's
// index, a synonym giving that of the name it stands for.
bool IsShaderInstanceMatrixParam(const char* name, int* index = nullptr);
bool IsVectorBuiltinParam(const char* name, int* index = nullptr);
bool IsMatrixBuiltinParam(const char* name, int* index = nullptr);
bool IsTexEnvBuiltinParam(const char* name, int* index = nullptr);

// The table name of an index; "" with an error for an index outside it.
const char* GetShaderInstanceMatrixParamName(int index);
const char* GetBuiltinVectorParamName(int index);
const char* GetBuiltinMatrixParamName(int index);
const char* GetBuiltinTexEnvParamName(int index);

// The base names of the built-in arrays ("norvo_LightColor", ...).
bool IsBuiltinArrayName(const char* name);

// The four name tables in index order, each closed by "".
const char* const* GetShaderInstanceMatrixParamNames();
const char* const* GetBuiltinVectorParamNames();
const char* const* GetBuiltinMatrixParamNames();
const char* const* GetBuiltinTexEnvParamNames();
