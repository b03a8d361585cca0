// The HTTP component against a real server in the test process, through WinInet under Wine: the
// shared cases (HttpCases.cpp) run over the Windows platform, and what only Windows has.
// The fixture first: its fake toolkit names the component layer's constants, which the system's
// header then defines as macros.
#include "upgrade/transport/HttpFixture.h"
// clang-format off
#include "os/win32/WindowsApi.h"
// clang-format on

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "os/win32/WideText.h"
#include "os/win32/Win32Platform.h"

namespace http_test {

os::Platform PlatformUnderTest() { return os::win32::MakePlatform(); }
std::string FileUrl(const std::filesystem::path& path) {
  return "file:///" + os::win32::Narrow(path.generic_wstring());
}
long ProcessId() { return static_cast<long>(GetCurrentProcessId()); }
bool AbortEndsABlockedCall() {
  // Closing the handles ends a blocked call on Windows; Wine's library waits for the connection.
  return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") == nullptr;
}

namespace {

TEST_F(Http, ADownloadIntoAFileIsHiddenAndTemporaryWhenAsked) {
  const fs::path out = dir / "download.uPART";
  http->SetOutputFileName(out.string());
  for (const bool hide : {false, true}) {
    http->SetHideOutputFile(hide);
    Fetch(server.Url("/file.bin"));
    EXPECT_EQ(events, Events{"Done"});
    EXPECT_EQ(ReadFile(out), Pattern(1000));
    // Hidden and temporary are asked for; Wine keeps only the hidden attribute of the two.
    const DWORD attributes = GetFileAttributesW(out.c_str());
    EXPECT_EQ(attributes & FILE_ATTRIBUTE_HIDDEN, hide ? FILE_ATTRIBUTE_HIDDEN : 0u) << hide;
    SetFileAttributesW(out.c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}

// The library decodes chunked bodies itself and says nothing of one that broke off before its
// last chunk: such a body is taken as complete (docs/http-transport.md). A body with a length
// that breaks off is a lost connection, as everywhere (the shared table's "/truncated").
TEST_F(Http, ABrokenBodyWithoutALengthLooksCompleteToTheLibrary) {
  Fetch(server.Url("/chunked-broken"));
  EXPECT_EQ(events, Events{"Done"});
  EXPECT_EQ(body, "partial");
}

}  // namespace

}  // namespace http_test
