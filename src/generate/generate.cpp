// The level generator: a way of rooms through a 6 x 6 plan of slots, the rooms carved out of rock and
// joined by doorways, corridors, doors, chasms and shafts, then given their hazards, keys and ammunition.
#include "generate/generate.h"

#include <algorithm>
#include <cstring>

#include "player/player.h"

namespace {

// The plan: 6 x 6 slots of 15 x 15 cells, each between walls one cell thick; the first wall lies in
// column and row 1, so the slots fill the grid but for its outer two cells of rock.
constexpr int SLOTS = 6;
constexpr int SLOT_PITCH = 16;
constexpr int FIRST_WALL = 1;
constexpr int SLOT_INSIDE = SLOT_PITCH - 1;
static_assert(FIRST_WALL + SLOTS * SLOT_PITCH < MAP_W && FIRST_WALL + SLOTS * SLOT_PITCH < MAP_H,
              "the plan fits in the grid");

// What the rules give a jump: it rises JUMP_LIMIT pixels at a pixel a frame while the player walks a
// pixel a frame, so it clears JUMP_TILES cells up and, on level ground, JUMP_REACH cells across.
constexpr int WALK_PIXELS = 1;
constexpr int JUMP_TILES = JUMP_LIMIT / TILE;
constexpr int JUMP_REACH = 2 * JUMP_LIMIT * WALK_PIXELS / TILE;
// A step up the level asks of a jump leaves at least a cell of it for the sideways move onto the ledge.
constexpr int STEP_MOST = JUMP_TILES - 1;
// Rows free above a floor for a whole jump: the rise and the player's own height.
constexpr int HEADROOM = (JUMP_LIMIT + PLAYER_H + TILE - 1) / TILE + 1;

constexpr int FILL_MOST = 4;     // rows of floor laid over a slot's bottom wall
constexpr int DOORWAY_ROWS = 4;  // a doorway's height over the higher floor
constexpr int TUNNEL_ROWS = 3;   // a corridor's height over the higher floor
constexpr int TUNNEL_REACH = 3;  // cells a corridor runs into each room
constexpr int SHAFT_W = 5;       // a shaft's width: two ledges and the gap between them
constexpr int LEDGE_W = 2;
constexpr int ZONE_W = 3;        // cells kept clear inside an opening
constexpr int PATROL_LEAST = 6;  // cells of flat floor a patrol needs
constexpr int CRUSHER_RISE = 4;  // rows a vertical patroller lifts clear of the floor
constexpr int PLATFORM_W = 3;
constexpr int QUIET_REACH = 2;              // cells a pillar or a ledge keeps from a hazard or an opening
constexpr int MARK_SLOT = ENEMY_COUNT - 1;  // the empty enemy slot that carries the generator's mark

// Tiles: rock around the rooms, their floors and ledges, and the edges of doorways and shafts.
constexpr int32_t ROCK = T_WALL3;
constexpr int32_t FLOOR = T_WALL1;
constexpr int32_t LEDGE = T_WALL2;

struct difficulty_rec {
  int rooms_least, rooms_most;
  int apart_least;              // slots between start and exit, across and down added up
  int climb;                    // rows between the ledges of a shaft
  int floor_step;               // rows the floors of rooms side by side differ by at most
  int chasm_least, chasm_most;  // cells a chasm between rooms is wide
  int chasm_spikes;             // percent of chasms with spikes at the bottom
  int pit_least, pit_most;      // cells a spike pit is wide
  int block_most;               // rows a block on the floor stands
  int hazard_percent;           // rooms that get a hazard on their floor
  int enemy_percent;            // of those, the share that is a patroller
  int crusher_percent;          // of the patrollers, the share that goes up and down
  int ammo_percent;             // patrollers with ammunition before them
  int turrets;                  // at most
  int keys;
};

// The difficulty changes the way's length, the jumps and the hazards. The jumps are shares of what the
// rules allow: a chasm of at most 3, 5 or 7 of the 10 cells a jump spans, ledges 3 or 4 of its 5 rows up.
constexpr difficulty_rec DIFFICULTIES[DIFFICULTY_COUNT] = {
    {7, 9, 4, 3, 1, 2, 3, 0, 1, 2, 2, 55, 35, 0, 100, 0, 1},
    {10, 13, 5, 3, 2, 3, 5, 50, 2, 3, 3, 75, 50, 25, 75, 2, 2},
    {14, 18, 6, STEP_MOST, 3, 4, JUMP_REACH * 7 / 10, 100, 3, 4, 3, 90, 60, 40, 50, 4, 3},
};
static_assert(DIFFICULTIES[DIFFICULTY_HARD].chasm_most < JUMP_REACH, "a chasm is narrower than a jump");
static_assert(DIFFICULTIES[DIFFICULTY_HARD].climb <= STEP_MOST, "a ledge is within a jump");

constexpr const char *DIFFICULTY_NAMES[DIFFICULTY_COUNT] = {"easy", "normal", "hard"};

// The generator's own numbers: splitmix64, the same on every machine.
class random_numbers {
 public:
  explicit random_numbers(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // least to most, both included.
  int range(int least, int most) {
    return least + static_cast<int>(next() % static_cast<uint64_t>(most - least + 1));
  }
  bool percent(int p) { return range(0, 99) < p; }

 private:
  uint64_t state_;
};

enum side { SIDE_NONE, SIDE_LEFT, SIDE_RIGHT, SIDE_UP, SIDE_DOWN };

enum joint_kind { JOINT_DOORWAY, JOINT_HALL, JOINT_TUNNEL, JOINT_DOOR, JOINT_CHASM, JOINT_SHAFT };

struct room_rec {
  int sx, sy;          // slot
  int c0, c1, r0, r1;  // the inside, both ends included
  int fill = 1;        // rows of floor over the bottom wall
  int lowered = 0;     // rows of rock under the top wall
  side in = SIDE_NONE, out = SIDE_NONE;
  bool reserved[SLOT_INSIDE] = {};         // columns kept clear of the floor's hazards
  int stand() const { return r1 - fill; }  // the row the player stands in
};

// Between room p and p + 1.
struct joint_rec {
  joint_kind kind = JOINT_DOORWAY;
  side shaft_side = SIDE_NONE;  // for a shaft, the side of the slot it runs up
  int door = 0;                 // 1 to 3 for a door
};

class builder {
 public:
  builder(uint64_t seed, difficulty d, generated_level &out)
      : random_(seed), rule_(DIFFICULTIES[d]), out_(out) {}

