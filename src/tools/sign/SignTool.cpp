/*
 * Implements the keygen, sign and verify commands with POSIX file calls and the info-file and
 * crypto helpers. Sign reads the private key and the info file, and strips the old "#signature="
 * line and the digest lines of each given file. It hashes those files into new SHA-256 and size
 * lines, signs the text, and checks the result with the derived public key before writing it
 * atomically. Verify takes a key file or a literal key, checks the signature, then compares each
 * given file with its signed digest. Errors travel as Failure exceptions, which RunSignTool turns
 * into status 1.
 */
#include "tools/sign/SignTool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "os/Crypto.h"
#include "os/posix/OpenSslCrypto.h"
#include "text/Base64.h"
#include "upgrade/InfoFile.h"
#include "upgrade/SignedInfo.h"

namespace telvix::sign {

namespace {

constexpr std::string_view kUsage =
    "Usage:\n"
    "  telvix-sign keygen PRIVATE_KEY_FILE\n"
    "      Makes a new ECDSA P-256 key, writes the private key (PKCS#8 PEM) to a new file of\n"
    "      mode 0600 (an existing file is never overwritten) and prints the public key: the\n"
    "      value for the TELVIX_PUBLISHER_KEY build setting.\n"
    "  telvix-sign sign [-o OUT] INFOFILE PRIVATE_KEY_FILE [FILE...]\n"
    "      Writes each FILE's SHA-256 and size beside the address in INFOFILE whose file name is\n"
    "      FILE's name, replaces any old signature and appends a new \"#signature=\" line. The\n"
    "      result replaces INFOFILE (atomically) or goes to OUT.\n"
    "  telvix-sign verify INFOFILE PUBLIC_KEY [FILE...]\n"
    "      Checks the signature under PUBLIC_KEY (a file holding the key, or the key itself)\n"
    "      and each FILE's size and SHA-256 against the signed values.\n"
    "  telvix-sign --help\n"
    "Exit status: 0 done, 1 refused or failed, 2 wrong command line.\n";

constexpr std::string_view kProgram = "telvix-sign: ";

// A failure to report: its message, exit status 1.
struct Failure {
  std::string message;
};

// Must be called straight after the failing call, because later calls such as unlink may change
// errno.
std::string ErrnoText() { return std::strerror(errno); }

// The parts joined, without a temporary per part.
template <typename... Parts>
std::string Concat(const Parts&... parts) {
  std::string text;
  ((text += parts), ...);
  return text;
}

// Closes a descriptor on every path.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Leaves -1 behind, so the destructor does not close the descriptor again; Keygen uses this to
  // check close's own result.
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Returns the whole file, or nullopt with the strerror text in error. Reads interrupted by EINTR
// are retried, and short reads are joined until end of file.
std::optional<std::string> ReadFile(const std::string& path, std::string& error) {
  const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    error = ErrnoText();
    return std::nullopt;
  }
  std::string data;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = ErrnoText();
      return std::nullopt;
    }
    if (n == 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return data;
}

// write may take only part of the data, so the rest is written until none is left. On false, errno
// still holds the cause for the caller.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The size and SHA-256 of a file, read in pieces.
TFileDigest DigestOfFile(const std::string& path) {
  const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throw Failure{"cannot read '" + path + "': " + ErrnoText()};
  const std::unique_ptr<os::ISha256> hasher = os::posix::OpenSslCrypto().NewSha256();
  TFileDigest digest;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Failure{"cannot read '" + path + "': " + ErrnoText()};
    }
    if (n == 0) break;
    hasher->Update(std::string_view(buffer, static_cast<std::size_t>(n)));
    // size is the sum of the byte counts actually read, so it describes exactly the bytes that
    // were hashed.
    digest.size += static_cast<std::uint64_t>(n);
  }
  digest.sha256 = hasher->Finish();
  return digest;
}

