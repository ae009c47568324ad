#include "Runtime/Input/LocationService.h"

const HeadingInfo& LocationService::GetLastHeading()
{
    static const HeadingInfo heading;
    return heading;
}
