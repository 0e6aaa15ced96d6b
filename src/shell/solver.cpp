// The solver: the search for a winning run of a level through the game's own frame, by runs of held
// keys, towards the waypoints its author gives or the keys, doors and exit of a plan of its own.
#include "shell/solver.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <queue>
#include <sstream>
#include <tuple>
#include <unordered_map>

#include "datafile/datafile.h"
#include "files/files.h"
#include "hazards/hazards.h"
#include "platform/window.h"
#include "player/player.h"
#include "render/draw.h"
#include "run/campaign.h"
#include "run/reset.h"
#include "run/run.h"
#include "shell/recording.h"
#include "shell/records.h"
#include "world/world.h"

namespace {

constexpr int SETTLE_FRAMES = 8;    // idle frames first, so the replay works whatever the level before left
constexpr int SPIKE_REACH = 15;     // the highest a spike hurts from, taken for every spike at every moment
constexpr int REVISIT_WINDOW = 40;  // frames apart that two visits of one place count as different
constexpr int POSITION_GRAIN = 2;   // pixels that count as one place
constexpr double UNREACHED_DISTANCE = 1e6;  // farther than any place the cell graph reaches
constexpr int SAFE_FRAMES = 48;             // frames a waypoint's state must be lived through, some keys held
constexpr int SECOND_OPINION_NODES = 3000;  // states the search by the plain distance keeps at most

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

// The level as a graph of cells for steering the search: where the player's middle may be, and how
// much of a jump is left there. From a cell with a floor under it the player walks or jumps; a jump rises
// at most RISE_CELLS cells, up or aslant, a cell aside costing as much of it as a cell up; a fall goes
// down or aslant. It knows nothing of the hazards, and its distances are cells, not frames: it steers,
// it proves nothing.
class cell_field {
 public:
  static constexpr int RISE_CELLS = JUMP_LIMIT / TILE;
  static constexpr int RISE_STATES = RISE_CELLS + 1;  // risen 0 .. RISE_CELLS - 1 cells, or falling
  static constexpr int FALLING = RISE_CELLS;
  static constexpr int NODES = MAP_CELLS * RISE_STATES;
  static constexpr uint16_t UNREACHED = 0xffff;

  // blocked holds a byte a cell: nonzero where the player's middle cannot be. Distances are to the
  // nearest of the goal cells, in whatever state of a jump.
  void compute(const std::vector<uint8_t> &blocked, const std::vector<int> &goal_cells) {
    blocked_ = &blocked;
    std::vector<int> first(NODES + 1, 0), edges;
    // The moves backwards, counted then laid out, so that the distances run from the goals outwards.
    for (int pass = 0; pass < 2; pass++) {
      for (int n = 0; n < NODES; n++)
        moves(n, [&](int to) {
          if (pass == 0)
            first[to + 1]++;
          else
            edges[fill_[to]++] = n;
        });
      if (pass == 0) {
        for (int n = 0; n < NODES; n++) first[n + 1] += first[n];
        edges.resize(first[NODES]);
        fill_.assign(first.begin(), first.end() - 1);
      }
    }
    dist_.assign(NODES, UNREACHED);
    std::vector<int> queue;
    for (int cell : goal_cells)
      for (int k = 0; k < RISE_STATES; k++) {
        int n = cell * RISE_STATES + k;
        if (dist_[n] == UNREACHED) {
          dist_[n] = 0;
          queue.push_back(n);
        }
      }
    for (size_t head = 0; head < queue.size(); head++) {
      int n = queue[head];
      for (int e = first[n]; e < first[n + 1]; e++) {
        int from = edges[e];
        if (dist_[from] != UNREACHED) continue;
        dist_[from] = static_cast<uint16_t>(dist_[n] + 1);
        queue.push_back(from);
      }
    }
  }

