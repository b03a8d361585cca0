// The upgrade controller's decisions — what each answer of the server, each failure and each
// answer of the user leads to — over a scripted server and fake system services.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/ScriptedUpgrade.h"
#include "telvix/Endpoints.h"
#include "text/Base64.h"
#include "upgrade/BarCheck.h"

namespace {

using fake::Reply;
using Strings = std::vector<std::string>;

// Adds nothing to fake::ScriptedUpgrade; the subclass only gives these tests their suite name.
class Upgrade : public fake::ScriptedUpgrade {};

// Boxes break lines with '\r' and are compared character for character, so these texts must match
// exactly.
const std::string kNoUpdateText =
    "Newer version not found. You actually are\rusing most recent version of this program.";
const std::string kNoInfoFileText =
    "File which contains upgrade information was not found on developer's site.";
// The text names the host of the information file's address, as the HostUnreachable event does.
const std::string kUnreachableText =
    "Host 'http://updates.example' unreachable.\r\rPlease check your Internet connection "
    "and\rtry to upgrade this software again later.";
const std::string kConnLostText =
    "Connection with remote server lost.\r\rPlease restore connection and try to\rupgrade this "
    "software again later.";

// Each way a check can end without an upgrade: the event it raises, and the box it shows when
// every message is on (none by default, except for a lost connection).
struct CheckEnd {
  // Names the case in SCOPED_TRACE output.
  const char* what;
  // What the scripted server answers for the information file.
  Reply info;
  // The one event the check must raise, with its argument when it has one.
  std::string event;
  std::string text;  // the box with every message on
  // Set only for a lost connection, which shows its box even with the default message setting.
  bool shownByDefault;
};

// A 404 and a 500 both end as NoInfoFile, and no answer at all ends the same way as a request that
// could not be made. The broken body promises 18 + 982 = 1000 bytes but fails after the first 18,
// so only the date line arrives.
std::vector<CheckEnd> CheckEnds() {
  return {
      {"nothing newer", Reply::Body("#date=12/26/2009\r\n#url1=http://updates.example/f/file1.bin"),
       "NoUpdateAvailable", kNoUpdateText, false},
      {"newer, but no file listed", Reply::Body("#date=06/30/2010\r\n"), "NoUpdateAvailable",
       kNoUpdateText, false},
      {"no information file", Reply::Status(404, "<html>not here</html>"), "NoInfoFile",
       kNoInfoFileText, false},
      {"a server error", Reply::Status(500), "NoInfoFile", kNoInfoFileText, false},
      {"no server", Reply::NoResponse(), "HostUnreachable updates.example", kUnreachableText,
       false},
      {"no request could be made", Reply::NotOpened(), "HostUnreachable updates.example",
       kUnreachableText, false},
      {"the connection broke",
       Reply::Body("#date=06/30/2010\r\n" + std::string(982, ' ')).ReadFailsAfter(18), "ConnLost",
       kConnLostText, true},
  };
}

TEST_F(Upgrade, EachEndOfACheckRaisesItsEventAndShowsItsMessageOnlyWhenAskedTo) {
  for (const CheckEnd& c : CheckEnds()) {
    SCOPED_TRACE(c.what);
    http->Serve(kInfoUrl, c.info);
    for (const bool everyMessage : {false, true}) {
      // 0x7F turns every message on. The default setting shows only the lost-connection box, as
      // `shownByDefault` records.
      upgrade->ShowMessages = everyMessage ? 0x7F : telvix::kDefaultShowMessages;
      events.clear();
      toolkit.messageBoxes.clear();
      Check();
      EXPECT_EQ(events, Strings{c.event});
      if (everyMessage || c.shownByDefault) {
        ASSERT_EQ(toolkit.messageBoxes.size(), 1u);
        EXPECT_EQ(toolkit.messageBoxes[0].text, c.text);
        EXPECT_EQ(toolkit.messageBoxes[0].caption, "Application update wizard");
      } else {
        EXPECT_TRUE(toolkit.messageBoxes.empty());
      }
    }
  }
  // Nothing but the information file was asked for, always fresh from the server.
  for (const fake::SeenRequest& r : http->Requests()) {
    // Every request in every case was a GET for the information file, made with noCache. No case
    // took the program's lock.
    EXPECT_EQ(r.request.url, kInfoUrl);
    EXPECT_EQ(r.request.method, "GET");
    EXPECT_TRUE(r.request.noCache);
  }
  EXPECT_TRUE(fileSystem->lockRequests.empty());
}

TEST_F(Upgrade, ACheckTheUserAskedForSaysWhatItFoundAndTheStartUpCheckDoesNot) {
  for (const CheckEnd& c : CheckEnds()) {
    if (c.shownByDefault) continue;
    SCOPED_TRACE(c.what);
    http->Serve(kInfoUrl, c.info);
    upgrade->ShowMessages = telvix::kDefaultShowMessages;
    // The second argument says whether the user asked for the check. Only then does a default
    // setting show what the check found, and the next start-up check is silent again, so the flag
    // does not stay set.
    telvix::CheckForUpgradeAsAsked(*upgrade, false);
    Settle();
    EXPECT_TRUE(toolkit.messageBoxes.empty());
    telvix::CheckForUpgradeAsAsked(*upgrade, true);
    Settle();
    ASSERT_EQ(toolkit.messageBoxes.size(), 1u);
    EXPECT_EQ(toolkit.messageBoxes[0].text, c.text);
    toolkit.messageBoxes.clear();
    // The next start-up check is silent again.
    telvix::CheckForUpgradeAsAsked(*upgrade, false);
    Settle();
    EXPECT_TRUE(toolkit.messageBoxes.empty());
  }
}

TEST_F(Upgrade, AnInformationFileBeyondWhatOneHoldsIsTakenForNone) {
  std::string manyFiles = "#date=06/30/2010\r\n";
  for (int i = 1; i <= 20000; ++i) {
    // 20000 keys is far past the 1000 the list bound allows, while `tooLarge` pads a valid file
    // past kMaxInfoFileSize.
    manyFiles += "#url" + std::to_string(i) + "=" + FileUrl(std::to_string(i)) + "\r\n";
  }
  const std::string tooLarge = "#date=06/30/2010\r\n#url1=" + FileUrl("file1.bin") + "\r\n" +
                               std::string(telvix::kMaxInfoFileSize, ' ');
  // Only the no-information-file message is on, so a box appears exactly when the file is refused.
  upgrade->ShowMessages = telvix::mNoInfoFile;
  fake::Agree(toolkit);
  for (const std::string& text : {manyFiles, tooLarge}) {
    SCOPED_TRACE(text.size());
    events.clear();
    toolkit.messageBoxes.clear();
    http->Serve(kInfoUrl, Reply::Body(text));
    Check();
    EXPECT_EQ(events, Strings{"NoInfoFile"});
    ASSERT_EQ(toolkit.messageBoxes.size(), 1u);
    EXPECT_EQ(toolkit.messageBoxes[0].text, kNoInfoFileText);
  }
  // Neither oversized file led to a download: only the two information requests were made.
  EXPECT_EQ(http->Urls(), (Strings{kInfoUrl, kInfoUrl}));
}

TEST_F(Upgrade, DecliningTheQuestionRaisesLaterUpgradeAndFetchesNothing) {
  ServeInfo(InfoWithFiles(1));
  // `toolkit.modal` is left unset here, so the question form returns at once and counts as Later.
  Check();  // no modal handler: the question ends with Later
  EXPECT_EQ(events, (Strings{"BeginUpgrade New V5.0 1", "LaterUpgrade"}));
  EXPECT_EQ(toolkit.modalForms, Strings{"nvNuvelleUpgradeMessageForm"});
  EXPECT_EQ(http->Urls(), Strings{kInfoUrl});
  EXPECT_TRUE(fileSystem->lockRequests.empty());

  // A handler that says no ends it the same way, before any question.
  events.clear();
  toolkit.modalForms.clear();
  // A handler that clears canUpgrade ends the upgrade as Later before the question form is shown.
  upgrade->OnBeginUpgrade = [this](auto&, const std::string&, telvix::TnvUpgradeMethod,
                                   std::vector<std::string>&, bool& canUpgrade) {
    canUpgrade = false;
    events.push_back("BeginUpgrade");
  };
  Check();
  EXPECT_EQ(events, (Strings{"BeginUpgrade", "LaterUpgrade"}));
  EXPECT_TRUE(toolkit.modalForms.empty());
}

TEST_F(Upgrade, AnAcceptedUpgradeDownloadsEveryFileThenStartsTheHelperAndCloses) {
  // The files are served whole and in pieces; both must arrive complete under their `.uTMP` names.
  ServeInfo(InfoWithFiles(2, "#method=7\r\n"));  // "7" is a self-upgrade
  ServeFile("file1.bin", Reply::Body("first"));
  ServeFile("file2.bin", Reply::Body("").Pieces({"second", " ", "file"}));
  fake::Agree(toolkit);
  Check();
  EXPECT_EQ(events,
            (Strings{"BeginUpgrade New V5.0 2", "FileStart file1.bin", "FileDone file1.bin.uTMP",
                     "FileStart file2.bin", "FileDone file2.bin.uTMP", "EndUpgrade"}));
  EXPECT_EQ(Contents("file1.bin.uTMP"), "first");
  EXPECT_EQ(Contents("file2.bin.uTMP"), "second file");
  EXPECT_FALSE(Exists("file1.bin.uPART"));
  // Only the helper is written straight into the folder. The helper is started with the program's
  // path, "+/afterupgrade0" and the downloaded files, the program's lock stays held, and the
  // application terminates.
  EXPECT_EQ(fileSystem->written, Strings{folder + "Vozudazo3"});
  EXPECT_EQ(processes->startedArguments,
            (std::vector<Strings>{
                {folder + "telvix", "+/afterupgrade0", "file1.bin.uTMP", "file2.bin.uTMP"}}));
  EXPECT_EQ(processes->started.size(), 1u);
  // The empty() test keeps the index in range when no process was started, because a failed
  // EXPECT_EQ does not stop the test.
  EXPECT_TRUE(processes->started.empty() ||
              processes->started[0].starts_with(folder + "Vozudazo3 "));
  EXPECT_EQ(fileSystem->lockRequests, Strings{folder + "telvix"});
  EXPECT_TRUE(fileSystem->locked);  // held until the process ends
  EXPECT_TRUE(app.Terminated());

  // The information file comes fresh; the files may come from a cache, and arrive hidden.
  const std::vector<fake::SeenRequest> seen = http->Requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].request.url, kInfoUrl);
  EXPECT_TRUE(seen[0].request.noCache);
  EXPECT_EQ(seen[1].request.url, FileUrl("file1.bin"));
  EXPECT_EQ(seen[2].request.url, FileUrl("file2.bin"));
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].request.method, "GET") << i;
    EXPECT_FALSE(seen[i].request.userAgent.empty()) << i;
    // Every request carries a user agent and one credentials exchange. Only the information file
    // is asked for with noCache, so the files may come from a cache.
    EXPECT_EQ(seen[i].serverCredentials.size(), 1u) << i;
    if (i > 0) {
      EXPECT_FALSE(seen[i].request.noCache) << i;
    }
  }
  // The `.uPART` files are made hidden while they download.
  EXPECT_EQ(fileSystem->Hidden(),
            (Strings{folder + "file1.bin.uPART", folder + "file2.bin.uPART"}));
}

