/*
 * Checks the built-in string tables and the code that picks a block of them and formats their
 * texts. A text's id is the block start of a language plus the message number. Text() reads ids
 * that way, and the tests check every language against English for placeholders and button
 * accelerator keys, and fixed ids against known texts. Further tests trace the block start from a
 * chosen language, a Windows language id or a locale name, and check how FormatTextWith fills
 * placeholders when arguments are missing, surplus or of another type. SetStringTableBase and
 * SelectLanguage change a process-wide block start, so tests that call them use the StringTable
 * fixture to restore it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "upgrade/lang/LanguageTables.h"

namespace {

using telvix::Msg;
using telvix::TnvNuvelleLanguage;
using L = TnvNuvelleLanguage;

// For example, English starts at 41000, so message 8 is read from id 41008.
std::string Text(L language, Msg message) {
  return telvix::LoadTableString(telvix::StringTableBaseFor(language) + static_cast<int>(message));
}

// The format placeholders of a text, in order ("%.1f", "%d" …); "%%" is not one.
std::vector<std::string> Placeholders(const std::string& text) {
  std::vector<std::string> found;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    std::size_t end = i + 1;
    while (end < text.size() && std::string("-0123456789.").find(text[end]) != std::string::npos) {
      ++end;
    }
    // A '%' right after the optional part marks a literal percent sign and is not counted, so
    // "100%%" yields nothing.
    if (end < text.size() && text[end] == '%') {
      i = end;
      continue;
    }
    // end + 1 takes in the conversion character; at the end of the text substr stops short, so a
    // trailing "%" is recorded alone.
    found.push_back(text.substr(i, end + 1 - i));
    i = end;
  }
  return found;
}

// The accelerator keys of a text: what follows each "&", as one UTF-8 character, ASCII letters
// in upper case.
std::vector<std::string> Accelerators(const std::string& text) {
  std::vector<std::string> keys;
  // Every '&' starts one key, so the count of keys is the count of '&' signs.
  for (std::size_t i = text.find('&'); i != std::string::npos; i = text.find('&', i + 1)) {
    std::size_t end = i + 2;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) ++end;
    std::string key = text.substr(i + 1, end - i - 1);
    // Upper-casing ASCII letters makes "&n" and "&N" the same key; for example "[&Y]是" yields "Y".
    if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') key[0] = static_cast<char>(key[0] - 32);
    keys.push_back(key);
  }
  return keys;
}

std::vector<L> AllLanguages() {
  std::vector<L> all;
  // Language values are taken from 1 upward, so the value 0 is never tried.
  for (int value = 1; value <= telvix::kLanguageCount; ++value) {
    all.push_back(static_cast<L>(value));
  }
  return all;
}

std::vector<Msg> AllMessages() {
  std::vector<Msg> all;
  all.reserve(telvix::kMessageCount);
  // Every number from 0 to kMessageCount - 1 is cast to Msg, so each message id is read in every
  // language.
  for (int number = 0; number < telvix::kMessageCount; ++number) {
    all.push_back(static_cast<Msg>(number));
  }
  return all;
}

// Tests that change the process-wide block start put it back.
class StringTable : public ::testing::Test {
 protected:
  // Restores the block start captured when the fixture was built, before the test body ran.
  void TearDown() override { telvix::SetStringTableBase(saved_); }

 private:
  std::uint16_t saved_ = telvix::StringTableBase();
};

// If a translation differs from English in its placeholders, the arguments that code passes for
// the English text would be taken in the wrong order or not at all.
TEST(LanguageBlocks, EveryTextHasTheEnglishPlaceholdersInTheSameOrder) {
  for (L language : AllLanguages()) {
    for (Msg message : AllMessages()) {
      const std::string text = Text(language, message);
      SCOPED_TRACE(testing::Message() << "language " << static_cast<int>(language) << ", message "
                                      << static_cast<int>(message) << ": " << text);
      EXPECT_FALSE(text.empty());
      EXPECT_EQ(Placeholders(text), Placeholders(Text(L::wlEnglish, message)));
    }
  }
}

// A blank line is written as "\r\r"; the checks below allow exactly that pair and no other line
// break of either kind.
TEST(LanguageBlocks, RefusedInstallMessagesHaveOneBlankLineAndNoOtherBreak) {
  // Unsigned information, a download unlike the signed file, an older version, a full disk, a
  // helper that could not be written or started.
  for (L language : AllLanguages()) {
    for (Msg message : {Msg::NotSigned, Msg::DownloadNotAsSigned, Msg::OlderVersionOffered,
                        Msg::DiskFull, Msg::HelperFailed}) {
      const std::string text = Text(language, message);
      SCOPED_TRACE(testing::Message() << "language " << static_cast<int>(language) << ", message "
                                      << static_cast<int>(message) << ": " << text);
      const std::size_t blankLine = text.find("\r\r");
      // ASSERT stops this text's checks when the pair is absent, because the next find would start
      // from npos + 2.
      ASSERT_NE(blankLine, std::string::npos);
      // No '\r' after the pair, and the next line finds none before it, so the pair is the only
      // one.
      EXPECT_EQ(text.find('\r', blankLine + 2), std::string::npos);
      EXPECT_EQ(text.find('\r'), blankLine);
      EXPECT_EQ(text.find('\n'), std::string::npos);
    }
  }
}

// Every message in the YesButton … LaterButton range needs exactly one '&' key, and every other
// message needs none.
TEST(LanguageBlocks, ButtonsHaveOneAcceleratorAndButtonsSharingADialogDifferInIt) {
  // The buttons are the messages YesButton … LaterButton.
  constexpr Msg kFirstButton = Msg::YesButton;
  constexpr Msg kLastButton = Msg::LaterButton;
  // Yes and Later (question dialog); OK and Cancel (password dialog, finished wizard); Next and
  // Cancel (wizard while downloading).
  constexpr Msg kPartners[][2] = {{Msg::YesButton, Msg::LaterButton},
                                  {Msg::OkButton, Msg::CancelButton},
                                  {Msg::NextButton, Msg::CancelButton}};
  for (L language : AllLanguages()) {
    SCOPED_TRACE(testing::Message() << "language " << static_cast<int>(language));
    for (Msg message : AllMessages()) {
      const int number = static_cast<int>(message);
      const std::vector<std::string> keys = Accelerators(Text(language, message));
      const bool button = message >= kFirstButton && message <= kLastButton;
      // ASSERT_EQ ends the test, so keys[0] below is read only for a button.
      ASSERT_EQ(keys.size(), button ? 1u : 0u) << "message " << number;
      if (button) {
        // The key is a character of the word, not a blank or punctuation.
        EXPECT_EQ(std::string_view(" &>[]").find(keys[0]), std::string_view::npos) << number;
      }
    }
    // Each pair of buttons shown in one dialog must use different keys, so one key press cannot
    // mean two buttons.
    for (const auto& pair : kPartners) {
      EXPECT_NE(Accelerators(Text(language, pair[0])), Accelerators(Text(language, pair[1])))
          << "messages " << static_cast<int>(pair[0]) << " and " << static_cast<int>(pair[1]);
    }
  }
}

// Reads absolute ids rather than block start plus message, which pins both the fixed strings just
// below the English block and chosen English and Simplified Chinese texts.
TEST(LanguageBlocks, HoldTheGivenEnglishAndChineseTextsAndTheFixedStrings) {
  struct Case {
    int id;
    const char* text;
  };
  for (const Case& c : std::initializer_list<Case>{
           {40997, "<AppTitle>"},
           {40998, "Project1"},
           {40999, "Nuvelle"},
           {41000, "Application update wizard"},
           {41008, "Estimated time left: %d:%.2d:%.2d"},
           {41010,
            "The update of %s has been successfully completed.\r\rPress the OK button to restart "
            "program."},
           {41018, "&Next >"},
           {41022, "Preparing. . ."},
           {41029,
            "Access to remote file \"%s\" is password protected.\n\nPlease enter your username "
            "and password (received after registration) to continue software upgrade."},
           {41030,
            "Connection with remote server lost.\r\rPlease restore connection and try "
            "to\rupgrade this software again later."},
           {41031,
            "The upgrade information is not signed by the publisher of this program.\r\r"
            "Nothing was installed."},
           {41032,
            "The downloaded file %s does not match the one the publisher signed and was deleted."
            "\r\rNothing was installed."},
           {41033,
            "The offered version is older than the one you are using.\r\rNothing was installed."},
           {42050, "软件升级精灵"},
           {42056, "文档大小:%.1f Kb"},
           {42059, "当前正在下载:%d of %d"},
           {42064, "[&Y]是"},
           {42073, "%s已经有新版本推出，\n%s\n您要升级到新版本吗？"},
           {42079,
            "远端的文档\"%s\"被密码保护，\n\n请输入您的帐号及密码[注册用户]来继续进行升级操作。"},
           {42080, "与远端服务器的连接中断，\r\r请重新连接后再进行升级操作。"},
           {42081, "升级信息没有本软件发行者的签名，\r\r没有安装任何文件。"},
           {42082, "下载的文档%s与发行者签名的文档不符，已被删除。\r\r没有安装任何文件。"},
           {42083, "提供的版本比您正在使用的版本旧，\r\r没有安装任何文件。"},
           {42084, "磁盘空间不足，无法保存文档%s。\r\r没有安装任何文件。"},
           {41035, "The upgrade helper could not be written or started.\r\rNothing was installed."},
           {42085, "无法写入或启动升级辅助程序。\r\r没有安装任何文件。"},
           // Outside the table: nothing.
           {40996, ""},
           {41036, ""},
           {41049, ""},
           {42236, ""},
           {42250, ""},
           {0, ""},
           {-1, ""},
       }) {
    // Ids outside the filled part of any block read as an empty string; the cases include 0 and
    // -1, and 41036 to 41049, which lie between the English and Russian blocks.
    EXPECT_EQ(telvix::LoadTableString(c.id), c.text) << c.id;
  }
}

// Known languages map to their own block starts, and both wlAuto and the value 26 fall back to the
// English start 41000.
TEST(LanguageSelection, BlockStartsFollowTheLanguageValue) {
  struct Case {
    L language;
    std::uint16_t base;
  };
  for (const Case& c : std::initializer_list<Case>{
           {L::wlEnglish, 41000},
           {L::wlRussian, 41050},
           {L::wlChineseTraditional, 42000},
           {L::wlChineseSimplified, 42050},
           {L::wlIcelandic, 42200},
           {L::wlAuto, 41000},  // unresolved: English rather than a block of nothing
           {static_cast<L>(26), 41000},
       }) {
    EXPECT_EQ(telvix::StringTableBaseFor(c.language), c.base) << static_cast<int>(c.language);
  }
}

TEST_F(StringTable, SelectingALanguageSetsTheBlockLangStringReads) {
  struct Case {
    L chosen;
    std::uint16_t systemId;
    std::uint16_t base;
  };
  for (const Case& c : std::initializer_list<Case>{
           {L::wlGerman, 0x0804, 41100},  // a chosen language wins over the system's
           {L::wlAuto, 0x0411, 41000},    // Japanese is not in the table
           {L::wlAuto, 0x0416, 41300},    // Brazil
           {L::wlAuto, 0x0816, 41250},    // Portugal
           {L::wlAuto, 0x0404, 42000},    // Taiwan
           {L::wlAuto, 0x0C04, 42000},    // Hong Kong
           {L::wlAuto, 0x0804, 42050},    // PRC
           {L::wlAuto, 0x0407, 41100},
           {L::wlAuto, 0x0C0A, 41200},  // Spanish, modern sort: primary language only
           {L::wlAuto, 0x043E, 42150},
           {L::wlAuto, 0x040F, 42200},
           {L::wlAuto, 0x0000, 41000},
       }) {
    SCOPED_TRACE(testing::Message() << std::hex << "system 0x" << c.systemId);
    // Setting the start to 1 first makes sure each case's expected start comes from SelectLanguage
    // and not from the case before.
    telvix::SetStringTableBase(1);
    const L resolved = telvix::SelectLanguage(c.chosen, c.systemId);
    EXPECT_EQ(telvix::StringTableBase(), c.base);
    // The language that SelectLanguage returns must lead to the same start, and LangString must
    // read the text at that start.
    EXPECT_EQ(telvix::StringTableBaseFor(resolved), c.base);
    EXPECT_EQ(telvix::LangString(Msg::DialogCaption), telvix::LoadTableString(c.base));
  }
}

TEST_F(StringTable, LangStringOutsideTheIdRangeIsEmpty) {
  // 0xFFF0 + 0x20 is 0x10010, which cut to 16 bits would be id 0x10; the empty result shows the id
  // is checked without being cut.
  telvix::SetStringTableBase(0xFFF0);
  // Values outside the enumeration, as a cast or a corrupted value would give.
  EXPECT_EQ(telvix::LangString(static_cast<Msg>(0x20)), "");  // would wrap to id 0x10 in 16 bits
  telvix::SetStringTableBase(41000);
  // The extreme int values must give an empty text, whichever way the sum goes out of range.
  EXPECT_EQ(telvix::LangString(static_cast<Msg>(std::numeric_limits<int>::max())), "");
  EXPECT_EQ(telvix::LangString(static_cast<Msg>(std::numeric_limits<int>::min())), "");
}

TEST(SystemLanguage, LocaleNamesMapToWindowsLanguageIdsAndBlocks) {
  struct Case {
    const char* locale;
    std::uint16_t id;
    std::uint16_t base;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"zh_CN.UTF-8", 0x0804, 42050},
           {"zh_SG.GBK", 0x1004, 42000},  // the selection reads any sub-language but 2 as Taiwan's
           {"zh_TW", 0x0404, 42000},
           {"zh_HK.big5hkscs", 0x0C04, 42000},
           {"zh", 0x0804, 42050},
           {"de_DE@euro", 0x0407, 41100},
           {"de_AT.UTF-8", 0x0C07, 41100},
           {"pt_BR.UTF-8", 0x0416, 41300},
           {"pt_PT", 0x0816, 41250},
           {"pt_AO", 0x0816, 41250},
           {"pt", 0x0816, 41250},
           {"en_GB.UTF-8", 0x0809, 41000},
           {"ja_JP.eucJP", 0x0411, 41000},
           {"ru_RU.KOI8-R", 0x0419, 41050},
           {"EU-es", 0x042D, 41900},  // any case, "-" as separator
           {"is_IS", 0x040F, 42200},
           {"C", 0x0409, 41000},
           {"C.UTF-8", 0x0409, 41000},
           {"POSIX", 0x0409, 41000},
           {"", 0x0409, 41000},
           {"eo", 0x0409, 41000},
       }) {
    // Each locale name is turned into a Windows language id, and that id then picks a block
    // through DetectLanguage; names with no matching language give English, 0x0409.
    const std::uint16_t id = telvix::LanguageIdFromLocale(c.locale);
    EXPECT_EQ(id, c.id) << c.locale;
    EXPECT_EQ(telvix::StringTableBaseFor(telvix::DetectLanguage(id)), c.base) << c.locale;
  }
}

// LC_ALL is read first, then LC_MESSAGES, then LANG; an empty value counts as unset, and with
// nothing set the id is 0x0409.
TEST(SystemLanguage, TakesTheFirstSetLocaleVariable) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    std::uint16_t id;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8", 0x0407},
           {nullptr, "fr_FR.UTF-8", "ru_RU.UTF-8", 0x040C},
           {"", "", "ru_RU.UTF-8", 0x0419},
           {nullptr, nullptr, "zh_CN.UTF-8", 0x0804},
           {nullptr, nullptr, nullptr, 0x0409},
           {"", "", "", 0x0409},
       }) {
    EXPECT_EQ(telvix::SystemLanguageId(c.lcAll, c.lcMessages, c.lang), c.id)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

// FormatTextWith accepts ints, longs, unsigned values, floats, strings and string views for the
// printf-style placeholders.
TEST(TextFormat, FormatsEachPlaceholderKind) {
  const std::string title = "网络电视Telvix";
  struct Case {
    std::string actual;
    const char* expected;
  };
  // In the "%3s" and "%.2s" cases, width and precision count characters, not bytes: "网" is padded
  // with two blanks, and "%.2s" keeps two whole characters of "网络电视".
  for (const Case& c : std::initializer_list<Case>{
           {telvix::FormatTextWith("File size: %.1f Kb", 1536 / 1024.0), "File size: 1.5 Kb"},
           {telvix::FormatTextWith("%.1f", 12.345), "12.3"},
           {telvix::FormatTextWith("%.1f", 0.0f), "0.0"},
           {telvix::FormatTextWith("%d:%.2d:%.2d", 1, 5, 9), "1:05:09"},
           {telvix::FormatTextWith("%d:%.2d:%.2d", 0, 0, 0), "0:00:00"},
           {telvix::FormatTextWith("%d:%.2d:%.2d", 123L, 45u, 10LL), "123:45:10"},
           {telvix::FormatTextWith("%.2d", -5), "-05"},
           {telvix::FormatTextWith("Downloading %d of %d", 3, 12), "Downloading 3 of 12"},
           {telvix::FormatTextWith("[%s]", title), "[网络电视Telvix]"},
           {telvix::FormatTextWith("[%s][%s]", "a", std::string_view("b")), "[a][b]"},
           {telvix::FormatTextWith("[%s]", static_cast<const char*>(nullptr)), "[]"},
           {telvix::FormatTextWith("100%% %s", "done"), "100% done"},
           {telvix::FormatTextWith("%5d|%-4s|%3s", 42, "ab", "网"), "   42|ab  |  网"},
           {telvix::FormatTextWith("%05.1f", -1.5), "-01.5"},
           {telvix::FormatTextWith("%.2s", "网络电视"), "网络"},
           {telvix::FormatTextWith("%d", std::numeric_limits<std::int64_t>::min()),
            "-9223372036854775808"},
           {telvix::FormatTextWith("%d", std::numeric_limits<std::uint64_t>::max()),
            "18446744073709551615"},
       }) {
    EXPECT_EQ(c.actual, c.expected);
  }
}

// When the arguments do not match, placeholders without an argument and unknown ones stay as
// written, surplus arguments are ignored, and the value is converted to the placeholder's kind.
TEST(TextFormat, MismatchesNeitherReadMissingArgumentsNorLoseText) {
  struct Case {
    std::string actual;
    const char* expected;
  };
  for (const Case& c : std::initializer_list<Case>{
           {telvix::FormatTextWith("Downloading %d of %d", 3), "Downloading 3 of %d"},
           {telvix::FormatTextWith("%s and %.1f"), "%s and %.1f"},
           {telvix::FormatTextWith("%s", "a", "b", 3), "a"},  // extra arguments are ignored
           {telvix::FormatTextWith("%d", "abc"), "abc"},
           {telvix::FormatTextWith("%s|%s", 42, 1.5), "42|1.5"},
           {telvix::FormatTextWith("%.1f", 3), "3.0"},
           {telvix::FormatTextWith("%d|%d", 2.6, -0.4), "3|0"},
           {telvix::FormatTextWith("%d|%.1f", std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::infinity()),
            "nan|inf"},
           {telvix::FormatTextWith("%x %*d %d", 5), "%x %*d 5"},  // unknown: kept, no argument
           {telvix::FormatTextWith("50%", 1), "50%"},
           {telvix::FormatTextWith("%.", 1), "%."},
       }) {
    EXPECT_EQ(c.actual, c.expected);
  }
  // A very large width is cut down, so the result is 1024 characters instead of about a hundred
  // million.
  EXPECT_EQ(telvix::FormatTextWith("%99999999d", 7).size(), 1024u);  // width clamped
}

// FormatLangString reads the selected block's text for a message and formats it with
// FormatTextWith's rules, so an argument that is not passed leaves its placeholder visible.
TEST_F(StringTable, FormatLangStringFillsTheSelectedBlock) {
  telvix::SelectLanguage(L::wlEnglish, 0);
  // The question text with an empty message has an empty second line.
  EXPECT_EQ(telvix::FormatLangString(Msg::NewerVersionQuestion, "Telvix", ""),
            "A newer version of Telvix was released.\n\nDo you want to update your version with "
            "the latest one?");
  // A caller passing too little leaves the rest of the text readable.
  EXPECT_EQ(telvix::FormatLangString(Msg::NewerVersionQuestion, "Telvix"),
            "A newer version of Telvix was released.\n%s\nDo you want to update your version "
            "with the latest one?");
  EXPECT_EQ(telvix::FormatLangString(Msg::TimeLeft), "Estimated time left: %d:%.2d:%.2d");
  // No chosen language plus 0x0804 selects the Simplified Chinese block at 42050, so the same
  // message names now give the Chinese texts.
  telvix::SelectLanguage(L::wlAuto, 0x0804);
  EXPECT_EQ(telvix::FormatLangString(Msg::TimeLeft, 1, 2, 3), "估计剩余时间: 1:02:03");
  EXPECT_EQ(telvix::FormatLangString(Msg::FileSize, 2048 / 1024.0), "文档大小:2.0 Kb");
  EXPECT_EQ(telvix::FormatLangString(Msg::FileLostQuestion, "\"setup.exe\""),
            "文档\"setup.exe\"找不到或者发生错误，\r\r您要忽略这个文档并且继续升级操作吗？");
}

}  // namespace