// Writes `data` to `path` through a temporary file in the same folder renamed over it, so a
// reader sees the old file or the new one, never a part. An existing file keeps its mode.
void WriteAtomically(const std::string& path, std::string_view data) {
  const std::size_t slash = path.rfind('/');
  // For example, "out/info.txt" gives folder "out/", name "info.txt" and temp
  // "out/.info.txt.XXXXXX", while "info.txt" gives "./.info.txt.XXXXXX". The temp file must be in
  // the same folder for rename to replace the target in one step.
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp = folder + (slash == std::string::npos ? "/." : ".") + name + ".XXXXXX";
  const Fd fd(::mkstemp(temp.data()));
  if (fd.get() < 0) throw Failure{"cannot write beside '" + path + "': " + ErrnoText()};
  mode_t mode = 0;
  struct stat existing {};
  // stat follows links, so the target's mode is kept, and only the permission bits 07777 are
  // copied; mkstemp made the temp file 0600.
  if (::stat(path.c_str(), &existing) == 0) {
    mode = existing.st_mode & 07777;
  } else {
    // umask can only be read by setting it, so it is set to 0 and restored at once; a new file
    // gets 0666 minus the mask, as open would give it.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  // fsync comes before rename, so the data is on disk before the name points at it.
  if (::fchmod(fd.get(), mode) != 0 || !WriteAll(fd.get(), data) || ::fsync(fd.get()) != 0 ||
      ::rename(temp.c_str(), path.c_str()) != 0) {
    // The reason is taken before unlink, which could overwrite errno.
    const std::string reason = ErrnoText();
    ::unlink(temp.c_str());
    throw Failure{"cannot write '" + path + "': " + reason};
  }
}

// Only the line side is folded: bytes A-Z are lowered and the key is compared as given, so the key
// must be lower case. For example, "#Signature=x" matches "#signature=".
bool StartsWithKey(std::string_view line, std::string_view key) {
  if (line.size() < key.size()) return false;
  for (std::size_t i = 0; i < key.size(); ++i) {
    char c = line[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != key[i]) return false;
  }
  return true;
}

// The text without the lines that begin with `key` (lower case, matched without regard to
// case); every other byte is kept.
std::string WithoutLines(std::string_view text, std::string_view key) {
  std::string result;
  result.reserve(text.size());
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // A last line without "\n" is taken whole, so the text is kept byte for byte.
    const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view line = text.substr(0, length);
    if (!StartsWithKey(line, key)) result += line;
    text.remove_prefix(length);
  }
  return result;
}

// Checks every '#', not only those at line starts; once WithoutLines has dropped the whole lines,
// a match here means the key sits inside another line.
bool ContainsKey(std::string_view text, std::string_view key) {
  for (std::size_t at = text.find('#'); at != std::string_view::npos; at = text.find('#', at + 1)) {
    if (StartsWithKey(text.substr(at), key)) return true;
  }
  return false;
}

// The line break the file uses: that of its first line, "\n" when it has none.
std::string_view LineBreakOf(std::string_view text) {
  const std::size_t end = text.find('\n');
  // "a\r\nb" gives "\r\n"; "a\nb", "\nb" and text with no '\n' give "\n".
  return end != std::string_view::npos && end > 0 && text[end - 1] == '\r' ? "\r\n" : "\n";
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The index in the file list of the address whose file name is `name`.
std::size_t ListIndexOf(const std::vector<std::string>& files, const std::string& file,
                        const std::string& infoFile) {
  const std::string name = BaseName(file);
  std::optional<std::size_t> found;
  std::string listed;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string urlName = ExtractURLFileName(files[i]);
    listed += (listed.empty() ? "" : ", ") + urlName;
    if (urlName != name) continue;
    // A second address with the same name is an error, so the whole list is always scanned.
    if (found) {
      throw Failure{Concat("'", name, "' names more than one address in ", infoFile,
                           "; each listed file needs a name of its own")};
    }
    found = i;
  }
  if (!found) {
    throw Failure{"'" + file + "' is not listed in " + infoFile +
                  " (its addresses name: " + (listed.empty() ? "no files" : listed) + ")"};
  }
  return *found;
}

