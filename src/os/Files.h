// File-system services that the standard library does not cover. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace os {

// The user's private folder for temporary files, with a trailing separator; empty when there
// is none. Linux: $XDG_RUNTIME_DIR, otherwise a folder of mode 0700 owned by the user below the
// system's temporary folder (created when missing).
std::string TempFolder();
// The folder of the running program's executable, with a trailing separator.
std::string ExecutableFolder();

// Sets the times of an existing file, each in seconds since 1970 (UTC); an empty one is kept.
// False when the file cannot be opened or the times cannot be written. Systems without a
// creation time ignore that one.
bool SetFileTimes(const std::string& path, std::optional<std::int64_t> creation,
                  std::optional<std::int64_t> lastWrite, std::optional<std::int64_t> lastAccess);

// Creates a new, empty file at `path` — not when anything (a file, a link) already has that
// name — whose permission bits are `permissions` less those the user's file-creation mask
// removes. It has them from the start, so no one they exclude can open it in the meantime.
// Systems without permission bits create an ordinary file. False when it cannot be created.
bool CreateEmptyFile(const std::string& path, unsigned permissions);

// Gives a file the hidden and temporary attributes where the system has them (Linux has
// none: the file keeps its name and nothing happens).
void MarkHiddenTemporary(const std::string& path);

}  // namespace os
