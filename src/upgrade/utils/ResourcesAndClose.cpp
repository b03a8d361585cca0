// Writing an embedded resource out, and closing the application through its main form.
#include <exception>

#include "os/Resources.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "upgrade/utils/nvUtils.h"

namespace telvix {

bool SaveResourceToStream(std::string_view name, std::ostream* stream) {
  if (stream == nullptr) return false;
  const std::span<const unsigned char> bytes = os::FindResource(name);
  if (bytes.empty()) return false;
  try {
    stream->write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    return stream->good();
  } catch (const std::exception&) {
    return false;
  }
}

void CloseApplication(ui::TApplication& app) {
  if (ui::TForm* main = app.MainForm()) main->Close();
  app.Terminate();
}

}  // namespace telvix