  void build() {
    std::fill(std::begin(out_.grid), std::end(out_.grid), ROCK);
    std::memset(out_.enemies, 0, sizeof(out_.enemies));
    out_.route.clear();
    plan_way();
    shape_rooms();
    carve_rooms();
    for (size_t p = 0; p + 1 < rooms_.size(); p++) carve_joint(p);
    place_keys();
    for (size_t p = 0; p < rooms_.size(); p++) furnish(p);
    for (room_rec &room : rooms_) decorate(room);
    place_start_and_exit();
    write_route();
    out_.rooms = static_cast<int>(rooms_.size());
  }

 private:
  void set(int c, int r, int32_t code) {
    if (in_grid(c, r)) out_.grid[r * MAP_W + c] = code;
  }
  int32_t at(int c, int r) const { return in_grid(c, r) ? out_.grid[r * MAP_W + c] : ROCK; }
  void fill_rect(int c0, int r0, int c1, int r1, int32_t code) {
    for (int r = r0; r <= r1; r++)
      for (int c = c0; c <= c1; c++) set(c, r, code);
  }

  // A walk through the slots, never crossing itself, mostly across, with the start and the exit far apart.
  void plan_way() {
    int length = random_.range(rule_.rooms_least, rule_.rooms_most);
    constexpr int TRIES = 20000;
    for (int attempt = 0; attempt < TRIES; attempt++) {
      std::vector<std::pair<int, int>> way;
      bool used[SLOTS][SLOTS] = {};
      int x = random_.range(0, SLOTS - 1), y = random_.range(0, SLOTS - 1);
      way.push_back({x, y});
      used[x][y] = true;
      int upright = 0;  // vertical steps in a row
      while (static_cast<int>(way.size()) < length) {
        constexpr int DX[4] = {-1, 1, 0, 0}, DY[4] = {0, 0, -1, 1};
        constexpr int WEIGHT[4] = {4, 4, 1, 2};  // across most, down more than up
        int weights[4], total = 0;
        for (int k = 0; k < 4; k++) {
          int nx = x + DX[k], ny = y + DY[k];
          bool ok = nx >= 0 && nx < SLOTS && ny >= 0 && ny < SLOTS && !used[nx][ny] && (k < 2 || upright < 2);
          weights[k] = ok ? WEIGHT[k] : 0;
          total += weights[k];
        }
        if (total == 0) break;
        int pick = random_.range(0, total - 1), k = 0;
        while (pick >= weights[k]) pick -= weights[k++];
        upright = k < 2 ? 0 : upright + 1;
        x += DX[k];
        y += DY[k];
        used[x][y] = true;
        way.push_back({x, y});
      }
      int apart =
          std::abs(way.back().first - way.front().first) + std::abs(way.back().second - way.front().second);
      if (static_cast<int>(way.size()) == length && apart >= rule_.apart_least) {
        set_rooms(way);
        return;
      }
    }
    // Never needed in practice; a way along the rows keeps the generator total.
    std::vector<std::pair<int, int>> way;
    for (int i = 0; i < length; i++)
      way.push_back({(i / SLOTS) % 2 ? SLOTS - 1 - i % SLOTS : i % SLOTS, i / SLOTS});
    set_rooms(way);
  }

