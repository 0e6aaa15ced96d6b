// The words of an ending message laid out for the alert box.
#include <string>
#include <vector>

#include "support.h"

using lines = std::vector<std::string>;

TEST(Messages, WrapsAtWordsAndInsidePaths) {
  struct {
    std::string text;
    lines expected;
  } cases[] = {
      {"\n/home/p/one.maz does not exits.  ", {"/home/p/one.maz does not exits."}},
      {"/home/player/levels/one.maz does not exits.", {"/home/player/levels/one.maz does not", "exits."}},
      // A path longer than a line is cut after a '/', and a word without one where the line ends.
      {"/home/player/my-levels/a-campaign/two.maz is here",
       {"/home/player/my-levels/a-campaign/", "two.maz is here"}},
      {std::string(40, 'x'), {std::string(36, 'x'), "xxxx"}},
      {"", {}},
  };
  for (auto &c : cases) EXPECT_EQ(wrap_message(c.text, 36, 3), c.expected) << c.text;
}

// A path of 149 characters does not fit three lines: its middle gives way, its start and its file's own
// name stay, and no line is wider than the box.
TEST(Messages, ShortensTheLongestWordToFit) {
  std::string path = "/home/player/" + std::string(120, 'd') + "/final-level.maz";
  lines got = wrap_message("\nA level name in " + path + " is longer than 149 characters.  ", 36, 3);
  ASSERT_EQ(got.size(), 3u);
  for (const std::string &line : got) EXPECT_LE(line.size(), 36u) << line;
  std::string joined = got[0] + " " + got[1] + " " + got[2];
  EXPECT_EQ(joined.rfind("A level name in /home/", 0), 0u) << joined;
  EXPECT_NE(joined.find("...dddd"), std::string::npos) << joined;
  EXPECT_NE(joined.find("/final-level.maz is longer than 149 characters."), std::string::npos) << joined;
}
