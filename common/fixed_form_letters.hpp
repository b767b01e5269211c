// SPDX-License-Identifier: Apache-2.0
#pragma once
// Letter code that only the Extended Wylie reading writes, for both stages: the
// normaliser writes it, the converter reads it.

namespace sylvert::common {

// The fixed-form ra U+0F6A at the head of a stack, Extended Wylie's "R" before "+"
// ("R+na", ཪྣ). The converter checks the syllable as it would with the ordinary ra in its
// place ("r+na") and writes that ra in its fixed form; a control byte, since no romanised
// text spells one.
inline constexpr char fixed_form_ra = '\x12';

} // namespace sylvert::common
