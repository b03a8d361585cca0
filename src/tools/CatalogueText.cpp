/*
 * Pairs a catalogue text with the model the program's loader built from it, so that menus and
 * entries can be found and edited in the text itself. The constructor scans the text into a tree
 * of spans and walks it against the model, throwing TToolError on any difference in count, name or
 * group structure. EntryNode and ItemsNode then descend by index through that checked tree.
 * DetectStyle reads the layout from the first entry object, and EmitJson, AppendToArray and
 * HideEntryEdit use it to produce text in the same layout. ApplyEdits applies the resulting edits
 * together, so they must not overlap.
 */
#include "tools/CatalogueText.h"

#include <algorithm>
#include <functional>

#include "os/Resources.h"
#include "tools/CommandLine.h"
#include "tools/FileIo.h"

namespace telvix::tool {

namespace {

// Two absent actions are equal and an absent and a present one never are; otherwise every field
// must match.
bool SameAction(const std::optional<TLaunchAction>& a, const std::optional<TLaunchAction>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return a->kind == b->kind && a->target == b->target && a->browser == b->browser &&
         a->window == b->window && a->menu == b->menu && a->caption == b->caption &&
         a->text == b->text;
}

// The whitespace that starts the line of `pos` when nothing else stands before `pos` on it;
// nothing when the value shares its line with other text.
std::string ElementIndent(std::string_view text, std::size_t pos) {
  // Walks back from `pos` to the start of its line. For "    {" with `pos` at the brace the result
  // is four spaces; for `"items": [{` it is "", because the lead holds a key.
  std::size_t start = pos;
  while (start > 0 && text[start - 1] != '\n') --start;
  const std::string_view lead = text.substr(start, pos - start);
  if (lead.find_first_not_of(" \t") != std::string_view::npos) return "";
  return std::string(lead);
}

// The whitespace that starts the line of `pos`.
std::string LineIndent(std::string_view text, std::size_t pos) {
  std::size_t start = pos;
  while (start > 0 && text[start - 1] != '\n') --start;
  // When only blanks follow the line start, `end` can lie past `pos` or be npos; std::min clamps
  // the result to the text before `pos`.
  const std::size_t end = text.find_first_not_of(" \t", start);
  return std::string(text.substr(start, std::min(end, pos) - start));
}

// Never returns, so callers may use a pointer right after checking it with this.
[[noreturn]] void Mismatch(const std::string& where) {
  throw TToolError("the catalogue's text does not match what the loader read (" + where + ")");
}

// Compares by position: the counts must be equal, and each element must be an object whose "name"
// value equals the model's name. The value is parsed as JSON, so escapes compare decoded. Groups
// recurse into their "items", and `where` gains each caption so the error names the path.
void Match(std::string_view text, const TJsonNode& items, const std::vector<TCatalogueEntry>& model,
           const std::string& where) {
  if (items.type != TJsonNode::Type::kArray || items.children.size() != model.size()) {
    Mismatch(where);
  }
  for (std::size_t i = 0; i < model.size(); ++i) {
    const TJsonNode& node = items.children[i];
    const TJsonNode* name = node.Member("name");
    if (node.type != TJsonNode::Type::kObject || name == nullptr ||
        nlohmann::json::parse(text.substr(name->begin, name->end - name->begin)) != model[i].name) {
      Mismatch(where + " › " + model[i].caption);
    }
    if (model[i].IsGroup()) {
      const TJsonNode* children = node.Member("items");
      if (children == nullptr) Mismatch(where + " › " + model[i].caption);
      // Mismatch does not return, so `children` is non-null here.
      Match(text, *children, model[i].children, where + " › " + model[i].caption);
    }
  }
}

}  // namespace

TCatalogueSource ReadCatalogueSource(const std::optional<std::string>& path) {
  // A path yields its file with the path as the label; otherwise the built-in resource is used.
  // `user` stays false in both cases.
  if (path) return {ReadFile(*path), *path, path};
  return {std::string(os::ResourceText("catalogue.json")), "the built-in catalogue", std::nullopt};
}

std::vector<std::string> CatalogueProblems(std::string_view text) {
  try {
    return CheckCatalogue(text);
  } catch (const std::exception& e) {
    return {std::string("a value of the wrong type: ") + e.what()};
  }
}

TCatalogue ParseKeepingTokens(std::string_view text) {
  try {
    // Loader exceptions are rethrown as TToolError, which RunCatalogueTool reports with exit
    // status 1.
    return ParseCatalogue(text, {"{home}", "{directory}", "{email}"});
  } catch (const std::exception& e) {
    throw TToolError(e.what());
  }
}

bool SameEntries(const std::vector<TCatalogueEntry>& a, const std::vector<TCatalogueEntry>& b) {
  // The four-iterator std::equal returns false when the lengths differ, and the recursion through
  // children compares whole subtrees.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const TCatalogueEntry& x, const TCatalogueEntry& y) {
                      return x.name == y.name && x.caption == y.caption && x.enabled == y.enabled &&
                             x.visible == y.visible && SameAction(x.action, y.action) &&
                             SameEntries(x.children, y.children);
                    });
}

