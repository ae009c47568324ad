#pragma once
// Drives the mesh operations through fixed scenarios over random meshes and
// destroys everything it made; checks nothing itself.
void TestHighLevelMeshTests();