  // The node the player is at: the cell of its middle, and how far a jump has risen.
  static int node_of(const player_rec &p) {
    int col = std::clamp((p.x + PLAYER_W / 2) / TILE, 0, MAP_W - 1);
    int row = std::clamp((p.y + PLAYER_H / 2) / TILE, 0, MAP_H - 1);
    int k = FALLING;
    if (p.on_ground == 1)
      k = 0;
    else if (p.jumping == 1)
      k = std::min(RISE_CELLS - 1, -p.jump_height / TILE);
    return (row * MAP_W + col) * RISE_STATES + k;
  }

  // Cells from the player to the goal; UNREACHED where the graph finds no way.
  uint16_t at(const player_rec &p) const {
    int n = node_of(p);
    uint16_t d = dist_[n];
    // A middle just past a floor's edge, or a jump's count between two cells, can miss the graph's
    // moves: the cell's nearest state stands for it.
    if (d == UNREACHED) {
      int cell = n / RISE_STATES;
      for (int k = 0; k < RISE_STATES; k++) d = std::min(d, dist_[cell * RISE_STATES + k]);
    }
    return d;
  }

  // Cells from node start to every node, moving forwards.
  std::vector<uint16_t> reach_from(const std::vector<uint8_t> &blocked, int start) {
    blocked_ = &blocked;
    std::vector<uint16_t> dist(NODES, UNREACHED);
    std::vector<int> queue = {start};
    dist[start] = 0;
    for (size_t head = 0; head < queue.size(); head++) {
      int n = queue[head];
      moves(n, [&](int to) {
        if (dist[to] != UNREACHED) return;
        dist[to] = static_cast<uint16_t>(dist[n] + 1);
        queue.push_back(to);
      });
    }
    return dist;
  }

  // Every node a move from n reaches, given to f; nothing from a blocked cell.
  template <class F>
  void moves(int n, F f) const {
    int cell = n / RISE_STATES, k = n % RISE_STATES;
    int col = cell % MAP_W, row = cell / MAP_W;
    if (blocked(col, row)) return;
    // A cell with a floor under it is stood on whatever the jump's count says.
    if (standing(col, row)) {
      if (k != 0) return;
      for (int dx = -1; dx <= 1; dx += 2) step(col, row, dx, 0, FALLING, f);
      for (int dx = -1; dx <= 1; dx++) step(col, row, dx, -1, 1, f);
      return;
    }
    if (k < FALLING) {
      for (int dx = -1; dx <= 1; dx++) step(col, row, dx, -1, k + 1, f);
      for (int dx = -1; dx <= 1; dx += 2) step(col, row, dx, 0, k + 1, f);
    }
    for (int dx = -1; dx <= 1; dx++) step(col, row, dx, 1, FALLING, f);
  }

 private:
  bool blocked(int col, int row) const {
    if (col < 0 || col >= MAP_W || row < 0 || row >= MAP_H) return true;
    return (*blocked_)[row * MAP_W + col] != 0;
  }
  // The row under the grid is no floor: a player there falls out.
  bool standing(int col, int row) const { return row + 1 < MAP_H && blocked(col, row + 1); }

  // A move by dx, dy to a cell that is free, not round a corner; a jump's count runs out into a fall,
  // and a cell with a floor under it is stood on.
  template <class F>
  void step(int col, int row, int dx, int dy, int k, F f) const {
    int c = col + dx, r = row + dy;
    if (blocked(c, r)) return;
    if (dx != 0 && dy != 0 && blocked(c, row) && blocked(col, r)) return;
    if (k >= FALLING) k = FALLING;
    if (standing(c, r)) k = 0;
    f((r * MAP_W + c) * RISE_STATES + k);
  }