  static side toward(std::pair<int, int> from, std::pair<int, int> to) {
    if (to.first < from.first) return SIDE_LEFT;
    if (to.first > from.first) return SIDE_RIGHT;
    return to.second < from.second ? SIDE_UP : SIDE_DOWN;
  }
  static side opposite(side s) {
    switch (s) {
      case SIDE_LEFT: return SIDE_RIGHT;
      case SIDE_RIGHT: return SIDE_LEFT;
      case SIDE_UP: return SIDE_DOWN;
      case SIDE_DOWN: return SIDE_UP;
      case SIDE_NONE: break;
    }
    return SIDE_NONE;
  }
  static bool across(side s) { return s == SIDE_LEFT || s == SIDE_RIGHT; }
  // Whether a shaft comes into or leaves the room.
  static bool upright(const room_rec &room) {
    return room.in == SIDE_UP || room.in == SIDE_DOWN || room.out == SIDE_UP || room.out == SIDE_DOWN;
  }

  void set_rooms(const std::vector<std::pair<int, int>> &way) {
    rooms_.assign(way.size(), room_rec{});
    joints_.assign(way.size() - 1, joint_rec{});
    for (size_t p = 0; p < way.size(); p++) {
      room_rec &room = rooms_[p];
      room.sx = way[p].first;
      room.sy = way[p].second;
      room.c0 = FIRST_WALL + 1 + room.sx * SLOT_PITCH;
      room.c1 = room.c0 + SLOT_INSIDE - 1;
      room.r0 = FIRST_WALL + 1 + room.sy * SLOT_PITCH;
      room.r1 = room.r0 + SLOT_INSIDE - 1;
      if (p > 0) room.in = toward(way[p], way[p - 1]);
      if (p + 1 < way.size()) room.out = toward(way[p], way[p + 1]);
    }
  }

