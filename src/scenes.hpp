#pragma once
// Registers every scene and template of the program.
void RegisterScenes();
