// How a run ends when it is not on an end screen: Esc or a closed window in play, a signal, the display
// lost, a source of actions that runs out; each with the status the program ends with.
#include <csignal>
#include <string>

#include "support.h"

static constexpr long AT = 5;  // the frame where it happens

TEST(Run, HowARunEndsInPlay) {
  std::string level = temp_dir() + "/floor.maz";
  fresh_run();
  for (int c = 0; c < MAP_W; c++) cell(c, 21) = T_WALL1;
  cell(5, 20) = T_START;
  write_level(level);
  struct {
    const char *name;
    void (*at_frame)();
    uint32_t held;
    run_end end;
    int status;
    long frames;
  } cases[] = {
      {"Esc", [] {}, action_bit(ACT_QUIT), RUN_QUIT, 0, AT},
      {"the window closed", [] { window_closed = 1; }, 0, RUN_QUIT, 0, AT},
      {"a signal", [] { quit_signal = SIGTERM; }, 0, RUN_SIGNAL, SIGNAL_STATUS_BASE + SIGTERM, AT},
      // M52: the display gone away ends the run at its next look, before a signal that came after.
      {"the display lost",
       [] {
         display_lost = 1;
         quit_signal = SIGTERM;
       },
       0, RUN_DISPLAY_LOST, 1, AT},
      {"the actions run out", [] {}, 0, RUN_UNFINISHED, 0, 100},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(c.name);
    run_counts counts;
    run_outcome ended = play_run(
        level,
        [&c](long frame) {
          if (frame == AT) c.at_frame();
          return frame == AT ? c.held : 0u;
        },
        100, &counts);
    EXPECT_EQ(ended.end, c.end);
    EXPECT_EQ(ended.status, c.status);
    EXPECT_EQ(ended.printed, "");
    EXPECT_EQ(counts.frames, c.frames);
    EXPECT_EQ(you.health, START_HEALTH) << "nothing but the end happened";
  }
}
