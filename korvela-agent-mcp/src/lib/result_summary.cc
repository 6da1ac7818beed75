/*
 * Describes a tool's answer in a short text built from the members found in it. summarize_result
 * tries the known shapes in a fixed order and the first match picks the function that writes the
 * text. Those functions read members through small helpers that turn a missing or mistyped member
 * into null, nothing or a default, and pass the values to a Filler, which takes them in the order
 * of the placeholders. Many texts are handled as views into the answer, so the answer must stay
 * alive and unchanged until the summary is returned.
 */
#include "korvela-agent-mcp/src/lib/result_summary.h"

#include <cmath>
#include <cstdint>

#include "korvela-agent-mcp/src/lib/text_template.h"
#include "platform/json/pointer.h"
#include "platform/json/writer.h"
#include "platform/text/decimal.h"

namespace korvela::agent {

namespace {

// The summary texts. Each {} is filled in order.
constexpr std::string_view kCount = "Count: {} rows (merged {} filter conditions).";
constexpr std::string_view kDistribution = "Distribution of {}: {} rows, {} blank.";
constexpr std::string_view kBucketsTruncated = " Bucket list truncated to top values.";
// Templates for repeated entries begin with a line break, so each entry starts its own line and
// the text does not end in an empty one.
constexpr std::string_view kBucket = "\n{}: {} ({}%)";
constexpr std::string_view kMatchesTruncated = "Found {} matching rows ({}). Use count_only or narrow filter.";
// Fills the second placeholder of kMatchesTruncated.
constexpr std::string_view kTruncatedTo = "truncated to {}";
constexpr std::string_view kMatches = "Found {} matching rows.";
constexpr std::string_view kShape = "Shape of {}: {} paths across {} sampled rows.";
constexpr std::string_view kShapePath = "\n{} ({}, {}% of rows)";
constexpr std::string_view kShapeExample = " e.g. {}";
constexpr std::string_view kNodes = "{} nodes under {}.";
constexpr std::string_view kNodesTruncated = " Truncated: descend with sub_path {}.";
constexpr std::string_view kNodesFullText = " Full value in structuredContent.text.";
constexpr std::string_view kNodesWhere = " Nodes are in structuredContent.";
// The fifth placeholder stands right after the full stop because it takes either the whole
// kValuesCursor sentence, with its own leading space, or nothing.
constexpr std::string_view kValues = "{} values for {} ({} missing, {} clipped).{} Values are in structuredContent.";
constexpr std::string_view kValuesCursor = " More with cursor {}.";
constexpr std::string_view kCompleted = "Tool completed. The result is in structuredContent.";

// The window text is put together from these pieces in the order they stand here. The full stop is
// a piece of its own because kWindowMore may come before it.
constexpr std::string_view kWindow = "{}: {} of {} rows";
constexpr std::string_view kWindowMore = " (more after nextCursor)";
constexpr std::string_view kWindowEnd = ".";
constexpr std::string_view kWindowCutCells = " {} long cells cut.";
constexpr std::string_view kWindowHint = " {}";
constexpr std::string_view kWindowWhere = " Rows are in structuredContent.";

constexpr std::string_view kProfile = "{}: {} rows, {} fields.";
constexpr std::string_view kProfileColumn = "\n{} \u2014 {} ({})";
constexpr std::string_view kProfileChoices = ": {}";
constexpr std::string_view kProfileJsonPaths = "\n{} JSON paths:";
constexpr std::string_view kProfileJsonField = "\n{} {}: {} ({}), {}";
constexpr std::string_view kProfileMorePaths = "\nMore paths: narrow with name_contains.";

constexpr std::string_view kFormula = "Formula {}";
constexpr std::string_view kFormulaIntent = " (intent_id {})";
constexpr std::string_view kFormulaColon = ":";
constexpr std::string_view kFormulaError = " error: {}";
constexpr std::string_view kFormulaSummary = " {}";
constexpr std::string_view kFormulaRow = "\n{}: {}";
constexpr std::string_view kFormulaRowError = "error: {}";
constexpr std::string_view kFormulaItem = "\n{}";
constexpr std::string_view kFormulaNext = "\nNext: {}";

constexpr std::string_view kUnknownText = "?";
constexpr std::string_view kDefaultTable = "table";
constexpr std::string_view kRootPath = "/";
constexpr std::string_view kListSeparator = ", ";
constexpr std::string_view kEllipsis = "\u2026";
constexpr std::string_view kTruncatedWord = "truncated";
// Counted in characters, not bytes, and without the ellipsis.
constexpr std::size_t kFormulaRowLimit = 160;

// A member that is not a string counts as missing, while an empty string is kept. The view points
// into `v` or at the fallback, so both must outlive it.
std::string_view text_or(const json::Value& v, std::string_view key, std::string_view fallback) {
  const json::Value* member = v.get(key);
  const std::string* s = member ? member->if_string() : nullptr;
  return s ? std::string_view(*s) : fallback;
}

// Gives null where text_or gives a fallback, for callers that leave out a whole sentence when the
// text is missing.
const std::string* text_member(const json::Value& v, std::string_view key) {
  const json::Value* member = v.get(key);
  return member ? member->if_string() : nullptr;
}

// An integer written with digits only (and a sign for signed counts) that fits.
std::optional<std::int64_t> signed_count(const json::Value* v) {
  const json::Number* n = v ? v->if_number() : nullptr;
  if (!n || !n->is_integer()) return std::nullopt;
  return n->as_i64();
}

std::optional<std::uint64_t> unsigned_count(const json::Value* v) {
  const json::Number* n = v ? v->if_number() : nullptr;
  // The sign is looked for in the number as written, so "-0" is refused too.
  if (!n || !n->is_integer() || n->written().starts_with('-')) return std::nullopt;
  return n->as_u64();
}

std::int64_t signed_count_or_zero(const json::Value& v, std::string_view key) {
  return signed_count(v.get(key)).value_or(0);
}

double decimal_member(const json::Value& v, std::string_view key) {
  const json::Value* member = v.get(key);
  const json::Number* n = member ? member->if_number() : nullptr;
  if (!n) return 0;
  double d = n->as_double();
  // A number too large for a double would otherwise appear in the summary as an infinity.
  return std::isfinite(d) ? d : 0;
}

// The decimal member written unrounded; a number written plainly with few digits
// is its own shortest text.
Filler& decimal_text_of(Filler& filler, const json::Value& v, std::string_view key) {
  const json::Value* member = v.get(key);
  const json::Number* n = member ? member->if_number() : nullptr;
  if (n && n->form() == json::Number::Form::text) {
    const std::string written = n->written();
    std::string text;
    // Built in a string of its own, so a failed conversion leaves nothing in the summary before
    // the double is used instead.
    if (platform::text::append_shortest_plain_decimal_of_text(text, written)) return filler.text(text);
  }
  return filler.decimal(decimal_member(v, key));
}

// Only a JSON true counts: the text "true" or the number 1 gives false.
bool flag(const json::Value& v, std::string_view key) {
  const json::Value* member = v.get(key);
  const bool* b = member ? member->if_bool() : nullptr;
  return b && *b;
}

// Fills the next {} with the member's JSON text, or the fallback when it is missing.
Filler& json_text_or(Filler& filler, const json::Value& v, std::string_view key, std::string_view fallback) {
  const json::Value* member = v.get(key);
  // Only presence is tested, so a member of another type is written as it is; a count given as
  // text keeps its quotes.
  return member ? filler.json(*member) : filler.text(fallback);
}

// An empty array is not null, so an answer whose `buckets` is empty is still described as a
// distribution.
const json::Array* array_member(const json::Value& v, std::string_view key) {
  const json::Value* member = v.get(key);
  return member ? member->if_array() : nullptr;
}

void append_joined(std::string& out, const std::vector<std::string_view>& parts) {
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += kListSeparator;
    out += parts[i];
  }
}

std::string summarize_count(const json::Value& body) {
  std::string out;
  Filler filler(out, kCount);
  json_text_or(filler, body, "count", "");
  // With count 12 and mergedFilterConditions 2 the text is "Count: 12 rows (merged 2 filter
  // conditions)." A negative or fractional condition count gives "?" in place of the 2.
  if (std::optional<std::uint64_t> merged = unsigned_count(body.get("mergedFilterConditions"))) {
    filler.unsigned_integer(*merged);
  } else {
    filler.text(kUnknownText);
  }
  return out;
}

std::string summarize_distribution(const json::Value& body, const json::Array& buckets) {
  std::string out;
  Filler(out, kDistribution)
      .text(text_or(body, "fieldId", kUnknownText))
      .integer(signed_count_or_zero(body, "totalRows"))
      .integer(signed_count_or_zero(body, "blankRows"));
  if (flag(body, "truncated")) out += kBucketsTruncated;
  for (const json::Value& bucket : buckets) {
    Filler filler(out, kBucket);
    filler.text(text_or(bucket, "value", kUnknownText)).integer(signed_count_or_zero(bucket, "count"));
    // The percentage goes through decimal_text_of so that a number kept as text need not pass
    // through a double and lose digits.
    decimal_text_of(filler, bucket, "percent");
  }
  return out;
}

std::string summarize_matches(const json::Value& body, std::int64_t match_count) {
  std::string out;
  if (!flag(body, "truncated")) {
    Filler(out, kMatches).integer(match_count);
    return out;
  }
  // The note is made first because it fills a single placeholder. For 500 matches and a limit of
  // 100 it is "truncated to 100"; without a usable limit it is just "truncated".
  std::string note;
  if (std::optional<std::int64_t> limit = signed_count(body.get("limit"))) {
    Filler(note, kTruncatedTo).integer(*limit);
  } else {
    note = make_truncated_word();
  }
  Filler(out, kMatchesTruncated).integer(match_count).text(note);
  return out;
}

// A share of rows (0.456) as a whole percentage (46).
double percent_of_rows(double share) { return platform::text::round_half_away_from_zero(share * 100); }

// The number of paths is the number of elements listed, while the sampled rows come from the
// answer and fall back to 0. A path whose share is missing shows 0%, and one without a text
// example gets no "e.g." part.
std::string summarize_json_shape(const json::Value& body, const json::Array& paths) {
  std::string out;
  Filler(out, kShape)
      .text(text_or(body, "fieldId", kUnknownText))
      .unsigned_integer(paths.size())
      .unsigned_integer(unsigned_count(body.get("sampledRows")).value_or(0));
  for (const json::Value& path : paths) {
    Filler(out, kShapePath)
        .text(text_or(path, "path", kUnknownText))
        .text(text_or(path, "type", kUnknownText))
        .decimal(percent_of_rows(decimal_member(path, "share")));
    if (const std::string* example = text_member(path, "example")) Filler(out, kShapeExample).text(*example);
  }
  return out;
}

std::string summarize_nodes(const json::Value& body) {
  std::string out;
  const std::string* path = text_member(body, "path");
  // An empty path means the root, as a missing one does, and is shown as "/".
  std::string_view where = path && !path->empty() ? std::string_view(*path) : kRootPath;
  Filler(out, kNodes).unsigned_integer(unsigned_count(body.get("nodeCount")).value_or(0)).text(where);
  if (flag(body, "truncated")) {
    std::vector<std::string_view> continuations;
    if (const json::Array* paths = array_member(body, "continuePaths")) {
      for (const json::Value& p : *paths) {
        // Elements that are not strings are passed over. The views point into `body`, which
        // outlives this vector.
        if (const std::string* s = p.if_string()) continuations.push_back(*s);
      }
    }
    Filler(out, kNodesTruncated).with([&](std::string& o) { append_joined(o, continuations); });
  }
  // The text itself is not copied into the summary; its presence only adds the sentence that says
  // where to find it.
  if (text_member(body, "text")) out += kNodesFullText;
  out += kNodesWhere;
  return out;
}

std::string summarize_values(const json::Value& body) {
  std::string out;
  Filler filler(out, kValues);
  json_text_or(filler, body, "returned", "");
  filler.text(text_or(body, "path", kUnknownText));
  json_text_or(filler, body, "missing", "0");
  json_text_or(filler, body, "clipped", "0");
  // The callback must run even without a cursor, since it fills the last placeholder, then with
  // nothing. With 20 values returned for "/a", 1 missing and 0 clipped, the text reads "20 values
  // for /a (1 missing, 0 clipped). Values are in structuredContent."
  filler.with([&](std::string& o) {
    if (const std::string* next = text_member(body, "nextCursor")) Filler(o, kValuesCursor).text(*next);
  });
  return out;
}

// Cuts the text that starts at `start` after its first `kFormulaRowLimit`
// characters (Unicode scalar values) and adds an ellipsis; a text no longer stays whole.
void cut_row_text(std::string& out, std::size_t start) {
  std::size_t characters = 0;
  for (std::size_t i = start; i < out.size(); ++i) {
    // In UTF-8 the bytes after the first one of a character have 10 as their top bits, so a
    // two-byte character counts once.
    bool starts_character = (static_cast<unsigned char>(out[i]) & 0xC0) != 0x80;
    if (starts_character && ++characters > kFormulaRowLimit) {
      // Here i is the first byte of character 161, so the cut falls between two characters. A text
      // of 160 characters does not get this far.
      out.resize(i);
      out += kEllipsis;
      return;
    }
  }
}

// Writes one row as its label and its outcome. An error takes precedence over a value, and a row
// with neither shows null. Values are written as JSON, so a text value keeps its quotes.
void append_formula_row(std::string& out, const json::Value& row) {
  Filler(out, kFormulaRow).text(text_or(row, "label", kUnknownText)).with([&](std::string& o) {
    // Taken inside the callback, after the label is written, so the limit covers the outcome
    // alone. The word "error: " counts towards it.
    const std::size_t start = o.size();
    if (const json::Value* error = row.get("error")) {
      Filler(o, kFormulaRowError).json(*error);
    } else if (const json::Value* value = row.get("value")) {
      json::append_compact(o, *value);
    } else {
      o += "null";
    }
    cut_row_text(o, start);
  });
}

// Writes each element on its own line, strings as plain text and the rest as JSON. A missing list
// adds nothing.
void append_items(std::string& out, const json::Value& body, std::string_view key) {
  const json::Array* items = array_member(body, key);
  if (!items) return;
  for (const json::Value& item : *items) {
    const std::string* s = item.if_string();
    if (s) {
      Filler(out, kFormulaItem).text(*s);
    } else {
      Filler(out, kFormulaItem).json(item);
    }
  }
}

}  // namespace

