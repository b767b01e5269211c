// SPDX-License-Identifier: Apache-2.0
#pragma once
// The legal consonant clusters: every group of letters that may stand in front of a vowel
// or a stack mark, with the place of each letter in the syllable's structure.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sylvert::converter {

// The five slots of a consonant group; a blank slot holds a space.
struct slot_form {
  char prefix;
  char superscript;
  char root;
  char subscript;
  char second_subscript;
  friend constexpr bool operator==(const slot_form&, const slot_form&) = default;
};

// All 367 legal spellings, grouped by root letter in alphabet order (the kssa group stands
// between ssa and sa). Within a group the order is the traditional one.
inline constexpr std::array<std::string_view, 367> cluster_spellings = {
    // k 0-23
    "k", "ky", "kr", "kl", "kw", "dk", "dky", "dkr", "bk", "bky", "bkr", "bkl", "'k", "rk", "rky",
    "lk", "sk", "sky", "skr", "brk", "brky", "bsk", "bsky", "bskr",
    // K 24-35
    "K", "Ky", "Kr", "Kw", "mK", "mKy", "mKr", "'K", "'Ky", "'Kr", "rK", "rKw",
    // g 36-66
    "g", "gy", "gr", "grw", "gl", "gw", "dg", "dgy", "dgr", "bg", "bgy", "bgr", "mg", "mgy", "mgr",
    "'g", "'gy", "'gr", "rg", "rgy", "rgr", "rgw", "lg", "sg", "sgy", "sgr", "brg", "brgy", "bsg",
    "bsgy", "bsgr",
    // G 67-72
    "G", "Gy", "Gr", "Gw", "rG", "rGy",
    // R 73-83
    "R", "Ry", "Rr", "Rw", "dR", "mR", "rR", "lR", "sR", "brR", "bsR",
    // c 84-90
    "c", "cy", "cr", "cw", "gc", "bc", "lc",
    // C 91-96
    "C", "Cy", "Cr", "Cw", "mC", "'C",
    // j 97-106
    "j", "jy", "jr", "jw", "bj", "mj", "'j", "rj", "lj", "brj",
    // N 107-116
    "N", "Ny", "Nr", "Nw", "gN", "mN", "rN", "sN", "brN", "bsN",
    // V 117-123
    "V", "Vy", "Vr", "Vrw", "Vw", "rV", "rVy",
    // W 124-128
    "W", "Wy", "Wr", "Ww", "rW",
    // X 129-133
    "X", "Xy", "Xr", "Xw", "rX",
    // Y 134-139
    "Y", "Yy", "Yr", "Yw", "rY", "rYy",
    // L 140-145
    "L", "Ly", "Lr", "Lw", "rL", "rLy",
    // t 146-161
    "t", "ty", "tr", "trw", "tw", "gt", "bt", "rt", "rty", "rtr", "rtw", "lt", "st", "brt", "blt",
    "bst",
    // T 162-169
    "T", "Ty", "Tr", "Tw", "mT", "'T", "rT", "rTy",
    // d 170-186
    "d", "dy", "dr", "drw", "dw", "gd", "bd", "md", "'d", "'dr", "rd", "rdr", "ld", "sd", "brd",
    "bld", "bsd",
    // D 187-194
    "D", "Dy", "Dr", "Dw", "rD", "rDy", "rDr", "rDw",
    // n 195-207
    "n", "ny", "nyw", "nr", "nw", "gn", "bn", "mn", "rn", "sn", "snr", "brn", "bsn",
    // p 208-220
    "p", "py", "pr", "pw", "dp", "dpy", "dpr", "rp", "rpy", "lp", "sp", "spy", "spr",
    // P 221-230
    "P", "Py", "Pyw", "Pr", "Pw", "'P", "'Py", "'Pr", "rP", "rPy",
    // b 231-248
    "b", "by", "br", "bl", "bw", "db", "dby", "dbr", "'b", "'by", "'br", "rb", "rby", "rbw", "lb",
    "sb", "sby", "sbr",
    // B 249-253
    "B", "By", "Br", "Bw", "rB",
    // m 254-264
    "m", "my", "mr", "mw", "dm", "dmy", "rm", "rmy", "sm", "smy", "smr",
    // q 265-276
    "q", "qy", "qr", "qw", "gq", "bq", "rq", "rqy", "rqw", "sq", "brq", "bsq",
    // Q 277-283
    "Q", "Qy", "Qr", "Qw", "mQ", "'Q", "rQ",
    // x 284-293
    "x", "xy", "xr", "xw", "bx", "mx", "'x", "rx", "rxy", "brx",
    // J 294-298
    "J", "Jy", "Jr", "Jw", "rJ",
    // w 299-302
    "w", "wy", "wr", "ww",
    // Z 303-306
    "Z", "Zw", "gZ", "bZ",
    // z 307-312
    "z", "zl", "zw", "gz", "bz", "bzl",
    // ' 313
    "'",
    // y 314-319
    "y", "yy", "yr", "yw", "ryy", "g.y",
    // r 320-325
    "r", "ry", "rr", "rl", "rw", "brl",
    // l 326-329
    "l", "ly", "lr", "lw",
    // f 330-339
    "f", "fy", "fr", "fl", "fw", "gf", "bf", "rf", "rfy", "rfw",
    // S 340-345
    "S", "Sy", "Sr", "Sw", "rS", "rSy",
    // F 346-349
    "F", "Fy", "Fr", "Fw",
    // s 350-359
    "s", "sy", "sr", "sl", "sw", "gs", "bs", "bsr", "bsl", "rs",
    // h 360-366
    "h", "hy", "hr", "hw", "rh", "rhr", "lh"};

