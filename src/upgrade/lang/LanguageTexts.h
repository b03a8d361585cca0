// The texts of the language blocks, in language value order; internal to the string table.
//
// A block holds one text per message, in message number order (what each is for: Messages.h).
// "\r" and "\n" break lines; a button text has one "&" before its accelerator key.
#pragma once

#include <array>
#include <string_view>

#include "upgrade/lang/LanguageTables.h"

namespace telvix::lang_texts {

using Block = std::array<std::string_view, kMessageCount>;

// wlEnglish … wlFinnish (values 1–12).
extern const std::array<Block, 12> kEnglishToFinnish;
// wlEstonian … wlIcelandic (values 13–25).
extern const std::array<Block, 13> kEstonianToIcelandic;

}  // namespace telvix::lang_texts