  // The joints' kinds and the rooms' floors: doors and chasms join rooms of one floor height.
  void shape_rooms() {
    std::vector<size_t> across_joints;
    for (size_t p = 0; p + 1 < rooms_.size(); p++)
      if (across(rooms_[p].out)) across_joints.push_back(p);
    // The doors, spread along the way, none in the first joint so that its key lies on the way before it.
    int doors = std::min<int>(rule_.keys, static_cast<int>(across_joints.size()) - 1);
    for (int k = 0; k < doors; k++) {
      size_t lo = 1 + across_joints.size() * k / doors, hi = across_joints.size() * (k + 1) / doors;
      if (hi <= lo) continue;
      size_t pick =
          across_joints[static_cast<size_t>(random_.range(static_cast<int>(lo), static_cast<int>(hi) - 1))];
      joints_[pick].kind = JOINT_DOOR;
      joints_[pick].door = k + 1;
    }
    side last_entry = random_.percent(50) ? SIDE_LEFT : SIDE_RIGHT;
    for (size_t p = 0; p < rooms_.size(); p++) {
      room_rec &room = rooms_[p];
      if (p == 0) {
        room.fill = random_.range(1, 3);
      } else {
        const room_rec &before = rooms_[p - 1];
        joint_rec &joint = joints_[p - 1];
        if (!across(before.out)) {
          room.fill = random_.range(1, 3);
        } else if (joint.kind == JOINT_DOOR || random_.percent(40)) {
          room.fill = before.fill;
        } else {
          room.fill =
              std::clamp(before.fill + random_.range(-rule_.floor_step, rule_.floor_step), 1, FILL_MOST);
        }
      }
      int spare = room.stand() - room.r0 + 1 - (HEADROOM + 1);
      if (!upright(room) && spare > 0 && random_.percent(40)) room.lowered = random_.range(1, spare);
    }
    for (size_t p = 0; p + 1 < rooms_.size(); p++) {
      room_rec &a = rooms_[p];
      const room_rec &b = rooms_[p + 1];
      joint_rec &joint = joints_[p];
      side entry = p == 0 ? last_entry : entry_side(p);
      if (!across(a.out)) {
        joint.kind = JOINT_SHAFT;
        joint.shaft_side = across(entry) ? opposite(entry) : (random_.percent(50) ? SIDE_LEFT : SIDE_RIGHT);
        continue;
      }
      if (joint.kind == JOINT_DOOR) continue;
      // A chasm needs the floors on both sides of the wall, which a shaft there would cut.
      bool level = a.fill == b.fill && !upright(a) && !upright(b);
      int roll = random_.range(0, 99);
      if (level && a.fill >= 2 && roll < 30)
        joint.kind = JOINT_CHASM;
      else if (roll < 50)
        joint.kind = JOINT_TUNNEL;
      else if (roll < 70)
        joint.kind = JOINT_HALL;
      else
        joint.kind = JOINT_DOORWAY;
    }
  }

  // The side of room p by which the player comes in: the wall's side, or the side of the shaft.
  side entry_side(size_t p) const {
    if (p == 0) return SIDE_NONE;
    const room_rec &room = rooms_[p];
    if (across(room.in)) return room.in;
    return joints_[p - 1].shaft_side;
  }
  side exit_side(size_t p) const {
    if (p + 1 >= rooms_.size()) return SIDE_NONE;
    const room_rec &room = rooms_[p];
    if (across(room.out)) return room.out;
    return joints_[p].shaft_side;
  }

  void carve_rooms() {
    for (room_rec &room : rooms_) {
      fill_rect(room.c0, room.r0, room.c1, room.r1, T_EMPTY);
      fill_rect(room.c0, room.stand() + 1, room.c1, room.r1, FLOOR);
      if (room.lowered > 0) fill_rect(room.c0, room.r0, room.c1, room.r0 + room.lowered - 1, ROCK);
    }
  }

  void reserve(room_rec &room, int c0, int c1) {
    for (int c = std::max(c0, room.c0); c <= std::min(c1, room.c1); c++) room.reserved[c - room.c0] = true;
  }
  // The columns of a shaft on a side of a room.
  static int shaft_left(const room_rec &room, side s) {
    return s == SIDE_LEFT ? room.c0 : room.c1 - SHAFT_W + 1;
  }