std::string ReadKeyFile(const std::string& path, const char* what) {
  std::string error;
  std::optional<std::string> text = ReadFile(path, error);
  if (!text) throw Failure{std::string("cannot read the ") + what + " '" + path + "': " + error};
  return std::move(*text);
}

// Removes surrounding blanks and line breaks.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) {
    text.remove_suffix(1);
  }
  return text;
}

int Keygen(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) {
    err << kUsage;
    return 2;
  }
  const std::string& path = args[0];
  std::optional<os::posix::TGeneratedKey> key = os::posix::GenerateEcdsaP256Key();
  if (!key) throw Failure{"the key could not be generated"};
  // The destructor runs on every way out, including a throw, so the private key text is always
  // wiped.
  struct Wipe {
    std::string& secret;
    ~Wipe() { os::posix::WipeSecret(secret); }
  } wipe{key->privateKeyPem};

  // O_EXCL refuses any existing file, and O_NOFOLLOW refuses a symlink as the last path part, so
  // nothing already there is written through.
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.get() < 0) {
    if (errno == EEXIST) throw Failure{"'" + path + "' exists; refusing to overwrite a key file"};
    throw Failure{"cannot create '" + path + "': " + ErrnoText()};
  }
  // The umask may only have narrowed the mode; make it exactly owner read/write.
  if (::fchmod(fd.get(), 0600) != 0 || !WriteAll(fd.get(), key->privateKeyPem) ||
      ::fsync(fd.get()) != 0 || ::close(fd.release()) != 0) {
    // Any failed step, close included, removes the partly written key file, so a rerun can create
    // it.
    const std::string reason = ErrnoText();
    ::unlink(path.c_str());
    throw Failure{"cannot write '" + path + "': " + reason};
  }
  err << "Private key written to " << path
      << " (keep it secret). The public key, for TELVIX_PUBLISHER_KEY:\n";
  // Only the public key goes to out, so it can be captured alone.
  out << key->publicKey << '\n';
  return 0;
}

