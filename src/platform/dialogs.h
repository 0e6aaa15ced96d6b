// The library's file selector and message box, drawn at 320 x 200 and shown at the picture's scale.
#pragma once

// Called on every pass of a dialog's loop (the file selector, the message box), so that the program can
// look at what may end it there too; nothing when not set.
extern void (*dialog_look)();

// Palette indices the dialogs draw with: the picture around them, and the selected row of the file list.
struct dialog_colours {
  int backdrop;
  int selected_text;
  int selected_bar;
};
// Set before the first dialog, from the palette in force.
void set_dialog_colours(const dialog_colours &chosen);

// The library's file selector, drawn at 320 x 200 and shown at the picture's scale, its mouse following
// the scaling. Takes and returns what the library's selector does.
int select_file(const char *message, char *path, const char *ext, int size, int w, int h);
// A message box in the same way, built of the library's dialog parts with a line of space between its
// text and its buttons: up to three lines of text, one or two buttons (button2 may be null) with their
// shortcut keys; 1 or 2 for the button taken, as the library's alert returns, Esc taking the last.
int alert_box(const char *line1, const char *line2, const char *line3, const char *button1,
              const char *button2, int key1, int key2);
