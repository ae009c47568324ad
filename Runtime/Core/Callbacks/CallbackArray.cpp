#include "Runtime/Core/Callbacks/CallbackArray.h"
#include "Runtime/Utilities/LogAssert.h"

void ReportCallbackRegistrationFailed()
{
    // Fixed site: the report names the array header wherever it was inlined.
    DebugStringToFile("Callback registration failed. Increase kMaxCallback.", 0,
                      "./Runtime/Core/Callbacks/CallbackArray.h", 25, kLogModeError);
}