int Sign(const std::vector<std::string>& argsIn, std::ostream& out, std::ostream& err) {
  std::vector<std::string> args;
  std::optional<std::string> output;
  bool options = true;
  // Options stop at "--". "-o" is allowed once and takes the next word. A lone "-" is positional,
  // because only words longer than one character are options. For example, "-o new.txt info.txt
  // key.pem a.bin" sets output to new.txt and leaves three positional arguments.
  for (std::size_t i = 0; i < argsIn.size(); ++i) {
    if (options && argsIn[i] == "--") {
      options = false;
    } else if (options && argsIn[i] == "-o") {
      if (i + 1 >= argsIn.size() || output) {
        err << kUsage;
        return 2;
      }
      output = argsIn[++i];
    } else if (options && argsIn[i].size() > 1 && argsIn[i][0] == '-') {
      err << kProgram << "unknown option " << argsIn[i] << "\n" << kUsage;
      return 2;
    } else {
      args.push_back(argsIn[i]);
    }
  }
  if (args.size() < 2) {
    err << kUsage;
    return 2;
  }
  const std::string& infoFile = args[0];
  const std::string& keyFile = args[1];
  const std::vector<std::string> files(args.begin() + 2, args.end());

  std::string privateKey = ReadKeyFile(keyFile, "private key");
  struct Wipe {
    std::string& secret;
    ~Wipe() { os::posix::WipeSecret(secret); }
  } wipe{privateKey};
  // The derived public key is used at the end to verify the newly signed text as a reader would.
  const std::optional<std::string> publicKey = os::posix::PublicKeyOf(privateKey);
  if (!publicKey) {
    throw Failure{"'" + keyFile + "' is no unencrypted ECDSA P-256 private key (PKCS#8 PEM)"};
  }
  struct stat keyStat {};
  // Group or other bits on the key file draw only a warning; signing goes on.
  if (::stat(keyFile.c_str(), &keyStat) == 0 && (keyStat.st_mode & 077) != 0) {
    err << kProgram << "warning: '" << keyFile << "' can be read by other users; chmod 600 it\n";
  }

  std::string error;
  const std::optional<std::string> original = ReadFile(infoFile, error);
  if (!original) throw Failure{"cannot read '" + infoFile + "': " + error};

  // Old signature lines are dropped first, so re-signing replaces the signature rather than
  // signing over it.
  std::string text = WithoutLines(*original, "#signature=");
  if (ContainsKey(text, "#signature=")) {
    throw Failure{"'" + infoFile +
                  "' has \"#signature=\" inside another line; remove it before signing"};
  }
  const std::string_view lineBreak = LineBreakOf(text);
  const std::vector<std::string> list = ReadFileList(text);
  const std::vector<std::string> keys = ReadFileListKeys(text);

  // Each file's place in the list first, so that nothing is hashed for a wrong command.
  std::vector<std::size_t> indexes;
  // ListIndexOf rejects names that are not listed or are ambiguous; the inner loop also rejects
  // two arguments that map to one address, such as "a/x.bin" and "b/x.bin".
  for (const std::string& file : files) {
    const std::size_t index = ListIndexOf(list, file, infoFile);
    for (std::size_t seen : indexes) {
      if (seen == index) throw Failure{"'" + file + "' is given twice"};
    }
    indexes.push_back(index);
  }
  std::string added;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& key = keys[indexes[i]];
    const TFileDigest digest = DigestOfFile(files[i]);
    // Old digest and size lines for this address are removed, then any copy of the key left inside
    // another line is refused, so the signed text has only the new pair.
    for (const std::string& name : {DigestKeyFor(key), SizeKeyFor(key)}) {
      const std::string lineKey = "#" + name + "=";
      text = WithoutLines(text, lineKey);
      if (ContainsKey(text, lineKey)) {
        throw Failure{Concat("'", infoFile, "' has \"", lineKey,
                             "\" inside another line; remove it before signing")};
      }
    }
    added += "#" + DigestKeyFor(key) + "=" + ToHex(digest.sha256) + std::string(lineBreak);
    added += "#" + SizeKeyFor(key) + "=" + std::to_string(digest.size) + std::string(lineBreak);
  }
  // A final line without a break gets one, so the first added line starts on a line of its own.
  if (!text.empty() && !text.ends_with('\n')) text += lineBreak;
  text += added;

  // Unless the method is a redirect, every listed address must already carry a well-formed digest
  // and size, from earlier signing or from a file given now.
  if (ReadUpgradeMethod(text) != TnvUpgradeMethod::umRedirectToURL) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      TFileDigest digest;
      const TSignedInfoStatus status = ReadFileDigest(text, keys[i], digest);
      if (status == TSignedInfoStatus::MissingFileDigest) {
        throw Failure{"'" + list[i] + "' has no SHA-256 and size yet; give its file (" +
                      ExtractURLFileName(list[i]) + ") too"};
      }
      if (status != TSignedInfoStatus::Ok) {
        throw Failure{"the SHA-256 or size of '" + list[i] + "' in " + infoFile +
                      " is malformed; give its file to write them again"};
      }
    }
  }
  // Only a warning: a date parsed below zero together with an empty version does not stop signing.
  if (ParseVersionDate(ReadInfoKey(text, "date"), -1.0) < 0 &&
      ReadInfoKey(text, "version").empty()) {
    err << kProgram
        << "warning: no readable #date= and no #version=; the program refuses a signed file "
           "it cannot show to be newer\n";
  }

  // The signature covers the whole text including the new digest lines, but no "#signature=" line.
  const std::optional<std::vector<std::uint8_t>> signature =
      os::posix::SignEcdsaP256(privateKey, text);
  if (!signature) throw Failure{"signing failed"};
  text += "#signature=" + EncodeBase64(*signature) + std::string(lineBreak);

  // What the program will check, checked here before anything is written.
  const TSignedInfo check = VerifySignedInfo(text, [&](std::string_view message, auto sig) {
    return os::posix::OpenSslCrypto().VerifyEcdsaP256(*publicKey, message, sig);
  });
  if (check.status != TSignedInfoStatus::Ok) {
    throw Failure{"the signed file does not verify: " + std::string(ToString(check.status))};
  }

  const std::string& target = output ? *output : infoFile;
  WriteAtomically(target, text);
  out << "Signed " << target << " (" << files.size() << " file" << (files.size() == 1 ? "" : "s")
      << " described)\n";
  return 0;
}

