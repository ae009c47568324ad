#pragma once
// The kit's linker: packages pushed into one link become one linked binary
// (our package format, linked form). UIDs are kept unless an earlier pushed
// package used them; such a UID is renamed as the package is pushed, to one
// above every UID seen so far, and the collision callback is told. Every
// later call names inputs and outputs by these link UIDs. With outputs
// selected, only the graphs holding a selected output are linked, with the
// selected outputs.
#include "Platform/ProceduralKit/SubstanceKitTypes.h"

int substanceLinkerContextInit(SubstanceLinkerContext** context);
int substanceLinkerContextSetCallback(SubstanceLinkerContext* context, unsigned kind, void* function);
int substanceLinkerContextRelease(SubstanceLinkerContext* context);

int substanceLinkerHandleInit(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context);
// Reads a package (or a linked binary) into the link being built; a damaged
// package, or one whose renamed UIDs would run past the last UID, is
// refused whole.
int substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const char* data, size_t size);
// Keeps the outputs with this package UID; every call adds one.
int substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, unsigned outputUID);
// Freezes an input (package UID) at value: it is no input of the linked graph
// any more.
int substanceLinkerConstifyInput(SubstanceLinkerHandle* handle, unsigned inputUID, const float value[4]);
// A further output whose pixel bytes the mapping takes from outputs of one
// graph, in an engine output format (0, 1, 7, 11 or 17: the pixels stay
// RGBA8). Its link UID is returned (one above every UID of the link;
// refused when that would run past the last UID); it keeps the package UID
// of the output most bytes come from. Created outputs are no sources. The
// mip-map count and the mode are not read: outputs have one level. The new
// output needs none of its sources in the link: selecting it alone is enough.
int substanceLinkerHandleCreateOutput(SubstanceLinkerHandle* handle, unsigned* newUID, unsigned format, unsigned mipmaps,
                                      unsigned mode, const SubstanceLinkerChannelMapping* mapping);
// The linked binary; it belongs to the handle until the next link or the
// handle's release. The pushed packages stay for another link.
int substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const unsigned char** data, size_t* size);
int substanceLinkerHandleRelease(SubstanceLinkerHandle* handle);