// The slot rule. The root is the leftmost letter after which only a subscript tail is
// left: nothing, one of y r l w, or one of those followed by the second subscript w. The
// letters after the root are the subscripts; two letters before it are prefix and
// superscript, and a single one is the superscript if it is r, l or s, else the prefix.
// So bsgr is prefix b, superscript s, root g, subscript r; and brl, where "rl" is no tail,
// is prefix b, root r, subscript l.
//
// g.y alone is given outright: the prefix g, a "." in the superscript slot and the root y.
// The "." keeps it apart from gy (root g, subscript y) and writes nothing.
constexpr slot_form derive_slot_form(std::string_view spelling) {
  if (spelling == "g.y")
    return {'g', '.', 'y', ' ', ' '};
  constexpr std::string_view subscripts = "yrlw";
  auto is_tail = [&](std::string_view tail) {
    return tail.empty() || (tail.size() == 1 && subscripts.find(tail[0]) != tail.npos) ||
           (tail.size() == 2 && subscripts.find(tail[0]) != tail.npos && tail[1] == 'w');
  };
  std::size_t root = 0;
  while (!is_tail(spelling.substr(root + 1)))
    ++root;
  slot_form form{' ', ' ', spelling[root], ' ', ' '};
  const std::string_view tail = spelling.substr(root + 1);
  if (!tail.empty())
    form.subscript = tail[0];
  if (tail.size() == 2)
    form.second_subscript = tail[1];
  if (root == 2) {
    form.prefix = spelling[0];
    form.superscript = spelling[1];
  } else if (root == 1) {
    (std::string_view("rls").find(spelling[0]) != std::string_view::npos ? form.superscript
                                                                         : form.prefix) =
        spelling[0];
  }
  return form;
}

inline constexpr std::array<slot_form, cluster_spellings.size()> cluster_slot_forms = [] {
  std::array<slot_form, cluster_spellings.size()> forms{};
  for (std::size_t i = 0; i < forms.size(); ++i)
    forms[i] = derive_slot_form(cluster_spellings[i]);
  return forms;
}();

// The row whose spelling equals group byte for byte, or no_cluster when no row does (the
// syllable then has a bad prefix cluster).
inline constexpr std::size_t no_cluster = cluster_spellings.size();
std::size_t find_cluster(std::string_view group) noexcept;

} // namespace sylvert::converter