// The order of the tests matters because shapes share members. A formula preview may also have
// `rows`, so `expression` is tested before `rows`; an answer with both `rows` and `columns` is
// described as a window. `count` needs `tableId` beside it to be recognised, and a `matchCount`
// that is not a fitting integer falls through to the later tests. An answer that is not an object
// gets the fixed sentence.
std::string summarize_result(const json::Value& body) {
  if (body.is_object()) {
    if (body.get("count") && body.get("tableId")) return summarize_count(body);
    if (const json::Array* buckets = array_member(body, "buckets")) return summarize_distribution(body, *buckets);
    if (std::optional<std::int64_t> n = signed_count(body.get("matchCount"))) return summarize_matches(body, *n);
    if (const json::Array* paths = array_member(body, "paths")) return summarize_json_shape(body, *paths);
    if (body.get("nodes")) return summarize_nodes(body);
    if (body.get("values") && body.get("returned")) return summarize_values(body);
    if (const std::string* expression = text_member(body, "expression")) {
      return summarize_formula_preview(body, *expression);
    }
    if (const json::Array* rows = array_member(body, "rows")) return summarize_table_window(body, rows->size());
    if (const json::Array* columns = array_member(body, "columns")) return summarize_table_profile(body, *columns);
  }
  return std::string(kCompleted);
}

