// PNG writing: chunks with their CRC, and a zlib stream made with fixed-code deflate and a greedy
// LZ77 search, which is plenty for frames made of tiles.
#include "png.h"

#include <array>
#include <cstdio>

namespace {

// Deflate can express lengths from 3 to 258 and distances up to 32768, so the search must stay
// inside these limits for put_match to find a code.
constexpr int MIN_MATCH = 3;
constexpr int MAX_MATCH = 258;
constexpr int WINDOW = 32768;
constexpr int HASH_BITS = 15;
// Bounds the work at each position: long runs of equal pixels would otherwise put thousands of
// candidates on one chain.
constexpr int CHAIN_LIMIT = 64;
constexpr int END_OF_BLOCK = 256;
constexpr uint32_t ADLER_MOD = 65521;
constexpr uint8_t PNG_SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr uint8_t COLOUR_TYPE_PALETTE = 3;
constexpr uint8_t BIT_DEPTH = 8;
constexpr uint8_t FILTER_NONE = 0;
constexpr uint8_t OPAQUE_ALPHA = 255;

// Entry i belongs to symbol 257 + i: the shortest length it covers here, and below it the count of
// extra bits that are added to that length.
constexpr int LENGTH_BASE[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                               31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int LENGTH_EXTRA[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int DIST_BASE[] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                             33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                             1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int DIST_EXTRA[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                              6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Packs bits into bytes from the low end up and appends each full byte to the caller's vector,
// which must outlive the writer.
class bit_writer {
 public:
  explicit bit_writer(std::vector<uint8_t> &out) : out_(out) {}
  // Plain values go least significant bit first.
  void bits(uint32_t value, int count) {
    for (int i = 0; i < count; i++) push((value >> i) & 1);
  }
  // Huffman codes go most significant bit first.
  void code(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; i--) push((value >> i) & 1);
  }
  // Pads a part-filled byte with zero bits; on a byte boundary it appends nothing.
  void flush() {
    if (fill_ > 0) out_.push_back(acc_);
    acc_ = 0;
    fill_ = 0;
  }

 private:
  void push(uint32_t bit) {
    acc_ |= static_cast<uint8_t>(bit << fill_);
    if (++fill_ == 8) flush();
  }
  std::vector<uint8_t> &out_;
  uint8_t acc_ = 0;
  int fill_ = 0;
};

// The fixed literal/length code of deflate.
void put_symbol(bit_writer &w, int symbol) {
  if (symbol < 144)
    w.code(0x30 + symbol, 8);
  else if (symbol < 256)
    w.code(0x190 + symbol - 144, 9);
  else if (symbol < 280)
    w.code(symbol - 256, 7);
  else
    w.code(0xc0 + symbol - 280, 8);
}

// Length 20 at distance 100 takes l = 12 (base 19), so symbol 269 and the value 1 in 2 extra bits,
// then d = 13 (base 97) and the value 3 in 5 extra bits.
void put_match(bit_writer &w, int length, int distance) {
  int l = 28;
  while (LENGTH_BASE[l] > length) l--;
  put_symbol(w, 257 + l);
  w.bits(length - LENGTH_BASE[l], LENGTH_EXTRA[l]);
  int d = 29;
  while (DIST_BASE[d] > distance) d--;
  w.code(d, 5);
  w.bits(distance - DIST_BASE[d], DIST_EXTRA[d]);
}

// Reads three bytes, so the caller must make sure that at + 2 is inside the input. Two different
// triples may share a hash; the search compares the bytes themselves.
uint32_t hash3(const std::vector<uint8_t> &in, size_t at) {
  uint32_t h = (in[at] << 16) | (in[at + 1] << 8) | in[at + 2];
  return (h * 2654435761u) >> (32 - HASH_BITS);
}

std::vector<uint8_t> zlib_stream(const std::vector<uint8_t> &in) {
  std::vector<uint8_t> out = {0x78, 0x01};
  bit_writer w(out);
  w.bits(1, 1);  // the only block is the last
  w.bits(1, 2);  // fixed codes
  // head holds the newest position for each hash and prev links each position to the one before it
  // with the same hash; -1 ends a chain.
  std::vector<int> head(1 << HASH_BITS, -1), prev(in.size(), -1);
  size_t at = 0;
  auto insert = [&](size_t pos) {
    if (pos + MIN_MATCH > in.size()) return;
    uint32_t h = hash3(in, pos);
    prev[pos] = head[h];
    head[h] = static_cast<int>(pos);
  };
  while (at < in.size()) {
    int best_len = 0, best_dist = 0;
    if (at + MIN_MATCH <= in.size()) {
      int candidate = head[hash3(in, at)];
      for (int tries = 0; candidate >= 0 && tries < CHAIN_LIMIT; tries++, candidate = prev[candidate]) {
        int dist = static_cast<int>(at) - candidate;
        // Chains run from newest to oldest, so everything after this candidate is further away
        // still.
        if (dist > WINDOW) break;
        // The match may run on past at into the bytes it is producing: ten equal bytes become one
        // literal and a match of length 9 at distance 1.
        int len = 0;
        while (len < MAX_MATCH && at + len < in.size() && in[candidate + len] == in[at + len]) len++;
        // Strictly longer, so that of equal matches the nearest stays, which never needs more
        // extra bits.
        if (len > best_len) {
          best_len = len;
          best_dist = dist;
        }
      }
    }
    if (best_len >= MIN_MATCH) {
      put_match(w, best_len, best_dist);
      // Positions inside the match are entered too, so that later matches can start there.
      for (int i = 0; i < best_len; i++) insert(at + i);
      at += best_len;
    } else {
      put_symbol(w, in[at]);
      insert(at);
      at++;
    }
  }
  put_symbol(w, END_OF_BLOCK);
  // The checksum starts on a byte boundary, so the last bits must be out before it is appended.
  w.flush();
  // Adler-32 runs over the uncompressed input, and its four bytes go highest first.
  uint32_t a = 1, b = 0;
  for (uint8_t byte : in) {
    a = (a + byte) % ADLER_MOD;
    b = (b + a) % ADLER_MOD;
  }
  uint32_t adler = (b << 16) | a;
  for (int i = 3; i >= 0; i--) out.push_back(static_cast<uint8_t>(adler >> (8 * i)));
  return out;
}

// Takes and returns the raw register: put_chunk starts it at all ones and inverts the result.
uint32_t crc32(const uint8_t *data, size_t size, uint32_t crc) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; n++) {
      uint32_t c = n;
      for (int k = 0; k < 8; k++) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  for (size_t i = 0; i < size; i++) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
  return crc;
}

void put_be32(std::vector<uint8_t> &out, uint32_t v) {
  for (int i = 3; i >= 0; i--) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void put_chunk(std::vector<uint8_t> &out, const char *type, const std::vector<uint8_t> &body) {
  put_be32(out, static_cast<uint32_t>(body.size()));
  // The CRC covers the type and the body but not the length, so it starts here.
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  uint32_t crc = crc32(out.data() + start, out.size() - start, 0xffffffffu) ^ 0xffffffffu;
  put_be32(out, crc);
}

}  // namespace

// pixels holds one palette index a pixel, row after row without padding, and must have at least
// width * height entries.
bool write_png(const std::string &path, int width, int height, const std::vector<uint8_t> &pixels,
               const std::vector<rgb_colour> &palette, int transparent) {
  std::vector<uint8_t> file(std::begin(PNG_SIGNATURE), std::end(PNG_SIGNATURE));
  std::vector<uint8_t> header;
  put_be32(header, static_cast<uint32_t>(width));
  put_be32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {BIT_DEPTH, COLOUR_TYPE_PALETTE, 0, 0, 0});
  put_chunk(file, "IHDR", header);
  std::vector<uint8_t> colours;
  for (const rgb_colour &c : palette) colours.insert(colours.end(), {c.r, c.g, c.b});
  put_chunk(file, "PLTE", colours);
  if (transparent != NO_TRANSPARENT) {
    // One alpha a palette entry, up to the see-through one.
    std::vector<uint8_t> alpha(static_cast<size_t>(transparent) + 1, OPAQUE_ALPHA);
    // With transparent = 2 the chunk holds 255, 255, 0; palette entries beyond its end count as
    // opaque.
    alpha[transparent] = 0;
    put_chunk(file, "tRNS", alpha);
  }
  std::vector<uint8_t> rows;
  // Each row is one byte longer than its pixels, for the filter type in front.
  rows.reserve(static_cast<size_t>(height) * (width + 1));
  for (int y = 0; y < height; y++) {
    rows.push_back(FILTER_NONE);
    rows.insert(rows.end(), pixels.begin() + static_cast<size_t>(y) * width,
                pixels.begin() + static_cast<size_t>(y + 1) * width);
  }
  put_chunk(file, "IDAT", zlib_stream(rows));
  put_chunk(file, "IEND", {});
  FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
  // fclose comes first so that the file is closed even after a short write, and its own failure to
  // flush counts as well.
  return std::fclose(f) == 0 && ok;
}
