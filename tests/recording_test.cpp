// A recording's text: the frames written back as the runner reads them, and the result lines.
#include "shell/recording.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/replay_input.h"
#include "support.h"

constexpr held_keys bit(action a) { return static_cast<held_keys>(1u << a); }

// Whatever the frames, the runner hands out exactly the frames that were written, result lines and all.
TEST(Recording, TheRunnerReadsBackEveryFrameWritten) {
  const held_keys R = bit(ACT_RIGHT), U = bit(ACT_JUMP), P = bit(ACT_PAUSE), E = bit(ACT_CONTINUE);
  const std::vector<std::vector<held_keys>> cases = {
      {},
      {0},
      {R, R, R, static_cast<held_keys>(R | U), static_cast<held_keys>(R | U), 0, 0, P, 0, E},
      {static_cast<held_keys>((1u << ACTION_COUNT) - 1), 0, static_cast<held_keys>((1u << ACTION_COUNT) - 1)},
  };
  run_result result{"lost", "pit.maz", 10, 8, 0, 1, 0, "100", 0x0123456789abcdefull, 0x1111222233334444ull};
  for (const std::vector<held_keys> &frames : cases) {
    replay_writer writer;
    for (held_keys k : frames) writer.frame(k);
    EXPECT_EQ(writer.frames(), (long)frames.size());
    std::string text = "# a recording\n" + writer.text() + result_lines(result);
    std::vector<key_run> runs;
    std::string error;
    ASSERT_TRUE(parse_replay(text, runs, error)) << error << "\n" << text;
    replay_frames back(runs);
    std::vector<held_keys> got;
    held_keys k;
    while (back.next(k)) got.push_back(k);
    EXPECT_EQ(got, frames) << text;
  }
  // Runs of the same keys are one line each.
  replay_writer writer;
  for (held_keys k : cases[2]) writer.frame(k);
  EXPECT_EQ(writer.text(), "3 R\n2 RU\n2 .\n1 P\n1 .\n1 E\n");
}

// A closed window is written as Esc held in the last frame: only that frame changes, in a line of its own
// when the frames before it held other keys.
TEST(Recording, EscAddedToTheLastFrameAlone) {
  const held_keys R = bit(ACT_RIGHT), Q = bit(ACT_QUIT);
  const struct {
    std::vector<held_keys> frames;
    const char *text;
  } cases[] = {
      {{}, ""},
      {{R}, "1 RQ\n"},
      {{R, R, R}, "2 R\n1 RQ\n"},
      {{0, R}, "1 .\n1 RQ\n"},
      {{R, Q}, "1 R\n1 Q\n"},
      {{R, static_cast<held_keys>(R | Q)}, "1 R\n1 RQ\n"},
  };
  for (auto &c : cases) {
    replay_writer writer;
    for (held_keys k : c.frames) writer.frame(k);
    writer.add_to_last(Q);
    EXPECT_EQ(writer.text(), c.text);
    EXPECT_EQ(writer.frames(), (long)c.frames.size());
  }
}

TEST(Recording, ResultLinesNameTheFirstFieldThatDiffers) {
  run_result recorded{"won", "01-steps.maz", 4742, 4742, 1, 0, 3, "010", 0xfedcba9876543210ull, 0xabcdull};
  std::string lines = result_lines(recorded);
  EXPECT_EQ(lines,
            "# result outcome: won\n# result level: 01-steps.maz\n# result frames: 4742\n"
            "# result play_frames: 4742\n# result levels_won: 1\n# result losses: 0\n# result health: 3\n"
            "# result keys: 010\n# result checksum: fedcba9876543210\n# result path: 000000000000abcd\n");
  std::vector<result_field> read;
  ASSERT_EQ(read_result_block("8 .\n# a comment: not a result\n" + lines, read), "");
  ASSERT_EQ(read.size(), 10u);
  EXPECT_EQ(first_difference(read, recorded), "");
  std::vector<result_field> none;
  EXPECT_EQ(read_result_block("# A run of 01-steps.maz: 4742 frames.\n8 .\n", none), "");
  EXPECT_TRUE(none.empty());

  run_result played = recorded;
  played.health = 2;
  played.checksum = 1;
  EXPECT_EQ(first_difference(read, played), "health: recorded 3, played 2");
  played.frames = 4743;
  EXPECT_EQ(first_difference(read, played), "frames: recorded 4742, played 4743");
  // A field the recording leaves out is not compared.
  std::vector<result_field> only_outcome = {{"outcome", "won"}};
  EXPECT_EQ(first_difference(only_outcome, played), "");
}