std::string summarize_table_window(const json::Value& body, std::size_t row_count) {
  std::string out;
  // The first number is the rows on this page, the second the answer's own `rowCount`: 50 rows of
  // 1200 give "Orders: 50 of 1200 rows".
  Filler(out, kWindow)
      .text(text_or(body, "tableName", kDefaultTable))
      .unsigned_integer(row_count)
      .integer(signed_count_or_zero(body, "rowCount"));
  if (flag(body, "hasMore")) out += kWindowMore;
  out += kWindowEnd;
  // Tests for the array and not its size, so an empty one gives " 0 long cells cut."
  if (const json::Array* cut = array_member(body, "truncatedCells")) Filler(out, kWindowCutCells).unsigned_integer(cut->size());
  if (const std::string* hint = text_member(body, "hint")) Filler(out, kWindowHint).text(*hint);
  out += kWindowWhere;
  return out;
}

std::string summarize_table_profile(const json::Value& body, const json::Array& columns) {
  // The inner call is the outer one's fallback: the name if there is one, then the id, then the
  // word "table".
  std::string_view table = text_or(body, "tableName", text_or(body, "tableId", kDefaultTable));
  std::string out;
  Filler(out, kProfile).text(table).integer(signed_count_or_zero(body, "rowCount")).unsigned_integer(columns.size());
  for (const json::Value& column : columns) {
    Filler(out, kProfileColumn)
        .text(text_or(column, "fieldId", kUnknownText))
        .text(text_or(column, "label", kUnknownText))
        .text(text_or(column, "type", kUnknownText));
    if (const json::Array* choices = array_member(column, "choices")) {
      std::vector<std::string_view> names = join_element_names(*choices);
      // Tested so that a column whose choices have no names does not end in a bare colon.
      if (!names.empty()) Filler(out, kProfileChoices).with([&](std::string& o) { append_joined(o, names); });
    }
  }
  const json::Array* fields = array_member(body, "jsonFields");
  if (!fields || fields->empty()) return out;
  const std::uint64_t listed = fields->size();
  // The answer may list fewer fields than it counts. With 20 listed and a jsonFieldCount of 75 the
  // heading says 75 and the closing hint is added; without a count the total equals the list and
  // there is no hint.
  const std::uint64_t total = unsigned_count(body.get("jsonFieldCount")).value_or(listed);
  Filler(out, kProfileJsonPaths).unsigned_integer(total);
  for (const json::Value& field : *fields) {
    Filler(out, kProfileJsonField)
        .text(text_or(field, "sourceFieldId", kUnknownText))
        .text(text_or(field, "jsonPath", kUnknownText))
        .text(text_or(field, "label", kUnknownText))
        .text(text_or(field, "valueType", kUnknownText))
        .text(text_or(field, "referenceExpression", kUnknownText));
  }
  if (listed < total) out += kProfileMorePaths;
  return out;
}