  const std::vector<uint8_t> *blocked_ = nullptr;
  std::vector<int> fill_;
  std::vector<uint16_t> dist_;
};

// Where the player's middle cannot be as the grid stands: walls, and spikes with the cell above them;
// doors too, unless held holds their key (bit 0 for the first kind).
std::vector<uint8_t> blocked_cells(int held) {
  std::vector<uint8_t> blocked(MAP_CELLS, 0);
  for (int i = 0; i < MAP_CELLS; i++) {
    int32_t code = map[i];
    if (is_solid(code) || (is_door(code) && (held & (1 << (code - T_DOOR1))) == 0)) blocked[i] = 1;
    if (code == T_SPIKE) {
      blocked[i] = 1;
      if (i >= MAP_W) blocked[i - MAP_W] = 1;
    }
  }
  return blocked;
}

constexpr int PLAN_ITEMS = 64;    // keys and doors a plan looks at, at most: one bit each
constexpr int PLAN_STATES = 400;  // states of the plan looked at, at most

// Waypoints for a level its author gave none: keys to take and doors to open, in an order that the cell
// graph says leads to the exit by the fewest cells, then the exit. A plan holds a key of each kind at
// most, as the player does. Empty when the graph finds no such order.
std::vector<solve_goal> plan_goals(const player_rec &from) {
  std::vector<int> items, exits;
  for (int i = 0; i < MAP_CELLS; i++) {
    if ((map[i] >= T_KEY1 && map[i] <= T_KEY3) || is_door(map[i])) items.push_back(i);
    if (map[i] == T_EXIT) exits.push_back(i);
  }
  if (exits.empty()) return {};
  if (items.size() > PLAN_ITEMS) items.resize(PLAN_ITEMS);
  struct plan_rec {
    uint64_t done;  // a bit an item taken or opened
    int held;       // a bit a kind of key
    int node;
    long cells;
    int parent;
    int item;
  };
  std::vector<plan_rec> plans = {{0, 0, cell_field::node_of(from), 0, -1, -1}};
  using entry = std::pair<long, int>;
  std::priority_queue<entry, std::vector<entry>, std::greater<entry>> open;
  open.push({0, 0});
  std::vector<std::tuple<uint64_t, int, int>> seen;
  const std::vector<int32_t> grid(map, map + MAP_CELLS);
  cell_field graph;
  int found = -1;
  for (int looked = 0; !open.empty() && found < 0 && looked < PLAN_STATES; looked++) {
    int at = open.top().second;
    open.pop();
    plan_rec p = plans[at];
    std::tuple<uint64_t, int, int> id{p.done, p.held, p.node};
    if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
    seen.push_back(id);
    for (size_t i = 0; i < items.size(); i++)
      if (p.done & (1ull << i)) map[items[i]] = T_EMPTY;
    std::vector<uint8_t> blocked = blocked_cells(0);
    std::memcpy(map, grid.data(), sizeof(map));
    std::vector<uint16_t> dist = graph.reach_from(blocked, p.node);
    // The nearest node of a cell, or of the cells beside it for a door, which is solid until opened.
    auto nearest = [&dist](int cell, bool beside, int &node) {
      uint16_t best = cell_field::UNREACHED;
      const int sides[] = {-1, 1, -MAP_W, MAP_W};
      for (int side : sides) {
        int c = beside ? cell + side : cell;
        if (c < 0 || c >= MAP_CELLS ||
            (beside && side != -MAP_W && side != MAP_W && c / MAP_W != cell / MAP_W))
          continue;
        for (int k = 0; k < cell_field::RISE_STATES; k++) {
          int n = c * cell_field::RISE_STATES + k;
          if (dist[n] < best) {
            best = dist[n];
            node = n;
          }
        }
        if (!beside) break;
      }
      return best;
    };
    int node = 0;
    for (int e : exits)
      if (nearest(e, false, node) != cell_field::UNREACHED) found = at;
    if (found >= 0) break;
    for (size_t i = 0; i < items.size(); i++) {
      if (p.done & (1ull << i)) continue;
      int32_t code = grid[items[i]];
      bool door = is_door(code);
      int kind = 1 << (door ? code - T_DOOR1 : code - T_KEY1);
      if (door != ((p.held & kind) != 0)) continue;  // a key of a kind held already, or a door without it
      uint16_t d = nearest(items[i], door, node);
      if (d == cell_field::UNREACHED) continue;
      plans.push_back({p.done | (1ull << i), p.held ^ kind, node, p.cells + d, at, static_cast<int>(i)});
      open.push({p.cells + d, static_cast<int>(plans.size()) - 1});
    }
  }
  if (found < 0) return {};
  std::vector<solve_goal> goals;
  solve_goal exit;
  exit.exit = true;
  goals.push_back(exit);
  for (int at = found; plans[at].item >= 0; at = plans[at].parent) {
    solve_goal g;
    g.cell = items[plans[at].item];
    goals.insert(goals.begin(), g);
  }
  return goals;
}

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
  // with the closest state reached put in start. The frames are the run's, with the keys that keys_now
  // holds. The search steered by the cell graph goes first; one steered by the plain distance, with
  // fewer states, gives a second opinion, which wins only with fewer frames to the goal: the graph's
  // cells are coarse, and across a few cells in the open the plain distance finds the tighter line.
  bool reach(const solve_goal &goal, state_rec &start, std::vector<std::pair<held_keys, int>> &runs,
             game_run &run, held_source &keys_now, long &kept) {
    restore(start.bytes.data(), run);
    steer(goal);
    attempt graph = search(goal, start, run, keys_now, true, opt_.nodes);
    attempt plain = search(goal, start, run, keys_now, false, std::min(opt_.nodes, SECOND_OPINION_NODES));
    kept += graph.kept + plain.kept;
    const attempt &best = plain.ok && (!graph.ok || plain.end.frame < graph.end.frame) ? plain : graph;
    for (const auto &[keys, frames] : best.runs) add_run(runs, keys, frames);
    start = best.end;
    return best.ok;
  }

