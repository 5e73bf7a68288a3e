#pragma once
// The developer scene "PvpSample": ScriptPVPbutton with its score and opponent labels, the
// waiting animation and the battle panel (emotions, message, data, the four end buttons). Every
// button that talks to the server carries the offline guard.
void RegisterPvpSample();
