#pragma once
// Profiler samples around calls into script code. Until the profiler samples
// script methods these open nothing: begin gives -1 and end does nothing.
typedef struct _MonoMethod MonoMethod;
typedef struct _MonoClass MonoClass;
typedef struct _MonoObject MonoObject;

int mono_profiler_begin(MonoMethod* method, MonoClass* classContext, MonoObject* object);
void mono_profiler_end(int token);