int Verify(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() < 2) {
    err << kUsage;
    return 2;
  }
  const std::string& infoFile = args[0];
  std::string publicKey;
  struct stat keyStat {};
  // args[1] is read as a key file whenever stat succeeds; only otherwise is it tried as the key
  // itself. The stat error is kept for the message in case both fail.
  const bool keyFileExists = ::stat(args[1].c_str(), &keyStat) == 0;
  const std::string keyFileError = keyFileExists ? "" : ErrnoText();
  if (keyFileExists) {
    // Surrounding whitespace, such as a trailing newline in the file, is trimmed before the key is
    // validated.
    publicKey = std::string(Trimmed(ReadKeyFile(args[1], "public key")));
    if (!os::posix::OpenSslCrypto().IsValidPublicKey(publicKey)) {
      throw Failure{"'" + args[1] + "' holds no P-256 public key (one line of base64)"};
    }
  } else if (os::posix::OpenSslCrypto().IsValidPublicKey(args[1])) {
    publicKey = args[1];
  } else {
    throw Failure{"cannot read the public key '" + args[1] + "': " + keyFileError};
  }

  std::string error;
  const std::optional<std::string> body = ReadFile(infoFile, error);
  if (!body) throw Failure{"cannot read '" + infoFile + "': " + error};
  const TSignedInfo info =
      VerifySignedInfo(*body, [&](std::string_view message, std::span<const std::uint8_t> sig) {
        return os::posix::OpenSslCrypto().VerifyEcdsaP256(publicKey, message, sig);
      });
  if (info.status != TSignedInfoStatus::Ok) {
    std::string message = infoFile + ": " + std::string(ToString(info.status));
    // badFile indexes the address list read from the same body.
    if (info.badFile) message += " (" + ReadFileList(*body)[*info.badFile] + ")";
    throw Failure{message};
  }
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::size_t index = ListIndexOf(info.files, args[i], infoFile);
    // An address with no signed digest has nothing to compare a file against.
    if (index >= info.digests.size()) {
      throw Failure{"'" + args[i] + "': " + infoFile + " describes no file to download"};
    }
    const TFileDigest actual = DigestOfFile(args[i]);
    const TFileCheck result = CheckDownloadedFile(info.digests[index], actual.size, actual.sha256);
    if (result != TFileCheck::Ok) {
      throw Failure{"'" + args[i] + "': " + std::string(ToString(result))};
    }
  }
  out << infoFile << ": signature valid";
  if (args.size() > 2) out << "; " << args.size() - 2 << " file(s) match";
  out << '\n';
  return 0;
}

}  // namespace

// Help is handled first. A Failure or any std::exception thrown by a command becomes status 1,
// with its message after "telvix-sign: ".
int RunSignTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << kUsage;
    return 2;
  }
  const std::string& command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  try {
    if (command == "--help" || command == "-h" || command == "help") {
      out << kUsage;
      return 0;
    }
    if (command == "keygen") return Keygen(rest, out, err);
    if (command == "sign") return Sign(rest, out, err);
    if (command == "verify") return Verify(rest, out, err);
    err << kProgram << "unknown command '" << command << "'\n" << kUsage;
    return 2;
  } catch (const Failure& failure) {
    err << kProgram << failure.message << '\n';
    return 1;
  } catch (const std::exception& e) {
    err << kProgram << e.what() << '\n';
    return 1;
  }
}

}  // namespace telvix::sign