  void carve_joint(size_t p) {
    room_rec &a = rooms_[p];
    room_rec &b = rooms_[p + 1];
    joint_rec &joint = joints_[p];
    if (joint.kind == JOINT_SHAFT) {
      carve_shaft(a, b, joint.shaft_side, a.out == SIDE_UP);
      return;
    }
    room_rec &left = a.out == SIDE_RIGHT ? a : b;
    room_rec &right = a.out == SIDE_RIGHT ? b : a;
    int wall = left.c1 + 1;
    int high = std::min(left.stand(), right.stand()), low = std::max(left.stand(), right.stand());
    reserve(left, left.c1 - ZONE_W + 1, left.c1);
    reserve(right, right.c0, right.c0 + ZONE_W - 1);
    switch (joint.kind) {
      case JOINT_DOOR: set(wall, high, T_DOOR1 + joint.door - 1); break;
      case JOINT_HALL:
        fill_rect(wall, std::max(left.r0 + left.lowered, right.r0 + right.lowered), wall, low, T_EMPTY);
        break;
      case JOINT_TUNNEL: {
        bool clear = !upright(left) && !upright(right);
        fill_rect(wall, high - TUNNEL_ROWS + 1, wall, low, T_EMPTY);
        if (clear) {
          fill_rect(wall - TUNNEL_REACH, left.r0, wall - 1, high - TUNNEL_ROWS, ROCK);
          fill_rect(wall + 1, right.r0, wall + TUNNEL_REACH, high - TUNNEL_ROWS, ROCK);
          reserve(left, wall - TUNNEL_REACH - 1, wall - 1);
          reserve(right, wall + 1, wall + TUNNEL_REACH + 1);
        } else {
          joint.kind = JOINT_DOORWAY;
          fill_rect(wall, high - DOORWAY_ROWS + 1, wall, low, T_EMPTY);
        }
        break;
      }
      case JOINT_CHASM: {
        int width = random_.range(rule_.chasm_least, rule_.chasm_most);
        int from = wall - (width - 1) / 2, to = from + width - 1;
        // Open to the rooms' ceilings, so that nothing cuts the jump across short.
        fill_rect(wall, std::max(left.r0 + left.lowered, right.r0 + right.lowered), wall, low, T_EMPTY);
        fill_rect(from, high + 1, to, left.r1, T_EMPTY);
        if (random_.percent(rule_.chasm_spikes))
          for (int c = from; c <= to; c++) set(c, left.r1, T_SPIKE);
        reserve(left, from - ZONE_W, to);
        reserve(right, from, to + ZONE_W);
        break;
      }
      case JOINT_DOORWAY:
      case JOINT_SHAFT: fill_rect(wall, high - DOORWAY_ROWS + 1, wall, low, T_EMPTY); break;
    }
  }

  // A shaft through the floor of the upper room and the wall below it, on one side of the slot; ledges
  // up it when the way climbs.
  void carve_shaft(room_rec &a, room_rec &b, side s, bool climb) {
    room_rec &upper = climb ? b : a;
    room_rec &lower = climb ? a : b;
    int c0 = shaft_left(upper, s), c1 = c0 + SHAFT_W - 1;
    fill_rect(c0, upper.stand() + 1, c1, lower.r0 - 1, T_EMPTY);
    reserve(upper, c0 - 1, c1 + 1);
    reserve(lower, c0 - 1, c1 + 1);
    if (!climb) return;
    // Ledges up from the lower floor to the upper one, evenly spaced, none more than a climb apart; the
    // highest beside the upper floor, then the sides taking turns.
    int top = upper.stand() + 1, bottom = lower.stand() + 1;
    int height = bottom - top;
    int steps = (height + rule_.climb - 1) / rule_.climb;
    bool inner = true;
    ledges_.push_back({});
    for (int j = 1; j < steps; j++) {
      int row = top + height * j / steps;
      int lc = (inner == (s == SIDE_LEFT)) ? c1 - LEDGE_W + 1 : c0;
      fill_rect(lc, row, lc + LEDGE_W - 1, row, LEDGE);
      ledges_.back().push_back({lc, row});
      inner = !inner;
    }
  }

  // The keys, each in a room before its door and after the door before, on a platform where there is room.
  void place_keys() {
    size_t after = 0;
    for (size_t p = 0; p < joints_.size(); p++) {
      if (joints_[p].kind != JOINT_DOOR) continue;
      size_t room = static_cast<size_t>(random_.range(static_cast<int>(after), static_cast<int>(p)));
      keys_.push_back({room, T_KEY1 + joints_[p].door - 1});
      after = p + 1;
    }
  }

  // A run of free, flat floor columns of the room at least n long, from a random start; -1 when none.
  int free_run(const room_rec &room, int n) {
    std::vector<int> starts;
    for (int c = room.c0; c + n - 1 <= room.c1; c++) {
      bool ok = true;
      for (int k = c; k < c + n && ok; k++)
        ok = !room.reserved[k - room.c0] && at(k, room.stand()) == T_EMPTY &&
             at(k, room.stand() + 1) == FLOOR && at(k, room.stand() - 1) == T_EMPTY;
      if (ok) starts.push_back(c);
    }
    if (starts.empty()) return -1;
    return starts[static_cast<size_t>(random_.range(0, static_cast<int>(starts.size()) - 1))];
  }

