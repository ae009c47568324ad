#pragma once
// The kit's run time: a handle on a linked binary renders the outputs pushed
// to it from the input values pushed to it (ProceduralRender.h gives the
// pixels), synchronously inside substanceHandleStart, which calls the
// context's callbacks on the calling thread. A handle is used by one thread
// at a time.
//
// Inputs and outputs are addressed by index: over the binary's graphs in
// order, each graph's inputs (or outputs) in order. Values of float inputs
// are four floats, of integer inputs four ints, of image inputs a pointer to
// a SubstanceTextureInput (null for none). Values stay until changed; image
// pointers hold for the next start or flush only, and the record may be
// filled up to the lock callback, which the kit calls for every image input
// given a record, asking for the size and the pixel format (the image
// input's default value) it prefers. Outputs pushed
// with kSubstancePushOutputsByUID are named by linked UID; hints
// (kSubstancePushHint) are checked and do nothing.
//
// Results are allocated through the malloc callback (else malloc) and are
// the caller's once fetched; a result not fetched is freed by the next
// computation of the same output or by the handle's release. An output
// larger than the memory budget calls the out-of-memory callback, which may
// raise the budget; when it does not, the output is skipped and
// substanceHandleStart answers kSubstanceOutOfMemory after the others ran.
#include "Platform/ProceduralKit/SubstanceKitTypes.h"

int substanceContextInitImpl(SubstanceContext** context);
int substanceContextSetCallback(SubstanceContext* context, unsigned kind, void* function);
// A context released while handles on it live stays until the last of them
// is released.
int substanceContextRelease(SubstanceContext* context);
// How many outputs the context's handles have rendered since it was made.
unsigned substanceContextGetComputedCount(const SubstanceContext* context);

// resources may be null (all cores, no budget).
int substanceHandleInit(SubstanceHandle_** handle, SubstanceContext* context, const unsigned char* binary, size_t size,
                        const SubstanceHardResources* resources);
int substanceHandleSwitchHard(SubstanceHandle_* handle, unsigned flags, const SubstanceHardResources* resources);
int substanceHandlePushSetInput(SubstanceHandle_* handle, unsigned flags, unsigned inputIndex, unsigned inputType,
                                const void* value, size_t jobUserData);
int substanceHandlePushOutputs(SubstanceHandle_* handle, unsigned flags, const unsigned* outputIndices, unsigned count,
                               size_t jobUserData);
int substanceHandleStart(SubstanceHandle_* handle, unsigned flags);
// Drops outputs pushed and not yet computed.
int substanceHandleFlush(SubstanceHandle_* handle);
// count results from the first (an output index or linked UID, by selector)
// into textures; each is moved out of the handle.
int substanceHandleGetOutputs(SubstanceHandle_* handle, unsigned selector, unsigned first, unsigned count,
                              SubstanceTexture_* textures);
unsigned substanceHandleGetOutputCount(const SubstanceHandle_* handle);
// How many outputs the handle has rendered since it was made.
unsigned substanceHandleGetComputedCount(const SubstanceHandle_* handle);
unsigned substanceHandleGetInputCount(const SubstanceHandle_* handle);
int substanceHandleGetOutputDesc(const SubstanceHandle_* handle, unsigned outputIndex, SubstanceOutputDesc* description);
int substanceHandleGetInputDesc(const SubstanceHandle_* handle, unsigned inputIndex, SubstanceInputDesc* description);
int substanceHandleRelease(SubstanceHandle_* handle);