TEST_F(Upgrade, WhatEarlierUpgradesLeftIsRemovedAndOnlyThisOnesFilesGoToTheHelper) {
  // A program and a data file of upgrades that broke off or were never installed.
  Write("telvix.uTMP", "half a program");
  // `file1.bin.uTMP` is stale but is also this upgrade's name, so the new download replaces it.
  Write("file1.bin.uTMP", "stale");
  Write("old.bin.uPART", "part");
  Write("notes.txt", "mine");
  ServeInfo(InfoWithFiles(1));
  ServeFile("file1.bin", Reply::Body("first"));
  fake::Agree(toolkit);
  Check();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "EndUpgrade");
  // Leftover `.uTMP` and `.uPART` files of earlier upgrades are deleted, files without those
  // endings are not touched, and the helper is handed only this upgrade's file.
  EXPECT_FALSE(Exists("telvix.uTMP"));
  EXPECT_FALSE(Exists("old.bin.uPART"));
  EXPECT_EQ(Contents("file1.bin.uTMP"), "first");
  EXPECT_EQ(Contents("notes.txt"), "mine");
  EXPECT_EQ(processes->startedArguments,
            (std::vector<Strings>{{folder + "telvix", "+/afterupgrade0", "file1.bin.uTMP"}}));
}

TEST_F(Upgrade, ADownloadIsNamedForInstallingOnlyOnceCompleteAndABrokenOneLeavesNothing) {
  ServeInfo(InfoWithFiles(2));
  ServeFile("file1.bin", Reply::Body(std::string(std::size_t{64} * 1024, 'a')));
  ServeFile("file2.bin", Reply::Body(std::string(100000, 'b')).ReadFailsAfter(8192));
  Strings seenDuringTransfer;
  std::int64_t lastRead = 0;
  // Of the parameters, only the address and the bytes read so far are used; the file name is the
  // part of the address after its last '/'.
  upgrade->OnProgress = [&](auto&, const std::string& url, std::int64_t, std::int64_t bytesRead,
                            std::int64_t, std::int64_t, std::uint8_t, std::uint8_t, float) {
    const std::string name = url.substr(url.rfind('/') + 1);
    // A `.uTMP` name showing up while bytes are still flowing would mean an unfinished file was
    // named for installing.
    if (bytesRead > 0 && Exists(name + ".uTMP")) seenDuringTransfer.push_back(name + ".uTMP");
    lastRead = bytesRead;
  };
  fake::Agree(toolkit);
  Check();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "ConnLost");
  // gtest evaluates the streamed message only when the expectation fails, that is when the list is
  // not empty, so front() has an element to read.
  EXPECT_TRUE(seenDuringTransfer.empty()) << seenDuringTransfer.front();
  // The last progress report stops at 8192 bytes, the point where the scripted read fails.
  EXPECT_EQ(lastRead, 8192);
  EXPECT_FALSE(Exists("file1.bin.uTMP"));  // complete, but of an upgrade that broke off
  EXPECT_FALSE(Exists("file2.bin.uTMP"));
  EXPECT_FALSE(Exists("file2.bin.uPART"));
  // The one box is the lost-connection message, which shows by default; the program's lock is
  // released.
  EXPECT_EQ(toolkit.messageBoxes.size(), 1u);
  EXPECT_TRUE(processes->started.empty());
  EXPECT_FALSE(fileSystem->locked);
}

