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
constexpr std::string_view kBucket = "\n{}: {} ({}%)";
constexpr std::string_view kMatchesTruncated = "Found {} matching rows ({}). Use count_only or narrow filter.";
constexpr std::string_view kTruncatedTo = "truncated to {}";
constexpr std::string_view kMatches = "Found {} matching rows.";
constexpr std::string_view kShape = "Shape of {}: {} paths across {} sampled rows.";
constexpr std::string_view kShapePath = "\n{} ({}, {}% of rows)";
constexpr std::string_view kShapeExample = " e.g. {}";
constexpr std::string_view kNodes = "{} nodes under {}.";
constexpr std::string_view kNodesTruncated = " Truncated: descend with sub_path {}.";
constexpr std::string_view kNodesFullText = " Full value in structuredContent.text.";
constexpr std::string_view kNodesWhere = " Nodes are in structuredContent.";
constexpr std::string_view kValues = "{} values for {} ({} missing, {} clipped).{} Values are in structuredContent.";
constexpr std::string_view kValuesCursor = " More with cursor {}.";
constexpr std::string_view kCompleted = "Tool completed. The result is in structuredContent.";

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
constexpr std::size_t kFormulaRowLimit = 160;

std::string_view text_or(const json::Value& v, std::string_view key, std::string_view fallback) {
  const json::Value* member = v.get(key);
  const std::string* s = member ? member->if_string() : nullptr;
  return s ? std::string_view(*s) : fallback;
}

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
  if (!n || !n->is_integer() || n->written().starts_with('-')) return std::nullopt;
  return n->as_u64();
}

std::string signed_count_text(const json::Value& v, std::string_view key) {
  return platform::text::decimal(signed_count(v.get(key)).value_or(0));
}

double decimal_member(const json::Value& v, std::string_view key) {
  const json::Value* member = v.get(key);
  const json::Number* n = member ? member->if_number() : nullptr;
  if (!n) return 0;
  double d = n->as_double();
  return std::isfinite(d) ? d : 0;
}

std::string decimal_text(double d) { return platform::text::shortest_plain_decimal(d).value_or("0"); }

bool flag(const json::Value& v, std::string_view key) {
  const json::Value* member = v.get(key);
  const bool* b = member ? member->if_bool() : nullptr;
  return b && *b;
}

std::string json_text_or(const json::Value& v, std::string_view key, std::string_view fallback) {
  const json::Value* member = v.get(key);
  return member ? json::write_compact(*member) : std::string(fallback);
}

const json::Array* array_member(const json::Value& v, std::string_view key) {
  const json::Value* member = v.get(key);
  return member ? member->if_array() : nullptr;
}

std::string join(const std::vector<std::string_view>& parts) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += kListSeparator;
    out += parts[i];
  }
  return out;
}

std::string summarize_count(const json::Value& body) {
  std::optional<std::uint64_t> merged = unsigned_count(body.get("mergedFilterConditions"));
  std::string merged_text = merged ? platform::text::decimal(*merged) : std::string(kUnknownText);
  std::string out;
  fill(out, kCount, {json_text_or(body, "count", ""), merged_text});
  return out;
}

std::string summarize_distribution(const json::Value& body, const json::Array& buckets) {
  std::string out;
  fill(out, kDistribution,
       {text_or(body, "fieldId", kUnknownText), signed_count_text(body, "totalRows"), signed_count_text(body, "blankRows")});
  if (flag(body, "truncated")) out += kBucketsTruncated;
  for (const json::Value& bucket : buckets) {
    fill(out, kBucket,
         {text_or(bucket, "value", kUnknownText), signed_count_text(bucket, "count"),
          decimal_text(decimal_member(bucket, "percent"))});
  }
  return out;
}

std::string summarize_matches(const json::Value& body, std::int64_t match_count) {
  std::string out;
  std::string n = platform::text::decimal(match_count);
  if (!flag(body, "truncated")) {
    fill(out, kMatches, {n});
    return out;
  }
  std::string note;
  if (std::optional<std::int64_t> limit = signed_count(body.get("limit"))) {
    fill(note, kTruncatedTo, {platform::text::decimal(*limit)});
  } else {
    note = make_truncated_word();
  }
  fill(out, kMatchesTruncated, {n, note});
  return out;
}

// A share of rows (0.456) as a whole percentage (46).
std::string percent_of_rows(double share) {
  double percent = platform::text::round_half_away_from_zero(share * 100);
  return decimal_text(std::isfinite(percent) ? percent : 0);
}

std::string summarize_json_shape(const json::Value& body, const json::Array& paths) {
  std::string out;
  fill(out, kShape,
       {text_or(body, "fieldId", kUnknownText), platform::text::decimal(std::uint64_t{paths.size()}),
        platform::text::decimal(unsigned_count(body.get("sampledRows")).value_or(0))});
  for (const json::Value& path : paths) {
    fill(out, kShapePath,
         {text_or(path, "path", kUnknownText), text_or(path, "type", kUnknownText),
          percent_of_rows(decimal_member(path, "share"))});
    if (const std::string* example = text_member(path, "example")) fill(out, kShapeExample, {*example});
  }
  return out;
}

