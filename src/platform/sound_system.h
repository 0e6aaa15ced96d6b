// The sound system beneath the library's sound driver.
#pragma once

// The sound system's own complaints, such as a missing card, kept off standard error: the game says
// nothing about a machine without sound.
void quiet_sound_system();