  void add_enemy(const enemy_rec &e) {
    if (enemies_ < MARK_SLOT) out_.enemies[enemies_++] = e;
  }

  // Whether the floor's column c and those within QUIET_REACH of it are free of hazards, openings and
  // shafts, so that what hangs or floats there never cuts a jump short.
  bool quiet(const room_rec &room, int c) const {
    for (int k = c - QUIET_REACH; k <= c + QUIET_REACH; k++)
      if (k < room.c0 || k > room.c1 || room.reserved[k - room.c0]) return false;
    return true;
  }
  // A run of n quiet columns with floor under them, from a random start; -1 when none.
  int quiet_run(const room_rec &room, int n) {
    std::vector<int> starts;
    for (int c = room.c0; c + n - 1 <= room.c1; c++) {
      bool ok = true;
      for (int k = c; k < c + n && ok; k++)
        ok = quiet(room, k) && at(k, room.stand()) == T_EMPTY && is_solid(at(k, room.stand() + 1));
      if (ok) starts.push_back(c);
    }
    if (starts.empty()) return -1;
    return starts[static_cast<size_t>(random_.range(0, static_cast<int>(starts.size()) - 1))];
  }

  // What makes a room look built rather than dug: a pillar hanging from the ceiling no lower than a whole
  // jump needs, and a ledge a jump above the floor, now and then with ammunition on it.
  void decorate(room_rec &room) {
    int top = room.r0 + room.lowered, lowest = room.stand() - HEADROOM;
    if (lowest > top + 1 && random_.percent(60)) {
      int width = random_.range(2, 3);
      int c = quiet_run(room, width);
      if (c >= 0) {
        fill_rect(c, top, c + width - 1, random_.range(top + 1, lowest), ROCK);
        reserve(room, c, c + width - 1);
      }
    }
    if (random_.percent(55)) {
      int width = random_.range(PLATFORM_W, PLATFORM_W + 2);
      int c = quiet_run(room, width);
      if (c >= 0) {
        int row = room.stand() - std::min(STEP_MOST - 1, rule_.climb) + 1;
        fill_rect(c, row, c + width - 1, row, LEDGE);
        if (random_.percent(30)) set(c + width / 2, row - 1, T_AMMO);
        reserve(room, c, c + width - 1);
      }
    }
  }

  // The room's floor: a pickup platform for a key, then maybe a hazard, with ammunition before a patroller.
  void furnish(size_t p) {
    room_rec &room = rooms_[p];
    for (const auto &[key_room, code] : keys_)
      if (key_room == p) place_pickup(room, code);
    if (p == 0 || p + 1 == rooms_.size() || !random_.percent(rule_.hazard_percent)) return;
    if (random_.percent(rule_.enemy_percent)) {
      bool crusher = random_.percent(rule_.crusher_percent);
      int width = crusher ? 3 : PATROL_LEAST + random_.range(0, 4);
      int c = free_run(room, width);
      if (c < 0) return;
      if (random_.percent(rule_.ammo_percent)) place_ammo(p);
      enemy_rec e{};
      e.alive = IN_PLAY;
      e.kind = random_.range(1, 3);
      e.dir = random_.range(0, 1);
      if (crusher) {
        e.move = MOVE_VERTICAL;
        e.x = (c + 1) * TILE + (TILE - ENEMY_W) / 2;
        e.y_turn1 = (room.stand() - CRUSHER_RISE) * TILE;
        e.y_turn2 = room.stand() * TILE;
        e.y = e.y_turn1 + random_.range(1, CRUSHER_RISE * TILE - 1);
      } else {
        e.move = MOVE_HORIZONTAL;
        e.y = room.stand() * TILE;
        e.x_turn1 = c * TILE;
        e.x_turn2 = (c + width) * TILE - ENEMY_W;
        e.x = e.x_turn1 + random_.range(1, e.x_turn2 - e.x_turn1 - 1);
      }
      reserve(room, c, c + width - 1);
      add_enemy(e);
      return;
    }
    if (turrets_ < rule_.turrets && across(room.out) && random_.percent(50)) {
      // At the far wall, firing back along the floor the player crosses.
      int c = room.out == SIDE_RIGHT ? room.c1 : room.c0;
      if (at(c, room.stand()) == T_EMPTY && at(c, room.stand() + 1) == FLOOR) {
        set(c, room.stand(), room.out == SIDE_RIGHT ? T_TURRET_L : T_TURRET_R);
        turrets_++;
        return;
      }
    }
    if (random_.percent(50)) {
      int width = random_.range(rule_.pit_least, rule_.pit_most);
      int c = free_run(room, width + 2);
      if (c < 0) return;
      for (int k = c + 1; k <= c + width; k++) set(k, room.stand() + 1, T_SPIKE);
      reserve(room, c, c + width + 1);
    } else {
      int width = random_.range(1, 3), height = random_.range(2, rule_.block_most);
      int c = free_run(room, width + 2);
      if (c < 0) return;
      fill_rect(c + 1, room.stand() - height + 1, c + width, room.stand(), LEDGE);
      reserve(room, c, c + width + 1);
    }
  }