// M59: the result block is taken only whole, every field the game writes once and in its order; what is
// wrong is named, and a value is quoted at most 40 characters, unprintable bytes escaped.
TEST(Recording, AResultBlockIsTakenOnlyWhole) {
  run_result recorded{"won", "01-steps.maz", 4742, 4742, 1, 0, 3, "010", 1, 2};
  const std::string lines = result_lines(recorded);
  auto without = [&](const std::string &field) {
    size_t at = lines.find("# result " + field + ": ");
    return lines.substr(0, at) + lines.substr(lines.find('\n', at) + 1);
  };
  const struct {
    const char *what;
    std::string text;
    std::string fault;
  } cases[] = {
      {"an unknown field alone", "5 R\n# result colour: blue\n",
       "the result field 'colour' is none the game writes"},
      {"an unknown field among them", lines + "# result colour: blue\n",
       "the result field 'colour' is none the game writes"},
      {"a long unknown name", "# result " + std::string(1 << 20, 'z') + ": x\n",
       "the result field '" + std::string(40, 'z') + "...' is none the game writes"},
      {"a missing field", without("health"), "the result field 'health' is missing before 'keys'"},
      {"the last one missing", without("path"), "the result field 'path' is missing at the end"},
      {"a repeated field", lines + "# result level: 01-steps.maz\n", "the result field 'level' comes twice"},
      {"cut inside the block", lines.substr(0, lines.find("# result keys")),
       "the result field 'keys' is missing at the end"},
      {"cut inside its last line", lines.substr(0, lines.size() - 4), "the result field 'path' is cut short"},
      {"a line without its value", "# result outcome\n", "the result field 'outcome' is cut short"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<result_field> read;
    EXPECT_EQ(read_result_block(c.text, read), c.fault);
  }
  std::vector<result_field> read;
  std::string big = lines;
  big.replace(big.find("won"), 3, std::string("w\0n", 3) + std::string(1 << 20, 'x'));
  ASSERT_EQ(read_result_block(big, read), "");
  EXPECT_EQ(first_difference(read, recorded),
            "outcome: recorded w\\x00n" + std::string(37, 'x') + "..., played won");
}

// A ghost's track comes back as it was written, runs of like moves taking one line; a text that is no
// track, or a longer one than asked for, is refused with its line.
TEST(Recording, AGhostTrackIsReadBackWhole) {
  std::vector<ghost_rec> track;
  for (int i = 0; i < 30; i++) track.push_back({48 + i, 100, FACING_RIGHT, i / 7 % 2});
  for (int i = 0; i < 10; i++) track.push_back({77, 100 - i * 2, FACING_LEFT, 0});
  track.push_back({-5, 2000000000, FACING_LEFT, 1});
  ghost_track kept;
  for (const ghost_rec &g : track) kept.push(g);
  std::string text = ghost_text(kept);
  ghost_track back;
  ASSERT_EQ(parse_ghost(text, 1000, back), "") << text;
  ASSERT_EQ(back.frames(), (long)track.size());
  for (size_t i = 0; i < track.size(); i++) {
    ghost_rec g;
    ASSERT_TRUE(back.at((long)i + 1, g)) << i;
    EXPECT_EQ(g.x, track[i].x) << i;
    EXPECT_EQ(g.y, track[i].y) << i;
    EXPECT_EQ(g.facing, track[i].facing) << i;
    EXPECT_EQ(g.anim_frame, track[i].anim_frame) << i;
  }
  ghost_rec g;
  EXPECT_FALSE(back.at(0, g));
  EXPECT_FALSE(back.at((long)track.size() + 1, g));
  EXPECT_LT(std::count(text.begin(), text.end(), '\n'), 12) << text;
  EXPECT_EQ(parse_ghost(text, (long)track.size() - 1, back),
            "line 10: the ghost holds more than 40 frames, its best time");
  for (const char *bad : {"5 1 0 1\n", "5 1 0 1 0 9\n", "0 1 0 1 0\n", "x\n", "2 2000000000 0 1 0\n"})
    EXPECT_NE(parse_ghost(bad, 1000, back), "") << bad;
}

// M58: a ghost of a billion frames in nineteen bytes, or longer than ten hours of play, is refused with
// the limit named, and one that is allowed takes what its lines take, not a record a frame.
TEST(Recording, AGhostOverTheLimitIsRefused) {
  ghost_track track;
  EXPECT_EQ(parse_ghost("1000000000 0 0 1 0", MAX_GHOST_FRAMES, track),
            "line 1: the ghost holds more than 3272727 frames, ten hours of play");
  EXPECT_EQ(parse_ghost("3000000 1 0 1 0\n272728 0 0 1 0\n", MAX_GHOST_FRAMES, track),
            "line 2: the ghost holds more than 3272727 frames, ten hours of play");
  ASSERT_EQ(parse_ghost("3000000 0 0 1 0\n272727 1 0 1 0\n", MAX_GHOST_FRAMES, track), "");
  EXPECT_EQ(track.runs().size(), 2u);
  ghost_rec g;
  ASSERT_TRUE(track.at(MAX_GHOST_FRAMES, g));
  EXPECT_EQ(g.x, 272727);
}

// A recording reaches its file whole, through a temporary file that leaves nothing behind; a folder that is
// not there, or a folder in the file's place, is a failure with its reason.
TEST(Recording, ARecordingIsWrittenWholeOrNotAtAll) {
  std::string folder = temp_dir() + "/recordings";
  std::filesystem::create_directories(folder + "/taken.rep");
  std::string why;
  ASSERT_TRUE(write_recording(folder + "/run.rep", "3 R\n", why)) << why;
  ASSERT_TRUE(write_recording(folder + "/run.rep", "5 L\n# result outcome: quit\n", why)) << why;
  std::ifstream in(folder + "/run.rep");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
            "5 L\n# result outcome: quit\n");
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"run.rep", "taken.rep"}));
  for (const std::string &bad : {folder + "/missing/run.rep", folder + "/taken.rep"}) {
    why.clear();
    EXPECT_FALSE(write_recording(bad, "1 .\n", why)) << bad;
    EXPECT_FALSE(why.empty()) << bad;
  }
}
