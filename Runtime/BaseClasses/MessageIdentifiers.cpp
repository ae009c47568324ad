/*
 * Expands the header's message list twice, once to define a global record per row and once to
 * append each record's address to the registered list, so a new row needs no edit here.
 */
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#define NORVO_DEFINE_ENGINE_MESSAGE(identifier, name, options, parameterType, scriptParameterClassName) \
    MessageIdentifier identifier(name, options, parameterType, scriptParameterClassName);
NORVO_ENGINE_MESSAGES(NORVO_DEFINE_ENGINE_MESSAGE)
#undef NORVO_DEFINE_ENGINE_MESSAGE

void RegisterEngineMessageIdentifiers(MessageIdentifier::RegisteredMessages& messages)
{
// Addresses are stored, not copies, so the list refers to the same records that senders pass.
#define NORVO_REGISTER_ENGINE_MESSAGE(identifier, name, options, parameterType, scriptParameterClassName) \
    messages.push_back(&identifier);
    NORVO_ENGINE_MESSAGES(NORVO_REGISTER_ENGINE_MESSAGE)
#undef NORVO_REGISTER_ENGINE_MESSAGE
}

namespace
{
    // Constructed after the records above, which are constant-initialised anyway.
    RegisterRuntimeInitializeAndCleanup gMessageIdentifierRegistration(MessageIdentifier::StaticInitialize,
                                                                       MessageIdentifier::StaticDestroy, 0);
}
