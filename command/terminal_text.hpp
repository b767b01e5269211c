// SPDX-License-Identifier: Apache-2.0
// What the command prints on its error stream, a terminal most often, made harmless: the
// text of a report and a file name are the user's bytes, and a control among them would
// be obeyed, not shown. ESC or U+009B (CSI) begins a sequence that moves the cursor or
// recolours the screen, U+009D (OSC) one that retitles the window, CR sends the cursor
// back to overwrite the report itself, BS rubs it out, BEL rings. So every byte below 0x20
// but the tab, DEL, and U+0080 to U+009F in UTF-8 are written as escapes, "\x1b" and
// "\u009b"; every other byte, valid UTF-8 or not, is written as it is.
#pragma once

#include <string>
#include <string_view>

namespace sylvert::command {

std::string shown_on_terminal(std::string_view bytes);

} // namespace sylvert::command
