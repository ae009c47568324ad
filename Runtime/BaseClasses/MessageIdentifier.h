#pragma once
// A named engine message ("OnTransformChanged", "OnTriggerEnter", ...): one
// statically allocated record per message, naming it, saying what argument
// travels with it and carrying option bits. The message handler numbers the
// records at start-up; the numbers index its class-by-message table and are
// never stored in files.
#include "Runtime/Allocator/STLAllocator.h"
#include <cstring>
#include <list>
#include <map>

// Parameter types besides 0 (no argument) and class IDs (a pointer to an
// engine object of that class or a derived one).
enum MessageParameterType
{
    kMessageParamInt = 100000,
    kMessageParamBool = 100001,
    // The data word holds the bits of a 32-bit float.
    kMessageParamFloat = 100002,
    // The argument is the message data's script object.
    kMessageParamScriptObject = 100003,
    kMessageParamCollision = 100004,
    // The data word points to a Vector3f.
    kMessageParamVelocity = 100005,
    kMessageParamAnimatorMove = 100006,
    kMessageParamCollision2D = 100007,
    kMessageParamAudioMixerFloat = 100008,
    kMessageParamAudioMixerToggle = 100009,
    kMessageParamCollider2DUpdate = 100010
};

struct MessageIdentifier
{
    enum Options
    {
        kNoOptions = 0,
        // A class that handles messages only through a catch-all callback
        // (the script component) handles this one; it reaches scripts.
        kOptionScriptVisible = 1 << 0,
        // Left out of the numbering: the ID stays -1.
        kOptionUnnumbered = 1 << 1,
        // A disabled script component does not receive it.
        kOptionSkipDisabledBehaviours = 1 << 2
    };

    constexpr MessageIdentifier(const char* name, int messageOptions, int parameterType = 0,
                                const char* scriptParameterClassName = nullptr)
        : messageName(name), scriptParamName(scriptParameterClassName), messageID(-1), parameterClassId(parameterType),
          options(messageOptions)
    {
    }

    const char* messageName;
    // The script-side type a receiving method may declare instead of the
    // basic type, or null.
    const char* scriptParamName;
    // -1 until numbered.
    int messageID;
    // 0, a class ID or a MessageParameterType.
    int parameterClassId;
    int options;

    bool HasOption(int option) const { return (options & option) != 0; }

    struct NameLess
    {
        // strcmp compares bytes as unsigned; a prefix sorts first.
        bool operator()(const char* a, const char* b) const { return strcmp(a, b) < 0; }
    };
    typedef std::list<MessageIdentifier*, stl_allocator<MessageIdentifier*, kMemSTLId> > RegisteredMessages;
    typedef std::map<const char*, MessageIdentifier, NameLess,
                     stl_allocator<std::pair<const char* const, MessageIdentifier>, kMemSTLId> >
        SortedMessages;

    // The records in registration order; null before StaticInitialize.
    static RegisteredMessages* GetRegisteredMessages();
    // Copies of the registered records whose unnumbered option equals the
    // argument, by name. A name defined twice keeps its first definition and
    // logs each difference of the later one.
    static SortedMessages GetSortedMessages(bool unnumbered);

    static void StaticInitialize(void* userData);
    static void StaticDestroy(void* userData);
};