TEST_F(Upgrade, AStalledDownloadStoppedByTheUserLeavesNothing) {
  ServeInfo(InfoWithFiles(1));
  ServeFile("file1.bin", Reply::Body(std::string(10000, 'a')).StallsInReadAfter(4096));
  fake::Agree(toolkit);
  upgrade->CheckForUpgrade();
  // The download stalls after 4096 bytes. At that point its `.uPART` file exists and the program's
  // lock is held, which is the state AbortUpgrade has to clean up.
  ASSERT_TRUE(fake::PumpUntilDone(app, *http, [this] { return http->Stalled() == 1; }));
  EXPECT_TRUE(Exists("file1.bin.uPART"));
  EXPECT_TRUE(fileSystem->locked);

  upgrade->AbortUpgrade();
  Settle();
  EXPECT_EQ(events.back(), "Aborted");
  EXPECT_FALSE(Exists("file1.bin.uPART"));
  EXPECT_FALSE(Exists("file1.bin.uTMP"));
  EXPECT_FALSE(fileSystem->locked);
  EXPECT_TRUE(processes->started.empty());
  const std::vector<fake::SeenRequest> seen = http->Requests();
  ASSERT_EQ(seen.size(), 2u);
  // The aborted request is marked as such, and every connection that was opened has been closed.
  EXPECT_TRUE(seen[1].aborted);
  EXPECT_EQ(http->Closed(), http->Opened());
}

TEST_F(Upgrade, ADownloadThatWasRedirectedIsStoredUnderTheListedName) {
  ServeInfo(InfoWithFiles(1));
  ServeFile("file1.bin",
            Reply::Body("first").RedirectedTo("http://mirror.example/builds/telvix-5.0.bin"));
  fake::Agree(toolkit);
  Check();
  EXPECT_EQ(events.back(), "EndUpgrade");
  EXPECT_EQ(Contents("file1.bin.uTMP"), "first");
  // The name comes from the listed address, not from the address the server redirected to.
  EXPECT_FALSE(Exists("telvix-5.0.bin.uTMP"));
}

