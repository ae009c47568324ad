#include <UnitTest++/UnitTest++.h>
