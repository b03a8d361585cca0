// The system language id on systems that name their language by a POSIX locale: the locale's
// language and territory mapped to the Windows language id the language selection expects
// (primary language in the low 10 bits, sub-language above them).
#include <array>
#include <string>

#include "upgrade/lang/LanguageTables.h"

namespace telvix {
namespace {

constexpr std::uint16_t kEnglishUnitedStates = 0x0409;

constexpr std::uint16_t MakeLanguageId(unsigned primary, unsigned sub) {
  return static_cast<std::uint16_t>((sub << 10) | primary);
}

struct LanguageEntry {
  std::string_view code;  // ISO 639 code as locale names spell it
  std::uint16_t primary;
  std::uint16_t sub;  // the sub-language when the territory is not listed below
};

// Every language of the table plus the common ones the table lacks, so that those report their
// own id (and fall back to English in the selection) rather than pass for something else.
// Without a territory Chinese is taken as Chinese (PRC) and Portuguese as Portugal's.
constexpr std::array<LanguageEntry, 67> kLanguages = {{
    {"ar", 0x01, 1}, {"bg", 0x02, 1}, {"ca", 0x03, 1}, {"zh", 0x04, 2}, {"cs", 0x05, 1},
    {"da", 0x06, 1}, {"de", 0x07, 1}, {"el", 0x08, 1}, {"en", 0x09, 1}, {"es", 0x0A, 3},
    {"fi", 0x0B, 1}, {"fr", 0x0C, 1}, {"he", 0x0D, 1}, {"hu", 0x0E, 1}, {"is", 0x0F, 1},
    {"it", 0x10, 1}, {"ja", 0x11, 1}, {"ko", 0x12, 1}, {"nl", 0x13, 1}, {"nb", 0x14, 1},
    {"no", 0x14, 1}, {"nn", 0x14, 2}, {"pl", 0x15, 1}, {"pt", 0x16, 2}, {"rm", 0x17, 1},
    {"ro", 0x18, 1}, {"ru", 0x19, 1}, {"hr", 0x1A, 1}, {"sr", 0x1A, 3}, {"bs", 0x1A, 5},
    {"sk", 0x1B, 1}, {"sq", 0x1C, 1}, {"sv", 0x1D, 1}, {"th", 0x1E, 1}, {"tr", 0x1F, 1},
    {"ur", 0x20, 1}, {"id", 0x21, 1}, {"uk", 0x22, 1}, {"be", 0x23, 1}, {"sl", 0x24, 1},
    {"et", 0x25, 1}, {"lv", 0x26, 1}, {"lt", 0x27, 1}, {"fa", 0x29, 1}, {"vi", 0x2A, 1},
    {"hy", 0x2B, 1}, {"az", 0x2C, 1}, {"eu", 0x2D, 1}, {"mk", 0x2F, 1}, {"af", 0x36, 1},
    {"ka", 0x37, 1}, {"fo", 0x38, 1}, {"hi", 0x39, 1}, {"mt", 0x3A, 1}, {"ga", 0x3C, 2},
    {"ms", 0x3E, 1}, {"kk", 0x3F, 1}, {"sw", 0x41, 1}, {"uz", 0x43, 1}, {"bn", 0x45, 1},
    {"ta", 0x49, 1}, {"te", 0x4A, 1}, {"mr", 0x4E, 1}, {"mn", 0x50, 1}, {"cy", 0x52, 1},
    {"gl", 0x56, 1}, {"tt", 0x44, 1},
}};

struct TerritoryEntry {
  std::string_view code;       // language
  std::string_view territory;  // ISO 3166 code, upper case
  std::uint16_t sub;
};

// Territories whose sub-language differs from the language's default. Chinese and Portuguese
// decide the block; the rest keep the reported id true to the system.
constexpr std::array<TerritoryEntry, 27> kTerritories = {{
    {"zh", "TW", 1}, {"zh", "CN", 2}, {"zh", "HK", 3}, {"zh", "SG", 4}, {"zh", "MO", 5},
    {"pt", "BR", 1}, {"pt", "PT", 2}, {"en", "US", 1}, {"en", "GB", 2}, {"en", "AU", 3},
    {"en", "CA", 4}, {"en", "NZ", 5}, {"en", "IE", 6}, {"en", "ZA", 7}, {"de", "CH", 2},
    {"de", "AT", 3}, {"de", "LU", 4}, {"fr", "BE", 2}, {"fr", "CA", 3}, {"fr", "CH", 4},
    {"fr", "LU", 5}, {"es", "MX", 2}, {"nl", "BE", 2}, {"it", "CH", 2}, {"sv", "FI", 2},
    {"ms", "BN", 2}, {"ro", "MD", 2},
}};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Transformed(std::string_view text, char (*convert)(char)) {
  std::string out(text);
  for (char& c : out) c = convert(c);
  return out;
}

}  // namespace

std::uint16_t LanguageIdFromLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  locale = locale.substr(0, locale.find_first_of(".@"));
  const std::size_t separator = locale.find_first_of("_-");
  const std::string language = Transformed(locale.substr(0, separator), Lower);
  const std::string territory = separator == std::string_view::npos
                                    ? std::string()
                                    : Transformed(locale.substr(separator + 1), Upper);
  for (const LanguageEntry& entry : kLanguages) {
    if (entry.code != language) continue;
    unsigned sub = entry.sub;
    for (const TerritoryEntry& t : kTerritories) {
      if (t.code == language && t.territory == territory) sub = t.sub;
    }
    return MakeLanguageId(entry.primary, sub);
  }
  // "C", "POSIX", no locale at all, or a language Windows has no id for.
  return kEnglishUnitedStates;
}

std::uint16_t SystemLanguageId(const char* lcAll, const char* lcMessages, const char* lang) {
  for (const char* value : {lcAll, lcMessages, lang}) {
    if (value != nullptr && *value != '\0') return LanguageIdFromLocale(value);
  }
  return kEnglishUnitedStates;
}

}  // namespace telvix
