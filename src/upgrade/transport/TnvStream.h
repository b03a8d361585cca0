// The data streams of a transfer: the body in memory, or in the output file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/Files.h"

namespace telvix {

class TnvStream {
 public:
  TnvStream() = default;
  TnvStream(const TnvStream&) = delete;
  TnvStream& operator=(const TnvStream&) = delete;
  virtual ~TnvStream() = default;

  virtual std::int64_t Size() const = 0;
  virtual std::int64_t Position() const = 0;
  virtual void SetPosition(std::int64_t position) = 0;
  // Up to `size` bytes from the position on; the count read.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // All of it at the position, or false (nothing may be assumed written then).
  virtual bool Write(const char* data, std::size_t size) = 0;
  virtual bool IsFile() const = 0;
  // Makes everything written reach its store; false when it could not.
  virtual bool Flush() { return true; }

  // Everything from the position to the end.
  std::string ReadAll();
};

// Bytes in memory, never more than `limit`: a write that would pass it fails.
class TnvMemoryStream : public TnvStream {
 public:
  explicit TnvMemoryStream(std::size_t limit) : limit_(limit) {}
  // Presizes the stream (zero bytes); false when `size` is above the limit.
  bool SetSize(std::size_t size);
  std::string_view Bytes() const { return data_; }

  std::int64_t Size() const override { return static_cast<std::int64_t>(data_.size()); }
  std::int64_t Position() const override { return static_cast<std::int64_t>(position_); }
  void SetPosition(std::int64_t position) override;
  std::size_t Read(char* buffer, std::size_t size) override;
  bool Write(const char* data, std::size_t size) override;
  bool IsFile() const override { return false; }

 private:
  const std::size_t limit_;
  std::string data_;
  std::size_t position_ = 0;
};

// A file created anew (an existing one is replaced), for reading and writing; closed with the
// object.
class TnvFileStream : public TnvStream {
 public:
  // Null when the file cannot be created. `path` is UTF-8. It is created as any new file is.
  static std::unique_ptr<TnvFileStream> Create(const std::string& path);
  // The same with `permissions` (POSIX bits, e.g. those of the file being copied): the new file
  // has no more than these from the moment it exists.
  static std::unique_ptr<TnvFileStream> Create(const std::string& path, unsigned permissions,
                                               os::IFiles& files);

  std::int64_t Size() const override { return size_; }
  std::int64_t Position() const override { return position_; }
  void SetPosition(std::int64_t position) override;
  std::size_t Read(char* buffer, std::size_t size) override;
  bool Write(const char* data, std::size_t size) override;
  bool IsFile() const override { return true; }
  bool Flush() override {
    file_.flush();
    return file_.good();
  }

 private:
  TnvFileStream() = default;
  static std::unique_ptr<TnvFileStream> Open(const std::filesystem::path& p);
  std::vector<char> buffer_;
  std::fstream file_;
  std::int64_t size_ = 0;
  std::int64_t position_ = 0;
  bool writing_ = false;  // the file's own position is position_, after a write
};

}  // namespace telvix
