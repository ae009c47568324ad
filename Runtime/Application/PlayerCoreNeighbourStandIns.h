#pragma once
// Empty stand-ins for the services that the start-up, the frame and the
// clean-up call and that the engine does not have: procedural materials.
// Each namespace or function carries its owner's name, so an owner's real unit clashes with it at build time and
// its lines here go; the call sites stay as they are.
// Beside them: the display notification after the device starts and the
// message to every game object.

namespace SubstanceSystem
{
    // Null while no procedural-material system exists.
    void* GetSubstanceSystemPtr();
    void Update(bool);
}

// The main display is always active: nothing to tell it.
void NorvoGfxInitedCallback();

struct MessageIdentifier;
struct MessageData;
// Sends the message to every loaded game object's components, inactive ones
// too; SendMessageToEveryone (GameObjectUtility.h) reaches the active only.
void SendMessageToAllGameObjects(const MessageIdentifier& message, MessageData& data);