TEST_F(Upgrade, ADownloadKeepsTheServersDate) {
  ServeInfo(InfoWithFiles(1));
  ServeFile("file1.bin",
            Reply::Body("first").Header("Last-Modified", "Wed, 30 Jun 2010 12:00:00 GMT"));
  fake::Agree(toolkit);
  Check();
  EXPECT_EQ(events.back(), "EndUpgrade");
  const auto times = fileSystem->FileTimesSet();
  ASSERT_EQ(times.size(), 1u);
  // The times are set on the `.uPART` file, before it is renamed.
  EXPECT_EQ(times[0].path, folder + "file1.bin.uPART");  // before it takes its final name
  // The expected seconds are the Last-Modified header's time as a Unix time, used for both the
  // last write and the last access; the creation time is left unset.
  EXPECT_EQ(times[0].lastWrite, std::int64_t{1277899200});
  EXPECT_EQ(times[0].lastAccess, std::int64_t{1277899200});
  EXPECT_FALSE(times[0].creation.has_value());
}

TEST_F(Upgrade, ANameThatIsNoFileOfTheProgramsFolderIsNeitherDownloadedNorInstalled) {
  fake::Agree(toolkit);
  toolkit.messageBoxAnswer = ui::IDNO;
  // Dot names, an empty name and the helper's own name are all refused. The event reads "LostFile
  // 0" because nothing was fetched. The double blank in "BeginUpgrade  1" comes from an
  // information file without a message.
  for (const std::string name : {"..", ".", "Vozudazo3", ""}) {
    SCOPED_TRACE(name);
    events.clear();
    ServeInfo("#date=06/30/2010\r\n#url1=" + FileUrl(name) + "\r\n");
    ServeFile(name, Reply::Body("body"));
    Check();
    EXPECT_EQ(events, (Strings{"BeginUpgrade  1", "LostFile 0", "Aborted"}));
  }
  // None of these names was requested, so every request went to the information file.
  for (const std::string& url : http->Urls()) EXPECT_EQ(url, kInfoUrl);
  EXPECT_TRUE(processes->started.empty());
  EXPECT_FALSE(fileSystem->locked);
}

TEST_F(Upgrade, WhileAnotherCopyUpgradesTheProgramThisOnesUpgradeEndsQuietly) {
  // With another copy upgrading, the question is still asked. After the user agrees, the upgrade
  // ends with no further event, no box and no download, and the other copy's `.uPART` file is left
  // as it was.
  fileSystem->otherCopyUpgrading = true;
  Write("file1.bin.uPART", "the other copy's download");
  ServeInfo(InfoWithFiles(1));
  ServeFile("file1.bin", Reply::Body("first"));
  fake::Agree(toolkit);
  Check();
  EXPECT_EQ(events, Strings{"BeginUpgrade New V5.0 1"});
  EXPECT_TRUE(toolkit.messageBoxes.empty());
  EXPECT_EQ(toolkit.modalForms, Strings{"nvNuvelleUpgradeMessageForm"});
  EXPECT_EQ(Contents("file1.bin.uPART"), "the other copy's download");
  EXPECT_EQ(http->Urls(), Strings{kInfoUrl});
  EXPECT_TRUE(processes->started.empty());

  fileSystem->otherCopyUpgrading = false;  // once the other copy is done, this one may upgrade
  events.clear();
  Check();
  EXPECT_EQ(events.back(), "EndUpgrade");
  EXPECT_EQ(Contents("file1.bin.uTMP"), "first");
}

TEST_F(Upgrade, AHelperThatCannotBeWrittenOrStartedIsReportedAndTheProgramKeepsRunning) {
  ServeInfo(InfoWithFiles(1));
  ServeFile("file1.bin", Reply::Body("first"));
  fake::Agree(toolkit);
  for (const bool writable : {false, true}) {
    SCOPED_TRACE(writable ? "cannot be started" : "cannot be written");
    // With `false` the helper cannot be written. With `true` it is written but cannot be started,
    // because `succeed` is off for both rounds.
    fileSystem->helperWritable = writable;
    processes->succeed = false;
    events.clear();
    toolkit.messageBoxes.clear();
    Check();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "Aborted");
    // Only a helper that was written lets the wizard say it is done.
    EXPECT_EQ(std::count(events.begin(), events.end(), "EndUpgrade"), writable ? 1 : 0);
    ASSERT_EQ(toolkit.messageBoxes.size(), 1u);
    EXPECT_EQ(toolkit.messageBoxes[0].text,
              "The upgrade helper could not be written or started.\r\rNothing was installed.");
    EXPECT_FALSE(Exists("file1.bin.uTMP"));
    EXPECT_FALSE(fileSystem->locked);
    EXPECT_FALSE(app.Terminated());
  }
  // Written but not started: the helper file goes again.
  EXPECT_EQ(processes->started.size(), 1u);
  EXPECT_EQ(
      std::count(fileSystem->deleted.begin(), fileSystem->deleted.end(), folder + "Vozudazo3"), 3);
}