bool SameCatalogue(const TCatalogue& a, const TCatalogue& b) {
  return std::equal(a.menus.begin(), a.menus.end(), b.menus.begin(), b.menus.end(),
                    [](const TCatalogueMenu& x, const TCatalogueMenu& y) {
                      return x.name == y.name && x.autoPopup == y.autoPopup &&
                             SameEntries(x.items, y.items);
                    });
}

TCatalogueText::TCatalogueText(std::string_view text, const TCatalogue& model) : text_(text) {
  try {
    // `text_` is a view, so the caller's text must outlive this object because every span refers
    // to it.
    root_ = ScanJsonSpans(text);
  } catch (const std::exception& e) {
    throw TToolError(e.what());
  }
  const TJsonNode* menus = root_.Member("menus");
  if (menus == nullptr || menus->type != TJsonNode::Type::kArray ||
      menus->children.size() != model.menus.size()) {
    Mismatch("the menus");
  }
  for (std::size_t m = 0; m < model.menus.size(); ++m) {
    const TJsonNode* items = menus->children[m].Member("items");
    // A menu without an "items" member is accepted only when the model's menu is empty too.
    if (items == nullptr) {
      if (!model.menus[m].items.empty()) Mismatch(model.menus[m].name);
      continue;
    }
    Match(text, *items, model.menus[m].items, model.menus[m].name);
  }
}

const TJsonNode& TCatalogueText::EntryNode(std::size_t menu,
                                           std::span<const std::size_t> indices) const {
  // All indices but the last lead to the parent's items array, and the last one picks the element.
  // at() throws std::out_of_range for an index past the end.
  const TJsonNode& items = ItemsNode(menu, indices.first(indices.size() - 1));
  return items.children.at(indices.back());
}

const TJsonNode& TCatalogueText::ItemsNode(std::size_t menu,
                                           std::span<const std::size_t> indices) const {
  // Each index must name a group, whose "items" the constructor has already matched against the
  // model.
  const TJsonNode* node = &root_.Member("menus")->children.at(menu);
  for (std::size_t i : indices) node = &node->Member("items")->children.at(i);
  const TJsonNode* items = node->Member("items");
  if (items == nullptr) throw TToolError("the menu has no \"items\" list to add to");
  return *items;
}

std::string ApplyEdits(std::string_view text, std::vector<TTextEdit> edits) {
  // Edits are sorted by descending offset so that applying one cannot shift the offsets of those
  // still pending. With edits at 10 and 40, the one at 40 goes first, and the one at 10 still
  // finds its text unmoved.
  std::sort(edits.begin(), edits.end(),
            [](const TTextEdit& a, const TTextEdit& b) { return a.at > b.at; });
  std::string out(text);
  for (const TTextEdit& e : edits) out.replace(e.at, e.length, e.text);
  return out;
}

TJsonStyle DetectStyle(const TCatalogueText& text) {
  TJsonStyle style;
  // The first entry object of the file shows how members are laid out.
  const TJsonNode* sample = nullptr;
  for (const TJsonNode& menu : text.Root().Member("menus")->children) {
    const TJsonNode* items = menu.Member("items");
    if (items != nullptr && !items->children.empty()) {
      sample = &items->children.front();
      break;
    }
  }
  // With no entry in any menu, or a first entry without members, the defaults stay.
  if (sample == nullptr || sample->keys.empty()) return style;
  const std::string_view t = text.Text();
  // `lead` is the text between the object's '{' and its first key.
  const std::string_view lead =
      t.substr(sample->begin + 1, sample->keyBegins[0] - sample->begin - 1);
  const std::size_t nl = lead.rfind('\n');
  // No newline before the first key means the file is laid out on one line.
  if (nl == std::string_view::npos) {
    style.newline.clear();
    style.unit.clear();
  } else {
    // `unit` is the member indent minus the object's indent. An object at four spaces with members
    // at six gives two spaces. If the member indent does not extend the object's, the default unit
    // stays.
    style.newline = nl > 0 && lead[nl - 1] == '\r' ? "\r\n" : "\n";
    const std::string memberIndent(lead.substr(nl + 1));
    const std::string objectIndent = ElementIndent(t, sample->begin);
    if (memberIndent.size() > objectIndent.size() && memberIndent.starts_with(objectIndent)) {
      style.unit = memberIndent.substr(objectIndent.size());
    }
  }
  // The key separator and the member separator are copied from the sample's first and second
  // members, so the comma and its spacing come with them.
  style.keySep = t.substr(sample->keyEnds[0], sample->children[0].begin - sample->keyEnds[0]);
  if (sample->keys.size() > 1) {
    style.inlineSep =
        t.substr(sample->children[0].end, sample->keyBegins[1] - sample->children[0].end);
  }
  return style;
}

