// Sound effects: the sound datafile, the library's digital driver, and a frame's events played together
// without clipping.
#pragma once

#include <allegro.h>

#include <cstdint>

#include "world/events.h"

// Beside the game, one sample per frame event in the events' order. Without it the game is silent.
constexpr const char *SOUND_DATAFILE_NAME = "keyhop-sound.dat";
constexpr int SOUND_RATE = 22050;  // samples per second of every effect
constexpr int SOUND_VOICES = 8;    // effects that can sound at once

// The sound's loudness, from silent to full.
constexpr int VOLUME_MAX = 100;
constexpr int VOLUME_DEFAULT = 80;

// The events' names: the samples' names in the sound datafile and the runner's sound track, in the
// events' order.
constexpr const char *EVENT_NAMES[EVENT_COUNT] = {"jump", "key",  "ammo",   "door", "shot",
                                                  "hit",  "hurt", "turret", "won",  "lost"};

// Loads the sound datafile named name when its bytes hold exactly one whole sample for each frame
// event, 8 or 16 bits, mono or stereo; null for anything else, which the library is never given.
DATAFILE *load_sound_datafile(const char *name);

// With sound on and a volume above 0 (of VOLUME_MAX), loads the sound datafile and starts the library's
// digital driver. Without the datafile, a device or a driver the game stays silent and says nothing.
void start_sound(bool on, int volume);
// True once start_sound found something to play through.
bool sound_started();
// Plays the sample of every event set in events, each from its start. A lone sample plays at the
// volume; when the peaks still to come of the playing ones and the new ones would add up past -0.5 dB
// of full scale, all of them turn down together to fit under it.
void play_sounds(uint32_t events);
// A new volume (of VOLUME_MAX) for every effect from now on, heard at once in the key's sound; with sound
// not started and a volume above 0, start_sound is tried first.
void set_sound_volume(int volume);
// Stops every sound, closes the driver and lets go of the samples.
void stop_sound();
