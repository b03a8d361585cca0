/*
 * Finds and saves the catalogue a command works on. A named file is read as given. Otherwise the
 * user's catalogue path is resolved; if that file is absent, it is either written from the
 * built-in catalogue or the built-in one is returned untouched. Only a source read from the user's
 * path is marked as the user's, and SaveCatalogue uses that mark to decide whether to keep a
 * backup first.
 */
#include "tools/UserCatalogue.h"

#include <filesystem>
#include <system_error>

#include "os/posix/UserConfig.h"
#include "tools/CommandLine.h"
#include "tools/FileIo.h"

namespace telvix::tool {

namespace fs = std::filesystem;

std::string UserCataloguePath() {
  std::string path = os::posix::UserCatalogueFile();
  if (path.empty()) {
    throw TToolError(
        "cannot find your catalogue: neither XDG_CONFIG_HOME nor HOME names a folder; name a "
        "catalogue FILE");
  }
  return path;
}

std::string BackupPath(const std::string& path) { return path + ".bak"; }

TCatalogueSource CatalogueToWorkOn(const std::optional<std::string>& named,
                                   TWhenNoUserCatalogue whenNone, std::ostream& note) {
  if (named) return ReadCatalogueSource(named);
  const std::string path = UserCataloguePath();
  std::error_code error;
  const fs::file_status status = fs::symlink_status(path, error);
  // symlink_status does not follow links, so a dangling link is not not_found and nothing is
  // written over it. Any other status error falls through to reading the path.
  if (status.type() == fs::file_type::not_found) {
    if (whenNone == TWhenNoUserCatalogue::kUseBuiltIn) return ReadCatalogueSource(std::nullopt);
    const TCatalogueSource builtIn = ReadCatalogueSource(std::nullopt);
    const fs::path folder = fs::path(path).parent_path();
    fs::create_directories(folder, error);
    if (error) throw TToolError("cannot make " + folder.string() + ": " + error.message());
    WriteFileAtomically(path, builtIn.text);
    note << "Made your catalogue " << path
         << " from the built-in one; the program uses it from its next start.\n";
  }
  // The catalogue is read back from disk, so one just made comes from the written file.
  TCatalogueSource source = ReadCatalogueSource(path);
  source.user = true;
  return source;
}

void SaveCatalogue(const TCatalogueSource& source, std::string_view text) {
  // value() throws std::bad_optional_access when the source has no path, as with the built-in
  // catalogue.
  const std::string& path = source.path.value();
  if (source.user) {
    // The version being replaced, as it is now (not as it was read), goes to the backup first:
    // a write cut short at any point leaves the catalogue whole and the backup whole.
    std::error_code error;
    if (fs::exists(path, error)) WriteFileAtomically(BackupPath(path), ReadFile(path));
  }
  WriteFileAtomically(path, text);
}

}  // namespace telvix::tool
