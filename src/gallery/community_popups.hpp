#pragma once
// The developer scene "CommunityPopups": a button per community popup, opened from its template
// path under the scene's popup parent as the main menu opens its popups (one at a time). The
// dialogue, e-mail and friends popups are reached only here until a screen opens them. The
// scene logs the player in (joining first when no account is saved) so that the popups talk to
// the server.
void RegisterCommunityPopups();
