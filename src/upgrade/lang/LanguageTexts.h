// The texts of the language blocks, in language value order; internal to the string table.
//
// A block holds one text per message, in message number order (what each is for: Messages.h).
// "\r" and "\n" break lines; a button text has one "&" before its accelerator key.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "upgrade/lang/LanguageTables.h"

namespace telvix::lang_texts {

using Block = std::array<std::string_view, kMessageCount>;

// wlEnglish … wlFinnish (values 1–12).
extern const std::array<Block, 12> kEnglishToFinnish;
// wlEstonian … wlIcelandic (values 13–25).
extern const std::array<Block, 13> kEstonianToIcelandic;

// Where a run of blocks (the first of language value firstLanguage) first lacks a text, as
// language value × 100 + message number; 0 when every block holds every text. Each run is checked
// where it is defined, so a block written with a text too few fails to compile: its initialiser
// leaves the last entries empty (too many texts is an error of its own). A text left out in the
// middle shifts the rest, so the number shows the block and where it ran short, usually its last
// message. A missing comma, which joins two texts, is caught the same way; an empty text counts
// as missing too.
template <std::size_t Blocks>
constexpr int FirstMissingText(const std::array<Block, Blocks>& blocks, int firstLanguage) {
  for (std::size_t b = 0; b < Blocks; ++b) {
    for (std::size_t m = 0; m < blocks[b].size(); ++m) {
      if (blocks[b][m].empty()) {
        return (firstLanguage + static_cast<int>(b)) * 100 + static_cast<int>(m);
      }
    }
  }
  return 0;
}

}  // namespace telvix::lang_texts
