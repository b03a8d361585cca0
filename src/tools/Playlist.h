// Playlists a maintainer imports stations from: M3U (with "#EXTINF" titles and "group-title"
// attributes) and PLS.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace telvix::tool {

struct TPlaylistItem {
  std::string title;  // as the playlist gives it, surrounding blanks removed; may be empty
  std::string url;
  std::string group;  // M3U "group-title" (or "#EXTGRP"); empty for none
};

enum class TPlaylistFormat { kM3u, kPls };

// By the file name's extension (.m3u, .m3u8, .pls), else by the first line ("[playlist]").
TPlaylistFormat GuessPlaylistFormat(std::string_view fileName, std::string_view text);

// Items in playlist order. The text is UTF-8; lines may end in LF, CRLF or CR.
std::vector<TPlaylistItem> ParseM3u(std::string_view text);
std::vector<TPlaylistItem> ParsePls(std::string_view text);

// A playlist file's bytes (UTF-8 or GBK) to items.
std::vector<TPlaylistItem> ReadPlaylist(std::string_view fileName, std::string_view bytes);

}  // namespace telvix::tool
