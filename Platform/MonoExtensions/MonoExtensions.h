#pragma once
// What the script runtime relies on beyond the public embedding API of this
// host's Mono, built from that API. Only the scripting backend includes this.
#include <cstddef>
#include <cstdint>

typedef struct _MonoClass MonoClass;
typedef struct _MonoMethod MonoMethod;
typedef struct _MonoException MonoException;
typedef struct _MonoObject MonoObject;

// Type attribute tests on the class's own flags.
bool mono_norvo_class_is_abstract(MonoClass* klass);
bool mono_norvo_class_is_interface(MonoClass* klass);
// A generic type definition (it owns generic parameters) / an instantiated
// generic type (its type is a generic instance).
bool mono_norvo_class_is_generic(MonoClass* klass);
bool mono_norvo_class_is_inflated(MonoClass* klass);
// An open generic method (it owns generic parameters) / a method of an
// instantiated generic class that has no generic parameters of its own.
bool norvo_mono_method_is_generic(MonoMethod* method);
bool norvo_mono_method_is_inflated(MonoMethod* method);

// One 32-bit word per class, 0 until set. Written on the main thread, read
// from any thread without locks. False when the table is full.
bool mono_norvo_class_set_userdata(MonoClass* klass, uint32_t word);
uint32_t mono_norvo_class_get_userdata(MonoClass* klass);

// Accepted and ignored: this Mono records no host name and has no socket
// access checks.
void mono_norvo_set_embeddinghostname(const char* name);
void mono_norvo_socket_security_enabled_set(bool enabled);

// The exception for a method whose signature could not be loaded: a
// System.TypeLoadException naming the method.
MonoException* mono_norvo_loader_error_exception(MonoMethod* method);

// Return addresses of the thread interrupted at the signal context, the
// interrupted address first. Returns how many were stored.
size_t mono_norvo_backtrace_from_context(void* signalContext, void** buffer, size_t capacity);
// The runtime's description of the managed method at a code address, or null;
// free it with g_free.
extern "C" char* mono_pmip(void* address);

// Reachability walk: which objects of the filter class (or derived) managed
// code reaches from statics and from given roots. Found objects are handed to
// the callback in batches of at most maxCount.
typedef void (*NorvoLivenessCallback)(MonoObject** objects, int count, void* userData);
typedef void (*NorvoLivenessWorldCallback)();
struct NorvoLivenessState;
NorvoLivenessState* mono_norvo_liveness_calculation_begin(MonoClass* filter, uint32_t maxCount, NorvoLivenessCallback callback,
                                                           void* userData, NorvoLivenessWorldCallback onWorldStarted,
                                                           NorvoLivenessWorldCallback onWorldStopped);
void mono_norvo_liveness_calculation_from_statics(NorvoLivenessState* state);
void mono_norvo_liveness_calculation_from_root(MonoObject* root, NorvoLivenessState* state);
void mono_norvo_liveness_calculation_end(NorvoLivenessState* state);
// Records every vtable the runtime makes from then on, so the walk from
// statics reaches closed generic classes too; called once before the
// runtime starts.
void mono_norvo_liveness_watch_statics();