TEST_F(Upgrade, ALostFileIsSkippedOrEndsTheUpgradeAsTheUserAnswers) {
  ServeInfo(InfoWithFiles(2));
  ServeFile("file2.bin", Reply::Body("second"));  // file1 is missing
  fake::Agree(toolkit);
  toolkit.messageBoxAnswer = ui::IDYES;  // skip it
  // With OnDoOwnCloseAppMethod set, the handler does the closing, so the application is not
  // terminated by the upgrade.
  upgrade->OnDoOwnCloseAppMethod = [this](auto&) { events.push_back("OwnClose"); };
  Check();
  ASSERT_EQ(toolkit.messageBoxes.size(), 1u);
  // The box caption carries the HTTP status of the lost file.
  EXPECT_EQ(toolkit.messageBoxes[0].caption, "Error #404");
  EXPECT_EQ(
      toolkit.messageBoxes[0].text,
      "File file1.bin not found or inaccessible.\r\rTry to skip this file and continue upgrade?");
  EXPECT_EQ(events.back(), "OwnClose");
  // Skipping the lost file still completes the upgrade with the remaining file.
  EXPECT_EQ(processes->startedArguments,
            (std::vector<Strings>{{folder + "telvix", "+/afterupgrade0", "file2.bin.uTMP"}}));
  EXPECT_FALSE(app.Terminated());

  events.clear();
  toolkit.messageBoxAnswer = ui::IDNO;  // stop here
  Check();
  EXPECT_EQ(events,
            (Strings{"BeginUpgrade New V5.0 2", "FileStart file1.bin", "LostFile 404", "Aborted"}));
  // Answering No stops at the first lost file, so `file2.bin` is not requested in the second
  // round.
  EXPECT_EQ(http->Urls().back(), FileUrl("file1.bin"));  // file2 was not asked for again
}

TEST_F(Upgrade, AnAbortedUpgradeLeavesNoneOfItsDownloads) {
  ServeInfo(InfoWithFiles(2));
  ServeFile("file1.bin", Reply::Body("first"));  // file2 is missing
  fake::Agree(toolkit);
  toolkit.messageBoxAnswer = ui::IDNO;  // the lost file ends the upgrade
  Check();
  EXPECT_EQ(events.back(), "Aborted");
  EXPECT_FALSE(Exists("file1.bin.uTMP"));  // complete, but of an aborted upgrade
  EXPECT_FALSE(Exists("file2.bin.uTMP"));
  EXPECT_FALSE(Exists("file2.bin.uPART"));
  EXPECT_TRUE(processes->started.empty());
  // The lock is released exactly once, and the complete `file1.bin.uTMP` is removed along with
  // everything else.
  EXPECT_EQ(fileSystem->lockReleases, 1);
  EXPECT_FALSE(fileSystem->locked);
}

TEST_F(Upgrade, ACheckAfterADeclinedLostFileStillReportsALostConnection) {
  ServeInfo(InfoWithFiles(1));  // file1 is missing
  fake::Agree(toolkit);
  toolkit.messageBoxAnswer = ui::IDNO;  // stop at the lost file
  Check();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "Aborted");

  events.clear();
  toolkit.messageBoxes.clear();
  // The same body as the broken-connection case above. The declined lost file in the earlier check
  // must not keep this check's box from showing.
  http->Serve(kInfoUrl,
              Reply::Body("#date=06/30/2010\r\n" + std::string(982, ' ')).ReadFailsAfter(18));
  Check();
  EXPECT_EQ(events, Strings{"ConnLost"});
  ASSERT_EQ(toolkit.messageBoxes.size(), 1u);
  EXPECT_EQ(toolkit.messageBoxes[0].text, kConnLostText);
}

TEST_F(Upgrade, AFileSentWithoutALengthIsStoredLikeAnyOther) {
  ServeInfo(InfoWithFiles(1));
  // Without a length the body is held in memory and written at the end. The stored result must
  // equal a normal download's.
  ServeFile("file1.bin", Reply::Body("").Pieces({"streamed", " ", "build"}).WithoutLength());
  fake::Agree(toolkit);
  Check();
  EXPECT_EQ(Contents("file1.bin.uTMP"), "streamed build");
  EXPECT_EQ(events.back(), "EndUpgrade");
  EXPECT_EQ(processes->started.size(), 1u);
}

TEST_F(Upgrade, AnUpgradeThatStoredNothingNeitherCompletesNorRestarts) {
  ServeInfo(InfoWithFiles(3));
  // A 500 and a 206 count as lost files just as a 404 does, so a partial response is never stored.
  ServeFile("file2.bin", Reply::Status(500, "broken"));  // file1 is missing
  ServeFile("file3.bin", Reply::Status(206, "part"));
  fake::Agree(toolkit);
  toolkit.messageBoxAnswer = ui::IDYES;  // skip each
  Check();
  EXPECT_EQ(events, (Strings{"BeginUpgrade New V5.0 3", "FileStart file1.bin", "LostFile 404",
                             "FileStart file2.bin", "LostFile 500", "FileStart file3.bin",
                             "LostFile 206", "Aborted"}));
  EXPECT_EQ(toolkit.messageBoxes.size(), 3u);
  EXPECT_FALSE(Exists("file2.bin.uTMP"));
  EXPECT_FALSE(Exists("file3.bin.uTMP"));
  // Every file was skipped and nothing was stored, so no helper is written. The upgrade ends as
  // Aborted instead of completing, and the program keeps running.
  EXPECT_TRUE(fileSystem->written.empty());
  EXPECT_TRUE(processes->started.empty());
  EXPECT_FALSE(app.Terminated());
}