  // A platform three cells wide a jump above the floor with the pickup on it, or the pickup on the floor.
  void place_pickup(room_rec &room, int32_t code) {
    int c = free_run(room, PLATFORM_W + 2);
    int rise = std::min(STEP_MOST - 1, rule_.climb);
    if (c >= 0) {
      int row = room.stand() - rise + 1;
      fill_rect(c + 1, row, c + PLATFORM_W, row, LEDGE);
      set(c + 2, row - 1, code);
      reserve(room, c, c + PLATFORM_W + 1);
      pickups_.push_back({static_cast<size_t>(&room - rooms_.data()), c + 2, row - 1});
      return;
    }
    int col = first_footing(static_cast<size_t>(&room - rooms_.data()));
    set(col, room.stand(), code);
    pickups_.push_back({static_cast<size_t>(&room - rooms_.data()), col, room.stand()});
  }

  // The first column the player stands in on coming in, next to where they come in from.
  int landing_column(size_t p) const {
    const room_rec &room = rooms_[p];
    side s = entry_side(p);
    if (p == 0) s = opposite(exit_side(0));
    bool shaft = p > 0 && !across(room.in);
    if (s == SIDE_LEFT) return shaft ? room.c0 + (room.in == SIDE_UP ? SHAFT_W / 2 : SHAFT_W) : room.c0 + 1;
    return shaft ? room.c1 - (room.in == SIDE_UP ? SHAFT_W / 2 : SHAFT_W) : room.c1 - 1;
  }

  // The first column of room p, from where the player comes in, with two cells of floor to stand on:
  // past a chasm, or where a shaft lets the player down.
  int first_footing(size_t p) const {
    const room_rec &room = rooms_[p];
    int col = landing_column(p);
    if (room.in == SIDE_UP) return col;
    int step = entry_side(p) == SIDE_LEFT ? 1 : -1;
    auto footing = [&](int c) { return is_solid(at(c, room.stand() + 1)) && !is_solid(at(c, room.stand())); };
    for (int c = col; c >= room.c0 && c <= room.c1; c += step)
      if (footing(c) && footing(c + step)) return c;
    return col;
  }

  void place_ammo(size_t p) {
    room_rec &room = rooms_[p];
    int col = first_footing(p) + (entry_side(p) == SIDE_LEFT ? 1 : -1);
    if (at(col, room.stand()) != T_EMPTY || !is_solid(at(col, room.stand() + 1))) return;
    set(col, room.stand(), T_AMMO);
    pickups_.push_back({p, col, room.stand()});
  }

  void place_start_and_exit() {
    const room_rec &first = rooms_.front();
    side away = opposite(exit_side(0));
    set(away == SIDE_LEFT ? first.c0 + 1 : first.c1 - 1, first.stand(), T_START);
    size_t last = rooms_.size() - 1;
    const room_rec &end = rooms_.back();
    side far = opposite(entry_side(last));
    set(far == SIDE_LEFT ? end.c0 + 1 : end.c1 - 1, end.stand(), T_EXIT);
    // The generator's mark, in an enemy slot that is never in play: a level of another version or seed
    // never has the same bytes.
    enemy_rec &mark = out_.enemies[MARK_SLOT];
    mark.reserved1 = GENERATOR_VERSION;
  }

