// A unified diff of two texts, as "--dry-run" shows the change it would make.
#pragma once

#include <string>
#include <string_view>

namespace telvix::tool {

// The changes from `before` to `after` by lines, with three lines of context, headed by the two
// labels; empty when the texts are equal. Suitable for patch(1) and "git apply".
std::string UnifiedDiff(std::string_view before, std::string_view after,
                        std::string_view beforeLabel, std::string_view afterLabel);

}  // namespace telvix::tool