TEST_F(Upgrade, AFileThatCannotBeStoredEndsLikeALostFile) {
  const std::string longName(300, 'x');
  struct Case {
    const char* what;
    std::string name;
    Reply reply;
    bool folderFull;
  };
  // The first two cases cover both write paths, streaming with a length and buffering without one.
  // The third makes creating the download's own file fail.
  const Case cases[] = {
      {"a name the file system cannot hold", longName, Reply::Body("body"), false},
      {"no length, a name the file system cannot hold", longName,
       Reply::Body("body").WithoutLength(), false},
      {"a folder where nothing can be created", "file1.bin", Reply::Body("body"), true},
  };
  fake::Agree(toolkit);
  toolkit.messageBoxAnswer = ui::IDNO;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    toolkit.messageBoxes.clear();
    ServeInfo("#date=06/30/2010\r\n#url1=" + FileUrl(c.name));
    ServeFile(c.name, c.reply);
    if (c.folderFull) {
      // The download's file cannot be made, but the folder did not look full to the transfer.
      // (A folder that is not empty stands where the download's file would be.)
      std::filesystem::create_directory(fake::Utf8Path(folder + "file1.bin.uPART"));
      // A directory that is not empty cannot be replaced by the download's file.
      Write("file1.bin.uPART/inside", "x");
      fileSystem->folderFull = true;
    }
    Check();
    // Reset here so the next case, and the test's end, see a folder that is not full.
    fileSystem->folderFull = false;
    EXPECT_EQ(events,
              (Strings{"BeginUpgrade  1", "FileStart " + c.name, "LostFile 200", "Aborted"}));
    ASSERT_EQ(toolkit.messageBoxes.size(), 1u);
    EXPECT_EQ(toolkit.messageBoxes[0].caption, "Error #200");
    EXPECT_TRUE(processes->started.empty());
  }
}

TEST_F(Upgrade, APasswordRequestIsAnsweredThroughTheDialogAndTheRequestResent) {
  ServeInfo(InfoWithFiles(1));
  ServeFile("file1.bin", Reply::Body("protected").Protected("alice", "secret", "updates"));
  fake::Agree(toolkit);
  upgrade->OnDoOwnCloseAppMethod = [](auto&) {};
  Check();
  // The user name from the password dialog is kept on the component.
  EXPECT_EQ(upgrade->HTTPUsername(), "alice");
  EXPECT_EQ(Contents("file1.bin.uTMP"), "protected");
  EXPECT_EQ(events.back(), "EndUpgrade");
  const std::vector<fake::SeenRequest> seen = http->Requests();
  ASSERT_EQ(seen.size(), 2u);
  // The first attempt of the file request goes without credentials. After the server's challenge
  // it is sent again with those from the dialog, which is shown once.
  ASSERT_EQ(seen[1].serverCredentials.size(), 2u);  // one exchange, sent twice
  EXPECT_TRUE(seen[1].serverCredentials[0].empty());
  EXPECT_EQ(seen[1].serverCredentials[1].user, "alice");
  EXPECT_EQ(seen[1].serverCredentials[1].password, "secret");
  EXPECT_EQ(
      std::count(toolkit.modalForms.begin(), toolkit.modalForms.end(), "nvNuvellePasswordForm"), 1);
}

TEST_F(Upgrade, APasswordRequestTheUserCancelsEndsTheUpgrade) {
  ServeInfo(InfoWithFiles(1));
  ServeFile("file1.bin", Reply::Body("protected").Protected("alice", "secret", "updates"));
  fake::Agree(toolkit);
  const auto agree = toolkit.modal;
  toolkit.modal = [agree](ui::TForm& form) {
    // Returning without calling `agree` leaves the password form as cancelled, while every other
    // modal form is still agreed to.
    if (dynamic_cast<telvix::TnvNuvellePasswordForm*>(&form) != nullptr) return;  // Cancel
    agree(form);
  };
  Check();
  EXPECT_EQ(events, (Strings{"BeginUpgrade New V5.0 1", "Aborted"}));
  EXPECT_FALSE(Exists("file1.bin.uTMP"));
  EXPECT_FALSE(Exists("file1.bin.uPART"));
  EXPECT_FALSE(fileSystem->locked);
  EXPECT_TRUE(processes->started.empty());
  const std::vector<fake::SeenRequest> seen = http->Requests();
  ASSERT_EQ(seen.size(), 2u);
  // After the cancel, no second credentials exchange is made.
  EXPECT_EQ(seen[1].serverCredentials.size(), 1u);
}

TEST_F(Upgrade, CompanionFilesOfUnchangedSizeAreSkippedButNeverTheProgramOrALoneFile) {
  ServeInfo("#date=06/30/2010\r\n#url1=" + FileUrl("telvix") + "\r\n#url2=" + FileUrl("data.ini") +
            "\r\n");
  // "program" and "PROGRAM" are the same size, as are "1234" and "abcd". Only the companion file
  // is skipped for that; the program itself is always fetched.
  ServeFile("telvix", Reply::Body("program"));  // the local program's size, but the program
  ServeFile("data.ini", Reply::Body("1234"));
  Write("telvix", "PROGRAM");
  Write("data.ini", "abcd");
  upgrade->MiscFilesUpgrade = telvix::TnvMiscFilesUpgradeBehavior::mfuOnlyIfSizeDifferent;
  // With the wizard disabled, the upgrade runs without the question form. The skipped file raises
  // FileStart but no FileDone.
  upgrade->Wizard.Enabled = false;
  upgrade->OnDoOwnCloseAppMethod = [](auto&) {};
  fake::Agree(toolkit);
  Check();
  EXPECT_TRUE(Exists("telvix.uTMP"));
  EXPECT_FALSE(Exists("data.ini.uTMP"));
  EXPECT_EQ(events, (Strings{"BeginUpgrade  2", "FileStart telvix", "FileDone telvix.uTMP",
                             "FileStart data.ini", "EndUpgrade"}));

  // A lone file is fetched whatever its size.
  events.clear();
  ServeInfo("#date=06/30/2010\r\n#url1=" + FileUrl("data.ini") + "\r\n");
  Check();
  EXPECT_EQ(events, (Strings{"BeginUpgrade  1", "FileStart data.ini", "FileDone data.ini.uTMP",
                             "EndUpgrade"}));
}

