/*
 * Implements the stream types: ReadAll on the base, a bounded in-memory byte buffer, and a file
 * stream that tracks its own position and size and seeks the fstream before each read or before
 * the first write of a run. Both concrete streams clamp positions to their current size. A write
 * either succeeds whole and advances the position, or returns false.
 */
#include "upgrade/transport/TnvStream.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "os/Files.h"

namespace telvix {

std::string TnvStream::ReadAll() {
  std::string out;
  const std::int64_t left = Size() - Position();
  if (left <= 0) return out;
  out.resize(static_cast<std::size_t>(left));
  // Read may return fewer bytes than asked, for example when a file read stops early, so the
  // string is cut to the count actually read.
  out.resize(Read(out.data(), out.size()));
  return out;
}

// Shrinking pulls the position back to the new end, so a later Read never starts past the data;
// growing appends zero bytes.
bool TnvMemoryStream::SetSize(std::size_t size) {
  if (size > limit_) return false;
  data_.resize(size);
  position_ = std::min(position_, size);
  return true;
}

void TnvMemoryStream::SetPosition(std::int64_t position) {
  position_ = static_cast<std::size_t>(std::clamp<std::int64_t>(position, 0, Size()));
}

std::size_t TnvMemoryStream::Read(char* buffer, std::size_t size) {
  // The position never exceeds data_.size(), because SetSize and SetPosition both clamp it, so
  // this subtraction cannot wrap.
  const std::size_t n = std::min(size, data_.size() - position_);
  std::memcpy(buffer, data_.data() + position_, n);
  position_ += n;
  return n;
}

bool TnvMemoryStream::Write(const char* data, std::size_t size) {
  // The check avoids computing position_ + size, which could overflow. With limit 10, position 8
  // and size 3: 8 > 10 - 3, so the write fails and nothing changes.
  if (size > limit_ || position_ > limit_ - size) return false;
  // A write past the end extends the buffer; a write inside it overwrites in place.
  if (position_ + size > data_.size()) data_.resize(position_ + size);
  std::memcpy(data_.data() + position_, data, size);
  position_ += size;
  return true;
}

std::unique_ptr<TnvFileStream> TnvFileStream::Create(const std::string& path) {
  // The path's bytes are taken as UTF-8 text, so non-ASCII names convert correctly. The remove
  // error is ignored because a missing file is the usual case.
  const std::filesystem::path p(std::u8string(path.begin(), path.end()));
  std::error_code error;
  std::filesystem::remove(p, error);  // a link is replaced, not followed
  return Open(p);
}

std::unique_ptr<TnvFileStream> TnvFileStream::Create(const std::string& path, unsigned permissions,
                                                     os::IFiles& files) {
  const std::filesystem::path p(std::u8string(path.begin(), path.end()));
  std::error_code error;
  std::filesystem::remove(p, error);  // a link is replaced, not followed
  // The file is first made empty with the given bits and then reopened with truncation. Opening an
  // existing file leaves its permission bits as they are.
  if (!files.CreateEmptyFile(path, permissions)) return nullptr;
  return Open(p);
}

std::unique_ptr<TnvFileStream> TnvFileStream::Open(const std::filesystem::path& p) {
  std::unique_ptr<TnvFileStream> stream(new TnvFileStream());
  // A larger buffer than the library's: one system call per 64 KiB of body.
  stream->buffer_.resize(std::size_t{64} * 1024);
  // buffer_ is declared before file_, so it outlives the file that uses it. It is installed before
  // the file is opened.
  stream->file_.rdbuf()->pubsetbuf(stream->buffer_.data(),
                                   static_cast<std::streamsize>(stream->buffer_.size()));
  // in|out|trunc creates the file when it is absent and empties it otherwise; any failure yields
  // null.
  stream->file_.open(p, std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc);
  if (!stream->file_.is_open()) return nullptr;
  return stream;
}

void TnvFileStream::SetPosition(std::int64_t position) {
  // Moving the position invalidates the fstream's put position, so the next Write seeks again.
  position_ = std::clamp<std::int64_t>(position, 0, size_);
  writing_ = false;
}

std::size_t TnvFileStream::Read(char* buffer, std::size_t size) {
  writing_ = false;
  // A short earlier read leaves the eof and fail flags set, which would make this seek and read do
  // nothing, so the flags are cleared first. gcount then gives the bytes actually read.
  file_.clear();
  file_.seekg(position_);
  file_.read(buffer, static_cast<std::streamsize>(size));
  const auto n = static_cast<std::size_t>(std::max<std::streamsize>(file_.gcount(), 0));
  position_ += static_cast<std::int64_t>(n);
  return n;
}

bool TnvFileStream::Write(const char* data, std::size_t size) {
  // Only the first write after a read or SetPosition seeks. Later writes continue where the
  // previous one ended, as writing_ records.
  if (!writing_) file_.seekp(position_);
  writing_ = true;
  file_.write(data, static_cast<std::streamsize>(size));
  if (!file_.good()) return false;
  position_ += static_cast<std::int64_t>(size);
  // size_ grows only when a write passes the end.
  size_ = std::max(size_, position_);
  return true;
}

}  // namespace telvix
