// The solver: the search for a winning run of a level through the game's own frame, by runs of held
// keys, towards the waypoints its author gives.
#include "shell/solver.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <queue>
#include <sstream>
#include <unordered_map>

#include "files/files.h"
#include "hazards/hazards.h"
#include "player/player.h"
#include "render/render.h"
#include "run/campaign.h"
#include "run/reset.h"
#include "run/run.h"
#include "shell/recording.h"
#include "world/world.h"

namespace {

constexpr int SETTLE_FRAMES = 8;    // idle frames first, so the replay works whatever the level before left
constexpr int SPIKE_REACH = 15;     // the highest a spike hurts from, taken for every spike at every moment
constexpr int REVISIT_WINDOW = 40;  // frames apart that two visits of one place count as different
constexpr int POSITION_GRAIN = 2;   // pixels that count as one place

// Waypoint lines take a carriage return for a blank, so files written on other systems read alike.
constexpr const char *WAYPOINT_BLANKS = " \t\r";

// A column or row of the grid, 0 to 99.
bool read_cell_number(const std::string &text, int limit, int &value) {
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  value = std::stoi(text);
  return value < limit;
}

}  // namespace

// Mended (M45): the numbers were read with atoi, so a word or a missing number silently became some
// other waypoint.
bool parse_waypoints(const std::string &text, std::vector<solve_goal> &goals, std::string &error) {
  std::istringstream in(text);
  std::string line;
  auto fail = [&error](int line_no, int column, const std::string &message) {
    error = std::to_string(line_no) + ":" + std::to_string(column) + ": " + message;
    return false;
  };
  for (int line_no = 1; std::getline(in, line); line_no++) {
    std::vector<word_rec> words = split_words(line.substr(0, line.find('#')), WAYPOINT_BLANKS);
    if (words.empty()) continue;
    solve_goal g{};
    if (words[0].text == "exit") {
      if (words.size() > 1)
        return fail(line_no, words[1].column, "unexpected '" + excerpt(words[1].text) + "' after 'exit'");
      g.exit = true;
      goals.push_back(g);
      continue;
    }
    const char *names[] = {"COL0", "ROW0", "COL1", "ROW1"};
    int cells[4];
    for (int n = 0; n < 4; n++) {
      if (n >= static_cast<int>(words.size()))
        return fail(
            line_no, words.back().column + static_cast<int>(words.back().text.size()),
            std::string("expected ") + names[n] + ": a waypoint is 'COL0 ROW0 COL1 ROW1 [air]' or 'exit'");
      if (!read_cell_number(words[n].text, n % 2 == 0 ? MAP_W : MAP_H, cells[n]))
        return fail(line_no, words[n].column,
                    std::string(names[n]) + " '" + excerpt(words[n].text) + "' is not 0 to 99" +
                        (n == 0 ? ", nor 'exit'" : ""));
    }
    if (cells[2] < cells[0]) return fail(line_no, words[2].column, "COL1 is left of COL0");
    if (cells[3] < cells[1]) return fail(line_no, words[3].column, "ROW1 is above ROW0");
    if (words.size() > 4 && words[4].text != "air")
      return fail(line_no, words[4].column,
                  "expected 'air' or nothing, found '" + excerpt(words[4].text) + "'");
    if (words.size() > 5)
      return fail(line_no, words[5].column, "unexpected '" + excerpt(words[5].text) + "'");
    g.standing = words.size() == 4;
    // The player's box lies in the cells: its top-left corner may start a little left of and above them.
    g.x0 = cells[0] * TILE - PLAYER_W / 2;
    g.x1 = cells[2] * TILE + TILE - 1 - PLAYER_W / 2;
    g.y0 = cells[1] * TILE - TILE / 2;
    g.y1 = cells[3] * TILE + TILE - 1 - PLAYER_H / 2;
    goals.push_back(g);
  }
  if (goals.empty()) {
    error = " holds no waypoint";
    return false;
  }
  return true;
}

namespace {

// A state found, as the bytes searcher::save writes, and its frame from program start.
struct state_rec {
  std::vector<uint8_t> bytes;
  long frame;
};

// States of one size, in blocks that never move, so that a long search neither copies them as it grows
// nor keeps room it never fills.
class state_store {
 public:
  explicit state_store(size_t size) : size_(size) {}
  uint8_t *add() {
    if (used_ % BLOCK_STATES == 0) blocks_.push_back(std::make_unique<uint8_t[]>(size_ * BLOCK_STATES));
    return at(used_++);
  }
  uint8_t *at(size_t i) const { return blocks_[i / BLOCK_STATES].get() + (i % BLOCK_STATES) * size_; }