TEST_F(Upgrade, RedirectOpensTheFirstAddressInTheBrowserAndDownloadsNothing) {
  ServeInfo(InfoWithFiles(2, "#method=2\r\n"));
  fake::Agree(toolkit);
  Check();
  EXPECT_EQ(events, Strings{"BeginUpgrade New V5.0 2"});
  // The first listed address is opened through the shell. Nothing is downloaded, no lock is taken
  // and the program keeps running.
  EXPECT_EQ(shell->opened, Strings{FileUrl("file1.bin")});
  EXPECT_FALSE(Exists("file1.bin.uTMP"));
  EXPECT_EQ(http->Urls(), Strings{kInfoUrl});
  EXPECT_TRUE(fileSystem->lockRequests.empty());
  EXPECT_FALSE(app.Terminated());

  // With a browser registered for web pages, that browser gets it.
  shell->commands[".html"] = "/usr/bin/browser %u";
  Check();
  EXPECT_EQ(processes->startedArguments, std::vector<Strings>{{FileUrl("file1.bin")}});
  // The registered command's `%u` is replaced by the address and started as a process, so the
  // shell opens nothing more.
  EXPECT_EQ(processes->started, Strings{"/usr/bin/browser " + FileUrl("file1.bin")});
  EXPECT_EQ(shell->opened.size(), 1u);
}

TEST_F(Upgrade, ASecondCheckWhileOneRunsDoesNothing) {
  // The information request stalls while it is being sent, so the first check stays in progress.
  http->Serve(kInfoUrl, Reply::Body("#date=12/26/2009").StallsInSend());
  upgrade->CheckForUpgrade();
  ASSERT_TRUE(fake::PumpUntilDone(app, *http, [this] { return http->Stalled() == 1; }));
  upgrade->CheckForUpgrade();
  // The second CheckForUpgrade makes no request while the first is still running.
  EXPECT_EQ(http->Urls(), Strings{kInfoUrl});

  // The first one goes on to its end once the server answers.
  http->ReleaseStalls();
  Settle();
  // The first check still ends on its own once released, with the event its answer calls for.
  EXPECT_EQ(events, Strings{"NoUpdateAvailable"});
  EXPECT_EQ(http->Urls(), Strings{kInfoUrl});
}

TEST_F(Upgrade, AStalledCheckEndsWhenTheComponentGoes) {
  http->Serve(kInfoUrl, Reply::Body("#date=06/30/2010").StallsInSend());
  upgrade->CheckForUpgrade();
  ASSERT_TRUE(fake::PumpUntilDone(app, *http, [this] { return http->Stalled() == 1; }));
  upgrade.reset();  // the fixture then waits for the worker, which only Abort can free
  // No event is raised for a check that ends because its component is destroyed.
  EXPECT_TRUE(events.empty());
}

TEST(UpgradeRules, ProgressOfTheWholeUpgrade) {
  // The expected 37 fits one finished file of four plus half of the second: (100 + 50) / 4 = 37.5,
  // truncated. An empty upgrade gives 0 instead of dividing by zero.
  EXPECT_EQ(telvix::TotalPercentsDone(50, 1, 4), 37);
  EXPECT_EQ(telvix::TotalPercentsDone(100, 0, 1), 100);
  EXPECT_EQ(telvix::TotalPercentsDone(0, 0, 0), 0);
}

TEST_F(Upgrade, SettingsAndTheFirstStartAfterAnUpgrade) {
  upgrade->SetRestartParams("");
  // An empty string is stored as a single blank.
  EXPECT_EQ(upgrade->RestartParams(), " ");
  EXPECT_EQ(upgrade->ShowMessages, 75);
  // The helper's path has been deleted once by this point, before any check has run.
  EXPECT_EQ(fileSystem->deleted, Strings{folder + "Vozudazo3"});

  int restarts = 0;
  // The command line of this component carries "/afterupgrade", so Loaded raises OnAfterRestart.
  // The fixture's own component was started without it and raises nothing.
  const auto again = MakeUpgrade({"/afterupgrade", ""});
  again->OnAfterRestart = [&](auto&) { ++restarts; };
  again->Loaded();
  EXPECT_EQ(restarts, 1);
  upgrade->OnAfterRestart = [&](auto&) { ++restarts; };
  upgrade->Loaded();  // not started after an upgrade
  EXPECT_EQ(restarts, 1);
}

TEST_F(Upgrade, TheBarsComponentIsDatedAsTheBuildWasConfigured) {
  const auto bar = telvix::MakeBarUpgrade(app, Services(), kInfoUrl);
  EXPECT_EQ(bar->VersionDate, telvix::endpoints::kVersionDate);
  // The bar's component takes the build's version date, which must parse, so -1.0 must not come
  // back, and it takes the given information file address.
  EXPECT_NE(telvix::ParseVersionDate(bar->VersionDate, -1.0), -1.0) << bar->VersionDate;
  EXPECT_EQ(bar->InfoFileURL, kInfoUrl);
}

TEST_F(Upgrade, AnInformationFileInTheSystemCodePageIsDecoded) {
  fake::Agree(toolkit);
  // The message bytes are not UTF-8, so they go through the fake codec, which counts each
  // decoding.
  ServeInfo("#date=12/26/2009\r\n#message={\xd7\xee}");
  Check();
  EXPECT_EQ(events, Strings{"NoUpdateAvailable"});
  EXPECT_EQ(codec->decoded, 1);

  events.clear();
  ServeInfo("#date=06/30/2010\r\n#message={\xd7\xee}\r\n#url1=" + FileUrl("file1.bin"));
  upgrade->OnLaterUpgrade = [this](auto&) { events.push_back("LaterUpgrade"); };
  toolkit.modal = nullptr;  // Later
  Check();
  // The decoded message appears in the BeginUpgrade event.
  EXPECT_EQ(events, (Strings{"BeginUpgrade 最 1", "LaterUpgrade"}));

  // UTF-8 is taken as it is.
  events.clear();
  ServeInfo("#date=06/30/2010\r\n#message={最新}\r\n#url1=" + FileUrl("file1.bin"));
  Check();
  EXPECT_EQ(events, (Strings{"BeginUpgrade 最新 1", "LaterUpgrade"}));
  // The UTF-8 message was used as it is: the count rose once for the second check and not at all
  // for the third.
  EXPECT_EQ(codec->decoded, 2);
}

