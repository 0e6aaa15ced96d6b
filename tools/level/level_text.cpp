// Reading and writing the text form of a level, and the level file's bytes.
#include "level_text.h"

#include <cstring>
#include <map>
#include <sstream>
#include <vector>

#include "files/files.h"

namespace {

// One row serves both directions, writing and reading, as well as the legend. A glyph must be
// unique and must not be a blank, ';' or '?', which the reader takes for something else.
struct glyph_rec {
  char glyph;
  int32_t code;
  const char *meaning;
};

// Every tile code the game gives a meaning to. Anything else is written '?' with a cell line.
constexpr glyph_rec GLYPHS[] = {
    {'.', T_EMPTY, "empty"},
    {'#', T_WALL1, "wall 1"},
    {'=', T_WALL2, "wall 2"},
    {'%', T_WALL3, "wall 3"},
    {'+', T_WALL4, "invisible wall"},
    {'S', T_START, "start"},
    {'E', T_EXIT, "exit"},
    {'>', T_TURRET_R, "turret firing right"},
    {'<', T_TURRET_L, "turret firing left"},
    {'a', T_KEY1, "key 1"},
    {'b', T_KEY2, "key 2"},
    {'c', T_KEY3, "key 3"},
    {'A', T_DOOR1, "door 1"},
    {'B', T_DOOR2, "door 2"},
    {'C', T_DOOR3, "door 3"},
    {'*', T_AMMO, "ammunition"},
    {'^', T_SPIKE, "spike"},
};
constexpr char OTHER_GLYPH = '?';

constexpr const char *GRID_WORD = "grid";
constexpr const char *CELL_WORD = "cell";
constexpr const char *ENEMY_WORD = "enemy";
// Marks a comment only as the first character after blanks; later in a line it is ordinary text.
constexpr char COMMENT = ';';
constexpr int PIXELS_PER_TILE = TILE;
constexpr int LEGEND_PER_LINE = 6;

// The pointer to member lets one table drive the text form and the byte form alike: e.*f.member is
// the field for reading or writing.
struct field_rec {
  const char *name;
  int32_t enemy_rec::*member;
};

// In the order of the record; the order they are written in is chosen in format_enemy.
constexpr field_rec FIELDS[] = {
    {"x", &enemy_rec::x},
    {"y", &enemy_rec::y},
    {"move", &enemy_rec::move},
    {"x_turn1", &enemy_rec::x_turn1},
    {"x_turn2", &enemy_rec::x_turn2},
    {"y_turn1", &enemy_rec::y_turn1},
    {"y_turn2", &enemy_rec::y_turn2},
    {"reserved1", &enemy_rec::reserved1},
    {"reserved2", &enemy_rec::reserved2},
    {"reserved3", &enemy_rec::reserved3},
    {"reserved4", &enemy_rec::reserved4},
    {"reserved5", &enemy_rec::reserved5},
    {"alive", &enemy_rec::alive},
    {"kind", &enemy_rec::kind},
    {"dir", &enemy_rec::dir},
    {"reserved6", &enemy_rec::reserved6},
};

// A move missing from this table is written as its number, and the reader takes numbers too, so no
// value is lost.
struct move_name_rec {
  int32_t move;
  const char *name;
};
constexpr move_name_rec MOVE_NAMES[] = {
    {0, "still"}, {MOVE_HORIZONTAL, "horizontal"}, {MOVE_VERTICAL, "vertical"}};

// Null means that the code has no glyph; format_level then writes '?' and a cell line.
const glyph_rec *glyph_of_code(int32_t code) {
  for (const glyph_rec &g : GLYPHS)
    if (g.code == code) return &g;
  return nullptr;
}

// Null for '?' as well, which is not in the table, so callers test for it separately.
const glyph_rec *glyph_of_char(char c) {
  for (const glyph_rec &g : GLYPHS)
    if (g.glyph == c) return &g;
  return nullptr;
}

// Such records get no line in the text. Nothing is lost by that, because the parser starts from a
// level of zeros.
bool is_empty_record(const enemy_rec &e) {
  static const enemy_rec zero{};
  return std::memcmp(&e, &zero, sizeof(e)) == 0;
}

// Lowest byte first, whatever the machine's own order: 258 becomes 02 01 00 00. The shifts are
// done on an unsigned copy so that negative numbers keep their bit pattern.
void put_le32(std::string &out, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; i++) out.push_back(static_cast<char>((u >> (8 * i)) & 0xff));
}