std::string summarize_nodes(const json::Value& body) {
  std::string out;
  const std::string* path = text_member(body, "path");
  std::string_view where = path && !path->empty() ? std::string_view(*path) : kRootPath;
  fill(out, kNodes, {platform::text::decimal(unsigned_count(body.get("nodeCount")).value_or(0)), where});
  if (flag(body, "truncated")) {
    std::vector<std::string_view> continuations;
    if (const json::Array* paths = array_member(body, "continuePaths")) {
      for (const json::Value& p : *paths) {
        if (const std::string* s = p.if_string()) continuations.push_back(*s);
      }
    }
    fill(out, kNodesTruncated, {join(continuations)});
  }
  if (text_member(body, "text")) out += kNodesFullText;
  out += kNodesWhere;
  return out;
}

std::string summarize_values(const json::Value& body) {
  std::string cursor;
  if (const std::string* next = text_member(body, "nextCursor")) fill(cursor, kValuesCursor, {*next});
  std::string out;
  fill(out, kValues,
       {json_text_or(body, "returned", ""), text_or(body, "path", kUnknownText), json_text_or(body, "missing", "0"),
        json_text_or(body, "clipped", "0"), cursor});
  return out;
}

// The first `limit` characters (Unicode scalar values) of UTF-8 text and an
// ellipsis, or the whole text when it is no longer.
std::string cut_row_text(std::string text) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool starts_character = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (starts_character && ++characters > kFormulaRowLimit) {
      text.resize(i);
      text += kEllipsis;
      break;
    }
  }
  return text;
}

void append_items(std::string& out, const json::Value& body, std::string_view key) {
  const json::Array* items = array_member(body, key);
  if (!items) return;
  for (const json::Value& item : *items) {
    const std::string* s = item.if_string();
    fill(out, kFormulaItem, {s ? *s : json::write_compact(item)});
  }
}

}  // namespace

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
  fill(out, kWindow,
       {text_or(body, "tableName", kDefaultTable), platform::text::decimal(std::uint64_t{row_count}),
        signed_count_text(body, "rowCount")});
  if (flag(body, "hasMore")) out += kWindowMore;
  out += kWindowEnd;
  if (const json::Array* cut = array_member(body, "truncatedCells")) {
    fill(out, kWindowCutCells, {platform::text::decimal(std::uint64_t{cut->size()})});
  }
  if (const std::string* hint = text_member(body, "hint")) fill(out, kWindowHint, {*hint});
  out += kWindowWhere;
  return out;
}

std::string summarize_table_profile(const json::Value& body, const json::Array& columns) {
  std::string_view table = text_or(body, "tableName", text_or(body, "tableId", kDefaultTable));
  std::string out;
  fill(out, kProfile,
       {table, signed_count_text(body, "rowCount"), platform::text::decimal(std::uint64_t{columns.size()})});
  for (const json::Value& column : columns) {
    fill(out, kProfileColumn,
         {text_or(column, "fieldId", kUnknownText), text_or(column, "label", kUnknownText),
          text_or(column, "type", kUnknownText)});
    if (const json::Array* choices = array_member(column, "choices")) {
      std::vector<std::string_view> names = join_element_names(*choices);
      if (!names.empty()) fill(out, kProfileChoices, {join(names)});
    }
  }
  const json::Array* fields = array_member(body, "jsonFields");
  if (!fields || fields->empty()) return out;
  const std::uint64_t listed = fields->size();
  const std::uint64_t total = unsigned_count(body.get("jsonFieldCount")).value_or(listed);
  fill(out, kProfileJsonPaths, {platform::text::decimal(total)});
  for (const json::Value& field : *fields) {
    fill(out, kProfileJsonField,
         {text_or(field, "sourceFieldId", kUnknownText), text_or(field, "jsonPath", kUnknownText),
          text_or(field, "label", kUnknownText), text_or(field, "valueType", kUnknownText),
          text_or(field, "referenceExpression", kUnknownText)});
  }
  if (listed < total) out += kProfileMorePaths;
  return out;
}

std::string summarize_formula_preview(const json::Value& body, std::string_view expression) {
  std::string out;
  fill(out, kFormula, {expression});
  if (const std::string* intent = text_member(body, "intentId")) fill(out, kFormulaIntent, {*intent});
  out += kFormulaColon;
  if (const json::Value* error = body.get("error")) fill(out, kFormulaError, {json::write_compact(*error)});
  const json::Value* summary = json::resolve_pointer(body, "/summary/text");
  if (const std::string* s = summary ? summary->if_string() : nullptr) fill(out, kFormulaSummary, {*s});
  if (const json::Array* rows = array_member(body, "rows")) {
    for (const json::Value& row : *rows) {
      std::string row_text;
      if (const json::Value* error = row.get("error")) {
        fill(row_text, kFormulaRowError, {json::write_compact(*error)});
      } else {
        row_text = json_text_or(row, "value", "null");
      }
      fill(out, kFormulaRow, {text_or(row, "label", kUnknownText), cut_row_text(std::move(row_text))});
    }
  }
  append_items(out, body, "help");
  append_items(out, body, "explained");
  if (const std::string* next = text_member(body, "next")) fill(out, kFormulaNext, {*next});
  return out;
}

std::optional<std::string_view> element_name(const json::Value& element) {
  if (const std::string* name = text_member(element, "name")) return *name;
  return std::nullopt;
}

std::vector<std::string_view> join_element_names(const json::Array& elements) {
  std::vector<std::string_view> names;
  for (const json::Value& element : elements) {
    if (std::optional<std::string_view> name = element_name(element)) names.push_back(*name);
  }
  return names;
}

std::string make_truncated_word() { return std::string(kTruncatedWord); }

}  // namespace korvela::agent
