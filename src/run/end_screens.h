// The losing and winning screens: their picture and the look at their actions.
#pragma once

// How an end screen was left.
enum end_choice { END_WAITING, END_QUIT, END_CONTINUE };
// One look at the actions of an end screen: Esc before Enter; a closed window is Esc.
end_choice end_screen_key();
// The screen's picture in buff, with message; the run shows it.
void draw_end_screen(const char *message);
