#pragma once
// Stores the registration hooks of every class the player knows: the core
// classes in their fixed order, then each statically linked module's. The
// callback table is indexed by class ID, so the order decides only which
// duplicate is reported.
void RegisterAllClasses();
