#pragma once
// The developer scenes "ServerValueSample" (SceneGame: gems, a death stage, points) and the plain
// "MainScene_guide" it moves on to, with a way back.
void RegisterServerValueSample();