// The caller must have checked that four bytes follow at. Each byte is made unsigned before it is
// widened; otherwise a byte of 0x80 or more could spread ones over the higher bytes.
int32_t get_le32(const std::string &in, size_t at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; i++) u |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return static_cast<int32_t>(u);
}

// Fields left out here are zero, which is what the parser gives a field that is not named, so the
// record comes back whole.
std::string format_enemy(int index, const enemy_rec &e) {
  std::ostringstream out;
  out << ENEMY_WORD << ' ' << index << " x=" << e.x << " y=" << e.y << " move=";
  const char *move_name = nullptr;
  for (const move_name_rec &m : MOVE_NAMES)
    if (m.move == e.move) move_name = m.name;
  if (move_name != nullptr)
    out << move_name;
  else
    out << e.move;
  // A patrol's own pair of turn points is always shown; the other pair only when it holds something.
  if (e.move == MOVE_HORIZONTAL || e.x_turn1 != 0 || e.x_turn2 != 0)
    out << " x_turn1=" << e.x_turn1 << " x_turn2=" << e.x_turn2;
  if (e.move == MOVE_VERTICAL || e.y_turn1 != 0 || e.y_turn2 != 0)
    out << " y_turn1=" << e.y_turn1 << " y_turn2=" << e.y_turn2;
  out << " kind=" << e.kind << " dir=" << e.dir << " alive=" << e.alive;
  // The reserved fields are picked by the start of their name, and only those that hold something
  // are shown.
  for (const field_rec &f : FIELDS)
    if (std::strncmp(f.name, "reserved", std::strlen("reserved")) == 0 && e.*f.member != 0)
      out << ' ' << f.name << '=' << e.*f.member;
  return out.str();
}

// Words of the level text are separated by spaces and tabs.
constexpr const char *TEXT_BLANKS = " \t";

bool is_blank_or_comment(const std::string &line) {
  for (char c : line) {
    if (c == ' ' || c == '\t') continue;
    return c == COMMENT;
  }
  return true;
}

// Compares the whole first word, so "cells" does not count as "cell".
bool starts_with_word(const std::string &line, const char *word) {
  std::vector<word_rec> words = split_words(line, TEXT_BLANKS);
  return !words.empty() && words[0].text == word;
}

struct parse_error {
  int line;
  int column;
  std::string message;
};

// A decimal number, or a tile count "12t" (12 tiles of 16 pixels) with an optional pixel offset "12t+3".
bool parse_number(const std::string &text, int32_t &value) {
  // Shared with read_int, which moves it forward, so a second call goes on where the first
  // stopped.
  size_t i = 0;
  auto read_int = [&](int64_t &out) {
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    size_t digits = i;
    int64_t v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      v = v * 10 + (text[i++] - '0');
      // Stops long rows of digits before v can overflow. The bound lies far above 32 bits, and
      // still leaves room for the multiplication by the tile size; the exact range is tested at
      // the end.
      if (v > INT64_C(1) << 40) return false;
    }
    // A sign without digits, or no digits at all, is not a number.
    if (i == digits) return false;
    out = negative ? -v : v;
    return true;
  };
  int64_t v = 0;
  if (!read_int(v)) return false;
  // For "12t+3", v is 12, becomes 192 here, and the offset makes it 195. "12t-3" gives 189.
  if (i < text.size() && text[i] == 't') {
    i++;
    v *= PIXELS_PER_TILE;
    if (i < text.size()) {
      // The sign is only looked at here and is consumed by read_int. Text such as "12t3" is
      // refused.
      if (text[i] != '+' && text[i] != '-') return false;
      int64_t offset = 0;
      if (!read_int(offset)) return false;
      v += offset;
    }
  }
  // Characters left over, as in "12x", make the whole text invalid. value is written only on
  // success.
  if (i != text.size() || v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int32_t>(v);
  return true;
}

