// The upgrade dialogs' messages by name. Each value is the message's fixed position in every
// language block (its id is the block start + that number), so the numbers never change; a new
// message goes at the end, with a text in every block. Arguments of the formatted ones are in
// brackets, in the order the texts use them.
#pragma once

namespace telvix {

enum class Msg : int {
  DialogCaption = 0,           // caption of every upgrade dialog and error box
  WizardTitleDownloading = 1,  // wizard title while downloading
  WizardTitleCompleted = 2,    // wizard title when completed
  CurrentFileGroup = 3,        // current-file group box
  AllFilesGroup = 4,           // all-files group box
  DownloadingFromLabel = 5,    // label above the URL box
  FileSize = 6,                // [KB as real]
  TransferRate = 7,            // [KB/s as real]
  TimeLeft = 8,                // [hours, minutes, seconds]
  FileCounter = 9,             // [position, total]
  CompletedNote = 10,          // the upgrade is complete, OK restarts [application title]
  PasswordCaption = 11,        // password dialog caption
  UserNameLabel = 12,          // password dialog
  PasswordLabel = 13,          // password dialog
  YesButton = 14,              // question dialog
  NoButton = 15,               // "No" (unused)
  OkButton = 16,               // password dialog; wizard when done
  CancelButton = 17,           // password dialog; wizard
  NextButton = 18,             // wizard (disabled while downloading)
  LaterButton = 19,            // question dialog
  Warning = 20,                // "Warning" (unused)
  Error = 21,                  // "Error": caption of the lost-file question
  Preparing = 22,              // time left before the first report
  NewerVersionQuestion = 23,   // a newer version was released, install it? [title, message]
  NoNewerVersion = 24,         // the version in use is the most recent
  InfoFileNotFound = 25,       // the information file is not on the publisher's site
  HostUnreachable = 26,        // [host]
  AbortQuestion = 27,          // the update is not complete, abort it?
  FileLostQuestion = 28,       // a file is missing, skip it and go on? [file name]
  PasswordRequest = 29,        // a file is password protected [file name]
  ConnectionLost = 30,         // the connection to the server was lost
  NotSigned = 31,              // the information is not signed by the publisher
  DownloadNotAsSigned = 32,    // a download does not match its signature, deleted [file name]
  OlderVersionOffered = 33,    // the offered version is older than the one in use
  DiskFull = 34,               // not enough disk space to store a file [file name]
  HelperFailed = 35,           // the upgrade helper could not be written or started
};

// The messages each language block holds: numbers 0 … kMessageCount − 1.
inline constexpr int kMessageCount = static_cast<int>(Msg::HelperFailed) + 1;

}  // namespace telvix
