/*
 * Turns method names into request bodies, paging decisions and shaped results, driven by two
 * constant tables. A body recipe names the required input, the optional inputs to copy and the
 * source of a continuation token; an answer recipe names the shape that picks the function filling
 * the result. List imports loop through pages, which reads the last answer and gives either the
 * next state or the end. The row methods do not page here: their results carry "next_page" or
 * "next_page_token" for the caller's next call. No state is kept between calls.
 */
#include "korvela-connectors/src/serper/mod.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "korvela-connector-kit/src/integration/request_fields.h"
#include "korvela-connectors/src/shared/hook_outcome_of.h"
#include "korvela-connectors/src/shared/json_values.h"
#include "korvela-connectors/src/shared/numbers.h"
#include "korvela-connectors/src/shared/text.h"
#include "platform/json/pointer.h"
#include "platform/json/writer.h"

namespace korvela::connectors::serper {

namespace {

using catalog::IntegrationError;
using kit::ImportEnd;
using kit::NextPage;
using kit::PageState;
using platform::json::Array;
using platform::json::Object;
using platform::json::Value;

constexpr std::string_view kProvider = "serper";

platform::Failure<IntegrationError> refuse(std::string_view text) {
  return platform::fail(IntegrationError::bad_value(text));
}

// Bodies.

constexpr std::array<std::string_view, 4> kSearchInputs = {"page", "num", "gl", "hl"};
constexpr std::array<std::string_view, 4> kMapsInputs = {"page", "ll", "gl", "hl"};
constexpr std::array<std::string_view, 3> kReviewsInputs = {"cid", "hl", "limit"};
constexpr std::array<std::string_view, 1> kReviewTokenInput = {"nextPageToken"};

// Where a reviews body says which page of reviews it asks for.
enum class Continuation : std::uint8_t {
  none,
  import_cursor,  // the list import's "cursor", which the caller adds to the input
  token_input,    // the row's own "nextPageToken" input
};

// One row per method. The span refers to a constant array with static storage, so a recipe can be
// passed around by pointer without owning anything.
struct BodyRecipe {
  std::string_view method;
  std::string_view required;  // leads the body, trimmed
  std::span<const std::string_view> copied;
  Continuation continuation;
};

// A list import and its row method copy the same inputs; for reviews they differ only in where the
// continuation token comes from.
constexpr BodyRecipe kBodyRecipes[] = {
    {"search", "q", kSearchInputs, Continuation::none},
    {"maps", "q", kMapsInputs, Continuation::none},
    {"reviews", "placeId", kReviewsInputs, Continuation::import_cursor},
    {"search_row", "q", kSearchInputs, Continuation::none},
    {"maps_row", "q", kMapsInputs, Continuation::none},
    {"reviews_row", "placeId", kReviewsInputs, Continuation::token_input},
};

constexpr std::int64_t kMostReviewsPerPage = 500;

// The pointer leads into the constant table and stays valid; null means the method is unknown.
const BodyRecipe* body_recipe(std::string_view method) {
  for (const BodyRecipe& recipe : kBodyRecipes) {
    if (recipe.method == method) return &recipe;
  }
  return nullptr;
}

// A whole "limit" is held at the provider's largest page; a negative one, a
// fraction and a text go as given. Only the reviews bodies copy "limit".
void cap_review_limit(Object& body) {
  Value* limit = body.find("limit");
  const platform::json::Number* number = limit != nullptr ? limit->if_number() : nullptr;
  if (number == nullptr) return;
  const std::optional<std::int64_t> whole = kit::integral_number(*number);
  if (!whole) return;
  // The bound works only upwards: 800 becomes 500, while 20 stays 20.
  const std::int64_t capped = std::min(*whole, kMostReviewsPerPage);
  *limit = Value(capped);
}

void add_continuation(Continuation continuation, const Value& input, Object& body) {
  switch (continuation) {
    case Continuation::none:
      return;
    case Continuation::import_cursor:
      // Any text the caller carries over, the empty one too: the provider reads it.
      if (const Value* cursor = input.get("cursor")) {
        // A cursor that is not a text is passed over without an error, so the body then asks for
        // the first page.
        if (const std::string* text = cursor->if_string()) body.set("nextPageToken", make_json_string(*text));
      }
      return;
    case Continuation::token_input:
      // Goes through the common copy, so a null or blank token is left out here, unlike an import
      // cursor.
      copy_input_fields(input, kReviewTokenInput, body);
      return;
  }
}

// Paging.

// The lists a page of results can stand in, asked in this order.
constexpr std::array<std::string_view, 3> kPageLists = {"organic", "places", "reviews"};

// The first key present decides: if "organic" is there but is no array, the answer is refused even
// when "places" holds a list. An answer with none of the keys is refused too, so that an
// unexpected shape does not pass for the end of the import. The returned pointer refers into the
// answer.
platform::Result<const Array*, IntegrationError> page_list(const Value& answer) {
  if (const Object* object = answer.if_object()) {
    for (std::string_view key : kPageLists) {
      const Value* list = object->find(key);
      if (list == nullptr) continue;
      if (const Array* items = list->if_array()) return items;
      return refuse(kSerperPaginationResponse);
    }
  }
  return refuse(kSerperPaginationResponse);
}

// Page 3 with results leads to page 4; page 3 with an empty list ends the import. The state is
// checked before the answer, so a bad state is reported whatever the answer holds.
platform::Result<NextPage, IntegrationError> next_page_number(const PageState& state, const Value& answer) {
  const auto* page = std::get_if<PageState::Page>(&state.form);
  if (page == nullptr) return refuse(kSerperPageToken);
  if (auto checked = kit::check_page_state(state); !checked) return platform::fail(std::move(checked).error());
  auto items = page_list(answer);
  if (!items) return platform::fail(std::move(items).error());
  if ((*items)->empty()) return ImportEnd{};
  // Adding one to the largest 32-bit number would wrap to 0 and restart the import. The test
  // follows the empty-list test, so an empty last page still ends normally.
  if (page->number == std::numeric_limits<std::uint32_t>::max()) return refuse(kSerperPageToken);
  return PageState{PageState::Page{page->number + 1}};
}

// Ends the import on a missing or empty review list, or on a missing, non-text or blank token. An
// answer that is no object, an empty object, or "reviews" of another type is an error instead.
platform::Result<NextPage, IntegrationError> next_review_cursor(const PageState& state, const Value& answer) {
  if (auto checked = kit::check_page_state(state); !checked) return platform::fail(std::move(checked).error());
  const Object* object = answer.if_object();
  if (object == nullptr || object->empty()) return refuse(kSerperPaginationResponse);
  const Value* reviews = object->find("reviews");
  if (reviews == nullptr) return ImportEnd{};
  const Array* items = reviews->if_array();
  if (items == nullptr) return refuse(kSerperPaginationResponse);
  // Comes before the token is read, so a token sent beside an empty list cannot keep the import
  // going.
  if (items->empty()) return ImportEnd{};
  const Value* token = object->find("nextPageToken");
  const std::string* text = token != nullptr ? token->if_string() : nullptr;
  if (text == nullptr || is_blank(*text)) return ImportEnd{};
  // Only a non-blank token gets this far, so a failure here concerns the kit's cursor rules and is
  // an error, not an end.
  auto cursor = kit::check_page_cursor(*text);
  if (!cursor) return platform::fail(std::move(cursor).error());
  return PageState{PageState::Cursor{std::move(cursor).value()}};
}

// Answers.

// A per-row answer keeps this many results or reviews, and at most this many
// bytes of them as compact JSON, so that it fits one cell.
constexpr std::size_t kRowResults = 10;
constexpr std::size_t kRowReviews = 20;
constexpr std::size_t kLargestRowList = 24576;

constexpr std::array<std::string_view, 3> kSearchLift = {"title", "link", "snippet"};
constexpr std::array<std::string_view, 7> kMapsLift = {"title",  "address",     "phoneNumber", "website",
                                                       "rating", "ratingCount", "placeId"};

enum class AnswerShape : std::uint8_t {
  list,         // the provider's list as it stands
  review_list,  // every review as a review row
  row_list,     // the top results, the first one's fields lifted
  review_rows,  // the top reviews as review rows with their dates
};

// The "list" member steers the list and row_list shapes; the two review shapes read "reviews" by
// name. "lifted" is used by row_list alone.
struct AnswerRecipe {
  std::string_view method;
  AnswerShape shape;
  std::string_view list;
  std::span<const std::string_view> lifted;
};

constexpr AnswerRecipe kAnswerRecipes[] = {
    {"search", AnswerShape::list, "organic", {}},
    {"maps", AnswerShape::list, "places", {}},
    {"reviews", AnswerShape::review_list, "reviews", {}},
    {"search_row", AnswerShape::row_list, "organic", kSearchLift},
    {"maps_row", AnswerShape::row_list, "places", kMapsLift},
    {"reviews_row", AnswerShape::review_rows, "reviews", {}},
};

const AnswerRecipe* answer_recipe(std::string_view method) {
  for (const AnswerRecipe& recipe : kAnswerRecipes) {
    if (recipe.method == method) return &recipe;
  }
  return nullptr;
}

// An absent member adds nothing, but a null one is present and is copied as null.
void copy_member(const Value& source, std::string_view key, std::string_view to, Object& target) {
  if (const Value* value = source.get(key)) target.append_new(std::string(to), copy_json_value(*value));
}

// Drops items from the end while two or more are left and the list's compact
// text, "[" and the items' texts joined by "," and "]", passes the cell's size.
// Each item is written once; a single item stays whatever its size.
void cap_list_bytes(Array& items) {
  if (items.size() < 2) return;
  std::vector<std::size_t> sizes;
  sizes.reserve(items.size());
  std::string scratch;
  // Two brackets and one comma fewer than there are items: three items start at 4. With 10000
  // bytes each the total is 30004, above 24576; dropping one leaves 20003, and the loop stops with
  // two.
  std::size_t total = 2 + items.size() - 1;
  for (const Value& item : items) {
    scratch.clear();
    platform::json::append_compact(scratch, item);
    sizes.push_back(scratch.size());
    total += scratch.size();
  }
  while (items.size() >= 2 && total > kLargestRowList) {
    // The extra byte is the comma before the dropped item, which exists because at least two items
    // are left at this point.
    total -= sizes.back() + 1;
    sizes.pop_back();
    items.pop_back();
  }
}

// The page after the one the answer says it is, for the next call of a row.
Value next_page_after(const Value& answer) {
  const Value* page = platform::json::resolve_pointer(answer, "/searchParameters/page");
  const platform::json::Number* number = page != nullptr ? page->if_number() : nullptr;
  const std::optional<std::uint64_t> current = number != nullptr ? read_u64_text(number->written()) : std::nullopt;
  // Without a readable page number the answer is taken as page 1, so the next one is 2.
  if (!current) return Value(2);
  // The largest 64-bit number is handed back unchanged, since adding one would wrap to 0.
  if (*current == std::numeric_limits<std::uint64_t>::max()) return Value(*current);
  return Value(*current + 1);
}

// A missing list becomes an empty array, an array is reduced row by row, and a value of another
// type is copied as it stands. The token is copied whatever its type, without the blank test that
// add_review_rows makes.
void add_review_list(const Value& answer, Object& result) {
  const Value* reviews = answer.get("reviews");
  if (reviews == nullptr) {
    result.append_new("reviews", Array{});
  } else if (const Array* items = reviews->if_array()) {
    Array rows;
    rows.reserve(items->size());
    for (const Value& review : *items) rows.emplace_back(review_row(review));
    result.append_new("reviews", std::move(rows));
  } else {
    result.append_new("reviews", copy_json_value(*reviews));
  }
  copy_member(answer, "nextPageToken", "nextPageToken", result);
}

void add_row_list(const AnswerRecipe& recipe, const Value& answer, Object& result) {
  Array kept;
  if (const Value* list = answer.get(recipe.list); list != nullptr && list->is_array()) {
    const Array& items = *list->if_array();
    // Only the items that can be kept are copied, so a long list costs no more than ten copies.
    kept.assign(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(std::min(items.size(), kRowResults)));
  }
  cap_list_bytes(kept);
  // With no results neither lifted fields nor "next_page" are added, so the row is not pointed at
  // a further page.
  if (!kept.empty()) {
    // Capping drops items from the end and spares the first, so the lifted fields match the list's
    // first item. The pointer refers into "kept", so the fields must be copied before the list is
    // moved into the result below.
    if (const Object* top = kept.front().if_object()) {
      for (std::string_view field : recipe.lifted) {
        const Value* value = top->find(field);
        if (value != nullptr && !value->is_null()) result.append_new(std::string(field), copy_json_value(*value));
      }
    }
    result.append_new("next_page", next_page_after(answer));
  }
  result.append_new(std::string(recipe.list), std::move(kept));
}

void add_review_rows(const Value& answer, Object& result) {
  Array rows;
  if (const Value* list = answer.get("reviews"); list != nullptr && list->is_array()) {
    const Array& reviews = *list->if_array();
    const std::size_t count = std::min(reviews.size(), kRowReviews);
    for (std::size_t i = 0; i < count; ++i) {
      // A review that is no object still takes a place as an empty row and is counted.
      Object row = review_row(reviews[i]);
      copy_member(reviews[i], "date", "date", row);
      rows.emplace_back(std::move(row));
    }
  }
  cap_list_bytes(rows);
  // Counted after the cap and before the move, so the number equals the length of the list in the
  // result.
  result.append_new("reviews_returned", rows.size());
  if (!rows.empty()) {
    // The token as the provider wrote it: the caller hands it back unchanged.
    const Value* token = answer.get("nextPageToken");
    const std::string* text = token != nullptr ? token->if_string() : nullptr;
    if (text != nullptr && !is_blank(*text)) result.append_new("next_page_token", make_json_string(*text));
  }
  result.append_new("reviews", std::move(rows));
}

}  // namespace

void copy_input_fields(const Value& input, std::span<const std::string_view> keys, Object& body) {
  const Object* fields = input.if_object();
  if (fields == nullptr) return;
  for (std::string_view key : keys) {
    const Value* value = fields->find(key);
    if (value == nullptr || value->is_null()) continue;
    // Only texts are tested for blankness; 0 and false are real values and are sent.
    // {"page":0,"gl":" "} copies just "page".
    if (const std::string* text = value->if_string(); text != nullptr && is_blank(*text)) continue;
    body.set(std::string(key), copy_json_value(*value));
  }
}

// The required text is read first, so a bad one fails before a body exists. The cap must follow
// the copy, because it changes the "limit" already in the body. For "reviews", {"placeId":" abc
// ","limit":800,"cursor":"t"} gives {"placeId":"abc","limit":500,"nextPageToken":"t"}.
platform::Result<Value, IntegrationError> request_body(std::string_view method, const Value& input) {
  const BodyRecipe* recipe = body_recipe(method);
  if (recipe == nullptr) return refuse(kSerperOperation);
  auto required = kit::required_text_input(input, recipe->required);
  if (!required) return platform::fail(std::move(required).error());
  Object body;
  body.append_new(std::string(recipe->required), make_json_string(*required));
  copy_input_fields(input, recipe->copied, body);
  cap_review_limit(body);
  add_continuation(recipe->continuation, input, body);
  return Value(std::move(body));
}

platform::Result<NextPage, IntegrationError> pages(kit::PagingKind kind, const PageState& state, const Value& answer) {
  switch (kind) {
    case kit::PagingKind::page:
      return next_page_number(state, answer);
    case kit::PagingKind::cursor:
      return next_review_cursor(state, answer);
    // None of this module's methods pages by offset, so that kind is an error rather than an end.
    case kit::PagingKind::offset:
      return refuse(kSerperPaginationModel);
    case kit::PagingKind::none:
      break;
  }
  // next_page ends an import without paging before it asks.
  return ImportEnd{};
}

Object review_row(const Value& review) {
  Object row;
  if (!review.is_object()) return row;
  copy_member(review, "rating", "rating", row);
  // Tests presence, not content: a null "snippet" is kept and "text" is not consulted. The user's
  // name below takes precedence over "author" in the same way.
  if (review.get("snippet") != nullptr) {
    copy_member(review, "snippet", "snippet", row);
  } else {
    copy_member(review, "text", "snippet", row);
  }
  copy_member(review, "isoDate", "isoDate", row);
  if (const Value* name = platform::json::resolve_pointer(review, "/user/name")) {
    row.append_new("author", copy_json_value(*name));
  } else {
    copy_member(review, "author", "author", row);
  }
  return row;
}

std::optional<Value> answer(std::string_view method, const Value& answer) {
  const AnswerRecipe* recipe = answer_recipe(method);
  if (recipe == nullptr) return std::nullopt;
  Object result;
  result.append_new("provider", Value(kProvider));
  result.append_new("operation", Value(method));
  switch (recipe->shape) {
    case AnswerShape::list:
      // Copied without a type check; if the provider sent no such member, the result holds only
      // "provider" and "operation".
      copy_member(answer, recipe->list, recipe->list, result);
      break;
    case AnswerShape::review_list:
      add_review_list(answer, result);
      break;
    case AnswerShape::row_list:
      add_row_list(*recipe, answer, result);
      break;
    case AnswerShape::review_rows:
      add_review_rows(answer, result);
      break;
  }
  return Value(std::move(result));
}

void fill_hooks(kit::ProviderHooks& hooks) {
  hooks.request_body = [](std::string_view method, const Value& input) {
    return hook_outcome_of(request_body(method, input));
  };
  hooks.pages = [](kit::PagingKind kind, const PageState& state, const Value& answer) {
    return hook_outcome_of(pages(kind, state, answer));
  };
  // This hook alone can decline: an unknown method becomes kNotHandled, while the other two turn
  // it into a value or an error. The call is qualified because the parameter "answer" hides the
  // function of that name.
  hooks.answer = [](std::string_view method, const Value& answer) -> kit::HookOutcome<Value> {
    std::optional<Value> shaped = serper::answer(method, answer);
    if (!shaped) return kit::kNotHandled;
    return std::move(*shaped);
  };
}

}  // namespace korvela::connectors::serper
