// The upgrade dialogs' string table: three fixed strings and one block of 36 messages (Msg, in
// Messages.h) for each of 25 languages, the process-wide choice of block (StringTableBase) and
// the routines that read and format the messages. Texts are UTF-8.
//
// Ids: 40997–40999 are the fixed strings; the block of language value v starts at
// 41000 + 50 × (v − 1) and uses its first 36 ids, one per message number. Any other id is empty
// text.
//
// Threads: all functions may be called from any thread. StringTableBase is one atomic value
// shared by the whole process; the upgrade controllers set it when their language is assigned.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "upgrade/lang/Messages.h"
#include "upgrade/lang/TextFormat.h"

namespace telvix {

enum class TnvNuvelleLanguage : std::uint8_t {
  wlAuto = 0,  // choose from the system language
  wlEnglish = 1,
  wlRussian = 2,
  wlGerman = 3,
  wlFrench = 4,
  wlSpanish = 5,
  wlPortuguese = 6,
  wlPortugueseBrazilian = 7,
  wlItalian = 8,
  wlDutch = 9,
  wlDanish = 10,
  wlSwedish = 11,
  wlFinnish = 12,
  wlEstonian = 13,
  wlUkrainian = 14,
  wlCzech = 15,
  wlHungarian = 16,
  wlRomanian = 17,
  wlCatalan = 18,
  wlBasque = 19,
  wlAfrikaans = 20,
  wlChineseTraditional = 21,
  wlChineseSimplified = 22,
  wlIndonesian = 23,
  wlMalay = 24,
  wlIcelandic = 25,
};

inline constexpr int kLanguageCount = 25;      // wlEnglish … wlIcelandic
inline constexpr int kLanguageBlockSize = 50;  // ids reserved per block; kMessageCount are used

// The fixed strings.
inline constexpr int kAppTitleStandInId = 40997;  // shown instead of a default title
inline constexpr int kDefaultTitleId = 40998;     // the development tool's default title
inline constexpr int kEngravedLabelId = 40999;    // the wizard's engraved label

// The block start of a language: 41000 + 50 × (value − 1). wlAuto and values outside the
// enumeration give the English block, so a caller that forgot to resolve still reads text.
std::uint16_t StringTableBaseFor(TnvNuvelleLanguage language);

// The language for a Windows language id (primary language in the low 10 bits, sub-language
// above): Portuguese and Chinese by sub-language, the others by primary language, English when
// nothing matches.
TnvNuvelleLanguage DetectLanguage(std::uint16_t systemLanguageId);

// `chosen` itself, or for wlAuto (and values outside the enumeration) the detected language.
TnvNuvelleLanguage ResolveLanguage(TnvNuvelleLanguage chosen, std::uint16_t systemLanguageId);

// What assigning a wizard language does to the table: sets StringTableBase for the resolved
// language and returns that language.
TnvNuvelleLanguage SelectLanguage(TnvNuvelleLanguage chosen, std::uint16_t systemLanguageId);

// The process-wide block start; 41000 (English) until first set.
std::uint16_t StringTableBase();
void SetStringTableBase(std::uint16_t base);

// The string with this id; empty for an id the table does not hold. (Not called LoadString:
// windows.h defines that name as a macro.)
std::string LoadTableString(int id);

// Where LoadTableString reads from: the texts compiled in (null, the default) or a reader of the
// platform's — the Windows program reads its string resources, which the build writes from the
// same texts. The reader gets an id and answers UTF-8, empty for an id it does not hold. Set it
// at start-up, before the first upgrade controller exists; it must be callable from any thread.
using TableStringReader = std::string (*)(int id);
void SetTableStringReader(TableStringReader reader);

// The message's text in the selected block: the string with id StringTableBase + its number.
std::string LangString(Msg message);

// LangString(message) formatted with args (see TextFormat.h: placeholders without an argument
// are left as written, never read from nowhere).
template <typename... Args>
std::string FormatLangString(Msg message, const Args&... args) {
  return FormatTextWith(LangString(message), args...);
}

// The Windows language id for a POSIX locale name ("zh_CN.UTF-8" → 0x0804, "pt_BR" → 0x0416,
// "de_DE@euro" → 0x0407). The codeset and modifier are ignored; "-" is accepted in place of
// "_". "C", "POSIX", an empty name and languages without a Windows id give 0x0409 (English).
std::uint16_t LanguageIdFromLocale(std::string_view locale);

// The system language id from the locale variables as the C library ranks them for messages:
// the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty. Each argument is the
// variable's value, or null when it is not set.
std::uint16_t SystemLanguageId(const char* lcAll, const char* lcMessages, const char* lang);

}  // namespace telvix
