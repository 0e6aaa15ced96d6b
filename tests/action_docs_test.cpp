// The documents' tables of the actions against the one table of their facts: the playing page, the
// README, the game's manual page and the replay's letters where the runner's page and the level page
// give them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "actions/actions.h"
#include "input/input.h"

namespace {

std::string source_file(const std::string &name) {
  std::ifstream in(std::string(KEYHOP_SOURCE_DIR) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> lines_of(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The number of '#' a heading line opens with, 0 for a line that is none.
size_t heading_level(const std::string &line) {
  size_t marks = line.find_first_not_of('#');
  return marks != std::string::npos && marks > 0 && line[marks] == ' ' ? marks : 0;
}

// The lines under a heading ("## Controls", "# CONTROLS") up to the next heading of its level or above.
std::vector<std::string> section(const std::string &text, const std::string &heading) {
  size_t level = heading_level(heading);
  std::vector<std::string> lines;
  bool inside = false;
  for (const std::string &line : lines_of(text)) {
    size_t here = heading_level(line);
    if (here > 0 && here <= level)
      inside = line == heading;
    else if (inside)
      lines.push_back(line);
  }
  return lines;
}

std::string trimmed(const std::string &text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A Markdown table's rows, as their cells joined by " | ", without the header and its rule.
std::vector<std::string> markdown_rows(const std::vector<std::string> &lines) {
  std::vector<std::string> rows;
  int seen = 0;
  for (const std::string &line : lines) {
    std::string row = trimmed(line);
    if (row.empty() || row[0] != '|') continue;
    if (++seen <= 2) continue;
    std::string cells;
    std::stringstream in(row.substr(1, row.size() - (row.back() == '|' ? 2 : 1)));
    bool first = true;
    for (std::string cell; std::getline(in, cell, '|'); first = false)
      cells += (first ? "" : " | ") + trimmed(cell);
    rows.push_back(cells);
  }
  return rows;
}

// A manual page's table (scdoc's "[[", ":<" and "|" lines), one row a "|" line and the cells after it.
std::vector<std::string> manual_rows(const std::vector<std::string> &lines) {
  std::vector<std::string> rows;
  for (const std::string &line : lines) {
    if (line.rfind("|  ", 0) == 0)
      rows.push_back(trimmed(line.substr(1)));
    else if (line.rfind(":  ", 0) == 0 && !rows.empty())
      rows.back() += " | " + trimmed(line.substr(1));
  }
  return rows;
}

// A manual page's list: each "*term*..." line with the tab-indented line under it, as "term / text".
std::vector<std::string> manual_entries(const std::vector<std::string> &lines) {
  std::vector<std::string> entries;
  for (size_t i = 0; i + 1 < lines.size(); i++)
    if (lines[i].rfind("*", 0) == 0 && lines[i + 1].rfind("\t", 0) == 0)
      entries.push_back(lines[i] + " / " + lines[i + 1].substr(1));
  return entries;
}

std::string key_words(const action_fact &f) { return key_label(key_code_of(f.key)); }

std::string upper(std::string text) {
  for (char &c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// What each document must show, made from the table.
std::vector<std::string> playing_controls() {
  std::vector<std::string> rows;
  for (const action_fact &f : ACTION_FACTS)
    rows.push_back(key_words(f) + " | " + pad_words(f) + " | " + f.in_play + " | " + f.on_end + " | `" +
                   std::string(1, f.letter) + "`");
  return rows;
}

std::vector<std::string> readme_controls() {
  std::vector<std::string> rows;
  for (const action_fact &f : ACTION_FACTS)
    rows.push_back(key_words(f) + " | " + f.in_play + " | " + f.on_end);
  return rows;
}

// The settings of the keys, then of the buttons, each with its default and its variable.
struct action_setting {
  std::string name;
  std::string values;
  std::string default_value;
};
std::vector<action_setting> action_settings() {
  std::vector<action_setting> settings;
  for (const action_fact &f : ACTION_FACTS)
    settings.push_back({std::string("key_") + f.name, "a key name", f.key});
  for (const action_fact &f : ACTION_FACTS)
    if (f.on_pad) settings.push_back({std::string("joy_") + f.name, "pad buttons", buttons_text(f.buttons)});
  return settings;
}

std::vector<std::string> playing_settings() {
  std::vector<std::string> rows;
  for (const action_setting &s : action_settings())
    rows.push_back("`" + s.name + "` | " + s.values + " | `" + s.default_value + "` | `KEYHOP_" +
                   upper(s.name) + "`");
  return rows;
}

std::vector<std::string> manual_settings() {
  std::vector<std::string> rows;
  for (const action_setting &s : action_settings())
    rows.push_back(s.name + " | " + s.values + " | " + s.default_value + " | KEYHOP_" + upper(s.name));
  return rows;
}

std::vector<std::string> manual_variables() {
  std::vector<std::string> names;
  for (const action_setting &s : action_settings()) names.push_back("KEYHOP_" + upper(s.name));
  return names;
}

std::vector<std::string> manual_controls() {
  std::vector<std::string> entries;
  for (const action_fact &f : ACTION_FACTS) {
    // Appended, not joined: GCC 12's restrict warning takes a literal before a string for an overlapping
    // copy at -O3.
    std::string text;
    if (*f.in_play != '\0') text.append("In play: ").append(f.in_play).append(".");
    if (*f.on_end != '\0') {
      if (!text.empty()) text.append(" ");
      text.append("On the end screens: ").append(f.on_end).append(".");
    }
    std::string entry = "*";
    entry.append(key_words(f)).append("*, ").append(pad_words(f)).append(", replay letter *");
    entries.push_back(entry.append(1, f.letter).append("* / ").append(text));
  }
  return entries;
}

// The letters as a sentence of the pages: "`L` (left), `R` (right), ..." with the given mark around each.
std::string letters_sentence(const std::string &mark) {
  std::string text;
  for (const action_fact &f : ACTION_FACTS)
    text += (text.empty() ? "" : ", ") + mark + std::string(1, f.letter) + mark + " (" + f.name + ")";
  return text;
}

// The names a manual page's list of variables holds that begin with one of the prefixes.
std::vector<std::string> manual_names(const std::vector<std::string> &lines,
                                      const std::vector<std::string> &prefixes) {
  std::vector<std::string> names;
  for (const std::string &line : lines)
    for (const std::string &prefix : prefixes)
      if (line.rfind("*" + prefix, 0) == 0) names.push_back(line.substr(1, line.find('*', 1) - 1));
  return names;
}

// The rows of a document's table that speak of the actions, those that begin with one of the prefixes.
std::vector<std::string> starting_with(const std::vector<std::string> &rows,
                                       const std::vector<std::string> &prefixes) {
  std::vector<std::string> found;
  for (const std::string &row : rows)
    for (const std::string &prefix : prefixes)
      if (row.rfind(prefix, 0) == 0) found.push_back(row);
  return found;
}

// One line for each place where what a document shows differs from what the table gives, named by where.
std::vector<std::string> differences(const std::string &where, const std::vector<std::string> &shown,
                                     const std::vector<std::string> &wanted) {
  std::vector<std::string> faults;
  for (size_t i = 0; i < std::max(shown.size(), wanted.size()); i++) {
    std::string s = i < shown.size() ? shown[i] : "(nothing)",
                w = i < wanted.size() ? wanted[i] : "(nothing)";
    if (s != w)
      faults.push_back(where + " row " + std::to_string(i + 1) + ": shows \"" + s +
                       "\", the actions' table gives \"" + w + "\"");
  }
  return faults;
}

// Every difference between the documents, given as texts by their paths, and the table.
std::vector<std::string> document_faults(const std::string &playing, const std::string &readme,
                                         const std::string &manual, const std::string &replay_manual,
                                         const std::string &making_levels) {
  const std::vector<std::string> action_prefixes = {"`key_", "`joy_"}, manual_prefixes = {"key_", "joy_"};
  std::vector<std::string> faults;
  auto add = [&](const std::vector<std::string> &more) {
    faults.insert(faults.end(), more.begin(), more.end());
  };
  add(differences("docs/playing.md Controls", markdown_rows(section(playing, "## Controls")),
                  playing_controls()));
  add(differences("docs/playing.md Settings",
                  starting_with(markdown_rows(section(playing, "## Settings")), action_prefixes),
                  playing_settings()));
  add(differences("README.md Controls", markdown_rows(section(readme, "## Controls")), readme_controls()));
  add(differences("keyhop.6 CONTROLS", manual_entries(section(manual, "# CONTROLS")), manual_controls()));
  add(differences("keyhop.6 SETTINGS",
                  starting_with(manual_rows(section(manual, "# SETTINGS")), manual_prefixes),
                  manual_settings()));
  add(differences("keyhop.6 ENVIRONMENT",
                  manual_names(section(manual, "# ENVIRONMENT"), {"KEYHOP_KEY_", "KEYHOP_JOY_"}),
                  manual_variables()));
  // Prose wraps where it likes: the letters are looked for with the lines joined.
  auto joined = [](const std::string &text) {
    std::string one;
    for (const std::string &line : lines_of(text)) one += line + " ";
    return one;
  };
  if (joined(replay_manual).find(letters_sentence("*")) == std::string::npos)
    faults.push_back("keyhop-replay.6 THE REPLAY lacks the letters \"" + letters_sentence("*") + "\"");
  if (joined(making_levels).find(letters_sentence("`")) == std::string::npos)
    faults.push_back("docs/making-levels.md lacks the letters \"" + letters_sentence("`") + "\"");
  return faults;
}

struct documents {
  std::string playing = source_file("docs/playing.md");
  std::string readme = source_file("README.md");
  std::string manual = source_file("docs/man/keyhop.6.scd");
  std::string replay_manual = source_file("docs/man/keyhop-replay.6.scd");
  std::string making_levels = source_file("docs/making-levels.md");
  std::vector<std::string> faults() const {
    return document_faults(playing, readme, manual, replay_manual, making_levels);
  }
};

std::string replaced(std::string text, const std::string &from, const std::string &to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace

TEST(ActionDocs, TheDocumentsShowTheTableOfActions) {
  documents docs;
  for (const std::string *text :
       {&docs.playing, &docs.readme, &docs.manual, &docs.replay_manual, &docs.making_levels})
    ASSERT_FALSE(text->empty());
  std::vector<std::string> faults = docs.faults();
  for (const std::string &fault : faults) ADD_FAILURE() << fault;
}

// Each kind of change a successor could make to one side alone is caught, and named where it is.
TEST(ActionDocs, ADocumentThatDiffersFromTheTableIsNamed) {
  const documents shipped;
  struct change {
    std::string documents::*page;
    std::string from, to, named;
  };
  const change changes[] = {
      {&documents::playing, "| `U` |", "| `J` |", "docs/playing.md Controls row 3"},
      {&documents::playing, "| P | Start (button 7) |", "| P | Start (button 9) |",
       "docs/playing.md Controls row 7"},
      {&documents::playing, "| `joy_shoot` | pad buttons | `1 2` |", "| `joy_shoot` | pad buttons | `1` |",
       "docs/playing.md Settings row 9"},
      {&documents::playing, "| `key_pause` | a key name | `p` | `KEYHOP_KEY_PAUSE` |\n", "",
       "docs/playing.md Settings row 7"},
      {&documents::readme, "| Space | shoot,", "| Space | fire,", "README.md Controls row 4"},
      {&documents::manual, "\tIn play: walk left.", "\tIn play: walk.", "keyhop.6 CONTROLS row 1"},
      {&documents::manual, "*Enter*, Start (button 7)", "*Return*, Start (button 7)",
       "keyhop.6 CONTROLS row 6"},
      {&documents::manual, "|  key_jump\n:  a key name\n:  up", "|  key_jump\n:  a key name\n:  w",
       "keyhop.6 SETTINGS row 3"},
      {&documents::manual, "*KEYHOP_JOY_QUIT*++\n", "", "keyhop.6 ENVIRONMENT row 10"},
      {&documents::replay_manual, "*Q* (quit)", "*X* (quit)", "keyhop-replay.6 THE REPLAY"},
      {&documents::making_levels, "`E` (continue)", "`C` (continue)", "docs/making-levels.md"},
  };
  for (const change &c : changes) {
    SCOPED_TRACE(c.named);
    documents changed = shipped;
    changed.*c.page = replaced(changed.*c.page, c.from, c.to);
    std::vector<std::string> faults = changed.faults();
    ASSERT_FALSE(faults.empty());
    EXPECT_EQ(faults[0].rfind(c.named, 0), 0u) << faults[0];
  }
}
