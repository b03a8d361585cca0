// A catalogue file as text: reading it, loading it with the program's own loader, finding where
// each menu and entry lies in the text, and editing it in place in the file's own layout.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Catalogue.h"
#include "tools/JsonSpans.h"

namespace telvix::tool {

struct TCatalogueSource {
  std::string text;
  std::string label;                // the file's path, or "the built-in catalogue"
  std::optional<std::string> path;  // none for the built-in catalogue
  bool user = false;                // the user's own catalogue, which keeps a backup
};

// The file's bytes, or the catalogue built into the program when there is no path.
TCatalogueSource ReadCatalogueSource(const std::optional<std::string>& path);

// The loader's problems with the text. A value of the wrong type, which makes the loader throw
// rather than list it, becomes one more problem.
std::vector<std::string> CatalogueProblems(std::string_view text);

// The loader's model with "{home}", "{directory}" and "{email}" left in the targets. Throws
// TToolError when the loader rejects the text.
TCatalogue ParseKeepingTokens(std::string_view text);

// Deep equality of the model (names, captions, flags, actions, children, menus).
bool SameEntries(const std::vector<TCatalogueEntry>& a, const std::vector<TCatalogueEntry>& b);
bool SameCatalogue(const TCatalogue& a, const TCatalogue& b);

// Where the loader's menus and entries lie in the text they were loaded from.
class TCatalogueText {
 public:
  // Throws TToolError when the text's structure does not match the model.
  TCatalogueText(std::string_view text, const TCatalogue& model);

  std::string_view Text() const { return text_; }
  const TJsonNode& Root() const { return root_; }
  // The object of the entry at `indices` (child indices from the menu's top level down).
  const TJsonNode& EntryNode(std::size_t menu, std::span<const std::size_t> indices) const;
  // The "items" array of that group, or of the menu itself when `indices` is empty.
  const TJsonNode& ItemsNode(std::size_t menu, std::span<const std::size_t> indices) const;

 private:
  std::string_view text_;
  TJsonNode root_;
};

// Replace text[at, at + length) by `text`. Edits must not overlap.
struct TTextEdit {
  std::size_t at = 0;
  std::size_t length = 0;
  std::string text;
};
std::string ApplyEdits(std::string_view text, std::vector<TTextEdit> edits);

// The layout of a file, so that new text looks like the maintainer's.
struct TJsonStyle {
  std::string newline = "\n";    // "\n", "\r\n", or "" for a file on one line
  std::string unit = "  ";       // one level of indentation
  std::string keySep = ": ";     // between a key and its value
  std::string inlineSep = ", ";  // between members when there is no newline
};
TJsonStyle DetectStyle(const TCatalogueText& text);

// A value written at the given indentation (the indentation of its first line).
std::string EmitJson(const nlohmann::ordered_json& value, const std::string& indent,
                     const TJsonStyle& style);

// The edit that appends the values (already emitted with `EmitJson` at the indentation
// `AppendIndent` gives) after the last element of the array, separated as its elements are.
std::string AppendIndent(const TCatalogueText& text, const TJsonNode& array,
                         const TJsonStyle& style);
TTextEdit AppendToArray(const TCatalogueText& text, const TJsonNode& array,
                        const std::vector<std::string>& values, const TJsonStyle& style);

// The edit that hides an entry: its "visible" value becomes false, or, when it has none, a
// "visible": false member follows its caption, laid out as the entry's other members are.
TTextEdit HideEntryEdit(const TCatalogueText& text, const TJsonNode& entry,
                        const TJsonStyle& style);

}  // namespace telvix::tool
