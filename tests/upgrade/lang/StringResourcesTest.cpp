// The Windows program's string resources against the table they are written from: every id,
// read with LoadStringW, gives exactly the table's text, and the program reads its messages
// through them.
#include <gtest/gtest.h>

#include <string>

#include "os/win32/ResourceStrings.h"
#include "upgrade/lang/LanguageTables.h"

namespace {

using telvix::Msg;
using L = telvix::TnvNuvelleLanguage;

// The compiled-in text of an id, whatever reader the program set.
std::string Compiled(int id) {
  telvix::SetTableStringReader(nullptr);
  return telvix::LoadTableString(id);
}

TEST(StringResources, HoldExactlyTheTable) {
  int held = 0;
  for (int id = 0; id <= 0xFFFF; ++id) {
    const std::string want = Compiled(id);
    EXPECT_EQ(os::win32::LoadResourceString(id), want) << "id " << id;
    held += want.empty() ? 0 : 1;
  }
  // The three shared strings and 25 blocks of every message.
  EXPECT_EQ(held, 3 + telvix::kLanguageCount * telvix::kMessageCount);
}

TEST(StringResources, KnownTextsArriveUnchanged) {
  // Chinese text, line breaks, quotes, placeholders and accelerators, spelled out here so that
  // a writer and a reader that spoil text the same way cannot agree.
  const struct {
    int id;
    const char* text;
  } cases[] = {
      {40999, "Nuvelle"},
      {41014, "&Yes"},
      {41026,
       "Host %s unreachable.\r\rPlease check your Internet connection and\r"
       "try to upgrade this software again later."},
      {42050, "软件升级精灵"},
      {42064, "[&Y]是"},
      {42073, "%s已经有新版本推出，\n%s\n您要升级到新版本吗？"},
      {42079, "远端的文档\"%s\"被密码保护，\n\n请输入您的帐号及密码[注册用户]来继续进行升级操作。"},
      {41036, ""},
      {65535, ""},
      {-1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(os::win32::LoadResourceString(c.id), c.text) << c.id;
}

TEST(StringResources, AreWhatTheProgramReads) {
  telvix::SetTableStringReader(&os::win32::LoadResourceString);
  telvix::SelectLanguage(L::wlChineseSimplified, 0x0409);
  EXPECT_EQ(telvix::LangString(Msg::DialogCaption), "软件升级精灵");
  EXPECT_EQ(telvix::FormatLangString(Msg::FileCounter, 2, 3), "当前正在下载:2 of 3");
  telvix::SelectLanguage(L::wlAuto, 0x0407);
  EXPECT_EQ(telvix::LangString(Msg::YesButton), Compiled(41100 + 14));
  telvix::SetTableStringReader(nullptr);
}

}  // namespace
