// The texts of the language blocks, in language value order; internal to the string table.
//
// What each index is for (arguments of the formatted ones in brackets):
//   0 caption of every upgrade dialog and error box    16 OK button (password; wizard when done)
//   1 wizard title while downloading                   17 Cancel button
//   2 wizard title when completed                      18 Next button (disabled while downloading)
//   3 current-file group box                           19 Later button (question dialog)
//   4 all-files group box                              20 "Warning" (unused)
//   5 label above the URL box                          21 "Error", lost-file caption
//   6 file size [KB as real]                           22 time left before the first report
//   7 transfer rate [KB/s as real]                     23 question text [title, message]
//   8 time left [hours, minutes, seconds]              24 no newer version
//   9 file counter [position, total]                   25 information file not found
//  10 completed note [application title]              26 host unreachable [host]
//  11 password dialog caption                          27 abort question
//  12 user-name label                                  28 lost file [file name]
//  13 password label                                   29 password request [file name]
//  14 Yes button (question dialog)                     30 connection lost
//  15 "No" (unused)                                    31 information not signed by the publisher
//                                                      32 download not matching its signature,
//                                                         deleted [file name]
//                                                      33 offered version older than the one in use
//                                                      34 not enough disk space to store a file
//                                                         [file name]
//                                                      35 the upgrade helper could not be written
//                                                         or started
// "\r" and "\n" break lines; a button text has one "&" before its accelerator key.
#pragma once

#include <array>
#include <string_view>

#include "upgrade/lang/LanguageTables.h"

namespace telvix::lang_texts {

using Block = std::array<std::string_view, kLangStringCount>;

// wlEnglish … wlFinnish (values 1–12).
extern const std::array<Block, 12> kEnglishToFinnish;
// wlEstonian … wlIcelandic (values 13–25).
extern const std::array<Block, 13> kEstonianToIcelandic;

}  // namespace telvix::lang_texts
