// What happened in the frame: the rules set an event's bit where it happens, without knowing who listens.
#pragma once

#include <cstdint>

// The run clears the set when a frame begins; the sound plays it after the frame, the runner prints it.
enum frame_event {
  EV_JUMP,       // a jump begins
  EV_KEY,        // a key is taken
  EV_AMMO,       // ammunition is taken
  EV_DOOR,       // a door opens
  EV_SHOT,       // the player fires
  EV_ENEMY_HIT,  // the shot hits an enemy
  EV_HURT,       // the player loses a point of health
  EV_TURRET,     // a turret within the view fires
  EV_WON,        // the exit is reached: the winning screen
  EV_LOST,       // the last point of health is lost: the losing screen
  EVENT_COUNT
};
extern uint32_t frame_events;
inline uint32_t event_bit(frame_event e) { return 1u << e; }
inline void note_event(frame_event e) { frame_events |= event_bit(e); }
