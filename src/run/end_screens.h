// The losing and winning screens: the look at their actions; the drawing draws their picture.
#pragma once

// How an end screen was left.
enum end_choice { END_WAITING, END_QUIT, END_CONTINUE };
// One look at the actions of an end screen: Esc before Enter; a closed window is Esc.
end_choice end_screen_key();
