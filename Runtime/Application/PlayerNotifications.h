#pragma once
// The display notification after the device starts and the message to
// every game object.

// The main display is always active: nothing to tell it.
void NorvoGfxInitedCallback();

struct MessageIdentifier;
struct MessageData;
// Sends the message to every loaded game object's components, inactive ones
// too; SendMessageToEveryone (GameObjectUtility.h) reaches the active only.
void SendMessageToAllGameObjects(const MessageIdentifier& message, MessageData& data);
