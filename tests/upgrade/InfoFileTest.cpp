/*
 * Checks how upgrade information text is read: `#name=value` keys found regardless of case, whose
 * values either run to the end of their line or sit in braces, and the numbered file list built
 * from them. It also checks that the one-pass index TInfoKeys agrees with ReadInfoKey on every
 * lookup, that the file list is bounded, and how a published date or version number is judged
 * newer. Dates are read against the fixed kToday, so the fallback for a missing or unreadable date
 * is repeatable. The last test ties the build's own date to the day it was compiled.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "telvix/Endpoints.h"
#include "upgrade/InfoFile.h"

namespace {

using telvix::ReadInfoKey;
using telvix::TnvNuvelleVersionControl;

// A fixed day passed wherever the code needs "today", so no result depends on the clock.
const double kToday = *telvix::EncodeDateTime(2026, 12, 12);

TEST(InfoFile, KeysAreFoundWithoutCaseAndKeepTheirValueAsWritten) {
  struct Case {
    const char* text;
    const char* name;
    bool braced;
    const char* value;
  };
  // An unbraced value ends at a line break or tab and keeps its blanks. A braced one needs '{'
  // right after '=', may span lines, and ends at '}' or at the end of the text. The lookup takes
  // the first `#name=` in the text, even inside another key's braces. That is why the last case
  // reads the date from inside the message, and why its value runs on past '}' to the line end.
  for (const Case& c : std::initializer_list<Case>{
           {"#DATE=12/27/2009\r\n", "date", false, "12/27/2009"},
           {"#date= 12/27/2009 \n", "date", false, " 12/27/2009 "},  // no trimming
           {"x\n#Url1=HTTP://Host/A.exe\tcomment", "url1", false, "HTTP://Host/A.exe"},
           {"#date=", "date", false, ""},
           {"nothing here", "date", false, ""},
           {"#message={第一行\r\n第二行}#method=1", "message", true, "第一行\r\n第二行"},
           {"#message= {text}", "message", true, ""},  // a blank before the brace
           {"#message={unterminated", "message", true, "unterminated"},
           {"#message={say #date=01/01/2030}\n#date=12/26/2009", "date", false, "01/01/2030}"},
       }) {
    EXPECT_EQ(ReadInfoKey(c.text, c.name, c.braced), c.value) << c.text;
  }
}

TEST(InfoFile, TheFileListCountsOnFromTheSingleKeys) {
  using V = std::vector<std::string>;
  struct Case {
    const char* text;
    V files;
  };
  // The cases fit this rule: the single keys `url` and `url0` each add an entry, then numbering
  // goes on from one past their count and stops at the first missing number. With `url` alone the
  // list goes on at `url2`, so `url1` is skipped. With both singles it goes on at `url3`. With
  // neither it starts at `url1`, and a gap after `url1` ends it.
  for (const Case& c : std::initializer_list<Case>{
           {"#url1=a\n#url2=b\n#url3=c\n", V{"a", "b", "c"}},
           {"#url=a\n#url1=x\n#url2=b\n", V{"a", "b"}},  // "url1" is never read
           {"#url=a\n#url0=b\n#url3=c\n", V{"a", "b", "c"}},
           {"#url1=a\n#url3=c\n", V{"a"}},
           {"#url0=a\n", V{"a"}},
           {"<html>404</html>", V{}},
       }) {
    EXPECT_EQ(telvix::ReadFileList(c.text), c.files) << c.text;
  }
}

TEST(InfoFile, TheOnePassIndexFindsWhatEachLookupFinds) {
  const std::string longName(40, 'n');  // beyond what is indexed: looked up in the text
  const std::string longKeys =
      std::string("#").append(longName).append("=long\n#").append(longName + "={braced}");
  const std::vector<std::string> names = {"date",   "url", "url1", "url2",  "message",
                                          "method", "a",   "",     longName};
  // Each text tries a way an index could differ from a plain search: repeated keys in another
  // case, a braced key after a plain one, keys inside keys, an empty name, unclosed braces, names
  // too long to index, and no keys at all.
  for (const std::string& text : {
           std::string("#DATE=12/27/2009\r\n#date=01/01/2000\n"),
           std::string("#message= plain\n#message={braced}#MESSAGE={second}"),
           std::string("##url1=x#url2=y\tz"),            // keys inside keys, one line
           std::string("#a#url1=inner\n#url1=outer\n"),  // the first "#url1=" is inside "#a…"
           std::string("#message={say #date=01/01/2030}\n#date=12/26/2009"),
           std::string("#url1={not braced\n#=empty name\n#url2="),
           std::string("#message={unterminated #url1=x\n"),
           longKeys,
           std::string("no keys at all"),
       }) {
    const telvix::TInfoKeys keys(text);
    for (const std::string& name : names) {
      for (bool braced : {false, true}) {
        EXPECT_EQ(keys.Value(name, braced), ReadInfoKey(text, name, braced))
            << text << " / " << name << (braced ? " braced" : "");
      }
    }
  }
}

TEST(InfoFile, AListBeyondWhatAnInformationFileHoldsIsRefused) {
  // Builds `count` keys, url1 up to url<count>, each followed by `lineBreak`.
  const auto list = [](int count, const std::string& lineBreak) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
      text += "#url" + std::to_string(i) + "=http://h/f" + std::to_string(i) + lineBreak;
    }
    return text;
  };
  const std::string atLimit = list(1000, "\n");
  const std::optional<std::vector<std::string>> files =
      telvix::ReadBoundedFileList(telvix::TInfoKeys(atLimit));
  ASSERT_TRUE(files.has_value());
  EXPECT_EQ(files->size(), 1000u);
  EXPECT_EQ(files->back(), "http://h/f1000");
  // At the bound, all 1000 entries are accepted, the last one read whole, and the bounded list
  // equals what the unbounded ReadFileList returns.
  EXPECT_EQ(telvix::ReadFileList(atLimit), *files);

  const std::string beyond = list(20000, "\n");
  EXPECT_FALSE(telvix::ReadBoundedFileList(telvix::TInfoKeys(beyond)));
  // Keys on one line: each address runs on over every later key, far more bytes than the file.
  const std::string oneLine = list(900, "") + std::string(2000, 'x');
  // The text is only about 20 KB, but each of the 900 values copies everything after it, so the
  // values together would come to megabytes.
  EXPECT_FALSE(telvix::ReadBoundedFileList(telvix::TInfoKeys(oneLine)));
}

TEST(InfoFile, NewerByDateOrByNumber) {
  struct Case {
    const char* text;
    TnvNuvelleVersionControl control;
    const char* date;
    const char* number;
    bool newer;
  };
  const auto byDate = TnvNuvelleVersionControl::byDate;
  const auto byNumber = TnvNuvelleVersionControl::byNumber;
  // By date, an equal date is not newer, and a missing or unreadable date counts as kToday, which
  // is later than the installed date in these cases. By number, a text without a version is never
  // newer, and an equal number is not.
  for (const Case& c : std::initializer_list<Case>{
           {"#date=06/30/2010", byDate, "12/26/2009", "", true},
           {"#date=12/26/2009", byDate, "12/26/2009", "", false},  // equal is not newer
           {"#date=12/25/2009", byDate, "12/26/2009", "", false},
           {"#url1=x", byDate, "12/26/2009", "", true},           // no date: published today
           {"#date=2009-12-26", byDate, "12/26/2009", "", true},  // unreadable: today
           {"#date= 06/30/2010", byDate, "12/26/2009", "", true},
           {"#version=1.10", byNumber, "", "1.9", true},
           {"#version=1.0a", byNumber, "", "1.0", true},  // compared as text
           {"#version=5.0.0.12", byNumber, "", "5.0.0.12", false},
           {"#url1=x", byNumber, "", "1.0", false},  // no version: never newer
       }) {
    EXPECT_EQ(telvix::IsNewerVersion(c.text, c.control, c.date, c.number, kToday), c.newer)
        << c.text << " against " << c.date << c.number;
  }
}

TEST(InfoFile, VersionDatesReadAndWriteAsMonthDayYear) {
  EXPECT_EQ(telvix::ParseVersionDate("12/26/2009", kToday), *telvix::EncodeDateTime(2009, 12, 26));
  // A short year is taken literally, giving year 9 instead of being widened to a century.
  EXPECT_EQ(telvix::ParseVersionDate("2/3/9", kToday), *telvix::EncodeDateTime(9, 2, 3));
  // Wrong field order, month 13, a day the month lacks, an empty field, a missing year and an
  // empty string all give back the fallback day passed in.
  for (const char* bad : {"2009-12-26", "13/01/2009", "02/30/2009", "12//2009", "12/26", ""}) {
    EXPECT_EQ(telvix::ParseVersionDate(bad, kToday), kToday) << bad;
  }
  EXPECT_EQ(telvix::FormatVersionDate(*telvix::EncodeDateTime(2009, 12, 26)), "12/26/2009");
  // Month and day are written with two digits each, zero-padded.
  EXPECT_EQ(telvix::FormatVersionDate(*telvix::EncodeDateTime(2010, 6, 3)), "06/03/2010");
}

TEST(InfoFile, MethodByItsFirstCharacter) {
  using M = telvix::TnvUpgradeMethod;
  EXPECT_EQ(telvix::ReadUpgradeMethod("#method=0"), M::umSelfUpgrade);
  EXPECT_EQ(telvix::ReadUpgradeMethod("#method=1"), M::umUseExternalSetup);
  EXPECT_EQ(telvix::ReadUpgradeMethod("#method=2"), M::umRedirectToURL);
  EXPECT_EQ(telvix::ReadUpgradeMethod("#method=7"), M::umSelfUpgrade);
  // Only the first character counts, so "21" reads as '2', and any character other than '1' or
  // '2', or none, gives a self-upgrade.
  EXPECT_EQ(telvix::ReadUpgradeMethod("#method=21"), M::umRedirectToURL);
  EXPECT_EQ(telvix::ReadUpgradeMethod(""), M::umSelfUpgrade);
}

// A build not given a date when it was configured carries the day it was configured, not a
// fixed day long ago. This test is compiled in the same build, after that: the build's date lies
// on or a little before the day it was compiled.
TEST(BuildDate, IsTheDayTheBuildWasConfigured) {
  // A build given its date explicitly is skipped, because that date need not lie near the day it
  // was compiled.
  if (TELVIX_VERSION_DATE_SET) GTEST_SKIP() << "dated " << telvix::endpoints::kVersionDate;
  const std::string compiled = __DATE__;  // "Mmm dd yyyy", local time
  const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  // The month name's position in `months`, divided by 3, gives the month less one. For example,
  // "Mar" is found at index 6, and 6 / 3 + 1 = 3.
  const int month = static_cast<int>(months.find(compiled.substr(0, 3)) / 3) + 1;
  // The year starts at index 7. The day sits at index 4 and may be blank-padded, which std::stoi
  // skips.
  const double compiledOn = *telvix::EncodeDateTime(std::stoi(compiled.substr(7)), month,
                                                    std::stoi(compiled.substr(4, 2)));
  // With -1.0 as the fallback, an unreadable build date fails the lower bound below instead of
  // passing as today.
  const double built = telvix::ParseVersionDate(telvix::endpoints::kVersionDate, -1.0);
  // One day either way: the build's date is a UTC one.
  EXPECT_LE(built, compiledOn + 1) << telvix::endpoints::kVersionDate << ", compiled " << compiled;
  EXPECT_GE(built, compiledOn - 31) << telvix::endpoints::kVersionDate << ", compiled " << compiled;
}

}  // namespace