std::string EmitJson(const nlohmann::ordered_json& value, const std::string& indent,
                     const TJsonStyle& style) {
  // Scalars and empty containers are dumped compactly, such as "[]". For {"a":1} with newline
  // "\n", unit "  " and indent "", the result is "{", then a newline and "  \"a\": 1", then a
  // newline and "}".
  if (!value.is_structured() || value.empty()) return value.dump();
  const bool object = value.is_object();
  const std::string inner = indent + style.unit;
  const std::string sep = style.newline.empty() ? style.inlineSep : "," + style.newline + inner;
  std::string out(1, object ? '{' : '[');
  if (!style.newline.empty()) out += style.newline + inner;
  bool first = true;
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (!first) out += sep;
    first = false;
    // Keys go through dump() so that quotes and escapes come out right.
    if (object) out += nlohmann::ordered_json(it.key()).dump() + style.keySep;
    out += EmitJson(it.value(), inner, style);
  }
  if (!style.newline.empty()) out += style.newline + indent;
  out += object ? '}' : ']';
  return out;
}

std::string AppendIndent(const TCatalogueText& text, const TJsonNode& array,
                         const TJsonStyle& style) {
  // A non-empty array takes the indent of its last element, or "" if that element shares its line.
  // An empty array takes one unit deeper than the line holding '[', or "" in a one-line file.
  if (!array.children.empty()) return ElementIndent(text.Text(), array.children.back().begin);
  return style.newline.empty() ? "" : LineIndent(text.Text(), array.begin) + style.unit;
}

TTextEdit AppendToArray(const TCatalogueText& text, const TJsonNode& array,
                        const std::vector<std::string>& values, const TJsonStyle& style) {
  const std::string_view t = text.Text();
  const std::string indent = AppendIndent(text, array, style);
  std::string sep;
  // The separator between the last two elements is reused verbatim. With fewer than two elements,
  // it is built from the style.
  if (array.children.size() >= 2) {
    const TJsonNode& a = array.children[array.children.size() - 2];
    sep = t.substr(a.end, array.children.back().begin - a.end);
  } else {
    sep = style.newline.empty() ? style.inlineSep : "," + style.newline + indent;
  }
  std::string joined;
  for (const std::string& v : values) joined += (joined.empty() ? "" : sep) + v;
  // For a non-empty array, nothing is replaced: the text goes right after the last element.
  if (!array.children.empty()) return {array.children.back().end, 0, sep + joined};
  // An empty list: the new elements go on lines of their own before the closing bracket.
  const std::string close = style.newline.empty() ? "" : style.newline + LineIndent(t, array.begin);
  const std::string open = style.newline.empty() ? "" : style.newline + indent;
  // Everything between the brackets is replaced. For "[]", `length` is 0 and the insert lands
  // right after '['.
  return {array.begin + 1, array.end - array.begin - 2, open + joined + close};
}

TTextEdit HideEntryEdit(const TCatalogueText& text, const TJsonNode& entry,
                        const TJsonStyle& style) {
  const std::string_view t = text.Text();
  if (const TJsonNode* visible = entry.Member("visible")) {
    // An existing "visible" value is overwritten whatever it held.
    return {visible->begin, visible->end - visible->begin, "false"};
  }
  if (entry.keys.empty()) throw TToolError("an entry without members cannot be hidden");
  int after = entry.MemberIndex("caption");
  // The new member goes after the caption, else after the name, else after the first member.
  if (after < 0) after = entry.MemberIndex("name");
  const auto a = static_cast<std::size_t>(std::max(after, 0));
  std::string sep;
  if (entry.keys.size() >= 2) {
    // The separator is copied from after member `a`, or from after the member before it when `a`
    // is last. With keys name, caption, action and `a` = 1, it is the text between the caption's
    // value and "action".
    const std::size_t k = a + 1 < entry.keys.size() ? a : a - 1;
    sep = t.substr(entry.children[k].end, entry.keyBegins[k + 1] - entry.children[k].end);
  } else {
    sep = style.newline.empty() ? style.inlineSep
                                : "," + style.newline + ElementIndent(t, entry.keyBegins[0]);
  }
  // The key separator is copied from the entry's first member.
  const std::string keySep(t.substr(entry.keyEnds[0], entry.children[0].begin - entry.keyEnds[0]));
  return {entry.children[a].end, 0, sep + "\"visible\"" + keySep + "false"};
}

}  // namespace telvix::tool