// Works in stages: the constructor splits the text, read_grid fills the grid, then cell and enemy
// lines complete it. An object is good for one run, as its records of cells and enemies seen are
// not cleared.
class level_parser {
 public:
  level_parser(const std::string &text, level_image &level) : level_(level) {
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
      // Lets text with CR LF line ends through; the extra character would make each grid line one
      // too long.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines_.push_back(line);
    }
  }

  bool run(parse_error &err) {
    // Enemies and fields that the text leaves out stay zero, whatever the caller's level held
    // before. After an error the level may be partly filled.
    std::memset(&level_, 0, sizeof(level_));
    size_t at = 0;
    while (at < lines_.size() && is_blank_or_comment(lines_[at])) at++;
    if (at == lines_.size())
      return fail(err, line_no(at), 1, "no grid: the level text starts with a line 'grid'");
    if (split_words(lines_[at], TEXT_BLANKS).size() != 1 || !starts_with_word(lines_[at], GRID_WORD))
      return fail(err, line_no(at), 1, "expected the line 'grid' before the grid");
    at++;
    if (!read_grid(at, err)) return false;
    // read_grid succeeds only after taking exactly this many lines.
    at += MAP_H;
    for (; at < lines_.size(); at++) {
      const std::string &line = lines_[at];
      if (is_blank_or_comment(line)) continue;
      // A line that is not blank has at least one word, so words[0] exists. This relies on
      // is_blank_or_comment and TEXT_BLANKS naming the same blanks.
      std::vector<word_rec> words = split_words(line, TEXT_BLANKS);
      if (words[0].text == CELL_WORD) {
        if (!read_cell(line_no(at), words, err)) return false;
      } else if (words[0].text == ENEMY_WORD) {
        if (!read_enemy(line_no(at), words, err)) return false;
      } else if (looks_like_grid_line(line)) {
        // One grid line too many gets this message instead of being called an unknown line.
        return fail(err, line_no(at), 1, "the grid has more than " + std::to_string(MAP_H) + " lines");
      } else {
        return fail(err, line_no(at), words[0].column,
                    "unknown line '" + excerpt(words[0].text) + "': expected 'cell' or 'enemy'");
      }
    }
    // Can only be checked after the last line, since cell lines may come in any order. The first
    // '?' left without a code, row by row, is reported.
    for (int r = 0; r < MAP_H; r++)
      for (int c = 0; c < MAP_W; c++)
        if (other_cells_.count(r * MAP_W + c) == 0 && is_other_[r * MAP_W + c])
          return fail(err, grid_first_line_ + r, c + 1,
                      std::string("'") + OTHER_GLYPH + "' at column " + std::to_string(c) + ", row " +
                          std::to_string(r) + " has no cell line giving its code");
    return true;
  }

 private:
  // For an index just past the last line this is the line after the end, where missing text is
  // reported.
  static int line_no(size_t index) { return static_cast<int>(index) + 1; }

  // Returns false so that a caller can report and leave in one statement.
  static bool fail(parse_error &err, int line, int column, const std::string &message) {
    err = {line, column, message};
    return false;
  }

  static bool looks_like_grid_line(const std::string &line) {
    for (char c : line)
      if (glyph_of_char(c) == nullptr && c != OTHER_GLYPH) return false;
    return true;
  }

  // Asked before the glyphs are read, so a grid that is too short is reported as such and not as
  // an unknown glyph in the next section. A blank line ends the grid too: empty cells have to be
  // written as '.'.
  static bool ends_grid_early(const std::string &line) {
    return is_blank_or_comment(line) || starts_with_word(line, CELL_WORD) ||
           starts_with_word(line, ENEMY_WORD);
  }

  bool read_grid(size_t first, parse_error &err) {
    grid_first_line_ = line_no(first);
    for (int r = 0; r < MAP_H; r++) {
      size_t at = first + r;
      if (at >= lines_.size() || ends_grid_early(lines_[at]))
        return fail(err, line_no(at), 1,
                    "the grid has " + std::to_string(r) + " lines, it needs " + std::to_string(MAP_H));
      const std::string &line = lines_[at];
      // Stops at the grid's width, so the surplus of a long line cannot spill into the next row.
      // The length is checked after the loop, which lets a wrong glyph be reported first, at its
      // own column.
      for (int c = 0; c < MAP_W && c < static_cast<int>(line.size()); c++) {
        char ch = line[c];
        if (ch == OTHER_GLYPH) {
          // Only noted here; the code comes from a cell line, and run checks at the end that there
          // was one.
          is_other_[r * MAP_W + c] = true;
          continue;
        }
        const glyph_rec *g = glyph_of_char(ch);
        if (g == nullptr)
          return fail(err, line_no(at), c + 1, "unknown glyph '" + excerpt(std::string(1, ch)) + "'");
        level_.grid[r * MAP_W + c] = g->code;
      }
      // The column reported is where the line goes wrong: with a width of 100, a line of 97
      // characters gives 98 and one of 103 gives 101.
      if (line.size() != static_cast<size_t>(MAP_W))
        return fail(err, line_no(at), static_cast<int>(std::min(line.size(), static_cast<size_t>(MAP_W))) + 1,
                    "a grid line has " + std::to_string(MAP_W) + " characters, this one has " +
                        std::to_string(line.size()));
    }
    return true;
  }

  bool read_cell(int line, const std::vector<word_rec> &words, parse_error &err) {
    if (words.size() != 4) return fail(err, line, words[0].column, "a cell line is 'cell COLUMN ROW CODE'");
    int32_t col = 0, row = 0, code = 0;
    if (!parse_number(words[1].text, col) || col < 0 || col >= MAP_W)
      return fail(err, line, words[1].column, "column '" + excerpt(words[1].text) + "' is not 0 to 99");
    if (!parse_number(words[2].text, row) || row < 0 || row >= MAP_H)
      return fail(err, line, words[2].column, "row '" + excerpt(words[2].text) + "' is not 0 to 99");
    if (!parse_number(words[3].text, code))
      return fail(err, line, words[3].column, "code '" + excerpt(words[3].text) + "' is not a 32-bit number");
    // Row by row: with 100 columns, column 5 of row 2 is index 205. The range checks above keep it
    // inside the arrays.
    int index = row * MAP_W + col;
    // A code may only be given where the grid has '?', so a glyph and a cell line cannot
    // contradict each other.
    if (!is_other_[index])
      return fail(err, line, words[0].column,
                  "cell " + std::to_string(col) + " " + std::to_string(row) + " is not '?' in the grid");
    // insert leaves an existing entry alone, so on a duplicate the map still holds the line that
    // came first, and the message can name it.
    if (!other_cells_.insert({index, line}).second)
      return fail(err, line, words[0].column,
                  "cell " + std::to_string(col) + " " + std::to_string(row) + " is already given on line " +
                      std::to_string(other_cells_[index]));
    level_.grid[index] = code;
    return true;
  }

  // Fields may come in any order and may be left out; a line with the index alone is accepted and
  // leaves the record zero.
  bool read_enemy(int line, const std::vector<word_rec> &words, parse_error &err) {
    if (words.size() < 2)
      return fail(err, line, words[0].column, "an enemy line is 'enemy INDEX name=value ...'");
    int32_t index = 0;
    if (!parse_number(words[1].text, index) || index < 0 || index >= ENEMY_COUNT)
      return fail(
          err, line, words[1].column,
          "enemy index '" + excerpt(words[1].text) + "' is not 0 to " + std::to_string(ENEMY_COUNT - 1));
    if (!enemy_lines_.insert({index, line}).second)
      return fail(err, line, words[1].column,
                  "enemy " + std::to_string(index) + " is already given on line " +
                      std::to_string(enemy_lines_[index]));
    enemy_rec &e = level_.enemies[index];
    std::vector<std::string> seen;
    for (size_t w = 2; w < words.size(); w++) {
      const std::string &t = words[w].text;
      // The first '=' divides the word, so any later one belongs to the value, which then fails as
      // a number.
      size_t eq = t.find('=');
      if (eq == std::string::npos || eq == 0)
        return fail(err, line, words[w].column, "expected name=value, found '" + excerpt(t) + "'");
      std::string name = t.substr(0, eq), value = t.substr(eq + 1);
      // Points at the value itself: for "x=abc" at column 9, eq is 1 and the value starts at
      // column 11.
      int value_column = words[w].column + static_cast<int>(eq) + 1;
      const field_rec *field = nullptr;
      for (const field_rec &f : FIELDS)
        if (name == f.name) field = &f;
      if (field == nullptr)
        return fail(err, line, words[w].column, "unknown enemy field '" + excerpt(name) + "'");
      for (const std::string &s : seen)
        if (s == name) return fail(err, line, words[w].column, "field '" + name + "' is given twice");
      // Only known field names get this far, so the list stays as short as FIELDS.
      seen.push_back(name);
      int32_t v = 0;
      bool named = false;
      // Words are accepted for this field alone. When none matches, the value is still tried as a
      // number below.
      if (name == "move")
        for (const move_name_rec &m : MOVE_NAMES)
          if (value == m.name) {
            v = m.move;
            named = true;
          }
      // An empty value, as in "x=", is refused here too, since a number needs a digit.
      if (!named && !parse_number(value, v))
        return fail(err, line, value_column,
                    "value '" + excerpt(value) + "' of '" + name + "' is not a 32-bit number");
      e.*field->member = v;
    }
    return true;
  }

  level_image &level_;
  std::vector<std::string> lines_;
  int grid_first_line_ = 0;
  // True where the grid has '?'. Each such cell must also end up in other_cells_.
  bool is_other_[MAP_CELLS] = {};
  std::map<int, int> other_cells_;  // cell index -> the line that gave its code
  std::map<int, int> enemy_lines_;  // enemy index -> its line
};

}  // namespace

