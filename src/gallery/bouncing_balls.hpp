#pragma once
// "BouncingBalls": a title and a few balls bouncing in a box; a run that shows the seed decides it.
void RegisterBouncingBalls();