// --- a build that insists on its publisher's signature ----------------------------------------

class SignedUpgrade : public fake::ScriptedUpgrade {
 protected:
  SignedUpgrade() {
    // This component is built to insist on a signature made with the "publisher" key, the key
    // SignedInfo signs with by default.
    upgrade = MakeUpgrade({"", "publisher"});
    upgrade->OnDoOwnCloseAppMethod = [](auto&) {};
    fake::Agree(toolkit);
  }

 public:
  // The information file for telvix2008.exe with `content`, signed with `key`.
  static std::string SignedInfo(const std::string& content, const std::string& date = "06/30/2010",
                                const std::string& key = "publisher") {
    // The signed part is the date, the file's address, the hex SHA-256 digest of `content` and its
    // size. The signature covers exactly this part, including its last line break, and follows it
    // in Base64.
    const std::string part = "#date=" + date + "\n#url1=" + FileUrl("telvix2008.exe") +
                             "\n#sha256_1=" + telvix::ToHex(fake::FakeCrypto::Digest(content)) +
                             "\n#size_1=" + std::to_string(content.size()) + "\n";
    return part + "#signature=" + telvix::EncodeBase64(fake::FakeCrypto::Sign(key, part)) + "\n";
  }
};

TEST_F(SignedUpgrade, ACorrectlySignedUpgradeInstalls) {
  ServeInfo(SignedInfo("new build"));
  ServeFile("telvix2008.exe", Reply::Body("new build"));
  Check();
  EXPECT_EQ(events.back(), "EndUpgrade");
  EXPECT_EQ(Contents("telvix2008.exe.uTMP"), "new build");
  EXPECT_EQ(processes->started.size(), 1u);
  // The download is hashed once to check it against the signed digest.
  EXPECT_EQ(crypto->hashes, 1);  // the download, checked once
}

TEST_F(SignedUpgrade, AnythingNotAsSignedEndsTheUpgradeAndInstallsNothing) {
  struct Case {
    const char* what;
    std::string info;
    std::string served;
    std::string message;  // how the box begins
    bool downloads;       // whether the file was fetched before the refusal
  };
  const std::string notSigned = "The upgrade information is not signed";
  const std::string notAsSigned = "The downloaded file telvix2008.exe does not match";
  std::string changed = SignedInfo("new build");
  changed[changed.find("06/30")] = '0';
  // After these two writes the text differs from the signed part in one byte of the date field.
  changed[changed.find("06/30")] = '7';
  const std::string unsignedInfo =
      SignedInfo("new build").substr(0, SignedInfo("new build").find("#signature="));
  // A bad or foreign signature and an older date are refused before any file is fetched. A swapped
  // file or a wrong size is found only after the download, and that download is then removed.
  const Case cases[] = {
      {"one byte changed", changed, "new build", notSigned, false},
      {"the file swapped after signing", SignedInfo("new build"), "evil build", notAsSigned, true},
      {"a wrong size", SignedInfo("new build"), "new build and more", notAsSigned, true},
      {"no signature", unsignedInfo, "new build", notSigned, false},
      {"a foreign signature", SignedInfo("new build", "06/30/2010", "someone else"), "new build",
       notSigned, false},
      {"a downgrade", SignedInfo("new build", "12/25/2009"), "new build",
       "The offered version is older", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ServeInfo(c.info);
    ServeFile("telvix2008.exe", Reply::Body(c.served));
    // Each round counts only its own requests, so the number of addresses shows whether the file
    // was fetched.
    http->ForgetRequests();
    events.clear();
    toolkit.messageBoxes.clear();
    Check();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "Aborted");
    EXPECT_FALSE(Exists("telvix2008.exe.uTMP"));
    EXPECT_FALSE(Exists("telvix2008.exe.uPART"));
    EXPECT_TRUE(processes->started.empty());
    EXPECT_TRUE(fileSystem->written.empty());
    EXPECT_FALSE(fileSystem->locked);
    // One request means only the information file was read; two means the file was fetched before
    // the refusal.
    EXPECT_EQ(http->Urls().size(), c.downloads ? 2u : 1u);
    ASSERT_EQ(toolkit.messageBoxes.size(), 1u);
    EXPECT_TRUE(toolkit.messageBoxes[0].text.starts_with(c.message))
        << toolkit.messageBoxes[0].text;
  }
}

TEST_F(SignedUpgrade, AHandlerMayNotAddAFileThePublisherDidNotSign) {
  ServeInfo(SignedInfo("new build"));
  ServeFile("telvix2008.exe", Reply::Body("new build"));
  upgrade->OnBeginUpgrade = [](auto&, const std::string&, telvix::TnvUpgradeMethod,
                               std::vector<std::string>& files,
                               bool&) { files.push_back(FileUrl("extra.dll")); };
  Check();
  EXPECT_EQ(events.back(), "Aborted");
  EXPECT_EQ(http->Urls(), Strings{kInfoUrl});
  ASSERT_EQ(toolkit.messageBoxes.size(), 1u);
  EXPECT_TRUE(toolkit.messageBoxes[0].text.starts_with("The upgrade information is not signed"));
}

}  // namespace
