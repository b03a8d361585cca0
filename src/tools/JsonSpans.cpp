/*
 * Finds the byte span of every value in a JSON text so that a caller can edit a file in place
 * without reformatting it. ScanJsonSpans builds a TScanner and calls Document, which descends
 * through Value into Object and Array. Each step advances one shared position and records begin
 * and end offsets in a TJsonNode tree. Object keys are decoded by nlohmann::json, and its parse
 * errors are rethrown as std::runtime_error, like the scanner's own failures.
 */
#include "tools/JsonSpans.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace telvix::tool {

namespace {

// Deeper nesting than any catalogue has; stops a hostile file from exhausting the stack.
constexpr int kMaxNesting = 200;

class TScanner {
 public:
  explicit TScanner(std::string_view text) : text_(text) {}

  TJsonNode Document() {
    // Only whitespace may follow the root value, so "{} x" fails at the x.
    TJsonNode root = Value(0);
    SkipSpace();
    if (pos_ != text_.size()) Fail("text after the end of the document");
    return root;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("not well-formed JSON at byte " + std::to_string(pos_) + ": " + what);
  }

  void SkipSpace() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                   text_[pos_] == '\n' || text_[pos_] == '\r')) {
      ++pos_;
    }
  }

  char Peek() {
    SkipSpace();
    if (pos_ >= text_.size()) Fail("unexpected end");
    return text_[pos_];
  }

  void Expect(char c) {
    if (Peek() != c) Fail(std::string("expected '") + c + "'");
    ++pos_;
  }

  // From the opening quote to just past the closing one.
  void SkipString() {
    ++pos_;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      // A backslash and the byte after it are stepped over together, so an escaped quote does not
      // end the string.
      if (c == '\\') {
        pos_ += 2;
      } else if (c == '"') {
        ++pos_;
        return;
      } else {
        ++pos_;
      }
    }
    Fail("unterminated string");
  }

  TJsonNode Value(int depth) {
    // The root is depth 0 and each object or array adds one, so a value at depth 201 fails.
    if (depth > kMaxNesting) Fail("nested too deeply");
    TJsonNode node;
    const char c = Peek();
    node.begin = pos_;
    if (c == '{') {
      node.type = TJsonNode::Type::kObject;
      Object(node, depth);
    } else if (c == '[') {
      node.type = TJsonNode::Type::kArray;
      Array(node, depth);
    } else if (c == '"') {
      node.type = TJsonNode::Type::kString;
      SkipString();
    } else {
      // Numbers, true, false and null: the token runs to the next comma, closing bracket or
      // whitespace, and only an empty token is refused here.
      while (pos_ < text_.size() &&
             std::string_view(",]} \t\r\n").find(text_[pos_]) == std::string_view::npos) {
        ++pos_;
      }
      if (pos_ == node.begin) Fail("expected a value");
    }
    node.end = pos_;
    return node;
  }

  void Object(TJsonNode& node, int depth) {
    ++pos_;
    if (Peek() == '}') {
      ++pos_;
      return;
    }
    for (;;) {
      if (Peek() != '"') Fail("expected a key");
      const std::size_t keyBegin = pos_;
      SkipString();
      // The raw key literal, quotes included, is parsed as a JSON string to decode its escapes,
      // while keyBegins and keyEnds keep the literal's span.
      const auto key = nlohmann::json::parse(text_.substr(keyBegin, pos_ - keyBegin));
      node.keys.push_back(key.get<std::string>());
      node.keyBegins.push_back(keyBegin);
      node.keyEnds.push_back(pos_);
      Expect(':');
      node.children.push_back(Value(depth + 1));
      if (Peek() == '}') break;
      Expect(',');
    }
    ++pos_;
  }

  void Array(TJsonNode& node, int depth) {
    ++pos_;
    if (Peek() == ']') {
      ++pos_;
      return;
    }
    for (;;) {
      node.children.push_back(Value(depth + 1));
      if (Peek() == ']') break;
      Expect(',');
    }
    ++pos_;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

int TJsonNode::MemberIndex(std::string_view key) const {
  // Searches from the end, so with keys a, b, a the key a gives index 2.
  for (std::size_t i = keys.size(); i-- > 0;) {
    if (keys[i] == key) return static_cast<int>(i);
  }
  return -1;
}

const TJsonNode* TJsonNode::Member(std::string_view key) const {
  const int i = MemberIndex(key);
  return i < 0 ? nullptr : &children[static_cast<std::size_t>(i)];
}

TJsonNode ScanJsonSpans(std::string_view text) {
  try {
    return TScanner(text).Document();
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(std::string("not well-formed JSON: ") + e.what());
  }
}

}  // namespace telvix::tool
