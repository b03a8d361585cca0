/*
 * Keeps the process-wide choice of language block and answers string ids, either through a reader
 * the platform installs or from the compiled-in blocks. SelectLanguage resolves a language,
 * detecting it from a Windows id for wlAuto, turns it into a block start and stores it. LangString
 * then adds a message number to that start, and LoadTableString maps the id back to a block and an
 * index.
 */
#include "upgrade/lang/LanguageTables.h"

#include <atomic>

#include "upgrade/lang/LanguageTexts.h"

namespace telvix {
namespace {

// Language value 1's block starts here; below it only the three fixed ids hold text.
constexpr int kFirstBlockId = 41000;

// The development tool names a new project's application "Project1"; a program that never set
// its own title would show that in the question dialog, so the dialog shows a stand-in instead.
constexpr std::string_view kAppTitleStandIn = "<AppTitle>";
constexpr std::string_view kDefaultTitle = "Project1";
constexpr std::string_view kEngravedLabel = "Nuvelle";

// Starts at the English block, so LangString reads English even before any SelectLanguage.
std::atomic<std::uint16_t> g_stringTableBase{kFirstBlockId};
// The release store in SetTableStringReader pairs with the acquire load in LoadTableString, so a
// reader stored on one thread is seen on others together with everything written before it.
std::atomic<TableStringReader> g_tableStringReader{nullptr};

bool IsLanguage(TnvNuvelleLanguage language) {
  const int value = static_cast<int>(language);
  return value >= 1 && value <= kLanguageCount;
}

// Windows primary language ids of wlEnglish … wlIcelandic, in value order. Portuguese and
// Chinese appear twice; DetectLanguage settles those two by sub-language first.
constexpr std::uint16_t kPrimaryLanguageIds[kLanguageCount] = {
    0x09, 0x19, 0x07, 0x0C, 0x0A, 0x16, 0x16, 0x10, 0x13, 0x06, 0x1D, 0x0B, 0x25,
    0x22, 0x05, 0x0E, 0x18, 0x03, 0x2D, 0x36, 0x04, 0x04, 0x21, 0x3E, 0x0F,
};

// Splits the 25 values over the two arrays: 1–12 index kEnglishToFinnish at value − 1, and 13–25
// index kEstonianToIcelandic at value − 13 (value 13 gives index 0). Any other value has no block.
const lang_texts::Block* BlockOf(int value) {
  if (value >= 1 && value <= 12) {
    return &lang_texts::kEnglishToFinnish[static_cast<std::size_t>(value - 1)];
  }
  if (value >= 13 && value <= kLanguageCount) {
    return &lang_texts::kEstonianToIcelandic[static_cast<std::size_t>(value - 13)];
  }
  return nullptr;
}

}  // namespace

std::uint16_t StringTableBaseFor(TnvNuvelleLanguage language) {
  const int value = IsLanguage(language) ? static_cast<int>(language) : 1;
  // Example: wlSpanish (5) gives 41000 + 50 × 4 = 41200.
  return static_cast<std::uint16_t>(kFirstBlockId + kLanguageBlockSize * (value - 1));
}

TnvNuvelleLanguage DetectLanguage(std::uint16_t systemLanguageId) {
  // Example: 0x0416 gives primary 0x16 and sub 1, so wlPortugueseBrazilian; 0x0804 gives primary
  // 0x04 and sub 2, so wlChineseSimplified.
  const unsigned primary = systemLanguageId & 0x3FFu;
  const unsigned sub = static_cast<unsigned>(systemLanguageId) >> 10;
  if (primary == 0x16) {
    return sub == 1 ? TnvNuvelleLanguage::wlPortugueseBrazilian : TnvNuvelleLanguage::wlPortuguese;
  }
  if (primary == 0x04) {
    return sub == 2 ? TnvNuvelleLanguage::wlChineseSimplified
                    : TnvNuvelleLanguage::wlChineseTraditional;
  }
  // Index i stands for value i + 1. The table's Portuguese and Chinese entries are never reached
  // here, because those primaries were answered above.
  for (int i = 0; i < kLanguageCount; ++i) {
    if (kPrimaryLanguageIds[i] == primary) return static_cast<TnvNuvelleLanguage>(i + 1);
  }
  return TnvNuvelleLanguage::wlEnglish;
}

TnvNuvelleLanguage ResolveLanguage(TnvNuvelleLanguage chosen, std::uint16_t systemLanguageId) {
  return IsLanguage(chosen) ? chosen : DetectLanguage(systemLanguageId);
}

TnvNuvelleLanguage SelectLanguage(TnvNuvelleLanguage chosen, std::uint16_t systemLanguageId) {
  const TnvNuvelleLanguage resolved = ResolveLanguage(chosen, systemLanguageId);
  SetStringTableBase(StringTableBaseFor(resolved));
  return resolved;
}

std::uint16_t StringTableBase() { return g_stringTableBase.load(std::memory_order_relaxed); }

void SetStringTableBase(std::uint16_t base) {
  g_stringTableBase.store(base, std::memory_order_relaxed);
}

void SetTableStringReader(TableStringReader reader) {
  g_tableStringReader.store(reader, std::memory_order_release);
}

std::string LoadTableString(int id) {
  if (const TableStringReader reader = g_tableStringReader.load(std::memory_order_acquire)) {
    return reader(id);
  }
  switch (id) {
    case kAppTitleStandInId:
      return std::string(kAppTitleStandIn);
    case kDefaultTitleId:
      return std::string(kDefaultTitle);
    case kEngravedLabelId:
      return std::string(kEngravedLabel);
    default:
      break;
  }
  // Example: id 41203 gives offset 203, block value 5 and index 3. Ids 41236–41249 land on indexes
  // 36–49 and come back empty, as do ids past the last block, where BlockOf gives null.
  if (id < kFirstBlockId) return {};
  const int offset = id - kFirstBlockId;
  const lang_texts::Block* block = BlockOf(offset / kLanguageBlockSize + 1);
  const int index = offset % kLanguageBlockSize;
  if (block == nullptr || index >= kMessageCount) return {};
  return std::string((*block)[static_cast<std::size_t>(index)]);
}

std::string LangString(Msg message) {
  // Widened first: a value outside the enumeration must not overflow into a valid id.
  const std::int64_t id = std::int64_t{StringTableBase()} + static_cast<int>(message);
  // Only 0–0xFFFF, the range a 16-bit table id can hold, is looked up; anything outside it is
  // empty text rather than a wrapped id.
  return id >= 0 && id <= 0xFFFF ? LoadTableString(static_cast<int>(id)) : std::string();
}

}  // namespace telvix
