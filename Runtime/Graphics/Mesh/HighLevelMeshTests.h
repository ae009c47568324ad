#pragma once
// Drives the mesh operations through fixed scenarios over random meshes,
// checks each result against its source and destroys everything it made.
void TestHighLevelMeshTests();