// Writes the parts in a fixed order: expression, intent, colon, error, summary, rows, help,
// explanations, next step. Apart from the expression and the colon each part is left out when its
// member is missing. An error does not end the text, so a summary and rows can follow it.
std::string summarize_formula_preview(const json::Value& body, std::string_view expression) {
  std::string out;
  Filler(out, kFormula).text(expression);
  if (const std::string* intent = text_member(body, "intentId")) Filler(out, kFormulaIntent).text(*intent);
  out += kFormulaColon;
  if (const json::Value* error = body.get("error")) Filler(out, kFormulaError).json(*error);
  // The summary text lies one level down, in the `text` member of `summary`; null means that the
  // path leads nowhere.
  const json::Value* summary = json::resolve_pointer(body, "/summary/text");
  if (const std::string* s = summary ? summary->if_string() : nullptr) Filler(out, kFormulaSummary).text(*s);
  if (const json::Array* rows = array_member(body, "rows")) {
    for (const json::Value& row : *rows) append_formula_row(out, row);
  }
  append_items(out, body, "help");
  append_items(out, body, "explained");
  if (const std::string* next = text_member(body, "next")) Filler(out, kFormulaNext).text(*next);
  return out;
}

std::optional<std::string_view> element_name(const json::Value& element) {
  if (const std::string* name = text_member(element, "name")) return *name;
  return std::nullopt;
}

// Despite the name nothing is joined here; append_joined does that. The result can be shorter than
// the array, so its positions do not match the elements, and its views last only as long as they
// do.
std::vector<std::string_view> join_element_names(const json::Array& elements) {
  std::vector<std::string_view> names;
  for (const json::Value& element : elements) {
    if (std::optional<std::string_view> name = element_name(element)) names.push_back(*name);
  }
  return names;
}

std::string make_truncated_word() { return std::string(kTruncatedWord); }

}  // namespace korvela::agent
