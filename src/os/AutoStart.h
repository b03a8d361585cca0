// Starting the program with the user's desktop session.
#pragma once

#include <string>

namespace os {

class IAutoStart {
 public:
  IAutoStart() = default;
  IAutoStart(const IAutoStart&) = delete;
  IAutoStart& operator=(const IAutoStart&) = delete;
  virtual ~IAutoStart() = default;

  // Registers the running program's full path under `name`. Returns false when it could not be
  // written.
  virtual bool Register(const std::string& name) = 0;
};

}  // namespace os
