#pragma once
// "CiScene": a title and a few balls bouncing in a box, until the logo scene takes its place.
void RegisterCiScene();