  static void add_run(std::vector<std::pair<held_keys, int>> &runs, held_keys keys, int frames) {
    if (!runs.empty() && runs.back().first == keys)
      runs.back().second += frames;
    else
      runs.push_back({keys, frames});
  }

 private:
  // One best-first search from start towards goal: the path found, or to the closest state reached.
  struct attempt {
    bool ok = false;
    std::vector<std::pair<held_keys, int>> runs;
    state_rec end;
    long kept = 0;
  };
  attempt search(const solve_goal &goal, const state_rec &start, game_run &run, held_source &keys_now,
                 bool by_graph, int node_limit) {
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
    while (!open.empty() && found < 0 && static_cast<int>(nodes.size()) < node_limit) {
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
        double left = by_graph ? graph_distance(you) : plain_distance(goal, you);
        if (arrived && (goal.exit || survives(states.at(id), run, keys_now))) {
          found = id;
          break;
        }
        // Arrived, but doomed: every way on from there is hurt, such as a key taken on the way down
        // into a pit of spikes.
        if (arrived) continue;
        double spent = static_cast<double>(frame - start.frame);
        open.push({spent + opt_.greed * left, id});
      }
    }
    attempt a;
    a.kept = static_cast<long>(nodes.size());
    a.ok = found >= 0;
    if (!a.ok) found = closest(states, nodes.size());
    std::vector<int> path;
    for (int i = found; i > 0; i = nodes[i].parent) path.push_back(i);
    for (auto it = path.rbegin(); it != path.rend(); ++it)
      add_run(a.runs, nodes[*it].keys, nodes[*it].frames);
    a.end.bytes.assign(states.at(found), states.at(found) + size_);
    a.end.frame = nodes[found].frame;
    return a;
  }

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

  // Whether some keys held for SAFE_FRAMES from state keep the player unhurt, clear of the spikes and in
  // the grid, so that the next waypoint can be looked for from there.
  bool survives(const uint8_t *state, game_run &run, held_source &keys_now) {
    const held_keys moves[] = {0,
                               bit(ACT_LEFT),
                               bit(ACT_RIGHT),
                               bit(ACT_JUMP),
                               static_cast<held_keys>(bit(ACT_LEFT) | bit(ACT_JUMP)),
                               static_cast<held_keys>(bit(ACT_RIGHT) | bit(ACT_JUMP))};
    for (held_keys keys : moves) {
      restore(state, run);
      keys_now.held = keys;
      bool hurt = false;
      for (int f = 0, health = you.health; f < SAFE_FRAMES && !hurt && you.level_done == 0; f++) {
        run.step();
        hurt = you.health < health || near_spike() || you.y > MAP_PIXELS_H;
      }
      if (!hurt) return true;
    }
    return false;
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
    if (g.cell >= 0) return map[g.cell] == T_EMPTY;
    if (g.exit) return you.level_done != 0;
    return you.x >= g.x0 && you.x <= g.x1 && you.y >= g.y0 && you.y <= g.y1 &&
           (!g.standing || you.on_ground == 1);
  }

  // The cells still to go by the cell graph, in pixels: it steers the search, it is no exact bound. A
  // place the graph cannot reach comes after every place it can.
  double graph_distance(const player_rec &p) const {
    uint16_t cells = field_.at(p);
    return cells == cell_field::UNREACHED ? UNREACHED_DISTANCE : static_cast<double>(cells) * TILE;
  }

  // Pixels still to go, across and down added up, walls or not.
  double plain_distance(const solve_goal &g, const player_rec &p) const {
    int x0 = g.x0, x1 = g.x1, y0 = g.y0, y1 = g.y1;
    if (g.exit || g.cell >= 0) {
      int cell = g.cell >= 0 ? g.cell : exit_cell_;
      x0 = x1 = (cell % MAP_W) * TILE;
      y0 = y1 = (cell / MAP_W) * TILE;
    }
    int dx = p.x < x0 ? x0 - p.x : (p.x > x1 ? p.x - x1 : 0);
    int dy = p.y < y0 ? y0 - p.y : (p.y > y1 ? p.y - y1 : 0);
    return dx + dy;
  }

  // The cell graph towards goal as the level stands: walls block the player's middle, and so do the
  // doors it holds no key for and the spikes with the cell above them.
  void steer(const solve_goal &goal) {
    std::vector<int> cells;
    if (goal.cell >= 0) {
      cells.push_back(goal.cell);
    } else if (goal.exit) {
      for (int i = 0; i < MAP_CELLS; i++)
        if (map[i] == T_EXIT) cells.push_back(i);
    } else {
      int c0 = std::clamp((goal.x0 + PLAYER_W / 2) / TILE, 0, MAP_W - 1);
      int c1 = std::clamp((goal.x1 + PLAYER_W / 2) / TILE, 0, MAP_W - 1);
      int r0 = std::clamp((goal.y0 + PLAYER_H / 2) / TILE, 0, MAP_H - 1);
      int r1 = std::clamp((goal.y1 + PLAYER_H / 2) / TILE, 0, MAP_H - 1);
      for (int r = r0; r <= r1; r++)
        for (int c = c0; c <= c1; c++) cells.push_back(r * MAP_W + c);
    }
    int held = (you.key1 != 0 ? 1 : 0) | (you.key2 != 0 ? 2 : 0) | (you.key3 != 0 ? 4 : 0);
    blocked_ = blocked_cells(held);
    field_.compute(blocked_, cells);
  }

  // The state the cell graph puts nearest the goal.
  int closest(const state_store &states, size_t count) const {
    int best = 0;
    double best_distance = graph_distance(player_of(states.at(0)));
    for (size_t i = 1; i < count; i++) {
      double d = graph_distance(player_of(states.at(i)));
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
  std::vector<uint8_t> blocked_;
  cell_field field_;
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
  // The hash that the best times and the par know the level by, as the game takes it from the file.
  if (read_level_file(path.c_str(), enemy, sizeof(enemy))) result.level_hash = level_content_hash();
  reset_play();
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
    // With no waypoints, the plan's; with no plan, straight for the exit.
    std::vector<solve_goal> planned = goals;
    if (planned.empty()) {
      planned = plan_goals(you);
      if (planned.empty()) planned.push_back(solve_goal{true});
    }
    bool all = true;
    for (size_t g = 0; g < planned.size() && all; g++) {
      all = search.reach(planned[g], state, runs, run, keys_now, result.nodes);
      player_rec at = searcher::player_of(state.bytes.data());
      result.waypoints.push_back({all, state.frame, at.x, at.y});
    }
    result.won = all;
    result.frames = state.frame;
    for (const auto &[keys, frames] : runs)
      result.runs += std::to_string(frames) + " " + keys_text(keys) + "\n";
  }
  draw_pictures(true);
  reset_play();
  return result;
}