 private:
  static constexpr size_t BLOCK_STATES = 4096;
  size_t size_;
  size_t used_ = 0;
  std::vector<std::unique_ptr<uint8_t[]>> blocks_;
};

class searcher {
 public:
  // Taken at level start: what of the level a frame can change.
  explicit searcher(const solve_options &opt) : opt_(opt) {
    std::memcpy(level_map_, map, sizeof(map));
    bool turrets = false;
    for (int i = 0; i < MAP_CELLS; i++) {
      if (is_pickup(map[i])) changeable_.push_back(i);
      if (map[i] == T_EXIT) exit_cell_ = i;
      turrets = turrets || is_turret(map[i]);
    }
    for (int i = 0; i < ENEMY_COUNT; i++)
      if (enemy[i].alive == 1) enemies_used_ = i + 1;
    // Placed spikes never go below height 0; the slots after them stay empty.
    for (int i = 0; i < SPIKE_COUNT; i++)
      if (spike[i].height >= 0) spikes_used_ = i + 1;
    // With no turret nothing ever launches a bullet, and none is in flight at level start.
    bullets_used_ = turrets ? BULLET_COUNT : 0;
    size_ = sizeof(player_rec) + sizeof(camera_rec) + sizeof(shot_rec) + sizeof(spike_toggle) +
            bullets_used_ * sizeof(bullet_rec) + enemies_used_ * sizeof(enemy_rec) +
            spikes_used_ * sizeof(spike_rec) + (changeable_.size() + 7) / 8;
  }

