#pragma once
// What the object model asks of the persistent manager. The manager lives in
// a library above this one, so it installs itself here at start-up; without
// it every question gets the answer for "no file knows this object".
#include "Runtime/BaseClasses/LocalSerializedObjectIdentifier.h"

class Object;

enum UnpersistMode
{
    kDontDestroyFromFile = 0,
    kDestroyFromFile = 1
};

class PersistentObjectSeam
{
public:
    virtual ~PersistentObjectSeam() {}

    // The object of a positive ID, loaded from its file when needed.
    virtual Object* ReadObject(int instanceID) = 0;
    // An object the loading thread has created but not finished.
    virtual Object* GetPartiallyLoadedObject(int instanceID) = 0;
    // On the loading thread: the object, created without its data if needed,
    // so references to it are valid before it is read.
    virtual Object* PreallocateObjectThreaded(int instanceID) = 0;
    // Whether a file can provide the object.
    virtual bool IsObjectAvailable(int instanceID) = 0;
    // Relative to the file being read or written.
    virtual void InstanceIDToLocalSerializedObjectIdentifier(int instanceID, LocalSerializedObjectIdentifier& identifier) = 0;
    virtual void LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& identifier, int& instanceID) = 0;
    // Forgets the object's place in its file.
    virtual void MakeObjectUnpersistent(int instanceID, UnpersistMode mode) = 0;
};

// Null uninstalls. The seam must outlive its installation.
void SetPersistentObjectSeam(PersistentObjectSeam* seam);
PersistentObjectSeam* GetPersistentObjectSeam();