  // The way as the solver's waypoints: the pickups, each ledge of a climb, then standing where the next
  // room is come into, and at last the exit.
  void write_route() {
    size_t climb = 0;
    for (size_t p = 0; p < rooms_.size(); p++) {
      std::vector<const pickup_rec *> here;
      for (const pickup_rec &k : pickups_)
        if (k.room == p) here.push_back(&k);
      side from = p == 0 ? opposite(exit_side(0)) : entry_side(p);
      // In the order they are met, and one above another from the top: a whole order, so that every
      // library's sort gives the same route.
      std::sort(here.begin(), here.end(), [from](const pickup_rec *x, const pickup_rec *y) {
        if (x->col != y->col) return from == SIDE_LEFT ? x->col < y->col : x->col > y->col;
        return x->row < y->row;
      });
      for (const pickup_rec *k : here) out_.route.push_back({false, true, k->col, k->row, k->col, k->row});
      if (p + 1 == rooms_.size()) break;
      const room_rec &room = rooms_[p];
      const room_rec &next = rooms_[p + 1];
      if (room.out == SIDE_UP && climb < ledges_.size()) {
        const std::vector<std::pair<int, int>> &ledges = ledges_[climb++];
        for (auto it = ledges.rbegin(); it != ledges.rend(); ++it)
          out_.route.push_back(
              {false, false, it->first, it->second - 1, it->first + LEDGE_W - 1, it->second - 1});
      }
      int col = first_footing(p + 1);
      int step = entry_side(p + 1) == SIDE_LEFT ? 1 : -1;
      out_.route.push_back(
          {false, false, std::min(col, col + step), next.stand(), std::max(col, col + step), next.stand()});
    }
    out_.route.push_back({true, false, 0, 0, 0, 0});
  }

  struct pickup_rec {
    size_t room;
    int col, row;
  };

  random_numbers random_;
  const difficulty_rec &rule_;
  generated_level &out_;
  std::vector<room_rec> rooms_;
  std::vector<joint_rec> joints_;
  std::vector<std::pair<size_t, int32_t>> keys_;  // room, key code
  std::vector<pickup_rec> pickups_;
  std::vector<std::vector<std::pair<int, int>>> ledges_;  // each climb's ledges, top first: column, row
  int enemies_ = 0;
  int turrets_ = 0;
};

void put_le32(std::string &out, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; i++) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

const char *difficulty_name(difficulty d) { return DIFFICULTY_NAMES[d]; }

bool difficulty_of(const std::string &name, difficulty &d) {
  for (int i = 0; i < DIFFICULTY_COUNT; i++)
    if (name == DIFFICULTY_NAMES[i]) {
      d = static_cast<difficulty>(i);
      return true;
    }
  return false;
}

void generate_level(uint64_t seed, difficulty d, generated_level &level) {
  // The difficulty and the version vary the numbers, so that each gives its own level of a seed.
  uint64_t mixed = seed ^ (0xD1B54A32D192ED03ull * (static_cast<uint64_t>(d) + 1)) ^
                   (0x8CB92BA72F3D8DD7ull * static_cast<uint64_t>(GENERATOR_VERSION));
  builder(mixed, d, level).build();
}

std::string generated_level_bytes(const generated_level &level) {
  std::string out;
  out.reserve(LEVEL_BYTES);
  for (int32_t code : level.grid) put_le32(out, code);
  for (const enemy_rec &e : level.enemies) {
    const int32_t words[] = {e.x,       e.y,         e.move,      e.x_turn1,   e.x_turn2,   e.y_turn1,
                             e.y_turn2, e.reserved1, e.reserved2, e.reserved3, e.reserved4, e.reserved5,
                             e.alive,   e.kind,      e.dir,       e.reserved6};
    for (int32_t w : words) put_le32(out, w);
  }
  return out;
}

std::string route_text(const std::vector<route_goal> &route) {
  std::string text;
  for (const route_goal &g : route) {
    if (g.exit) {
      text += "exit\n";
      continue;
    }
    text += std::to_string(g.col0) + " " + std::to_string(g.row0) + " " + std::to_string(g.col1) + " " +
            std::to_string(g.row1) + (g.air ? " air\n" : "\n");
  }
  return text;
}
