#pragma once
// What a script RPC or state callback is told about the message: laid out
// as the script struct of the same name.
#include "Runtime/Network/NetworkViewID.h"

struct NetworkMessageInfo
{
    double timestamp = -1.0;
    int sender = -1;
    NetworkViewID viewID;
};