// Goes field by field through FIELDS, so the order of that table is part of the file format:
// moving a row changes the files, and decode_level must read in the same order.
std::string encode_level(const level_image &level) {
  std::string out;
  out.reserve(LEVEL_BYTES);
  for (int32_t code : level.grid) put_le32(out, code);
  for (const enemy_rec &e : level.enemies)
    for (const field_rec &f : FIELDS) put_le32(out, e.*f.member);
  return out;
}

// The length is checked before anything is read, which keeps get_le32 within bytes and leaves
// level untouched on failure. The values themselves are not checked. The error starts with a verb,
// to follow the file's name.
bool decode_level(const std::string &bytes, level_image &level, std::string &error) {
  if (bytes.size() != static_cast<size_t>(LEVEL_BYTES)) {
    error =
        "is " + std::to_string(bytes.size()) + " bytes long; a level file is " + std::to_string(LEVEL_BYTES);
    return false;
  }
  size_t at = 0;
  for (int32_t &code : level.grid) {
    code = get_le32(bytes, at);
    at += 4;
  }
  for (enemy_rec &e : level.enemies)
    for (const field_rec &f : FIELDS) {
      e.*f.member = get_le32(bytes, at);
      at += 4;
    }
  return true;
}

// The result reads back through parse_level as the same level: codes without a glyph go into cell
// lines, and the legend's lines are comments to the parser.
std::string format_level(const level_image &level) {
  std::ostringstream out;
  out << COMMENT << " A keyhop level: 'keyhop-level build' makes the .maz file of it.\n";
  out << COMMENT << " Legend:";
  int in_line = 0;
  for (const glyph_rec &g : GLYPHS) {
    // The break comes before the next entry, not after the sixth, so a full last line is not
    // followed by an empty one.
    if (in_line == LEGEND_PER_LINE) {
      out << '\n' << COMMENT << "        ";
      in_line = 0;
    }
    out << "  " << g.glyph << ' ' << g.meaning;
    in_line++;
  }
  out << '\n'
      << COMMENT << "          " << OTHER_GLYPH
      << " any other code, given by a line 'cell COLUMN ROW CODE'\n";
  out << COMMENT
      << " Enemies: 'enemy INDEX' and its fields in pixels; 12t means 12 tiles (192), 12t+3 is 195.\n";
  out << GRID_WORD << '\n';
  // Collected on the side during the one pass over the grid, because cell lines must follow the
  // grid; between its rows they would end it early for the parser.
  std::ostringstream cells;
  for (int r = 0; r < MAP_H; r++) {
    for (int c = 0; c < MAP_W; c++) {
      int32_t code = level.grid[r * MAP_W + c];
      const glyph_rec *g = glyph_of_code(code);
      out << (g != nullptr ? g->glyph : OTHER_GLYPH);
      if (g == nullptr) cells << CELL_WORD << ' ' << c << ' ' << r << ' ' << code << '\n';
    }
    out << '\n';
  }
  out << cells.str();
  // The index is written with each record, so leaving out the empty ones does not move the others.
  for (int i = 0; i < ENEMY_COUNT; i++)
    if (!is_empty_record(level.enemies[i])) out << format_enemy(i, level.enemies[i]) << '\n';
  return out.str();
}

// On failure the error reads LINE:COLUMN: message, both counted from 1, such as "7:98: ...". On
// success error is not touched.
bool parse_level(const std::string &text, level_image &level, std::string &error) {
  parse_error err{};
  level_parser parser(text, level);
  if (parser.run(err)) return true;
  error = std::to_string(err.line) + ":" + std::to_string(err.column) + ": " + err.message;
  return false;
}

std::vector<level_glyph> level_glyphs() {
  std::vector<level_glyph> glyphs;
  for (const glyph_rec &g : GLYPHS) glyphs.push_back({g.glyph, g.code, g.meaning});
  return glyphs;
}
