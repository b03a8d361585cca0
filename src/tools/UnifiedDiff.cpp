#include "tools/UnifiedDiff.h"

#include <algorithm>
#include <vector>

namespace telvix::tool {

namespace {

constexpr std::size_t kContext = 3;

enum class TOp { kEqual, kDelete, kInsert };

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    const std::size_t n = nl == std::string_view::npos ? text.size() : nl + 1;
    lines.push_back(text.substr(0, n));
    text.remove_prefix(n);
  }
  return lines;
}

using TLines = std::vector<std::string_view>;

// Myers' O((N+M)·D) shortest edit script; the changes a catalogue edit makes are few, so D is
// small. The furthest-reaching x of every diagonal is kept per step for the way back.
std::vector<TOp> EditScript(const TLines& a, const TLines& b) {
  const long n = static_cast<long>(a.size());
  const long m = static_cast<long>(b.size());
  std::vector<std::vector<long>> trace;
  auto at = [&](long d, long k) {
    return trace[static_cast<std::size_t>(d)][static_cast<std::size_t>(k + d)];
  };
  auto same = [&](long x, long y) {
    return a[static_cast<std::size_t>(x)] == b[static_cast<std::size_t>(y)];
  };
  long steps = 0;
  for (long d = 0;; ++d) {
    std::vector<long> v(static_cast<std::size_t>(2 * d + 1));
    bool done = false;
    for (long k = -d; k <= d && !done; k += 2) {
      long x = 0;
      if (d > 0)
        x = (k == -d || (k != d && at(d - 1, k - 1) < at(d - 1, k + 1))) ? at(d - 1, k + 1)
                                                                         : at(d - 1, k - 1) + 1;
      long y = x - k;
      while (x < n && y < m && same(x, y)) ++x, ++y;
      v[static_cast<std::size_t>(k + d)] = x;
      done = x >= n && y >= m;
    }
    trace.push_back(std::move(v));
    if (done) {
      steps = d;
      break;
    }
  }
  std::vector<TOp> ops;
  long x = n;
  long y = m;
  for (long d = steps; d > 0; --d) {
    const long k = x - y;
    const bool down = k == -d || (k != d && at(d - 1, k - 1) < at(d - 1, k + 1));
    const long prevK = down ? k + 1 : k - 1;
    const long prevX = at(d - 1, prevK);
    const long prevY = prevX - prevK;
    while (x > prevX && y > prevY) {
      ops.push_back(TOp::kEqual);
      --x, --y;
    }
    ops.push_back(down ? TOp::kInsert : TOp::kDelete);
    (down ? y : x) = down ? prevY : prevX;
  }
  while (x > 0 && y > 0) ops.push_back(TOp::kEqual), --x, --y;
  std::reverse(ops.begin(), ops.end());
  return ops;
}

std::string Range(std::size_t start, std::size_t count) {
  // An empty range names the line before it.
  std::string out = std::to_string(count == 0 ? start : start + 1);
  if (count != 1) out += "," + std::to_string(count);
  return out;
}

void AddLine(std::string& out, char mark, std::string_view line) {
  out += mark;
  out += line;
  if (!line.ends_with('\n')) out += "\n\\ No newline at end of file\n";
}

// The whole script: the common first and last lines are plain context, only the lines between
// go through the edit script.
std::vector<TOp> Script(const TLines& a, const TLines& b) {
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  std::size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head &&
         a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) {
    ++tail;
  }
  std::vector<TOp> ops(head, TOp::kEqual);
  const auto middle = [&](const TLines& lines) {
    return TLines(lines.begin() + static_cast<long>(head), lines.end() - static_cast<long>(tail));
  };
  const std::vector<TOp> changes = EditScript(middle(a), middle(b));
  ops.insert(ops.end(), changes.begin(), changes.end());
  ops.insert(ops.end(), tail, TOp::kEqual);
  return ops;
}

// Where the hunk that holds the change at `change` ends: three lines after its last change,
// where no other change follows within six lines (closer changes share the hunk).
std::size_t HunkEnd(const std::vector<TOp>& ops, std::size_t change) {
  std::size_t lastChange = change;
  for (std::size_t k = change; k < ops.size(); ++k) {
    if (ops[k] != TOp::kEqual) {
      lastChange = k;
    } else if (k - lastChange > 2 * kContext) {
      break;
    }
  }
  return std::min(ops.size(), lastChange + 1 + kContext);
}

}  // namespace

std::string UnifiedDiff(std::string_view before, std::string_view after,
                        std::string_view beforeLabel, std::string_view afterLabel) {
  const TLines a = SplitLines(before);
  const TLines b = SplitLines(after);
  if (a == b) return {};
  const std::vector<TOp> ops = Script(a, b);
  std::string out = "--- " + std::string(beforeLabel) + "\n+++ " + std::string(afterLabel) + "\n";
  std::size_t ai = 0;  // the lines of `a` and `b` at ops[i]
  std::size_t bi = 0;
  for (std::size_t i = 0; i < ops.size();) {
    std::size_t change = i;
    while (change < ops.size() && ops[change] == TOp::kEqual) ++change;
    if (change == ops.size()) break;
    // The hunk starts up to three lines before its first change.
    const std::size_t skip = change - i - std::min(kContext, change - i);
    ai += skip;
    bi += skip;
    i += skip;
    const std::size_t aStart = ai;
    const std::size_t bStart = bi;
    std::string body;
    for (const std::size_t end = HunkEnd(ops, change); i < end; ++i) {
      switch (ops[i]) {
        case TOp::kEqual:
          AddLine(body, ' ', a[ai++]);
          ++bi;
          break;
        case TOp::kDelete:
          AddLine(body, '-', a[ai++]);
          break;
        case TOp::kInsert:
          AddLine(body, '+', b[bi++]);
          break;
      }
    }
    out += "@@ -" + Range(aStart, ai - aStart) + " +" + Range(bStart, bi - bStart) + " @@\n" + body;
  }
  return out;
}

}  // namespace telvix::tool
