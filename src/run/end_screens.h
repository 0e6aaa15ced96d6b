// The losing and winning screens, and moving on through a campaign.
#pragma once

// How an end screen was left.
enum end_choice { END_WAITING, END_QUIT, END_CONTINUE };
// One look at the actions of an end screen: Esc before Enter.
end_choice end_screen_key();
void draw_end_screen(const char *message);
void died();
void won();