  // Everything a frame can change, enough to carry on the search from it: the player, the camera, the
  // shot, the spikes' toggle, the bullets, enemies and spikes the level has, and which of its pickup and
  // door cells are gone, a bit each.
  void save(uint8_t *to, const camera_rec &cam) const {
    put(to, &you, sizeof(you));
    put(to, &cam, sizeof(cam));
    put(to, &you_bullet, sizeof(you_bullet));
    put(to, &spike_toggle, sizeof(spike_toggle));
    put(to, bullet, bullets_used_ * sizeof(bullet_rec));
    put(to, enemy, enemies_used_ * sizeof(enemy_rec));
    put(to, spike, spikes_used_ * sizeof(spike_rec));
    std::memset(to, 0, (changeable_.size() + 7) / 8);
    for (size_t i = 0; i < changeable_.size(); i++)
      if (map[changeable_[i]] != level_map_[changeable_[i]]) to[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
  }

  void save(state_rec &s, const camera_rec &cam, long frame) const {
    s.bytes.resize(size_);
    save(s.bytes.data(), cam);
    s.frame = frame;
  }

  // The picture is left as it is: the search never looks at it. A frame that ended the level left the
  // run on an end screen; the state put back is in play.
  void restore(const uint8_t *from, game_run &run) const {
    get(from, &you, sizeof(you));
    get(from, &run.camera(), sizeof(camera_rec));
    run.set_phase(PHASE_PLAY);
    get(from, &you_bullet, sizeof(you_bullet));
    get(from, &spike_toggle, sizeof(spike_toggle));
    get(from, bullet, bullets_used_ * sizeof(bullet_rec));
    get(from, enemy, enemies_used_ * sizeof(enemy_rec));
    get(from, spike, spikes_used_ * sizeof(spike_rec));
    for (size_t i = 0; i < changeable_.size(); i++)
      map[changeable_[i]] = (from[i / 8] >> (i % 8)) & 1 ? T_EMPTY : level_map_[changeable_[i]];
  }

  static player_rec player_of(const uint8_t *state) {
    player_rec p;
    std::memcpy(&p, state, sizeof(p));
    return p;
  }

  // Appends to runs the keys that take the player from state start to the goal; false when not found,
  // with the closest state reached put in start.
  // The frames are the run's, with the keys that keys_now holds.
  bool reach(const solve_goal &goal, state_rec &start, std::vector<std::pair<held_keys, int>> &runs,
             game_run &run, held_source &keys_now, long &kept) {
    // A node's state is states.at(its index).
    struct node_rec {
      int parent;
      held_keys keys;
      int frames;
      long frame;
    };
    std::vector<node_rec> nodes;
    state_store states(size_);
    std::memcpy(states.add(), start.bytes.data(), size_);
    nodes.push_back({-1, 0, 0, start.frame});
    using entry = std::pair<double, int>;
    std::priority_queue<entry, std::vector<entry>, std::greater<entry>> open;
    open.push({0.0, 0});
    std::unordered_map<uint64_t, std::vector<long>> visits;
    int found = -1;
    while (!open.empty() && found < 0 && static_cast<int>(nodes.size()) < opt_.nodes) {
      int from = open.top().second;
      open.pop();
      for (held_keys keys : choices(player_of(states.at(from)))) {
        restore(states.at(from), run);
        int frames = 0;
        bool arrived = false, failed = false;
        keys_now.held = keys;
        for (int health = you.health; frames < opt_.step && !arrived && !failed; frames++) {
          run.step();
          failed =
              you.health < health || near_spike() || you.y > MAP_PIXELS_H || (you.level_done && !goal.exit);
          arrived = !failed && reached(goal);
        }
        if (failed) continue;
        long frame = nodes[from].frame + frames;
        if (!first_visit(visits, frame)) continue;
        save(states.add(), run.camera());
        nodes.push_back({from, keys, frames, frame});
        int id = static_cast<int>(nodes.size()) - 1;
        if (arrived) {
          found = id;
          break;
        }
        double spent = static_cast<double>(frame - start.frame);
        open.push({spent + opt_.greed * distance(goal, you), id});
      }
    }
    kept += static_cast<long>(nodes.size());
    bool ok = found >= 0;
    if (!ok) found = closest(goal, states, nodes.size());
    std::vector<int> path;
    for (int i = found; i > 0; i = nodes[i].parent) path.push_back(i);
    for (auto it = path.rbegin(); it != path.rend(); ++it) add_run(runs, nodes[*it].keys, nodes[*it].frames);
    std::memcpy(start.bytes.data(), states.at(found), size_);
    start.frame = nodes[found].frame;
    return ok;
  }

  static void add_run(std::vector<std::pair<held_keys, int>> &runs, held_keys keys, int frames) {
    if (!runs.empty() && runs.back().first == keys)
      runs.back().second += frames;
    else
      runs.push_back({keys, frames});
  }

 private:
  static constexpr held_keys bit(action a) { return static_cast<held_keys>(1u << a); }

  static std::vector<held_keys> choices(const player_rec &p) {
    std::vector<held_keys> c = {0,
                                bit(ACT_LEFT),
                                bit(ACT_RIGHT),
                                bit(ACT_JUMP),
                                static_cast<held_keys>(bit(ACT_LEFT) | bit(ACT_JUMP)),
                                static_cast<held_keys>(bit(ACT_RIGHT) | bit(ACT_JUMP))};
    if (p.ammo != 0) {
      c.push_back(bit(ACT_SHOOT));
      c.push_back(static_cast<held_keys>(bit(ACT_SHOOT) | bit(ACT_LEFT)));
      c.push_back(static_cast<held_keys>(bit(ACT_SHOOT) | bit(ACT_RIGHT)));
    }
    return c;
  }

  // Whether any spike, were it raised as far as it ever hurts from, would touch the player: a run that
  // keeps clear of this never depends on the spikes' random rhythm.
  bool near_spike() const {
    for (int i = 0; i < spikes_used_; i++) {
      const spike_rec &s = spike[i];
      if (s.height < 0) continue;
      int dx = you.x - s.x, dy = you.y - s.y, h = SPIKE_REACH;
      if (dx >= 0 && dx <= SPIKE_W - 1 && dy >= -(PLAYER_H - 1) && dy <= h + PLAYER_H) return true;
      if (dx >= -(PLAYER_W - 1) && dx <= -2 &&
          ((dy >= -(PLAYER_H - 1) && dy <= h - (PLAYER_H - 1)) || (dy >= 0 && dy <= h + PLAYER_H)))
        return true;
      if (dx == -1 && dy >= -(PLAYER_H - 1) && dy <= h - (PLAYER_H - 1)) return true;
    }
    return false;
  }

  bool reached(const solve_goal &g) const {
    if (g.exit) return you.level_done != 0;
    return you.x >= g.x0 && you.x <= g.x1 && you.y >= g.y0 && you.y <= g.y1 &&
           (!g.standing || you.on_ground == 1);
  }

  // Pixels still to go, across and down added up; it steers the search, it is no exact bound.
  double distance(const solve_goal &g, const player_rec &p) const {
    int x0 = g.x0, x1 = g.x1, y0 = g.y0, y1 = g.y1;
    if (g.exit) {
      x0 = x1 = (exit_cell_ % MAP_W) * TILE;
      y0 = y1 = (exit_cell_ / MAP_W) * TILE;
    }
    int dx = p.x < x0 ? x0 - p.x : (p.x > x1 ? p.x - x1 : 0);
    int dy = p.y < y0 ? y0 - p.y : (p.y > y1 ? p.y - y1 : 0);
    return dx + dy;
  }

  int closest(const solve_goal &g, const state_store &states, size_t count) const {
    int best = 0;
    double best_distance = distance(g, player_of(states.at(0)));
    for (size_t i = 1; i < count; i++) {
      double d = distance(g, player_of(states.at(i)));
      if (d < best_distance) {
        best = static_cast<int>(i);
        best_distance = d;
      }
    }
    return best;
  }

  // One state per place and condition, unless the same place is reached again well later, which
  // waiting for an enemy or a bullet to pass needs. Looks at the state the frames just played left.
  bool first_visit(std::unordered_map<uint64_t, std::vector<long>> &visits, long frame) const {
    const player_rec &p = you;
    int taken = 0;
    for (int i : changeable_) taken += map[i] != level_map_[i];
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](int64_t v) { h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull; };
    mix(p.x / POSITION_GRAIN);
    mix(p.y / POSITION_GRAIN);
    mix(p.jumping);
    mix(p.jumping ? p.jump_height / POSITION_GRAIN : 0);
    mix(p.on_ground);
    mix(p.key1 | (p.key2 << 1) | (p.key3 << 2));
    mix(p.ammo);
    mix(p.facing);
    mix(taken);
    mix(you_bullet.active != 0);
    std::vector<long> &seen = visits[h];
    for (long t : seen)
      if (std::labs(t - frame) < REVISIT_WINDOW) return false;
    if (static_cast<int>(seen.size()) >= opt_.revisits) return false;
    seen.push_back(frame);
    return true;
  }

  static void put(uint8_t *&to, const void *from, size_t n) {
    std::memcpy(to, from, n);
    to += n;
  }
  static void get(const uint8_t *&from, void *to, size_t n) {
    std::memcpy(to, from, n);
    from += n;
  }

  solve_options opt_;
  int32_t level_map_[MAP_CELLS];
  std::vector<int> changeable_;
  int enemies_used_ = 0;
  int spikes_used_ = 0;
  int bullets_used_ = 0;
  size_t size_ = 0;
  int exit_cell_ = 0;
};

}  // namespace

solve_result solve_level(const std::string &path, const std::vector<solve_goal> &goals,
                         const solve_options &options) {
  solve_result result;
  reset_play();
  if (mode_of(path.c_str()) != MODE_SINGLE) {
    result.problem = path + ": the solver plays a level (.maz) only";
    result.status = EXIT_FAILURE;
    return result;
  }
  // The search never looks at a picture.
  draw_pictures(false);
  held_source keys_now;
  run_screen no_screen;
  game_run run(keys_now, no_screen);
  if (!run.begin(path)) {
    result.problem = run.outcome().plain_words();
    result.status = run.outcome().status;
  } else {
    result.started = true;
    searcher search(options);
    std::vector<std::pair<held_keys, int>> runs;
    for (int f = 0; f < SETTLE_FRAMES; f++) run.step();
    searcher::add_run(runs, 0, SETTLE_FRAMES);
    state_rec state;
    search.save(state, run.camera(), SETTLE_FRAMES);
    bool all = true;
    for (size_t g = 0; g < goals.size() && all; g++) {
      all = search.reach(goals[g], state, runs, run, keys_now, result.nodes);
      player_rec at = searcher::player_of(state.bytes.data());
      result.waypoints.push_back({all, state.frame, at.x, at.y});
    }
    result.won = all && !goals.empty();
    result.frames = state.frame;
    for (const auto &[keys, frames] : runs)
      result.runs += std::to_string(frames) + " " + keys_text(keys) + "\n";
  }
  draw_pictures(true);
  reset_play();
  return result;
}
